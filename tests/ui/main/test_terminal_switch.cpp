// The port switch on the real window: both states, a failing open, the window's choices at each opening,
// the baud-rate check and its key filter.
#include <termios.h>

#include <cerrno>
#include <cstring>

#include <QApplication>
#include <QLabel>

#include "TComm.h"
#include "TerminalFixture.h"

namespace {

using TerminalSwitch = TerminalTest;

void ExpectState(const TFrmMain& w, bool open) {
  EXPECT_EQ(w.PortOpen, open);
  EXPECT_EQ(w.btnSwitch->text(), open ? QStringLiteral("单击关闭") : QStringLiteral("打开串口"));
  for (const QComboBox* list : {w.ComboBox1, w.ComboBox2, w.ComboBox3, w.ComboBox4, w.ComboBox5}) {
    EXPECT_EQ(list->isEnabled(), !open) << list->objectName().toStdString();
  }
  EXPECT_EQ(w.btnSend->isEnabled(), open);
  EXPECT_EQ(w.ImageOn->isVisible(), open);
  EXPECT_EQ(w.ImageOff->isVisible(), !open);
  EXPECT_EQ(w.Comm1->IsOpen(), open);
}

TEST_F(TerminalSwitch, OpensAndClosesThePort) {
  TPty pty;
  ExpectState(*window, false);
  Open(pty);
  ExpectState(*window, true);
  Receive(pty, "up");
  window->btnSwitch->click();
  ExpectState(*window, false);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TerminalSwitch, AFailingOpenLeavesTheWindowClosedAndSaysWhy) {
  window->ComboBox1->setEditText(QStringLiteral("/dev/no-such-tty"));
  window->btnSwitch->click();
  ExpectState(*window, false);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].title, QStringLiteral("Tavrel串口软件"));
  // The component's message, then the system's reason on a line of its own.
  EXPECT_EQ(boxes[0].text, QStringLiteral("Error opening serial port.\n设备不存在（") +
                               QString::fromLocal8Bit(std::strerror(ENOENT)) + u'）');
}

TEST_F(TerminalSwitch, EachOpeningTakesThePortAndLineTheWindowShows) {
  TPty first;
  Open(first);
  window->btnSwitch->click();

  TPty second;
  window->ComboBox3->setCurrentIndex(2);  // Even
  window->ComboBox4->setCurrentIndex(2);  // 7
  window->ComboBox5->setCurrentIndex(2);  // 2
  window->ComboBox2->setCurrentText(QStringLiteral("9600"));
  Open(second);
  EXPECT_EQ(window->Comm1->CommName(), second.SlavePath());
  EXPECT_EQ(window->Comm1->Parity(), TParity::Even);
  EXPECT_EQ(window->Comm1->ByteSize(), TByteSize::_7);
  EXPECT_EQ(window->Comm1->StopBits(), TStopBits::_2);
  EXPECT_EQ(window->Comm1->BaudRate(), 9600u);
  // A pseudo-terminal keeps eight data bits without parity whatever it is told; the stop bits show.
  termios line{};
  ASSERT_EQ(tcgetattr(second.Master(), &line), 0);
  EXPECT_TRUE(line.c_cflag & CSTOPB);
  Receive(second, "second");
  EXPECT_TRUE(LastLine().endsWith(QStringLiteral("收到】 second")));
}

TEST_F(TerminalSwitch, ABaudRateThatIsNoNumberIsRefused) {
  window->activateWindow();
  window->ComboBox2->addItem(QStringLiteral("96O0"));
  window->ComboBox2->setCurrentIndex(window->ComboBox2->count() - 1);
  window->btnSwitch->setFocus();
  window->btnSwitch->click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
  EXPECT_EQ(boxes[0].title, QStringLiteral("警告"));
  EXPECT_EQ(boxes[0].text, QStringLiteral("波特率设定有误\r 请重新输入"));
  ExpectState(*window, false);
  EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == window->ComboBox2; }));
}

// The baud box takes a typed rate: digits and backspace reach it, every other key is discarded.
TEST_F(TerminalSwitch, TheBaudRateBoxTakesNoKeyButDigitsAndBackspace) {
  QComboBox* list = window->ComboBox2;
  const struct {
    Qt::Key key;
    char text;
    QString shown;
  } cases[] = {
      {Qt::Key_A, 'a', "115200"},
      {Qt::Key_Minus, '-', "115200"},
      {Qt::Key_3, '3', "1152003"},
      {Qt::Key_Backspace, '\b', "11520"},
  };
  for (const auto& c : cases) {
    list->setCurrentIndex(11);
    QTest::keyClick(list, c.key, Qt::NoModifier);
    EXPECT_EQ(list->currentText(), c.shown) << c.text;
  }
}

}  // namespace
