// Setters of the published settings. A line setting or timeout applies at once to an open port unless
// the value is unchanged; CommName and Parity are plain stores taken by the next opening.

#include "TComm.h"

QString TComm::CommName() const {
  return Settings_.CommName;
}
// Renaming an open port does not move it to another device: OpenPort alone passes the name to the
// device factory.
void TComm::SetCommName(const QString& value) {
  Settings_.CommName = value;
}

// Reports the stored rate, which a device may have refused; LineSettingsTaken tells whether the
// last settings written were accepted.
std::uint32_t TComm::BaudRate() const {
  return Settings_.BaudRate;
}
// Going from 9600 to 19200 on an open port hands the device a block built from all of Settings_.
// If the device refuses it, the new rate stays stored, and setting the same rate again is no
// retry, because Change returns early on an equal value.
void TComm::SetBaudRate(std::uint32_t value) {
  Change(Settings_.BaudRate, value, &TComm::ApplyLineSettings);
}

bool TComm::ParityCheck() const {
  return Settings_.ParityCheck;
}
void TComm::SetParityCheck(bool value) {
  Change(Settings_.ParityCheck, value, &TComm::ApplyLineSettings);
}

bool TComm::Outx_CtsFlow() const {
  return Settings_.Outx_CtsFlow;
}
void TComm::SetOutx_CtsFlow(bool value) {
  Change(Settings_.Outx_CtsFlow, value, &TComm::ApplyLineSettings);
}

bool TComm::Outx_DsrFlow() const {
  return Settings_.Outx_DsrFlow;
}
void TComm::SetOutx_DsrFlow(bool value) {
  Change(Settings_.Outx_DsrFlow, value, &TComm::ApplyLineSettings);
}

TDtrControl TComm::DtrControl() const {
  return Settings_.DtrControl;
}
// SetDtr writes this field too, without Change. After a successful SetDtr(false) outside
// handshake, DtrDisable is already stored, so passing it here does nothing.
void TComm::SetDtrControl(TDtrControl value) {
  Change(Settings_.DtrControl, value, &TComm::ApplyLineSettings);
}

bool TComm::DsrSensitivity() const {
  return Settings_.DsrSensitivity;
}
void TComm::SetDsrSensitivity(bool value) {
  Change(Settings_.DsrSensitivity, value, &TComm::ApplyLineSettings);
}

bool TComm::TxContinueOnXoff() const {
  return Settings_.TxContinueOnXoff;
}
void TComm::SetTxContinueOnXoff(bool value) {
  Change(Settings_.TxContinueOnXoff, value, &TComm::ApplyLineSettings);
}

bool TComm::Outx_XonXoffFlow() const {
  return Settings_.Outx_XonXoffFlow;
}
void TComm::SetOutx_XonXoffFlow(bool value) {
  Change(Settings_.Outx_XonXoffFlow, value, &TComm::ApplyLineSettings);
}

bool TComm::Inx_XonXoffFlow() const {
  return Settings_.Inx_XonXoffFlow;
}
void TComm::SetInx_XonXoffFlow(bool value) {
  Change(Settings_.Inx_XonXoffFlow, value, &TComm::ApplyLineSettings);
}

bool TComm::ReplaceWhenParityError() const {
  return Settings_.ReplaceWhenParityError;
}
void TComm::SetReplaceWhenParityError(bool value) {
  Change(Settings_.ReplaceWhenParityError, value, &TComm::ApplyLineSettings);
}

bool TComm::IgnoreNullChar() const {
  return Settings_.IgnoreNullChar;
}
void TComm::SetIgnoreNullChar(bool value) {
  Change(Settings_.IgnoreNullChar, value, &TComm::ApplyLineSettings);
}

TRtsControl TComm::RtsControl() const {
  return Settings_.RtsControl;
}
// SetRts replaces only RtsEnable and RtsDisable; the other two modes, once stored, stay until this
// setter changes them.
void TComm::SetRtsControl(TRtsControl value) {
  Change(Settings_.RtsControl, value, &TComm::ApplyLineSettings);
}

std::uint16_t TComm::XonLimit() const {
  return Settings_.XonLimit;
}
// Changing both limits on an open port takes two calls and so two reconfigurations; in between,
// the device has been given the new XonLimit with the old XoffLimit.
void TComm::SetXonLimit(std::uint16_t value) {
  Change(Settings_.XonLimit, value, &TComm::ApplyLineSettings);
}

std::uint16_t TComm::XoffLimit() const {
  return Settings_.XoffLimit;
}
void TComm::SetXoffLimit(std::uint16_t value) {
  Change(Settings_.XoffLimit, value, &TComm::ApplyLineSettings);
}

TByteSize TComm::ByteSize() const {
  return Settings_.ByteSize;
}
void TComm::SetByteSize(TByteSize value) {
  Change(Settings_.ByteSize, value, &TComm::ApplyLineSettings);
}

TParity TComm::Parity() const {
  return Settings_.Parity;
}
// On an open port the stored parity waits for the next line setting that really changes, since
// that rebuilds the block from all of Settings_. To go from 8 bits without parity to 7 with even,
// store the parity first; SetByteSize then hands over both.
void TComm::SetParity(TParity value) {
  Settings_.Parity = value;
}

TStopBits TComm::StopBits() const {
  return Settings_.StopBits;
}
void TComm::SetStopBits(TStopBits value) {
  Change(Settings_.StopBits, value, &TComm::ApplyLineSettings);
}

char TComm::XonChar() const {
  return Settings_.XonChar;
}
void TComm::SetXonChar(char value) {
  Change(Settings_.XonChar, value, &TComm::ApplyLineSettings);
}

char TComm::XoffChar() const {
  return Settings_.XoffChar;
}
void TComm::SetXoffChar(char value) {
  Change(Settings_.XoffChar, value, &TComm::ApplyLineSettings);
}

char TComm::ReplacedChar() const {
  return Settings_.ReplacedChar;
}
void TComm::SetReplacedChar(char value) {
  Change(Settings_.ReplacedChar, value, &TComm::ApplyLineSettings);
}

std::uint32_t TComm::ReadIntervalTimeout() const {
  return Settings_.ReadIntervalTimeout;
}
// The reader asks the device for its timeouts whenever it checks a read, so a change also affects
// the read already pending. The largest 32-bit value, with both read totals at 0, makes reads
// finish at once, and a read that finishes empty ends the reader.
void TComm::SetReadIntervalTimeout(std::uint32_t value) {
  Change(Settings_.ReadIntervalTimeout, value, &TComm::ApplyTimeouts);
}

std::uint32_t TComm::ReadTotalTimeoutMultiplier() const {
  return Settings_.ReadTotalTimeoutMultiplier;
}
// Multiplied by the size of the reader's whole buffer, not by the bytes received: with a 1000-byte
// buffer, a multiplier of 1 and a constant of 50 give a total of 1050 ms.
void TComm::SetReadTotalTimeoutMultiplier(std::uint32_t value) {
  Change(Settings_.ReadTotalTimeoutMultiplier, value, &TComm::ApplyTimeouts);
}

std::uint32_t TComm::ReadTotalTimeoutConstant() const {
  return Settings_.ReadTotalTimeoutConstant;
}
// A total above 0 runs from the moment the read is armed. If it expires on a quiet line, the read
// finishes empty and the reader ends while the port stays open.
void TComm::SetReadTotalTimeoutConstant(std::uint32_t value) {
  Change(Settings_.ReadTotalTimeoutConstant, value, &TComm::ApplyTimeouts);
}

std::uint32_t TComm::WriteTotalTimeoutMultiplier() const {
  return Settings_.WriteTotalTimeoutMultiplier;
}
// ApplyTimeouts builds its block from all of Settings_, so changing a write timeout sets the read
// timeouts again as well.
void TComm::SetWriteTotalTimeoutMultiplier(std::uint32_t value) {
  Change(Settings_.WriteTotalTimeoutMultiplier, value, &TComm::ApplyTimeouts);
}

std::uint32_t TComm::WriteTotalTimeoutConstant() const {
  return Settings_.WriteTotalTimeoutConstant;
}
void TComm::SetWriteTotalTimeoutConstant(std::uint32_t value) {
  Change(Settings_.WriteTotalTimeoutConstant, value, &TComm::ApplyTimeouts);
}
