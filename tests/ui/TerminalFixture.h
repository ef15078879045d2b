#pragma once
// The real main window on the offscreen platform, message boxes answered by the test, a fixed clock for
// the stamps, and a pseudo-terminal to open.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "Dialogs.h"
#include "LogStamp.h"
#include "Pty.h"
#include "ReceiveMemo.h"
#include "TFrmMain.h"
#include "WaitFor.h"

#include <unistd.h>

struct TShownBox {
  QMessageBox::Icon icon;
  QString title;
  QString text;
};

class TerminalTest : public testing::Test {
 protected:
  void SetUp() override {
    savedDialogs_ = Dialogs();
    savedClock_ = LogClock();
    Dialogs().MessageBox = [this](QWidget*, QMessageBox::Icon icon, const QString& title,
                                  const QString& text) {
      boxes.push_back({icon, title, text});
    };
    LogClock() = [] { return QDateTime(QDate(2018, 8, 8), QTime(14, 5, 9)); };
    window = std::make_unique<TFrmMain>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  void TearDown() override {
    if (window->PortOpen) {
      window->btnSwitch->click();
    }
    window.reset();
    Dialogs() = savedDialogs_;
    LogClock() = savedClock_;
  }

  // Opens the pseudo-terminal through the port switch.
  void Open(const TPty& pty) {
    window->ComboBox1->setEditText(pty.SlavePath());
    window->btnSwitch->click();
    ASSERT_TRUE(window->PortOpen) << (boxes.empty() ? "" : boxes.back().text.toStdString());
  }

  // Plays the device: writes one block and waits until the window has counted it.
  void Receive(TPty& pty, const QByteArray& block) {
    const qint64 before = window->RxCount;
    ASSERT_TRUE(pty.Write(block));
    ASSERT_TRUE(WaitFor([&] { return window->RxCount >= before + block.size(); }));
  }

  // The last line Memo1 holds, without its line break.
  QString LastLine() const {
    QString text = window->Memo1->Text();
    text.chop(2);
    return text.mid(text.lastIndexOf(QStringLiteral("【")));
  }

  // The stamp of the fixed clock, with the locale's separator.
  // Reads `count` bytes from the far side while the window's event loop (and its timers) keeps running.
  static QByteArray ReadWhileRunning(const TPty& pty, qsizetype count) {
    QByteArray seen;
    WaitFor([&] {
      char buffer[256];
      const ssize_t n = ::read(pty.Master(), buffer, std::min<size_t>(sizeof buffer, count - seen.size()));
      if (n > 0) {
        seen.append(buffer, n);
      }
      return seen.size() >= count;
    });
    return seen;
  }

  // Reads `count` bytes from the far side while the window runs, with when each arrived (ms since the
  // call): for sends of one byte each, how far apart they went.
  static std::vector<qint64> ArrivalTimesWhileRunning(const TPty& pty, qsizetype count,
                                                      int timeoutMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> at;
    WaitFor(
        [&] {
          char byte;
          while (static_cast<qsizetype>(at.size()) < count && ::read(pty.Master(), &byte, 1) == 1) {
            at.push_back(clock.elapsed());
          }
          return static_cast<qsizetype>(at.size()) >= count;
        },
        timeoutMs);
    return at;
  }

  // The mean gap between the first and the last of `at`, in ms.
  static double MeanGapMs(const std::vector<qint64>& at) {
    return at.size() < 2 ? 0.0
                         : static_cast<double>(at.back() - at.front()) / static_cast<double>(at.size() - 1);
  }

  static QString Stamp() {
    return FormatLogStamp(QDateTime(QDate(2018, 8, 8), QTime(14, 5, 9)), LocaleTimeSeparator(QLocale()));
  }

  std::unique_ptr<TFrmMain> window;
  std::vector<TShownBox> boxes;

 private:
  TDialogs savedDialogs_;
  std::function<QDateTime()> savedClock_;
};
