// Received bytes as text: the one place that decodes them for readers beside the receive area (the plot),
// in the encoding chosen for received data. Their callers hand over whole lines, so nothing is held back.
#include <QCoreApplication>

#include "EscapeReader.h"
#include "LineSplitter.h"
#include "LogStamp.h"
#include "ReceiveMemo.h"
#include "TFrmMain.h"
#include "TextCodec.h"
#include "ViewMenu.h"

QString TFrmMain::ReceivedText(QByteArrayView bytes) const {
  return Codec->DecodeAll(bytes);
}

// A block passes through three steps: decoding, reading of its escape sequences, and splitting
// into line pieces. Each piece then either extends the open last line of Memo1 or starts a new one
// behind a stamp. A mark that is not empty goes to the end of the last piece.
void TFrmMain::ShowReceivedLines(const QByteArray& block, const QString& mark) {
  static const QString kTag = QCoreApplication::translate("ReceiveLine", " 收到】 ");
  const QString payload = Codec->Decode(block);
  TShownText read;
  if (ViewMenu->ShowEscapes()) {
    read.text = payload;
    // While escapes are shown as text the reader is bypassed, so it is reset lest it resume from a
    // sequence begun before.
    Escapes->Reset();
  } else {
    read = Escapes->Read(payload);
  }
  std::vector<TLinePiece> pieces = Lines->Split(read, payload);
  if (!mark.isEmpty()) {
    // A block can yield no piece at all; the mark then gets one of its own.
    if (pieces.empty()) {
      pieces.push_back({false, true, QString(), {}, QString(), 0});
    }
    TLinePiece& last = pieces.back();
    // A style run lasts until the next one starts, so a plain run is put where the mark begins.
    // With five coloured characters shown, the new run starts at 5 and the mark stays uncoloured.
    if (!last.runs.empty() && !last.runs.back().style.Plain()) {
      last.runs.push_back({static_cast<std::uint32_t>(last.shown.size()), TTextStyle{}});
    }
    last.shown += mark;
    last.received += mark;
  }
  const QString prefix = LogStamp() + kTag;
  for (TLinePiece& piece : pieces) {
    // A null string tells Memo1 that the received text is the same as the shown one.
    const QString received = piece.received == piece.shown ? QString() : piece.received;
    if (piece.continues && Memo1->LastLineOpen()) {
      Memo1->ExtendOpenLine(piece.shown, piece.runs, received, piece.erase, prefix.size(), piece.ends);
    } else {
      // Runs count from the start of the piece, but a new line begins with the prefix. With a
      // prefix of 20 characters, a run at 5 moves to 25.
      for (TStyleRun& run : piece.runs) {
        run.from += static_cast<std::uint32_t>(prefix.size());
      }
      const QString receivedLine = received.isNull() ? QString() : prefix + received;
      if (piece.ends) {
        Memo1->AppendLine(prefix + piece.shown, piece.runs, receivedLine);
      } else {
        Memo1->AppendOpenLine(prefix + piece.shown, piece.runs, receivedLine);
      }
    }
  }
}
