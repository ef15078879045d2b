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

bool Blank(const TTermCell& cell) {
  return cell.ch == 0 && cell.bg == TTerminalScreen::kDefaultBackground &&
         (cell.flags & TTermCell::Inverse) == 0;
}

}  // namespace

struct TTerminalCallbacks {
  // xterm's 256 colours beyond the first 16 (libvterm's own cube steps evenly), as the boards' colour
  // tables assume.
  static void ToRgb(const TTerminalScreen& self, VTermColor& colour) {
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx >= 16) {
      static constexpr std::uint8_t kLevels[] = {0, 95, 135, 175, 215, 255};
      const int index = colour.indexed.idx;
      if (index < 232) {
        const int n = index - 16;
        vterm_color_rgb(&colour, kLevels[n / 36], kLevels[(n / 6) % 6], kLevels[n % 6]);
      } else {
        const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
        vterm_color_rgb(&colour, grey, grey, grey);
      }
      return;
    }
    vterm_screen_convert_color_to_rgb(self.screen_, &colour);
  }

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
    if (prop == VTERM_PROP_ALTSCREEN) {
      self->altScreen_ = value->boolean != 0;
    } else if (prop == VTERM_PROP_CURSORVISIBLE) {
      self->cursorVisible_ = value->boolean != 0;
    }
    self->changed_ = true;
    return 1;
  }

  static int Bell(void* user) {
    static_cast<TTerminalScreen*>(user)->bell_ = true;
    return 1;
  }

  // A line scrolled off the top of the main screen: kept without its trailing blanks, which are found
  // before any colour is converted (a flood of short lines is mostly blanks).
  static int PushLine(int columns, const VTermScreenCell* cells, void* user) {
    auto* self = static_cast<TTerminalScreen*>(user);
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
    self->scrollback_.push_back(std::move(line));
    if (self->scrollback_.size() > TTerminalScreen::kScrollbackLines) {
      self->scrollback_.pop_front();
      ++self->dropped_;
    }
    self->changed_ = true;
    return 1;
  }

  // The screen grew taller: the newest scrollback line comes back down.
  static int PopLine(int columns, VTermScreenCell* cells, void* user) {
    auto* self = static_cast<TTerminalScreen*>(user);
    if (self->scrollback_.empty()) {
      return 0;
    }
    const std::vector<TTermCell>& line = self->scrollback_.back();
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
    self->scrollback_.pop_back();
    self->changed_ = true;
    return 1;
  }

  static void Output(const char* bytes, size_t length, void* user) {
    const auto* self = static_cast<const TTerminalScreen*>(user);
    if (self->probing_) {
      self->probed_.append(bytes, static_cast<qsizetype>(length));
    } else {
      const_cast<TTerminalScreen*>(self)->answer_.append(bytes, static_cast<qsizetype>(length));
    }
  }
};

namespace {

const VTermScreenCallbacks kCallbacks = {
    TTerminalCallbacks::Damage, nullptr, TTerminalCallbacks::MoveCursor, TTerminalCallbacks::TermProp,
    TTerminalCallbacks::Bell,   nullptr, TTerminalCallbacks::PushLine,   TTerminalCallbacks::PopLine,
};

}  // namespace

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
}

TTerminalScreen::~TTerminalScreen() {
  vterm_free(vt_);
}

void TTerminalScreen::Feed(QStringView text) {
  const QByteArray utf8 = text.toUtf8();
  vterm_input_write(vt_, utf8.constData(), static_cast<size_t>(utf8.size()));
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
  vterm_set_size(vt_, rows, columns);
  vterm_screen_flush_damage(screen_);
  changed_ = true;
}

void TTerminalScreen::Clear() {
  scrollback_.clear();
  static const char kClear[] = "\x1b[H\x1b[2J";
  vterm_input_write(vt_, kClear, sizeof kClear - 1);
  vterm_screen_flush_damage(screen_);
  changed_ = true;
}

std::vector<TTermCell> TTerminalScreen::Line(std::size_t line) const {
  if (line < scrollback_.size()) {
    return scrollback_[line];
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
    lines.append(LineText(scrollback_.size() + static_cast<std::size_t>(row)));
  }
  return lines.join(u'\n');
}

int TTerminalScreen::CursorRow() const {
  VTermPos pos;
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
  probing_ = true;
  probed_.clear();
  press(vt_);
  probing_ = false;
  return std::exchange(probed_, QByteArray());
}

bool TTerminalScreen::ApplicationCursor() const {
  return Probe([](VTerm* vt) { vterm_keyboard_key(vt, VTERM_KEY_UP, VTERM_MOD_NONE); }) == "\x1bOA";
}

QByteArray TTerminalScreen::PasteStart() const {
  return Probe([](VTerm* vt) { vterm_keyboard_start_paste(vt); });
}

QByteArray TTerminalScreen::PasteEnd() const {
  return Probe([](VTerm* vt) { vterm_keyboard_end_paste(vt); });
}

bool TTerminalScreen::TakeChanged() {
  return std::exchange(changed_, false);
}
