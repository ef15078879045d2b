// A flood through a pseudo-terminal while the user pauses, clears and switches the display between text
// and hex: every byte is counted once, a paused display takes no lines, and each line shows the mode it
// arrived in.
#include <functional>

#include "HexText.h"
#include "TerminalFixture.h"

namespace {

class FloodDisplay : public TerminalTest {};

// Log-like text without NUL bytes or the flow-control characters.
QByteArray Load(qsizetype size) {
  QByteArray load;
  load.reserve(size + 64);
  for (qint64 i = 0; load.size() < size; ++i) {
    load += "I (" + QByteArray::number(i) + ") sensor: adc=" + QByteArray::number(i * 7919 % 4096) + "\r\n";
  }
  load.resize(size);
  return load;
}

TEST_F(FloodDisplay, EveryByteIsCountedWhateverTheDisplayDoes) {
  TPty pty;
  Open(pty);
  window->cbAutoClean->setChecked(false);
  const QByteArray load = Load(8 * 1024 * 1024);

  // The newest line's payload must be a piece of the load, shown the way the display is set now.
  auto expectLastLineInMode = [&] {
    QString text = window->Memo1->Text();
    text.chop(2);
    const QString payload = text.mid(text.lastIndexOf(QStringLiteral("收到】 ")) + 4);
    const QByteArray bytes =
        window->cbRecHex->isChecked() ? QByteArray::fromHex(payload.toLatin1()) : payload.toLatin1();
    // A blank block shows "00" in text mode.
    const bool blank = !window->cbRecHex->isChecked() && payload == QStringLiteral("00");
    const bool wellFormed = !window->cbRecHex->isChecked() || BytesToHexText(bytes) == payload.toLatin1();
    EXPECT_TRUE(blank || (wellFormed && !bytes.isEmpty() && load.contains(bytes)))
        << payload.left(200).toStdString();
  };
  // Each step comes while a megabyte is on its way: the terminal has taken it all, the reader has read
  // what it could, and the window has shown none of it yet.
  const struct {
    const char* name;
    std::function<void()> act;
  } steps[] = {
      {"to hex", [&] { window->cbRecHex->click(); }},
      {"pause", [&] { window->btnStopShow->click(); }},
      {"clear while paused", [&] { window->Button6->click(); }},
      {"to text while paused", [&] { window->cbRecHex->click(); }},
      {"resume", [&] { window->btnStopShow->click(); }},
      {"clear", [&] { window->Button6->click(); }},
      {"to hex", [&] { window->cbRecHex->click(); }},
      {"nothing", [] {}},
  };
  const qsizetype piece = load.size() / static_cast<qsizetype>(std::size(steps));
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].name);
    const qsizetype end = i + 1 == std::size(steps) ? load.size() : piece * static_cast<qsizetype>(i + 1);
    ASSERT_TRUE(
        pty.Write(load.sliced(piece * static_cast<qsizetype>(i), end - piece * static_cast<qsizetype>(i))));
    steps[i].act();
    const qint64 linesThen = window->Memo1->LineCount();
    ASSERT_TRUE(WaitFor([&] { return window->RxCount >= end; }, 60000))
        << window->RxCount << " of " << end << " counted";
    if (!window->DisplayOn) {
      EXPECT_EQ(window->Memo1->LineCount(), linesThen);
    } else {
      ASSERT_GT(window->Memo1->LineCount(), linesThen);
      expectLastLineInMode();
    }
  }

  // Nothing more arrives after the echo of what is sent now, so nothing was counted twice.
  window->Memo2->setPlainText(QStringLiteral("end"));
  window->btnSend->click();
  EXPECT_EQ(pty.Read(3), QByteArray("end"));
  QCoreApplication::processEvents();
  EXPECT_EQ(window->RxCount, load.size());
  EXPECT_EQ(window->edRx->text(), QStringLiteral("接收数据:%1").arg(load.size()));
}

}  // namespace
