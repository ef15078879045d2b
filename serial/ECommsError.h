#pragma once

#include <stdexcept>

// Raised by TComm::OpenPort when a port cannot be opened; carries only its message.
class ECommsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
