#pragma once
// The line settings and timeouts as the device layer receives them: plain values built from TComm's
// settings, the same on every platform.

#include <cstdint>

struct TCommSettings;

// Bits of TCommBlock::Flags.
namespace CommFlag {
inline constexpr std::uint32_t Binary = 0x1;
inline constexpr std::uint32_t Parity = 0x2;
inline constexpr std::uint32_t OutxCtsFlow = 0x4;
inline constexpr std::uint32_t OutxDsrFlow = 0x8;
inline constexpr std::uint32_t DtrControlMask = 0x30;
inline constexpr int DtrControlShift = 4;
inline constexpr std::uint32_t DsrSensitivity = 0x40;
inline constexpr std::uint32_t TxContinueOnXoff = 0x80;
inline constexpr std::uint32_t OutX = 0x100;
inline constexpr std::uint32_t InX = 0x200;
inline constexpr std::uint32_t ErrorChar = 0x400;
inline constexpr std::uint32_t Null = 0x800;
inline constexpr std::uint32_t RtsControlMask = 0x3000;
inline constexpr int RtsControlShift = 12;
}  // namespace CommFlag

// Device values of the two-bit DTR and RTS fields of the flag word (not the enumerations' ordinals).
namespace LineControl {
inline constexpr std::uint32_t Disable = 0;
inline constexpr std::uint32_t Enable = 1;
inline constexpr std::uint32_t Handshake = 2;
inline constexpr std::uint32_t Toggle = 3;  // RTS only: raised while there are bytes to send
}  // namespace LineControl

struct TCommBlock {
  std::uint32_t BaudRate = 0;
  std::uint32_t Flags = 0;
  std::uint16_t XonLim = 0;
  std::uint16_t XoffLim = 0;
  std::uint8_t ByteSize = 8;  // data bits, 5 to 8
  std::uint8_t Parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
  std::uint8_t StopBits = 0;  // 0 one, 1 one and a half, 2 two
  char XonChar = 0;
  char XoffChar = 0;
  char ErrorChar = 0;

  std::uint32_t DtrControl() const { return (Flags & CommFlag::DtrControlMask) >> CommFlag::DtrControlShift; }
  std::uint32_t RtsControl() const { return (Flags & CommFlag::RtsControlMask) >> CommFlag::RtsControlShift; }
  bool operator==(const TCommBlock&) const = default;
};

// The frame the line runs at, in TCommBlock's terms, as a driver reports it after a change: it may keep
// values of its own without failing the change (a pseudo-terminal keeps 8 data bits and no parity).
struct TLineFrame {
  std::uint32_t BaudRate = 0;
  std::uint8_t ByteSize = 8;
  std::uint8_t Parity = 0;
  std::uint8_t StopBits = 0;
  bool operator==(const TLineFrame&) const = default;
};

// The flow control the line runs with, each way, as a driver reports it after a change: a driver may keep
// its own without failing the change (one without hardware flow control leaves CRTSCTS clear).
struct TLineFlow {
  bool OutCts = false;  // output waits for CTS
  bool OutDsr = false;  // output waits for DSR
  bool OutXon = false;  // output stops at XOFF until XON
  bool InRts = false;   // RTS drops while input falls behind
  bool InDtr = false;   // DTR drops while input falls behind
  bool InXoff = false;  // XOFF goes out while input falls behind
  bool operator==(const TLineFlow&) const = default;
};

struct TCommTimeouts {
  std::uint32_t ReadIntervalTimeout = 0;
  std::uint32_t ReadTotalTimeoutMultiplier = 0;
  std::uint32_t ReadTotalTimeoutConstant = 0;
  std::uint32_t WriteTotalTimeoutMultiplier = 0;
  std::uint32_t WriteTotalTimeoutConstant = 0;
  bool operator==(const TCommTimeouts&) const = default;
};

TCommBlock BuildCommBlock(const TCommSettings& settings);
TCommTimeouts BuildCommTimeouts(const TCommSettings& settings);

// One way of a line's flow control, as a user names it: hardware is RTS/CTS, and DSR/DTR only the
// port's owner sets, where the platform has it.
enum class TFlowWay : std::uint8_t { None, XonXoff, Hardware, DsrDtr };

// What holds the output back, and how the input holds the far end back.
inline TFlowWay OutputWay(const TLineFlow& flow) {
  return flow.OutCts   ? TFlowWay::Hardware
         : flow.OutDsr ? TFlowWay::DsrDtr
         : flow.OutXon ? TFlowWay::XonXoff
                       : TFlowWay::None;
}
inline TFlowWay InputWay(const TLineFlow& flow) {
  return flow.InRts    ? TFlowWay::Hardware
         : flow.InDtr  ? TFlowWay::DsrDtr
         : flow.InXoff ? TFlowWay::XonXoff
                       : TFlowWay::None;
}

// The flow control a block asks for. Here, not in CommBlock.cpp: the device layers use it, and they are
// built without the component's settings.
inline TLineFlow LineFlowOf(const TCommBlock& block) {
  TLineFlow flow;
  flow.OutCts = (block.Flags & CommFlag::OutxCtsFlow) != 0;
  flow.OutDsr = (block.Flags & CommFlag::OutxDsrFlow) != 0;
  flow.OutXon = (block.Flags & CommFlag::OutX) != 0;
  flow.InRts = block.RtsControl() == LineControl::Handshake;
  flow.InDtr = block.DtrControl() == LineControl::Handshake;
  flow.InXoff = (block.Flags & CommFlag::InX) != 0;
  return flow;
}
