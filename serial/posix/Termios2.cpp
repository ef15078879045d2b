// Control block to termios2. The speed always goes through BOTHER with TCSETS2, so any rate reaches the
// driver, input and output alike.
//
// What Linux terminals cannot do is skipped without failing: DSR flow control and DSR sensitivity, DTR
// handshake, CTS flow in one direction only (CRTSCTS is both ways), the XON/XOFF limits, continuing to
// send after XOFF, RTS toggle, and driver queue sizes.

#include "Termios2.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>

namespace {

// A driver that cannot make a rate takes another (its nearest, or its old one) without failing the
// call, and says which in what it reports back. Within 3% a UART still talks to the far end.
bool RateTaken(std::uint32_t wanted, std::uint32_t taken) {
  const double w = wanted;
  return std::abs(static_cast<double>(taken) - w) <= w * 0.03;
}

}  // namespace

termios2 ToTermios2(const TCommBlock& block, const termios2& current) {
  termios2 t{};
  t.c_line = current.c_line;
  std::copy(std::begin(current.c_cc), std::end(current.c_cc), std::begin(t.c_cc));

  // Raw: no canonical input, echo, signals, output processing or CR/LF translation.
  t.c_iflag = 0;
  t.c_oflag = 0;
  t.c_lflag = 0;
  // HUPCL: the driver drops DTR and RTS at the last close, even of a program that crashed.
  t.c_cflag = CLOCAL | CREAD | HUPCL | BOTHER | (BOTHER << IBSHIFT);
  t.c_ispeed = block.BaudRate;
  t.c_ospeed = block.BaudRate;

  switch (std::clamp<int>(block.ByteSize, 5, 8)) {
    case 5:
      t.c_cflag |= CS5;
      break;
    case 6:
      t.c_cflag |= CS6;
      break;
    case 7:
      t.c_cflag |= CS7;
      break;
    default:
      t.c_cflag |= CS8;
      break;
  }

  switch (block.Parity) {
    case 1:
      t.c_cflag |= PARENB | PARODD;
      break;
    case 2:
      t.c_cflag |= PARENB;
      break;
    case 3:
      t.c_cflag |= PARENB | CMSPAR | PARODD;
      break;
    case 4:
      t.c_cflag |= PARENB | CMSPAR;
      break;
    default:
      break;
  }

  // One and a half stop bits exist only with 5 data bits, where a UART sends them when asked for two:
  // both map to CSTOPB.
  if (block.StopBits != 0) {
    t.c_cflag |= CSTOPB;
  }

  // Bad bytes and breaks are marked in the data (never IGNPAR, which would drop them); the reader turns
  // the marks back into bytes.
  if (block.Flags & CommFlag::Parity) {
    t.c_iflag |= INPCK | PARMRK;
  }

  // Never IXANY: a stopped line resumes only on XON.
  if (block.Flags & CommFlag::OutX) {
    t.c_iflag |= IXON;
  }
  if (block.Flags & CommFlag::InX) {
    t.c_iflag |= IXOFF;
  }
  t.c_cc[VSTART] = static_cast<cc_t>(block.XonChar);
  t.c_cc[VSTOP] = static_cast<cc_t>(block.XoffChar);

  if ((block.Flags & CommFlag::OutxCtsFlow) || block.RtsControl() == LineControl::Handshake) {
    t.c_cflag |= CRTSCTS;
  }

  // The reader times its reads itself.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  return t;
}

bool GetTermios2(int fd, termios2& out) {
  return ::ioctl(fd, TCGETS2, &out) == 0;
}

bool SetTermios2(int fd, const termios2& settings) {
  return ::ioctl(fd, TCSETS2, &settings) == 0;
}

bool WriteLineSettings(int fd, const TCommBlock& block) {
  termios2 current{};
  if (!GetTermios2(fd, current) || !SetTermios2(fd, ToTermios2(block, current))) {
    return false;
  }
  termios2 taken{};
  if (!GetTermios2(fd, taken)) {
    return false;
  }
  if (block.BaudRate > 0 && !RateTaken(block.BaudRate, taken.c_ospeed)) {
    errno = EINVAL;
    return false;
  }
  return true;
}

TLineFrame LineFrameOf(const termios2& settings, const TCommBlock& asked) {
  TLineFrame frame;
  frame.BaudRate =
      asked.BaudRate > 0 && RateTaken(asked.BaudRate, settings.c_ospeed) ? asked.BaudRate : settings.c_ospeed;
  switch (settings.c_cflag & CSIZE) {
    case CS5:
      frame.ByteSize = 5;
      break;
    case CS6:
      frame.ByteSize = 6;
      break;
    case CS7:
      frame.ByteSize = 7;
      break;
    default:
      frame.ByteSize = 8;
      break;
  }
  if (settings.c_cflag & PARENB) {
    const bool odd = settings.c_cflag & PARODD;
    frame.Parity = (settings.c_cflag & CMSPAR) ? (odd ? 3 : 4) : (odd ? 1 : 2);
  }
  if (settings.c_cflag & CSTOPB) {
    frame.StopBits = asked.StopBits != 0 ? asked.StopBits : 2;
  }
  return frame;
}

bool ReadLineFrame(int fd, const TCommBlock& asked, TLineFrame& frame) {
  termios2 settings{};
  if (!GetTermios2(fd, settings)) {
    return false;
  }
  frame = LineFrameOf(settings, asked);
  return true;
}

TLineFlow LineFlowOf(const termios2& settings) {
  TLineFlow flow;
  flow.OutXon = (settings.c_iflag & IXON) != 0;
  flow.InXoff = (settings.c_iflag & IXOFF) != 0;
  flow.OutCts = flow.InRts = (settings.c_cflag & CRTSCTS) != 0;
  return flow;
}

bool ReadLineFlow(int fd, TLineFlow& flow) {
  termios2 settings{};
  if (!GetTermios2(fd, settings)) {
    return false;
  }
  flow = LineFlowOf(settings);
  return true;
}

bool IsTerminal(int fd) {
  termios2 current{};
  return GetTermios2(fd, current);
}
