#pragma once
// The one interface between the component and a platform's serial device. The component's threads run
// their algorithms on top of it; each platform supplies one implementation (serial/posix/ on Linux,
// serial/win32/ on Windows). It needs no Qt, so the device layer builds and is tested on its own.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "CommBlock.h"

class TEvent;

// What an operation on the device came to. Each platform maps its own error codes to these in one place.
enum class TCommStatus {
  Ok,
  WouldBlock,     // nothing to do now; wait and try again
  Gone,           // the device went away (adapter pulled, far side of a pseudo-terminal closed)
  InvalidHandle,  // the handle was closed under the caller
  Unsupported,    // the device has no such function (a pseudo-terminal has no modem lines)
  Failed,
};

struct TIoResult {
  TCommStatus Status = TCommStatus::Ok;
  std::size_t Count = 0;
  int Error = 0;  // the platform's code, for diagnosis only
  // The bytes read end a message of the device's own (a datagram): the reader ends its block there.
  bool EndsBlock = false;
};

// How many line errors of each kind the driver counted between two reports. Counted is false where the
// driver only says which kinds occurred (Windows' ClearCommError, a device without counters).
struct TLineErrorTally {
  bool Counted = false;
  std::uint32_t Frame = 0, Overrun = 0, Parity = 0, Break = 0, BufferOverrun = 0;
};

struct TDeviceWait {
  int Event = -1;  // lowest index of a set event, or -1
  bool Readable = false;
  bool Writable = false;
  bool Failed = false;
};

class TCommDevice {
 public:
  virtual ~TCommDevice() = default;

  // Line settings and timeouts; a device that refuses them still works. SetState is false when the device
  // did not take the settings (a baud rate its driver cannot make, say).
  virtual bool SetState(const TCommBlock& block) = 0;
  // The frame the device runs at now, read back from its driver, in the terms of the block last given to
  // SetState where the driver's own cannot tell them apart; false where the device cannot say.
  virtual bool LineInForce(TLineFrame& frame) const {
    static_cast<void>(frame);
    return false;
  }
  // The flow control the device runs with now, read back from its driver; false where it cannot say.
  virtual bool FlowInForce(TLineFlow& flow) const {
    static_cast<void>(flow);
    return false;
  }
  virtual bool SetTimeouts(const TCommTimeouts& timeouts) = 0;
  virtual TCommTimeouts Timeouts() const = 0;
  // Drops the queues named by the Purge* flags.
  virtual void Purge(std::uint32_t flags) = 0;

  // Non-blocking transfers. Read may give Ok with Count 0 when everything that arrived was line marks or
  // dropped NUL bytes.
  virtual TIoResult Read(char* buffer, std::size_t size) = 0;
  virtual TIoResult Write(const char* bytes, std::size_t size) = 0;

  // Waits until an event is set, the device is ready for what is asked, or timeoutMs passes
  // (timeoutMs < 0: without limit). Events come first, in their order.
  virtual TDeviceWait Wait(std::span<TEvent* const> events, bool forRead, bool forWrite, int timeoutMs) = 0;

  // Line events: the mask to watch, then event waits. StartEventWait gives Ok with the events when some
  // are already there, WouldBlock while pending (check again with CheckEventWait), Unsupported when the
  // device reports no line events at all (the wait then never completes).
  virtual TIoResult SetEventMask(std::uint32_t mask) = 0;
  virtual TIoResult StartEventWait(std::uint32_t& events) = 0;
  virtual TIoResult CheckEventWait(std::uint32_t& events) = 0;
  // The line-error bits (Ce*) since the last call, cleared.
  virtual TIoResult ClearErrors(std::uint32_t& errors) = 0;
  // The same, with how many errors of each kind where the driver counts them; a device with flags only
  // leaves the tally uncounted.
  virtual TIoResult ClearErrorCounts(std::uint32_t& errors, TLineErrorTally& tally) {
    tally = {};
    return ClearErrors(errors);
  }

  // Modem lines and break, at once. Unsupported on a device without modem lines (a pseudo-terminal).
  virtual TIoResult SetDtr(bool on) = 0;
  virtual TIoResult SetRts(bool on) = 0;
  // The levels of the input lines as Ms* bits.
  virtual TIoResult ModemStatus(std::uint32_t& lines) = 0;
  // Holds the transmit line in the break state until cleared.
  virtual TIoResult SetBreak(bool on) = 0;

  // False where the device takes line settings without effect (a raw TCP or UDP port across the
  // network), so that the window can say they do not apply.
  virtual bool AppliesLineSettings() const { return true; }
};

enum class TOpenError { None, CannotOpen, NotACommDevice, SetupFailed };

struct TOpenResult {
  std::unique_ptr<TCommDevice> Device;
  TOpenError Error = TOpenError::None;
  int SystemError = 0;  // the platform's code when the device could not be opened
};

// Opens the named port: a network port for a name such as tcp://host:port (net/NetAddress.h), else the
// system's serial device. The name is UTF-8, as the user gave it.
TOpenResult OpenCommDevice(const std::string& name);
// The same, for a caller that opens on a thread of its own: a network port's wait for its connection ends
// at once when `cancel` (may be null) is set.
TOpenResult OpenCommDeviceCancelable(const std::string& name, TEvent* cancel);
// Opens the named device exclusively: a path on POSIX systems; on Windows a bare name such as COM10 is
// looked up in the device namespace. One implementation per platform.
TOpenResult OpenSerialDevice(const std::string& name);

using TCommDeviceFactory = std::function<TOpenResult(const std::string& name)>;
