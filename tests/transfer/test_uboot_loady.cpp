// U-Boot on QEMU as the receiver: loady takes a 256 KB image by YMODEM and loadx by XMODEM-1K from
// Tavrel's sender over a pseudo-terminal; U-Boot's own crc32 over the load address must equal the
// file's CRC-32, since an upload can look finished without the bytes being right. Labelled "uboot" to run
// on its own (ctest -L uboot): it boots a machine.
#include "Checksum.h"
#include "MemoryFiles.h"
#include "Pty.h"
#include "TransferDriver.h"
#include "XmodemSender.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

const QString kFirmware = QStringLiteral("/usr/lib/u-boot/qemu_arm/u-boot.bin");
constexpr int kImageSize = 256 * 1024;

class UBoot : public testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("qemu-system-arm")).isEmpty() ||
        !QFile::exists(kFirmware)) {
      FAIL() << "needs qemu-system-arm and u-boot-qemu: apt-get install qemu-system-arm u-boot-qemu";
    }
    master_ = std::make_unique<TFdEnd>(pty_.Master());
    Console();
    // The pty is raw already (a cooked one would echo U-Boot's own output back to it).
    qemu_.start(
        QStringLiteral("qemu-system-arm"),
        {QStringLiteral("-M"), QStringLiteral("virt"), QStringLiteral("-m"), QStringLiteral("256"),
         QStringLiteral("-display"), QStringLiteral("none"), QStringLiteral("-monitor"),
         QStringLiteral("none"), QStringLiteral("-net"), QStringLiteral("none"), QStringLiteral("-chardev"),
         QStringLiteral("tty,id=s0,path=") + pty_.SlavePath(), QStringLiteral("-serial"),
         QStringLiteral("chardev:s0"), QStringLiteral("-bios"), kFirmware});
    ASSERT_TRUE(qemu_.waitForStarted(10000)) << qPrintable(qemu_.errorString());
    // Stop the autoboot and reach the prompt: a key now and then until "=> " follows a newline.
    QTimer poke;
    QObject::connect(&poke, &QTimer::timeout, &poke, [this] { master_->Write("\r"); });
    poke.start(500);
    ASSERT_TRUE(RunUntil([this] { return console_.contains("\n=> "); }, 60000))
        << "no U-Boot prompt: " << console_.right(400).constData();
  }

  void TearDown() override {
    master_.reset();
    if (qemu_.state() != QProcess::NotRunning) {
      qemu_.kill();  // by its process id
      qemu_.waitForFinished(5000);
    }
  }

  void Console() {
    master_->onBytes = [this](const QByteArray& bytes) { console_ += bytes; };
    master_->onDrained = nullptr;
  }

  // Runs a command and returns what it printed up to the next prompt.
  QByteArray Command(const QByteArray& command, int limitMs = 20000) {
    console_.clear();
    master_->Write(command + "\r");
    // "==>" in crc32's answer is not a prompt: the prompt starts a line.
    EXPECT_TRUE(RunUntil([this] { return console_.contains("\n=> "); }, limitMs))
        << command.constData() << ": " << console_.right(400).constData();
    return console_;
  }

  void Upload(TProtocol protocol, const QByteArray& command) {
    QByteArray image = RandomBytes(kImageSize, 2026);
    image[image.size() - 1] = 'x';  // loadx would strip a trailing 0x1A from its count
    TMemorySource source({{{QStringLiteral("image.bin"), image.size(), 1765800000, 0100644}, image}});
    console_.clear();
    master_->Write(command + "\r");
    ASSERT_TRUE(RunUntil([this] { return console_.contains("Ready for binary"); }, 10000))
        << console_.constData();
    {
      TXmodemSender sender(protocol, source);
      TMachineDriver<TXmodemSender> driver(sender, *master_);
      driver.Start();
      // loady asks for the data about 4 s after taking the header. An emulated board on a busy machine
      // (sanitizers, other builds) takes its blocks slowly: the deadline is for a hang, not for speed.
      ASSERT_TRUE(RunUntil([&] { return sender.Finished(); }, 200000))
          << "hung at " << sender.Status().totalBytes << " bytes: " << sender.Status().message.toStdString();
      ASSERT_EQ(sender.Status().state, TTransferState::Done) << sender.Status().message.toStdString();
      EXPECT_EQ(sender.Status().fileBytes, kImageSize);
      Console();
    }
    // The prompt after loady's summary: a command sent before it would take that prompt for its own.
    ASSERT_TRUE(RunUntil([this] { return console_.contains("\n=> "); }, 60000)) << console_.constData();
    const QByteArray answer =
        Command(QStringLiteral("crc32 0x40200000 %1").arg(kImageSize, 0, 16).toLatin1());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("==> ([0-9a-f]{8})")).match(QString::fromLatin1(answer));
    ASSERT_TRUE(m.hasMatch()) << answer.constData();
    EXPECT_EQ(m.captured(1),
              QStringLiteral("%1").arg(ChecksumValue(TChecksum::Crc32, image), 8, 16, QLatin1Char('0')));
  }

  TPty pty_;
  std::unique_ptr<TFdEnd> master_;
  QProcess qemu_;
  QByteArray console_;
};

TEST_F(UBoot, LoadyTakesYmodem) {
  Upload(TProtocol::Ymodem, "loady 0x40200000");
}

TEST_F(UBoot, LoadxTakesXmodem1K) {
  Upload(TProtocol::Xmodem1K, "loadx 0x40200000");
}

}  // namespace
