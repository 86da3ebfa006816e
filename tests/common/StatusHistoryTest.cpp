// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ProgramFixture.h"

#include "common/StatusHistory.h"
#include "core/platform/TickCount.h"
#include "mainwin/MainMdi.h"

#include <QLabel>

// Checks the history of status messages, a ring of 999 numbered slots shown in status panel 1 as
// "shown/latest - text". Messages enter through StatusMessageAdd, which trims, stores and shows
// them; StatusHistoryStep then moves the shown slot, and ShowStatusMessage brings the entry back
// after a hint has covered it. Most tests go through the program and read the panel, while the
// numbering test uses histories of its own and the last test runs without a main window.
class StatusHistoryTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // Called for its effect alone: without a main window messages are kept but shown nowhere,
        // and the panel checks need one.
        prog().mainMdi();
    }
    QString panel() { return prog().mainMdi().statusPanel(1)->text(); }
    StatusHistory &history() { return prog().statusHistory(); }
    void addNumbered(int count, int from = 1)
    {
        // addNumbered(3) adds m1, m2 and m3, so on an empty history the number in a text equals
        // its slot.
        for (int i = from; i < from + count; ++i)
            StatusMessageAdd(QStringLiteral("m%1").arg(i));
    }
};

// The newest entry is shown first, so 12 entries and 5 steps back give slot 7. Once the latest
// slot has two digits, the shown number is padded to two, but not to three: slot 5 of 120 is "05",
// not "005".
TEST_F(StatusHistoryTest, NumberingFollowsTheShownAndTheLatestSlot)
{
    struct Case
    {
        int entries;
        int backSteps;
        const char *expected;
    };
    const Case cases[] = {
        {1, 0, "1/1 - m1"},        {9, 8, "1/9 - m1"},        {10, 9, "01/10 - m1"},  {12, 5, "07/12 - m7"},
        {120, 115, "05/120 - m5"}, {120, 78, "42/120 - m42"}, {10, 0, "10/10 - m10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        StatusHistory h;
        for (int i = 1; i <= c.entries; ++i)
            h.add(QStringLiteral("m%1").arg(i), {});
        for (int i = 0; i < c.backSteps; ++i)
            h.step(false);
        EXPECT_EQ(h.panelText(), QString::fromUtf8(c.expected));
        EXPECT_EQ(h.numberText(), h.panelText().section(u'/', 0, 0));
    }
}

TEST_F(StatusHistoryTest, RingUsesNineHundredNinetyNineSlots)
{
    addNumbered(999);
    EXPECT_EQ(history().latest(), 999);
    EXPECT_EQ(history().text(999), QStringLiteral("m999"));
    EXPECT_EQ(panel(), QStringLiteral("999/999 - m999"));

    // The thousandth message overwrites slot 1 and the latest number starts again at 1, although
    // slots 2 to 999 still hold older entries.
    StatusMessageAdd(QStringLiteral("m1000"));
    EXPECT_EQ(history().latest(), 1);
    EXPECT_EQ(history().shown(), 1);
    EXPECT_EQ(history().text(1), QStringLiteral("m1000"));
    EXPECT_TRUE(history().text(1000).isEmpty());
    EXPECT_EQ(panel(), QStringLiteral("1/1 - m1000"));

    // Stepping goes by slot: forward from the newest reaches the older entries behind it.
    StatusHistoryStep(true);
    EXPECT_EQ(panel(), QStringLiteral("2/1 - m2"));
}

TEST_F(StatusHistoryTest, SteppingStopsAtTheFirstAndTheLastFilledSlot)
{
    addNumbered(3);
    StatusHistoryStep(true);
    EXPECT_EQ(panel(), QStringLiteral("3/3 - m3"));
    // More steps than there are entries: the surplus ones are not remembered, so a single step
    // forward afterwards leads from 1 to 2.
    for (int i = 0; i < 5; ++i)
        StatusHistoryStep(false);
    EXPECT_EQ(panel(), QStringLiteral("1/3 - m1"));
    StatusHistoryStep(true);
    EXPECT_EQ(panel(), QStringLiteral("2/3 - m2"));
}

TEST_F(StatusHistoryTest, SteppingAnEmptyHistoryShowsNothing)
{
    // Text put in the panel by something else must survive stepping while there is no entry to
    // show. A latest slot of 0 means empty.
    prog().mainMdi().SetStatusPanel(1, QStringLiteral("Aktion ausführen"));
    StatusHistoryStep(true);
    StatusHistoryStep(false);
    EXPECT_EQ(panel(), QStringLiteral("Aktion ausführen"));
    EXPECT_EQ(history().latest(), 0);
}

TEST_F(StatusHistoryTest, BlanksAreTrimmedAndBlankMessagesIgnored)
{
    // A named variable is needed because the trimming changes the caller's own string.
    QString text = QStringLiteral("  Verbindung aufgebaut. 12:00:01  ");
    StatusMessageAdd(text);
    EXPECT_EQ(text, QStringLiteral("Verbindung aufgebaut. 12:00:01"));
    EXPECT_EQ(panel(), QStringLiteral("1/1 - Verbindung aufgebaut. 12:00:01"));

    // A message of blanks is emptied but takes no slot, and its tag is not used to replace what
    // the panel shows.
    QString blank = QStringLiteral("   ");
    StatusMessageAdd(blank, StatusTag::nick(QStringLiteral("igor")));
    EXPECT_TRUE(blank.isEmpty());
    EXPECT_EQ(history().latest(), 1);
    EXPECT_EQ(panel(), QStringLiteral("1/1 - Verbindung aufgebaut. 12:00:01"));
}

TEST_F(StatusHistoryTest, EachEntryKeepsItsTagWhileStepping)
{
    StatusMessageAdd(QStringLiteral("Igor - Client: 1.0 - Ip-Adresse: 10.0.0.7"),
                     StatusTag::clip(QStringLiteral("10.0.0.7")));
    StatusMessageAdd(QStringLiteral("igor wurde zu deiner Freundesliste hinzugefügt"),
                     StatusTag::nick(QStringLiteral("igor")));
    MainMdi &main = prog().mainMdi();
    EXPECT_EQ(main.StatusPanelTag(1), StatusTag::nick(QStringLiteral("igor")));
    StatusHistoryStep(false);
    EXPECT_EQ(main.StatusPanelTag(1), StatusTag::clip(QStringLiteral("10.0.0.7")));
}

TEST_F(StatusHistoryTest, SrvTagTextsAreAnAddressOrANickname)
{
    struct Case
    {
        const char *tag;
        StatusTag expected;
    };
    const Case cases[] = {
        {"", StatusTag::none()},
        {"http://talkoria.example/download/",
         StatusTag::url(QStringLiteral("http://talkoria.example/download/"))},
        {"https://talkoria.example/download/",
         StatusTag::url(QStringLiteral("https://talkoria.example/download/"))},
        {"igor", StatusTag::nick(QStringLiteral("igor"))},
        {"clipper", StatusTag::nick(QStringLiteral("clipper"))},
        {"http:x", StatusTag::nick(QStringLiteral("http:x"))},
        {"httpfan", StatusTag::nick(QStringLiteral("httpfan"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(StatusTag::fromSrv(QString::fromUtf8(c.tag)), c.expected);
    }
}

TEST_F(StatusHistoryTest, AnUnforcedShowWaitsMoreThanThreeSecondsAfterTheLastChange)
{
    TickCount::resetForTest();
    StatusMessageAdd(QStringLiteral("Verbindung aufgebaut."));
    StatusMessageAdd(QStringLiteral("Freund"), StatusTag::nick(QStringLiteral("igor")));
    // Slot 1 is now the shown one, which is why "1/2" and not "2/2" returns at the end.
    StatusHistoryStep(false);
    // A quick-text hint replaces the message and its action.
    ShowStatusHint(QStringLiteral("Hallo zusammen"));
    EXPECT_EQ(prog().mainMdi().StatusPanelTag(1), StatusTag::none());

    ShowStatusMessage(false);
    EXPECT_EQ(panel(), QStringLiteral("Hallo zusammen"));
    TickCount::advanceForTest(2000);
    ShowStatusMessage(false);
    EXPECT_EQ(panel(), QStringLiteral("Hallo zusammen"));
    // Together with the 2000 above this makes 3001 milliseconds since the hint, just over the
    // limit.
    TickCount::advanceForTest(1001);
    ShowStatusMessage(false);
    EXPECT_EQ(panel(), QStringLiteral("1/2 - Verbindung aufgebaut."));
    // The clock is shared by the whole process, so the advance must not leak into later tests.
    TickCount::resetForTest();
}

TEST(StatusHistoryHeadless, WithoutAMainWindowMessagesAreOnlyKept)
{
    QTemporaryDir dir;
    // The directory is declared before the program so that it is removed after it.
    // StatusMessageAdd is not handed the program; it finds it by itself.
    Program p(dir.path(), dir.filePath(QStringLiteral("registry.ini")));
    StatusMessageAdd(QStringLiteral("Verbindung getrennt."));
    // Adding a message must not create the window as a side effect.
    EXPECT_FALSE(p.hasMainMdi());
    EXPECT_EQ(p.statusHistory().panelText(), QStringLiteral("1/1 - Verbindung getrennt."));
}
