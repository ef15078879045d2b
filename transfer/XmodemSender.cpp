/*
 * Sends files as a state machine that is driven by the receiver's bytes (Receive) and by time
 * (Tick), and queues its output in out_ for TakeOutput. A start byte picks the check and the mode;
 * then each block waits for its ACK before LoadBlock reads the next, and an EOT closes the file.
 * YMODEM wraps this in a header per file and a closing header, while streaming skips the ACKs and
 * makes blocks inside TakeOutput. Start comes first; after each call the caller has to collect the
 * output and honour the deadline. Failures pass through Cancelling before the machine is Over.
 */
#include "XmodemSender.h"

#include "TransferMessages.h"
#include "XmodemBlock.h"

namespace {
// More than two: U-Boot's loady wants three CANs in a row, lrzsz two.
const QByteArray kCancel(8, xm::Can);
}  // namespace

// The source is kept by reference and must outlive the sender.
TXmodemSender::TXmodemSender(TProtocol protocol, TSendSource& source, TSenderTimings timings)
    : protocol_(protocol), source_(source), t_(timings) {}

// Nothing is sent here: the receiver speaks first, and only the wait for its start byte begins.
void TXmodemSender::Start(TMs now) {
  phase_ = Phase::WaitStart;
  deadline_ = now + t_.startWait;
}

void TXmodemSender::Receive(QByteArrayView bytes, TMs now) {
  // Numbers the reads so that Byte can tell two ACKs of one read from ACKs of separate reads. Pass
  // each read whole; splitting it would defeat that test.
  ++call_;
  for (const char byte : bytes) {
    if (phase_ == Phase::Over) {
      return;
    }
    Byte(byte, now);
  }
}

void TXmodemSender::Byte(char byte, TMs now) {
  if (phase_ == Phase::Cancelling) {
    // A receiver that took our CANs as block data asks again: tell it once more.
    if ((byte == xm::Nak || byte == xm::Crc || byte == xm::G) && cancelResends_ < 3 &&
        !out_.endsWith(kCancel)) {
      ++cancelResends_;
      out_ += kCancel;
    }
    deadline_ = qMin(now + t_.cancelQuiet, cancelEnd_);
    return;
  }
  const QString name = ControlName(byte);
  if (!name.isEmpty()) {
    status_.lastAnswer = name;
  }
  // One CAN may be noise, so only two in a row cancel, even when they arrive in separate reads. No
  // CANs go back, as the far end is already stopping.
  if (byte == xm::Can) {
    if (lastWasCan_) {
      Fail(TTransferState::Failed, transfer_message::CancelledByFarEnd(), false, now);
      return;
    }
    lastWasCan_ = true;
    return;
  }
  lastWasCan_ = false;
  if (byte == xm::Ack && ackCall_ == call_) {
    // A second ACK in the same read answers an earlier copy of a block sent again, not the block just
    // sent: taking it would put the sender one block ahead of the receiver.
    return;
  }
  if (byte == xm::Ack) {
    ackCall_ = call_;
  }
  const bool start = byte == xm::Crc || byte == xm::Nak || (byte == xm::G && Ymodem());
  // A waiting receiver may have sent several start bytes before the first block reached it. Those
  // left over arrive just after sending and must not trigger a second copy.
  const bool stale = firstBlock_ && now - sentAt_ < t_.staleWindow;
  switch (phase_) {
    case Phase::WaitStart:
    case Phase::WaitDataStart:
    case Phase::WaitNextHeader:
      if (start) {
        OnStartByte(byte, now);
      }
      break;
    case Phase::WaitHeaderAck:
      if (byte == xm::Ack) {
        firstBlock_ = false;
        phase_ = Phase::WaitDataStart;
        // The ACK covers only the header; the data waits for a further start byte.
        deadline_ = now + t_.answerWait;
      } else if (start && !stale) {
        // A NAK, or a 'C' whose ACK was lost: the header again is right either way (a receiver that
        // already has it acknowledges it again).
        Resend(now);
      }
      break;
    case Phase::WaitBlockAck:
      if (byte == xm::Ack) {
        // blockBytes_ leaves out the padding, so the progress adds up to the file's real length.
        status_.fileBytes += blockBytes_;
        status_.totalBytes += blockBytes_;
        firstBlock_ = false;
        switch (LoadBlock(now)) {
          case TLoad::Block:
            SendBlock(now);
            break;
          case TLoad::End:
            SendEot(now);
            break;
          // LoadBlock has already called Fail, so the phase must be left alone.
          case TLoad::Error:
            break;
        }
      } else if (byte == xm::Nak && !stale) {
        Resend(now);
      } else if (start && firstBlock_ && !stale) {
        Resend(now);
      }
      break;
    case Phase::WaitEotAck:
      if (byte == xm::Ack) {
        FileDone(now);
      } else if (byte == xm::Nak) {
        // Careful receivers answer the first EOT with NAK to be sure of it: not a retry.
        if (tries_ == 1) {
          out_ += xm::Eot;
          ++tries_;
          deadline_ = now + t_.answerWait;
        } else {
          Resend(now);
        }
      } else if (byte == xm::Crc && Ymodem()) {
        // The ACK was lost and the receiver already asks for the next header.
        FileDone(now);
        // The same 'C' already asks for the next header, so it is used at once instead of waiting
        // for another.
        if (phase_ == Phase::WaitNextHeader) {
          OnStartByte(byte, now);
        }
      }
      break;
    case Phase::WaitEndAck:
      if (byte == xm::Ack) {
        Succeed();
      } else if (byte == xm::Nak) {
        Resend(now);
      }
      break;
    case Phase::Streaming:
    case Phase::Cancelling:
    case Phase::Over:
      break;
  }
}

void TXmodemSender::OnStartByte(char byte, TMs now) {
  // A NAK selects the 8-bit sum, 'C' and 'G' select CRC-16. YMODEM chooses anew at the start byte
  // after the header, so the data follows the receiver's latest wish.
  status_.crc = byte != xm::Nak;
  status_.streaming = byte == xm::G;
  if (phase_ == Phase::WaitDataStart) {
    BeginData(now);
    return;
  }
  if (Ymodem()) {
    SendHeader(now);
    return;
  }
  // XMODEM: the one file starts straight away.
  QString error;
  fileIndex_ = 0;
  if (source_.Count() < 1 || !source_.Open(0, &status_.file, &error)) {
    Fail(TTransferState::Failed, transfer_message::SourceFailed(error), true, now);
    return;
  }
  loaded_ = 0;
  status_.fileBytes = 0;
  number_ = 0;
  BeginData(now);
}

// Moves to the next file on each call. Past the last one, info stays empty, which encodes as the
// closing header.
void TXmodemSender::SendHeader(TMs now) {
  ++fileIndex_;
  TFileInfo info;
  if (fileIndex_ < source_.Count()) {
    QString error;
    if (!source_.Open(fileIndex_, &info, &error)) {
      Fail(TTransferState::Failed, transfer_message::SourceFailed(error), true, now);
      return;
    }
    status_.file = info;
    status_.fileBytes = 0;
    loaded_ = 0;
    phase_ = Phase::WaitHeaderAck;
  } else {
    phase_ = Phase::WaitEndAck;
  }
  const QByteArray header = EncodeYmodemHeader(info);
  number_ = 0;
  block_ = EncodeBlock(0, header, static_cast<int>(header.size()), status_.crc, '\0');
  blockBytes_ = 0;
  tries_ = 0;
  firstBlock_ = true;
  SendBlock(now);
}

// An empty file has no block to load and goes straight to EOT.
void TXmodemSender::BeginData(TMs now) {
  firstBlock_ = true;
  switch (LoadBlock(now)) {
    case TLoad::Block:
      if (status_.streaming) {
        phase_ = Phase::Streaming;
        out_ += block_;
        status_.fileBytes += blockBytes_;
        status_.totalBytes += blockBytes_;
        // While streaming no answer is awaited, so no deadline runs; TakeOutput moves things on.
        deadline_ = -1;
      } else {
        SendBlock(now);
      }
      break;
    case TLoad::End:
      SendEot(now);
      break;
    case TLoad::Error:
      break;
  }
}

// Loads the next block and leaves it in block_ for sending and repeating. With 1K blocks, 2100
// bytes go as 1024, 1024 and 52, the last in a 128-byte block; a rest of 952 would take 1024.
TXmodemSender::TLoad TXmodemSender::LoadBlock(TMs now) {
  const bool large = protocol_ != TProtocol::Xmodem && status_.crc;
  qint64 want = large ? 1024 : 128;
  const qint64 size = status_.file.size;
  if (size >= 0) {
    // A file that grew since it was opened is cut at its announced size; at that point want is 0
    // and the result is End.
    want = qMin(want, size - loaded_);
  }
  QByteArray data;
  QString error;
  if (want > 0 && !source_.Read(want, &data, &error)) {
    Fail(TTransferState::Failed, transfer_message::SourceFailed(error), true, now);
    return TLoad::Error;
  }
  if (size >= 0 && data.size() < want) {
    Fail(TTransferState::Failed, transfer_message::FileShrank(status_.file.name, loaded_ + data.size(), size),
         true, now);
    return TLoad::Error;
  }
  if (data.isEmpty()) {
    return TLoad::End;
  }
  // A short last block goes as 128 bytes where it fits: less padding on the line.
  const int blockSize = data.size() <= 128 ? 128 : 1024;
  status_.blockSize = blockSize;
  // EncodeBlock takes the number as 8 bits, so block 255 is followed by block 0.
  block_ = EncodeBlock(++number_, data, blockSize, status_.crc);
  blockBytes_ = data.size();
  loaded_ += data.size();
  tries_ = 0;
  return TLoad::Block;
}

void TXmodemSender::SendBlock(TMs now) {
  // Header phases are kept, because their ACK leads elsewhere than a data block's.
  if (phase_ != Phase::WaitHeaderAck && phase_ != Phase::WaitEndAck) {
    phase_ = Phase::WaitBlockAck;
  }
  out_ += block_;
  ++tries_;
  sentAt_ = now;
  deadline_ = now + t_.answerWait;
}

void TXmodemSender::Resend(TMs now) {
  if (phase_ == Phase::WaitEndAck && tries_ >= 2) {
    // Every file was acknowledged; a receiver that left without answering the closing header is done too.
    Succeed();
    return;
  }
  // tries_ includes the first copy, so maxTries is the total number sent, not the number of
  // repeats.
  if (tries_ >= t_.maxTries) {
    Fail(TTransferState::Failed, transfer_message::ReceiverSilent(tries_), true, now);
    return;
  }
  ++status_.retries;
  if (phase_ == Phase::WaitEotAck) {
    out_ += xm::Eot;
    ++tries_;
    sentAt_ = now;
    deadline_ = now + t_.answerWait;
    return;
  }
  SendBlock(now);
}

void TXmodemSender::SendEot(TMs now) {
  phase_ = Phase::WaitEotAck;
  firstBlock_ = false;
  out_ += xm::Eot;
  tries_ = 1;
  sentAt_ = now;
  deadline_ = now + t_.answerWait;
}

void TXmodemSender::FileDone(TMs now) {
  ++status_.filesDone;
  if (!Ymodem()) {
    Succeed();
    return;
  }
  phase_ = Phase::WaitNextHeader;
  deadline_ = now + t_.answerWait;
  // From here tries_ counts the silent waits in Tick, as there is nothing to send again.
  tries_ = 0;
}

void TXmodemSender::Tick(TMs now) {
  if (deadline_ < 0 || now < deadline_) {
    return;
  }
  switch (phase_) {
    case Phase::WaitStart:
      Fail(TTransferState::Failed, transfer_message::NoReceiver(static_cast<int>(t_.startWait / 1000)), true,
           now);
      break;
    case Phase::WaitDataStart:
      // The header's ACK came but no start byte: offer the header again, which the receiver acknowledges
      // and follows with its start byte.
      phase_ = Phase::WaitHeaderAck;
      // block_ still holds the header, since no data has been loaded. The header's ACK did not
      // reset tries_, so this loop ends at maxTries.
      Resend(now);
      break;
    case Phase::WaitNextHeader:
      if (++tries_ >= t_.maxTries) {
        Fail(TTransferState::Failed, transfer_message::ReceiverSilent(tries_), true, now);
      } else {
        deadline_ = now + t_.answerWait;
      }
      break;
    case Phase::WaitHeaderAck:
    case Phase::WaitBlockAck:
    case Phase::WaitEotAck:
    case Phase::WaitEndAck:
      // After a whole answerWait, leftover start bytes are no longer expected, so the stale test
      // is switched off.
      firstBlock_ = false;
      Resend(now);
      break;
    case Phase::Cancelling:
      phase_ = Phase::Over;
      deadline_ = -1;
      break;
    case Phase::Streaming:
    case Phase::Over:
      deadline_ = -1;
      break;
  }
}

void TXmodemSender::Cancel(TMs now) {
  if (phase_ == Phase::Over || phase_ == Phase::Cancelling) {
    return;
  }
  Fail(TTransferState::Cancelled, transfer_message::CancelledHere(), true, now);
}

// While streaming, blocks are made here until streamChunk is reached, which the last one may
// overshoot. Their bytes count as sent once queued. SendEot and Fail both change the phase, which
// ends the loop.
QByteArray TXmodemSender::TakeOutput(TMs now) {
  while (phase_ == Phase::Streaming && out_.size() < t_.streamChunk) {
    switch (LoadBlock(now)) {
      case TLoad::Block:
        out_ += block_;
        status_.fileBytes += blockBytes_;
        status_.totalBytes += blockBytes_;
        break;
      case TLoad::End:
        SendEot(now);
        break;
      case TLoad::Error:
        break;
    }
  }
  QByteArray out;
  out.swap(out_);
  return out;
}

// Streaming counts as output even when out_ is empty; otherwise a caller would stop asking and the
// stream would stall.
bool TXmodemSender::HasOutput() const {
  return !out_.isEmpty() || phase_ == Phase::Streaming;
}

// The state and message are set at once, but the machine is Over only when Tick finds the line
// quiet or cancelMax used up. The CANs go behind any output still queued.
void TXmodemSender::Fail(TTransferState state, const QString& message, bool sendCancel, TMs now) {
  status_.state = state;
  status_.message = message;
  if (sendCancel) {
    out_ += kCancel;
  }
  phase_ = Phase::Cancelling;
  cancelEnd_ = now + t_.cancelMax;
  deadline_ = qMin(now + t_.cancelQuiet, cancelEnd_);
}

void TXmodemSender::Succeed() {
  status_.state = TTransferState::Done;
  phase_ = Phase::Over;
  deadline_ = -1;
}
