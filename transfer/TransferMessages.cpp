/*
 * Builds the English sentences that end a transfer by filling counts, names and error details into
 * fixed templates. The functions are independent, keep no state and need no order of calls. The
 * XMODEM/YMODEM sender and receiver hand the result to their Fail methods, which store it in
 * TTransferStatus::message. QString::arg fills the lowest-numbered marker still left, so each
 * chain of arg calls must follow the numbering of the template.
 */
#include "TransferMessages.h"

namespace transfer_message {

// The sender passes startWait / 1000 in whole seconds, so a wait of 1500 ms would read as 1 s.
QString NoReceiver(int seconds) {
  return QStringLiteral(
             "No receiver asked for the file within %1 s. Start the receiving side first (for example "
             "U-Boot's loady, or rx/rb on the device), then send again.")
      .arg(seconds);
}

// From the sender's Resend, tries counts the copies sent, the first included; while it waits for
// the next header's start byte, it counts the waits that ran out.
QString ReceiverSilent(int tries) {
  return QStringLiteral(
             "The receiver stopped answering (%1 tries without an acknowledgement). Check the line and "
             "that the receiving program still runs, then send again.")
      .arg(tries);
}

// The receiver works the time out from its timings: 20 start bytes 3000 ms apart give 60 s.
QString NoSender(int seconds) {
  return QStringLiteral(
             "No sender started within %1 s. Start the sending side (for example sx or sb on the "
             "device) within a few seconds of starting to receive.")
      .arg(seconds);
}

QString SenderSilent(int tries) {
  return QStringLiteral(
             "The sender stopped sending (%1 tries without a block). Check the line and that the "
             "sending program still runs, then try again.")
      .arg(tries);
}

// The receiver passes its error count less one, which is the limit itself: with maxErrors at 10
// the eleventh error in a row fails the transfer and the text says 10.
QString TooManyErrors(int tries) {
  return QStringLiteral(
             "Too many damaged blocks in a row (%1). Lower the baud rate or check the cable, then try "
             "again.")
      .arg(tries);
}

QString CancelledByFarEnd() {
  return QStringLiteral(
      "The other side cancelled the transfer. See its messages for the reason, then try again.");
}

QString CancelledHere() {
  return QStringLiteral("The transfer was cancelled here.");
}

// Used only once a data block of the file has arrived; a damaged header before that is still asked
// for again.
QString StreamBroken() {
  return QStringLiteral(
      "A block was damaged while streaming (YMODEM-g cannot send a block again). Use YMODEM "
      "instead of YMODEM-g on this line, or check the cable.");
}

QString FileShrank(const QString& name, qint64 sent, qint64 size) {
  return QStringLiteral(
             "%1 became shorter while it was being sent (it ended after %2 of %3 bytes). Send it again "
             "once nothing else is writing it.")
      .arg(name)
      .arg(sent)
      .arg(size);
}

// Needs an announced size, so the receiver uses it only when the header carried one and fewer
// bytes than that were kept.
QString SenderEndedEarly(const QString& name, qint64 got, qint64 size) {
  return QStringLiteral(
             "The sender ended %1 after %2 of the %3 bytes it announced; the partial file was not "
             "kept. Send it again.")
      .arg(name)
      .arg(got)
      .arg(size);
}

// Means that a block 0 passed its check but held no NUL to end the name.
QString BadHeader() {
  return QStringLiteral(
      "The sender's file header could not be read. Check that the sender uses YMODEM, then try "
      "again.");
}

QString SourceFailed(const QString& detail) {
  return QStringLiteral("Reading the file failed: %1. Check the file, then send again.").arg(detail);
}

QString SinkFailed(const QString& detail) {
  return QStringLiteral(
             "Writing the received file failed: %1. Free some space or choose another folder, then "
             "try again; the partial file was not kept.")
      .arg(detail);
}

QString ProgramMissing(const QString& program) {
  return QStringLiteral(
             "%1 was not found: it comes with lrzsz. Install the Debian package lrzsz (sudo apt-get "
             "install lrzsz), or use the built-in XMODEM or YMODEM.")
      .arg(program);
}

QString ProgramFailed(const QString& program, int exitCode, const QString& detail) {
  QString text = QStringLiteral("%1 failed (exit status %2)").arg(program).arg(exitCode);
  // Without a detail the colon is left out too: "sx failed (exit status 1). Check the other side,
  // then try again."
  if (!detail.isEmpty()) {
    // The detail is joined on after the arg calls, so a percent sign in it is not taken for a
    // marker.
    text += QStringLiteral(": ") + detail;
  }
  return text + QStringLiteral(". Check the other side, then try again.");
}

QString ProgramTimedOut(const QString& program, int seconds) {
  return QStringLiteral(
             "%1 did not finish within %2 s and was stopped. Check that the other side runs the "
             "matching program, then try again.")
      .arg(program)
      .arg(seconds);
}

QString ProgramCrashed(const QString& program) {
  return QStringLiteral(
             "%1 stopped unexpectedly. Try again; if it keeps happening, use the built-in XMODEM or "
             "YMODEM.")
      .arg(program);
}

QString FolderNotWritable(const QString& folder) {
  return QStringLiteral("The folder %1 cannot be written to. Choose another folder, then try again.")
      .arg(folder);
}

QString PortClosed() {
  return QStringLiteral("The port was closed during the transfer. Open the port, then start again.");
}

}  // namespace transfer_message
