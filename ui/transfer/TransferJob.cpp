/*
 * The table of transfer protocols the window offers, a lookup that turns a stored key into a
 * position in that table, and the check a job must pass before it starts. The chosen entry travels
 * inside the job, and its flags, not its caption, decide what is checked here and which engine
 * runs it later.
 */
#include "TransferJob.h"

#include <QCoreApplication>

const QList<TTransferChoice>& TransferChoices() {
  // Built on the first call and kept until the program ends, so references to its entries stay
  // valid.
  static const QList<TTransferChoice> choices = {
      {QStringLiteral("xmodem"), QStringLiteral("XMODEM"), TProtocol::Xmodem, false, false},
      {QStringLiteral("xmodem-1k"), QStringLiteral("XMODEM-1K"), TProtocol::Xmodem1K, false, false},
      {QStringLiteral("ymodem"), QStringLiteral("YMODEM"), TProtocol::Ymodem, false, false},
      {QStringLiteral("ymodem-g"), QStringLiteral("YMODEM-g"), TProtocol::YmodemG, false, false},
      {QStringLiteral("zmodem"), QStringLiteral("ZMODEM (lrzsz)"), TProtocol::Ymodem, true, true},
      {QStringLiteral("lrzsz-xmodem"), QStringLiteral("XMODEM (lrzsz)"), TProtocol::Xmodem, true, false},
      {QStringLiteral("lrzsz-xmodem-1k"), QStringLiteral("XMODEM-1K (lrzsz)"), TProtocol::Xmodem1K, true,
       false},
      {QStringLiteral("lrzsz-ymodem"), QStringLiteral("YMODEM (lrzsz)"), TProtocol::Ymodem, true, false},
  };
  return choices;
}

int TransferChoiceIndex(const QString& key) {
  const QList<TTransferChoice>& choices = TransferChoices();
  for (int i = 0; i < choices.size(); ++i) {
    if (choices[i].key == key) {
      return i;
    }
  }
  // Position 0 also belongs to "xmodem", so a caller cannot tell an unknown key from that one.
  return 0;
}

QString JobProblem(const TTransferJob& job) {
  if (job.send) {
    if (job.files.isEmpty()) {
      return QCoreApplication::translate("TransferJob", "请先选择要发送的文件");
    }
    // The ZMODEM entry carries Ymodem as its protocol, so the flag has to be asked as well.
    const bool xmodem = !job.choice.zmodem && (job.choice.protocol == TProtocol::Xmodem ||
                                               job.choice.protocol == TProtocol::Xmodem1K);
    if (xmodem && job.files.size() > 1) {
      return QCoreApplication::translate("TransferJob",
                                         "XMODEM 一次只能发送一个文件：请只选一个，或改用 YMODEM / ZMODEM");
    }
    return {};
  }
  if (job.folder.trimmed().isEmpty()) {
    return QCoreApplication::translate("TransferJob", "请先选择保存接收文件的文件夹");
  }
  return {};
}
