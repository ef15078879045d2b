// End to end: the real window opens a running tavrel-vdev from its port list, sends a line, and the
// device's echo comes back as a receive line.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "ReceiveMemo.h"
#include "RecordedBoxes.h"
#include "TFrmMain.h"
#include "VdevProcess.h"
#include "WaitFor.h"

namespace {

// The payloads of the receive lines, joined: a device's answer may arrive in more than one block.
QString Received(const TReceiveMemo* memo) {
  const QString marker = QStringLiteral(" 收到】 ");
  QString payloads;
  for (const QString& line : memo->Text().split(QStringLiteral("\r\n"))) {
    const qsizetype at = line.indexOf(marker);
    if (at >= 0) {
      payloads += line.mid(at + marker.size());
    }
  }
  return payloads;
}

TEST(VdevEndToEnd, TheWindowOpensTheVirtualDeviceAndGetsItsEchoBack) {
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  TVdevProcess vdev({});
  ASSERT_TRUE(vdev.Started());

  TRecordedBoxes boxes;
  TFrmMain window;
  window.show();
  const int index = window.ComboBox1->findData(vdev.Link());
  ASSERT_GE(index, 0) << "the virtual device is not in the port list";
  window.ComboBox1->setCurrentIndex(index);

  // The second round shows that the device outlives the window closing its port.
  for (const QString& text :
       {QStringLiteral("hello from the window"), QStringLiteral("again after reopening")}) {
    window.btnSwitch->click();
    ASSERT_TRUE(window.PortOpen) << boxes.texts.join('\n').toStdString();
    window.Memo2->setPlainText(text);
    window.btnSend->click();
    EXPECT_TRUE(WaitFor([&] { return Received(window.Memo1).contains(text); }))
        << window.Memo1->Text().toStdString();
    window.btnSwitch->click();
    EXPECT_FALSE(window.PortOpen);
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('\n').toStdString();
}

}  // namespace
