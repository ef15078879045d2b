#include "ShareServer.h"

#include <QTcpSocket>
#include <algorithm>
#include <optional>
#include <string>

#include "CommCodes.h"
#include "TComm.h"
#include "net/ComPortServer.h"
#include "net/Telnet.h"

namespace {

// How soon bytes the port's writer refused are offered again.
constexpr int RetryMs = 10;
constexpr qint64 ReadBufferBytes = 64 * 1024;

// An IPv4 client can appear as an IPv4-mapped IPv6 address; it is shown in its plain IPv4 form.
// Real IPv6 addresses get brackets, to keep their colons apart from the one before the port.
QString AddressOf(const QTcpSocket& socket) {
  QHostAddress host = socket.peerAddress();
  bool mapped = false;
  const quint32 v4 = host.toIPv4Address(&mapped);
  if (mapped) {
    host = QHostAddress(v4);
  }
  return host.protocol() == QAbstractSocket::IPv6Protocol
             ? QStringLiteral("[%1]:%2").arg(host.toString()).arg(socket.peerPort())
             : QStringLiteral("%1:%2").arg(host.toString()).arg(socket.peerPort());
}

using TSetting = TShareLineChange::TSetting;

// The frame the port runs at: read back from the device where it can say, else as stored.
TLineFrame FrameInForce(const TComm& comm) {
  TLineFrame frame{comm.BaudRate(), static_cast<std::uint8_t>(static_cast<int>(comm.ByteSize()) + 5),
                   static_cast<std::uint8_t>(comm.Parity()), static_cast<std::uint8_t>(comm.StopBits())};
  TLineFrame read;
  return comm.LineInForce(read) ? read : frame;
}

// One setting of a frame as TComm has it (the rate, or an enumeration's ordinal).
std::uint32_t Field(const TLineFrame& frame, TSetting setting) {
  switch (setting) {
    case TSetting::BaudRate:
      return frame.BaudRate;
    case TSetting::ByteSize:
      return frame.ByteSize - 5u;
    case TSetting::Parity:
      return frame.Parity;
    case TSetting::StopBits:
      break;
  }
  return frame.StopBits;
}

std::uint32_t Stored(const TComm& comm, TSetting setting) {
  switch (setting) {
    case TSetting::BaudRate:
      return comm.BaudRate();
    case TSetting::ByteSize:
      return static_cast<std::uint32_t>(comm.ByteSize());
    case TSetting::Parity:
      return static_cast<std::uint32_t>(comm.Parity());
    case TSetting::StopBits:
      break;
  }
  return static_cast<std::uint32_t>(comm.StopBits());
}

void Store(TComm& comm, TSetting setting, std::uint32_t value) {
  switch (setting) {
    case TSetting::BaudRate:
      comm.SetBaudRate(value);
      break;
    case TSetting::ByteSize:
      comm.SetByteSize(static_cast<TByteSize>(value));
      break;
    case TSetting::Parity:
      // Parity is only stored by its setter; the client expects it on the line now.
      if (static_cast<std::uint32_t>(comm.Parity()) != value) {
        comm.SetParity(static_cast<TParity>(value));
        comm.ReapplyLineSettings();
      }
      break;
    case TSetting::StopBits:
      comm.SetStopBits(static_cast<TStopBits>(value));
      break;
  }
}

// Sets one of the four settings of an open port and reads back what the device made of it. A device
// that did not take the value (a rate its driver cannot make, 7 data bits on a pseudo-terminal) gets the
// value it had back, rather than whatever its driver chose instead.
TShareLineChange SetLine(TComm& comm, TSetting setting, std::uint32_t asked) {
  TShareLineChange change;
  change.Setting = setting;
  change.Asked = asked;
  change.Before = Field(FrameInForce(comm), setting);
  if (!comm.IsOpen()) {
    change.PortClosed = true;
    change.InForce = change.Before;
    return change;
  }
  const std::uint32_t previous = Stored(comm, setting);
  Store(comm, setting, asked);
  change.InForce = Field(FrameInForce(comm), setting);
  if (!comm.LineSettingsTaken() || change.InForce != asked) {
    Store(comm, setting, previous);
    change.InForce = Field(FrameInForce(comm), setting);
  }
  return change;
}

using TControl = TShareControlChange::TControl;
using TRefusal = TShareControlChange::TRefusal;

// The port's flow control and output lines: the flow read back from the device where it can say.
void ReadControls(const TComm& comm, TShareControlChange& into) {
  const TLineFlow flow = comm.FlowInForce();
  into.Output = OutputWay(flow);
  into.Input = InputWay(flow);
  // A line in handshake counts as raised, as on the wire.
  into.Dtr = comm.DtrControl() != TDtrControl::DtrDisable;
  into.Rts = comm.RtsControl() != TRtsControl::RtsDisable;
}

// Whether the port's controls already are what the request asks for.
bool Holds(const TShareControlChange& c) {
  switch (c.Control) {
    case TControl::Flow:
      return c.Output == c.Flow && c.Input == c.Flow;
    case TControl::InputFlow:
      return c.Input == c.Flow;
    case TControl::Dtr:
      return c.Dtr == c.On;
    case TControl::Rts:
      break;
  }
  return c.Rts == c.On;
}

// The component's flow settings, kept to be put back when the device does not take a change.
struct TFlowSettings {
  bool Cts, Dsr, OutX, InX;
  TDtrControl Dtr;
  TRtsControl Rts;
};

TFlowSettings FlowSettingsOf(const TComm& comm) {
  return {comm.Outx_CtsFlow(),    comm.Outx_DsrFlow(), comm.Outx_XonXoffFlow(),
          comm.Inx_XonXoffFlow(), comm.DtrControl(),   comm.RtsControl()};
}

void Restore(TComm& comm, const TFlowSettings& s) {
  comm.SetOutx_CtsFlow(s.Cts);
  comm.SetOutx_DsrFlow(s.Dsr);
  comm.SetOutx_XonXoffFlow(s.OutX);
  comm.SetInx_XonXoffFlow(s.InX);
  comm.SetDtrControl(s.Dtr);
  comm.SetRtsControl(s.Rts);
}

// The same flow control both ways, as the window's choices set it. A line the flow control drove before
// is left raised, as an opening raises it.
void SetFlow(TComm& comm, TShareFlow flow) {
  const bool xon = flow == TShareFlow::XonXoff;
  const bool hardware = flow == TShareFlow::Hardware;
  comm.SetOutx_XonXoffFlow(xon);
  comm.SetInx_XonXoffFlow(xon);
  comm.SetOutx_DsrFlow(false);
  if (comm.DtrControl() == TDtrControl::DtrHandshake) {
    comm.SetDtrControl(TDtrControl::DtrEnable);
  }
  comm.SetOutx_CtsFlow(hardware);
  if (hardware) {
    comm.SetRtsControl(TRtsControl::RtsHandshake);
  } else if (comm.RtsControl() == TRtsControl::RtsHandshake) {
    comm.SetRtsControl(TRtsControl::RtsEnable);
  }
}

TRefusal SetLevel(TComm& comm, bool dtr, bool on) {
  const bool handshake = dtr ? comm.DtrControl() == TDtrControl::DtrHandshake
                             : comm.RtsControl() == TRtsControl::RtsHandshake ||
                                   comm.RtsControl() == TRtsControl::RtsTransmissionAvailable;
  if (handshake) {
    return TRefusal::Handshake;
  }
  switch (dtr ? comm.SetDtr(on) : comm.SetRts(on)) {
    case TCommStatus::Ok:
      return TRefusal::None;
    case TCommStatus::Unsupported:
      return TRefusal::NoLines;
    default:
      return TRefusal::Device;
  }
}

// Applies a request of an open port that asks for a change; the device's flow control is read back,
// and one it did not take is put back as it was.
TRefusal Apply(TComm& comm, const TShareControlChange& asked) {
  const auto oneWay = [](TShareFlow f) { return f == TShareFlow::None || f == TShareFlow::XonXoff; };
  switch (asked.Control) {
    case TControl::Dtr:
    case TControl::Rts:
      return SetLevel(comm, asked.Control == TControl::Dtr, asked.On);
    case TControl::InputFlow:
      // Hardware flow control, and DSR/DTR, hold both ways at once.
      if (!oneWay(asked.Input) || !oneWay(asked.Flow)) {
        return TRefusal::BothWays;
      }
      break;
    case TControl::Flow:
      break;
  }
  const TFlowSettings before = FlowSettingsOf(comm);
  if (asked.Control == TControl::Flow) {
    SetFlow(comm, asked.Flow);
  } else {
    comm.SetInx_XonXoffFlow(asked.Flow == TShareFlow::XonXoff);
  }
  TShareControlChange after = asked;
  ReadControls(comm, after);
  if (comm.LineSettingsTaken() && Holds(after)) {
    return TRefusal::None;
  }
  Restore(comm, before);
  return TRefusal::Device;
}

// A SET-CONTROL request: nothing when it asks for what is in force or is not one for the flow control or
// the lines, else what it came to.
std::optional<TShareControlChange> SetControl(TComm& comm, std::uint32_t value) {
  namespace cpo = telnet::cpo;
  TShareControlChange change;
  switch (value) {
    case cpo::OutFlowNone:
    case cpo::OutFlowXonXoff:
    case cpo::OutFlowHardware:
      change.Control = TControl::Flow;
      change.Flow = static_cast<TShareFlow>(value - cpo::OutFlowNone);
      break;
    case cpo::InFlowNone:
    case cpo::InFlowXonXoff:
    case cpo::InFlowHardware:
      change.Control = TControl::InputFlow;
      change.Flow = static_cast<TShareFlow>(value - cpo::InFlowNone);
      break;
    case cpo::DtrOn:
    case cpo::DtrOff:
      change.Control = TControl::Dtr;
      change.On = value == cpo::DtrOn;
      break;
    case cpo::RtsOn:
    case cpo::RtsOff:
      change.Control = TControl::Rts;
      change.On = value == cpo::RtsOn;
      break;
    case cpo::BreakOn:
    case cpo::BreakOff:
      // A closed port keeps what its next opening sets.
      if (comm.IsOpen()) {
        comm.SetBreak(value == cpo::BreakOn);
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
  ReadControls(comm, change);
  if (Holds(change)) {
    return std::nullopt;
  }
  change.Refusal = comm.IsOpen() ? Apply(comm, change) : TRefusal::PortClosed;
  ReadControls(comm, change);
  return change;
}

// The port's line as an RFC 2217 client is told it, wire values.
TComPortLine LineOf(const TComm& comm) {
  const TLineFrame frame = FrameInForce(comm);
  TComPortLine line;
  line.BaudRate = frame.BaudRate;
  line.DataSize = frame.ByteSize;
  line.Parity = static_cast<std::uint8_t>(frame.Parity + 1);
  line.StopSize = frame.StopBits == 2 ? 2 : frame.StopBits == 1 ? 3 : 1;
  TShareControlChange controls;
  ReadControls(comm, controls);
  namespace cpo = telnet::cpo;
  line.OutFlow = controls.Output == TShareFlow::Hardware  ? cpo::OutFlowHardware
                 : controls.Output == TShareFlow::XonXoff ? cpo::OutFlowXonXoff
                                                          : cpo::OutFlowNone;
  line.InFlow = controls.Input == TShareFlow::Hardware  ? cpo::InFlowHardware
                : controls.Input == TShareFlow::XonXoff ? cpo::InFlowXonXoff
                                                        : cpo::InFlowNone;
  line.Dtr = controls.Dtr;
  line.Rts = controls.Rts;
  line.Break = comm.BreakOn();
  return line;
}

}  // namespace

// One connected client: its socket, what it sent that the port has not taken yet, and in RFC 2217 mode
// its Telnet state.
class TShareClient {
 public:
  TShareClient(QTcpSocket* socket, bool telnet, const TComPortLine& line)
      : socket_(socket), address_(AddressOf(*socket)), telnet_(telnet), comPort_(line) {
    // Bytes the port cannot take yet stay in the system's buffers, so that TCP holds the client back.
    socket_->setReadBufferSize(ReadBufferBytes);
  }
  // Deferred, because the client can be destroyed inside a handler for this same socket's
  // disconnected signal.
  ~TShareClient() { socket_->deleteLater(); }

  QTcpSocket& Socket() { return *socket_; }
  const QString& Address() const { return address_; }
  QByteArray& ToPort() { return toPort_; }
  bool Telnet() const { return telnet_; }

  void Start() {
    if (telnet_) {
      Send(comPort_.Start());
    }
  }

  // Reads what the client sent, unless earlier bytes still wait for the port.
  void Read(TShareServer& server) {
    if (!toPort_.isEmpty()) {
      return;
    }
    QByteArray bytes = socket_->readAll();
    if (telnet_) {
      events_.clear();
      const std::size_t n =
          decoder_.Decode(bytes.data(), static_cast<std::size_t>(bytes.size()), bytes.data(), events_);
      bytes.truncate(static_cast<qsizetype>(n));
      // Another client, or the port's owner, may have changed the line since this one last asked.
      comPort_.SetLine(LineOf(server.comm_));
      std::string reply;
      for (const telnet::TTelnetEvent& event : events_) {
        comPort_.Take(event, reply,
                      [&](const TComPortRequest& request) { return server.ApplyRequest(address_, request); });
      }
      Send(reply);
    }
    toPort_ = bytes;
  }

  // Sends to the client; false when too much already waits for it.
  bool Deliver(const char* bytes, qsizetype count) {
    if (telnet_) {
      std::string coded;
      telnet::AppendData(coded, bytes, static_cast<std::size_t>(count));
      socket_->write(coded.data(), static_cast<qint64>(coded.size()));
    } else {
      socket_->write(bytes, count);
    }
    // Checked after queueing and counted in coded bytes; exactly MaxQueued still passes.
    return socket_->bytesToWrite() <= TShareServer::MaxQueued;
  }

  void ModemLines(std::uint32_t lines) {
    if (telnet_ && comPort_.Agreed()) {
      Send(comPort_.ModemState(lines));
    }
  }

 private:
  void Send(const std::string& bytes) {
    if (!bytes.empty()) {
      socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
  }

  QTcpSocket* socket_;
  QString address_;
  bool telnet_;
  QByteArray toPort_;
  telnet::TDecoder decoder_;
  std::vector<telnet::TTelnetEvent> events_;
  TComPortServer comPort_;
};

TShareServer::TShareServer(TComm& comm, QObject* parent) : QObject(parent), comm_(comm) {
  connect(&server_, &QTcpServer::newConnection, this, &TShareServer::Accept);
  // Single shot: Pump starts it again only while bytes wait, so an idle server does not poll.
  retry_.setSingleShot(true);
  retry_.setInterval(RetryMs);
  connect(&retry_, &QTimer::timeout, this, &TShareServer::Pump);
}

TShareServer::~TShareServer() {
  Close();
}

bool TShareServer::Listen(TMode mode, const QHostAddress& address, quint16 port) {
  Close();
  mode_ = mode;
  return server_.listen(address, port);
}

void TShareServer::Close() {
  server_.close();
  retry_.stop();
  for (auto& client : clients_) {
    // Disconnect before abort: abort can emit disconnected at once, and its handler would erase
    // the client from the list this loop is walking.
    client->Socket().disconnect(this);
    client->Socket().abort();
  }
  clients_.clear();
}

bool TShareServer::IsListening() const {
  return server_.isListening();
}

quint16 TShareServer::Port() const {
  return server_.serverPort();
}

QString TShareServer::ErrorText() const {
  return server_.errorString();
}

int TShareServer::ClientCount() const {
  return static_cast<int>(clients_.size());
}

void TShareServer::Accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    if (clients_.size() >= static_cast<std::size_t>(MaxClients)) {
      const QString address = AddressOf(*socket);
      socket->abort();
      socket->deleteLater();
      emit ClientDropped(address, TDropReason::TooMany);
      continue;
    }
    auto client = std::make_unique<TShareClient>(socket, mode_ == TMode::Rfc2217, LineOf(comm_));
    TShareClient* raw = client.get();
    clients_.push_back(std::move(client));
    connect(socket, &QTcpSocket::readyRead, this, [this, raw] {
      raw->Read(*this);
      Pump();
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, raw] {
      const QString address = raw->Address();
      Remove(raw);
      emit ClientLeft(address);
    });
    raw->Start();
    emit ClientJoined(raw->Address());
    if (socket->bytesAvailable() > 0) {
      raw->Read(*this);
      Pump();
    }
  }
}

TComPortLine TShareServer::ApplyRequest(const QString& address, const TComPortRequest& request) {
  using TKind = TComPortRequest::TKind;
  const std::uint32_t v = request.Value;
  std::optional<TShareLineChange> change;
  std::optional<TShareControlChange> control;
  switch (request.Kind) {
    case TKind::BaudRate:
      change = SetLine(comm_, TSetting::BaudRate, v);
      break;
    case TKind::DataSize:
      change = SetLine(comm_, TSetting::ByteSize, v - 5);
      break;
    case TKind::Parity:
      change = SetLine(comm_, TSetting::Parity, v - 1);
      break;
    case TKind::StopSize:
      change = SetLine(comm_, TSetting::StopBits,
                       static_cast<std::uint32_t>(v == 2   ? TStopBits::_2
                                                  : v == 3 ? TStopBits::_1_5
                                                           : TStopBits::_1));
      break;
    case TKind::Control:
      control = SetControl(comm_, v);
      break;
    case TKind::Purge:
      break;  // what is in flight between the port and its device cannot be called back from here
  }
  if (change && (change->Refused() || change->InForce != change->Before)) {
    emit LineSet(address, *change);
  }
  if (control) {
    emit ControlSet(address, *control);
  }
  return LineOf(comm_);
}

// Destroys the client, so the caller's pointer is dead afterwards; one that is no longer listed is
// ignored.
void TShareServer::Remove(TShareClient* client) {
  const auto it =
      std::find_if(clients_.begin(), clients_.end(), [&](const auto& c) { return c.get() == client; });
  if (it != clients_.end()) {
    (*it)->Socket().disconnect(this);
    clients_.erase(it);
  }
}

void TShareServer::Pump() {
  bool waiting = false;
  for (std::size_t i = 0; i < clients_.size(); ++i) {
    TShareClient& client = *clients_[i];
    for (;;) {
      QByteArray& bytes = client.ToPort();
      while (!bytes.isEmpty()) {
        const auto n = static_cast<std::uint16_t>(std::min<qsizetype>(bytes.size(), 65535));
        if (!comm_.SendBytes(bytes.constData(), n)) {
          break;
        }
        emit ClientSent(bytes.left(n), client.Address());
        bytes.remove(0, n);
      }
      if (!bytes.isEmpty()) {
        waiting = true;
        break;
      }
      // Bytes held back while the port was busy are read now.
      if (client.Socket().bytesAvailable() == 0) {
        break;
      }
      client.Read(*this);
    }
  }
  if (waiting && comm_.IsOpen()) {
    retry_.start();
  }
}

void TShareServer::PortReceived(const char* bytes, qsizetype count) {
  // Slow clients are collected first, since removing one inside the loop would invalidate its
  // iterator.
  std::vector<TShareClient*> slow;
  for (auto& client : clients_) {
    if (!client->Deliver(bytes, count)) {
      slow.push_back(client.get());
    }
  }
  for (TShareClient* client : slow) {
    const QString address = client->Address();
    client->Socket().disconnect(this);
    client->Socket().abort();
    Remove(client);
    emit ClientDropped(address, TDropReason::TooSlow);
  }
}

void TShareServer::ModemLinesChanged(std::uint32_t lines) {
  for (auto& client : clients_) {
    client->ModemLines(lines);
  }
}
