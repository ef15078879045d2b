// The device layer's pure parts: port names, error codes, the device control block, the line words.
#include <gtest/gtest.h>
#include <windows.h>

#include "CommCodes.h"
#include "CommDcb.h"
#include "DevicePath.h"
#include "LineBits.h"
#include "SystemError.h"
#include "Win32Error.h"

TEST(DevicePath, BareNamesGoIntoTheDeviceNamespacePathsStay) {
  const struct {
    std::u16string Name, Path;
  } cases[] = {
      {u"COM3", u"\\\\.\\COM3"},
      {u"COM10", u"\\\\.\\COM10"},
      {u"com256", u"\\\\.\\com256"},
      {u"CNCA0", u"\\\\.\\CNCA0"},
      {u"\\\\.\\COM3", u"\\\\.\\COM3"},
      {u"C:\\ports\\x", u"C:\\ports\\x"},
      {u"COM1:", u"COM1:"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DevicePath(c.Name), c.Path);
  }
}

TEST(DevicePath, NamesArriveAsUtf8) {
  EXPECT_EQ(WideName("COM3"), u"COM3");
  // Six bytes, three for each character, become two UTF-16 units.
  EXPECT_EQ(WideName("\xE4\xB8\xB2\xE5\x8F\xA3"), u"\u4E32\u53E3");  // 串口
  // The byte FF never occurs in UTF-8. Invalid input gives an empty name and not a partly
  // converted one.
  EXPECT_EQ(WideName("\xFF"), u"");
}

// Several Windows codes share one status: a broken pipe, a device not ready and an aborted
// operation all read as Gone.
TEST(Win32Error, EachCodeHasOneMeaning) {
  const struct {
    DWORD Error;
    TCommStatus Status;
  } cases[] = {
      {ERROR_IO_PENDING, TCommStatus::WouldBlock},
      {ERROR_IO_INCOMPLETE, TCommStatus::WouldBlock},
      {ERROR_INVALID_HANDLE, TCommStatus::InvalidHandle},
      {ERROR_BROKEN_PIPE, TCommStatus::Gone},
      {ERROR_NOT_READY, TCommStatus::Gone},
      {ERROR_OPERATION_ABORTED, TCommStatus::Gone},
      {ERROR_NOT_SUPPORTED, TCommStatus::Unsupported},
      {ERROR_ACCESS_DENIED, TCommStatus::Failed},
      {ERROR_GEN_FAILURE, TCommStatus::Failed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StatusFromWin32(c.Error), c.Status) << c.Error;
    // The status is coarse, so the failure result also keeps the Windows code: ERROR_ACCESS_DENIED
    // gives Failed, and its Error is still 5.
    EXPECT_EQ(FailureFromWin32(c.Error).Error, static_cast<int>(c.Error));
  }
}

// This mapping is separate from StatusFromWin32 and divides the codes differently.
// ERROR_ACCESS_DENIED is merely Failed there but Busy here, while missing rights appear as
// NoAccess through ERROR_PRIVILEGE_NOT_HELD.
TEST(SystemError, WindowsCodesMeanWhatThePortMessagesSay) {
  const struct {
    DWORD Code;
    TSystemErrorKind Kind;
  } cases[] = {
      {ERROR_SUCCESS, TSystemErrorKind::None},
      {ERROR_ACCESS_DENIED, TSystemErrorKind::Busy},  // what a second opening of a comm port gets
      {ERROR_SHARING_VIOLATION, TSystemErrorKind::Busy},
      {ERROR_FILE_NOT_FOUND, TSystemErrorKind::NoDevice},
      {ERROR_PATH_NOT_FOUND, TSystemErrorKind::NoDevice},
      {ERROR_DEV_NOT_EXIST, TSystemErrorKind::NoDevice},
      {ERROR_BROKEN_PIPE, TSystemErrorKind::Io},
      {ERROR_OPERATION_ABORTED, TSystemErrorKind::Io},
      {ERROR_DEVICE_REMOVED, TSystemErrorKind::Io},
      {ERROR_PRIVILEGE_NOT_HELD, TSystemErrorKind::NoAccess},
      {ERROR_INVALID_PARAMETER, TSystemErrorKind::Other},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SystemErrorKind(static_cast<int>(c.Code)), c.Kind) << c.Code;
  }
}

TEST(SystemError, TheSystemsTextIsUtf8WithoutTheLineBreak) {
  const std::string text = SystemErrorText(ERROR_FILE_NOT_FOUND);
  ASSERT_FALSE(text.empty());
  // Windows ends its message texts with a line break, which has to be cut off.
  EXPECT_NE(text.back(), '\n');
  // WideName returns an empty string for invalid UTF-8, so a result with content proves the
  // encoding.
  EXPECT_EQ(WideName(text).empty(), false) << "valid UTF-8";
  EXPECT_EQ(SystemErrorText(0x7FFFFFF0).empty(), false) << "an unknown code still says something";
}

// Writes two very different blocks into a control block and reads them back. The first sets most
// flags, the second few, so both a lost bit and a bit wrongly left on would show.
TEST(CommDcb, EveryFieldOfTheBlockSurvivesTheControlBlock) {
  TCommBlock all;
  all.BaudRate = 921600;
  // DTR and RTS get different control values, Handshake and Toggle, so swapping the two fields
  // would not go unnoticed.
  all.Flags = CommFlag::Binary | CommFlag::Parity | CommFlag::OutxCtsFlow | CommFlag::OutxDsrFlow |
              (LineControl::Handshake << CommFlag::DtrControlShift) | CommFlag::DsrSensitivity |
              CommFlag::TxContinueOnXoff | CommFlag::OutX | CommFlag::InX | CommFlag::ErrorChar |
              CommFlag::Null | (LineControl::Toggle << CommFlag::RtsControlShift);
  all.XonLim = 500;
  all.XoffLim = 123;
  all.ByteSize = 7;
  all.Parity = 4;
  all.StopBits = 2;
  all.XonChar = 17;
  all.XoffChar = 19;
  all.ErrorChar = '?';
  TCommBlock plain;
  plain.BaudRate = 9600;
  plain.Flags = CommFlag::Binary | (LineControl::Disable << CommFlag::DtrControlShift);
  // Five data bits go with stop bits value 1, which in a DCB means one and a half.
  plain.ByteSize = 5;
  plain.StopBits = 1;
  for (const TCommBlock& block : {all, plain}) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // With this flag set, the driver stops all reads and writes after a line error until
    // ClearCommError is called.
    dcb.fAbortOnError = 1;  // left by another program: must not survive
    dcb.EofChar = 26;
    WriteCommBlock(block, dcb);
    EXPECT_EQ(ReadCommBlock(dcb), block);
    EXPECT_EQ(dcb.fAbortOnError, 0u);
    // The block has no field for the EOF character, so writing the block must leave the DCB's own
    // value alone. The same holds for DCBlength, which Windows needs to accept the structure.
    EXPECT_EQ(dcb.EofChar, 26);
    EXPECT_EQ(dcb.DCBlength, sizeof dcb);
  }
}

// The comm API's modem status, line events and line errors, bit by bit: each Windows bit alone gives its
// own bit, the bits that are not ours are dropped, and the event mask goes back the other way.
TEST(LineBits, ModemStatusBitsAreTheInputLines) {
  const struct {
    DWORD Status;
    std::uint32_t Lines;
  } cases[] = {
      {0, 0},
      {MS_CTS_ON, MsCtsOn},
      {MS_DSR_ON, MsDsrOn},
      {MS_RING_ON, MsRingOn},
      {MS_RLSD_ON, MsRlsdOn},
      {MS_CTS_ON | MS_DSR_ON | MS_RING_ON | MS_RLSD_ON, MsCtsOn | MsDsrOn | MsRingOn | MsRlsdOn},
      {0x0F | 0xFF00, 0},  // no modem status bit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ModemLinesFromWin32(c.Status), c.Lines) << std::hex << c.Status;
  }
}

TEST(LineBits, LineEventsBothWays) {
  const struct {
    DWORD Windows;
    std::uint32_t Ours;
  } cases[] = {
      {0, 0},
      {EV_RLSD, EvRlsd},
      {EV_ERR, EvErr},
      {EV_RING, EvRing},
      {EV_RLSD | EV_ERR | EV_RING, ReaderEventMask},
  };
  // Each pair is checked in both directions, as the mask sent to Windows and the events coming
  // back must use the same mapping.
  for (const auto& c : cases) {
    EXPECT_EQ(EventsFromWin32(c.Windows), c.Ours) << std::hex << c.Windows;
    EXPECT_EQ(Win32EventMask(c.Ours), c.Windows) << std::hex << c.Ours;
  }
  // Events the reader never asks for are not passed on.
  for (const DWORD other :
       {EV_RXCHAR, EV_RXFLAG, EV_TXEMPTY, EV_CTS, EV_DSR, EV_BREAK, EV_PERR, EV_RX80FULL}) {
    // EV_RING is added to each foreign event, so the test also shows that an unknown bit does not
    // spoil a known one beside it.
    EXPECT_EQ(EventsFromWin32(other | EV_RING), EvRing) << std::hex << other;
  }
}

// Each Windows error bit gives its own bit, and several at once give all of theirs. In the last
// case the frame error must survive beside two bits that are dropped.
TEST(LineBits, LineErrorsEachToItsKind) {
  const struct {
    DWORD Windows;
    std::uint32_t Ours;
  } cases[] = {
      {0, 0},
      {CE_RXOVER, CeRxOver},
      {CE_OVERRUN, CeOverrun},
      {CE_RXPARITY, CeRxParity},
      {CE_FRAME, CeFrame},
      {CE_BREAK, CeBreak},
      {CE_RXOVER | CE_OVERRUN | CE_RXPARITY | CE_FRAME | CE_BREAK,
       CeRxOver | CeOverrun | CeRxParity | CeFrame | CeBreak},
      {CE_TXFULL | CE_MODE | CE_FRAME, CeFrame},  // errors of sending and of the port are not line errors
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorsFromWin32(c.Windows), c.Ours) << std::hex << c.Windows;
  }
}
