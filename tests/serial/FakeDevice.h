#pragma once
// A real device (a pseudo-terminal) with two things a pseudo-terminal cannot show: it records every line
// setting and timeout written to it, and its line events and line errors are played by the test.

#include <atomic>
#include <cerrno>
#include <vector>

#include "CommCodes.h"
#include "CommDevice.h"

class TFakeDevice final : public TCommDevice {
 public:
  struct TScript {
    std::atomic<std::uint32_t> Events{0};  // handed to the next event wait, then cleared
    std::atomic<std::uint32_t> Errors{0};  // handed to the next ClearErrors, then cleared
    std::atomic<bool> LineEvents{false};   // false: no modem status, like a pseudo-terminal
    std::atomic<bool> LineGone{false};     // line checks fail as on a pulled adapter (EIO)
    std::atomic<std::size_t> BytesRead{0};
    std::atomic<int> Waits{0};
  };

  TFakeDevice(std::unique_ptr<TCommDevice> real, TScript& script, std::vector<TCommBlock>& states,
              std::vector<TCommTimeouts>& timeouts)
      : real_(std::move(real)), script_(script), states_(states), timeouts_(timeouts) {}

  bool SetState(const TCommBlock& block) override {
    states_.push_back(block);
    return real_->SetState(block);
  }
  bool SetTimeouts(const TCommTimeouts& timeouts) override {
    timeouts_.push_back(timeouts);
    return real_->SetTimeouts(timeouts);
  }
  TCommTimeouts Timeouts() const override { return real_->Timeouts(); }
  void Purge(std::uint32_t flags) override { real_->Purge(flags); }
  TIoResult Read(char* buffer, std::size_t size) override {
    const TIoResult r = real_->Read(buffer, size);
    script_.BytesRead += r.Count;
    return r;
  }
  TIoResult Write(const char* bytes, std::size_t size) override { return real_->Write(bytes, size); }
  TDeviceWait Wait(std::span<TEvent* const> events, bool forRead, bool forWrite, int timeoutMs) override {
    ++script_.Waits;
    return real_->Wait(events, forRead, forWrite, timeoutMs);
  }
  TIoResult SetEventMask(std::uint32_t mask) override {
    mask_ = mask;
    return Supported();
  }
  TIoResult StartEventWait(std::uint32_t& events) override { return CheckEventWait(events); }
  TIoResult CheckEventWait(std::uint32_t& events) override {
    const TIoResult r = Supported();
    if (r.Status != TCommStatus::Ok) {
      return r;
    }
    events = script_.Events.exchange(0) & mask_;
    return {events != 0 ? TCommStatus::Ok : TCommStatus::WouldBlock, 0, 0};
  }
  TIoResult ClearErrors(std::uint32_t& errors) override {
    if (script_.LineGone) {
      return {TCommStatus::Gone, 0, EIO};
    }
    errors = script_.Errors.exchange(0);
    return {};
  }

 private:
  TIoResult Supported() const {
    if (script_.LineGone) {
      return {TCommStatus::Gone, 0, EIO};
    }
    return {script_.LineEvents ? TCommStatus::Ok : TCommStatus::Unsupported, 0, 0};
  }

  std::unique_ptr<TCommDevice> real_;
  TScript& script_;
  std::vector<TCommBlock>& states_;
  std::vector<TCommTimeouts>& timeouts_;
  std::uint32_t mask_ = 0;
};

// A factory for TComm::SetDeviceFactory that opens the real device and wraps it.
struct TFakeDevices {
  TFakeDevice::TScript Script;
  std::vector<TCommBlock> States;
  std::vector<TCommTimeouts> Timeouts;

  TCommDeviceFactory Factory() {
    return [this](const QString& name) {
      TOpenResult opened = OpenCommDevice(name);
      if (opened.Device) {
        opened.Device = std::make_unique<TFakeDevice>(std::move(opened.Device), Script, States, Timeouts);
      }
      return opened;
    };
  }
};
