// 自动重连 under load: a virtual device flooding the real window is stopped and started again on the same
// link a hundred times in a row. Every life's bytes arrive exactly once: the count of each life equals what
// the device reports it sent, with the same checksum, and nothing of one life shows up in another.
#include <gtest/gtest.h>
#include <signal.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include "Crc32.h"
#include "ReceiveMemo.h"
#include "RecordedBoxes.h"
#include "TComm.h"
#include "TFrmMain.h"
#include "VdevProcess.h"
#include "WaitFor.h"

namespace {

constexpr int kLives = 100;
constexpr int kBytes = 16 * 1024;

QString SentReport(const QByteArray& bytes) {
  TCrc32 crc;
  crc.Update(reinterpret_cast<const unsigned char*>(bytes.constData()),
             static_cast<std::size_t>(bytes.size()));
  return QStringLiteral("sent: %1 bytes, crc32: %2")
      .arg(bytes.size())
      .arg(crc.Value(), 8, 16, QLatin1Char('0'));
}

TEST(VdevReconnect, AHundredLivesOnOneLinkEachArriveExactlyOnce) {
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  TRecordedBoxes boxes;

  const QStringList flood = {QStringLiteral("--flood"),   QStringLiteral("max"),
                             QStringLiteral("--pattern"), QStringLiteral("binary"),
                             QStringLiteral("--bytes"),   QString::number(kBytes)};
  auto vdev = std::make_unique<TVdevProcess>(flood);
  ASSERT_TRUE(vdev->Started());
  const QString link = vdev->Link();

  TFrmMain window;
  window.show();
  window.ActionReconnect->setChecked(true);
  // Each life's bytes as the window's receive handler gets them.
  QByteArray life;
  const TReceiveDataEvent shown = window.Comm1->OnReceiveData;
  window.Comm1->OnReceiveData = [&](QObject* sender, const char* buffer, std::uint16_t length) {
    life.append(buffer, length);
    shown(sender, buffer, length);
  };
  const int index = window.ComboBox1->findData(link);
  ASSERT_GE(index, 0) << "the virtual device is not in the port list";
  window.ComboBox1->setCurrentIndex(index);
  window.btnSwitch->click();
  ASSERT_TRUE(window.PortOpen);

  std::int64_t total = 0;
  for (int i = 0; i < kLives; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(WaitFor([&] { return window.PortOpen; }, 10000)) << "not reopened";
    ASSERT_EQ(window.Comm1->CommName(), link);
    ASSERT_TRUE(WaitFor([&] { return vdev->Output().contains("sent: ") && life.size() >= kBytes; }, 20000))
        << life.size();
    EXPECT_TRUE(vdev->Output().contains(SentReport(life).toLatin1())) << vdev->Output().toStdString();
    total += life.size();
    EXPECT_EQ(window.RxCount, total);
    life.clear();
    vdev->Stop(SIGTERM);
    ASSERT_TRUE(WaitFor([&] { return !window.PortOpen; }));
    vdev = std::make_unique<TVdevProcess>(flood);
    ASSERT_TRUE(vdev->Started());
    ASSERT_EQ(vdev->Link(), link) << "a new life on the same link";
  }
  ASSERT_TRUE(WaitFor([&] { return window.PortOpen; }, 10000));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('\n').toStdString();
}

}  // namespace
