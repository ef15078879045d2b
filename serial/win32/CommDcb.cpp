/*
 * Copies line settings between TCommBlock and the system's DCB, in both directions. On/off
 * settings pass through Bit and Flag, which turn a masked flag into 0 or 1 and back again, while
 * the DTR and RTS control modes take more than one bit and move as whole values. The two
 * directions are not exact mirrors: writing forces fAbortOnError to 0, and reading does not carry
 * that field into the block.
 */
#include "CommDcb.h"

namespace {

// The result has to be 0 or 1: a one-bit field keeps only the lowest bit of what is stored, so a
// masked value such as 4 would end up as 0.
DWORD Bit(std::uint32_t flags, std::uint32_t bit) {
  return (flags & bit) ? 1 : 0;
}

std::uint32_t Flag(DWORD field, std::uint32_t bit) {
  return field ? bit : 0;
}

}  // namespace

void WriteCommBlock(const TCommBlock& block, DCB& dcb) {
  const std::uint32_t f = block.Flags;
  dcb.BaudRate = block.BaudRate;
  dcb.fBinary = Bit(f, CommFlag::Binary);
  dcb.fParity = Bit(f, CommFlag::Parity);
  dcb.fOutxCtsFlow = Bit(f, CommFlag::OutxCtsFlow);
  dcb.fOutxDsrFlow = Bit(f, CommFlag::OutxDsrFlow);
  dcb.fDtrControl = block.DtrControl();
  dcb.fDsrSensitivity = Bit(f, CommFlag::DsrSensitivity);
  dcb.fTXContinueOnXoff = Bit(f, CommFlag::TxContinueOnXoff);
  dcb.fOutX = Bit(f, CommFlag::OutX);
  dcb.fInX = Bit(f, CommFlag::InX);
  dcb.fErrorChar = Bit(f, CommFlag::ErrorChar);
  dcb.fNull = Bit(f, CommFlag::Null);
  dcb.fRtsControl = block.RtsControl();
  // Errors are reported as events; with abort-on-error every read would fail until they are cleared.
  dcb.fAbortOnError = 0;
  dcb.XonLim = block.XonLim;
  dcb.XoffLim = block.XoffLim;
  dcb.ByteSize = block.ByteSize;
  dcb.Parity = block.Parity;
  dcb.StopBits = block.StopBits;
  dcb.XonChar = block.XonChar;
  dcb.XoffChar = block.XoffChar;
  dcb.ErrorChar = block.ErrorChar;
}

TCommBlock ReadCommBlock(const DCB& dcb) {
  TCommBlock block;
  block.BaudRate = dcb.BaudRate;
  // One assignment builds the whole word, so no flag a new block starts with survives.
  block.Flags = Flag(dcb.fBinary, CommFlag::Binary) | Flag(dcb.fParity, CommFlag::Parity) |
                Flag(dcb.fOutxCtsFlow, CommFlag::OutxCtsFlow) |
                Flag(dcb.fOutxDsrFlow, CommFlag::OutxDsrFlow) |
                (static_cast<std::uint32_t>(dcb.fDtrControl) << CommFlag::DtrControlShift) |
                Flag(dcb.fDsrSensitivity, CommFlag::DsrSensitivity) |
                Flag(dcb.fTXContinueOnXoff, CommFlag::TxContinueOnXoff) | Flag(dcb.fOutX, CommFlag::OutX) |
                Flag(dcb.fInX, CommFlag::InX) | Flag(dcb.fErrorChar, CommFlag::ErrorChar) |
                Flag(dcb.fNull, CommFlag::Null) |
                (static_cast<std::uint32_t>(dcb.fRtsControl) << CommFlag::RtsControlShift);
  block.XonLim = dcb.XonLim;
  block.XoffLim = dcb.XoffLim;
  block.ByteSize = dcb.ByteSize;
  block.Parity = dcb.Parity;
  block.StopBits = dcb.StopBits;
  block.XonChar = dcb.XonChar;
  block.XoffChar = dcb.XoffChar;
  block.ErrorChar = dcb.ErrorChar;
  return block;
}
