// Received bytes as text: the one place that decodes them for readers beside the receive area (the plot),
// in the encoding chosen for received data. Their callers hand over whole lines, so nothing is held back.
#include "TFrmMain.h"
#include "TextCodec.h"

QString TFrmMain::ReceivedText(QByteArrayView bytes) const {
  return Codec->DecodeAll(bytes);
}
