#include "TerminalScreen.h"

#include <vterm.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t Flags(const VTermScreenCellAttrs& attrs) {
  return static_cast<std::uint8_t>(
      (attrs.bold ? TTermCell::Bold : 0) | (attrs.underline ? TTermCell::Underline : 0) |
      (attrs.reverse ? TTermCell::Inverse : 0) | (attrs.italic ? TTermCell::Italic : 0) |
      (attrs.strike ? TTermCell::Strike : 0) | (attrs.blink ? TTermCell::Blink : 0));
}

VTermColor Rgb(QRgb rgb) {
  VTermColor colour;
  vterm_color_rgb(&colour, static_cast<uint8_t>(qRed(rgb)), static_cast<uint8_t>(qGreen(rgb)),
                  static_cast<uint8_t>(qBlue(rgb)));
  return colour;
}

// The foreground is ignored because an empty cell draws nothing in it. An inverse cell is not
// blank: there the foreground fills the cell.
bool Blank(const TTermCell& cell) {
  return cell.ch == 0 && cell.bg == TTerminalScreen::kDefaultBackground &&
         (cell.flags & TTermCell::Inverse) == 0;
}

}  // namespace

struct TTerminalCallbacks {
  // xterm's 256 colours beyond the first 16 (libvterm's own cube steps evenly), as the boards' colour
  // tables assume.
  static void ToRgb(const TTerminalScreen& self, VTermColor& colour) {
    // The first 16 colours and the default colours skip this branch and are resolved by libvterm's
    // palette.
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx >= 16) {
      static constexpr std::uint8_t kLevels[] = {0, 95, 135, 175, 215, 255};
      const int index = colour.indexed.idx;
      if (index < 232) {
        // Index 208 gives n = 192: red level 5 (255), green level 32 % 6 = 2 (135), blue level 0,
        // so orange 255, 135, 0.
        const int n = index - 16;
        vterm_color_rgb(&colour, kLevels[n / 36], kLevels[(n / 6) % 6], kLevels[n % 6]);
      } else {
        // The grey ramp runs from 8 at index 232 to 238 at index 255.
        const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
        vterm_color_rgb(&colour, grey, grey, grey);
      }
      return;
    }
    vterm_screen_convert_color_to_rgb(self.screen_, &colour);
  }

  // Takes the cell by value because its colours are converted in place; after that the rgb members
  // below are valid to read. Only the first code point of a cell is kept, so combining marks are
  // left out.
  static TTermCell CellOf(const TTerminalScreen& self, VTermScreenCell cell) {
    ToRgb(self, cell.fg);
    ToRgb(self, cell.bg);
    TTermCell out;
    out.ch = cell.chars[0] == static_cast<uint32_t>(-1) ? TTermCell::kRightHalf : cell.chars[0];
    out.fg = qRgb(cell.fg.rgb.red, cell.fg.rgb.green, cell.fg.rgb.blue);
    out.bg = qRgb(cell.bg.rgb.red, cell.bg.rgb.green, cell.bg.rgb.blue);
    out.flags = Flags(cell.attrs);
    out.width = static_cast<std::uint8_t>(std::max<int>(1, cell.width));
    return out;
  }

  static int Damage(VTermRect, void* user) {
    static_cast<TTerminalScreen*>(user)->changed_ = true;
    return 1;
  }

  static int MoveCursor(VTermPos, VTermPos, int visible, void* user) {
    auto* self = static_cast<TTerminalScreen*>(user);
    self->changed_ = true;
    self->cursorVisible_ = visible != 0;
    return 1;
  }

  static int TermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<TTerminalScreen*>(user);
    // The value is a union, so boolean is read just for the properties known to be boolean.
    if (prop == VTERM_PROP_ALTSCREEN) {
      self->altScreen_ = value->boolean != 0;
    } else if (prop == VTERM_PROP_CURSORVISIBLE) {
      self->cursorVisible_ = value->boolean != 0;
    }
    self->changed_ = true;
    // Nonzero accepts the property; on 0 libvterm would not keep its new value, and the switch to
    // the alternate screen would fail.
    return 1;
  }

  static int Bell(void* user) {
    // Only a flag: several bells within one Feed() become a single Bell signal.
    static_cast<TTerminalScreen*>(user)->bell_ = true;
    return 1;
  }

  // A line scrolled off the top of the main screen: kept without its trailing blanks, which are found
  // before any colour is converted (a flood of short lines is mostly blanks).
  static int PushLine(int columns, const VTermScreenCell* cells, void* user) {
    auto* self = static_cast<TTerminalScreen*>(user);
    if (self->suppressPushes_ > 0) {
      --self->suppressPushes_;
      return 1;
    }
    int used = columns;
    while (used > 0) {
      const VTermScreenCell& cell = cells[used - 1];
      if (cell.chars[0] != 0 || cell.attrs.reverse || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) {
        break;
      }
      --used;
    }
    std::vector<TTermCell> line;
    line.reserve(static_cast<std::size_t>(used));
    // Neighbouring cells mostly share their colours: each pair is converted once.
    VTermColor lastFg{};
    VTermColor lastBg{};
    QRgb fg = 0;
    QRgb bg = 0;
    bool have = false;
    for (int i = 0; i < used; ++i) {
      const VTermScreenCell& cell = cells[i];
      if (!have || std::memcmp(&cell.fg, &lastFg, sizeof lastFg) != 0 ||
          std::memcmp(&cell.bg, &lastBg, sizeof lastBg) != 0) {
        const TTermCell converted = CellOf(*self, cell);
        lastFg = cell.fg;
        lastBg = cell.bg;
        fg = converted.fg;
        bg = converted.bg;
        have = true;
      }
      TTermCell out;
      out.ch = cell.chars[0] == static_cast<uint32_t>(-1) ? TTermCell::kRightHalf : cell.chars[0];
      out.fg = fg;
      out.bg = bg;
      out.flags = Flags(cell.attrs);
      out.width = static_cast<std::uint8_t>(std::max<int>(1, cell.width));
      line.push_back(out);
    }
    while (!line.empty() && Blank(line.back())) {
      line.pop_back();
    }
    self->AddLine(line.data(), line.data() + line.size());
    return 1;
  }

  // The screen grew taller: the newest scrollback line comes back down.
  static int PopLine(int columns, VTermScreenCell* cells, void* user) {
    auto* self = static_cast<TTerminalScreen*>(user);
    if (self->scrollback_.empty()) {
      return 0;
    }
    const std::vector<TTermCell> line = self->scrollback_.PopBack();
    for (int i = 0; i < columns; ++i) {
      VTermScreenCell& cell = cells[i];
      cell = VTermScreenCell{};
      const TTermCell from =
          i < static_cast<int>(line.size()) ? line[static_cast<std::size_t>(i)] : TTermCell{};
      cell.chars[0] = from.ch == TTermCell::kRightHalf ? static_cast<uint32_t>(-1) : from.ch;
      cell.width = static_cast<char>(from.width);
      cell.fg = Rgb(i < static_cast<int>(line.size()) ? from.fg : TTerminalScreen::kDefaultForeground);
      cell.bg = Rgb(i < static_cast<int>(line.size()) ? from.bg : TTerminalScreen::kDefaultBackground);
      cell.attrs.bold = (from.flags & TTermCell::Bold) != 0;
      cell.attrs.underline = (from.flags & TTermCell::Underline) != 0 ? 1 : 0;
      cell.attrs.reverse = (from.flags & TTermCell::Inverse) != 0;
      cell.attrs.italic = (from.flags & TTermCell::Italic) != 0;
      cell.attrs.strike = (from.flags & TTermCell::Strike) != 0;
      cell.attrs.blink = (from.flags & TTermCell::Blink) != 0;
    }
    self->changed_ = true;
    return 1;
  }

  static void Output(const char* bytes, size_t length, void* user) {
    const auto* self = static_cast<const TTerminalScreen*>(user);
    // Output produced by a probe must not reach answer_, or the next Feed() would send it to the
    // board as a reply.
    if (self->probing_) {
      self->probed_.append(bytes, static_cast<qsizetype>(length));
    } else {
      const_cast<TTerminalScreen*>(self)->answer_.append(bytes, static_cast<qsizetype>(length));
    }
  }
};

namespace {

// Filled by position in the order of VTermScreenCallbacks; the two nulls are the move-rectangle
// and resize callbacks. libvterm keeps the pointer, so the table has to outlive every screen.
const VTermScreenCallbacks kCallbacks = {
    TTerminalCallbacks::Damage, nullptr, TTerminalCallbacks::MoveCursor, TTerminalCallbacks::TermProp,
    TTerminalCallbacks::Bell,   nullptr, TTerminalCallbacks::PushLine,   TTerminalCallbacks::PopLine,
};

}  // namespace

bool TTerminalScreen::FastPathKnown() {
  return VTERM_VERSION_MAJOR == 0 && VTERM_VERSION_MINOR == 1;
}

TTerminalScreen::TTerminalScreen(QObject* parent) : QObject(parent) {
  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, TTerminalCallbacks::Output, this);
  state_ = vterm_obtain_state(vt_);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  // Damage is only a mark here; merged by scroll it costs one call per scroll rather than one per cell.
  vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_SCROLL);
  vterm_screen_enable_altscreen(screen_, 1);
  const VTermColor fg = Rgb(kDefaultForeground);
  const VTermColor bg = Rgb(kDefaultBackground);
  vterm_state_set_default_colors(state_, &fg, &bg);
  vterm_state_set_bold_highbright(state_, 1);
  vterm_screen_reset(screen_, 1);
  stream_.SetWidths(&widths_);
}

TTerminalScreen::~TTerminalScreen() {
  vterm_free(vt_);
  if (widthProbe_ != nullptr) {
    vterm_free(widthProbe_);
  }
}

void TTerminalScreen::Feed(QStringView text) {
  FeedUtf8(text.toUtf8());
}

void TTerminalScreen::FeedUtf8(QByteArrayView utf8) {
  // libvterm decodes text onto its stack, four bytes a received byte: pieces of at most 64 KB, cut
  // between characters.
  constexpr qsizetype kPiece = 64 * 1024;
  for (qsizetype at = 0; at < utf8.size();) {
    const qsizetype end = PieceEnd(utf8, at, kPiece);
    Process(utf8.sliced(at, end - at));
    at = end;
  }
  vterm_screen_flush_damage(screen_);
  if (!answer_.isEmpty()) {
    const QByteArray answer = std::exchange(answer_, QByteArray());
    emit Answer(answer);
  }
  if (std::exchange(bell_, false)) {
    emit Bell();
  }
}

void TTerminalScreen::Resize(int rows, int columns) {
  rows = std::max(1, rows);
  columns = std::max(1, columns);
  if (rows == rows_ && columns == columns_) {
    return;
  }
  rows_ = rows;
  columns_ = columns;
  settingsKnown_ = false;
  vterm_set_size(vt_, rows, columns);
  vterm_screen_flush_damage(screen_);
  changed_ = true;
}

void TTerminalScreen::Clear() {
  scrollback_.clear();
  Write("\x1b[H\x1b[2J");
  vterm_screen_flush_damage(screen_);
  changed_ = true;
}

std::vector<TTermCell> TTerminalScreen::Line(std::size_t line) const {
  if (line < scrollback_.size()) {
    return scrollback_.Line(line);
  }
  std::vector<TTermCell> cells(static_cast<std::size_t>(columns_));
  const int row = static_cast<int>(line - scrollback_.size());
  if (row >= rows_) {
    return {};
  }
  for (int column = 0; column < columns_; ++column) {
    VTermScreenCell cell{};
    if (vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell)) {
      cells[static_cast<std::size_t>(column)] = TTerminalCallbacks::CellOf(*this, cell);
    }
  }
  return cells;
}

QString TTerminalScreen::LineText(std::size_t line) const {
  QString text;
  for (const TTermCell& cell : Line(line)) {
    if (cell.ch == TTermCell::kRightHalf) {
      continue;
    }
    // Cells never written hold 0 and become spaces, so columns stay aligned: a, 0, b, 0 gives "a
    // b" after the trim.
    const char32_t c = cell.ch == 0 ? U' ' : cell.ch;
    text += QString::fromUcs4(&c, 1);
  }
  while (text.endsWith(u' ')) {
    text.chop(1);
  }
  return text;
}

QString TTerminalScreen::Text() const {
  QStringList lines;
  for (std::size_t i = 0; i < LineCount(); ++i) {
    lines.append(LineText(i));
  }
  while (!lines.isEmpty() && lines.back().isEmpty()) {
    lines.removeLast();
  }
  return lines.join(u'\n');
}

QString TTerminalScreen::ScreenText() const {
  QStringList lines;
  for (int row = 0; row < rows_; ++row) {
    // Empty rows are kept here, unlike in Text(), so the result has exactly rows_ lines.
    lines.append(LineText(scrollback_.size() + static_cast<std::size_t>(row)));
  }
  return lines.join(u'\n');
}

int TTerminalScreen::CursorRow() const {
  VTermPos pos;
  // Counted from 0 within the screen; add ScrollbackSize() to get the line number for Line().
  vterm_state_get_cursorpos(state_, &pos);
  return pos.row;
}

int TTerminalScreen::CursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(state_, &pos);
  return pos.col;
}

// libvterm keeps its keyboard modes to itself; what it would send for a key tells them.
QByteArray TTerminalScreen::Probe(void (*press)(VTerm*)) const {
  // While this is set, Output() collects into probed_, so the simulated key press is not sent
  // anywhere.
  probing_ = true;
  probed_.clear();
  press(vt_);
  probing_ = false;
  return std::exchange(probed_, QByteArray());
}

bool TTerminalScreen::ApplicationCursor() const {
  // In normal mode the Up key gives ESC [ A instead, so the comparison tells the two modes apart.
  return Probe([](VTerm* vt) { vterm_keyboard_key(vt, VTERM_KEY_UP, VTERM_MOD_NONE); }) == "\x1bOA";
}

QByteArray TTerminalScreen::PasteStart() const {
  return Probe([](VTerm* vt) { vterm_keyboard_start_paste(vt); });
}

QByteArray TTerminalScreen::PasteEnd() const {
  return Probe([](VTerm* vt) { vterm_keyboard_end_paste(vt); });
}

bool TTerminalScreen::TakeChanged() {
  // Reading clears the mark, so a second reader would miss the change. It starts out true, which
  // makes the first call ask for a full paint.
  return std::exchange(changed_, false);
}

void TTerminalScreen::AddLine(const TTermCell* first, const TTermCell* last, std::size_t blanks) {
  if (scrollback_.Push(first, last, blanks)) {
    ++dropped_;
  }
  changed_ = true;
}

QByteArray TTerminalScreen::ProbeInput(QByteArrayView query) const {
  probing_ = true;
  probed_.clear();
  vterm_input_write(vt_, query.data(), static_cast<size_t>(query.size()));
  probing_ = false;
  return std::exchange(probed_, QByteArray());
}

void TTerminalScreen::Write(QByteArrayView bytes) {
  stream_.Advance(bytes);
  settingsKnown_ = false;
  const std::vector<qsizetype>& hangs = stream_.Hangs();
  const std::vector<qsizetype>& excess = stream_.Excess();
  if (hangs.empty() && excess.empty()) {
    vterm_input_write(vt_, bytes.data(), static_cast<size_t>(bytes.size()));
    return;
  }
  // A REP libvterm would loop on ends in CAN instead, which drops the sequence (its start may have gone
  // in with the last block): xterm repeats nothing there either. Arguments past the 16th are left out.
  QByteArray guarded;
  guarded.reserve(bytes.size());
  auto hang = hangs.begin();
  auto drop = excess.begin();
  for (qsizetype at = 0; at < bytes.size(); ++at) {
    if (drop != excess.end() && *drop == at) {
      ++drop;
    } else if (hang != hangs.end() && *hang == at) {
      ++hang;
      guarded += '\x18';
    } else {
      guarded += bytes[at];
    }
  }
  vterm_input_write(vt_, guarded.constData(), static_cast<size_t>(guarded.size()));
}

// Text goes to libvterm a line at a time, except runs of plain text long enough to be worth the fast road.
void TTerminalScreen::Process(QByteArrayView bytes) {
  for (qsizetype at = 0; at < bytes.size();) {
    qsizetype to = at;
    TBottomCursor cursor;
    if (RunMayStart(cursor)) {
      ScanPlainRun(bytes, at, cursor, stream_.DefaultTabs(), widths_, scan_);
      // Whatever is written next to libvterm starts where it would start reading text anew.
      scan_.end = TextEnd(bytes, scan_.end);
      if (scan_.end > at && TakeRun(bytes, at, cursor)) {
        at = scan_.end;
        continue;
      }
      to = scan_.end;
    }
    if (to == at) {
      // Up to the next line feed (LF, VT or FF), where the cursor may reach the bottom row.
      to = at;
      while (to < bytes.size() && (bytes[to] < '\n' || bytes[to] > '\f')) {
        ++to;
      }
      to = std::min(bytes.size(), to + 1);
    }
    Write(bytes.sliced(at, to - at));
    at = to;
  }
}

// What can be seen without asking libvterm: the cursor on the bottom row of the main screen, certainly
// not waiting past the last column, a single-width row, the parser between sequences, plain text plain.
bool TTerminalScreen::RunMayStart(TBottomCursor& cursor) const {
  if (!fast_ || altScreen_ || rows_ < 2 || columns_ < 8 || !stream_.Ground() || !stream_.PlainText()) {
    return false;
  }
  VTermPos pos;
  vterm_state_get_cursorpos(state_, &pos);
  // Waiting past the last column leaves the cursor on it, or on the one before after a wide character. A
  // C1 character (libvterm gives it a width of -1) can leave it left of the first column.
  if (pos.row != rows_ - 1 || pos.col < 0 || pos.col > columns_ - 3) {
    return false;
  }
  const VTermLineInfo* info = vterm_state_get_lineinfo(state_, rows_ - 1);
  if (info->doublewidth || info->doubleheight) {
    return false;
  }
  cursor = TBottomCursor{columns_, pos.col, false};
  return true;
}

// Autowrap on, no left and right margins, the whole screen as the scrolling region; and whether the
// screen is in reverse video, which libvterm applies to every cell it reads out.
bool TTerminalScreen::SettingsAllowRuns() {
  if (settingsKnown_) {
    return settingsAllowRuns_;
  }
  settingsKnown_ = true;
  const QByteArray region = QByteArray("1$r1;") + QByteArray::number(rows_) + "r";
  settingsAllowRuns_ = ProbeInput("\x1b[?7$p").contains("?7;1$y") &&
                       ProbeInput("\x1b[?69$p").contains("?69;2$y") &&
                       ProbeInput("\x1bP$qr\x1b\\").contains(region);
  reverseScreen_ = ProbeInput("\x1b[?5$p").contains("?5;1$y");
  return settingsAllowRuns_;
}

namespace {

// The cell libvterm writes a character or an erased cell with: its pen as it reads out.
VTermScreenCell PenCell(VTermState* state, bool reverseScreen) {
  VTermScreenCell cell{};
  VTermValue value;
  vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &value);
  cell.attrs.bold = value.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &value);
  cell.attrs.underline = static_cast<unsigned>(value.number) & 3;
  vterm_state_get_penattr(state, VTERM_ATTR_ITALIC, &value);
  cell.attrs.italic = value.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &value);
  cell.attrs.blink = value.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &value);
  cell.attrs.reverse = (value.boolean != 0) != reverseScreen;
  vterm_state_get_penattr(state, VTERM_ATTR_STRIKE, &value);
  cell.attrs.strike = value.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_FONT, &value);
  cell.attrs.font = static_cast<unsigned>(value.number) & 15;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  cell.fg = value.color;
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  cell.bg = value.color;
  cell.width = 1;
  return cell;
}

}  // namespace

// A run of plain text on the bottom row that scrolls `S` lines. libvterm would push the rows above the
// cursor and then each finished bottom row to the scrollback. Here the rows above go at once, the bottom
// row is followed in a copy up to the scroll that starts the last screenful (or earlier, so that libvterm
// still writes the run's last character and keeps it for a combining mark that may follow), and from
// there libvterm gets the text itself, with the cursor put where it stood; the rows it scrolls off first
// are the ones already taken and are dropped.
bool TTerminalScreen::TakeRun(QByteArrayView bytes, qsizetype from, TBottomCursor cursor) {
  const int rows = rows_;
  const int columns = columns_;
  const auto scrolls = static_cast<qsizetype>(scan_.scrolls.size());
  // The suffix starts at scroll k (1-based) and must scroll at least `rows` times itself.
  qsizetype k = 0;
  for (qsizetype j = scrolls - rows + 1; j > rows; --j) {
    const TPlainScroll& at = scan_.scrolls[static_cast<std::size_t>(j - 1)];
    // Waiting past the last column can be set up only there, not after a wide character.
    const bool settable = at.wrap || !at.phantom || at.column == columns - 1;
    if (settable && at.offset <= scan_.lastGlyph) {
      k = j;
      break;
    }
  }
  if (k == 0 || !SettingsAllowRuns()) {
    return false;
  }
  const TPlainScroll start = scan_.scrolls[static_cast<std::size_t>(k - 1)];

  for (int r = 0; r + 1 < rows; ++r) {
    std::vector<VTermScreenCell> cells(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      vterm_screen_get_cell(screen_, VTermPos{r, c}, &cells[static_cast<std::size_t>(c)]);
    }
    TTerminalCallbacks::PushLine(columns, cells.data(), this);
  }
  // The copy of the bottom row, as PushLine would read it out: cells outside [first, used) are all `fill`.
  std::vector<TTermCell> row(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{rows - 1, c}, &cell);
    row[static_cast<std::size_t>(c)] = TTerminalCallbacks::CellOf(*this, cell);
  }
  int first = 0;
  int used = columns;
  bool filled = false;  // `fill` is not yet known
  // The row holds the right half of a wide character (else every width is 1).
  bool wide = std::any_of(row.begin(), row.end(),
                          [](const TTermCell& cell) { return cell.ch == TTermCell::kRightHalf; });
  const auto penCell = [&] { return TTerminalCallbacks::CellOf(*this, PenCell(state_, reverseScreen_)); };
  TTermCell pen = penCell();
  TTermCell fill = pen;
  // Widths as libvterm reads them out (a cell is wide when the next one is its right half), trailing
  // blanks left off.
  const auto push = [&] {
    int end = filled && Blank(fill) ? used : columns;
    for (int c = 0; wide && c < end; ++c) {
      row[static_cast<std::size_t>(c)].width =
          c + 1 < columns && row[static_cast<std::size_t>(c) + 1].ch == TTermCell::kRightHalf ? 2 : 1;
    }
    while (end > 0 && Blank(row[static_cast<std::size_t>(end) - 1])) {
      --end;
    }
    // Up to the first cell written since the row scrolled in, the row is its erased cells.
    AddLine(row.data(), row.data() + end,
            filled && fill.ch == 0 ? static_cast<std::size_t>(std::min(first, end)) : 0);
  };
  // libvterm erases the row that scrolls in with its pen.
  const auto scroll = [&] {
    push();
    if (filled && SameCell(pen, fill)) {
      std::fill(row.begin() + first, row.begin() + std::max(first, used), pen);
    } else {
      std::fill(row.begin(), row.end(), pen);
    }
    fill = pen;
    filled = true;
    wide = false;
    first = columns;
    used = 0;
  };
  const bool tabs = stream_.DefaultTabs();
  for (qsizetype at = from; at < start.offset;) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    if (c >= 0x20 && c < 0x7f) {  // printable ASCII, most of any run: row by row
      for (qsizetype left = PrintableAscii(bytes, at, start.offset); left > 0;) {
        int column = 0;
        const int placed = cursor.Printable(left, column);
        if (column < 0) {
          scroll();
          column = 0;
        }
        for (int i = 0; i < placed; ++i) {
          TTermCell& cell = row[static_cast<std::size_t>(column + i)];
          cell = pen;
          cell.ch = static_cast<unsigned char>(bytes[at + i]);
        }
        first = std::min(first, column);
        used = std::max(used, column + placed);
        at += placed;
        left -= placed;
      }
      continue;
    }
    const TPlainToken token = NextPlainToken(bytes, at, tabs, widths_);
    if (token.kind == TPlainToken::Glyph) {
      int column = 0;
      if (cursor.Glyph(token.width, column)) {
        scroll();
      }
      TTermCell& cell = row[static_cast<std::size_t>(column)];
      cell = pen;
      cell.ch = token.ch;
      if (token.width == 2) {
        row[static_cast<std::size_t>(column) + 1].ch = TTermCell::kRightHalf;
        wide = true;
      }
      first = std::min(first, column);
      used = std::max(used, column + token.width);
    } else if (token.kind == TPlainToken::Control) {
      if (cursor.Control(token.control)) {
        scroll();
      } else if (token.control == 0x07) {
        bell_ = true;
      }
    } else {
      vterm_input_write(vt_, bytes.data() + at, static_cast<size_t>(token.size));
      pen = penCell();
    }
    at += token.size;
  }
  push();
  fastLines_ += static_cast<std::uint64_t>(rows - 1 + k);

  // The cursor where it stood before scroll k, waiting past the last column when it did (a character
  // written there sets that up; the row it is on is among those dropped).
  QByteArray setup = "\x1b[" + QByteArray::number(rows) + ";";
  if (start.wrap || start.phantom) {
    setup += QByteArray::number(columns) + "Hx";
  } else {
    setup += QByteArray::number(start.column + 1) + "H";
  }
  vterm_input_write(vt_, setup.constData(), static_cast<size_t>(setup.size()));
  suppressPushes_ = rows;
  vterm_input_write(vt_, bytes.data() + start.offset, static_cast<size_t>(scan_.end - start.offset));
  Q_ASSERT(suppressPushes_ == 0);
  suppressPushes_ = 0;
  // Plain text holds no REP; the stream learns the last character printed.
  stream_.Advance(bytes.sliced(from, scan_.end - from));
  changed_ = true;
  return true;
}

// libvterm's width for a character, from writing it after a letter on a scratch terminal: a combining
// mark joins the letter and moves nothing.
int TTerminalScreen::ProbeWidth(char32_t ch) {
  if (widthProbe_ == nullptr) {
    widthProbe_ = vterm_new(1, 8);
    vterm_set_utf8(widthProbe_, 1);
    vterm_screen_reset(vterm_obtain_screen(widthProbe_), 1);
  }
  const QByteArray text = "\r\x1b[Ka" + QString::fromUcs4(&ch, 1).toUtf8();
  vterm_input_write(widthProbe_, text.constData(), static_cast<size_t>(text.size()));
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(widthProbe_), &pos);
  VTermScreenCell cell{};
  vterm_screen_get_cell(vterm_obtain_screen(widthProbe_), VTermPos{0, 1}, &cell);
  const int width = pos.col - 1;
  if ((width != 1 && width != 2) || cell.chars[0] != ch || cell.chars[1] != 0 || cell.width != width) {
    return 0;
  }
  return width;
}
