#pragma once
// The stamp that starts every receive and echo line: "【2018-08-08 14:05:09", local time, the hour,
// minute and second joined by the locale's time separator.

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <functional>

// The stamp for a given local time and separator; with millis, the milliseconds follow the seconds after a
// full stop ("【2018-08-08 14:05:09.123").
QString FormatLogStamp(const QDateTime& localTime, QChar timeSeparator, bool millis = false);

// Whether stamps are given to the millisecond (设置 → 时间戳); to the second unless set.
bool& LogStampMillis();

// The character the locale puts between hours and minutes; ":" when its format names none.
QChar LocaleTimeSeparator(const QLocale& locale);

// Where the stamps take the time from; tests replace it with a fixed clock.
std::function<QDateTime()>& LogClock();

// The stamp for now, in the default locale, to the second or the millisecond as LogStampMillis says.
QString LogStamp();
