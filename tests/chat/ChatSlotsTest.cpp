// SPDX-License-Identifier: GPL-2.0-or-later
#include "protocol/ProtocolFixture.h"

#include "chat/ChatSlots.h"
#include "chat/Userliste.h"
#include "chat/VexRichText.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "core/chat/TaskTable.h"
#include "core/common/Settings.h"
#include "core/protocol/ServerConnection.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"

// The chat window slots and the window openers.
class ChatSlotsTest : public ProtocolFixture
{
protected:
    // The base class has to set up first, since logging in needs what it provides. If the login
    // fails, the ASSERT in SetUp() keeps the test body from running.
    void SetUp() override
    {
        ProtocolFixture::SetUp();
        ASSERT_TRUE(connectLoggedIn());
        srv().account().setNickname(QStringLiteral("Tester"));
    }

    // The underscore keeps the name apart from Qt's "slots" keyword, which is a macro.
    ChatSlots &slots_() { return prog().chatSlots(); }
    // Takes every line the client sent or queued so far.
    void drain() { linesUntil(QStringLiteral("sMarke")); }
};

TEST_F(ChatSlotsTest, FindChannelSlotGivesTheHighestFreeIndexOrItsResult)
{
    // Slots 0 and 2 are taken and the search runs from the top, so a new name gets 8. Negative
    // results are no index: -2 means the channel is already open, -1 that no slot is free. Callers
    // must check for both before they use the result.
    slots_().ChannelSlot[0].Busy = true;
    slots_().ChannelSlot[0].Name = QStringLiteral("Eins");
    slots_().ChannelSlot[2].Busy = true;
    slots_().ChannelSlot[2].Name = QStringLiteral("Zwei");
    EXPECT_EQ(FindChannelSlot(program().session(), QStringLiteral("Neu")), 8);
    EXPECT_EQ(FindChannelSlot(program().session(), QStringLiteral("Zwei")), -2);
    // The name is compared exactly.
    EXPECT_EQ(FindChannelSlot(program().session(), QStringLiteral("zwei")), 8);
    for (ChatSlot &slot : slots_().ChannelSlot)
        slot.Busy = true;
    EXPECT_EQ(FindChannelSlot(program().session(), QStringLiteral("Neu")), -1);
}

TEST_F(ChatSlotsTest, TenthChannelIsRefusedAndLeftAgain)
{
    // Takes all nine slots with Raum0 to Raum8; up to here no notice may appear.
    for (int i = 0; i < kChannelSlotCount; ++i)
        OpenChannel(program().session(), QStringLiteral("Raum") + QString::number(i));
    for (int i = 0; i < kChannelSlotCount; ++i)
        EXPECT_NE(ChannelWindow(i), nullptr) << i;
    EXPECT_TRUE(m_boxes.empty());
    receive(QStringLiteral("cqZehn#Thema#anna#0#\n"));
    // The channel is left at once; the notice comes after the handler has returned.
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(m_server.nextLineStartingWith(QStringLiteral("cJZehn")).has_value());
    // Notices are put off until the protocol handler is done, and this call lets the waiting ones
    // show.
    showPendingBoxes();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Begrenzung"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Es können maximal 9 Channels geöffnet werden!"));
    EXPECT_EQ(m_boxes[0].bar, BarOk);
    // The refused channel must not leave a trace in the slots.
    EXPECT_EQ(program().session().ChannelIndexOf(QStringLiteral("Zehn")), -1);
}

// A server that forces us into hundreds of channels gets every one of them left without waiting
// for the user, and the user gets one notice.
TEST_F(ChatSlotsTest, ABurstOfForcedJoinsGivesOneNoticeAndEveryChannelIsLeft)
{
    // The send clock stands a gap after the login's lines: one leave goes out at once, the rest
    // wait for the pacing however long the burst takes to handle.
    ASSERT_TRUE(QTest::qWaitFor([this] { return srv().connection().queuedLines() == 0; }));
    // With the clock standing still, the pacing lets no further line out while the burst is
    // handled, so the queue length below is exact on slow machines too.
    TickCount::freezeForTest();
    TickCount::advanceForTest(60);
    QByteArray burst;
    for (int i = 0; i < 500; ++i)
        burst += "cqRaum" + QByteArray::number(i) + "#Thema#anna#0#\n";
    // Hands over all 500 joins in one piece, as a single large read would.
    srv().connection().receiveData(burst);
    // Every channel is on its way out before the notice is even shown.
    EXPECT_TRUE(m_boxes.empty());
    // One box stands for all refusals and counts them, instead of one box per channel.
    EXPECT_EQ(srv().pendingBoxes(), 1);
    // 500 joins less the 9 that find a slot leave 491 channels to leave. One leave goes out at
    // once, for Raum9 as the first refused, and 490 wait in the queue.
    EXPECT_EQ(srv().connection().queuedLines(), 490);
    EXPECT_EQ(m_server.nextLineStartingWith(QStringLiteral("cJ")), QStringLiteral("cJRaum9"));
    showPendingBoxes();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Begrenzung"));
    EXPECT_EQ(m_boxes[0].text,
              QStringLiteral(
                  "Es können maximal 9 Channels geöffnet werden! 491 Channels wurden wieder verlassen."));
    // The queue is emptied before the clock runs again, otherwise the waiting leaves could still
    // go out. The clock is shared by the whole process and has to be released for the tests that
    // follow.
    srv().connection().DropQueuedLines();
    TickCount::resetForTest();
}

TEST_F(ChatSlotsTest, OpeningAnOpenChannelCreatesNothing)
{
    OpenChannel(program().session(), QStringLiteral("Lobby"));
    const int s = program().session().ChannelIndexOf(QStringLiteral("Lobby"));
    mChannel *window = ChannelWindow(s);
    ASSERT_NE(window, nullptr);
    // The first channel takes the highest slot, while its number in the task table starts at 1.
    EXPECT_EQ(s, 8);
    EXPECT_EQ(slots_().ChannelSlot[8].TaskNumber, 1);
    OpenChannel(program().session(), QStringLiteral("Lobby"));
    // The second call finds the channel open: no new task entry, and the same window as before.
    EXPECT_EQ(prog().tasks().TaskCount(), 1);
    EXPECT_EQ(ChannelWindow(s), window);
    // Opening a channel also puts it at the top of the recent channels.
    EXPECT_EQ(prog().tables().FAVChan[0], QStringLiteral("Lobby"));
}

TEST_F(ChatSlotsTest, OpenDialogCutsTheNickAndKeepsToTheLimit)
{
    // OpenDialog() shortens the caller's own string at the first #, so the nick is the bare name
    // afterwards.
    QString nick = QStringLiteral("anna#mehr");
    OpenDialog(program().session(), nick, true);
    EXPECT_EQ(nick, QStringLiteral("anna"));
    // Dialog slots are given out from the top like channel slots, so the first of the 17 is 16.
    ASSERT_NE(DialogWindow(16), nullptr);
    EXPECT_EQ(slots_().DialogSlot[16].Name, QStringLiteral("anna"));
    EXPECT_EQ(DialogWindow(16)->windowTitle(), QStringLiteral("anna"));
    // Dialog names are compared without regard to case, unlike channel names in FindChannelSlot().
    EXPECT_EQ(program().session().FindDialogSlot(QStringLiteral("ANNA")), -2);

    QString empty;
    // An empty nick opens nothing; the count of 1 is still the dialog with anna.
    OpenDialog(program().session(), empty, true);
    EXPECT_EQ(prog().tasks().TaskCount(), 1);

    // Starts at 1 because anna already holds a slot; sixteen more fill the table.
    for (int i = 1; i < kDialogSlotCount; ++i)
        OpenDialog(program().session(), QStringLiteral("user") + QString::number(i), false);
    EXPECT_EQ(program().session().FindDialogSlot(QStringLiteral("noch")), -1);
    m_boxes.clear();
    // With false as the last argument a refusal stays silent, with true it queues the notice.
    OpenDialog(program().session(), QStringLiteral("noch"), false);
    EXPECT_TRUE(m_boxes.empty());
    OpenDialog(program().session(), QStringLiteral("noch"), true);
    showPendingBoxes();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Begrenzung"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Es können maximal 17 Dialoge geöffnet werden!"));

    // Dialogs the server opens past the limit: one notice for the burst.
    m_boxes.clear();
    // The third line is a message and not a request for a dialog, but it would open one as well,
    // so the notice counts 3.
    receive(QStringLiteral("!dmehr1\n!dmehr2\nuSmehr3#hallo\n"));
    EXPECT_TRUE(m_boxes.empty());
    showPendingBoxes();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(
        m_boxes[0].text,
        QStringLiteral("Es können maximal 17 Dialoge geöffnet werden! 3 Dialoge wurden nicht geöffnet."));
}

TEST_F(ChatSlotsTest, ClosingADialogFreesItsSlot)
{
    OpenDialog(program().session(), QStringLiteral("anna"), true);
    mDialog *window = DialogWindow(16);
    ASSERT_NE(window, nullptr);
    // Set to something so that the check below shows the field being wiped when the dialog closes.
    slots_().DialogSlot[16].RequestTag = QStringLiteral("area");
    // The slot and the task entry are released within close() itself; the checks follow without
    // any wait for the event loop.
    window->close();
    EXPECT_FALSE(slots_().DialogSlot[16].Busy);
    EXPECT_TRUE(slots_().DialogSlot[16].RequestTag.isEmpty());
    EXPECT_EQ(prog().tasks().FindTaskByIndex(TaskDialog, 16), -1);
}

TEST_F(ChatSlotsTest, RecentChannelsMoveAndAreSaved)
{
    prog().paths().OptionsPfad = path(QStringLiteral("inis/optionen.ini"));
    auto &recent = prog().tables().FAVChan;
    recent = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
              QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")};
    // A name already in the list changes places with the first one: "d" comes to the front, "a"
    // takes its old place at index 3, and the others do not move.
    AddRecentChannel(program().session(), QStringLiteral("d"));
    EXPECT_EQ(recent,
              (std::array<QString, 6>{QStringLiteral("d"), QStringLiteral("b"), QStringLiteral("c"),
                                      QStringLiteral("a"), QStringLiteral("e"), QStringLiteral("f")}));
    // A new name pushes all others down by one, and the last, "f", drops out of the six places.
    AddRecentChannel(program().session(), QStringLiteral("neu"));
    EXPECT_EQ(recent,
              (std::array<QString, 6>{QStringLiteral("neu"), QStringLiteral("d"), QStringLiteral("b"),
                                      QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("e")}));
    // The list is written to the options file at once, one key per place from FAVChan0 to
    // FAVChan5.
    EXPECT_EQ(ReadIni(path(QStringLiteral("inis/optionen.ini")), QStringLiteral("Optionen"),
                      QStringLiteral("FAVChan0")),
              QStringLiteral("neu"));
    EXPECT_EQ(ReadIni(path(QStringLiteral("inis/optionen.ini")), QStringLiteral("Optionen"),
                      QStringLiteral("FAVChan5")),
              QStringLiteral("e"));
}

TEST_F(ChatSlotsTest, StatisticsCountersTakeKnownKindsAndStopAtTheirTop)
{
    ChatSlot &slot = slots_().ChannelSlot[4];
    // Every counter checked below ends at exactly 1, so no two kinds share one of them.
    for (int kind = 1; kind <= 7; ++kind)
        CountChannelStat(program().session().chatSlots(), 4, kind);
    EXPECT_EQ(slot.StatSetOP, 1);
    EXPECT_EQ(slot.StatDelOP, 1);
    EXPECT_EQ(slot.StatJoin, 1);
    EXPECT_EQ(slot.StatLeave, 1);
    EXPECT_EQ(slot.StatMsg, 1);
    EXPECT_EQ(slot.StatKicks, 1);
    // 32767 is the largest signed 16-bit value; one more message must leave the counter there
    // instead of wrapping it around.
    slot.StatMsg = 32767;
    CountChannelStat(program().session().chatSlots(), 4, 5);
    EXPECT_EQ(slot.StatMsg, 32767);
    // 9 is one past the last slot and -1 lies before the first. Such an index must be ignored and
    // not reach the array.
    CountChannelStat(program().session().chatSlots(), 9, 5);
    CountChannelStat(program().session().chatSlots(), -1, 5);
}

TEST_F(ChatSlotsTest, RejoinJoinsEveryOpenChannelInSlotOrder)
{
    OpenChannel(program().session(), QStringLiteral("Erster"));  // slot 8
    OpenChannel(program().session(), QStringLiteral("Zweiter")); // slot 7
    drain();
    // Goes through the slots upwards, so slot 7 comes before slot 8 and the channel opened last is
    // joined first.
    RejoinAllChannels(program().session());
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("cjZweiter")));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("cjErster")));
}

TEST_F(ChatSlotsTest, JoinChannelWinJoinsOnlyWhenNoWindowIsOpen)
{
    OpenChannel(program().session(), QStringLiteral("Lobby"));
    drain();
    // The open window is found whatever the case of the name, so "lobby" causes no join and only
    // "Anders" goes out.
    JoinChannelWin(program().session(), QStringLiteral("lobby"));
    JoinChannelWin(program().session(), QStringLiteral("Anders"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("cjAnders")));
}

TEST_F(ChatSlotsTest, WindowOpenedInDetachedModeStandsAlone)
{
    // Has to be set before the channel is opened, since the window gets its place when it is
    // created.
    frameState().SdiMode = true;
    OpenChannel(program().session(), QStringLiteral("Lobby"));
    ASSERT_NE(ChannelWindow(8), nullptr);
    // isWindow() is true for a top-level window, so this one is not embedded in the frame's MDI
    // area.
    EXPECT_TRUE(ChannelWindow(8)->isWindow());
}

TEST_F(ChatSlotsTest, ChannelOpenedWithAFullWindowTableStillGetsItsEvents)
{
    console();
    // Fills every entry of the task table. The indices from 100 on lie beyond the 17 dialog slots,
    // so the entries stand for no real dialog.
    for (int i = 0; i < TaskTable::kSize; ++i)
        prog().tasks().AddTaskEntry(1, 2, QStringLiteral("d") + QString::number(i), TaskDialog, 100 + i);
    receive(QStringLiteral("cqVoll#Thema#anna#0#\n"));
    // The missing task entry is reported on the console, but the window is created all the same.
    EXPECT_TRUE(consoleText().contains(QStringLiteral("(Error) Create Channel")));
    const int index = program().session().ChannelIndexOf(QStringLiteral("Voll"));
    ASSERT_NE(ChannelWindow(index), nullptr);
    // Joins and messages reach the window through its channel slot, so it gets its nick list and
    // prints "anna: hallo" without an entry in the task table.
    EXPECT_EQ(ChannelWindow(index)->Userliste()->GetList(), QStringLiteral("anna#"));
    receive(QStringLiteral("csVoll#anna#hallo\n"));
    EXPECT_EQ(ChannelWindow(index)->VexRTF()->plainText(), QStringLiteral("anna: hallo"));
}
