#pragma once
// A serial device on Windows: a comm handle opened for overlapped I/O. The component asks for
// non-blocking transfers and readiness; here that means one overlapped read, one write and one
// line-event wait kept in flight, each with its own manual-reset event to wait on.

#include <windows.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include "CommDevice.h"

class TWin32Device final : public TCommDevice {
 public:
  // Takes an open, exclusive comm handle with its queues set up. Fails only when the system has no
  // events left; then Valid() is false.
  explicit TWin32Device(HANDLE handle);
  ~TWin32Device() override;
  TWin32Device(const TWin32Device&) = delete;
  TWin32Device& operator=(const TWin32Device&) = delete;

  bool Valid() const;
  HANDLE Handle() const { return handle_; }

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
  // Modem lines and break: Win32Lines.cpp.
  TIoResult SetDtr(bool on) override;
  TIoResult SetRts(bool on) override;
  TIoResult ModemStatus(std::uint32_t& lines) override;
  TIoResult SetBreak(bool on) override;

 private:
  // An overlapped operation with its event; Pending while the system owns the record and its buffer.
  struct TOperation {
    OVERLAPPED Record{};
    bool Pending = false;
  };

  TIoResult StartRead();
  TIoResult FinishRead(bool wait);
  std::size_t TakeStaged(char* buffer, std::size_t size);
  void DropReadAhead();
  // Waits for a pending operation to end (after a cancel) so its record and buffer may go.
  void Retire(TOperation& op);

  const HANDLE handle_;

  mutable std::mutex timeoutsLock_;
  TCommTimeouts timeouts_;

  // The reader's: a read into the staging buffer, handed out by Read.
  TOperation read_;
  std::array<char, 4096> staged_{};
  std::size_t stagedAt_ = 0;
  std::size_t stagedEnd_ = 0;
  // Set by a purge of the receive side, on any thread: what the last one did to a read in flight.
  static constexpr std::uint32_t RxCleared = 1;
  static constexpr std::uint32_t RxAborted = 2;
  std::atomic<std::uint32_t> rxPurge_{0};

  // The writer's: a copy of the bytes being written stays here until the write ends.
  TOperation write_;
  std::vector<char> writing_;

  // The reader's: the line-event wait.
  TOperation event_;
  DWORD eventMask_ = 0;
  DWORD eventsSeen_ = 0;
  bool noLineEvents_ = false;
};
