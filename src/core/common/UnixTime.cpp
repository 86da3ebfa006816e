// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/common/UnixTime.h"

#include <QStringList>

#include <array>
#include <cmath>

namespace {

// Turns calendar fields into Unix seconds by plain arithmetic, extracts the time of day from an
// instant and measures the gap between two clock times. UnixFromDate checks the ranges first, then
// adds the start of the year, the lengths of the earlier months and the rest; the year and month
// helpers both rely on IsLeapYear. ZeitParse is independent of these and works on text through
// clockSeconds and secondsText.
constexpr qint64 kDay = 86400;
constexpr qint64 kHour = 3600;
constexpr qint64 kMinute = 60;
constexpr qint64 kYear = 365 * kDay;
constexpr qint64 kLeapYear = 366 * kDay;
// Counting from 1998 saves most of the loop for the years the program meets.
constexpr qint32 kShortcutYear = 98;
// January 1, 1998: 28 years with 7 leap days make 10227 days of 86400 seconds.
constexpr qint64 kShortcutStart = 883612800;

// February has 28 days here; MonthSeconds adds the leap day.
constexpr std::array<qint64, 12> kMonthSeconds = {31 * kDay, 28 * kDay, 31 * kDay, 30 * kDay,
                                                  31 * kDay, 30 * kDay, 31 * kDay, 31 * kDay,
                                                  30 * kDay, 31 * kDay, 30 * kDay, 31 * kDay};

bool inRange(qint32 v, qint32 low, qint32 high)
{
    return v >= low && v <= high;
}

QString twoDigits(qint64 n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// "h:m:s" (missing parts count as 0) or a plain number, in seconds; text that is no number counts as 0.
double clockSeconds(const QString &text)
{
    if (!text.contains(u':'))
        return text.trimmed().toDouble();
    const QStringList parts = text.split(u':');
    // Each part is rounded down, and parts after the third are ignored: "1:30" gives 3600 + 1800 =
    // 5400.
    const auto part = [&parts](int i) {
        return i < parts.size() ? std::floor(parts.at(i).trimmed().toDouble()) : 0.0;
    };
    return part(0) * kHour + part(1) * kMinute + part(2);
}

QString secondsText(double seconds)
{
    // Fifteen significant digits keep whole seconds free of an exponent, which the default of six
    // would not from a million on.
    return QString::number(seconds, 'g', 15);
}

} // namespace

int IsLeapYear(qint32 year)
{
    // Widened before adding so that a large year cannot overflow. 100 means 2000, a leap year; 200
    // means 2100, which is not.
    const qint64 y = qint64(year) + 1900;
    return ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0) ? 1 : 0;
}

qint64 MonthSeconds(qint32 year, qint32 month)
{
    // Must come before the table access, which uses month - 1 as its index.
    if (!inRange(month, 1, 12))
        return 0;
    return kMonthSeconds[size_t(month - 1)] + (month == 2 && IsLeapYear(year) ? kDay : 0);
}

qint64 YearStartSeconds(qint32 year)
{
    qint32 y = 70;
    qint64 result = 0;
    if (year >= kShortcutYear) {
        y = kShortcutYear;
        result = kShortcutStart;
    }
    // Adds the years before the wanted one: 100 starts at 98 and adds 1998 and 1999. Years up to
    // 70 add nothing and give 0.
    for (; y < year; ++y)
        result += IsLeapYear(y) ? kLeapYear : kYear;
    return result;
}

qint64 UnixFromDate(const UnixTimeRecord &r)
{
    if (!inRange(r.seconds, 0, 59) || !inRange(r.minutes, 0, 59) || !inRange(r.hours, 0, 23) ||
        !inRange(r.year, 70, 138) || !inRange(r.month, 1, 12) || !inRange(r.day, 1, 31))
        return -1;
    qint64 result = YearStartSeconds(r.year);
    for (qint32 m = 1; m < r.month; ++m)
        result += MonthSeconds(r.year, m);
    // A day beyond the month's end runs into the next month: February 30 of a common year gives
    // March 2.
    return result + (r.day - 1) * kDay + r.hours * kHour + r.minutes * kMinute + r.seconds;
}

QString DateFromUnix(qint64 unixSeconds)
{
    // % keeps the sign of a negative instant, so a day is added and the remainder taken again: -1
    // becomes 86399, "23:59:59".
    const qint64 r = ((unixSeconds % kDay) + kDay) % kDay;
    return twoDigits(r / kHour) + u':' + twoDigits(r % kHour / kMinute) + u':' + twoDigits(r % kMinute);
}

qint64 ZeitParse(QString &first, QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return 0;
    double a = clockSeconds(first);
    const double b = clockSeconds(second);
    // "0:10" after "23:50" is 600 against 85800; with the day added it is 87000, a gap of 1200
    // seconds.
    if (a < b)
        a += kDay;
    first = secondsText(a);
    second = secondsText(b);
    return qint64(std::floor(a - b));
}

qint64 ZeitParse(const QString &first, const QString &second)
{
    QString a = first;
    QString b = second;
    return ZeitParse(a, b);
}
