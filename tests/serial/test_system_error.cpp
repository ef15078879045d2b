// The errno values as the port messages word them.
#include <gtest/gtest.h>

#include <cerrno>

#include "SystemError.h"

namespace {

TEST(SystemError, ErrnoValuesMeanWhatThePortMessagesSay) {
  // Several codes share one kind, such as EPERM with EACCES. On Linux EWOULDBLOCK has the same
  // value as EAGAIN, so that row covers both.
  const struct {
    int code;
    TSystemErrorKind kind;
  } cases[] = {
      {0, TSystemErrorKind::None},          {EACCES, TSystemErrorKind::NoAccess},
      {EPERM, TSystemErrorKind::NoAccess},  {ENOENT, TSystemErrorKind::NoDevice},
      {ENODEV, TSystemErrorKind::NoDevice}, {ENXIO, TSystemErrorKind::NoDevice},
      {EBUSY, TSystemErrorKind::Busy},      {EWOULDBLOCK, TSystemErrorKind::Busy},
      {EIO, TSystemErrorKind::Io},          {EPIPE, TSystemErrorKind::Io},
      {EINVAL, TSystemErrorKind::Other},
  };
  for (const auto& c : cases) {
    // The code is streamed so that a failure names its row; EXPECT, unlike ASSERT, lets the
    // remaining rows run.
    EXPECT_EQ(SystemErrorKind(c.code), c.kind) << c.code;
  }
  EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
}

}  // namespace
