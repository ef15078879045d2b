// The about window and the way out of the program.
#include <gtest/gtest.h>

#include <poll.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

#include "Pty.h"
#include "TComm.h"
#include "TFrmAbout.h"
#include "TFrmMain.h"
#include "WaitFor.h"

namespace {

TEST(AboutWindow, Layout) {
  TFrmAbout about;
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  EXPECT_EQ(about.windowTitle(), QStringLiteral("软件版本"));
  EXPECT_EQ(about.pos(), QPoint(693, 244));
  EXPECT_EQ(about.size(), QSize(232 - 16, 188 - 38));
  const Qt::WindowFlags flags = about.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(about.font().pixelSize(), 11);

  ASSERT_NE(about.Panel1, nullptr);
  EXPECT_EQ(about.Panel1->geometry(), about.rect());
  EXPECT_EQ(about.Panel1->frameShadow(), QFrame::Sunken);
  const std::tuple<QLabel*, QPoint, QString> labels[] = {
      {about.Label1, {40, 40}, QStringLiteral("串口工具软件")},
      {about.Label2, {40, 72}, QStringLiteral("版本 V 1.0")},
      {about.Label3, {40, 104}, QStringLiteral("2018 - 08 - 08")},
  };
  for (const auto& [label, position, caption] : labels) {
    EXPECT_EQ(label->parentWidget(), about.Panel1);
    EXPECT_EQ(label->pos(), position);
    EXPECT_EQ(label->text(), caption);
  }
}

class AboutTest : public testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<TFrmMain>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  // Presses BitBtn4; once its modal window is up, runs `inside` in the window's own loop and closes it.
  void WithAboutOpen(const std::function<void(TFrmAbout*)>& inside) {
    QTimer poll;
    QDeadlineTimer deadline(5000);
    bool ran = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (FrmAbout != nullptr && FrmAbout->isVisible()) {
        poll.stop();
        ran = true;
        inside(FrmAbout);
        FrmAbout->close();
      } else if (deadline.hasExpired()) {
        poll.stop();
        if (QWidget* modal = QApplication::activeModalWidget()) {
          modal->close();
        }
      }
    });
    poll.start(1);
    window->BitBtn4->click();
    EXPECT_TRUE(ran) << "the about window did not come up";
  }

  std::unique_ptr<TFrmMain> window;
};

TEST_F(AboutTest, ModalOneAtATimeAndFreshEachTime) {
  QPointer<TFrmAbout> first;
  WithAboutOpen([&](TFrmAbout* about) {
    first = about;
    EXPECT_EQ(QApplication::activeModalWidget(), about);
    EXPECT_EQ(about->windowModality(), Qt::ApplicationModal);
    window->BitBtn4->click();  // a second press while it is open does nothing
    EXPECT_EQ(FrmAbout, about);
  });
  EXPECT_EQ(FrmAbout, nullptr);
  EXPECT_TRUE(first.isNull()) << "the closed about window is destroyed";

  QPointer<TFrmAbout> second;
  WithAboutOpen([&](TFrmAbout* about) { second = about; });
  EXPECT_EQ(FrmAbout, nullptr);
  EXPECT_TRUE(second.isNull());
}

// The exit button ends the application's message loop, as the close box does.
TEST_F(AboutTest, ExitEndsTheProgram) {
  QTimer::singleShot(0, window->BitBtn3, &QPushButton::click);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(5000);
  EXPECT_EQ(QCoreApplication::exec(), 0) << "the loop did not end";
  EXPECT_FALSE(window->isVisible());
}

bool HungUp(int master) {
  pollfd p{master, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP) != 0;
}

// With the port open and timed sending on: received data and timed sends go on while the about window
// is up, and leaving the program closes the port (the device is released, its threads joined) instead
// of leaving it to the exit.
TEST_F(AboutTest, ExitWithThePortOpenReleasesIt) {
  TPty pty;
  window->ComboBox1->setEditText(pty.SlavePath());
  window->btnSwitch->click();
  ASSERT_TRUE(window->PortOpen);
  ASSERT_FALSE(HungUp(pty.Master()));
  window->Memo2->setPlainText(QStringLiteral("T"));
  window->SpinEdit1->setValue(10);
  window->cbAutoSend->setChecked(true);

  WithAboutOpen([&](TFrmAbout*) {
    ASSERT_TRUE(pty.Write("AB"));
    EXPECT_TRUE(WaitFor([&] { return window->RxCount == 2; })) << window->RxCount;
    const std::int64_t sentBefore = window->TxCount;
    EXPECT_TRUE(WaitFor([&] { return window->TxCount > sentBefore; })) << "timed sending stopped";
  });

  window->BitBtn3->click();
  EXPECT_FALSE(window->isVisible());
  window.reset();
  EXPECT_TRUE(WaitFor([&] { return HungUp(pty.Master()); }));
}

}  // namespace
