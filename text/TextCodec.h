#pragma once
// Where text meets bytes: the encoding the user chose and, for a stream of received blocks, what is left
// of a character that a block boundary cut in two. Everything that turns bytes into text or text into
// bytes (receive lines, echo lines, sending, send file, saved log, captures) goes through a TTextCodec.
//
// One object per stream of bytes: the window keeps one for the receive area and starts it afresh for each
// opening of the port. Another reader of the same bytes makes its own with the same Encoding(), so that
// the two do not share the unfinished character.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <optional>

// How an encoding the system chose (系统) cuts a character across two blocks: as UTF-8, as a double-byte
// code page with leads 0x81-0xFE (GBK, Big5), or never (a single-byte code page). `decode` reads bytes in
// that encoding.
enum class TSystemCut { Utf8, DoubleByte, None };
TSystemCut SystemCutOf(const std::function<QString(QByteArrayView)>& decode);

enum class TEncoding { System, Utf8, Gb18030, Big5, Latin1, Auto };

class TTextCodec {
 public:
  static constexpr std::array<TEncoding, 6> kAll{TEncoding::System, TEncoding::Utf8,   TEncoding::Gb18030,
                                                 TEncoding::Big5,   TEncoding::Latin1, TEncoding::Auto};

  explicit TTextCodec(TEncoding encoding = TEncoding::System);

  TEncoding Encoding() const { return encoding_; }
  // Also starts a fresh stream.
  void SetEncoding(TEncoding encoding);

  // The next block of the stream as text. A character cut off at the end of the block is held back and
  // comes out whole at the start of the next block's text; a byte that cannot start or continue a
  // character becomes one U+FFFD. With Auto each block (with what was held back) is read as UTF-8 if it is
  // valid UTF-8, as GB18030 otherwise.
  QString Decode(QByteArrayView block);
  // Forgets a held-back partial character: the next block starts a new stream.
  void Reset();

  // A whole text at once (a file): nothing is held back.
  QString DecodeAll(QByteArrayView bytes) const;
  // Text to bytes; a character the encoding cannot hold becomes "?". Auto writes UTF-8.
  QByteArray Encode(QStringView text) const;

  // The name shown in the menu and the status bar, and the one kept in the settings.
  static QString Caption(TEncoding encoding);
  static QString Key(TEncoding encoding);
  static std::optional<TEncoding> FromKey(const QString& key);

 private:
  TEncoding encoding_;
  QByteArray held_;  // the unfinished character at the end of the last block
};
