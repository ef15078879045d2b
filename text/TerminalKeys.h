#pragma once
// The bytes a key sends to the board in the terminal view, as xterm sends them: Enter and Backspace as
// chosen, Tab, Esc, arrows, Home/End, Insert/Delete, PgUp/PgDn, F1-F12 (with xterm's modifier forms),
// Ctrl+A..Z and Ctrl+[ \ ] ^ _ @ as control bytes, Alt+key as ESC and the key. Printable text is not
// here: the caller sends it in the chosen encoding.

#include <QByteArray>
#include <Qt>
#include <optional>

enum class TEnterSends { Cr = 0, Lf = 1, CrLf = 2 };
enum class TBackspaceSends { Del = 0, Bs = 1 };

struct TKeyOptions {
  TEnterSends enter = TEnterSends::Cr;
  TBackspaceSends backspace = TBackspaceSends::Del;
  // DECCKM: the board asked for cursor keys in application mode (ESC O A rather than ESC [ A).
  bool applicationCursor = false;
};

// The bytes for `key` with `modifiers` (Qt's keypad modifier is ignored); nullopt when the key is text to
// be sent as typed, or sends nothing.
std::optional<QByteArray> TerminalKeyBytes(int key, Qt::KeyboardModifiers modifiers,
                                           const TKeyOptions& options);
