#pragma once
// The device's end of a pseudo-terminal pair. The terminal program opens the other end (the slave) like any
// serial port; while nobody has it open the master reports a hang-up and reads give EIO, so the device asks
// Listening() before it talks and simply waits for the next opening.

#include <string>

class TPtyMaster {
 public:
  // Opens a pair, non-blocking, with the slave in raw mode. Empty Path() and `error` set on failure.
  explicit TPtyMaster(std::string& error);
  ~TPtyMaster();
  TPtyMaster(const TPtyMaster&) = delete;
  TPtyMaster& operator=(const TPtyMaster&) = delete;

  int Fd() const { return fd_; }
  // The slave's device path, e.g. /dev/pts/3.
  const std::string& Path() const { return path_; }
  // True while some process has the slave open.
  bool Listening() const;

 private:
  int fd_ = -1;
  std::string path_;
};
