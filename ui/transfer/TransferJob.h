#pragma once
// What one file transfer is asked to do (the window fills it in), the protocols the window offers, and
// what a run reports while it goes and when it ends.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include "TransferTypes.h"
#include "XmodemReceiver.h"
#include "XmodemSender.h"

// One entry of the protocol box. The built-in X/YMODEM come first; lrzsz's programs are the second choice
// for X/YMODEM and the only one for ZMODEM.
struct TTransferChoice {
  QString key;      // kept in the preferences
  QString caption;  // shown in the box
  TProtocol protocol = TProtocol::Xmodem;
  bool lrzsz = false;
  bool zmodem = false;
};

const QList<TTransferChoice>& TransferChoices();
// The entry of that key; the first one when none has it.
int TransferChoiceIndex(const QString& key);

struct TTransferJob {
  bool send = true;
  TTransferChoice choice;
  QStringList files;  // sending: the files, in order
  QString folder;     // receiving: where the files go
  qint64 baud = 0;    // the line's rate, for lrzsz's time limit; 0 when not known
  TSenderTimings senderTimings;
  TReceiverTimings receiverTimings;
};

// Why the job cannot start, in Chinese for the window, or empty when it can. Looks at the job only, not
// at the disk.
QString JobProblem(const TTransferJob& job);

// The run's state, reported a few times a second and once at the end.
struct TTransferProgress {
  TTransferStatus status;  // the built-in machine's; lrzsz's runs fill the byte counts only
  qint64 total = -1;       // bytes of all files, where known (sending, or a YMODEM header's size)
  qint64 lineBytes = 0;    // lrzsz: bytes carried across the line in the transfer's direction
  qint64 elapsedMs = 0;    // since the far end's first byte
};

struct TTransferResult {
  TTransferState state = TTransferState::Failed;
  QString message;    // why it failed, or was cancelled
  QStringList files;  // sending: the names sent; receiving: where each file was put
  qint64 bytes = 0;   // file bytes moved (lrzsz: bytes of the files received or sent)
  qint64 elapsedMs = 0;
  int retries = -1;  // -1: not known (lrzsz)
};

// Both cross from the worker's thread to the window's in queued signals.
Q_DECLARE_METATYPE(TTransferProgress)
Q_DECLARE_METATYPE(TTransferResult)
