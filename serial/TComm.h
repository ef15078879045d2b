#pragma once
// The serial port component: settings, opening and closing, a reader and a writer thread, and the events
// that report to the owner on the owner's thread.

#include <QObject>
#include <QString>
#include <QThread>
#include <cstdint>
#include <functional>
#include <memory>

#include "CommDevice.h"
#include "CommSettings.h"
#include "CommTypes.h"
#include "ECommsError.h"

class TCommNotifier;
class TEvent;
class TReadThread;
class TReceiveBudget;
class TWriteQueue;
class TWriteThread;

using TReceiveDataEvent =
    std::function<void(QObject* Sender, const char* Buffer, std::uint16_t BufferLength)>;
using TReceiveErrorEvent = std::function<void(QObject* Sender, std::uint32_t EventMask)>;
// The same report with how many errors of each kind the driver counted (uncounted where it keeps none).
using TReceiveErrorCountsEvent =
    std::function<void(QObject* Sender, std::uint32_t EventMask, const TLineErrorTally& Tally)>;
using TModemStateChangeEvent = std::function<void(QObject* Sender, std::uint32_t ModemEvent)>;
using TNotifyEvent = std::function<void(QObject* Sender)>;
using TSendDataEmptyEvent = std::function<void(QObject* Sender)>;
// Starts a thread at a priority; false when the system refused it.
using TThreadStarter = std::function<bool(QThread& thread, QThread::Priority priority)>;

// What the writer has not put on the line yet.
struct TOutputWait {
  std::int64_t Bytes = 0;     // queued, and taken by the writer but not written
  std::int64_t WaitedMs = 0;  // how long the writer has waited for the device without any byte going out
  bool WriterEnded = false;   // the writer has stopped after a failure: nothing more goes out
};

class TComm : public QObject {
  Q_OBJECT
 public:
  explicit TComm(QObject* owner = nullptr);
  ~TComm() override;

  // Opens CommName with the current settings; throws ECommsError.
  void OpenPort();
  void ClosePort();
  // Queues a copy of the bytes for the writer; false when closed, count is 0, or the writer already has
  // more waiting than it may hold (WriteQueue.h: the line is held or the far end does not read).
  bool SendBytes(const char* bytes, std::uint16_t count);
  bool IsOpen() const;
  // Requests queued for the writer and not yet taken (0 while closed).
  std::size_t WriteRequestsWaiting() const;
  // Any time on the owner's thread; all zero while closed.
  TOutputWait OutputWait() const;

  // Modem lines and break of the open port, at once (TCommLines.cpp). Unsupported where the device has
  // no modem lines, InvalidHandle while closed. DTR and RTS set here stay set when the line is
  // reconfigured later, unless the line is in handshake.
  TCommStatus SetDtr(bool on);
  TCommStatus SetRts(bool on);
  // Levels of CTS, DSR, RI and DCD as Ms* bits.
  TCommStatus ModemStatus(std::uint32_t& lines) const;
  TCommStatus SetBreak(bool on);

  // Settings. Setters of line settings and timeouts apply at once to an open port; CommName and Parity
  // only store.
  QString CommName() const;
  void SetCommName(const QString& value);
  std::uint32_t BaudRate() const;
  void SetBaudRate(std::uint32_t value);
  bool ParityCheck() const;
  void SetParityCheck(bool value);
  bool Outx_CtsFlow() const;
  void SetOutx_CtsFlow(bool value);
  bool Outx_DsrFlow() const;
  void SetOutx_DsrFlow(bool value);
  TDtrControl DtrControl() const;
  void SetDtrControl(TDtrControl value);
  bool DsrSensitivity() const;
  void SetDsrSensitivity(bool value);
  bool TxContinueOnXoff() const;
  void SetTxContinueOnXoff(bool value);
  bool Outx_XonXoffFlow() const;
  void SetOutx_XonXoffFlow(bool value);
  bool Inx_XonXoffFlow() const;
  void SetInx_XonXoffFlow(bool value);
  bool ReplaceWhenParityError() const;
  void SetReplaceWhenParityError(bool value);
  bool IgnoreNullChar() const;
  void SetIgnoreNullChar(bool value);
  TRtsControl RtsControl() const;
  void SetRtsControl(TRtsControl value);
  std::uint16_t XonLimit() const;
  void SetXonLimit(std::uint16_t value);
  std::uint16_t XoffLimit() const;
  void SetXoffLimit(std::uint16_t value);
  TByteSize ByteSize() const;
  void SetByteSize(TByteSize value);
  TParity Parity() const;
  void SetParity(TParity value);
  TStopBits StopBits() const;
  void SetStopBits(TStopBits value);
  char XonChar() const;
  void SetXonChar(char value);
  char XoffChar() const;
  void SetXoffChar(char value);
  char ReplacedChar() const;
  void SetReplacedChar(char value);
  std::uint32_t ReadIntervalTimeout() const;
  void SetReadIntervalTimeout(std::uint32_t value);
  std::uint32_t ReadTotalTimeoutMultiplier() const;
  void SetReadTotalTimeoutMultiplier(std::uint32_t value);
  std::uint32_t ReadTotalTimeoutConstant() const;
  void SetReadTotalTimeoutConstant(std::uint32_t value);
  std::uint32_t WriteTotalTimeoutMultiplier() const;
  void SetWriteTotalTimeoutMultiplier(std::uint32_t value);
  std::uint32_t WriteTotalTimeoutConstant() const;
  void SetWriteTotalTimeoutConstant(std::uint32_t value);

  // Events, raised on the owner's thread; unassigned ones are skipped.
  TReceiveDataEvent OnReceiveData;
  TReceiveErrorEvent OnReceiveError;
  TReceiveErrorCountsEvent OnReceiveErrorCounts;  // raised after OnReceiveError
  TModemStateChangeEvent OnModemStateChange;
  TNotifyEvent OnRequestHangup;
  TSendDataEmptyEvent OnSendDataEmpty;

  // How the next OpenPort reaches a device (the system's serial devices unless replaced).
  void SetDeviceFactory(TCommDeviceFactory factory);
  const TCommDeviceFactory& DeviceFactory() const { return DeviceFactory_; }
  // How OpenPort starts its threads (QThread::start, checked, unless replaced).
  void SetThreadStarter(TThreadStarter starter);
  // Received bytes posted to the owner and not yet handled.
  std::int64_t BytesWaiting() const;
  // While more than this many received bytes wait for the owner, the reader leaves bytes in the device.
  void SetReceiveLimit(std::int64_t bytes);
  // True while the reader runs (it ends on a failure, or on a read that finishes empty).
  bool IsReading() const;
  // The platform's code for the failure behind the last hang-up request raised (0: none known).
  int HangupError() const;
  // False while the open port takes line settings without effect (a raw TCP or UDP port across the
  // network), so that the window can say they do not apply; true while closed.
  bool AppliesLineSettings() const;
  // False when the device refused the line settings last written (most often a baud rate its driver
  // cannot make); the port stays open either way.
  bool LineSettingsTaken() const { return LineSettingsTaken_; }
  // The baud rate, data bits, parity and stop bits the open device runs at, read back from its driver:
  // a driver may keep values of its own without refusing (a pseudo-terminal keeps 8 data bits and no
  // parity). False while closed, and where the device cannot say (a port across the network).
  bool LineInForce(TLineFrame& frame) const;
  // The flow control of the open device, each way: read back from its driver where it can say (a driver
  // may leave hardware flow control off without refusing it), else as the settings ask for it.
  TLineFlow FlowInForce() const;
  // Writes the stored line settings to the open port again (nothing while closed): a parity stored with
  // SetParity reaches the device here.
  void ReapplyLineSettings();
  // Whether SetBreak holds the line in the break state.
  bool BreakOn() const { return BreakOn_; }

 private:
  void ApplyLineSettings();
  void ApplyTimeouts();

  template <class T>
  void Change(T& field, const T& value, void (TComm::*apply)()) {
    if (field == value) {
      return;
    }
    field = value;
    if (IsOpen()) {
      (this->*apply)();
    }
  }

  void StopReadThread();
  void StopWriteThread();
  void LowerModemLines();
  // Releases what a failed opening holds, then throws the message.
  [[noreturn]] void AbandonOpening(const char* message);

  TCommSettings Settings_;
  TCommDeviceFactory DeviceFactory_;
  TThreadStarter ThreadStarter_;
  bool BreakOn_ = false;
  bool LineSettingsTaken_ = true;
  std::shared_ptr<TReceiveBudget> Budget_;
  std::unique_ptr<TCommNotifier> NotifyWindow;
  // Non-null while the port is open.
  std::unique_ptr<TCommDevice> PortHandle;
  std::unique_ptr<TEvent> CloseEvent;
  std::unique_ptr<TEvent> ResumeEvent;
  std::unique_ptr<TWriteQueue> WriteQueue;
  std::unique_ptr<TReadThread> ReadThread;
  std::unique_ptr<TWriteThread> WriteThread;
};
