// bash behind socat on a pseudo-terminal (TERM=xterm-256color, a home of its own and no rc files but
// the prompt's), typed at through the terminal view: colours arrive as cell colours, one prompt per
// command, `ls --color` columns line up, less runs on the alternate screen and top on the main one, `q`
// brings the shell back, arrow-up recalls the last command.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "SocatTerminal.h"

namespace {

const QString kPrompt = QStringLiteral("tvsh$");

class BashTerminal : public SocatTerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    if (!Have({QStringLiteral("socat")})) {
      GTEST_SKIP() << "needs socat";
    }
    QFile profile(home.filePath(QStringLiteral(".bash_profile")));
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.write("PS1='tvsh$ '\nHISTFILE=\"$HOME/.history\"\n");
    profile.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("BASH_ENV"));
    environment.remove(QStringLiteral("ENV"));
    ASSERT_NO_FATAL_FAILURE(
        OpenBehindSocat(environment, {}, QStringLiteral("exec:'bash -li',pty,stderr,setsid,sigint,sane")));
    // bash's first prompt may come before the port is open; a command of our own gives a prompt after it.
    QTest::keyClicks(&View(), QStringLiteral("echo ready-mark"));
    QTest::keyClick(&View(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor(
        [&] {
          const QStringList lines = Lines();
          const qsizetype mark = lines.lastIndexOf(QStringLiteral("ready-mark"));
          return mark >= 0 && mark + 1 < lines.size() && lines[mark + 1].startsWith(kPrompt);
        },
        20000))
        << Screen().Text().toStdString();
    // The shell learns the view's size, as a user does with stty on a serial line.
    Run(QStringLiteral("stty rows %1 cols %2")
            .arg(window->Terminal->Screen().Rows())
            .arg(window->Terminal->Screen().Columns()));
  }

  QStringList Lines() { return Screen().Text().split(u'\n'); }
  qsizetype Prompts() { return Lines().filter(QRegularExpression(QStringLiteral("^tvsh\\$( |$)"))).size(); }

  // Types text as keys; characters beyond ASCII come as a key event's text, as an input method gives them.
  void Type(const QString& text) {
    for (const QChar c : text) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(&View(), static_cast<char>(c.unicode()));
      } else {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&View(), &press);
      }
    }
  }

  // Types a command and Enter; waits for the next prompt.
  void Run(const QString& command) {
    const qsizetype before = Prompts();
    Type(command);
    QTest::keyClick(&View(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return Prompts() >= before + 1; }, 20000)) << Screen().Text().toStdString();
  }
};

TEST_F(BashTerminal, ColoursArriveAsCellColoursAndEachCommandGivesOnePrompt) {
  const qsizetype prompts = Prompts();
  Run(QStringLiteral("printf '\\e[31mred\\e[0m plain\\n'"));
  Run(QStringLiteral("echo two"));
  const QStringList lines = Lines();
  const qsizetype red = lines.indexOf(QStringLiteral("red plain"));
  ASSERT_GE(red, 0) << Screen().Text().toStdString();
  const std::vector<TTermCell> cells = Screen().Line(static_cast<std::size_t>(red));
  EXPECT_GT(qRed(cells[0].fg), 150);
  EXPECT_LT(qGreen(cells[0].fg), 80);
  EXPECT_EQ(cells[4].fg, TTerminalScreen::kDefaultForeground);
  Run(QStringLiteral("echo three"));
  // One prompt a command, no escape sequence shown.
  EXPECT_EQ(Prompts(), prompts + 3) << Screen().Text().toStdString();
  EXPECT_FALSE(Screen().Text().contains(QStringLiteral("[?2004"))) << Screen().Text().toStdString();
  EXPECT_FALSE(Screen().Text().contains(QChar(0x1B)));
  EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^two$"))).size(), 1);
}

TEST_F(BashTerminal, LsColumnsLineUp) {
  QDir dir(home.path());
  ASSERT_TRUE(dir.mkdir(QStringLiteral("sub")));
  for (const char* name : {"a",
                           "bb",
                           "ccccccc",
                           "dd",
                           "eeeeeeeeeeee",
                           "f",
                           "gggg",
                           "hh",
                           "iiiiiiiiiiiiiii",
                           "j",
                           "kkkkk",
                           "ll",
                           "m",
                           "nnnnnnnnnn",
                           "oo",
                           "p",
                           "qqqqqqqq",
                           "rr",
                           "s",
                           "ttttttttttttttttt"}) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  Run(QStringLiteral("ls --color=always -C -w 60"));
  const QStringList lines = Lines();
  const qsizetype command = lines.indexOf(QRegularExpression(QStringLiteral("tvsh\\$ ls --color.*")));
  ASSERT_GE(command, 0) << Screen().Text().toStdString();
  qsizetype from = 0;
  QStringList rows;
  for (qsizetype i = std::max<qsizetype>(command, 0) + 1; i < lines.size() && !lines[i].startsWith(kPrompt);
       ++i) {
    rows.append(lines[i]);
  }
  ASSERT_GE(rows.size(), 3) << Screen().Text().toStdString();
  // Where each entry of a row starts; every full row has its entries at the first row's columns.
  const auto starts = [](const QString& row) {
    std::vector<qsizetype> at;
    for (qsizetype i = 0; i < row.size(); ++i) {
      if (row[i] != u' ' && (i == 0 || row[i - 1] == u' ')) {
        at.push_back(i);
      }
    }
    return at;
  };
  const std::vector<qsizetype> first = starts(rows.first());
  ASSERT_GE(first.size(), 2u) << rows.join(u'\n').toStdString();
  for (const QString& row : rows) {
    const std::vector<qsizetype> at = starts(row);
    ASSERT_LE(at.size(), first.size()) << row.toStdString();
    EXPECT_TRUE(std::equal(at.begin(), at.end(), first.begin())) << rows.join(u'\n').toStdString();
    from += static_cast<qsizetype>(at.size());
  }
  EXPECT_EQ(from, 22) << "every name shown once (with sub and the tty link)";
  // The directory in ls's colour (bold blue): the escape sequences became attributes, not text.
  const qsizetype subRow = rows.indexOf(QRegularExpression(QStringLiteral(".*\\bsub\\b.*")));
  ASSERT_GE(subRow, 0);
  const std::size_t line = static_cast<std::size_t>(command + 1 + subRow);
  const std::vector<TTermCell> cells = Screen().Line(line);
  const qsizetype column = rows[subRow].indexOf(QStringLiteral("sub"));
  EXPECT_GT(qBlue(cells[static_cast<std::size_t>(column)].fg), 150);
  EXPECT_TRUE(cells[static_cast<std::size_t>(column)].flags & TTermCell::Bold);
}

// procps top draws its screen on the main screen (it sends no smcup), as in xterm; less takes the
// alternate screen and gives the shell's screen back as it was.
TEST_F(BashTerminal, FullScreenProgramsRunAndQReturnsToTheShell) {
  QFile text(home.filePath(QStringLiteral("page.txt")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("first page line\nsecond page line\n");
  text.close();
  Run(QStringLiteral("echo before-less"));
  QTest::keyClicks(&View(), QStringLiteral("less page.txt"));
  QTest::keyClick(&View(), Qt::Key_Return);
  ASSERT_TRUE(WaitFor(
      [&] {
        return Screen().AltScreen() && Screen().ScreenText().contains(QStringLiteral("page.txt (END)"));
      },
      20000))
      << Screen().ScreenText().toStdString();
  EXPECT_FALSE(Screen().ScreenText().contains(QStringLiteral("before-less")));
  qsizetype prompts = Prompts();
  QTest::keyClick(&View(), Qt::Key_Q);
  ASSERT_TRUE(WaitFor([&] { return !Screen().AltScreen() && Prompts() > prompts; }, 20000))
      << Screen().ScreenText().toStdString();
  EXPECT_TRUE(Screen().ScreenText().contains(QStringLiteral("before-less")));
  EXPECT_FALSE(Screen().Text().contains(QStringLiteral("first page line"))) << "less's screen is not kept";

  QTest::keyClicks(&View(), QStringLiteral("top -d 1"));
  QTest::keyClick(&View(), Qt::Key_Return);
  ASSERT_TRUE(WaitFor(
      [&] {
        const QString screen = Screen().ScreenText();
        return screen.startsWith(QStringLiteral("top - ")) &&
               screen.contains(QRegularExpression(QStringLiteral("\\n +PID ")));
      },
      20000))
      << Screen().ScreenText().toStdString();
  prompts = Prompts();
  QTest::keyClick(&View(), Qt::Key_Q);
  ASSERT_TRUE(WaitFor([&] { return Prompts() > prompts; }, 20000)) << Screen().ScreenText().toStdString();
  Run(QStringLiteral("echo after-top"));
  EXPECT_EQ(Lines().filter(QRegularExpression(QStringLiteral("^after-top$"))).size(), 1);
}

TEST_F(BashTerminal, ArrowUpRecallsTheLastCommand) {
  Run(QStringLiteral("echo recall-me"));
  QTest::keyClick(&View(), Qt::Key_Up);
  ASSERT_TRUE(
      WaitFor([&] { return Lines().filter(QStringLiteral("tvsh$ echo recall-me")).size() == 2; }, 20000))
      << Screen().Text().toStdString();
  const qsizetype prompts = Prompts();
  QTest::keyClick(&View(), Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return Prompts() > prompts; }, 20000));
  EXPECT_EQ(Lines().filter(QRegularExpression(QStringLiteral("^recall-me$"))).size(), 2);
}

// The drawn view: what the shell coloured is drawn in its colours (the README's picture of the terminal view
// is this grab, saved where TAVREL_SHOT_PNG names).
TEST_F(BashTerminal, TheColouredShellIsDrawnInItsColours) {
  QDir dir(home.path());
  ASSERT_TRUE(dir.mkdir(QStringLiteral("drivers")));
  ASSERT_TRUE(dir.mkdir(QStringLiteral("boot")));
  for (const char* name : {"u-boot.bin", "zImage", "board.dtb", "rootfs.ext4", "notes.txt"}) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  Run(QStringLiteral("ls --color=always"));
  Run(
      QStringLiteral("printf '\\e[1;32mPASS\\e[0m uart0 115200 8N1  \\e[1;31mFAIL\\e[0m spi1  "
                     "\\e[33mWARN\\e[0m i2c2  \\e[44;37m 中文 \\e[0m\\n'"));
  window->Terminal->setFocus();
  // The frame that follows the last output has scrolled to the bottom.
  ASSERT_TRUE(WaitFor([&] {
    return window->Terminal->verticalScrollBar()->maximum() == static_cast<int>(Screen().ScrollbackSize());
  }));
  const QImage image = window->Terminal->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  int red = 0;
  int green = 0;
  int blueBack = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = line[x];
      red += qRed(p) > 180 && qGreen(p) < 100 && qBlue(p) < 100 ? 1 : 0;
      green += qGreen(p) > 180 && qRed(p) < 120 && qBlue(p) < 120 ? 1 : 0;
      blueBack += qBlue(p) > 150 && qRed(p) < 60 && qGreen(p) < 60 ? 1 : 0;
    }
  }
  EXPECT_GT(red, 20) << "FAIL in red";
  EXPECT_GT(green, 20) << "PASS in green";
  EXPECT_GT(blueBack, 100) << "the blue background";
  const QByteArray shot = qgetenv("TAVREL_SHOT_PNG");
  if (!shot.isEmpty()) {
    EXPECT_TRUE(window->grab().save(QString::fromLocal8Bit(shot)));
  }
}

}  // namespace
