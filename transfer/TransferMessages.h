#pragma once
// Every sentence a transfer ends with, in one place. Each says what happened and what to do.

#include <QString>

namespace transfer_message {
QString NoReceiver(int seconds);
QString ReceiverSilent(int tries);
QString NoSender(int seconds);
QString SenderSilent(int tries);
QString TooManyErrors(int tries);
QString CancelledByFarEnd();
QString CancelledHere();
QString StreamBroken();
QString FileShrank(const QString& name, qint64 sent, qint64 size);
QString SenderEndedEarly(const QString& name, qint64 got, qint64 size);
QString BadHeader();
QString SourceFailed(const QString& detail);
QString SinkFailed(const QString& detail);
QString ProgramMissing(const QString& program);
QString ProgramFailed(const QString& program, int exitCode, const QString& detail);
QString ProgramTimedOut(const QString& program, int seconds);
QString ProgramCrashed(const QString& program);
QString FolderNotWritable(const QString& folder);
QString PortClosed();
}  // namespace transfer_message
