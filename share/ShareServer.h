#pragma once
// Shares an open port with network clients: what the port receives goes to every client, what a client
// sends goes to the port. A TCP server on the owner's event loop, so nothing here ever waits on a socket.
// Raw bytes, or RFC 2217 so that a client (another Tavrel, pySerial) can set the line.

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

class QTcpSocket;
class TComm;
class TShareClient;
struct TComPortLine;
struct TComPortRequest;

// What an RFC 2217 client's request for one of the line's settings came to. A request the device
// refuses, or that comes while the port is closed, leaves the line as it was: the client is answered
// with the setting in force, not with the one it asked for.
struct TShareLineChange {
  enum class TSetting : std::uint8_t { BaudRate, ByteSize, Parity, StopBits };
  TSetting Setting = TSetting::BaudRate;
  // As TComm has them: the rate itself, or the ordinal of TByteSize, TParity or TStopBits.
  std::uint32_t Asked = 0;
  std::uint32_t Before = 0;   // in force before the request
  std::uint32_t InForce = 0;  // in force after it
  bool PortClosed = false;    // nothing was set: the port is closed
  bool Refused() const { return InForce != Asked; }
};

// The flow control of the shared port one way, in the terms of the window's choices (DSR/DTR only the
// window sets, where the platform has it).
enum class TShareFlow : std::uint8_t { None, XonXoff, Hardware, DsrDtr };

// What an RFC 2217 client's SET-CONTROL request for the flow control, DTR or RTS came to. Flow control
// asked for without a direction (pySerial's xonxoff and rtscts, another Tavrel's choice) is set both ways,
// as the window's own choice is; the inbound requests set the input alone. As with the line's settings, a
// request that is refused leaves the port as it was, and the client is answered with what is in force.
struct TShareControlChange {
  enum class TControl : std::uint8_t { Flow, InputFlow, Dtr, Rts };
  enum class TRefusal : std::uint8_t {
    None,
    PortClosed,  // the port is closed
    NoLines,     // the port has no modem lines (a pseudo-terminal)
    Handshake,   // the flow control drives the line
    BothWays,    // hardware flow control goes both ways at once: the input alone cannot take or leave it
    Device,      // the device did not take it
  };
  TControl Control = TControl::Flow;
  TShareFlow Flow = TShareFlow::None;  // asked for (Flow, InputFlow)
  bool On = false;                     // asked for (Dtr, Rts)
  // The port's after the request, read back from the device where it can say.
  TShareFlow Output = TShareFlow::None;
  TShareFlow Input = TShareFlow::None;
  bool Dtr = true;
  bool Rts = true;
  TRefusal Refusal = TRefusal::None;
  bool Refused() const { return Refusal != TRefusal::None; }
};

class TShareServer : public QObject {
  Q_OBJECT
 public:
  // At most this many clients at once; a further one is turned away.
  static constexpr int MaxClients = 8;
  // A client with more than this waiting to go to it is dropped: a slow client never holds up the port.
  static constexpr qint64 MaxQueued = 4 * 1024 * 1024;

  enum class TMode { Raw, Rfc2217 };
  enum class TDropReason { TooMany, TooSlow };

  // The port to share; it must outlive the server.
  explicit TShareServer(TComm& comm, QObject* parent = nullptr);
  ~TShareServer() override;

  // Listens on the address (127.0.0.1 unless the user chose otherwise) and port (0: any free one).
  // False with the reason in ErrorText() when the system refuses.
  bool Listen(TMode mode, const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
  void Close();
  bool IsListening() const;
  quint16 Port() const;
  QString ErrorText() const;
  int ClientCount() const;

  // The owner hands over what the port received (from TComm::OnReceiveData) and the modem lines when they
  // change (Ms* bits); every client gets them.
  void PortReceived(const char* bytes, qsizetype count);
  void ModemLinesChanged(std::uint32_t lines);

 signals:
  // Bytes a client sent to the port, with its address ("127.0.0.1:40512"), for the echo as 发送.
  void ClientSent(const QByteArray& bytes, const QString& address);
  void ClientJoined(const QString& address);
  void ClientLeft(const QString& address);
  void ClientDropped(const QString& address, TShareServer::TDropReason reason);
  // An RFC 2217 client changed the baud rate, data bits, parity or stop bits of the port, or asked for
  // a change that was refused; a request for the setting already in force raises nothing.
  void LineSet(const QString& address, const TShareLineChange& change);
  // An RFC 2217 client changed the flow control, DTR or RTS of the port, or asked for a change that was
  // refused; a request for what is in force raises nothing.
  void ControlSet(const QString& address, const TShareControlChange& change);

 private:
  friend class TShareClient;
  void Accept();
  void Remove(TShareClient* client);
  // Moves what clients sent into the port's writer, as far as it takes it; the rest waits, and its client
  // is not read meanwhile (TCP then holds it back).
  void Pump();
  // Applies an RFC 2217 client's request to the port; gives the line in force after it.
  TComPortLine ApplyRequest(const QString& address, const TComPortRequest& request);

  TComm& comm_;
  TMode mode_ = TMode::Raw;
  QTcpServer server_;
  QTimer retry_;
  std::vector<std::unique_ptr<TShareClient>> clients_;
};
