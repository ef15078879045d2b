// Lifecycle of the serial component (being built: opening is not wired to a device yet).
#include "TComm.h"

TComm::TComm(QObject* owner) : QObject(owner) {}

TComm::~TComm() = default;

void TComm::OpenPort() {
  throw ECommsError("Error opening serial port");
}

void TComm::ClosePort() {}

bool TComm::SendBytes(const char*, std::uint16_t) {
  return false;
}

bool TComm::IsOpen() const {
  return false;
}

void TComm::ApplyLineSettings() {}

void TComm::ApplyTimeouts() {}
