// The bytes each key sends in the terminal view, held to what xterm sends (TERM=xterm-256color boards
// read them from terminfo): a wrong byte here is a dead arrow key, a Backspace that prints ^? or an
// Enter that runs a command twice.
#include <gtest/gtest.h>

#include "TerminalKeys.h"

namespace {

constexpr auto kNone = Qt::NoModifier;
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kAlt = Qt::AltModifier;

// One row of the table. An empty optional in bytes means the key must yield no result at all,
// which is a different expectation from an empty byte array.
struct TKeyCase {
  const char* name;
  // The Qt key code does not carry the letter's case: Key_B with Alt expects a small b and Key_B
  // with Alt and Shift a capital B, so the case has to come from the modifiers.
  int key;
  Qt::KeyboardModifiers modifiers;
  TKeyOptions options;
  std::optional<QByteArray> bytes;
};

// Built from no values, so the rows that use it also hold the defaults of TKeyOptions in place: CR
// for Enter, DEL for Backspace, and arrows that start with ESC [.
const TKeyOptions kDefault{};
// The values are positional: Enter, Backspace, application mode. This set and the three after it
// each differ from the default behaviour in one value, so a failing row points at one option.
const TKeyOptions kLf{TEnterSends::Lf, TBackspaceSends::Del, false};
const TKeyOptions kCrLf{TEnterSends::CrLf, TBackspaceSends::Del, false};
const TKeyOptions kBs{TEnterSends::Cr, TBackspaceSends::Bs, false};
// In application mode plain arrows and Home go from ESC [ to ESC O, while a held modifier brings
// back the ESC [ form, because the modifier number needs a parameter to sit in.
const TKeyOptions kApplication{TEnterSends::Cr, TBackspaceSends::Del, true};

// The modifier number is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl, so Ctrl+Right is 1;5C and
// Shift+Up is 1;2A. Ctrl with a letter keeps its low five bits: C is 0x43 and gives 0x03. NUL rows
// give a length, since a byte array made from a plain literal ends at the first NUL. ESC and a
// following b are two literals, since \x1bb would be read as one hex escape. The option sets above
// must stay defined before this table, which copies them during start-up.
const TKeyCase kCases[] = {
    {"enter sends CR by default", Qt::Key_Return, kNone, kDefault, QByteArray("\r")},
    {"keypad enter is enter", Qt::Key_Enter, Qt::KeypadModifier, kDefault, QByteArray("\r")},
    {"enter as LF", Qt::Key_Return, kNone, kLf, QByteArray("\n")},
    {"enter as CR LF", Qt::Key_Return, kNone, kCrLf, QByteArray("\r\n")},
    {"backspace sends DEL by default", Qt::Key_Backspace, kNone, kDefault, QByteArray("\x7f")},
    {"backspace as BS", Qt::Key_Backspace, kNone, kBs, QByteArray("\b")},
    {"ctrl+backspace sends the other one", Qt::Key_Backspace, kCtrl, kDefault, QByteArray("\b")},
    {"tab", Qt::Key_Tab, kNone, kDefault, QByteArray("\t")},
    {"shift+tab", Qt::Key_Backtab, kShift, kDefault, QByteArray("\x1b[Z")},
    {"escape", Qt::Key_Escape, kNone, kDefault, QByteArray("\x1b")},
    {"up", Qt::Key_Up, kNone, kDefault, QByteArray("\x1b[A")},
    {"down", Qt::Key_Down, kNone, kDefault, QByteArray("\x1b[B")},
    {"right", Qt::Key_Right, kNone, kDefault, QByteArray("\x1b[C")},
    {"left", Qt::Key_Left, kNone, kDefault, QByteArray("\x1b[D")},
    {"keypad arrow is an arrow", Qt::Key_Up, Qt::KeypadModifier, kDefault, QByteArray("\x1b[A")},
    {"up in application mode", Qt::Key_Up, kNone, kApplication, QByteArray("\x1bOA")},
    {"left in application mode", Qt::Key_Left, kNone, kApplication, QByteArray("\x1bOD")},
    {"ctrl+right", Qt::Key_Right, kCtrl, kDefault, QByteArray("\x1b[1;5C")},
    {"shift+up", Qt::Key_Up, kShift, kDefault, QByteArray("\x1b[1;2A")},
    {"ctrl+up in application mode keeps CSI", Qt::Key_Up, kCtrl, kApplication, QByteArray("\x1b[1;5A")},
    {"home", Qt::Key_Home, kNone, kDefault, QByteArray("\x1b[H")},
    {"end", Qt::Key_End, kNone, kDefault, QByteArray("\x1b[F")},
    {"home in application mode", Qt::Key_Home, kNone, kApplication, QByteArray("\x1bOH")},
    {"insert", Qt::Key_Insert, kNone, kDefault, QByteArray("\x1b[2~")},
    {"delete", Qt::Key_Delete, kNone, kDefault, QByteArray("\x1b[3~")},
    {"page up", Qt::Key_PageUp, kNone, kDefault, QByteArray("\x1b[5~")},
    {"page down", Qt::Key_PageDown, kNone, kDefault, QByteArray("\x1b[6~")},
    {"ctrl+page down", Qt::Key_PageDown, kCtrl, kDefault, QByteArray("\x1b[6;5~")},
    {"F1", Qt::Key_F1, kNone, kDefault, QByteArray("\x1bOP")},
    {"F2", Qt::Key_F2, kNone, kDefault, QByteArray("\x1bOQ")},
    {"F3", Qt::Key_F3, kNone, kDefault, QByteArray("\x1bOR")},
    {"F4", Qt::Key_F4, kNone, kDefault, QByteArray("\x1bOS")},
    {"shift+F1", Qt::Key_F1, kShift, kDefault, QByteArray("\x1b[1;2P")},
    {"F5", Qt::Key_F5, kNone, kDefault, QByteArray("\x1b[15~")},
    {"F6", Qt::Key_F6, kNone, kDefault, QByteArray("\x1b[17~")},
    {"F7", Qt::Key_F7, kNone, kDefault, QByteArray("\x1b[18~")},
    {"F8", Qt::Key_F8, kNone, kDefault, QByteArray("\x1b[19~")},
    {"F9", Qt::Key_F9, kNone, kDefault, QByteArray("\x1b[20~")},
    {"F10", Qt::Key_F10, kNone, kDefault, QByteArray("\x1b[21~")},
    {"F11", Qt::Key_F11, kNone, kDefault, QByteArray("\x1b[23~")},
    {"F12", Qt::Key_F12, kNone, kDefault, QByteArray("\x1b[24~")},
    {"ctrl+F5", Qt::Key_F5, kCtrl, kDefault, QByteArray("\x1b[15;5~")},
    {"ctrl+a", Qt::Key_A, kCtrl, kDefault, QByteArray("\x01")},
    {"ctrl+c interrupts", Qt::Key_C, kCtrl, kDefault, QByteArray("\x03")},
    {"ctrl+d", Qt::Key_D, kCtrl, kDefault, QByteArray("\x04")},
    {"ctrl+z", Qt::Key_Z, kCtrl, kDefault, QByteArray("\x1a")},
    {"ctrl+space is NUL", Qt::Key_Space, kCtrl, kDefault, QByteArray(1, '\0')},
    {"ctrl+@ is NUL", Qt::Key_At, kCtrl, kDefault, QByteArray(1, '\0')},
    {"ctrl+[ is ESC", Qt::Key_BracketLeft, kCtrl, kDefault, QByteArray("\x1b")},
    {"ctrl+\\ is FS", Qt::Key_Backslash, kCtrl, kDefault, QByteArray("\x1c")},
    {"ctrl+] is GS (telnet's escape)", Qt::Key_BracketRight, kCtrl, kDefault, QByteArray("\x1d")},
    {"ctrl+_ is US", Qt::Key_Underscore, kCtrl, kDefault, QByteArray("\x1f")},
    {"alt+b is ESC b", Qt::Key_B, kAlt, kDefault,
     QByteArray("\x1b"
                "b")},
    {"alt+shift+b is ESC B", Qt::Key_B, kAlt | kShift, kDefault,
     QByteArray("\x1b"
                "B")},
    {"ctrl+alt+c is ESC ETX", Qt::Key_C, kCtrl | kAlt, kDefault, QByteArray("\x1b\x03")},
    {"a letter is text", Qt::Key_A, kNone, kDefault, std::nullopt},
    {"a shifted letter is text", Qt::Key_A, kShift, kDefault, std::nullopt},
    {"a digit is text", Qt::Key_5, kNone, kDefault, std::nullopt},
    {"a lone modifier sends nothing", Qt::Key_Control, kCtrl, kDefault, std::nullopt},
    {"ctrl+comma sends nothing", Qt::Key_Comma, kCtrl, kDefault, std::nullopt},
};

// Carries no state of its own; the fixture exists to hand one table row to each run of the test.
class TerminalKeys : public testing::TestWithParam<TKeyCase> {};

TEST_P(TerminalKeys, SendWhatXtermSends) {
  const TKeyCase& c = GetParam();
  const std::optional<QByteArray> bytes = TerminalKeyBytes(c.key, c.modifiers, c.options);
  // Compares presence first and stops on a mismatch, so the byte comparison below never opens an
  // empty optional on either side.
  ASSERT_EQ(bytes.has_value(), c.bytes.has_value()) << c.name;
  if (bytes) {
    // Compared as hex so that a failure prints readable values such as 1b 5b 41 instead of raw
    // control bytes.
    EXPECT_EQ(bytes->toHex(' ').toStdString(), c.bytes->toHex(' ').toStdString()) << c.name;
  }
}

// Turns each table row into a test of its own, so one wrong key does not hide the others.
INSTANTIATE_TEST_SUITE_P(Table, TerminalKeys, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TKeyCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and the row names hold spaces and signs. The index is used
                           // instead, so a row put in the middle renumbers those after it; the
                           // readable name appears in the failure message.
                           return "case" + std::to_string(info.index);
                         });

}  // namespace
