// Settings to device values. The flag word is rebuilt whole every time, so no bit of an earlier
// configuration (abort-on-error, say) survives.

#include "CommBlock.h"

#include "CommSettings.h"

namespace {

// Maps by name because the device values are not the enumerators' ordinals; a value outside the
// enumerators ends as Disable.
std::uint32_t DtrValue(TDtrControl control) {
  switch (control) {
    case TDtrControl::DtrEnable:
      return LineControl::Enable;
    case TDtrControl::DtrHandshake:
      return LineControl::Handshake;
    case TDtrControl::DtrDisable:
      break;
  }
  return LineControl::Disable;
}

std::uint32_t RtsValue(TRtsControl control) {
  switch (control) {
    case TRtsControl::RtsEnable:
      return LineControl::Enable;
    case TRtsControl::RtsHandshake:
      return LineControl::Handshake;
    case TRtsControl::RtsTransmissionAvailable:
      return LineControl::Toggle;
    case TRtsControl::RtsDisable:
      break;
  }
  return LineControl::Disable;
}

std::uint32_t If(bool on, std::uint32_t bit) {
  return on ? bit : 0;
}

}  // namespace

TCommBlock BuildCommBlock(const TCommSettings& s) {
  TCommBlock b;
  b.BaudRate = s.BaudRate;
  // Shifts bind tighter than |, so each control value lands in its own two-bit field. With DTR
  // enabled, RTS on toggle and all else off, the word is 0x1 | 0x10 | 0x3000 = 0x3011.
  b.Flags = CommFlag::Binary | If(s.ParityCheck, CommFlag::Parity) |
            If(s.Outx_CtsFlow, CommFlag::OutxCtsFlow) | If(s.Outx_DsrFlow, CommFlag::OutxDsrFlow) |
            DtrValue(s.DtrControl) << CommFlag::DtrControlShift |
            If(s.DsrSensitivity, CommFlag::DsrSensitivity) |
            If(s.TxContinueOnXoff, CommFlag::TxContinueOnXoff) | If(s.Outx_XonXoffFlow, CommFlag::OutX) |
            If(s.Inx_XonXoffFlow, CommFlag::InX) | If(s.ReplaceWhenParityError, CommFlag::ErrorChar) |
            If(s.IgnoreNullChar, CommFlag::Null) | RtsValue(s.RtsControl) << CommFlag::RtsControlShift;
  b.XonLim = s.XonLimit;
  b.XoffLim = s.XoffLimit;
  // The enumeration counts from 0 for five data bits, so ordinal 3 gives 8.
  b.ByteSize = static_cast<std::uint8_t>(static_cast<int>(s.ByteSize) + 5);
  // Parity and stop bits are cast unchanged, so the enumerators' values must equal the codes
  // listed in TCommBlock.
  b.Parity = static_cast<std::uint8_t>(s.Parity);
  b.StopBits = static_cast<std::uint8_t>(s.StopBits);
  b.XonChar = s.XonChar;
  b.XoffChar = s.XoffChar;
  b.ErrorChar = s.ReplacedChar;
  return b;
}

TCommTimeouts BuildCommTimeouts(const TCommSettings& s) {
  // Filled by position: the order must follow the fields of TCommTimeouts, which share one type,
  // so a swap would compile unnoticed.
  return {s.ReadIntervalTimeout, s.ReadTotalTimeoutMultiplier, s.ReadTotalTimeoutConstant,
          s.WriteTotalTimeoutMultiplier, s.WriteTotalTimeoutConstant};
}
