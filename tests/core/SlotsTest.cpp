// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/QtPrinters.h"

#include "core/Session.h"
#include "core/chat/Slots.h"
#include "core/chat/TaskTable.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// A session with no window and no server object, its registry in a temporary file.
class SlotsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    Session s{QString(), dir.filePath(QStringLiteral("registry.ini"))};
};

TEST_F(SlotsTest, ChannelIndexOfFindsTheWindowOfTheChannelsTask)
{
    s.tasks().AddTaskEntry(0, TaskChannel, QStringLiteral("Lobby"), TaskChannel, 3);
    s.tasks().AddTaskEntry(0, TaskDialog, QStringLiteral("Talk"), TaskDialog, 5);
    // A busy slot whose window has no task entry is compared only once a server object exists.
    s.chatSlots().ChannelSlot[6].Busy = true;
    s.chatSlots().ChannelSlot[6].Name = QStringLiteral("Talk");

    EXPECT_EQ(s.ChannelIndexOf(QStringLiteral("Lobby")), 3);
    EXPECT_EQ(s.ChannelIndexOf(QStringLiteral(" lobby ")), 3);
    EXPECT_EQ(s.ChannelIndexOf(QStringLiteral("Talk")), -1);
    EXPECT_EQ(s.ChannelIndexOf(QStringLiteral("Keller")), -1);
    EXPECT_FALSE(s.hasSrv());
}

TEST_F(SlotsTest, CountChannelStatCountsEachKindAndStopsAtTheTop)
{
    struct Case
    {
        int kind;
        qint16 ChatSlot::*counter;
    };
    const Case cases[] = {{1, &ChatSlot::StatSetOP}, {2, &ChatSlot::StatDelOP}, {3, &ChatSlot::StatJoin},
                          {4, &ChatSlot::StatLeave}, {5, &ChatSlot::StatMsg},   {6, &ChatSlot::StatKicks}};
    ChatSlot &slot = s.chatSlots().ChannelSlot[2];
    for (const Case &c : cases) {
        CountChannelStat(s.chatSlots(), 2, c.kind);
        CountChannelStat(s.chatSlots(), 2, c.kind);
        EXPECT_EQ(slot.*c.counter, 2) << c.kind;
        slot.*c.counter = std::numeric_limits<qint16>::max();
        CountChannelStat(s.chatSlots(), 2, c.kind);
        EXPECT_EQ(slot.*c.counter, std::numeric_limits<qint16>::max()) << c.kind;
        slot.*c.counter = 0;
    }
    // Unknown kinds and slots outside the table change nothing.
    CountChannelStat(s.chatSlots(), 2, 0);
    CountChannelStat(s.chatSlots(), 2, 7);
    CountChannelStat(s.chatSlots(), -1, 3);
    CountChannelStat(s.chatSlots(), kChannelSlotCount, 3);
    for (const Case &c : cases)
        EXPECT_EQ(slot.*c.counter, 0) << c.kind;
    for (const ChatSlot &other : s.chatSlots().ChannelSlot)
        EXPECT_EQ(other.StatJoin, 0);
}

} // namespace

// The links a channel collects stay within their count and characters, the oldest going first,
// and a link already there is not added again.
TEST_F(SlotsTest, CollectedLinksAreCappedOldestFirst)
{
    ChatSlot slot;
    CollectLink(slot, QStringLiteral("http://a.example"), QStringLiteral("anna:"));
    CollectLink(slot, QStringLiteral("http://a.example"), QStringLiteral("bob:"));
    EXPECT_EQ(slot.UrlList, QStringLiteral("anna:#http://a.example#"));

    for (int i = 0; i < kMaxCollectedLinks + 10; ++i)
        CollectLink(slot, QStringLiteral("http://%1.example").arg(i), QStringLiteral("bob:"));
    EXPECT_EQ(slot.UrlList.count(u'#'), 2 * kMaxCollectedLinks);
    EXPECT_TRUE(slot.UrlList.startsWith(QStringLiteral("bob:#http://10.example#")));
    EXPECT_TRUE(slot.UrlList.endsWith(QStringLiteral("bob:#http://509.example#")));

    const QString longLink = QStringLiteral("http://b.example/") + QString(20000, u'x');
    for (int i = 0; i < 10; ++i)
        CollectLink(slot, longLink + QString::number(i), QStringLiteral("carl:"));
    EXPECT_LE(slot.UrlList.size(), kMaxCollectedLinkChars);
    EXPECT_TRUE(slot.UrlList.endsWith(longLink + QStringLiteral("9#")));
    EXPECT_TRUE(slot.UrlList.startsWith(QStringLiteral("carl:#")));

    // A link that alone would fill the list is not collected.
    const QString before = slot.UrlList;
    CollectLink(slot, QString(kMaxCollectedLinkChars, u'y'), QStringLiteral("dora:"));
    EXPECT_EQ(slot.UrlList, before);
}
