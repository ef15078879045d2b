// The kernel's own view of a terminal's speed and stop bits (TCGETS2): the component sets rates through
// BOTHER, where the libc call only answers "other". A file of its own: <asm/termbits.h> cannot meet
// <termios.h>.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "NetPeers.h"

unsigned PtyOutputSpeed(int fd) {
  termios2 t{};
  return ::ioctl(fd, TCGETS2, &t) == 0 ? t.c_ospeed : 0;
}

bool PtyTwoStopBits(int fd) {
  termios2 t{};
  return ::ioctl(fd, TCGETS2, &t) == 0 && (t.c_cflag & CSTOPB) != 0;
}
