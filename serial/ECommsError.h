#pragma once

#include <stdexcept>
#include <string>

// Raised by TComm::OpenPort when a port cannot be opened: its message, and the system's code for the
// failure where there is one.
class ECommsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ECommsError(const std::string& message, int systemError)
      : std::runtime_error(message), systemError_(systemError) {}

  // The platform's error code behind the failure (errno on POSIX); 0 when there is none.
  int SystemError() const { return systemError_; }

 private:
  int systemError_ = 0;
};
