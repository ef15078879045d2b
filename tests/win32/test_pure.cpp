// The device layer's pure parts: port names, error codes, the device control block.
#include <gtest/gtest.h>
#include <windows.h>

#include "CommDcb.h"
#include "DevicePath.h"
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
  EXPECT_EQ(WideName("\xE4\xB8\xB2\xE5\x8F\xA3"), u"\u4E32\u53E3");  // 串口
  EXPECT_EQ(WideName("\xFF"), u"");
}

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
    EXPECT_EQ(FailureFromWin32(c.Error).Error, static_cast<int>(c.Error));
  }
}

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
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(WideName(text).empty(), false) << "valid UTF-8";
  EXPECT_EQ(SystemErrorText(0x7FFFFFF0).empty(), false) << "an unknown code still says something";
}

TEST(CommDcb, EveryFieldOfTheBlockSurvivesTheControlBlock) {
  TCommBlock all;
  all.BaudRate = 921600;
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
  plain.ByteSize = 5;
  plain.StopBits = 1;
  for (const TCommBlock& block : {all, plain}) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    dcb.fAbortOnError = 1;  // left by another program: must not survive
    dcb.EofChar = 26;
    WriteCommBlock(block, dcb);
    EXPECT_EQ(ReadCommBlock(dcb), block);
    EXPECT_EQ(dcb.fAbortOnError, 0u);
    EXPECT_EQ(dcb.EofChar, 26);
    EXPECT_EQ(dcb.DCBlength, sizeof dcb);
  }
}
