// The modem lines and break of an open port, set and read by the owner at once.
#include "TComm.h"

TCommStatus TComm::SetDtr(bool on) {
  if (!PortHandle) {
    return TCommStatus::InvalidHandle;
  }
  const TCommStatus status = PortHandle->SetDtr(on).Status;
  // Stored without reconfiguring, so that a later change of the line settings keeps the level.
  if (status == TCommStatus::Ok && Settings_.DtrControl != TDtrControl::DtrHandshake) {
    Settings_.DtrControl = on ? TDtrControl::DtrEnable : TDtrControl::DtrDisable;
  }
  return status;
}

TCommStatus TComm::SetRts(bool on) {
  if (!PortHandle) {
    return TCommStatus::InvalidHandle;
  }
  const TCommStatus status = PortHandle->SetRts(on).Status;
  if (status == TCommStatus::Ok && Settings_.RtsControl != TRtsControl::RtsHandshake &&
      Settings_.RtsControl != TRtsControl::RtsTransmissionAvailable) {
    Settings_.RtsControl = on ? TRtsControl::RtsEnable : TRtsControl::RtsDisable;
  }
  return status;
}

TCommStatus TComm::ModemStatus(std::uint32_t& lines) const {
  lines = 0;
  if (!PortHandle) {
    return TCommStatus::InvalidHandle;
  }
  return PortHandle->ModemStatus(lines).Status;
}

TCommStatus TComm::SetBreak(bool on) {
  if (!PortHandle) {
    return TCommStatus::InvalidHandle;
  }
  const TCommStatus status = PortHandle->SetBreak(on).Status;
  if (status == TCommStatus::Ok) {
    BreakOn_ = on;
  }
  return status;
}
