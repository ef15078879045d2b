// tavrel-vdev on its own: a terminal's end of its port sees echoes, modem answers and the load, and the
// device announces itself in the runtime folder for exactly as long as it runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <string>
#include <vector>

#include "Crc32.h"
#include "VdevProcess.h"
#include "WaitFor.h"
#include "WaveLine.h"

namespace {

// Every test gets a runtime folder of its own, so running devices of the user do not interfere.
class VdevTest : public testing::Test {
 protected:
  // The variable is set before a test starts its device, because the child inherits the
  // environment at that moment.
  void SetUp() override {
    ASSERT_TRUE(runtime_.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
  }
  QString Folder() const { return runtime_.path() + QStringLiteral("/tavrel"); }

  // Deletes the folder and its contents when the fixture goes away, after the processes local to
  // the test body have been stopped.
  QTemporaryDir runtime_;
};

// The empty input gives 0, and the flood test uses the same helper to check the sum the device
// reports.
std::uint32_t Crc32Of(const QByteArray& bytes) {
  TCrc32 crc;
  crc.Update(reinterpret_cast<const unsigned char*>(bytes.constData()),
             static_cast<std::size_t>(bytes.size()));
  return crc.Value();
}

TEST(Crc32, MatchesTheStandardCheckValues) {
  EXPECT_EQ(Crc32Of(""), 0x00000000u);
  EXPECT_EQ(Crc32Of("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32Of("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

// One device serves all three payloads while the port is closed and opened again for each, so the
// device has to outlive a terminal that hangs up.
TEST_F(VdevTest, EchoesEveryByteAndSurvivesTheTerminalReopening) {
  TVdevProcess vdev({});
  ASSERT_TRUE(vdev.Started());
  // Holds each byte value once, including those a terminal line would normally act on, such as
  // 0x03 or 0x11. They come back unchanged only if both directions are raw.
  QByteArray all(256, '\0');
  for (int b = 0; b < 256; ++b) {
    all[b] = static_cast<char>(b);
  }
  for (const QByteArray& payload : {QByteArray("hello\r\n"), all, QByteArray(100000, 'x')}) {
    SCOPED_TRACE(payload.size());
    TPortEnd port(vdev.Device());
    ASSERT_TRUE(port.IsOpen());
    EXPECT_EQ(port.Exchange(payload, payload.size()), payload);
  }
}

TEST_F(VdevTest, AnswersCommandsLikeAModem) {
  struct Case {
    QByteArray sent;
    QByteArray answer;
  };
  // A CR ends a command; the LF of a CR LF ending starts the next one and does not count; a command without
  // its CR yet gets no answer until the CR arrives.
  const Case cases[] = {
      {"AT\r", "OK\r\n"},
      {"\nATI\r", "OK\r\n"},
      {"\r", "ERROR\r\n"},
      {"\n \r", "ERROR\r\n"},
      {"AT+A\rAT+B\r", "OK\r\nOK\r\n"},
      {"AT", ""},
      {"+C\r", "OK\r\n"},
  };
  TVdevProcess vdev({QStringLiteral("--at")});
  ASSERT_TRUE(vdev.Started());
  TPortEnd port(vdev.Device());
  // The cases share one port and depend on their order. AT gets only its echo, then +C and a CR
  // complete the command AT+C, which earns a single OK. The LF that opens the second case belongs
  // to the CR of the first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent.toStdString());
    // An answer that came too early, say after the bare AT, would turn up in the bytes of the next
    // case and fail there.
    const QByteArray expected = c.sent + c.answer;  // the command is echoed first
    EXPECT_EQ(port.Exchange(c.sent, expected.size()), expected);
  }
}

TEST_F(VdevTest, SendsNumberedLines) {
  TVdevProcess vdev({QStringLiteral("--lines"), QStringLiteral("20")});
  ASSERT_TRUE(vdev.Started());
  TPortEnd port(vdev.Device());
  const QByteArray got = port.ReadUntil([](const QByteArray& bytes) { return bytes.count("\r\n") >= 3; });
  const QRegularExpression line(
      QStringLiteral("^tavrel-vdev line (\\d+) at \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$"));
  const QList<QByteArray> lines = got.split('\n');
  // Three line ends split into at least four pieces, so the first three are whole lines. The check
  // also guards the indexing below when the wait ran out of time.
  ASSERT_GE(lines.size(), 3);
  for (int i = 0; i < 3; ++i) {
    // Splitting at LF leaves the CR on each line, and chopped(1) takes it off before the match.
    const auto match = line.match(QString::fromLatin1(lines[i].chopped(1)));
    ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
    // One after another: no line lost or sent twice.
    if (i > 0) {
      // Only the step between neighbours is checked, not the first number.
      EXPECT_EQ(match.captured(1).toInt(),
                line.match(QString::fromLatin1(lines[i - 1].chopped(1))).captured(1).toInt() + 1);
    }
  }
}

TEST(WaveLine, ThreeNamedSeriesWithTheirPeriods) {
  TWaveLine wave;
  std::vector<std::string> lines;
  for (int n = 0; n < 300; ++n) {
    lines.push_back(wave.Next());
  }
  const QRegularExpression format(
      QStringLiteral("^sine=(-?[01]\\.\\d{4}) square=(-?1\\.5) noise=(-?0\\.\\d{4})\r\n$"));
  for (const std::string& line : lines) {
    const auto match = format.match(QString::fromStdString(line));
    ASSERT_TRUE(match.hasMatch()) << line;
    // The pattern alone would let noise reach 0.9999; this holds it to 0.3.
    EXPECT_LE(std::abs(match.captured(3).toDouble()), 0.3) << line;
  }
  EXPECT_TRUE(lines[0].starts_with("sine=0.0000 square=1.5 "));
  EXPECT_TRUE(lines[25].starts_with("sine=1.0000 square=1.5 "));
  EXPECT_TRUE(lines[75].starts_with("sine=-1.0000 square=1.5 "));
  EXPECT_TRUE(lines[125].starts_with("sine=1.0000 square=-1.5 "));
  EXPECT_TRUE(lines[250].starts_with("sine=0.0000 square=1.5 "));
  EXPECT_NE(lines[0].substr(lines[0].find("noise=")), lines[1].substr(lines[1].find("noise=")));
}

TEST_F(VdevTest, SendsWaveLines) {
  TVdevProcess vdev({QStringLiteral("--wave"), QStringLiteral("10")});
  ASSERT_TRUE(vdev.Started());
  TPortEnd port(vdev.Device());
  const QByteArray got = port.ReadUntil([](const QByteArray& bytes) { return bytes.count("\r\n") >= 3; });
  const QList<QByteArray> lines = got.split('\n');
  ASSERT_GE(lines.size(), 3);
  for (int i = 0; i < 3; ++i) {
    // Only the shape is checked here, since the values are covered without a device by the
    // WaveLine test. The CR stays in the pattern because the split removed just the LF.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^sine=\\S+ square=\\S+ noise=\\S+\r$"))
                    .match(QString::fromLatin1(lines[i]))
                    .hasMatch())
        << lines[i].toStdString();
  }
}

TEST_F(VdevTest, FloodSendsTheCountedBytesWithTheirChecksum) {
  constexpr qsizetype kBytes = 3'000'000;
  for (const char* pattern : {"text", "binary"}) {
    SCOPED_TRACE(pattern);
    TVdevProcess vdev({QStringLiteral("--flood"), QStringLiteral("max"), QStringLiteral("--pattern"),
                       QString::fromLatin1(pattern), QStringLiteral("--bytes"), QString::number(kBytes)});
    ASSERT_TRUE(vdev.Started());
    TPortEnd port(vdev.Device());
    const QByteArray got = port.Read(kBytes, 30000);
    ASSERT_EQ(got.size(), kBytes);
    // The report comes over stdout, not the port, so it may arrive after the last data byte and
    // has to be waited for.
    ASSERT_TRUE(WaitFor([&] { return vdev.Output().contains("sent: "); }));
    // The checksum is computed from the received bytes and written as eight lowercase hex digits
    // with leading zeros, so a match means nothing was lost or changed on the way.
    const QString report =
        QStringLiteral("sent: %1 bytes, crc32: %2").arg(kBytes).arg(Crc32Of(got), 8, 16, QLatin1Char('0'));
    EXPECT_TRUE(vdev.Output().contains(report.toLatin1())) << vdev.Output().toStdString();
    if (QByteArray(pattern) == "binary") {
      // The default line settings take XON and XOFF for flow control.
      EXPECT_FALSE(got.contains('\x11'));
      // XOFF would pause the sender and XON resume it, and neither would reach a reader with flow
      // control on, so the count would fall short.
      EXPECT_FALSE(got.contains('\x13'));
      EXPECT_TRUE(got.contains('\0'));
      EXPECT_TRUE(got.contains('\xff'));
    } else {
      // Lines are numbered from 0000, so the list index equals the number: lines[1234] starts with
      // 1234.
      const QList<QByteArray> lines = got.split('\n');
      EXPECT_TRUE(lines.first().startsWith("0000 ")) << lines.first().toStdString();
      EXPECT_TRUE(lines[1234].startsWith("1234 ")) << lines[1234].toStdString();
    }
  }
}

TEST_F(VdevTest, AnnouncesItselfWhileRunningAndTidiesUpOnStop) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    // The constructor returns once the link is printed or the wait ends, so the first device has
    // taken vtty0 before the second looks for a free name.
    TVdevProcess first({});
    TVdevProcess second({});
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(first.Link(), Folder() + QStringLiteral("/vtty0"));
    EXPECT_EQ(second.Link(), Folder() + QStringLiteral("/vtty1"));
    EXPECT_EQ(QFileInfo(first.Link()).symLinkTarget(), first.Device());
    EXPECT_EQ(QFileInfo(second.Link()).symLinkTarget(), second.Device());
    EXPECT_EQ(first.Stop(signal), 0);
    // Each round ends with both links gone, which is why the next signal's devices can expect
    // vtty0 and vtty1 again.
    EXPECT_FALSE(QFileInfo::exists(first.Link()));
    EXPECT_EQ(second.Stop(signal), 0);
    // QDir::System makes the listing include dangling links, so a link left behind by a stopped
    // device would be noticed.
    EXPECT_TRUE(QDir(Folder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());
  }
}

TEST_F(VdevTest, KeepsItsFolderPrivate) {
  TVdevProcess vdev({});
  ASSERT_TRUE(vdev.Started());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(Folder()).constData(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: everything for the owner,
  // nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The values are an unknown word, zeros and an unknown option, and also --bytes with a plain
// number but no --flood beside it.
TEST_F(VdevTest, RefusesABadCommandLine) {
  const QStringList cases[] = {
      {QStringLiteral("--flood"), QStringLiteral("fast")},
      {QStringLiteral("--flood"), QStringLiteral("0")},
      {QStringLiteral("--lines"), QStringLiteral("0")},
      {QStringLiteral("--wave"), QStringLiteral("0")},
      {QStringLiteral("--pattern"), QStringLiteral("noise")},
      {QStringLiteral("--bytes"), QStringLiteral("10")},
      {QStringLiteral("--baud")},
  };
  for (const QStringList& args : cases) {
    SCOPED_TRACE(args.join(' ').toStdString());
    // A plain QProcess is used because TVdevProcess passes stderr through, and here the message
    // must be captured.
    QProcess process;
    process.start(VdevProgram(), args);
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().startsWith("tavrel-vdev: "));
  }
}

}  // namespace
