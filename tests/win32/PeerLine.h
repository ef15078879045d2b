#pragma once
// What the device tests under Wine stand on: the ports scripts/test-windows mapped, the test peer's
// control line, and transfers with deadlines on top of the non-blocking device.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CommBlock.h"
#include "CommDevice.h"

// The COM names of the peer's three lines, from TAVREL_TEST_DATA_PORT, TAVREL_TEST_CONTROL_PORT and
// TAVREL_TEST_HANGUP_PORT; empty when the tests run without the peer.
struct TMappedPorts {
  std::string Data;
  std::string Control;
  std::string Hangup;
};
std::optional<TMappedPorts> MappedPorts();

// Wine says who it is through ntdll; tests skip, with the reason, what it cannot show.
bool RunningUnderWine();

// Raw bytes at 115200 baud, 8-N-1, no flow control.
TCommBlock RawBlock();

// Opens the port with raw settings and the default timeouts; null on failure.
std::unique_ptr<TCommDevice> OpenRaw(const std::string& name);

// Writes everything, waiting as long as the device asks; false on failure or after timeoutMs.
bool WriteAll(TCommDevice& device, const std::string& bytes, int timeoutMs);
// Reads until `count` bytes came or timeoutMs passed; what came.
std::string ReadUpTo(TCommDevice& device, std::size_t count, int timeoutMs);

// The pattern's first `count` bytes, and their CRC-32 as the peer prints it.
std::string PatternBytes(std::size_t count);
std::string PatternCrc(std::size_t count);

class TPeerLine {
 public:
  explicit TPeerLine(const std::string& port);
  bool IsOpen() const { return device_ != nullptr; }
  // Sends one command and returns the answer line without its end, or "" when none came in time.
  std::string Ask(const std::string& command, int timeoutMs = 30000);

 private:
  std::unique_ptr<TCommDevice> device_;
  std::string pending_;
};
