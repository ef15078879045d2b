#pragma once
// The stamp that starts every receive and echo line: "【2018-08-08 14:05:09", local time, the hour,
// minute and second joined by the locale's time separator.

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <functional>

// The stamp for a given local time and separator.
QString FormatLogStamp(const QDateTime& localTime, QChar timeSeparator);

// The character the locale puts between hours and minutes; ":" when its format names none.
QChar LocaleTimeSeparator(const QLocale& locale);

// Where the stamps take the time from; tests replace it with a fixed clock.
std::function<QDateTime()>& LogClock();

// The stamp for now, in the default locale.
QString LogStamp();
