// tavrel-ptypeer: the far side of the Windows device tests under Wine. It makes three pseudo-terminals,
// which the test script maps as COM ports, and prints their paths:
//   data     the port under test: the peer sends patterns into it and counts and checksums what comes out;
//   control  one command a line from the test, one answer a line;
//   hangup   a port whose far side the peer closes on request.
// Commands: "send N" (N pattern bytes into data), "reset" (zero the count), "expect N" (answer once N
// bytes came out of data, or when none came for 2 s, 20 s at first: "ok COUNT CRC"), "hold"/"release"
// (stop/resume reading data), "hangup". Every answer starts with "ok". Linux only; built by
// scripts/test-windows.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Crc32.h"
#include "Pattern.h"

namespace {

using Clock = std::chrono::steady_clock;

struct TPty {
  int Master = -1;
  int Slave = -1;  // kept open, so the line stays up between the test's openings
  std::string Path;
};

TPty MakePty() {
  TPty p;
  char name[256] = {};
  if (::openpty(&p.Master, &p.Slave, name, nullptr, nullptr) != 0) {
    std::perror("openpty");
    std::exit(1);
  }
  termios t{};
  ::tcgetattr(p.Slave, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(p.Slave, TCSANOW, &t);
  ::fcntl(p.Master, F_SETFL, ::fcntl(p.Master, F_GETFL) | O_NONBLOCK);
  p.Path = name;
  return p;
}

void WriteAll(int fd, const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n > 0) {
      at += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return;
    } else {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
    }
  }
}

}  // namespace

int main() {
  TPty data = MakePty();
  TPty control = MakePty();
  TPty hangup = MakePty();
  std::printf("data %s\ncontrol %s\nhangup %s\nready\n", data.Path.c_str(), control.Path.c_str(),
              hangup.Path.c_str());
  std::fflush(stdout);

  std::vector<unsigned char> outgoing;
  std::size_t outgoingAt = 0;
  std::uint64_t received = 0;
  TCrc32 crc;
  bool hold = false;
  bool expecting = false;
  std::uint64_t expected = 0;
  Clock::time_point expectDeadline;
  std::string line;

  auto answerExpect = [&] {
    char text[64];
    std::snprintf(text, sizeof text, "ok %llu %08X\n", static_cast<unsigned long long>(received),
                  crc.Value());
    WriteAll(control.Master, text);
    expecting = false;
  };

  for (;;) {
    pollfd fds[2] = {
        {control.Master, POLLIN, 0},
        {data.Master, static_cast<short>((hold ? 0 : POLLIN) | (outgoingAt < outgoing.size() ? POLLOUT : 0)),
         0}};
    ::poll(fds, 2, 50);
    if (fds[0].revents & POLLIN) {
      char buffer[256];
      const ssize_t n = ::read(control.Master, buffer, sizeof buffer);
      for (ssize_t i = 0; i < n; ++i) {
        if (buffer[i] == '\r') {
          continue;
        }
        if (buffer[i] != '\n') {
          line += buffer[i];
          continue;
        }
        const std::string command = line.substr(0, line.find(' '));
        const unsigned long long arg = std::strtoull(line.c_str() + command.size(), nullptr, 10);
        line.clear();
        if (command == "send") {
          outgoing.clear();
          outgoingAt = 0;
          for (std::size_t k = 0; k < arg; ++k) {
            outgoing.push_back(PatternByte(k));
          }
          WriteAll(control.Master, "ok\n");
        } else if (command == "reset") {
          received = 0;
          crc = TCrc32();
          WriteAll(control.Master, "ok\n");
        } else if (command == "expect") {
          expecting = true;
          expected = arg;
          expectDeadline = Clock::now() + std::chrono::seconds(received > 0 ? 2 : 20);
        } else if (command == "hold" || command == "release") {
          hold = command == "hold";
          WriteAll(control.Master, "ok\n");
        } else if (command == "hangup") {
          if (hangup.Master >= 0) {
            ::close(hangup.Master);
            hangup.Master = -1;
          }
          WriteAll(control.Master, "ok\n");
        } else {
          WriteAll(control.Master, "error\n");
        }
      }
    }
    if (fds[1].revents & POLLIN) {
      unsigned char buffer[8192];
      const ssize_t n = ::read(data.Master, buffer, sizeof buffer);
      if (n > 0) {
        received += static_cast<std::uint64_t>(n);
        crc.Update(buffer, static_cast<std::size_t>(n));
        expectDeadline = Clock::now() + std::chrono::seconds(2);
      }
    }
    if (fds[1].revents & POLLOUT) {
      const ssize_t n = ::write(data.Master, outgoing.data() + outgoingAt, outgoing.size() - outgoingAt);
      if (n > 0) {
        outgoingAt += static_cast<std::size_t>(n);
      }
    }
    if (expecting && (received >= expected || Clock::now() > expectDeadline)) {
      answerExpect();
    }
  }
}
