// vttest (Debian's vttest 2.7) behind socat on a pseudo-terminal, at 24 lines of 80 columns (132 at most),
// stepped through from the terminal view with Enter: every screen of its menus 1 (cursor movements) and 2
// (screen features) as the view holds it is compared with the screen vttest describes
// (vttest_screens.txt), and the renditions with the ones vttest names. What libvterm does not do is
// listed below with the screens, or rows of them, that need it.
#include <QFile>
#include <QFontMetrics>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "SocatTerminal.h"

namespace {

constexpr int kRows = 24;
constexpr int kColumns = 80;
const QString kPrompt = QStringLiteral("Push <RETURN>");
const QString kMenuPrompt = QStringLiteral("Enter choice number (0 - 12):");

// What libvterm leaves undone, as vttest shows it.
const char kNo132Columns[] =
    "132 columns (DECCOLM): libvterm keeps the view's width, so the 132-column screens are cut at column 80";
const char kNoClearOnColumnMode[] =
    "DECCOLM does not clear the screen in libvterm; the autowrap test counts on that, so only its scrolling "
    "region (rows 3 to 21) is compared, the rows around it keep the screen before";
const char kNoCharsetInSavedCursor[] =
    "DECSC/DECRC keep the cursor and the rendition but not the character set in libvterm: after DECRC "
    "the line-drawing and diamond runs go on as plain q and `";

struct TVtScreen {
  const char* id;                     // menu item and screen, as in vttest_screens.txt
  const char* unsupported = nullptr;  // why libvterm cannot draw it as vttest says; none: compared whole
  std::vector<int> rowsLeftOut = {};  // with a reason: the rows (from 1) it spoils; none: the whole screen
  bool Compared() const { return !unsupported || !rowsLeftOut.empty(); }
};

// Menu 1: the frame of E's, autowrap (each at 80 and 132 columns), control characters inside escape
// sequences, leading zeros.
const std::vector<TVtScreen> kCursorMovements = {
    {"1.1"},
    {"1.2", kNo132Columns},
    {"1.3", kNoClearOnColumnMode, {1, 2, 22, 23, 24}},
    {"1.4", kNo132Columns},
    {"1.5"},
    {"1.6"},
};

// Menu 2: wrap around, tab stops, 132 and 80 columns on a light and a dark background, scrolling regions
// (smooth scroll, DECSCLM, scrolls by jumps in libvterm: the screens it leaves are the same), origin mode,
// renditions on a dark and a light background, save and restore cursor.
const std::vector<TVtScreen> kScreenFeatures = {
    {"2.1"},
    {"2.2"},
    {"2.3", kNo132Columns},
    {"2.4"},
    {"2.5", kNo132Columns},
    {"2.6"},
    {"2.7"},
    {"2.8"},
    {"2.9"},
    {"2.10"},
    {"2.11"},
    {"2.12"},
    {"2.13"},
    {"2.14"},
    {"2.15", kNoCharsetInSavedCursor, {12, 16}},
};

// The screens of vttest_screens.txt by their id.
QMap<QString, QStringList> ReadScreens() {
  QFile file(QStringLiteral(TAVREL_SOURCE_DIR "/tests/ui/terminal/vttest_screens.txt"));
  QMap<QString, QStringList> screens;
  if (!file.open(QIODevice::ReadOnly)) {
    return screens;
  }
  QString id;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
    if (line.startsWith(QStringLiteral("== "))) {
      id = line.mid(3).section(u' ', 0, 0);
    } else if (line.startsWith(u'|') && !id.isEmpty()) {
      QString row = line.mid(1);
      while (row.endsWith(u' ')) {
        row.chop(1);
      }
      screens[id].append(row);
    }
  }
  return screens;
}

constexpr std::uint8_t kRenditions =
    TTermCell::Bold | TTermCell::Underline | TTermCell::Blink | TTermCell::Inverse;

// The rendition a word of vttest's names.
std::uint8_t RenditionOf(const QString& word) {
  static const QMap<QString, std::uint8_t> kWords = {
      {QStringLiteral("vanilla"), 0},
      {QStringLiteral("normal"), 0},
      {QStringLiteral("bold"), TTermCell::Bold},
      {QStringLiteral("underline"), TTermCell::Underline},
      {QStringLiteral("underscored"), TTermCell::Underline},
      {QStringLiteral("blink"), TTermCell::Blink},
      {QStringLiteral("blinking"), TTermCell::Blink},
      {QStringLiteral("negative"), TTermCell::Inverse},
      {QStringLiteral("reversed"), TTermCell::Inverse},
  };
  return kWords.value(word, 0);
}

class VttestTerminal : public SocatTerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    if (!Have({QStringLiteral("socat"), QStringLiteral("vttest")})) {
      GTEST_SKIP() << "needs socat and vttest";
    }
    screens = ReadScreens();
    ASSERT_FALSE(screens.isEmpty()) << "vttest_screens.txt";
    window->TerminalChoice->ShowTerminal(true);
    ASSERT_TRUE(FitView()) << Screen().Rows() << "x" << Screen().Columns();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TERM"), QStringLiteral("vt100"));
    // vttest wants the pseudo-terminal as its controlling terminal (ctty), asks for the device attributes
    // first and waits for them: it starts only once the view has the line open (wait-slave), so that the
    // question is not lost before.
    ASSERT_NO_FATAL_FAILURE(
        OpenBehindSocat(environment, QStringLiteral("wait-slave,"),
                        QStringLiteral("exec:'vttest 24x80.132',pty,stderr,setsid,ctty,sigint,sane")));
    // The menu comes only after the answer to vttest's ESC [0c: the view answered it (ESC [?1;2c).
    ASSERT_TRUE(WaitFor([&] { return BeforeCursor().endsWith(kMenuPrompt); }, 20000))
        << Screen().ScreenText().toStdString();
  }

  std::size_t LineOfRow(int row) { return Screen().ScrollbackSize() + static_cast<std::size_t>(row); }
  QStringList Rows() { return Screen().ScreenText().split(u'\n'); }

  // The cursor's row up to the cursor.
  QString BeforeCursor() {
    return Screen().LineText(LineOfRow(Screen().CursorRow())).left(Screen().CursorColumn());
  }

  // The window resized until the view holds 80 x 24 cells, the terminal vttest is told it has.
  bool FitView() {
    const QFontMetrics metrics(View().font());
    const QSize cells(metrics.horizontalAdvance(u'0'), metrics.height());
    const QSize wanted(kColumns * cells.width() + cells.width() / 2,
                       kRows * cells.height() + cells.height() / 2);
    window->resize(window->size() + wanted - View().viewport()->size());
    return WaitFor([&] { return Screen().Rows() == kRows && Screen().Columns() == kColumns; });
  }

  // Types a line to vttest: a menu choice, or nothing but Enter.
  void Enter(const QString& text = {}) {
    QTest::keyClicks(&View(), text);
    QTest::keyClick(&View(), Qt::Key_Return);
  }

  // vttest has drawn a screen once it asks for Enter: its prompt ends at the cursor, after more came.
  bool WaitForPrompt(const QString& prompt, qint64 receivedBefore) {
    return WaitFor([&] { return window->RxCount > receivedBefore && BeforeCursor().endsWith(prompt); },
                   20000);
  }

  // Every cell's rendition on the screen, row by row.
  std::vector<std::vector<std::uint8_t>> Renditions() {
    std::vector<std::vector<std::uint8_t>> rows;
    for (int row = 0; row < kRows; ++row) {
      std::vector<std::uint8_t> flags;
      for (const TTermCell& cell : Screen().Line(LineOfRow(row))) {
        flags.push_back(cell.flags & kRenditions);
      }
      rows.push_back(flags);
    }
    return rows;
  }

  // The renditions vttest names on the screen `id` (its picture: `rows`), cell by cell: the rendition
  // tests' words ("bold underline blink negative", the headings over the runs of "ten characters of each
  // flavour"), the light background of DECSCNM, and none anywhere else.
  std::vector<std::vector<std::uint8_t>> NamedRenditions(const QString& id, const QStringList& rows) {
    const bool light = id == QStringLiteral("2.4") || id == QStringLiteral("2.14");
    std::vector<std::vector<std::uint8_t>> named(kRows, std::vector<std::uint8_t>(kColumns, 0));
    const auto set = [&](int row, qsizetype from, qsizetype to, std::uint8_t flags) {
      for (qsizetype column = from; column < to && column < kColumns; ++column) {
        named[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = flags;
      }
    };
    if (id == QStringLiteral("2.13") || id == QStringLiteral("2.14")) {
      // Each name of rows 4 to 18 is drawn in the rendition it names.
      static const QRegularExpression kName(QStringLiteral("[a-z]+( [a-z]+)*"));
      for (int row = 3; row <= 17; ++row) {
        for (const QRegularExpressionMatch& name : kName.globalMatch(rows.value(row))) {
          std::uint8_t flags = 0;
          for (const QString& word : name.captured().split(u' ')) {
            flags |= RenditionOf(word);
          }
          set(row, name.capturedStart(), name.capturedEnd(), flags);
        }
      }
    }
    if (id == QStringLiteral("2.15")) {
      // Under each heading of row 8, ten characters of that flavour on rows 10, 12, 14 and 16.
      static const QRegularExpression kHeading(QStringLiteral("[a-z]+"));
      for (const QRegularExpressionMatch& heading : kHeading.globalMatch(rows.value(7))) {
        for (int row = 9; row <= 15; row += 2) {
          set(row, heading.capturedStart(), heading.capturedStart() + 10, RenditionOf(heading.captured()));
        }
      }
    }
    if (light) {
      for (std::vector<std::uint8_t>& row : named) {
        for (std::uint8_t& flags : row) {
          flags ^= TTermCell::Inverse;
        }
      }
    }
    return named;
  }

  // Chooses a menu item and steps through its screens with Enter, comparing each as it goes.
  void Walk(const QString& item, const std::vector<TVtScreen>& walk) {
    qint64 received = window->RxCount;
    Enter(item);
    for (const TVtScreen& screen : walk) {
      const QString id = QString::fromLatin1(screen.id);
      ASSERT_TRUE(WaitForPrompt(kPrompt, received)) << id.toStdString() << "\n"
                                                    << Screen().ScreenText().toStdString();
      const QStringList rows = Rows();
      ASSERT_EQ(rows.size(), kRows);
      if (screen.Compared()) {
        ASSERT_TRUE(screens.contains(id)) << id.toStdString() << " is not in vttest_screens.txt";
        const QStringList expected = screens.value(id);
        ASSERT_EQ(expected.size(), kRows) << id.toStdString();
        const std::vector<std::vector<std::uint8_t>> named = NamedRenditions(id, expected);
        const std::vector<std::vector<std::uint8_t>> drawn = Renditions();
        for (int row = 1; row <= kRows; ++row) {
          if (std::find(screen.rowsLeftOut.begin(), screen.rowsLeftOut.end(), row) !=
              screen.rowsLeftOut.end()) {
            continue;
          }
          const auto at = static_cast<std::size_t>(row - 1);
          EXPECT_EQ(rows[row - 1].toStdString(), expected[row - 1].toStdString())
              << id.toStdString() << " row " << row << "\n"
              << Screen().ScreenText().toStdString();
          EXPECT_EQ(drawn[at], named[at]) << id.toStdString() << " row " << row << ": renditions";
        }
      }
      received = window->RxCount;
      Enter();
    }
    ASSERT_TRUE(WaitForPrompt(kMenuPrompt, received)) << Screen().ScreenText().toStdString();
  }

  QMap<QString, QStringList> screens;
};

TEST_F(VttestTerminal, CursorMovementScreensAreDrawnAsVttestDescribesThem) {
  Walk(QStringLiteral("1"), kCursorMovements);
}

TEST_F(VttestTerminal, ScreenFeatureScreensAreDrawnAsVttestDescribesThem) {
  Walk(QStringLiteral("2"), kScreenFeatures);
}

// The pictures and the lists above agree: every screen compared has its picture, no picture is left over.
TEST(VttestScreens, EveryComparedScreenHasItsPicture) {
  QStringList compared;
  for (const std::vector<TVtScreen>* walk : {&kCursorMovements, &kScreenFeatures}) {
    for (const TVtScreen& screen : *walk) {
      if (screen.Compared()) {
        compared.append(QString::fromLatin1(screen.id));
      }
    }
  }
  QStringList pictures = ReadScreens().keys();
  std::sort(compared.begin(), compared.end());
  std::sort(pictures.begin(), pictures.end());
  EXPECT_EQ(compared, pictures);
}

}  // namespace
