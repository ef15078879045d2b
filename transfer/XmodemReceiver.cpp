#include "XmodemReceiver.h"

#include "TransferMessages.h"
#include "XmodemBlock.h"

namespace {
const QByteArray kCancel(8, xm::Can);
}  // namespace

TXmodemReceiver::TXmodemReceiver(TProtocol protocol, TReceiveSink& sink, TReceiverTimings timings)
    : protocol_(protocol), sink_(sink), t_(timings) {
  status_.streaming = protocol == TProtocol::YmodemG;
  startByte_ = status_.streaming ? xm::G : xm::Crc;
}

void TXmodemReceiver::Start(TMs now) {
  phase_ = Phase::WaitStart;
  outer_ = Phase::WaitStart;
  startTries_ = 0;
  AskStart(now);
}

void TXmodemReceiver::AskStart(TMs now) {
  if (startTries_ >= t_.startTries) {
    const int seconds = static_cast<int>(t_.startInterval * t_.startTries / 1000);
    Fail(TTransferState::Failed,
         started_ ? transfer_message::SenderSilent(startTries_) : transfer_message::NoSender(seconds), true,
         now);
    return;
  }
  if (!started_ && startTries_ == t_.crcTries && status_.crc) {
    // No answer to 'C' (or 'G'): perhaps a sender that knows only the 8-bit sum.
    status_.crc = false;
    status_.streaming = false;
    startByte_ = xm::Nak;
  }
  ++startTries_;
  Reply(startByte_);
  deadline_ = now + t_.startInterval;
}

void TXmodemReceiver::Reply(char byte) {
  out_ += byte;
}

void TXmodemReceiver::Receive(QByteArrayView bytes, TMs now) {
  for (const char byte : bytes) {
    if (phase_ == Phase::Over) {
      return;
    }
    Byte(byte, now);
  }
}

void TXmodemReceiver::Byte(char byte, TMs now) {
  switch (phase_) {
    case Phase::Over:
      return;
    case Phase::Cancelling:
      deadline_ = qMin(now + t_.cancelQuiet, cancelEnd_);
      return;
    case Phase::Purging:
      deadline_ = qMin(now + t_.purgeQuiet, purgeEnd_);
      return;
    case Phase::InBlock:
      block_.append(byte);
      if (block_.size() == 3 && static_cast<quint8>(block_[1]) + static_cast<quint8>(block_[2]) != 0xFF) {
        // Noise, or a damaged block. Reading on from the next byte would take data bytes for EOT or CAN:
        // wait for quiet and ask again instead.
        phase_ = outer_;
        Damaged(now);
        return;
      }
      if (block_.size() == blockLength_) {
        OnBlock(now);
      } else {
        deadline_ = now + t_.byteWait;
      }
      return;
    case Phase::EotQuiet:
      // More bytes straight after an EOT: it was a data byte out of step or noise, not the end.
      phase_ = outer_;
      deadline_ = now + (outer_ == Phase::WaitStart ? t_.startInterval : t_.blockWait);
      break;
    case Phase::WaitStart:
    case Phase::WaitBlock:
      break;
  }
  if (byte == xm::Can) {
    if (lastWasCan_) {
      status_.lastAnswer = ControlName(byte);
      Fail(TTransferState::Failed, transfer_message::CancelledByFarEnd(), false, now);
      return;
    }
    lastWasCan_ = true;
    return;
  }
  lastWasCan_ = false;
  if (byte == xm::Soh || byte == xm::Stx) {
    outer_ = phase_;
    phase_ = Phase::InBlock;
    block_ = QByteArray(1, byte);
    blockLength_ = BlockLength(byte, status_.crc);
    widened_ = false;
    deadline_ = now + t_.byteWait;
  } else if (byte == xm::Eot) {
    // A sender ends with EOT and then waits: only an EOT the line is quiet after counts.
    outer_ = phase_;
    phase_ = Phase::EotQuiet;
    deadline_ = now + t_.eotQuiet;
  }
  // Anything else between blocks is noise.
}

void TXmodemReceiver::OnBlock(TMs now) {
  std::optional<QByteArray> data = DecodeBlock(block_, status_.crc);
  if (!data && !started_ && !status_.crc && !widened_) {
    // The sender may be answering one of our earlier 'C's: read one byte more, as a CRC.
    widened_ = true;
    ++blockLength_;
    deadline_ = now + t_.byteWait;
    return;
  }
  if (!data && widened_) {
    data = DecodeBlock(block_, true);
    if (data) {
      status_.crc = true;
      startByte_ = xm::Crc;
    }
  }
  phase_ = outer_;
  if (!data) {
    Damaged(now);
    return;
  }
  const auto number = static_cast<quint8>(block_[1]);
  status_.lastAnswer = QStringLiteral("block %1").arg(number);
  if (Ymodem() && outer_ == Phase::WaitStart) {
    if (number == 0) {
      OnHeader(*data, now);
    } else {
      Damaged(now);
    }
    return;
  }
  OnData(number, *data, now);
}

void TXmodemReceiver::OnHeader(const QByteArray& data, TMs now) {
  started_ = true;
  const std::optional<TFileInfo> info = DecodeYmodemHeader(data);
  if (!info) {
    Fail(TTransferState::Failed, transfer_message::BadHeader(), true, now);
    return;
  }
  if (info->name.isEmpty()) {
    // The closing header: the batch is complete.
    Reply(xm::Ack);
    status_.state = TTransferState::Done;
    phase_ = Phase::Over;
    deadline_ = -1;
    return;
  }
  if (!BeginFile(*info, now)) {
    return;
  }
  Reply(xm::Ack);
  expected_ = 1;
  haveData_ = false;
  eotSeen_ = false;
  errors_ = 0;
  phase_ = Phase::WaitBlock;
  Reply(startByte_);
  deadline_ = now + t_.blockWait;
}

void TXmodemReceiver::OnData(quint8 number, const QByteArray& data, TMs now) {
  started_ = true;
  if (Ymodem() && number == 0 && !haveData_) {
    // The header again: the sender missed our ACK.
    Reply(xm::Ack);
    Reply(startByte_);
    phase_ = Phase::WaitBlock;
    deadline_ = now + t_.blockWait;
    return;
  }
  if (number == expected_) {
    if (!fileOpen_ && !BeginFile(TFileInfo{}, now)) {
      return;
    }
    qsizetype keep = data.size();
    if (status_.file.size >= 0) {
      // YMODEM: the size cuts the padding (and anything past the announced end).
      keep = qBound<qint64>(0, status_.file.size - status_.fileBytes, data.size());
    }
    QString error;
    if (keep > 0 && !sink_.Write(QByteArrayView(data).first(keep), &error)) {
      Fail(TTransferState::Failed, transfer_message::SinkFailed(error), true, now);
      return;
    }
    status_.fileBytes += keep;
    status_.totalBytes += keep;
    status_.blockSize = static_cast<int>(data.size());
    ++expected_;
    haveData_ = true;
    errors_ = 0;
    eotSeen_ = false;
  } else if (!(haveData_ && number == static_cast<quint8>(expected_ - 1))) {
    // Neither the next block nor a repeat of the last: out of step.
    Damaged(now);
    return;
  }
  // A repeat is acknowledged again and dropped.
  if (!status_.streaming) {
    Reply(xm::Ack);
  }
  phase_ = Phase::WaitBlock;
  deadline_ = now + t_.blockWait;
}

void TXmodemReceiver::OnEot(TMs now) {
  status_.lastAnswer = ControlName(xm::Eot);
  phase_ = outer_;
  if (phase_ == Phase::WaitStart && Ymodem()) {
    if (started_) {
      // The last file's EOT again: the sender missed our ACK.
      Reply(xm::Ack);
    }
    deadline_ = now + t_.startInterval;
    return;
  }
  if (!eotSeen_ && !status_.streaming) {
    // A real EOT comes again in answer to a NAK.
    eotSeen_ = true;
    Reply(xm::Nak);
    deadline_ = now + t_.blockWait;
    return;
  }
  eotSeen_ = false;
  if (status_.file.size >= 0 && status_.fileBytes < status_.file.size) {
    Fail(TTransferState::Failed,
         transfer_message::SenderEndedEarly(status_.file.name, status_.fileBytes, status_.file.size), true,
         now);
    return;
  }
  if (!fileOpen_ && !BeginFile(TFileInfo{}, now)) {
    return;
  }
  QString error;
  fileOpen_ = false;
  if (!sink_.Finish(&error)) {
    Fail(TTransferState::Failed, transfer_message::SinkFailed(error), true, now);
    return;
  }
  Reply(xm::Ack);
  ++status_.filesDone;
  started_ = true;
  if (!Ymodem()) {
    status_.state = TTransferState::Done;
    phase_ = Phase::Over;
    deadline_ = -1;
    return;
  }
  phase_ = Phase::WaitStart;
  outer_ = Phase::WaitStart;
  startTries_ = 0;
  AskStart(now);
}

void TXmodemReceiver::Damaged(TMs now) {
  if (status_.streaming && haveData_) {
    Fail(TTransferState::Failed, transfer_message::StreamBroken(), true, now);
    return;
  }
  if (++errors_ > t_.maxErrors) {
    Fail(TTransferState::Failed, transfer_message::TooManyErrors(errors_ - 1), true, now);
    return;
  }
  ++status_.retries;
  phase_ = Phase::Purging;
  purgeEnd_ = now + t_.blockWait;
  deadline_ = now + t_.purgeQuiet;
}

bool TXmodemReceiver::BeginFile(const TFileInfo& info, TMs now) {
  QString error;
  if (!sink_.Begin(info, &error)) {
    Fail(TTransferState::Failed, transfer_message::SinkFailed(error), true, now);
    return false;
  }
  fileOpen_ = true;
  status_.file = info;
  status_.fileBytes = 0;
  return true;
}

void TXmodemReceiver::Tick(TMs now) {
  if (deadline_ < 0 || now < deadline_) {
    return;
  }
  switch (phase_) {
    case Phase::WaitStart:
      AskStart(now);
      break;
    case Phase::WaitBlock:
      if (++errors_ > t_.maxErrors) {
        Fail(TTransferState::Failed, transfer_message::SenderSilent(errors_ - 1), true, now);
        break;
      }
      ++status_.retries;
      // Before a file's first block the start byte may have been lost; later a NAK asks again.
      Reply(haveData_ || !Ymodem() ? xm::Nak : startByte_);
      deadline_ = now + t_.blockWait;
      break;
    case Phase::InBlock:
      // The line has been quiet for a while already: no purge, ask straight away.
      phase_ = outer_;
      Damaged(now);
      if (phase_ == Phase::Purging) {
        Tick(deadline_);
      }
      break;
    case Phase::EotQuiet:
      OnEot(now);
      break;
    case Phase::Purging:
      Reply(xm::Nak);
      phase_ = outer_;
      deadline_ = now + (outer_ == Phase::WaitStart ? t_.startInterval : t_.blockWait);
      break;
    case Phase::Cancelling:
    case Phase::Over:
      phase_ = Phase::Over;
      deadline_ = -1;
      break;
  }
}

void TXmodemReceiver::Cancel(TMs now) {
  if (phase_ == Phase::Over || phase_ == Phase::Cancelling) {
    return;
  }
  Fail(TTransferState::Cancelled, transfer_message::CancelledHere(), true, now);
}

QByteArray TXmodemReceiver::TakeOutput() {
  QByteArray out;
  out.swap(out_);
  return out;
}

void TXmodemReceiver::Fail(TTransferState state, const QString& message, bool sendCancel, TMs now) {
  if (fileOpen_) {
    sink_.Abort();
    fileOpen_ = false;
  }
  status_.state = state;
  status_.message = message;
  if (sendCancel) {
    out_ += kCancel;
  }
  phase_ = Phase::Cancelling;
  cancelEnd_ = now + t_.cancelMax;
  deadline_ = qMin(now + t_.cancelQuiet, cancelEnd_);
}
