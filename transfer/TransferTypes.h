#pragma once
// What the transfer state machines share: the line's control bytes, the clock, a transfer's status, and
// the file sides they read from and write to (they never touch a file themselves).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace xm {
constexpr char Soh = 0x01;  // a 128-byte block follows
constexpr char Stx = 0x02;  // a 1024-byte block follows
constexpr char Eot = 0x04;
constexpr char Ack = 0x06;
constexpr char Nak = 0x15;
constexpr char Can = 0x18;
constexpr char Sub = 0x1A;  // padding of a short last block
constexpr char Crc = 'C';   // receiver's start byte asking for CRC-16
constexpr char G = 'G';     // receiver's start byte asking for YMODEM-g (streaming, no ACKs)
}  // namespace xm

// Milliseconds on the caller's monotonic clock. The machines never read a clock: every call passes "now".
using TMs = qint64;

enum class TProtocol {
  Xmodem,    // 128-byte blocks
  Xmodem1K,  // 1024-byte blocks where the receiver asked for CRC
  Ymodem,    // batch with a header block per file, 1024-byte blocks
  YmodemG,   // YMODEM where the receiver streams: a receiver asks with 'G'; a sender follows either way
};

// A file as YMODEM's header block carries it. XMODEM carries none of it.
struct TFileInfo {
  QString name;
  qint64 size = -1;  // -1: not known
  qint64 mtime = 0;  // seconds since 1970 UTC; 0: not known
  quint32 mode = 0;  // Unix mode bits; 0: not known
};

enum class TTransferState { Running, Done, Failed, Cancelled };

struct TTransferStatus {
  TTransferState state = TTransferState::Running;
  QString message;        // why it failed or was cancelled: a full English sentence saying what to do
  TFileInfo file;         // the file under way
  int filesDone = 0;      // files completed
  qint64 fileBytes = 0;   // bytes of the current file acknowledged (sender) or kept (receiver)
  qint64 totalBytes = 0;  // bytes of all files
  int retries = 0;        // blocks sent again, or asked for again
  QString lastAnswer;     // the far end's last control byte: "C", "NAK", "ACK", "G", "EOT", "CAN"
  bool crc = true;        // CRC-16 rather than the 8-bit sum
  bool streaming = false;
  int blockSize = 128;
};

// Where a sender's files come from. Read may return fewer bytes than asked only at the file's end.
class TSendSource {
 public:
  virtual ~TSendSource() = default;
  virtual int Count() const = 0;
  // Opens file `index` (from 0) for reading from its start; false with *error.
  virtual bool Open(int index, TFileInfo* info, QString* error) = 0;
  virtual bool Read(qint64 max, QByteArray* out, QString* error) = 0;
};

// Where a receiver's files go. Begin starts a file, Finish puts a complete one in place, Abort drops an
// incomplete one. XMODEM's file has an empty name: the sink names it.
class TReceiveSink {
 public:
  virtual ~TReceiveSink() = default;
  virtual bool Begin(const TFileInfo& info, QString* error) = 0;
  virtual bool Write(QByteArrayView data, QString* error) = 0;
  virtual bool Finish(QString* error) = 0;
  virtual void Abort() = 0;
};

// The name of a control byte for the status's last answer; empty for any other byte.
QString ControlName(char byte);
