// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// Unix seconds for the server's clock and ban times, with no time zone applied anywhere.

struct UnixTimeRecord
{
    qint32 seconds = 0; // 0..59
    qint32 minutes = 0; // 0..59
    qint32 hours = 0;   // 0..23
    qint32 day = 1;     // 1..31, not compared with the month's length
    qint32 month = 1;   // 1..12
    qint32 year = 70;   // years since 1900, 70..138
};

// The Unix seconds of the record, or -1 when a field is out of range. Instants after January 2038
// come back whole (the result is 64-bit).
qint64 UnixFromDate(const UnixTimeRecord &record);
// The time of day of the instant as "hh:mm:ss" (negative values count back from 1970).
QString DateFromUnix(qint64 unixSeconds);
// 1 for a leap year, else 0; `year` counts from 1900.
int IsLeapYear(qint32 year);
// The length of the month (1..12) in seconds; 0 for a month out of range.
qint64 MonthSeconds(qint32 year, qint32 month);
// Unix seconds at the start of January 1 of the year.
qint64 YearStartSeconds(qint32 year);

// Seconds from clock time `second` to clock time `first`. Each is "h:m:s" or a number of
// seconds; 0 when either is empty. A negative difference lies across midnight and gets a day
// added. The by-reference form leaves both values as seconds, `first` corrected.
qint64 ZeitParse(QString &first, QString &second);
qint64 ZeitParse(const QString &first, const QString &second);
