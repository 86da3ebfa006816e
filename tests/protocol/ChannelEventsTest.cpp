// SPDX-License-Identifier: GPL-2.0-or-later
#include "protocol/ProtocolFixture.h"

#include "chat/ChatSlots.h"
#include "chat/Userliste.h"
#include "chat/VexRichText.h"
#include "chat/mChannel.h"
#include "core/chat/TaskTable.h"
#include "mainwin/Program.h"

#include <QRegularExpression>

namespace {

// Matches a time of day such as 12:34:56 by its shape alone, since the moment of printing differs
// with each run.
const QString kTime = QStringLiteral("\\d\\d:\\d\\d:\\d\\d");

} // namespace

// Channel events arriving through the receive path, with the window they reach.
class ChannelEventsTest : public ProtocolFixture
{
protected:
    // The base fixture has to be ready before the login. The nickname is set last; join lines are
    // compared with it to tell our own join from another user's.
    void SetUp() override
    {
        ProtocolFixture::SetUp();
        ASSERT_TRUE(connectLoggedIn());
        srv().account().setNickname(QStringLiteral("Tester"));
    }

    void line(const QString &text) { receive(text + u'\n'); }

    // The server confirms our join of the channel with a topic and two users.
    mChannel *join(const QString &channel = QStringLiteral("Lobby"))
    {
        // The first field after the channel is the topic, then each user takes two fields, the
        // nick and a number: anna 0, bert 0.
        line(QStringLiteral("cq") + channel + QStringLiteral("#Willkommen hier#anna#0#bert#0#"));
        return ChannelWindow(program().session().ChannelIndexOf(channel));
    }

    // Gives the live slot, so tests can change it as well as read it. The channel must already be
    // open: for an unknown one the index is -1, which the cast would turn into a huge subscript.
    ChatSlot &slotOf(const QString &channel)
    {
        return prog().chatSlots().ChannelSlot[size_t(program().session().ChannelIndexOf(channel))];
    }
    static QString text(mChannel *w) { return w->VexRTF()->plainText(); }
    // Dropping empty parts removes the piece behind the last line break, so the size of the list
    // is the number of non-empty lines printed.
    static QStringList lines(mChannel *w)
    {
        return text(w).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

TEST_F(ChannelEventsTest, OwnJoinConfirmationOpensTheWindowWithUsersAndTopic)
{
    mChannel *w = join();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Lobby"));
    // The list holds only the nicks, each followed by a "#"; the numbers sent with them do not
    // show up here.
    EXPECT_EQ(w->Userliste()->GetList(), QStringLiteral("anna#bert#"));
    EXPECT_EQ(slotOf(QStringLiteral("Lobby")).Topic, QStringLiteral("Willkommen hier"));
    // The lower-case name still finds the task of "Lobby", and the lookup gives the channel's
    // index.
    EXPECT_EQ(prog().tasks().FindTaskByName(QStringLiteral("lobby"), TaskChannel),
              program().session().ChannelIndexOf(QStringLiteral("Lobby")));
    // Nothing is printed before our own join line arrives.
    EXPECT_TRUE(text(w).isEmpty());

    // A second confirmation fills the list again and replaces the topic, in the same window.
    line(QStringLiteral("cqLobby"));
    // The same pointer shows that the window was reused and no second one was opened.
    EXPECT_EQ(ChannelWindow(program().session().ChannelIndexOf(QStringLiteral("Lobby"))), w);
    EXPECT_EQ(w->Userliste()->Listcount(), 0);
    EXPECT_EQ(slotOf(QStringLiteral("Lobby")).Topic, QString());
}

// With option 5 off, the joins of other users print nothing, but our own join still has to print
// its line and the topic.
TEST_F(ChannelEventsTest, OwnJoinLinePrintsJoinAndTopicEvenWithJoinLinesOff)
{
    prog().tables().OptionFlags[5] = false;
    prog().tables().OptionFlags[7] = true;
    mChannel *w = join();
    // A level other than 0 is set first, so that the 0 checked below can only come from the join
    // line.
    slotOf(QStringLiteral("Lobby")).OwnLevel = 2;
    // The server writes "tester" while the nickname is "Tester": the join must count as ours
    // whatever the case, and the nick is printed as it was sent.
    line(QStringLiteral("cjLobby#tester#0"));
    const QStringList shown = lines(w);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tester betritt Lobby\\. ") + kTime + u'$')
                    .match(shown[0])
                    .hasMatch())
        << shown[0].toStdString();
    EXPECT_EQ(shown[1], QStringLiteral("[Topic] Willkommen hier"));
    EXPECT_EQ(slotOf(QStringLiteral("Lobby")).OwnLevel, 0);
    EXPECT_EQ(slotOf(QStringLiteral("Lobby")).LastJoined, QStringLiteral("tester"));
    EXPECT_EQ(slotOf(QStringLiteral("Lobby")).StatJoin, 1);
    // GetItemID gives -1 for a nick that is not listed. Our own nick was not among the users of
    // the confirmation, so the join line must have added it.
    EXPECT_GE(w->Userliste()->GetItemID(QStringLiteral("tester")), 1);
}

TEST_F(ChannelEventsTest, OtherJoinAndLeaveFollowTheOptionAndUpdateTheNickList)
{
    struct Row
    {
        bool option5;
        int printed;
    };
    // With option 5 on, a join and a leave print one line each, so two; with it off they print
    // none. The nick list and the counters must change in both cases.
    for (const Row &row : {Row{true, 2}, Row{false, 0}}) {
        SCOPED_TRACE(row.option5);
        prog().tables().OptionFlags[5] = row.option5;
        // Each row gets a channel of its own, since the text and the counters of the first would
        // otherwise carry over into the second.
        mChannel *w = join(row.option5 ? QStringLiteral("Eins") : QStringLiteral("Zwei"));
        const QString channel = prog().chatSlots().ChannelSlot[size_t(w->ChannelIndex)].Name;
        line(QStringLiteral("cj") + channel + QStringLiteral("#carl#0"));
        EXPECT_GE(w->Userliste()->GetItemID(QStringLiteral("carl")), 1);
        // Only the case of the second letter separates the codes: "cj" is a join, "cJ" a leave.
        line(QStringLiteral("cJ") + channel + QStringLiteral("#carl"));
        EXPECT_EQ(w->Userliste()->GetItemID(QStringLiteral("carl")), -1);
        const QStringList shown = lines(w);
        // This has to be an assertion that ends the test, because the lines below read shown[0]
        // and shown[1].
        ASSERT_EQ(shown.size(), row.printed);
        if (row.printed) {
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^carl betritt ") + channel +
                                           QStringLiteral("\\. ") + kTime)
                            .match(shown[0])
                            .hasMatch());
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^carl verlässt ") + channel +
                                           QStringLiteral("\\. ") + kTime)
                            .match(shown[1])
                            .hasMatch());
        }
        EXPECT_EQ(slotOf(channel).StatJoin, 1);
        EXPECT_EQ(slotOf(channel).StatLeave, 1);
        // A leave never closes the window.
        EXPECT_EQ(ChannelWindow(w->ChannelIndex), w);
    }
}

TEST_F(ChannelEventsTest, GreetingGoesOutAfterMacrosWhenGreetIsSet)
{
    // Entry 1 holds the greeting. For carl joining Lobby, /last becomes "carl" and /name becomes
    // "Lobby".
    prog().tables().PersonalsTable[1] = {false, QStringLiteral("Hallo /last, willkommen in /name")};
    join();
    // The flag can be set only after join(), which creates the channel's slot.
    slotOf(QStringLiteral("Lobby")).Greet = true;
    line(QStringLiteral("cjLobby#carl#0"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csLobby#Hallo carl, willkommen in Lobby")));
    // No greeting for our own join.
    line(QStringLiteral("cjLobby#Tester#0"));
    // A line that is not sent cannot be waited for, so a message sent after our own join gives the
    // test something to expect.
    srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("marker"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csLobby#marker")));
}

TEST_F(ChannelEventsTest, ChannelMessagesPrintLiterallyAndCount)
{
    mChannel *w = join();
    // Only the first two "#" separate fields; later ones belong to the message. The literal is
    // split because "\x015" would be read as a single hex escape. The \x01 characters vanish from
    // the output while the 5 between them stays.
    line(QStringLiteral("csLobby#anna#hallo # ihr <b>alle</b> &amp; \x01") + QStringLiteral("5\x01 da"));
    // A leading /me is replaced by the sender's nick, and the usual "anna: " in front is left out.
    line(QStringLiteral("csLobby#anna#/me winkt"));
    // With /echo the text is set between "[>>]" and the sender's name, and a /me inside it is
    // still replaced.
    line(QStringLiteral("csLobby#anna#/echo ich /me bin da"));
    const QStringList shown = lines(w);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], QStringLiteral("anna: hallo # ihr <b>alle</b> &amp; 5 da"));
    EXPECT_EQ(shown[1], QStringLiteral("anna winkt"));
    EXPECT_EQ(shown[2], QStringLiteral("[>>] ich anna bin da (by anna)"));
    EXPECT_EQ(slotOf(QStringLiteral("Lobby")).StatMsg, 3);
}

TEST_F(ChannelEventsTest, EventsForAChannelWithoutWindowAreDropped)
{
    mChannel *w = join();
    // One line for each kind of event: message, join, leave and both warnings. None of them may
    // open a window, since only the "cq" confirmation does that here.
    for (const QString &event : {QStringLiteral("csAnders#anna#hallo"), QStringLiteral("cjAnders#anna#0"),
                                 QStringLiteral("cJAnders#anna"), QStringLiteral("cwAnders#op#text"),
                                 QStringLiteral("cWAnders#anna#op")})
        line(event);
    EXPECT_TRUE(text(w).isEmpty());
    EXPECT_EQ(program().session().ChannelIndexOf(QStringLiteral("Anders")), -1);
    // The one task is that of Lobby, so no entry was added for the unknown channel.
    EXPECT_EQ(prog().tasks().TaskCount(), 1);
}

// If the filled-in line were searched for placeholders again, the nick %Time% would turn into the
// time. It has to survive unchanged.
TEST_F(ChannelEventsTest, ANickThatLooksLikeAPlaceholderIsShownAsItStands)
{
    // Joins and leaves of other users are printed only with this option on.
    prog().tables().OptionFlags[5] = true;
    mChannel *w = join();
    line(QStringLiteral("cjLobby#%Time%#0"));
    line(QStringLiteral("cJLobby#%Raum%"));
    const QStringList shown = lines(w);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%Time% betritt Lobby\\. ") + kTime + u'$')
                    .match(shown[0])
                    .hasMatch())
        << shown[0].toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%Raum% verlässt Lobby\\. ") + kTime + u'$')
                    .match(shown[1])
                    .hasMatch())
        << shown[1].toStdString();
}

TEST_F(ChannelEventsTest, WarningsArePrintedWithTheirTemplates)
{
    mChannel *w = join();
    line(QStringLiteral("cwLobby#Oper#lass das %Op%"));
    // An empty warning text still prints the whole template, which leaves ": . " in front of the
    // time.
    line(QStringLiteral("cwLobby#Oper#"));
    // "cW" reports a warning given to someone else: the warned nick comes first, then the one who
    // warned.
    line(QStringLiteral("cWLobby#anna#Oper"));
    const QStringList shown = lines(w);
    ASSERT_EQ(shown.size(), 3);
    // The warning's text is shown as sent: a placeholder in it is not filled in.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Warnung von Oper: lass das %Op%\\. ") + kTime + u'$')
                    .match(shown[0])
                    .hasMatch())
        << shown[0].toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Warnung von Oper: \\. ") + kTime + u'$')
                    .match(shown[1])
                    .hasMatch())
        << shown[1].toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^anna wurde von Oper verwarnt\\. ") + kTime + u'$')
                    .match(shown[2])
                    .hasMatch())
        << shown[2].toStdString();
}
