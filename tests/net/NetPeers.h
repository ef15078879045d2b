#pragma once
// Real network peers for the tests, all on 127.0.0.1: free ports, a peer program (socat, ser2net) run
// under QProcess and killed by its owner, ser2net in front of pseudo-terminals, and a listener whose
// backlog is full (a host that does not answer, without leaving the machine).

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

// A port on 127.0.0.1 that nothing listens on or is bound to right now.
quint16 FreePort(bool udp = false);
// True while something listens on 127.0.0.1:port (TCP), or is bound to it (UDP).
bool Listening(quint16 port);
bool UdpBound(quint16 port);

// The output speed of a terminal in bits per second, however it was set (0 on failure). On Linux a
// pseudo-terminal's master reaches its slave's settings.
unsigned PtyOutputSpeed(int fd);
// Whether the terminal sends more than one stop bit (CSTOPB).
bool PtyTwoStopBits(int fd);

// A program started by the test; killed when its owner goes.
class TPeerProcess {
 public:
  TPeerProcess(const QString& program, const QStringList& arguments);
  ~TPeerProcess();
  TPeerProcess(const TPeerProcess&) = delete;
  TPeerProcess& operator=(const TPeerProcess&) = delete;

  bool Started() const { return started_; }
  QProcess& Process() { return process_; }
  // What it wrote to its standard output, and to its standard error, so far.
  QByteArray Output();
  QByteArray Errors();
  void Write(const QByteArray& bytes);
  void CloseInput();
  // Ends it with SIGTERM and waits for its end.
  void Stop();

 private:
  QProcess process_;
  QByteArray output_;
  QByteArray errors_;
  bool started_ = false;
};

// pySerial's RFC 2217 client (Debian's python3-serial) on a URL, at 115200 8N1, changing one setting at
// a time as the test says.
class TPySerialLine {
 public:
  explicit TPySerialLine(const QString& url);
  // Waits until it has connected and set its line; false when it did not.
  bool Opened();
  // Sets one of pySerial's settings ("baudrate", "bytesize", "parity", "stopbits"; "xonxoff", "rtscts",
  // "dtr", "rts" as 0 or 1) and waits for the server's answer: "ok" when pySerial was answered with the
  // value it asked for, otherwise "refused" and pySerial's reason; empty when it never answered.
  QString Set(const QString& name, const QString& value);
  // Lets it close the port and end; false when it did not end well.
  bool Close();
  QByteArray Errors() { return process_ ? process_->Errors() : QByteArray(); }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<TPeerProcess> process_;
  int lines_ = 0;
};

// ser2net with a YAML file written here: one connection per entry, each on a free port.
class TSer2net {
 public:
  struct TConnection {
    QString Accepter;  // "telnet(rfc2217),tcp" or "tcp"
    QString Device;    // a pseudo-terminal's slave
    QString Line;      // ser2net's line settings, "9600n81"
    quint16 Port = 0;  // chosen here
  };
  explicit TSer2net(std::vector<TConnection> connections);
  // Starts it and waits until every accepter listens; false when it did not come up. Each start chooses
  // new ports unless samePorts (starting again where it was).
  bool Start(bool samePorts = false);
  void Stop();
  const TConnection& Connection(std::size_t i) const { return connections_[i]; }
  QString Log();

 private:
  std::vector<TConnection> connections_;
  QTemporaryDir dir_;
  std::unique_ptr<TPeerProcess> process_;
};

// A TCP listener on 127.0.0.1 that accepts nothing, with its one-place queue filled: a further connection
// is never answered, as with a host that is down.
class TFullListener {
 public:
  TFullListener();
  ~TFullListener();
  TFullListener(const TFullListener&) = delete;
  TFullListener& operator=(const TFullListener&) = delete;
  bool Full() const { return full_; }
  quint16 Port() const { return port_; }

 private:
  int listener_ = -1;
  std::vector<int> clients_;
  quint16 port_ = 0;
  bool full_ = false;
};
