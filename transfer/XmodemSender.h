#pragma once
// Sends files with XMODEM (128-byte or 1K blocks) or YMODEM (batch, 1K, streaming when the receiver asks
// with 'G'). A state machine without a port or a clock: the caller passes in what arrived and the time,
// writes out what TakeOutput returns, and calls Tick at Deadline.
//
// It follows the receiver: 'C' means CRC-16, NAK means the 8-bit sum (and 128-byte blocks, which is all a
// sum-only receiver takes), 'G' means YMODEM-g.

#include "TransferTypes.h"

struct TSenderTimings {
  TMs startWait = 60000;          // for the receiver's first start byte
  TMs answerWait = 10000;         // for the answer to a block
  int maxTries = 10;              // sends of one block before giving up
  TMs staleWindow = 1000;         // a start byte this soon after a first block is the receiver's repeat
  TMs cancelQuiet = 1000;         // after a cancel, the far end must be quiet this long
  TMs cancelMax = 5000;           // ... or this long has passed
  qsizetype streamChunk = 16384;  // YMODEM-g: bytes one TakeOutput builds at most
};

class TXmodemSender {
 public:
  TXmodemSender(TProtocol protocol, TSendSource& source, TSenderTimings timings = {});

  void Start(TMs now);
  void Receive(QByteArrayView bytes, TMs now);
  void Tick(TMs now);
  // Sends CAN CAN and ends once the far end is quiet.
  void Cancel(TMs now);

  // The bytes to write now. While HasOutput, call again once they have gone out (YMODEM-g streams).
  QByteArray TakeOutput(TMs now);
  bool HasOutput() const;
  // When Tick must run next; -1 when nothing waits on time.
  TMs Deadline() const { return deadline_; }
  const TTransferStatus& Status() const { return status_; }
  // True once the result is final and the line is left clean.
  bool Finished() const { return phase_ == Phase::Over; }

 private:
  enum class Phase {
    WaitStart,       // for the first start byte
    WaitHeaderAck,   // YMODEM block 0 sent
    WaitDataStart,   // YMODEM header acknowledged, waiting for 'C', 'G' or NAK
    WaitBlockAck,    // a data block sent
    Streaming,       // YMODEM-g: blocks go out without answers
    WaitEotAck,      // EOT sent
    WaitNextHeader,  // YMODEM file done, waiting for the receiver's 'C' for the next header
    WaitEndAck,      // the closing empty header sent
    Cancelling,      // swallowing what the far end still sends
    Over,
  };
  enum class TLoad { Block, End, Error };

  void Byte(char byte, TMs now);
  void OnStartByte(char byte, TMs now);
  void SendHeader(TMs now);
  void BeginData(TMs now);
  TLoad LoadBlock(TMs now);
  void SendBlock(TMs now);
  void Resend(TMs now);
  void SendEot(TMs now);
  void FileDone(TMs now);
  void Fail(TTransferState state, const QString& message, bool sendCancel, TMs now);
  void Succeed();
  bool Ymodem() const { return protocol_ == TProtocol::Ymodem || protocol_ == TProtocol::YmodemG; }

  TProtocol protocol_;
  TSendSource& source_;
  TSenderTimings t_;
  Phase phase_ = Phase::WaitStart;
  TTransferStatus status_;
  QByteArray out_;
  TMs deadline_ = -1;
  int fileIndex_ = -1;
  QByteArray block_;       // the block on the line, kept for sending again
  qint64 blockBytes_ = 0;  // file bytes in it
  qint64 loaded_ = 0;      // file bytes put into blocks so far
  quint8 number_ = 0;
  int tries_ = 0;
  TMs sentAt_ = 0;
  bool firstBlock_ = false;  // the block answers a start byte, so repeats of that byte may still arrive
  bool lastWasCan_ = false;
  quint64 call_ = 0;     // Receive calls so far
  quint64 ackCall_ = 0;  // the call that brought the last ACK
  int cancelResends_ = 0;
  TMs cancelEnd_ = 0;
};
