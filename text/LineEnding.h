#pragma once
// The line ending a text send puts where the send box breaks its lines, and optionally at its end.

#include <QByteArray>
#include <QString>
#include <span>

enum class TLineEnding { CrLf, Lf, Cr, None };

// Every choice, in the order the menu offers them.
std::span<const TLineEnding> AllLineEndings();

// The menu's name of a choice ("CR LF", "LF", "CR", "无"), also its name in saved files.
QString LineEndingName(TLineEnding ending);
TLineEnding LineEndingFromName(const QString& name, TLineEnding fallback = TLineEnding::CrLf);

// The characters of the ending itself.
QString LineEndingText(TLineEnding ending);

// The text with each of its line breaks (LF, or CR LF) written as the ending; a lone CR is a character like
// any other, as the send box holds it. With atEnd, the ending is also added after the last line unless the
// text is empty or already ends with a break.
QString WithLineEnding(const QString& text, TLineEnding ending, bool atEnd);
