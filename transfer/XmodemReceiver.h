#pragma once
// Receives files with XMODEM (128-byte and 1K blocks alike) or YMODEM (batch; YMODEM-g when built for it).
// A state machine without a port or a clock, like TXmodemSender; the files go to a TReceiveSink.
//
// It asks with 'C' (or 'G') first and falls back to NAK and the 8-bit sum when the sender does not start.
// A damaged block is answered with NAK once the line is quiet; a repeated block is acknowledged and
// dropped; noise between blocks is skipped. YMODEM's padding is cut by the size in the header; XMODEM
// carries no size, so its last block keeps its padding.

#include "TransferTypes.h"

struct TReceiverTimings {
  TMs startInterval = 3000;  // between start bytes
  int crcTries = 3;          // start bytes asking for CRC before falling back to NAK
  int startTries = 20;       // start bytes in all before giving up
  TMs blockWait = 10000;     // for the next block
  TMs byteWait = 1000;       // for the rest of a block once it began
  TMs purgeQuiet = 300;      // after a damaged block, the line must be quiet this long before NAK
  TMs eotQuiet = 200;        // an EOT counts once the line is quiet this long after it
  int maxErrors = 10;        // damaged or missing blocks in a row before giving up
  TMs cancelQuiet = 1000;    // after a cancel, the far end must be quiet this long
  TMs cancelMax = 5000;      // ... or this long has passed
};

class TXmodemReceiver {
 public:
  TXmodemReceiver(TProtocol protocol, TReceiveSink& sink, TReceiverTimings timings = {});

  void Start(TMs now);
  void Receive(QByteArrayView bytes, TMs now);
  void Tick(TMs now);
  void Cancel(TMs now);

  QByteArray TakeOutput();
  TMs Deadline() const { return deadline_; }
  const TTransferStatus& Status() const { return status_; }
  bool Finished() const { return phase_ == Phase::Over; }

 private:
  enum class Phase {
    WaitStart,   // sending start bytes: for XMODEM's first block or a YMODEM header
    WaitBlock,   // between data blocks
    InBlock,     // collecting a block
    EotQuiet,    // an EOT arrived: it counts if nothing follows it
    Purging,     // a damaged block: waiting for quiet
    Cancelling,  // swallowing what the far end still sends
    Over,
  };

  void Byte(char byte, TMs now);
  void OnBlock(TMs now);
  void OnHeader(const QByteArray& data, TMs now);
  void OnData(quint8 number, const QByteArray& data, TMs now);
  void OnEot(TMs now);
  void Damaged(TMs now);
  void AskStart(TMs now);
  void Reply(char byte);
  bool BeginFile(const TFileInfo& info, TMs now);
  void Fail(TTransferState state, const QString& message, bool sendCancel, TMs now);
  bool Ymodem() const { return protocol_ == TProtocol::Ymodem || protocol_ == TProtocol::YmodemG; }

  TProtocol protocol_;
  TReceiveSink& sink_;
  TReceiverTimings t_;
  Phase phase_ = Phase::WaitStart;
  Phase outer_ = Phase::WaitStart;  // where a block, or a purge, returns to
  TTransferStatus status_;
  QByteArray out_;
  TMs deadline_ = -1;
  QByteArray block_;
  int blockLength_ = 0;
  bool widened_ = false;  // the first block is being read as CRC after failing as the sum
  bool started_ = false;  // a block arrived: the check is settled
  bool fileOpen_ = false;
  bool haveData_ = false;  // a data block of this file arrived
  bool eotSeen_ = false;
  bool lastWasCan_ = false;
  char startByte_ = xm::Crc;
  int startTries_ = 0;
  int errors_ = 0;
  quint8 expected_ = 1;
  TMs purgeEnd_ = 0;
  TMs cancelEnd_ = 0;
};
