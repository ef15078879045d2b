#include "LogStamp.h"

#include <QRegularExpression>

namespace {

void AppendTwoDigits(QString& out, int value) {
  out += QChar(u'0' + value / 10);
  out += QChar(u'0' + value % 10);
}

}  // namespace

QString FormatLogStamp(const QDateTime& localTime, QChar timeSeparator) {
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
  return stamp;
}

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

std::function<QDateTime()>& LogClock() {
  // Reading the local time consults the time zone files each time; a flood stamps thousands of lines a
  // second, so the clock reads it once a second and keeps that within the second.
  static std::function<QDateTime()> clock = [] {
    thread_local qint64 lastSecond = -1;
    thread_local QDateTime last;
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (second != lastSecond) {
      last = QDateTime::currentDateTime();
      lastSecond = second;
    }
    return last;
  };
  return clock;
}

QString LogStamp() {
  thread_local qint64 cachedDay = -1;
  thread_local int cachedSecond = -1;
  thread_local QString cachedStamp;
  const QDateTime now = LogClock()();
  const qint64 day = now.date().toJulianDay();
  const int second = now.time().msecsSinceStartOfDay() / 1000;
  if (day != cachedDay || second != cachedSecond) {
    static const QChar separator = LocaleTimeSeparator(QLocale());
    cachedStamp = FormatLogStamp(now, separator);
    cachedDay = day;
    cachedSecond = second;
  }
  return cachedStamp;
}
