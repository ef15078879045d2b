#pragma once
// A serial device on a POSIX system: a terminal opened non-blocking, waited on with poll.

#include <array>
#include <atomic>
#include <mutex>

#include "CommDevice.h"
#include "LineStatus.h"
#include "ParmrkDecoder.h"

class TPosixDevice final : public TCommDevice {
 public:
  // Takes an open, locked, exclusive terminal descriptor.
  explicit TPosixDevice(int fd);
  ~TPosixDevice() override;
  TPosixDevice(const TPosixDevice&) = delete;
  TPosixDevice& operator=(const TPosixDevice&) = delete;

  bool SetState(const TCommBlock& block) override;
  bool LineInForce(TLineFrame& frame) const override;
  bool FlowInForce(TLineFlow& flow) const override;
  bool SetTimeouts(const TCommTimeouts& timeouts) override;
  TCommTimeouts Timeouts() const override;
  void Purge(std::uint32_t flags) override;
  TIoResult Read(char* buffer, std::size_t size) override;
  TIoResult Write(const char* bytes, std::size_t size) override;
  TDeviceWait Wait(std::span<TEvent* const> events, bool forRead, bool forWrite, int timeoutMs) override;
  TIoResult SetEventMask(std::uint32_t mask) override;
  TIoResult StartEventWait(std::uint32_t& events) override;
  TIoResult CheckEventWait(std::uint32_t& events) override;
  TIoResult ClearErrors(std::uint32_t& errors) override;
  TIoResult ClearErrorCounts(std::uint32_t& errors, TLineErrorTally& tally) override;
  // Modem lines and break: PosixLines.cpp.
  TIoResult SetDtr(bool on) override;
  TIoResult SetRts(bool on) override;
  TIoResult ModemStatus(std::uint32_t& lines) override;
  TIoResult SetBreak(bool on) override;

 private:
  TParmrkOptions DecodeOptions() const;
  TIoResult SetOutputLine(int line, bool on);
  std::size_t TakeStaged(char* buffer, std::size_t size);

  const int fd_;
  // The owner's alone: the block last asked for, in whose terms the frame in force is told.
  TCommBlock asked_;

  // Written by the owner's thread (settings), read by the reader.
  mutable std::mutex timeoutsLock_;
  TCommTimeouts timeouts_;
  std::atomic<std::uint32_t> decode_{0};
  // A wait saw the terminal hung up: from then on an empty read means the device is gone.
  std::atomic<bool> hungUp_{false};

  // The reader's alone. A terminal hands over up to 4 KiB a read; what the reader's block cannot take
  // waits here for the next block, which saves a system call per block under a flood.
  std::array<char, 8192> staged_{};
  std::size_t stagedAt_ = 0;
  std::size_t stagedEnd_ = 0;
  std::atomic<bool> dropStaged_{false};  // set by a purge of the receive side, on any thread
  TParmrkState parmrk_;
  std::uint32_t eventMask_ = 0;
  TLineSnapshot seen_;        // line state when events were last reported
  TLineSnapshot errorsSeen_;  // line state when errors were last cleared
};
