// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/common/UnixTime.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Takes the fields from the smallest unit to the largest. Months count from 1 and years from 1900,
// so 1 March 2000 is rec(0, 0, 0, 1, 3, 100).
UnixTimeRecord rec(int s, int mi, int h, int d, int mo, int y)
{
    UnixTimeRecord r;
    r.seconds = s;
    r.minutes = mi;
    r.hours = h;
    r.day = d;
    r.month = mo;
    r.year = y;
    return r;
}

// 1 January 1998 in UTC: 28 years of 365 days plus 7 leap days are 10227 days of 86400 seconds.
constexpr qint64 k1998 = 883612800;

} // namespace

TEST(UnixTimeTest, UnixFromDate)
{
    struct Case
    {
        const char *name;
        UnixTimeRecord record;
        qint64 expected;
    };
    // Valid years run from 70 to 138, and a field out of range gives -1, which cannot be mistaken
    // for the epoch itself, 0. The day is checked against 31 only, not against its month, so 31
    // April runs on into 1 May. The 790 days are 365 + 365 + 31 + 29. The last second of 2038
    // exceeds 2147483647 and needs the 64-bit result.
    const Case cases[] = {
        {"1970-01-01 00:00:00", rec(0, 0, 0, 1, 1, 70), 0},
        {"1970-01-01 00:00:01", rec(1, 0, 0, 1, 1, 70), 1},
        {"1998-01-01", rec(0, 0, 0, 1, 1, 98), k1998},
        {"2000-03-01: 790 days after 1998", rec(0, 0, 0, 1, 3, 100), k1998 + 790 * 86400LL},
        {"1997-12-31 23:59:59", rec(59, 59, 23, 31, 12, 97), k1998 - 1},
        {"2024-02-29 12:34:56", rec(56, 34, 12, 29, 2, 124), 1709210096},
        {"31 April counts as 1 May", rec(0, 0, 0, 31, 4, 101), 988675200},
        {"2038-01-19 03:14:07", rec(7, 14, 3, 19, 1, 138), 2147483647},
        {"past 2038-01-19 stays whole", rec(59, 59, 23, 31, 12, 138), 2177452799LL},
        {"seconds 60", rec(60, 0, 0, 1, 1, 100), -1},
        {"seconds -1", rec(-1, 0, 0, 1, 1, 100), -1},
        {"minutes 60", rec(0, 60, 0, 1, 1, 100), -1},
        {"hours 24", rec(0, 0, 24, 1, 1, 100), -1},
        {"year 69", rec(0, 0, 0, 1, 1, 69), -1},
        {"year 139", rec(0, 0, 0, 1, 1, 139), -1},
        {"month 0", rec(0, 0, 0, 1, 0, 100), -1},
        {"month 13", rec(0, 0, 0, 1, 13, 100), -1},
        {"day 0", rec(0, 0, 0, 0, 1, 100), -1},
        {"day 32", rec(0, 0, 0, 32, 1, 100), -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UnixFromDate(c.record), c.expected) << c.name;
}

TEST(UnixTimeTest, AgreesWithTheCalendarForEveryMonthStart)
{
    for (int year = 70; year <= 137; ++year) {
        for (int month = 1; month <= 12; ++month) {
            // Qt's calendar serves as the independent reference. UTC is required, as a local zone
            // would shift the result by its offset.
            const QDateTime utc(QDate(1900 + year, month, 1), QTime(0, 0), QTimeZone::utc());
            EXPECT_EQ(UnixFromDate(rec(0, 0, 0, 1, month, year)), utc.toSecsSinceEpoch())
                << year << "/" << month;
        }
    }
}

TEST(UnixTimeTest, CalendarHelpers)
{
    // 1900 and 2100 divide by four but are no leap years, while 2000 is one, so the full century
    // rule is needed.
    EXPECT_EQ(IsLeapYear(100), 1); // 2000
    EXPECT_EQ(IsLeapYear(96), 1);
    EXPECT_EQ(IsLeapYear(99), 0);
    EXPECT_EQ(IsLeapYear(0), 0);   // 1900
    EXPECT_EQ(IsLeapYear(200), 0); // 2100
    EXPECT_EQ(MonthSeconds(99, 2), 2419200);
    EXPECT_EQ(MonthSeconds(100, 2), 2505600);
    EXPECT_EQ(MonthSeconds(100, 1), 2678400);
    EXPECT_EQ(MonthSeconds(100, 4), 2592000);
    // A month outside 1 to 12 has a length of 0 seconds.
    EXPECT_EQ(MonthSeconds(100, 0), 0);
    EXPECT_EQ(MonthSeconds(100, 13), 0);
    EXPECT_EQ(YearStartSeconds(70), 0);
    EXPECT_EQ(YearStartSeconds(71), 31536000);
    EXPECT_EQ(YearStartSeconds(97), k1998 - 31536000);
    EXPECT_EQ(YearStartSeconds(98), k1998);
    EXPECT_EQ(YearStartSeconds(101), 978307200);
}

TEST(UnixTimeTest, DateFromUnix)
{
    struct Case
    {
        qint64 t;
        const char *expected;
    };
    // Only the time of day is returned and whole days drop out, so 86400 gives midnight again. A
    // negative time counts back from midnight: -1 is the last second of the day before.
    const Case cases[] = {
        {0, "00:00:00"},
        {14 * 3600, "14:00:00"},
        {86399, "23:59:59"},
        {86400, "00:00:00"},
        {k1998 + 3661, "01:01:01"},
        {2147483647, "03:14:07"},
        {4102444800LL + 45296, "12:34:56"},
        {-1, "23:59:59"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DateFromUnix(c.t), QString::fromLatin1(c.expected)) << c.t;
    // The step has no common factor with 60, so seconds and minutes keep changing over the three
    // days; each result must be padded to the full eight characters.
    for (qint64 t = 0; t < 3 * 86400; t += 997)
        EXPECT_EQ(DateFromUnix(t).size(), 8) << t;
}

// Clock times across midnight count forward: a day is added to a negative difference.
TEST(UnixTimeTest, ZeitParseAcrossMidnight)
{
    struct Case
    {
        const char *name;
        QString first;
        QString second;
        qint64 expected;
    };
    // The result is the first time minus the second, plus 86400 if negative: 0:10:00 is 600,
    // 23:50:00 is 85800, and -85200 + 86400 = 1200. Clock times and plain seconds can be mixed, a
    // fraction is dropped (59.5 gives 59), and an empty side gives 0.
    const Case cases[] = {
        {"ten past to ten before midnight", QStringLiteral("0:10:00"), QStringLiteral("23:50:00"), 1200},
        {"noon to one hour earlier", QStringLiteral("13:00:00"), QStringLiteral("12:00:00"), 3600},
        {"second one hour later counts as across midnight", QStringLiteral("12:00:00"),
         QStringLiteral("13:00:00"), 86400 - 3600},
        {"early morning, second late evening", QStringLiteral("2:30:00"), QStringLiteral("23:00:00"), 12600},
        {"plain seconds", QStringLiteral("100"), QStringLiteral("40.5"), 59},
        {"mixed forms", QStringLiteral("0:01:00"), QStringLiteral("86370"), 90},
        {"equal", QStringLiteral("5:00:00"), QStringLiteral("18000"), 0},
        {"first empty", QString(), QStringLiteral("1:00:00"), 0},
        {"second empty", QStringLiteral("1:00:00"), QString(), 0},
        {"text that is no number counts as 0", QStringLiteral("x:y:z"), QStringLiteral("0"), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZeitParse(c.first, c.second), c.expected) << c.name;
}

TEST(UnixTimeTest, ZeitParseLeavesBothValuesAsSeconds)
{
    QString first = QStringLiteral("00:10:00");
    QString second = QStringLiteral("23:50:00");
    EXPECT_EQ(ZeitParse(first, second), 1200);
    // The added day is written back too: 600 + 86400 = 87000, so the two strings still differ by
    // the returned 1200.
    EXPECT_EQ(first, QStringLiteral("87000"));
    EXPECT_EQ(second, QStringLiteral("85800"));
}
