#pragma once
// A real device (a pseudo-terminal) with what a pseudo-terminal cannot show: it records every line setting
// and timeout written to it, its line events, line errors and modem lines are played by the test, and it
// can hold a write until the port is being closed.

#include <QByteArray>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "CommCodes.h"
#include "CommDevice.h"

class TFakeDevice final : public TCommDevice {
 public:
  struct TScript {
    std::atomic<std::uint32_t> Events{0};   // handed to the next event wait, then cleared
    std::atomic<std::uint32_t> Errors{0};   // handed to the next ClearErrors, then cleared
    std::atomic<bool> LineEvents{false};    // false: no modem status or lines, like a pseudo-terminal
    std::atomic<bool> LineGone{false};      // line checks fail as on a pulled adapter (EIO)
    std::atomic<std::uint32_t> MaxBaud{0};  // a driver that refuses faster rates (0: takes any)
    // The driver reports the frame last asked for as in force (a UART, which takes 7E1 where a
    // pseudo-terminal keeps 8N1); otherwise the pseudo-terminal's own frame is reported.
    std::atomic<bool> TakesFrame{false};
    // A driver without hardware flow control: it leaves CTS/RTS flow off, without refusing the settings.
    std::atomic<bool> NoHardwareFlow{false};
    // The driver's error counters moved by these since the last ClearErrors (Counted: it keeps counters).
    std::atomic<bool> Counted{false};
    std::atomic<std::uint32_t> CountFrame{0}, CountParity{0}, CountOverrun{0}, CountBufferOverrun{0},
        CountBreak{0};
    std::atomic<std::size_t> BytesRead{0};
    std::atomic<int> Waits{0};
    std::atomic<std::uint32_t> Lines{0};       // input line levels (Ms*)
    std::atomic<bool> Dtr{false}, Rts{false};  // output line levels as last set
    // Break switched on or off, when; written by the owner's thread only.
    struct TBreak {
      bool On;
      std::chrono::steady_clock::time_point At;
    };
    std::vector<TBreak> Breaks;
    std::atomic<bool> WriteFails{false};  // writes fail (EIO) while reads go on

    // While set, a write waits until the device is purged (ClosePort does that after the close event).
    void HoldWrites() {
      std::lock_guard lock(Lock);
      Hold = true;
      PurgesAtHold = Purges;
    }
    std::mutex Lock;
    std::condition_variable Purged;
    bool Hold = false;
    QByteArray Written;  // everything the device took
    std::atomic<int> WritesHeld{0};
    int Purges = 0;
    int PurgesAtHold = 0;
  };

  TFakeDevice(std::unique_ptr<TCommDevice> real, TScript& script, std::vector<TCommBlock>& states,
              std::vector<TCommTimeouts>& timeouts)
      : real_(std::move(real)), script_(script), states_(states), timeouts_(timeouts) {}

  bool SetState(const TCommBlock& block) override {
    states_.push_back(block);
    TCommBlock kept = block;
    if (script_.NoHardwareFlow) {
      kept.Flags &= ~CommFlag::OutxCtsFlow;
      if (kept.RtsControl() == LineControl::Handshake) {
        kept.Flags = (kept.Flags & ~CommFlag::RtsControlMask) | LineControl::Enable
                                                                    << CommFlag::RtsControlShift;
      }
    }
    // Like a driver: enabled lines are raised, disabled ones dropped, handshake lines left to it.
    if (script_.LineEvents) {
      if (kept.DtrControl() != LineControl::Handshake) {
        script_.Dtr = kept.DtrControl() == LineControl::Enable;
      }
      if (kept.RtsControl() != LineControl::Handshake) {
        script_.Rts = kept.RtsControl() == LineControl::Enable;
      }
    }
    const bool taken = real_->SetState(kept);
    return taken && (script_.MaxBaud == 0 || block.BaudRate <= script_.MaxBaud);
  }
  bool LineInForce(TLineFrame& frame) const override {
    if (!real_->LineInForce(frame)) {
      return false;
    }
    if (script_.TakesFrame && !states_.empty()) {
      const TCommBlock& asked = states_.back();
      frame = {frame.BaudRate, asked.ByteSize, asked.Parity, asked.StopBits};
    }
    return true;
  }
  bool FlowInForce(TLineFlow& flow) const override { return real_->FlowInForce(flow); }
  bool SetTimeouts(const TCommTimeouts& timeouts) override {
    timeouts_.push_back(timeouts);
    return real_->SetTimeouts(timeouts);
  }
  TCommTimeouts Timeouts() const override { return real_->Timeouts(); }
  void Purge(std::uint32_t flags) override {
    {
      std::lock_guard lock(script_.Lock);
      ++script_.Purges;
    }
    script_.Purged.notify_all();
    real_->Purge(flags);
  }
  TIoResult Read(char* buffer, std::size_t size) override {
    const TIoResult r = real_->Read(buffer, size);
    script_.BytesRead += r.Count;
    return r;
  }
  TIoResult Write(const char* bytes, std::size_t size) override {
    if (script_.WriteFails) {
      return {TCommStatus::Failed, 0, EIO};
    }
    {
      std::unique_lock lock(script_.Lock);
      if (script_.Hold) {
        ++script_.WritesHeld;
      }
      script_.Purged.wait(lock, [this] { return !script_.Hold || script_.Purges > script_.PurgesAtHold; });
    }
    const TIoResult r = real_->Write(bytes, size);
    if (r.Status == TCommStatus::Ok) {
      std::lock_guard lock(script_.Lock);
      script_.Written.append(bytes, static_cast<qsizetype>(r.Count));
    }
    return r;
  }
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
  TIoResult ClearErrorCounts(std::uint32_t& errors, TLineErrorTally& tally) override {
    tally = {script_.Counted.load(),           script_.CountFrame.exchange(0),
             script_.CountOverrun.exchange(0), script_.CountParity.exchange(0),
             script_.CountBreak.exchange(0),   script_.CountBufferOverrun.exchange(0)};
    return ClearErrors(errors);
  }
  TIoResult SetDtr(bool on) override { return SetLine(script_.Dtr, on); }
  TIoResult SetRts(bool on) override { return SetLine(script_.Rts, on); }
  TIoResult ModemStatus(std::uint32_t& lines) override {
    lines = script_.LineEvents ? script_.Lines.load() : 0;
    return Supported();
  }
  TIoResult SetBreak(bool on) override {
    const TIoResult r = Supported();
    if (r.Status == TCommStatus::Ok) {
      script_.Breaks.push_back({on, std::chrono::steady_clock::now()});
    }
    return r;
  }

 private:
  TIoResult SetLine(std::atomic<bool>& line, bool on) {
    const TIoResult r = Supported();
    if (r.Status == TCommStatus::Ok) {
      line = on;
    }
    return r;
  }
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
    return [this](const std::string& name) {
      TOpenResult opened = OpenCommDevice(name);
      if (opened.Device) {
        opened.Device = std::make_unique<TFakeDevice>(std::move(opened.Device), Script, States, Timeouts);
      }
      return opened;
    };
  }
};
