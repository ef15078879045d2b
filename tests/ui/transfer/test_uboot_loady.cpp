// Loading firmware through the window into U-Boot on QEMU: stop autoboot, type `loady` (or `loadx`), send a
// 256 KB image from 工具 → 发送文件…, then U-Boot's own crc32 over the load address must equal the file's
// CRC-32, since an upload can look finished without the bytes being right. Labelled "uboot": it boots a
// machine.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <random>

#include "../../transfer/TransferDriver.h"
#include "Checksum.h"
#include "SendForm.h"
#include "TFrmTransfer.h"
#include "TerminalFixture.h"
#include "TransferJob.h"
#include "TransferRun.h"
#include "automation/QemuUboot.h"

namespace {

constexpr int kBootMs = 60000;
constexpr int kImageSize = 256 * 1024;

struct TLoadCase {
  const char* name;
  const char* command;
  const char* key;  // the window's protocol
};

void PrintTo(const TLoadCase& c, std::ostream* os) {
  *os << c.name;
}

class LoadIntoUboot : public TerminalTest, public testing::WithParamInterface<TLoadCase> {
 protected:
  void SetUp() override {
    if (!TQemuUboot::Available()) {
      GTEST_FAIL() << "needs qemu-system-arm and u-boot-qemu: apt-get install qemu-system-arm u-boot-qemu";
    }
    TerminalTest::SetUp();
    const QString path = qemu.Start();
    ASSERT_FALSE(path.isEmpty());
    window->ComboBox1->setEditText(path);
    window->btnSwitch->click();
    ASSERT_TRUE(window->PortOpen);
    // The console as U-Boot wrote it; what the transfer took never reaches it.
    QObject::connect(window.get(), &TFrmMain::BlockReceived, window.get(),
                     [this](const QByteArray& block) { console += block; });
    QObject::connect(window->Transfer, &TTransferRun::Finished, window.get(),
                     [this](const TTransferResult& r) { result = r; });
  }

  // Types a command as the user would, and waits for the prompt after it.
  void Command(const QByteArray& line, int limitMs = 60000) {
    console.clear();
    ASSERT_TRUE(
        window->SendTagged(QStringLiteral("test"), TSendForm{line + "\r", QString::fromLatin1(line)}));
    // crc32's "==>" is no prompt: the prompt starts a line.
    ASSERT_TRUE(RunUntil([&] { return console.contains("\n=> "); }, limitMs))
        << line.constData() << ": " << console.right(400).constData();
  }

  TQemuUboot qemu;
  QByteArray console;
  TTransferResult result;
};

TEST_P(LoadIntoUboot, CrcOfTheLoadedBytesMatchesTheFile) {
  const TLoadCase& c = GetParam();
  ASSERT_TRUE(qemu.Release());
  // Any key stops the autoboot.
  ASSERT_TRUE(RunUntil([&] { return console.contains("Hit any key to stop autoboot"); }, kBootMs))
      << console.right(400).constData();
  ASSERT_TRUE(window->SendTagged(QStringLiteral("test"), TSendForm{" ", QStringLiteral(" ")}));
  ASSERT_TRUE(RunUntil([&] { return console.contains("\n=> "); }, kBootMs)) << console.right(400).constData();

  std::mt19937 random(2026);
  QByteArray image(kImageSize, Qt::Uninitialized);
  for (char& b : image) {
    b = static_cast<char>(random() & 0xFF);
  }
  image[image.size() - 1] = 'x';  // loadx strips a trailing 0x1A from its count
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("image.bin"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(image);
  }

  console.clear();
  ASSERT_TRUE(window->SendTagged(QStringLiteral("test"),
                                 TSendForm{QByteArray(c.command) + "\r", QString::fromLatin1(c.command)}));
  ASSERT_TRUE(RunUntil([&] { return console.contains("Ready for binary"); }, 30000)) << console.constData();
  window->ActionSendFile->trigger();
  TFrmTransfer* form = window->TransferWindow();
  form->cbProtocol->setCurrentIndex(TransferChoiceIndex(QString::fromLatin1(c.key)));
  form->edWhat->setText(path);
  form->btnStart->click();
  ASSERT_TRUE(window->Transfer->Running()) << form->lbStatus->text().toStdString();
  // loady asks for the data about 4 s after it took the header; U-Boot reads the emulated UART a byte at a
  // time, which on a loaded machine takes over a minute for the image.
  ASSERT_TRUE(RunUntil([&] { return !window->Transfer->Running(); }, 200000))
      << "hung: " << form->lbBytes->text().toStdString() << " | " << form->lbBlock->text().toStdString()
      << " | " << form->lbRate->text().toStdString() << " | " << console.right(300).toHex(' ').constData();
  ASSERT_EQ(result.state, TTransferState::Done) << result.message.toStdString();
  EXPECT_EQ(result.bytes, kImageSize);
  EXPECT_TRUE(window->Memo1->Text().contains(QStringLiteral(" 文件传输】 发送完成：image.bin，262144 字节")))
      << window->Memo1->Text().right(600).toStdString();
  ASSERT_TRUE(RunUntil([&] { return console.contains("\n=> "); }, 30000)) << console.constData();

  Command(QStringLiteral("crc32 0x40200000 %1").arg(kImageSize, 0, 16).toLatin1());
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("==> ([0-9a-f]{8})")).match(QString::fromLatin1(console));
  ASSERT_TRUE(m.hasMatch()) << console.constData();
  EXPECT_EQ(m.captured(1),
            QStringLiteral("%1").arg(ChecksumValue(TChecksum::Crc32, image), 8, 16, QLatin1Char('0')));
}

const TLoadCase kLoads[] = {{"loady_ymodem", "loady 0x40200000", "ymodem"},
                            {"loadx_xmodem_1k", "loadx 0x40200000", "xmodem-1k"}};
INSTANTIATE_TEST_SUITE_P(Table, LoadIntoUboot, testing::ValuesIn(kLoads),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
