// Finding text in the receive area's store: next and previous from a place, going round the ends, case,
// matches that stop at line breaks, the count and the matches of one paragraph.
#include <gtest/gtest.h>

#include "ReceiveStore.h"
#include "TextSearch.h"

namespace {

// Paragraphs: 0 "abc ABC", 1 "", 2 "xabcx", 3 "no", 4 "ab" (then a break) 5 "c".
TReceiveStore Sample() {
  TReceiveStore store;
  store.Append(u"abc ABC");
  store.Append(u"");
  store.Append(u"xabcx");
  store.Append(u"no");
  store.Append(u"ab\r\nc");
  return store;
}

struct TFound {
  qint64 paragraph;
  qint64 unit;
  bool wrapped;
};

// The match found is the one expected, or there is none when none is expected.
void ExpectFound(const std::optional<TTextMatch>& match, const std::optional<TFound>& found,
                 QStringView needle) {
  ASSERT_EQ(match.has_value(), found.has_value());
  if (match) {
    EXPECT_EQ(match->at, (TTextPos{found->paragraph, found->unit}));
    EXPECT_EQ(match->length, needle.size());
    EXPECT_EQ(match->wrapped, found->wrapped);
  }
}

TEST(TextSearch, NextFromAPlace) {
  const TReceiveStore store = Sample();
  const struct {
    QString needle;
    TTextPos from;
    Qt::CaseSensitivity cs;
    std::optional<TFound> found;
  } cases[] = {
      {"abc", {0, 0}, Qt::CaseSensitive, TFound{0, 0, false}},
      {"abc", {0, 1}, Qt::CaseSensitive, TFound{2, 1, false}},  // ABC differs in case
      {"abc", {0, 1}, Qt::CaseInsensitive, TFound{0, 4, false}},
      {"abc", {2, 2}, Qt::CaseSensitive, TFound{0, 0, true}},    // round the end
      {"abc", {2, 1}, Qt::CaseSensitive, TFound{2, 1, false}},   // a match right at the place
      {"xabcx", {2, 1}, Qt::CaseSensitive, TFound{2, 0, true}},  // the part before the place comes last
      {"abc", {4, 0}, Qt::CaseSensitive, TFound{0, 0, true}},    // "ab" / "c" across a break is no match
      {"ABC", {9, 0}, Qt::CaseSensitive, TFound{0, 4, false}},   // a place beyond the text starts at the top
      {"abc", {0, 99}, Qt::CaseSensitive, TFound{2, 1, false}},  // beyond a paragraph's end: the next one
      {"c", {5, 1}, Qt::CaseSensitive, TFound{0, 2, true}},
      {"zz", {0, 0}, Qt::CaseInsensitive, std::nullopt},
      {"", {0, 0}, Qt::CaseInsensitive, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.needle.toStdString() + " from " + std::to_string(c.from.paragraph) + "," +
                 std::to_string(c.from.unit));
    ExpectFound(FindNext(store, c.needle, c.from, c.cs), c.found, c.needle);
  }
}

TEST(TextSearch, PreviousBeforeAPlace) {
  const TReceiveStore store = Sample();
  const struct {
    QString needle;
    TTextPos before;
    Qt::CaseSensitivity cs;
    std::optional<TFound> found;
  } cases[] = {
      {"abc", {2, 1}, Qt::CaseSensitive, TFound{0, 0, false}},  // strictly before the place
      {"abc", {2, 2}, Qt::CaseSensitive, TFound{2, 1, false}},
      {"abc", {2, 1}, Qt::CaseInsensitive, TFound{0, 4, false}},
      {"abc", {0, 0}, Qt::CaseSensitive, TFound{2, 1, true}},   // round the start
      {"abc", {0, 3}, Qt::CaseSensitive, TFound{0, 0, false}},  // "abc" at 0 starts before 3
      {"ABC", {0, 4}, Qt::CaseSensitive, TFound{0, 4, true}},   // the part from the place on comes last
      {"c", {9, 0}, Qt::CaseSensitive, TFound{5, 0, false}},    // a place beyond the text: from the end
      {"o", {3, 1}, Qt::CaseSensitive, TFound{3, 1, true}},
      {"zz", {3, 1}, Qt::CaseSensitive, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.needle.toStdString() + " before " + std::to_string(c.before.paragraph) + "," +
                 std::to_string(c.before.unit));
    ExpectFound(FindPrevious(store, c.needle, c.before, c.cs), c.found, c.needle);
  }
}

// Stepping next from each match's end, or previous from its start, visits every match once per round.
TEST(TextSearch, SteppingVisitsEveryMatchInOrder) {
  TReceiveStore store;
  store.Append(u"aaaa");
  store.Append(u"b aa b");
  const std::vector<TTextPos> expected = {{0, 0}, {0, 2}, {1, 2}};
  TTextPos at{0, 0};
  for (int round = 0; round < 2; ++round) {
    for (const TTextPos& want : expected) {
      const auto match = FindNext(store, u"aa", at, Qt::CaseSensitive);
      ASSERT_TRUE(match);
      EXPECT_EQ(match->at, want);
      at = {match->at.paragraph, match->at.unit + match->length};
    }
  }
  at = {0, 0};
  for (auto want = expected.rbegin(); want != expected.rend(); ++want) {
    const auto match = FindPrevious(store, u"aa", at, Qt::CaseSensitive);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->at, *want);
    at = match->at;
  }
  EXPECT_EQ(CountMatches(store, u"aa", Qt::CaseSensitive), 3);
}

TEST(TextSearch, CountAndMatchesOfAParagraph) {
  const TReceiveStore store = Sample();
  EXPECT_EQ(CountMatches(store, u"abc", Qt::CaseSensitive), 2);
  EXPECT_EQ(CountMatches(store, u"abc", Qt::CaseInsensitive), 3);
  EXPECT_EQ(CountMatches(store, u"", Qt::CaseInsensitive), 0);
  using TSpans = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  EXPECT_EQ(MatchesIn(u"abc ABC", TTextFinder(u"abc", Qt::CaseInsensitive)), (TSpans{{0, 3}, {4, 7}}));
  EXPECT_EQ(MatchesIn(u"aaa", TTextFinder(u"aa", Qt::CaseSensitive)), (TSpans{{0, 2}}));
  EXPECT_EQ(MatchesIn(u"收到】 41 42", TTextFinder(u"41 42", Qt::CaseSensitive)), (TSpans{{4, 9}}));
  EXPECT_EQ(MatchesIn(u"abc", TTextFinder(u"", Qt::CaseSensitive)), TSpans{});
}

// The quick case-blind scan finds what Qt's own case-blind search finds, from every place, letters that
// fold from several (the Kelvin sign, long s, final sigma) and pairs of units included.
TEST(TextSearch, FinderAgreesWithQtsSearch) {
  const QString text = QStringLiteral("Kk\u212A ſs S σςΣ ß İi 收到 \U0001F600x \U0001F600X 41 4a 4A");
  const QString needles[] = {"k", "K", "s", "ΣΣ", "ς", "ß", "i", "İ", "收到", "\U0001F600x", "4a", "x", "zz"};
  for (const QString& needle : needles) {
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
      const TTextFinder finder(needle, cs);
      for (qsizetype from = 0; from <= text.size(); ++from) {
        EXPECT_EQ(finder.IndexIn(text, from), QStringView(text).indexOf(needle, from, cs))
            << needle.toStdString() << " from " << from << (cs == Qt::CaseSensitive ? " exact" : " any case");
      }
    }
  }
}

// A search read a slice at a time finds what the whole search finds, from every place, both ways, both
// cases, whatever the size of the slice.
TEST(SliceSearch, FindsWhatTheWholeSearchFinds) {
  const TReceiveStore store = Sample();
  for (const QString& needle : {QStringLiteral("abc"), QStringLiteral("c"), QStringLiteral("xabcx"),
                                QStringLiteral("zz"), QString()}) {
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
      for (qint64 p = -1; p <= store.ParagraphCount(); ++p) {
        for (qint64 unit = 0; unit <= 8; ++unit) {
          for (const bool forward : {true, false}) {
            for (const qint64 units : {qint64{1}, qint64{4}, qint64{1000}}) {
              SCOPED_TRACE(needle.toStdString() + " from " + std::to_string(p) + "," + std::to_string(unit) +
                           (forward ? " next" : " previous") + " slice " + std::to_string(units));
              const TTextPos from{p, unit};
              const std::optional<TTextMatch> whole =
                  forward ? FindNext(store, needle, from, cs) : FindPrevious(store, needle, from, cs);
              TSliceSearch search(needle, cs, forward, from);
              int slices = 0;
              while (search.Continue(store, units) == TSliceSearch::TState::Searching) {
                ASSERT_LT(++slices, 100);
              }
              ASSERT_EQ(search.State() == TSliceSearch::TState::Found, whole.has_value());
              if (whole) {
                EXPECT_EQ(search.Match().at, whole->at);
                EXPECT_EQ(search.Match().length, whole->length);
                EXPECT_EQ(search.Match().wrapped, whole->wrapped);
              }
            }
          }
        }
      }
    }
  }
}

TEST(SliceSearch, ASliceReadsAboutAsMuchAsItIsGiven) {
  TReceiveStore store;
  for (int i = 0; i < 1000; ++i) {
    store.Append(QString(99, u'.'));  // 100 units a paragraph with its break
  }
  store.Append(u"needle");
  TSliceSearch search(QStringLiteral("needle"), Qt::CaseSensitive, true, {0, 0});
  int slices = 1;
  while (search.Continue(store, 10 * 100) == TSliceSearch::TState::Searching) {
    ++slices;
  }
  EXPECT_EQ(slices, 101);
  EXPECT_EQ(search.Match().at, (TTextPos{1000, 0}));
  TSliceCount count(QStringLiteral("."), Qt::CaseSensitive);
  slices = 1;
  while (!count.Continue(store, 10 * 100)) {
    ++slices;
  }
  EXPECT_EQ(count.Matches(), 99 * 1000);
  EXPECT_EQ(slices, 101);
}

// Lines come and the oldest go between slices: the match found is a real one, and the one expected.
TEST(SliceSearch, FollowsTheTextAsItChanges) {
  TReceiveStore store(TReceiveLimit{.paragraphs = 50});
  for (int i = 0; i < 50; ++i) {
    store.Append(i == 10 ? u"old needle" : u"line");
  }
  // Forward from paragraph 20: the lines that come meanwhile are searched, the first of them holds it.
  TSliceSearch forward(QStringLiteral("needle"), Qt::CaseSensitive, true, {20, 0});
  EXPECT_EQ(forward.Continue(store, 1), TSliceSearch::TState::Searching);
  const qint64 dropped = store.Append(u"new needle");
  forward.Dropped(dropped);
  while (forward.Continue(store, 1) == TSliceSearch::TState::Searching) {
  }
  ASSERT_EQ(forward.State(), TSliceSearch::TState::Found);
  EXPECT_EQ(store.Paragraph(forward.Match().at.paragraph), QStringLiteral("new needle"));
  EXPECT_FALSE(forward.Match().wrapped);

  // Backwards from the end, while the old match goes: it is found where it now is.
  TSliceSearch backward(QStringLiteral("old"), Qt::CaseSensitive, false, {store.ParagraphCount() - 1, 0});
  EXPECT_EQ(backward.Continue(store, 1), TSliceSearch::TState::Searching);
  for (int i = 0; i < 5; ++i) {
    backward.Dropped(store.Append(u"line"));
  }
  while (backward.Continue(store, 1) == TSliceSearch::TState::Searching) {
  }
  ASSERT_EQ(backward.State(), TSliceSearch::TState::Found);
  EXPECT_EQ(store.Paragraph(backward.Match().at.paragraph), QStringLiteral("old needle"));

  // The text emptied meanwhile: nothing is found, and nothing is read out of bounds.
  TSliceSearch gone(QStringLiteral("zz"), Qt::CaseSensitive, true, {30, 0});
  EXPECT_EQ(gone.Continue(store, 1), TSliceSearch::TState::Searching);
  store.Clear();
  EXPECT_EQ(gone.Continue(store, 1), TSliceSearch::TState::NotFound);
}

}  // namespace
