// Bad files through the real window: a binary send file, and saving into a folder that is read-only or on
// a full disk (small tmpfs mounts). Each failure says why, and nothing already shown is lost.
#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "TerminalFixture.h"

namespace {

// A tmpfs of `sizeKb` mounted on a fresh folder, read-only when asked; unmounted again on destruction.
class TTmpfs {
 public:
  TTmpfs(int sizeKb, bool readOnly) {
    const QByteArray options = "size=" + QByteArray::number(sizeKb) + "k,mode=0777";
    mounted_ = dir_.isValid() && ::mount("tmpfs", Path().constData(), "tmpfs", readOnly ? MS_RDONLY : 0,
                                         options.constData()) == 0;
  }
  ~TTmpfs() {
    if (mounted_) {
      ::umount2(Path().constData(), MNT_DETACH);
    }
  }
  TTmpfs(const TTmpfs&) = delete;
  TTmpfs& operator=(const TTmpfs&) = delete;

  bool Mounted() const { return mounted_; }
  QString Folder() const { return dir_.path() + u'/'; }

 private:
  QByteArray Path() const { return QFile::encodeName(dir_.path()); }

  QTemporaryDir dir_;
  bool mounted_ = false;
};

class FileFaults : public TerminalTest {};

TEST_F(FileFaults, ASaveThatCannotBeWrittenSaysWhyAndKeepsTheReceiveArea) {
  const TTmpfs readOnly(64, true);
  const TTmpfs full(64, false);
  if (!readOnly.Mounted() || !full.Mounted()) {
    GTEST_SKIP() << "cannot mount a tmpfs here (needs CAP_SYS_ADMIN)";
  }
  // Far more than the full disk holds.
  for (int i = 0; i < 4000; ++i) {
    window->Memo1->AppendLine(
        QStringLiteral("【2018-08-08 14:05:09 收到】 line %1 of a long session").arg(i));
  }
  const QString shown = window->Memo1->Text();
  const struct {
    QString folder;
    int error;
  } cases[] = {{readOnly.Folder(), EROFS}, {full.Folder(), ENOSPC}};

  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.toStdString());
    boxes.clear();
    window->edPath->setText(c.folder);
    window->Button8->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes[0].text.contains(c.folder + QStringLiteral("Rec"))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QString::fromLocal8Bit(std::strerror(c.error))))
        << boxes[0].text.toStdString();
    EXPECT_EQ(window->Memo1->Text(), shown);
  }
}

// A binary file loads up to its first zero byte like any other, and what the box then holds goes out whole.
TEST_F(FileFaults, ABinarySendFileLoadsUpToItsFirstZeroAndIsSent) {
  QByteArray bytes = "head line\r\n";
  for (int i = 1; i < 256; ++i) {
    if (i != '\r' && i != '\n') {
      bytes += static_cast<char>(i);
    }
  }
  bytes += QByteArray("\0tail\r\n", 7);
  QTemporaryDir temp;
  QFile file(temp.filePath(QStringLiteral("firmware.bin")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
  file.close();

  window->edSendFile->setText(file.fileName());
  window->Button4->click();
  EXPECT_TRUE(boxes.empty());
  const QString loaded = window->Memo2->toPlainText();
  EXPECT_TRUE(loaded.startsWith(QStringLiteral("head line\n\x01\x02"))) << loaded.toStdString();
  EXPECT_FALSE(loaded.contains(QStringLiteral("tail")));
  EXPECT_EQ(window->Memo2->blockCount(), 3);  // two lines and the empty one after the final break

  TPty pty;
  Open(pty);
  window->btnSend->click();
  ASSERT_GT(window->TxCount, 0);
  const QByteArray sent = pty.Read(window->TxCount);
  EXPECT_EQ(sent.size(), window->TxCount);
  EXPECT_TRUE(sent.startsWith("head line\r\n\x01\x02")) << sent.toHex(' ').constData();
  EXPECT_TRUE(sent.endsWith("\r\n"));
}

}  // namespace
