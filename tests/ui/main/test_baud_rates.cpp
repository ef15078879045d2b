// Baud rates beyond 115200: the list keeps its rates and order and goes on to 3000000, any rate may be
// typed and reaches the line exactly (Linux: termios2 with BOTHER), and a rate the driver will not take
// is refused with a message that says so.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "../../serial/FakeDevice.h"
#include "TComm.h"
#include "TerminalFixture.h"

namespace {

using BaudRates = TerminalTest;

// The output speed the line runs at, as the kernel has it (a pseudo-terminal's master shares it).
std::uint32_t LineSpeed(const TPty& pty) {
  termios2 t{};
  if (::ioctl(pty.Master(), TCGETS2, &t) != 0) {
    return 0;
  }
  return t.c_ospeed;
}

TEST_F(BaudRates, TheListGoesOnPast115200AndTheBoxTakesATypedRate) {
  QStringList rates;
  for (int i = 0; i < window->ComboBox2->count(); ++i) {
    rates.append(window->ComboBox2->itemText(i));
  }
  EXPECT_EQ(rates, QStringList({"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "43000",
                                "56000", "57600", "115200", "230400", "460800", "921600", "1000000",
                                "1500000", "2000000", "3000000"}));
  EXPECT_TRUE(window->ComboBox2->isEditable());
  EXPECT_EQ(window->ComboBox2->currentText(), QStringLiteral("115200"));
  // Only digits are typed.
  window->ComboBox2->lineEdit()->clear();
  QTest::keyClicks(window->ComboBox2->lineEdit(), QStringLiteral("25x0 0-00"));
  EXPECT_EQ(window->ComboBox2->currentText(), QStringLiteral("250000"));
  EXPECT_EQ(window->ComboBox2->count(), 19) << "a typed rate is not added to the list";
}

TEST_F(BaudRates, ListedAndTypedRatesReachTheLineExactly) {
  for (const char* rate : {"9600", "115200", "921600", "3000000", "250000", "74880", "12000000"}) {
    SCOPED_TRACE(rate);
    TPty pty;
    window->ComboBox2->setEditText(QString::fromLatin1(rate));
    Open(pty);
    EXPECT_EQ(LineSpeed(pty), QByteArray(rate).toUInt());
    window->btnSwitch->click();
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(BaudRates, ARateTheDriverRefusesIsNotOpenedAndTheMessageSaysWhy) {
  TFakeDevices devices;
  devices.Script.MaxBaud = 921600;
  window->Comm1->SetDeviceFactory(devices.Factory());
  TPty pty;
  window->ComboBox2->setEditText(QStringLiteral("921600"));
  Open(pty);
  window->btnSwitch->click();
  window->ComboBox2->setEditText(QStringLiteral("3000000"));
  window->ComboBox1->setEditText(pty.SlavePath());
  window->btnSwitch->click();
  EXPECT_FALSE(window->PortOpen);
  EXPECT_FALSE(window->Comm1->IsOpen());
  EXPECT_EQ(window->btnSwitch->text(), QStringLiteral("打开串口"));
  EXPECT_TRUE(window->ComboBox2->isEnabled());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            QStringLiteral("Error opening serial port.\n串口驱动不支持波特率 3000000：请换一个它支持的"
                           "波特率（如 115200）再打开"));
  // A rate it takes opens as before.
  window->ComboBox2->setEditText(QStringLiteral("460800"));
  Open(pty);
  EXPECT_EQ(boxes.size(), 1u);
  window->btnSwitch->click();  // before the fake devices go
}

}  // namespace
