#pragma once
// The send menu's choices: the line ending (发送 → 行尾) and the checksum (发送 → 校验), with the marking
// of received frames whose checksum does not match.

#include <QObject>

#include "SendForm.h"

class QAction;
class QMenu;
class TChoiceMenu;

class TSendMenus : public QObject {
  Q_OBJECT
 public:
  explicit TSendMenus(QMenu* sendMenu);

  TSendOptions Options() const;
  // The checksum received blocks are tested against; None unless marking is on.
  TChecksum ReceiveCheck() const;

  TChoiceMenu* Ending = nullptr;
  QAction* EndingAtEnd = nullptr;
  TChoiceMenu* Checksum = nullptr;
  QAction* MarkReceived = nullptr;
};

// What a received block's line gets at its end when its last bytes are not the checksum of the rest.
QString ChecksumMark(TChecksum check, const QByteArray& block);
