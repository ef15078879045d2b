/*
 * Builds the time stamp that opens a log line. LogStamp asks the replaceable clock for the time
 * and, at whole seconds, reuses the last text until the day or second changes; with milliseconds
 * it formats anew on each call. The clock and the stamp keep their caches per thread, so threads
 * do not share them.
 */
#include "LogStamp.h"

#include <QRegularExpression>

namespace {

// Takes 0 to 99: 9 becomes "09", while 100 would give a character beyond '9'.
void AppendTwoDigits(QString& out, int value) {
  out += QChar(u'0' + value / 10);
  out += QChar(u'0' + value % 10);
}

}  // namespace

QString FormatLogStamp(const QDateTime& localTime, QChar timeSeparator, bool millis) {
  const QDate date = localTime.date();
  const QTime time = localTime.time();
  QString stamp;
  stamp.reserve(20);
  stamp += u'【';
  stamp += QString::number(date.year()).rightJustified(4, u'0');
  stamp += u'-';
  AppendTwoDigits(stamp, date.month());
  stamp += u'-';
  AppendTwoDigits(stamp, date.day());
  stamp += u' ';
  AppendTwoDigits(stamp, time.hour());
  stamp += timeSeparator;
  AppendTwoDigits(stamp, time.minute());
  stamp += timeSeparator;
  AppendTwoDigits(stamp, time.second());
  if (millis) {
    const int ms = time.msec();
    stamp += u'.';
    // 7 ms gives "0" here and "07" below, so "007".
    stamp += QChar(u'0' + ms / 100);
    AppendTwoDigits(stamp, ms % 100);
  }
  return stamp;
}

// Takes the character right after the first run of h or H: "HH.mm" gives a full stop. A letter,
// digit, quote or space there is no usable separator, and the colon stands in.
QChar LocaleTimeSeparator(const QLocale& locale) {
  const QString format = locale.timeFormat(QLocale::ShortFormat);
  const qsizetype hour = format.indexOf(QRegularExpression(QStringLiteral("[hH]")));
  if (hour < 0) {
    return u':';
  }
  qsizetype i = hour;
  while (i < format.size() && (format[i] == u'h' || format[i] == u'H')) {
    ++i;
  }
  if (i < format.size() && !format[i].isLetterOrNumber() && format[i] != u'\'' && !format[i].isSpace()) {
    return format[i];
  }
  return u':';
}

// Returns a reference, so callers set the choice by assigning to the result.
bool& LogStampMillis() {
  static bool millis = false;
  return millis;
}

std::function<QDateTime()>& LogClock() {
  // Reading the local time consults the time zone files each time; a flood stamps thousands of lines a
  // second, so the clock reads it once a second and keeps that within the second. Stamps to the
  // millisecond add the milliseconds since then to the time of day, which needs no time zone.
  static std::function<QDateTime()> clock = [] {
    thread_local qint64 lastSecond = -1;
    thread_local QDateTime last;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = now / 1000;
    if (second != lastSecond) {
      last = QDateTime::fromMSecsSinceEpoch(second * 1000);
      lastSecond = second;
    }
    if (!LogStampMillis()) {
      return last;
    }
    // last lies on a whole second, so adding 0 to 999 ms cannot carry into the next second or past
    // midnight.
    return QDateTime(last.date(), last.time().addMSecs(static_cast<int>(now % 1000)));
  };
  return clock;
}

QString LogStamp() {
  thread_local qint64 cachedDay = -1;
  thread_local int cachedSecond = -1;
  thread_local QString cachedStamp;
  // The first call fetches the clock, the second runs it.
  const QDateTime now = LogClock()();
  if (LogStampMillis()) {
    // Read once, at first use: a later change of the default locale does not alter the separator.
    static const QChar separator = LocaleTimeSeparator(QLocale());
    return FormatLogStamp(now, separator, true);
  }
  const qint64 day = now.date().toJulianDay();
  const int second = now.time().msecsSinceStartOfDay() / 1000;
  // The day is compared too, since 14:05:09 is second 50709 on every day.
  if (day != cachedDay || second != cachedSecond) {
    static const QChar separator = LocaleTimeSeparator(QLocale());
    cachedStamp = FormatLogStamp(now, separator);
    cachedDay = day;
    cachedSecond = second;
  }
  return cachedStamp;
}
