// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/chat/NickList.h"
#include "core/chat/PreDialogQueue.h"
#include "core/chat/Slots.h"
#include "core/chat/TaskTable.h"

#include <vector>

namespace {

// Lobby is open in slot 3; Keller's window was closed in slot 5.
constexpr int kLobby = 3;
// Keller gets a name in SetUp but neither Busy nor a task entry, which is how a closed channel
// looks here.
constexpr int kKeller = 5;

// A list as "nick:rank" items, "m" after a muted one: "Anna:1 bert:0m".
QString shown(const NickList &list)
{
    // Shows the entries in the list's own order, so comparing the string checks the sorting along
    // with ranks and mutes.
    QStringList out;
    for (const NickEntry &e : list.entries())
        out << e.Nick + u':' + QString::number(e.Rank) + (e.Muted ? QStringLiteral("m") : QString());
    return out.join(u' ');
}

} // namespace

// The users of a channel, kept by the session from the server's lines, with no window: what the
// channel window paints and what the dialog decisions ask.
class NickListTest : public LoggedInSession
{
protected:
    void SetUp() override
    {
        LoggedInSession::SetUp();
        if (HasFatalFailure())
            return;
        ChatSlot &lobby = session().chatSlots().ChannelSlot[kLobby];
        lobby.Busy = true;
        lobby.Name = QStringLiteral("Lobby");
        session().tasks().AddTaskEntry(1, 1, lobby.Name, TaskChannel, kLobby);
        session().chatSlots().ChannelSlot[kKeller].Name = QStringLiteral("Keller");
        installUi();
    }

    // A reference to the session's own list, so the tests see each change without fetching it
    // again.
    NickList &lobby() { return session().chatSlots().ChannelNicks[kLobby]; }
    void line(const QString &text) { receive(text + u'\n'); }
    // Takes the nick rule from the session at each call, so a change of the account's case setting
    // counts at once.
    bool inChannel(const QString &nick)
    {
        return session().chatSlots().inChannelNickList(nick, SessionNickRule(session()));
    }
};

// Flags: 3 active and may speak; 1 active, muted; 11 adds the permanent operator bit; 7 the
// temporary one; 0 inactive and muted.
TEST_F(NickListTest, TheJoinConfirmationFillsTheListSorted)
{
    // After the topic come pairs of nick and flags. Anna's 11 is 8 + 2 + 1, so rank 1; dora's 7 is
    // 4 + 2 + 1, so rank 2; carl's 1 lacks the speaking bit 2, so he is muted; egon's 0 gives the
    // inactive rank 3. The order ignores case: "Anna" stands before "bert".
    line(QStringLiteral("cqLobby#Thema#carl#1#bert#3#Anna#11#dora#7#egon#0#"));
    EXPECT_EQ(shown(lobby()), QStringLiteral("Anna:1 bert:0 carl:0m dora:2 egon:3m"));
    EXPECT_EQ(lobby().at(4).Active, false);
    // A second confirmation replaces the list.
    line(QStringLiteral("cqLobby#Thema#zora#3#"));
    EXPECT_EQ(shown(lobby()), QStringLiteral("zora:0"));
}

TEST_F(NickListTest, ChannelEventsChangeTheUsersAsTheWindowShowedThem)
{
    struct Row
    {
        const char *name;
        const char *line;
        const char *users;
    };
    // The second letter's case tells giving from taking: cj joins and cJ leaves, co and cp make
    // operators and cO and cP undo it, cv gives the voice back and cV mutes. The first nick after
    // the channel is the one changed: in the kick, carl goes and bert stays.
    const Row rows[] = {
        {"a join takes its place in the order", "cjLobby#Bine#3", "Anna:0 bert:0 Bine:0 carl:0m"},
        {"a join with operator bits", "cjLobby#aaron#11", "aaron:1 Anna:0 bert:0 carl:0m"},
        {"a join of a listed nick takes its flags", "cjLobby#carl#11", "Anna:0 bert:0 carl:1"},
        {"a join of the own listed nick, as after a rejoin", "cjLobby#Anna#3", "Anna:0 bert:0 carl:0m"},
        {"a leave", "cJLobby#bert", "Anna:0 carl:0m"},
        {"a kick", "ckLobby#carl#bert#Spam", "Anna:0 bert:0"},
        {"temporary operator", "coLobby#bert#Anna", "Anna:0 bert:2 carl:0m"},
        {"permanent operator", "cpLobby#bert#Anna", "Anna:0 bert:1 carl:0m"},
        {"deop of a temporary operator", "cOLobby#dora#Anna", "Anna:0 bert:0 carl:0m dora:0"},
        {"deop of a permanent one", "cPLobby#dora#Anna", "Anna:0 bert:0 carl:0m dora:0"},
        {"mute", "cVLobby#bert#Anna", "Anna:0 bert:0m carl:0m"},
        {"mute lifted", "cvLobby#carl#Anna", "Anna:0 bert:0 carl:0"},
        {"levels compare nicks as the session does", "coLobby#BERT#Anna", "Anna:0 bert:2 carl:0m"},
        {"with blanks around", "cVLobby# bert #Anna", "Anna:0 bert:0m carl:0m"},
        {"an unknown nick changes nothing", "coLobby#zora#Anna", "Anna:0 bert:0 carl:0m"},
        {"a leave of an unknown nick changes nothing", "cJLobby#zora", "Anna:0 bert:0 carl:0m"},
        {"events of a closed channel are dropped", "cjKeller#zora#3", "Anna:0 bert:0 carl:0m"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A confirmation replaces the list, so each row starts from the same three users whatever
        // the row before did.
        line(QStringLiteral("cqLobby#Thema#Anna#3#bert#3#carl#1#"));
        // The start of the row's name decides whether dora joins as an operator first. Renaming a
        // "deop" row would take away this step and make the row fail.
        if (QByteArray(row.name).startsWith("deop"))
            line(QStringLiteral("cjLobby#dora#7"));
        line(QString::fromUtf8(row.line));
        EXPECT_EQ(shown(lobby()), QString::fromUtf8(row.users));
    }
    // The event for the closed channel must not be kept in its slot either.
    EXPECT_TRUE(session().chatSlots().ChannelNicks[kKeller].isEmpty());
}

TEST_F(NickListTest, ADeopShowsAnInactiveUserAsInactive)
{
    // 6 is 4 + 2: a temporary operator without the active bit, shown as rank 4. Losing the
    // operator bit leaves 2, which is rank 3 and not 0, since egon is still inactive.
    line(QStringLiteral("cqLobby#Thema#egon#6#"));
    EXPECT_EQ(shown(lobby()), QStringLiteral("egon:4"));
    line(QStringLiteral("cOLobby#egon#Anna"));
    EXPECT_EQ(shown(lobby()), QStringLiteral("egon:3"));
}

TEST_F(NickListTest, TheOwnLevelFollowsTheOwnEntry)
{
    line(QStringLiteral("cqLobby#Thema#Anna#3#Tester#3#"));
    line(QStringLiteral("coLobby#tester#Anna"));
    EXPECT_EQ(shown(lobby()), QStringLiteral("Anna:0 Tester:2"));
    // The slot keeps the own level apart from the list, so an event for the own nick has to change
    // both, here even with the nick in lower case.
    EXPECT_EQ(session().chatSlots().ChannelSlot[kLobby].OwnLevel, 2);
    line(QStringLiteral("cOLobby#Tester#Anna"));
    EXPECT_EQ(shown(lobby()), QStringLiteral("Anna:0 Tester:0"));
    EXPECT_EQ(session().chatSlots().ChannelSlot[kLobby].OwnLevel, 0);
}

TEST_F(NickListTest, ACaseSensitiveServerComparesLevelsExactly)
{
    // The same "BERT" event raises bert to rank 2 in the table above. With this setting it finds
    // nobody and the rank stays 0.
    srv().account().setCaseSensitive(true);
    line(QStringLiteral("cqLobby#Thema#bert#3#"));
    line(QStringLiteral("coLobby#BERT#Anna"));
    EXPECT_EQ(shown(lobby()), QStringLiteral("bert:0"));
    EXPECT_FALSE(inChannel(QStringLiteral("BERT")));
    EXPECT_TRUE(inChannel(QStringLiteral("bert")));
}

// Whatever the server sends for a list, the list takes the sound pairs and nothing breaks.
TEST_F(NickListTest, AMalformedListIsTakenAsFarAsItIsSound)
{
    struct Row
    {
        const char *name;
        const char *users;
        const char *shown;
    };
    // Missing or unreadable flags count as 0, which shows as "3m", inactive and muted. In
    // "#3##3#bert#3#" the first two pairs have an empty nick and are skipped, and reading goes on
    // with bert.
    const Row rows[] = {
        {"no users", "", ""},
        {"empty nicks are skipped", "#3##3#bert#3#", "bert:0"},
        {"a last nick without its closing mark is no element", "Anna#3#bert", "Anna:0"},
        {"a nick whose flags are missing", "Anna#", "Anna:3m"},
        {"flags that are no number", "Anna#zz#bert#3#", "Anna:3m bert:0"},
        {"only marks", "######", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        line(QStringLiteral("cqLobby#Thema#") + QString::fromUtf8(row.users));
        EXPECT_EQ(shown(lobby()), QString::fromUtf8(row.shown));
    }
    // A join without a nick adds nothing.
    line(QStringLiteral("cqLobby#Thema#bert#3#"));
    // The empty field between the marks is the nick. Taking it would put a nameless user into the
    // list.
    line(QStringLiteral("cjLobby##3"));
    EXPECT_EQ(shown(lobby()), QStringLiteral("bert:0"));
}

// A list is cut at its capacity in the server's order; what it holds stays sorted and findable.
TEST_F(NickListTest, ALargeListKeepsTheFirstUsersSorted)
{
    QString users;
    QStringList taken;
    // Counting down sends the users in the reverse of their sorted order. A list that sorted first
    // and cut afterwards would keep user0001 and be found out.
    for (int i = 2000; i > 0; --i) {
        // Padding to four digits makes the order of the names equal that of the numbers:
        // "user0999" comes before "user1000".
        const QString nick = QStringLiteral("user%1").arg(i, 4, 10, QChar(u'0'));
        users += nick + QStringLiteral("#3#");
        if (2000 - i < NickList::kCapacity)
            taken << nick;
    }
    line(QStringLiteral("cqLobby#Thema#") + users);
    ASSERT_EQ(lobby().count(), NickList::kCapacity);
    std::sort(taken.begin(), taken.end());
    for (int i = 0; i < lobby().count(); ++i)
        ASSERT_EQ(lobby().at(i).Nick, taken.at(i)) << i;
    // user2000 came first and was kept, user0001 came last and was cut. The capital letters check
    // that the search in the sorted list uses the session's nick rule.
    EXPECT_TRUE(inChannel(QStringLiteral("USER2000")));
    EXPECT_FALSE(inChannel(QStringLiteral("user0001")));
    // Full: a join is dropped; after a leave there is room again.
    line(QStringLiteral("cjLobby#aaron#3"));
    EXPECT_FALSE(inChannel(QStringLiteral("aaron")));
    line(QStringLiteral("cJLobby#user1900"));
    line(QStringLiteral("cjLobby#aaron#3"));
    // "aaron" sorts before each "user" name, so it has to be put in at the front and not added at
    // the end.
    EXPECT_EQ(lobby().at(0).Nick, QStringLiteral("aaron"));
    EXPECT_EQ(lobby().count(), NickList::kCapacity);
}

// The dialog decisions ask the users of the channels whose windows are open.
TEST_F(NickListTest, TheUsersOfOpenChannelsAnswerForTheDialogs)
{
    line(QStringLiteral("cqLobby#Thema#Anna#3#"));
    EXPECT_TRUE(inChannel(QStringLiteral("anna")));
    // Blanks around the nick are ignored, but the nick must be complete: "ann" does not find Anna.
    EXPECT_TRUE(inChannel(QStringLiteral(" ANNA ")));
    EXPECT_FALSE(inChannel(QStringLiteral("ann")));
    // Closed: its users no longer count, though the slot keeps them.
    session().chatSlots().ChannelSlot[kLobby].Busy = false;
    EXPECT_FALSE(inChannel(QStringLiteral("anna")));
}

TEST(PreDialogQueueTest, FindsSendersAsTheSessionComparesAndHoldsAtMostItsSenders)
{
    // The queue gets the comparison from its caller with each search, so it follows the session's
    // rule without knowing the session.
    const PreDialogQueue::SameNick same = [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    };
    PreDialogQueue queue;
    EXPECT_FALSE(queue.isEntry(QStringLiteral("anna"), same));
    ASSERT_TRUE(queue.append({QStringLiteral("Anna"), {{QStringLiteral("hallo"), false}}, 0}));
    EXPECT_TRUE(queue.isEntry(QStringLiteral("anna"), same));
    const qint16 other = 1;
    // Anna was stored with the number 0. Asking for 1 as well finds nothing, although the nick
    // alone does.
    EXPECT_EQ(queue.find(QStringLiteral("anna"), &other, same), -1);
    // Starts at 1 because Anna already takes one place. When the queue is full, append returns
    // false and the waiting senders stay.
    for (int i = 1; i < PreDialogQueue::kMaxSenders; ++i)
        ASSERT_TRUE(queue.append({QStringLiteral("n%1").arg(i), {}, 0}));
    EXPECT_FALSE(queue.append({QStringLiteral("zu viel"), {}, 0}));
    EXPECT_EQ(queue.count(), PreDialogQueue::kMaxSenders);
    queue.removeAt(0);
    // Positions outside the queue, -1 and one past the end, change nothing: of the three calls
    // just the first takes a sender away.
    queue.removeAt(-1);
    queue.removeAt(queue.count());
    EXPECT_FALSE(queue.isEntry(QStringLiteral("anna"), same));
    EXPECT_EQ(queue.count(), PreDialogQueue::kMaxSenders - 1);
}
