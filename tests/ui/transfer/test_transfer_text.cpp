// The transfer window's words and numbers, by tables: rates, times, time left, the name box's file list,
// the checks before a start, and the receive area's closing line for each way a transfer ends.
#include <gtest/gtest.h>

#include "TransferJob.h"
#include "TransferText.h"

namespace {

// No elapsed time, or a negative one, gives a dash instead of a division. The unit steps up at
// 1024, not 1000, and bytes are rounded to whole numbers: 5 bytes in 3 s are 1.67, shown as 2 B/s.
// 262144 bytes in 22.7 s are 11548 B/s, and that over 1024 is 11.3 KB/s.
TEST(TransferText, Rate) {
  struct TCase {
    qint64 bytes;
    qint64 ms;
    const char* expected;
  };
  const TCase cases[] = {
      {0, 0, "—"},
      {100, -5, "—"},
      {850, 1000, "850 B/s"},
      {1023, 1000, "1023 B/s"},
      {1024, 1000, "1.0 KB/s"},
      {262144, 22700, "11.3 KB/s"},
      {1048576, 500, "2.00 MB/s"},
      {5, 3000, "2 B/s"},
  };
  for (const TCase& c : cases) {
    // toStdString gives UTF-8 and makes the comparison one of contents, not of pointers. The
    // inputs are streamed so that a failure names its row.
    EXPECT_EQ(RateText(c.bytes, c.ms).toStdString(), c.expected) << c.bytes << " in " << c.ms;
  }
}

// Tenths are kept below ten seconds, whole seconds from there on, and from an hour only hours and
// minutes: 3725000 ms is 1 h 2 min 5 s, and the 5 s are dropped. A negative time counts as zero.
TEST(TransferText, Duration) {
  struct TCase {
    qint64 ms;
    const char* expected;
  };
  // Rounding has to come before the split into minutes: 59499 ms stays at 59 seconds, while 59500
  // ms rounds to 60 and must carry over into 1 minute 00.
  const TCase cases[] = {{-1, "0.0 秒"},          {0, "0.0 秒"},          {840, "0.8 秒"},
                         {9949, "9.9 秒"},        {10000, "10 秒"},       {42400, "42 秒"},
                         {59499, "59 秒"},        {59500, "1 分 00 秒"},  {185000, "3 分 05 秒"},
                         {3600000, "1 时 00 分"}, {3725000, "1 时 02 分"}};
  for (const TCase& c : cases) {
    EXPECT_EQ(DurationText(c.ms).toStdString(), c.expected) << c.ms;
  }
}

// The average rate so far is carried on to the rest. With 1 of 100 bytes done in 1000 ms, 99 bytes
// remain at 1000 ms each, so 99000 ms, or 1 minute 39. Without a usable rate or total the text is
// empty, whereas a finished transfer has a real answer, zero.
TEST(TransferText, TimeLeft) {
  struct TCase {
    qint64 done;
    qint64 total;
    qint64 ms;
    const char* expected;
  };
  const TCase cases[] = {
      {0, 100, 1000, ""},         // nothing moved yet: no rate to go by
      {50, -1, 1000, ""},         // size not known (XMODEM)
      {50, 100, 0, ""},           // no time passed
      {150, 100, 1000, ""},       // more than announced
      {50, 100, 1000, "1.0 秒"},  // half in a second
      {1, 100, 1000, "1 分 39 秒"},
      {100, 100, 5000, "0.0 秒"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TimeLeftText(c.done, c.total, c.ms).toStdString(), c.expected)
        << c.done << "/" << c.total << " in " << c.ms;
  }
}

// Text without quotes is one path, trimmed at both ends with its inner spaces kept. Quoted text is
// a list: the paths need no space between them, an empty pair of quotes adds nothing, and a
// missing last quote lets the path run to the end.
TEST(TransferText, FileListRoundTrips) {
  struct TCase {
    const char* text;
    QStringList paths;
  };
  const TCase cases[] = {
      {"", {}},
      {"   ", {}},
      {"/tmp/fw.bin", {QStringLiteral("/tmp/fw.bin")}},
      {"  /tmp/with space.bin  ", {QStringLiteral("/tmp/with space.bin")}},
      {"\"/a/b.bin\"", {QStringLiteral("/a/b.bin")}},
      {"\"/a/one.bin\" \"/a/two words.dtb\"",
       {QStringLiteral("/a/one.bin"), QStringLiteral("/a/two words.dtb")}},
      {"\"/a/x\"\"/a/y\"", {QStringLiteral("/a/x"), QStringLiteral("/a/y")}},
      {"\"/a/x\" \"\" \"/a/unclosed", {QStringLiteral("/a/x"), QStringLiteral("/a/unclosed")}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(SplitFileList(QString::fromUtf8(c.text)), c.paths) << c.text;
  }
  const QStringList several = {QStringLiteral("/a/one.bin"), QStringLiteral("/b/two words.dtb")};
  EXPECT_EQ(SplitFileList(JoinFileList(several)), several);
  // A single path is joined without quotes, which SplitFileList takes back as one path.
  EXPECT_EQ(JoinFileList({QStringLiteral("/a/one.bin")}), QStringLiteral("/a/one.bin"));
}

TEST(TransferJob, ChoicesAndTheirKeys) {
  const QList<TTransferChoice>& choices = TransferChoices();
  QStringList captions;
  for (const TTransferChoice& c : choices) {
    captions << c.caption;
    // The caption is already appended, so size() - 1 is this row's own position. Two rows sharing
    // a key would fail here, since one key can give only one index.
    EXPECT_EQ(TransferChoiceIndex(c.key), captions.size() - 1) << c.key.toStdString();
    EXPECT_TRUE(!c.zmodem || c.lrzsz) << "ZMODEM runs through lrzsz only";
  }
  // The order counts as well as the names, because TransferChoiceIndex turns a key into a position
  // in this list.
  EXPECT_EQ(captions, (QStringList{"XMODEM", "XMODEM-1K", "YMODEM", "YMODEM-g", "ZMODEM (lrzsz)",
                                   "XMODEM (lrzsz)", "XMODEM-1K (lrzsz)", "YMODEM (lrzsz)"}));
  // An unknown key falls back to the first row, XMODEM, and is not reported as an error.
  EXPECT_EQ(TransferChoiceIndex(QStringLiteral("kermit")), 0);
}

TEST(TransferJob, ProblemsBeforeAStart) {
  // Because of that fallback, a mistyped key in the table below would quietly check XMODEM's
  // rules. The choice is returned as a copy.
  const auto choice = [](const char* key) { return TransferChoices()[TransferChoiceIndex(key)]; };
  struct TCase {
    bool send;
    const char* key;
    QStringList files;
    const char* folder;
    const char* problem;
  };
  const QStringList one = {QStringLiteral("/a")};
  const QStringList two = {QStringLiteral("/a"), QStringLiteral("/b")};
  // An empty problem means that the job may start. The one-file limit holds for XMODEM in both its
  // built-in and lrzsz forms, a folder of blanks counts as none, and receiving needs no files.
  const TCase cases[] = {
      {true, "ymodem", {}, "", "请先选择要发送的文件"},
      {true, "ymodem", two, "", ""},
      {true, "zmodem", two, "", ""},
      {true, "xmodem", one, "", ""},
      {true, "xmodem", two, "", "XMODEM 一次只能发送一个文件：请只选一个，或改用 YMODEM / ZMODEM"},
      {true, "lrzsz-xmodem-1k", two, "", "XMODEM 一次只能发送一个文件：请只选一个，或改用 YMODEM / ZMODEM"},
      {false, "ymodem", {}, "  ", "请先选择保存接收文件的文件夹"},
      {false, "xmodem", {}, "/tmp", ""},
  };
  for (const TCase& c : cases) {
    TTransferJob job;
    job.send = c.send;
    job.choice = choice(c.key);
    job.files = c.files;
    job.folder = QString::fromUtf8(c.folder);
    EXPECT_EQ(JobProblem(job).toStdString(), c.problem) << c.key << " " << c.files.size();
  }
}

TEST(TransferText, StartAndEndLines) {
  // send is left at its default here, and the sending text expected below depends on that being
  // true.
  TTransferJob send;
  send.choice = TransferChoices()[TransferChoiceIndex(QStringLiteral("ymodem"))];
  EXPECT_EQ(TransferStartText(send, {QStringLiteral("fw.bin"), QStringLiteral("a.dtb")}, 263168),
            QStringLiteral("开始发送 fw.bin、a.dtb（263168 字节），YMODEM"));
  TTransferJob receive;
  receive.send = false;
  receive.folder = QStringLiteral("/home/u/下载");
  receive.choice = TransferChoices()[TransferChoiceIndex(QStringLiteral("zmodem"))];
  // Receiving names the folder instead of files, and a total of -1 leaves the size out.
  EXPECT_EQ(TransferStartText(receive, {}, -1), QStringLiteral("开始接收到 /home/u/下载，ZMODEM (lrzsz)"));

  struct TCase {
    bool send;
    TTransferResult result;
    const char* expected;
  };
  // A retry count of -1 leaves that part out, while 0 is still written. Received files are shown
  // by name with their folder once at the end; failed and cancelled transfers give the message in
  // place of files. 22700 ms reads as 23 seconds, yet the rate comes from the exact time: 11.3
  // KB/s, not 11.1.
  const TCase cases[] = {
      {true,
       {TTransferState::Done, {}, {QStringLiteral("fw.bin")}, 262144, 22700, 2},
       "发送完成：fw.bin，262144 字节，用时 23 秒，11.3 KB/s，重试 2 次"},
      {false,
       {TTransferState::Done,
        {},
        {QStringLiteral("/d/fw (1).bin"), QStringLiteral("/d/a.dtb")},
        3000,
        1500,
        -1},
       "接收完成：fw (1).bin、a.dtb（在 /d），3000 字节，用时 1.5 秒，2.0 KB/s"},
      {true,
       {TTransferState::Failed, QStringLiteral("No receiver asked."), {}, 0, 0, 0},
       "发送失败：No receiver asked.（0 字节，用时 0.0 秒，—，重试 0 次）"},
      {false,
       {TTransferState::Cancelled, QStringLiteral("The transfer was cancelled here."), {}, 1024, 1000, -1},
       "接收已取消：The transfer was cancelled here.（1024 字节，用时 1.0 秒，1.0 KB/s）"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TransferEndText(c.send, c.result).toStdString(), c.expected);
  }
}

}  // namespace
