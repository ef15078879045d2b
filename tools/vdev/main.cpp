// tavrel-vdev: a serial device on the far end of a pseudo-terminal, for trying Tavrel without hardware and
// for feeding it load. Runs until SIGINT, SIGTERM or SIGHUP.
#include <signal.h>
#include <sys/signalfd.h>

#include <cstdio>
#include <string>

#include "Device.h"
#include "LivePorts.h"
#include "Options.h"
#include "PortLink.h"
#include "PtyMaster.h"
#include "RuntimeFolder.h"

namespace {

// The stop signals arrive as a readable descriptor, so the device's poll loop wakes for them.
int StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  return ::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  TVdevOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "tavrel-vdev: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const int stopFd = StopSignals();
  TPtyMaster pty(error);
  if (pty.Path().empty()) {
    std::fprintf(stderr, "tavrel-vdev: %s\n", error.c_str());
    return 1;
  }
  std::printf("device: %s\n", pty.Path().c_str());
  const std::string folder = ports::RuntimeFolderPath();
  // Tidy the folder first so that leftovers of crashed devices do not hold on to the low numbers.
  ports::ListLivePorts(folder);
  auto link = ports::TPortLink::Create(folder, pty.Path(), error);
  if (link) {
    std::printf("link: %s\n", link->Path().c_str());
  } else {
    std::fprintf(stderr, "tavrel-vdev: not listed in the port list: %s\n", error.c_str());
  }
  TDevice device(options, pty);
  return device.Run(stopFd);
}
