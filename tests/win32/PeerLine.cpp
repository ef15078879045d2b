/*
 * Gives the device tests blocking calls with a time limit on top of a device that answers
 * WouldBlock when it cannot go on. WriteAll and ReadUpTo share one scheme: try first, wait only
 * when the device would block, and measure each wait against a single deadline fixed at the start.
 * TPeerLine builds a question-and-answer exchange from the two, keeping read bytes between calls.
 * The pattern functions produce the expected data and its checksum for comparison with the peer's.
 */
#include "PeerLine.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "Crc32.h"
#include "Pattern.h"

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero, so a passed deadline never reaches Wait as a negative time.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// An unset variable and an empty one look the same to the caller; a null pointer must not reach
// std::string.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::optional<TMappedPorts> MappedPorts() {
  TMappedPorts ports{Env("TAVREL_TEST_DATA_PORT"), Env("TAVREL_TEST_CONTROL_PORT"),
                     Env("TAVREL_TEST_HANGUP_PORT")};
  // All three names or none: one missing port counts as running without the peer.
  if (ports.Data.empty() || ports.Control.empty() || ports.Hangup.empty()) {
    return std::nullopt;
  }
  return ports;
}

bool RunningUnderWine() {
  // ntdll is loaded in every Windows process, so a lookup is enough and there is no handle to
  // free.
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TCommBlock RawBlock() {
  TCommBlock block;
  block.BaudRate = 115200;
  // DTR and RTS are held on for as long as the port is open; neither is used for handshaking.
  block.Flags = CommFlag::Binary | CommFlag::TxContinueOnXoff |
                (LineControl::Enable << CommFlag::DtrControlShift) |
                (LineControl::Enable << CommFlag::RtsControlShift);
  block.XonLim = 500;
  block.XoffLim = 500;
  block.ByteSize = 8;
  block.XonChar = 17;
  block.XoffChar = 19;
  return block;
}

std::unique_ptr<TCommDevice> OpenRaw(const std::string& name) {
  TOpenResult opened = OpenSerialDevice(name);
  if (!opened.Device) {
    return nullptr;
  }
  opened.Device->SetTimeouts(TCommTimeouts{100, 0, 0, 0, 0});
  opened.Device->SetState(RawBlock());
  // The device is a member of opened, so it needs an explicit move; a unique_ptr cannot be copied.
  return std::move(opened.Device);
}

bool WriteAll(TCommDevice& device, const std::string& bytes, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::size_t at = 0;
  while (at < bytes.size()) {
    const TIoResult r = device.Write(bytes.data() + at, bytes.size() - at);
    if (r.Status == TCommStatus::Ok) {
      // A write may take only part of the bytes, and the next one starts where it stopped.
      at += r.Count;
      continue;
    }
    if (r.Status != TCommStatus::WouldBlock || MsLeft(deadline) == 0) {
      return false;
    }
    // Running out of time in Wait is not a failure: the loop tries the device once more before it
    // gives up.
    if (device.Wait({}, false, true, MsLeft(deadline)).Failed) {
      return false;
    }
  }
  return true;
}

std::string ReadUpTo(TCommDevice& device, std::size_t count, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string got;
  char buffer[2048];
  while (got.size() < count) {
    // Capped at what is still wanted, so bytes beyond count stay in the device for the next read.
    const TIoResult r = device.Read(buffer, std::min(sizeof buffer, count - got.size()));
    if (r.Status == TCommStatus::Ok) {
      got.append(buffer, r.Count);
      continue;
    }
    if (r.Status != TCommStatus::WouldBlock || MsLeft(deadline) == 0) {
      break;
    }
    if (device.Wait({}, true, false, MsLeft(deadline)).Failed) {
      break;
    }
  }
  return got;
}

std::string PatternBytes(std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) {
    // Byte 0 is 0 but byte 256 is 1, as the index's high part is mixed in; a shift by one block
    // therefore shows.
    bytes[i] = static_cast<char>(PatternByte(i));
  }
  return bytes;
}

std::string PatternCrc(std::size_t count) {
  const std::string bytes = PatternBytes(count);
  TCrc32 crc;
  crc.Update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char text[16];
  std::snprintf(text, sizeof text, "%08X", crc.Value());
  return text;
}

TPeerLine::TPeerLine(const std::string& port) : device_(OpenRaw(port)) {}

std::string TPeerLine::Ask(const std::string& command, int timeoutMs) {
  if (!device_ || !WriteAll(*device_, command + "\n", timeoutMs)) {
    return "";
  }
  // The answer gets a deadline of its own, so writing and waiting together can take up to twice
  // timeoutMs.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string answer = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return answer;
    }
    if (MsLeft(deadline) == 0) {
      return "";
    }
    // The answer's length is unknown, so one byte is asked for at a time; a larger count would
    // wait for bytes that never come.
    pending_ += ReadUpTo(*device_, 1, MsLeft(deadline));
  }
}
