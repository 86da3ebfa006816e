// SPDX-License-Identifier: GPL-2.0-or-later
#include "protocol/ProtocolFixture.h"

#include "chat/ChatSlots.h"
#include "chat/Userliste.h"
#include "chat/VexButton.h"
#include "chat/VexRichText.h"
#include "chat/mChannel.h"
#include "core/options/KovScript.h"
#include "mainwin/Program.h"

#include <QRegularExpression>

namespace {

// Feeds operator and moderation lines from a scripted server to one open channel window and checks
// what they change: printed text, own level, button bar, counters, user list, ban list, requests
// sent back and script triggers. SetUp() logs in and opens the channel "Lobby"; the helpers then
// read the state back from the live window and its slot. The large table test calls resetWindow()
// before each row, so that a row's expectations describe the effect of a single line. The shorter
// tests cover option 6, the own join and markup in remote text.
const QString kTime = QStringLiteral("\\d\\d:\\d\\d:\\d\\d");
// Put into the slot before each row. A row that expects no change compares against this text, so a
// handler that wrongly clears or overwrites the ban list is noticed.
const QString kOldBans = QStringLiteral("old#1600000000#alt#");

} // namespace

// Operator and moderation events from the server, with what they change in the channel window.
class OperatorEventsTest : public ProtocolFixture
{
protected:
    // The order matters: the login comes first, then the names, then the line that opens the
    // window. A failed ASSERT here also keeps the test body from running, so the tests can use
    // m_window without a null check.
    void SetUp() override
    {
        ProtocolFixture::SetUp();
        ASSERT_TRUE(connectLoggedIn());
        srv().account().setNickname(QStringLiteral("Tester"));
        // Appears as the giver of operator rights when they come with a join, as in "dora wurde
        // von Hauptserver geoppt".
        srv().account().setServerName(QStringLiteral("Hauptserver"));
        // Records each trigger as "kind channel aktiv passiv". An empty passiv leaves a trailing
        // blank, which is why the join rows expect "2 Lobby dora " with a space at the end.
        prog().kovScript().Observer = [this](int kind, const QString &channel, const QString &aktiv,
                                             const QString &passiv, int) {
            m_triggers << QString::number(kind) + u' ' + channel + u' ' + aktiv + u' ' + passiv;
        };
        // Lists the users as nick#number pairs. The window has to exist before the index lookup
        // below can find it.
        receive(QStringLiteral("cqLobby#Thema#anna#3#bert#3#Tester#3#\n"));
        m_window = ChannelWindow(program().session().ChannelIndexOf(QStringLiteral("Lobby")));
        ASSERT_NE(m_window, nullptr);
        sentLines(); // the join's own requests
    }

    void line(const QString &text) { receive(text + u'\n'); }
    // Looked up through the window's index on each call, so the tests read the slot this window is
    // using.
    ChatSlot &slot() { return prog().chatSlots().ChannelSlot[size_t(m_window->ChannelIndex)]; }

    // Every row starts from the same window: we are a temporary operator, anna is muted.
    void resetWindow()
    {
        // Level 2 has to go together with bar mode 3 below, or a row that changes neither would
        // already start from a mismatch.
        ChatSlot &s = slot();
        s.OwnLevel = 2;
        s.StatSetOP = s.StatDelOP = s.StatKicks = s.StatJoin = 0;
        s.BanList = kOldBans;
        m_window->ShortButton()->Disable(3);
        // Brings bert and Tester back after a row that kicked them, and puts all three at rank 0.
        // It has to come before ReItem(), which needs anna in the list to mute her.
        m_window->Userliste()->AddList(QStringLiteral("anna#3#bert#3#Tester#3#"), true);
        m_window->Userliste()->ReItem(QStringLiteral("anna"), -1);
        m_window->CLSs();
        // Cleared last, so that nothing the reset itself might set off counts for the row.
        m_triggers.clear();
    }

    QStringList shown() const
    {
        // Skipping empty parts makes a cleared window give an empty list instead of one empty
        // string, so rows that print nothing can expect size 0.
        return m_window->VexRTF()->plainText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // The operator bar's mode, read from its buttons.
    int barMode() const
    {
        const auto &b = m_window->ShortButton()->Buttons();
        // Button 4 has state 0 in both operator modes, so the stricter test on buttons 0 and 4 has
        // to come first. Both at 0 is mode 2 (permanent operator), only button 4 at 0 is mode 3
        // (temporary), and button 4 in another state is mode 1 (no operator).
        if (b[0].State == 0 && b[4].State == 0)
            return 2;
        return b[4].State == 0 ? 3 : 1;
    }
    QString nickState(const QString &nick) const
    {
        const Userliste *list = m_window->Userliste();
        // List entries are numbered from 1 up to and including Listcount().
        for (int i = 1; i <= list->Listcount(); ++i) {
            const UserlisteEntry &e = list->entry(i);
            // Compares with case, so a row has to give the nick as the list spells it: the line
            // "coLobby#tester#Boss" is checked under "Tester".
            if (e.Nick == nick)
                return QStringLiteral("rank ") + QString::number(e.Rank) +
                       (e.Muted ? QStringLiteral(" muted") : QString());
        }
        return QStringLiteral("gone");
    }

    // Turns null if the window is destroyed, where a plain pointer would dangle.
    QPointer<mChannel> m_window;
    QStringList m_triggers;
};

// One server line and the complete state expected after it. The values are final states, not
// differences; since resetWindow() sets the counters to 0, a 1 means that this line counted once.
struct EventCase
{
    const char *line;
    // In order, one entry per printed line; an empty vector demands that nothing is printed.
    std::vector<const char *> shown; // "%T" stands for the time
    // 0 is no operator, 1 permanent, 2 temporary. Rows about other users keep the 2 from
    // resetWindow().
    int ownLevel;
    int mode;
    std::array<int, 3> counters; // StatSetOP, StatDelOP, StatKicks
    const char *nick;
    const char *nickState;
    // An empty string is not the same as nullptr: it demands that the list was emptied, as after
    // "cBLobby#Boss#*".
    const char *banList; // nullptr: unchanged
    // All requests the line may cause, in order; an empty vector demands silence on the wire.
    std::vector<const char *> sent;
    // Several triggers are joined with '|' in the order they fired; a join with operator bits
    // gives the join trigger first and the operator trigger second.
    const char *trigger; // nullptr: none
};

TEST_F(OperatorEventsTest, EventsChangeWindowLevelBarAndCounters)
{
    prog().tables().OptionFlags[5] = false;
    // Lets the lines about given and taken operator rights appear; the next test switches it off.
    prog().tables().OptionFlags[6] = true;
    // The thank-you text for temporary rights given to us. "/user" is filled in with the spelling
    // from the line, so "coLobby#tester#Boss" sends "Danke tester".
    prog().tables().PersonalsTable[2] = {true, QStringLiteral("Danke /user")};
    // The join rows work on bits: 7 is 4+2+1, so temporary (rank 2); 15 is 8+4+2+1 and 23 is
    // 16+4+2+1, so the permanent bit wins (rank 1); 3 is 2+1 and gives no rights. In the kick rows
    // everything after the third '#' is the reason, further '#' included. A reason of one
    // character, like none at all, prints no second line.
    const EventCase cases[] = {
        {"coLobby#bert#Boss",
         {"bert wurde von Boss geoppt. %T."},
         2,
         3,
         {1, 0, 0},
         "bert",
         "rank 2",
         nullptr,
         {},
         "8 Lobby Boss bert"},
        {"cpLobby#bert#Boss",
         {"bert wurde von Boss geoppt. %T."},
         2,
         3,
         {1, 0, 0},
         "bert",
         "rank 1",
         nullptr,
         {},
         "8 Lobby Boss bert"},
        // Our own permanent rights: no thank-you text, no user request.
        {"cpLobby#Tester#Boss",
         {"Tester wurde von Boss geoppt. %T."},
         1,
         2,
         {1, 0, 0},
         "Tester",
         "rank 1",
         nullptr,
         {},
         "8 Lobby Boss Tester"},
        {"coLobby#tester#Boss",
         {"tester wurde von Boss geoppt. %T."},
         2,
         3,
         {1, 0, 0},
         "Tester",
         "rank 2",
         nullptr,
         {"csLobby#Danke tester", "cuLobby"},
         "8 Lobby Boss tester"},
        // Operator bits of a join: 4 temporary, 8 or 16 permanent (wins), none: no op at all.
        {"cjLobby#dora#7",
         {"dora wurde von Hauptserver geoppt. %T."},
         2,
         3,
         {1, 0, 0},
         "dora",
         "rank 2",
         nullptr,
         {},
         "2 Lobby dora |8 Lobby Hauptserver dora"},
        {"cjLobby#dora#15",
         {"dora wurde von Hauptserver geoppt. %T."},
         2,
         3,
         {1, 0, 0},
         "dora",
         "rank 1",
         nullptr,
         {},
         "2 Lobby dora |8 Lobby Hauptserver dora"},
        {"cjLobby#dora#23",
         {"dora wurde von Hauptserver geoppt. %T."},
         2,
         3,
         {1, 0, 0},
         "dora",
         "rank 1",
         nullptr,
         {},
         "2 Lobby dora |8 Lobby Hauptserver dora"},
        // An empty flags field takes the temporary road (the list shows a flagless user inactive).
        {"cjLobby#dora",
         {"dora wurde von Hauptserver geoppt. %T."},
         2,
         3,
         {1, 0, 0},
         "dora",
         "rank 4 muted",
         nullptr,
         {},
         "2 Lobby dora |8 Lobby Hauptserver dora"},
        {"cjLobby#dora#3", {}, 2, 3, {0, 0, 0}, "dora", "rank 0", nullptr, {}, "2 Lobby dora "},
        {"cOLobby#bert#Boss",
         {"bert wurde von Boss deoppt. %T."},
         2,
         3,
         {0, 1, 0},
         "bert",
         "rank 0",
         nullptr,
         {},
         "9 Lobby Boss bert"},
        {"cPLobby#Tester#Boss",
         {"Tester wurde von Boss deoppt. %T."},
         0,
         1,
         {0, 1, 0},
         "Tester",
         "rank 0",
         nullptr,
         {"cuLobby"},
         "9 Lobby Boss Tester"},
        {"ckLobby#bert#Boss#Spam # und mehr",
         {"bert wurde von Boss gekickt. %T", "[Spam # und mehr]"},
         2,
         3,
         {0, 0, 1},
         "bert",
         "gone",
         nullptr,
         {},
         "6 Lobby Boss bert"},
        {"ckLobby#bert#Boss#x",
         {"bert wurde von Boss gekickt. %T"},
         2,
         3,
         {0, 0, 1},
         "bert",
         "gone",
         nullptr,
         {},
         "6 Lobby Boss bert"},
        {"ckLobby#bert#Boss",
         {"bert wurde von Boss gekickt. %T"},
         2,
         3,
         {0, 0, 1},
         "bert",
         "gone",
         nullptr,
         {},
         "6 Lobby Boss bert"},
        // We were kicked: the window stays.
        {"ckLobby#Tester#Boss",
         {"Tester wurde von Boss gekickt. %T"},
         2,
         3,
         {0, 0, 1},
         "Tester",
         "gone",
         nullptr,
         {},
         "6 Lobby Boss Tester"},
        {"cbLobby#bert#Boss#1.2.3.4",
         {"bert (1.2.3.4) wurde von Boss gebannt. %T"},
         2,
         3,
         {0, 0, 0},
         "bert",
         "rank 0",
         nullptr,
         {},
         "4 Lobby Boss bert"},
        {"ccLobby#bert#Boss#1.2.3.4",
         {"bert (1.2.3.4) wurde von Boss gebannt. %T"},
         2,
         3,
         {0, 0, 0},
         "bert",
         "rank 0",
         nullptr,
         {},
         "4 Lobby Boss bert"},
        {"cBLobby#Boss#1.2.3.4",
         {"1.2.3.4 wurde von Boss debannt. %T"},
         2,
         3,
         {0, 0, 0},
         "bert",
         "rank 0",
         nullptr,
         {},
         "5 Lobby Boss 1.2.3.4"},
        {"cBLobby#Boss#*",
         {"Alle User wurden von Boss debannt. %T"},
         2,
         3,
         {0, 0, 0},
         "bert",
         "rank 0",
         "",
         {},
         "5 Lobby Boss *"},
        {"clLobby#1.2.3.4#1700000000#Spam#",
         {},
         2,
         3,
         {0, 0, 0},
         "bert",
         "rank 0",
         "1.2.3.4#1700000000#Spam#",
         {},
         nullptr},
        {"clLobby#", {}, 2, 3, {0, 0, 0}, "bert", "rank 0", "", {}, nullptr},
        {"cVLobby#bert#Boss",
         {"bert wurde stummgestellt von Boss. %T"},
         2,
         3,
         {0, 0, 0},
         "bert",
         "rank 0 muted",
         nullptr,
         {},
         "7 Lobby Boss bert"},
        {"cvLobby#anna#Boss",
         {"Die Stummschaltung von anna wurde durch Boss aufgehoben. %T"},
         2,
         3,
         {0, 0, 0},
         "anna",
         "rank 0",
         nullptr,
         {},
         "12 Lobby Boss anna"},
        {"cTLobby#geheim",
         {"Channel wurde verschlossen Kennwort: 'geheim'. %T"},
         2,
         3,
         {0, 0, 0},
         "anna",
         "rank 0 muted",
         nullptr,
         {},
         nullptr},
        {"cTLobby#",
         {"Der Channel ist jetzt geöffnet. %T"},
         2,
         3,
         {0, 0, 0},
         "anna",
         "rank 0 muted",
         nullptr,
         {},
         nullptr},
        {"ciLobby#Boss",
         {"Dieser Channel wurde von Boss versteckt. %T"},
         2,
         3,
         {0, 0, 0},
         "anna",
         "rank 0 muted",
         nullptr,
         {},
         nullptr},
        {"cILobby#Boss",
         {"Dieser Channel wurde von Boss in der Liste sichtbar gemacht. %T"},
         2,
         3,
         {0, 0, 0},
         "anna",
         "rank 0 muted",
         nullptr,
         {},
         nullptr},
        // Another channel has no window here: dropped.
        {"coKeller#Tester#Boss", {}, 2, 3, {0, 0, 0}, "Tester", "rank 0", nullptr, {}, nullptr},
        {"cBKeller#Boss#*", {}, 2, 3, {0, 0, 0}, "Tester", "rank 0", nullptr, {}, nullptr},
    };
    for (const EventCase &c : cases) {
        // Names the failing row by its server line, since all rows share one test body.
        SCOPED_TRACE(c.line);
        resetWindow();
        line(QString::fromUtf8(c.line));
        const QStringList lines = shown();
        // Has to be an ASSERT: the loop below indexes lines by the expected count and would run
        // past the end of a shorter list. A mismatch therefore also ends the test for the rows
        // that follow.
        ASSERT_EQ(lines.size(), qsizetype(c.shown.size())) << lines.join(u'|').toStdString();
        for (size_t i = 0; i < c.shown.size(); ++i) {
            QStringList parts = QString::fromUtf8(c.shown[i]).split(QStringLiteral("%T"));
            for (QString &part : parts)
                part = QRegularExpression::escape(part);
            const QString pattern = parts.join(kTime);
            // Anchored at both ends, so extra text before or after the expected line fails.
            EXPECT_TRUE(QRegularExpression(u'^' + pattern + u'$').match(lines[qsizetype(i)]).hasMatch())
                << lines[qsizetype(i)].toStdString();
        }
        EXPECT_EQ(slot().OwnLevel, c.ownLevel);
        EXPECT_EQ(barMode(), c.mode);
        EXPECT_EQ(slot().StatSetOP, c.counters[0]);
        EXPECT_EQ(slot().StatDelOP, c.counters[1]);
        EXPECT_EQ(slot().StatKicks, c.counters[2]);
        EXPECT_EQ(nickState(QString::fromUtf8(c.nick)), QString::fromUtf8(c.nickState));
        EXPECT_EQ(slot().BanList, c.banList ? QString::fromUtf8(c.banList) : kOldBans);
        QStringList sent;
        for (const char *l : c.sent)
            sent << QString::fromUtf8(l);
        // Called for every row, also where nothing is expected: lines left unread here would be
        // counted against the next row.
        EXPECT_EQ(sentLines(), sent);
        EXPECT_EQ(m_triggers.join(u'|'), c.trigger ? QString::fromUtf8(c.trigger) : QString());
    }
}

// Option 6 only silences the printed lines. Triggers, counters and the rank in the list have to
// follow even when the window shows nothing.
TEST_F(OperatorEventsTest, OpLinesFollowTheOptionAndTheRestStillHappens)
{
    prog().tables().OptionFlags[6] = false;
    resetWindow();
    line(QStringLiteral("coLobby#bert#Boss"));
    line(QStringLiteral("cOLobby#anna#Boss"));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(m_triggers,
              (QStringList{QStringLiteral("8 Lobby Boss bert"), QStringLiteral("9 Lobby Boss anna")}));
    EXPECT_EQ(slot().StatSetOP, 1);
    EXPECT_EQ(slot().StatDelOP, 1);
    EXPECT_EQ(nickState(QStringLiteral("bert")), QStringLiteral("rank 2"));
}

TEST_F(OperatorEventsTest, OwnJoinGreysTheOperatorBar)
{
    resetWindow();
    // Makes sure the bar starts raised; otherwise the drop to mode 1 below would prove nothing.
    ASSERT_EQ(barMode(), 3);
    // 1 contains none of the bits 4, 8 and 16, so the own join only takes the rights away: level 2
    // becomes 0.
    line(QStringLiteral("cjLobby#Tester#1"));
    EXPECT_EQ(barMode(), 1);
    EXPECT_EQ(slot().OwnLevel, 0);
    // The operator bits of the own join raise it again at once.
    line(QStringLiteral("cjLobby#Tester#9"));
    // 9 is 8+1, so the permanent bit is set: the level goes from 0 to 1 and the bar to mode 2.
    EXPECT_EQ(barMode(), 2);
    EXPECT_EQ(slot().OwnLevel, 1);
}

TEST_F(OperatorEventsTest, RemoteTextIsShownAsPlainText)
{
    resetWindow();
    // Character 1 frames the style codes in stored lines. If it got through from the server, a
    // remote user could set styles in our window.
    const QChar marker(1);
    line(QStringLiteral("cTLobby#") + marker + QStringLiteral("13") + marker + QStringLiteral("<b>pw</b>"));
    line(QStringLiteral("ckLobby#<i>bert</i>#Boss#{\\rtf1} ") + marker + QStringLiteral("5") + marker);
    const QString text = m_window->VexRTF()->plainText();
    EXPECT_FALSE(text.contains(marker));
    // Only the markers are dropped. The digits between them stay as ordinary text, and so do the
    // tags.
    EXPECT_TRUE(text.contains(QStringLiteral("Kennwort: '13<b>pw</b>'")));
    EXPECT_TRUE(text.contains(QStringLiteral("<i>bert</i> wurde von Boss gekickt.")));
    EXPECT_TRUE(text.contains(QStringLiteral("[{\\rtf1} 5]")));
}
