// A port's life through the real window: a hang-up closes the port as the switch does and says so in one
// stamped line, without a box; 自动重连 reopens the same device (by its by-id link, wherever that now
// leads) and resumes timed sending; the user's own choices end the wait; the list shows short names and
// follows the devices.
#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "PortList.h"
#include "Preferences.h"
#include "StatusItem.h"
#include "TComm.h"
#include "TerminalFixture.h"

namespace {

const QString kLink = QStringLiteral("usb-Acme_Board_A1B2C3-if00");

// Reads what the window sends while its event loop (and so its timer) keeps running.
QByteArray ReadSent(TPty& pty, qsizetype count) {
  QByteArray out;
  WaitFor([&] {
    out += pty.Read(count - out.size(), std::chrono::milliseconds(20));
    return out.size() >= count;
  });
  return out;
}

// The test's system tree, as paths the test works with.
struct TTree {
  QString ttyClass, devices, byId, virtualPorts;
  TPortSources Sources() const {
    return {NativePath(ttyClass), NativePath(devices), NativePath(byId), NativePath(virtualPorts)};
  }
};

// The window over a device tree of the test's own: no tty hardware, a by-id folder the test fills.
class PortLife : public TerminalTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    sources = {root.filePath(QStringLiteral("sys/class/tty")), root.filePath(QStringLiteral("dev")),
               root.filePath(QStringLiteral("dev/serial/by-id")),
               root.filePath(QStringLiteral("run/tavrel"))};
    QDir().mkpath(sources.ttyClass);
    QDir().mkpath(sources.byId);
    SetPortSources(sources.Sources());
    TerminalTest::SetUp();
  }
  void TearDown() override {
    TerminalTest::TearDown();
    SetPortSources(std::nullopt);
  }

  QString LinkPath() const { return sources.byId + '/' + kLink; }
  // Points the adapter's by-id link at a device, as udev does when it comes.
  void Plug(const TPty& pty) {
    QFile::remove(LinkPath());
    ASSERT_TRUE(QFile::link(pty.SlavePath(), LinkPath()));
  }

  // What a closed window shows.
  void ExpectClosed() const {
    EXPECT_FALSE(window->PortOpen);
    EXPECT_EQ(window->btnSwitch->text(), QStringLiteral("打开串口"));
    for (const QComboBox* list : {window->ComboBox1, window->ComboBox2, window->ComboBox5}) {
      EXPECT_TRUE(list->isEnabled());
    }
    EXPECT_FALSE(window->btnSend->isEnabled());
    EXPECT_TRUE(window->ImageOff->isVisibleTo(window.get()));
    EXPECT_FALSE(window->ImageOn->isVisibleTo(window.get()));
  }

  QString LostLine(const QString& port) const {
    return Stamp() + QStringLiteral(" 断开】 串口 ") + port + QStringLiteral(" 已断开：设备已拔出或已关闭");
  }
  QString BackLine(const QString& port) const {
    return Stamp() + QStringLiteral(" 重连】 串口 ") + port + QStringLiteral(" 已重新打开");
  }

  QTemporaryDir root;
  TTree sources;
};

TEST_F(PortLife, AHangupClosesThePortLikeTheSwitchAndSaysSoOnce) {
  TPty pty;
  window->CheckBox1->setChecked(true);
  window->cbAutoSend->setChecked(true);
  Open(pty);
  Receive(pty, "last words");
  pty.CloseMaster();
  ASSERT_TRUE(WaitFor([&] { return !window->PortOpen; }));
  ExpectClosed();
  EXPECT_FALSE(window->Timer1->isActive());
  EXPECT_TRUE(window->cbAutoSend->isChecked());
  EXPECT_FALSE(window->Comm1->IsOpen());
  EXPECT_TRUE(boxes.empty());
  const QStringList lines = window->Memo1->Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << window->Memo1->Text().toStdString();
  EXPECT_EQ(lines[0], Stamp() + QStringLiteral(" 收到】 last words"));
  EXPECT_EQ(lines[1], LostLine(pty.SlavePath()));
  // Nothing is counted as sent any more.
  EXPECT_EQ(window->TxCount, 0);
}

TEST_F(PortLife, AStormOfHangupsStacksNoBoxes) {
  for (int i = 0; i < 20; ++i) {
    TPty pty;
    Open(pty);
    pty.CloseMaster();
    ASSERT_TRUE(WaitFor([&] { return !window->PortOpen; }));
  }
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(window->Memo1->Text().count(QStringLiteral(" 断开】 ")), 20);
}

// A board that comes back under another device name is found by its by-id link, whichever name the user
// opened it by; timed sending goes on.
TEST_F(PortLife, ReconnectFollowsTheByIdLinkAndResumesTimedSending) {
  window->ActionReconnect->setChecked(true);
  window->CheckBox1->setChecked(true);  // no echo lines after the one that says the port is back
  for (const bool byLink : {true, false}) {
    SCOPED_TRACE(byLink);
    auto first = std::make_unique<TPty>();
    Plug(*first);
    ASSERT_TRUE(WaitFor([&] { return window->ComboBox1->findData(LinkPath()) >= 0; }));
    if (byLink) {
      window->ComboBox1->setCurrentIndex(window->ComboBox1->findData(LinkPath()));
    } else {
      window->ComboBox1->setEditText(first->SlavePath());
    }
    window->btnSwitch->click();
    ASSERT_TRUE(window->PortOpen);
    window->Memo2->setPlainText(QStringLiteral("tick"));
    window->SpinEdit1->setValue(100);
    window->cbAutoSend->setChecked(true);
    EXPECT_EQ(ReadSent(*first, 4), QByteArray("tick"));

    first->CloseMaster();
    ASSERT_TRUE(WaitFor([&] { return !window->PortOpen; }));
    EXPECT_FALSE(window->Timer1->isActive());
    TPty second;  // the same board under a new name
    Plug(second);
    ASSERT_TRUE(WaitFor([&] { return window->PortOpen; }));
    const QString reopened = byLink ? LinkPath() : second.SlavePath();
    EXPECT_EQ(window->Comm1->CommName(), reopened);
    EXPECT_TRUE(LastLine().startsWith(BackLine(reopened))) << LastLine().toStdString();
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_EQ(ReadSent(second, 4), QByteArray("tick"));
    Receive(second, "back");
    EXPECT_TRUE(boxes.empty());
    window->cbAutoSend->setChecked(false);
    window->btnSwitch->click();
    first.reset();
  }
}

TEST_F(PortLife, TheUsersOwnChoicesEndTheWait) {
  window->ActionReconnect->setChecked(true);
  const std::function<void(const TPty&)> choices[] = {
      [this](const TPty&) { window->ActionReconnect->setChecked(false); },
      [this](const TPty& other) {
        // Another port picked in the list.
        window->ComboBox1->setEditText(other.SlavePath());
        emit window->ComboBox1->activated(window->ComboBox1->currentIndex());
      },
      [this](const TPty& other) {
        // Another port opened and closed through the switch.
        window->ComboBox1->setEditText(other.SlavePath());
        window->btnSwitch->click();
        window->btnSwitch->click();
      },
  };
  for (const auto& choose : choices) {
    TPty first;
    TPty other;
    Plug(first);
    ASSERT_TRUE(WaitFor([&] { return window->ComboBox1->findData(LinkPath()) >= 0; }));
    window->ComboBox1->setCurrentIndex(window->ComboBox1->findData(LinkPath()));
    window->btnSwitch->click();
    ASSERT_TRUE(window->PortOpen);
    first.CloseMaster();
    ASSERT_TRUE(WaitFor([&] { return !window->PortOpen; }));
    choose(other);
    TPty second;
    Plug(second);
    // The list shows the link again, and the window stays closed: the retry timer, if it was still
    // running, ticks once more and stops, so no attempt is left to come.
    ASSERT_TRUE(WaitFor([&] { return window->ComboBox1->findData(LinkPath()) >= 0; }));
    EXPECT_FALSE(window->PortOpen);
    int ticks = 0;
    const QMetaObject::Connection counting =
        QObject::connect(window->ReconnectTimer, &QTimer::timeout, [&] { ++ticks; });
    EXPECT_TRUE(WaitFor([&] { return !window->ReconnectTimer->isActive(); }, 5000))
        << "still retrying after " << ticks << " ticks";
    EXPECT_LE(ticks, 1);
    QObject::disconnect(counting);
    EXPECT_FALSE(window->PortOpen);
    window->ActionReconnect->setChecked(true);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PortLife, ReconnectIsRememberedAndOffByDefault) {
  Remember(QStringLiteral("ports/reconnect"), QVariant());  // as on a first run
  const TFrmMain first;
  EXPECT_FALSE(first.ActionReconnect->isChecked());
  EXPECT_TRUE(window->ActionReconnect->isCheckable());
  EXPECT_FALSE(window->ActionReconnect->toolTip().isEmpty());
  EXPECT_TRUE(window->MenuSettings->actions().contains(window->ActionReconnect));
  window->ActionReconnect->setChecked(false);
  window->ActionReconnect->setChecked(true);
  TFrmMain second;
  EXPECT_TRUE(second.ActionReconnect->isChecked());
  window->ActionReconnect->setChecked(false);
  TFrmMain third;
  EXPECT_FALSE(third.ActionReconnect->isChecked());
}

TEST_F(PortLife, TheListShowsShortNamesFollowsTheDevicesAndKeepsTheChoice) {
  TPty adapter;
  TPty typed;
  window->ComboBox1->setEditText(typed.SlavePath());
  Plug(adapter);
  ASSERT_TRUE(WaitFor([&] { return window->ComboBox1->findData(LinkPath()) >= 0; }));
  const int index = window->ComboBox1->findData(LinkPath());
  EXPECT_EQ(window->ComboBox1->itemText(index), QStringLiteral("Acme Board A1B2C3"));
  EXPECT_EQ(window->ComboBox1->itemData(index, Qt::ToolTipRole).toString(), LinkPath());
  // The typed path is kept, and still opens.
  EXPECT_EQ(window->ComboBox1->currentText(), typed.SlavePath());
  // The box keeps its place; its drop-down is wide enough for the longest entry.
  EXPECT_EQ(window->ComboBox1->geometry(), QRect(53, 16, 79, 21));
  const QAbstractItemView* view = window->ComboBox1->view();
  EXPECT_GE(view->minimumWidth(), view->fontMetrics().horizontalAdvance(QStringLiteral("Acme Board A1B2C3")));
  Open(typed);
  EXPECT_EQ(window->Comm1->CommName(), typed.SlavePath());
  window->btnSwitch->click();

  // Picked from the list, the entry opens by its full path; it stays listed while open though unplugged.
  window->ComboBox1->setCurrentIndex(window->ComboBox1->findData(LinkPath()));
  EXPECT_EQ(window->ComboBox1->toolTip(), LinkPath());
  window->btnSwitch->click();
  ASSERT_TRUE(window->PortOpen);
  EXPECT_EQ(window->Comm1->CommName(), LinkPath());
  QFile::remove(LinkPath());
  QFile(sources.byId + QStringLiteral("/usb-Other_Thing_X-if00")).open(QIODevice::WriteOnly);
  ASSERT_TRUE(WaitFor([&] { return window->ComboBox1->count() == 2; }));
  EXPECT_GE(window->ComboBox1->findData(LinkPath()), 0);
  window->btnSwitch->click();
  ASSERT_TRUE(WaitFor([&] { return window->ComboBox1->findData(LinkPath()) < 0; }))
      << "a closed port that is gone leaves the list";
  EXPECT_EQ(window->ComboBox1->currentText(), LinkPath()) << "the choice stays as typed";
}

// A device that stays listed but fails at once after every opening is reopened after 0.1 s, 0.2 s, 0.4 s,
// ... (not at the event loop's speed), and 等待重连 shows while the window waits.
TEST_F(PortLife, ReconnectingToADeviceThatKeepsFailingBacksOff) {
  window->ActionReconnect->setChecked(true);
  auto device = std::make_unique<TPty>();
  Plug(*device);
  ASSERT_TRUE(WaitFor([&] { return window->ComboBox1->findData(LinkPath()) >= 0; }));
  window->ComboBox1->setCurrentIndex(window->ComboBox1->findData(LinkPath()));
  const auto* waiting = window->findChild<TStatusItem*>(QStringLiteral("StatusReconnect"));
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(waiting->text(), QStringLiteral("等待重连"));
  EXPECT_FALSE(waiting->isVisibleTo(window.get()));
  window->btnSwitch->click();
  ASSERT_TRUE(window->PortOpen);

  // When each closing and opening happened, by the window's own clock.
  QElapsedTimer clock;
  clock.start();
  std::vector<qint64> closed;
  std::vector<qint64> opened;
  QObject::connect(window.get(), &TFrmMain::PortSwitched, window.get(),
                   [&](bool open) { (open ? opened : closed).push_back(clock.elapsed()); });
  constexpr int kFailures = 5;
  for (int i = 0; i < kFailures; ++i) {
    SCOPED_TRACE(i);
    // The link already leads to the next device when this one fails: it never leaves the list.
    auto next = std::make_unique<TPty>();
    Plug(*next);
    device->CloseMaster();
    ASSERT_TRUE(WaitFor([&] { return !window->PortOpen; }));
    EXPECT_TRUE(waiting->isVisibleTo(window.get()));
    ASSERT_TRUE(WaitFor([&] { return window->PortOpen; }, 15000));
    EXPECT_FALSE(waiting->isVisibleTo(window.get()));
    device = std::move(next);
  }
  ASSERT_EQ(closed.size(), static_cast<std::size_t>(kFailures));
  ASSERT_EQ(opened.size(), static_cast<std::size_t>(kFailures));
  qint64 delay = 100;
  for (int i = 0; i < kFailures; ++i) {
    EXPECT_GE(opened[i] - closed[i], delay) << "failure " << i;
    delay *= 2;
  }
  // The user's own switch ends the wait and the sign.
  auto last = std::make_unique<TPty>();
  Plug(*last);
  device->CloseMaster();
  ASSERT_TRUE(WaitFor([&] { return !window->PortOpen; }));
  EXPECT_TRUE(waiting->isVisibleTo(window.get()));
  window->ActionReconnect->setChecked(false);
  EXPECT_FALSE(waiting->isVisibleTo(window.get()));
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
