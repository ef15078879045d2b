/*
 * Builds the line-ending and checksum submenus and turns their current state into the options used
 * for sending and for checking received blocks. Choices are identified by name: the name goes into
 * the choice menu as the value and is parsed back into the enum when asked for. Nothing is cached,
 * so Options() and ReceiveCheck() reflect the menus at the moment of the call. One checksum choice
 * serves both directions, and ChecksumMark() applies it to a received block.
 */
#include "SendMenus.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include "ChoiceMenu.h"
#include "NamedChoice.h"
#include "Preferences.h"

namespace {

// A ticked entry whose state is kept across runs.
QAction* Toggle(QMenu* menu, const char* name, const QString& caption, const QString& toolTip,
                const QString& key) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  action->setToolTip(toolTip);
  action->setCheckable(true);
  // The stored state is set before the signal is connected, so restoring it does not write it
  // straight back. Without a stored value the entry starts unticked.
  action->setChecked(Remembered(key, false));
  QObject::connect(action, &QAction::toggled, action, [key](bool on) { Remember(key, on); });
  return action;
}

QString EndingToolTip(TLineEnding ending) {
  switch (ending) {
    case TLineEnding::CrLf:
      return QCoreApplication::translate("TSendMenus", "换行发送为回车加换行 (0D 0A)");
    case TLineEnding::Lf:
      return QCoreApplication::translate("TSendMenus", "换行发送为换行 (0A)，多数开发板用它");
    case TLineEnding::Cr:
      return QCoreApplication::translate("TSendMenus", "换行发送为回车 (0D)，AT 指令用它");
    case TLineEnding::None:
      return QCoreApplication::translate("TSendMenus", "换行不发送，各行连在一起");
  }
  // Reached only by a value outside the enumerators; the switch has no default, which lets a
  // compiler warn when a new ending lacks its text.
  return {};
}

QString ChecksumToolTip(TChecksum kind) {
  switch (kind) {
    case TChecksum::None:
      return QCoreApplication::translate("TSendMenus", "不附加校验");
    case TChecksum::Sum8:
      return QCoreApplication::translate("TSendMenus", "附加 1 字节：各字节之和的低 8 位");
    case TChecksum::Xor8:
      return QCoreApplication::translate("TSendMenus", "附加 1 字节：各字节的异或");
    case TChecksum::Crc8:
      return QCoreApplication::translate("TSendMenus", "附加 1 字节：CRC-8 (多项式 07)");
    case TChecksum::Crc16Modbus:
      return QCoreApplication::translate("TSendMenus", "附加 2 字节：Modbus RTU 的 CRC，低字节在前");
    case TChecksum::Crc16Xmodem:
      return QCoreApplication::translate("TSendMenus", "附加 2 字节：XMODEM 的 CRC，高字节在前");
    case TChecksum::Crc32:
      return QCoreApplication::translate("TSendMenus", "附加 4 字节：CRC-32 (与 zip 相同)，高字节在前");
  }
  return {};
}

// Where the checksum goes, said with every choice.
QString ChecksumPlace(TChecksum kind) {
  // Empty for None, as there is no checksum to place; otherwise it continues the sentence of
  // ChecksumToolTip, hence the leading separator.
  return kind == TChecksum::None
             ? QString()
             : QCoreApplication::translate("TSendMenus", "；文本加在行尾之前，十六进制不加行尾");
}

}  // namespace

TSendMenus::TSendMenus(QMenu* sendMenu) : QObject(sendMenu) {
  QMenu* ending = sendMenu->addMenu(tr("行尾(&L)"));
  ending->setObjectName(QStringLiteral("MenuLineEnding"));
  ending->setToolTipsVisible(true);
  QList<TChoiceMenu::TChoice> endings;
  int n = 0;
  for (const TLineEnding e : AllLineEndings()) {
    // Endings are numbered from 1 (++n), and the ampersand makes the digit the entry's shortcut
    // key: the first one begins with "&1".
    endings.append({QStringLiteral("&%1 %2").arg(++n).arg(ShownName(LineEndingName(e))), EndingToolTip(e),
                    LineEndingName(e)});
  }
  Ending =
      new TChoiceMenu(ending, QStringLiteral("send/lineEnding"), endings, LineEndingName(TLineEnding::CrLf));
  ending->addSeparator();
  EndingAtEnd = Toggle(ending, "ActionEndingAtEnd", tr("末尾也加行尾(&A)"),
                       tr("在发送内容的最后再加一个行尾，单行 AT 指令也能以回车结束；十六进制发送不加行尾"),
                       QStringLiteral("send/lineEndingAtEnd"));

  QMenu* checksum = sendMenu->addMenu(tr("校验(&K)"));
  checksum->setObjectName(QStringLiteral("MenuChecksum"));
  checksum->setToolTipsVisible(true);
  QList<TChoiceMenu::TChoice> checksums;
  n = 0;
  for (const TChecksum c : AllChecksums()) {
    // Checksums are numbered from 0 (n++), so the first entry of AllChecksums() gets the shortcut
    // 0.
    checksums.append({QStringLiteral("&%1 %2").arg(n++).arg(ShownName(ChecksumName(c))),
                      ChecksumToolTip(c) + ChecksumPlace(c), ChecksumName(c)});
  }
  Checksum =
      new TChoiceMenu(checksum, QStringLiteral("send/checksum"), checksums, ChecksumName(TChecksum::None));
  checksum->addSeparator();
  MarkReceived = Toggle(checksum, "ActionMarkReceived", tr("标记校验不符的接收(&M)"),
                        tr("收到的数据块若末尾不是其余字节的所选校验，在该行末尾标出"),
                        QStringLiteral("receive/markChecksum"));
}

TSendOptions TSendMenus::Options() const {
  TSendOptions options;
  // The value is the untranslated name given to the menu above, not the caption, so the interface
  // language does not affect the parsing.
  options.ending = LineEndingFromName(Ending->Value().toString());
  options.endingAtEnd = EndingAtEnd->isChecked();
  options.checksum = ChecksumFromName(Checksum->Value().toString());
  return options;
}

TChecksum TSendMenus::ReceiveCheck() const {
  // Marking has no checksum of its own: changing the send checksum also changes what received
  // blocks are tested against.
  return MarkReceived->isChecked() ? ChecksumFromName(Checksum->Value().toString()) : TChecksum::None;
}

QString ChecksumMark(TChecksum check, const QByteArray& block) {
  // With None there is nothing to compare, so the block is not examined. The mark below starts
  // with two spaces to stand apart from the line it is appended to.
  if (check == TChecksum::None || EndsWithChecksum(check, block)) {
    return {};
  }
  return QCoreApplication::translate("TSendMenus", "  [校验不符]");
}
