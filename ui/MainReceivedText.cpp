// Received bytes as text: the one place that decodes them, so that every reader of received text (the
// plot; later the receive area) follows the same encoding.
#include "TFrmMain.h"

QString TFrmMain::ReceivedText(QByteArrayView bytes) const {
  return QString::fromLocal8Bit(bytes);
}
