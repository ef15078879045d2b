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

#include "ShareChange.h"

class QTcpSocket;
class TComm;
class TShareClient;
struct TComPortLine;
struct TComPortRequest;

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
