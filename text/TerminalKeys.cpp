/*
 * Translates one key press into terminal bytes, keeping no state between calls. The checks run in
 * order and the first that applies returns: named keys, function keys, Ctrl combinations, then Alt
 * with a letter. Cursor, editing and function keys carry their modifiers as a number inside the
 * sequence, while the simpler keys show Alt as a leading ESC.
 */
#include "TerminalKeys.h"

namespace {

// xterm's modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4; 1 means none.
int ModifierParameter(Qt::KeyboardModifiers modifiers) {
  // Ctrl+Shift gives 1 + 1 + 4 = 6, so Ctrl+Shift+Up goes out as ESC [ 1 ; 6 A.
  return 1 + (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) + (modifiers.testFlag(Qt::AltModifier) ? 2 : 0) +
         (modifiers.testFlag(Qt::ControlModifier) ? 4 : 0);
}

// A cursor-like key: ESC [ final, or ESC O final in application mode; with modifiers ESC [ 1 ; m final.
QByteArray CursorKey(char final, int modifier, bool application) {
  // Application mode only changes the unmodified form; a modified key reads the same in both
  // modes.
  if (modifier > 1) {
    return QByteArray("\x1b[1;") + QByteArray::number(modifier) + final;
  }
  return QByteArray(application ? "\x1bO" : "\x1b[") + final;
}

// A key of the editing pad or F5 and up: ESC [ n ~, with modifiers ESC [ n ; m ~.
QByteArray TildeKey(int number, int modifier) {
  // Shift+Delete has number 3 and modifier 2: ESC [ 3 ; 2 ~.
  QByteArray bytes = "\x1b[" + QByteArray::number(number);
  if (modifier > 1) {
    bytes += ';' + QByteArray::number(modifier);
  }
  return bytes + '~';
}

}  // namespace

std::optional<QByteArray> TerminalKeyBytes(int key, Qt::KeyboardModifiers modifiers,
                                           const TKeyOptions& options) {
  modifiers &= ~Qt::KeypadModifier;
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
  const bool alt = modifiers.testFlag(Qt::AltModifier);
  const int modifier = ModifierParameter(modifiers);
  // Not used for keys that go through CursorKey or TildeKey: their modifier number already
  // includes Alt, and a prefix would report it twice.
  const QByteArray meta = alt ? QByteArray("\x1b") : QByteArray();
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      switch (options.enter) {
        case TEnterSends::Lf:
          return meta + "\n";
        case TEnterSends::CrLf:
          return meta + "\r\n";
        case TEnterSends::Cr:
          // Leaves only the inner switch; the return below it sends the CR.
          break;
      }
      return meta + "\r";
    case Qt::Key_Backspace: {
      // Ctrl gives the other of the two, as xterm does, for a board that wants the one not chosen.
      const bool del = (options.backspace == TBackspaceSends::Del) != ctrl;
      // With Del chosen, plain Backspace sends 7F and Ctrl+Backspace 08; with Bs chosen the two
      // swap.
      return meta + (del ? QByteArray("\x7f") : QByteArray("\b"));
    }
    case Qt::Key_Tab:
      return meta + "\t";
    case Qt::Key_Backtab:
      // Qt reports Shift+Tab as this key of its own, so Shift needs no test under Key_Tab.
      return QByteArray("\x1b[Z");
    case Qt::Key_Escape:
      return meta + "\x1b";
    case Qt::Key_Up:
      return CursorKey('A', modifier, options.applicationCursor);
    case Qt::Key_Down:
      return CursorKey('B', modifier, options.applicationCursor);
    case Qt::Key_Right:
      return CursorKey('C', modifier, options.applicationCursor);
    case Qt::Key_Left:
      return CursorKey('D', modifier, options.applicationCursor);
    case Qt::Key_Home:
      return CursorKey('H', modifier, options.applicationCursor);
    case Qt::Key_End:
      return CursorKey('F', modifier, options.applicationCursor);
    case Qt::Key_Insert:
      return TildeKey(2, modifier);
    case Qt::Key_Delete:
      return TildeKey(3, modifier);
    case Qt::Key_PageUp:
      return TildeKey(5, modifier);
    case Qt::Key_PageDown:
      return TildeKey(6, modifier);
    default:
      break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F4) {
    // F1-F4 are SS3 P..S; with modifiers CSI 1 ; m P..S.
    const char final = static_cast<char>('P' + (key - Qt::Key_F1));
    // F3 is 'P' + 2 = 'R': ESC O R alone, ESC [ 1 ; 2 R with Shift.
    return modifier > 1 ? QByteArray("\x1b[1;") + QByteArray::number(modifier) + final
                        : QByteArray("\x1bO") + final;
  }
  if (key >= Qt::Key_F5 && key <= Qt::Key_F12) {
    // The numbers have gaps (no 16 or 22), so they are looked up, not computed: F11 is index 6,
    // giving 23.
    static constexpr int kNumbers[] = {15, 17, 18, 19, 20, 21, 23, 24};
    return TildeKey(kNumbers[key - Qt::Key_F5], modifier);
  }
  if (ctrl) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
      // Ctrl+C is 2 + 1 = 3. Shift makes no difference here.
      return meta + QByteArray(1, static_cast<char>(key - Qt::Key_A + 1));
    }
    switch (key) {
      case Qt::Key_At:
      case Qt::Key_Space:
      case Qt::Key_2:
        // Built by count and fill, because a "\0" literal would be read as an empty string and add
        // nothing.
        return meta + QByteArray(1, '\0');
      case Qt::Key_BracketLeft:
      case Qt::Key_3:
        return meta + "\x1b";
      case Qt::Key_Backslash:
      case Qt::Key_4:
        return meta + "\x1c";
      case Qt::Key_BracketRight:
      case Qt::Key_5:
        return meta + "\x1d";
      case Qt::Key_AsciiCircum:
      case Qt::Key_6:
        return meta + "\x1e";
      case Qt::Key_Underscore:
      case Qt::Key_Minus:
      case Qt::Key_7:
        return meta + "\x1f";
      case Qt::Key_Question:
      case Qt::Key_8:
        return meta + "\x7f";
      default:
        // Ctrl with any other key ends here, even with Alt held, so the Alt step below never sees
        // Ctrl.
        return std::nullopt;
    }
  }
  if (alt && key >= Qt::Key_A && key <= Qt::Key_Z) {
    // Qt gives the same key code for both cases of a letter, so Shift picks it: Alt+B sends ESC b,
    // Alt+Shift+B ESC B.
    const char letter =
        static_cast<char>(key - Qt::Key_A + (modifiers.testFlag(Qt::ShiftModifier) ? 'A' : 'a'));
    return meta + QByteArray(1, letter);
  }
  return std::nullopt;
}
