// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/protocol/Handshake.h"

#include <functional>

namespace {

// Runs the calls of Srv against a scripted server and checks the exact text and order of the lines
// that arrive. The large test builds a table of calls with their expected lines, logs in once,
// makes the calls in table order and compares everything sent as one flat list. The tests after it
// cover what a table row cannot show: a join followed by a greeting, text that is filled in from
// an input box, and requests that go to the user interface as events. The tests that read lines
// log in first; the one that reads events needs no connection.
struct CommandRow
{
    const char *name;
    // Takes the Srv as an argument, so the table can be built before the login and the call made
    // only when the loop reaches its row.
    std::function<void(Srv &)> call;
    // The lines in the order they must leave. An empty list means that the call must send nothing,
    // which is checked too, because a stray line would make the total too long.
    QStringList wire;
};

// At namespace scope, so the lambdas of the table can use both names without capturing them.
const QString A = QStringLiteral("Anna");
const QString L = QStringLiteral("Lobby");

} // namespace

class CommandsTest : public SessionFixture
{
};

// Every builder against the exact line it puts on the wire, in one paced run.
TEST_F(CommandsTest, EveryBuilderSendsItsExactLine)
{
    // The Warn row passes 0 and expects this text after the nick, so the entry has to be filled
    // before the calls run.
    session().tables().PersonalsTable[6].Text = QStringLiteral("Bitte benimm dich");
    // Some rows pin down special cases. DeBanUser turns "all", "alle" and "jeden" into "*", but
    // "All" stays a nick, so the match depends on case. Rejoin must leave before it joins. ".OO"
    // goes out as ".oO" and "/ME" as "/me". The join rows expect no greeting, so entry 0 of
    // PersonalsTable must not be switched on in this test.
    const std::vector<CommandRow> rows = {
        {"BanUser", [](Srv &s) { s.BanUser(A, L); }, {"cbLobby#Anna"}},
        {"KickUser", [](Srv &s) { s.KickUser(A, L); }, {"ckLobby#Anna"}},
        {"Kickban", [](Srv &s) { s.Kickban(A, L); }, {"cbLobby#Anna", "ckLobby#Anna"}},
        {"DeBanUser", [](Srv &s) { s.DeBanUser(A, L); }, {"cBLobby#Anna"}},
        {"DeBanUser all", [](Srv &s) { s.DeBanUser(QStringLiteral("all"), L); }, {"cBLobby#*"}},
        {"DeBanUser alle", [](Srv &s) { s.DeBanUser(QStringLiteral("alle"), L); }, {"cBLobby#*"}},
        {"DeBanUser jeden", [](Srv &s) { s.DeBanUser(QStringLiteral("jeden"), L); }, {"cBLobby#*"}},
        {"DeBanUser All", [](Srv &s) { s.DeBanUser(QStringLiteral("All"), L); }, {"cBLobby#All"}},
        {"SetOp", [](Srv &s) { s.SetOp(A, L); }, {"coLobby#Anna"}},
        {"DelOp", [](Srv &s) { s.DelOp(A, L); }, {"cOLobby#Anna"}},
        {"MuteUser", [](Srv &s) { s.MuteUser(A, L); }, {"cVLobby#Anna"}},
        {"DeMuteUser", [](Srv &s) { s.DeMuteUser(A, L); }, {"cvLobby#Anna"}},
        {"Warn", [](Srv &s) { s.Warn(A, L, 0); }, {"cwLobby#Anna#Bitte benimm dich"}},
        {"SetChannelTopic",
         [](Srv &s) { s.SetChannelTopic(L, QStringLiteral("Neu # hier")); },
         {"ctLobby#Neu # hier"}},
        {"SetChannelPage",
         [](Srv &s) { s.SetChannelPage(L, QStringLiteral("http://x.example")); },
         {"chLobby#http://x.example"}},
        {"ChannelOpAdmin", [](Srv &s) { s.ChannelOpAdmin(L, A); }, {"cpLobby#Anna"}},
        {"ChannelDeopAdmin", [](Srv &s) { s.ChannelDeopAdmin(L, A); }, {"cPLobby#Anna"}},
        {"ChannelToken", [](Srv &s) { s.ChannelToken(L, QStringLiteral("pw")); }, {"cTLobby#pw"}},
        {"ChannelDeToken", [](Srv &s) { s.ChannelDeToken(L); }, {"cTLobby#"}},
        {"ChannelInvisible", [](Srv &s) { s.ChannelInvisible(L); }, {"ciLobby"}},
        {"ChannelVisible", [](Srv &s) { s.ChannelVisible(L); }, {"cILobby"}},
        {"GetBanliste", [](Srv &s) { s.GetBanliste(L); }, {"clLobby"}},
        {"GetChannelUser", [](Srv &s) { s.GetChannelUser(L); }, {"cuLobby"}},
        {"JoinChannel", [](Srv &s) { s.JoinChannel(L); }, {"cjLobby"}},
        {"LeaveChannel", [](Srv &s) { s.LeaveChannel(L); }, {"cJLobby"}},
        {"Rejoin", [](Srv &s) { s.Rejoin(L); }, {"cJLobby", "cjLobby"}},
        {"SendChannel",
         [](Srv &s) { s.SendChannel(L, QStringLiteral("Hallo # du")); },
         {"csLobby#Hallo # du"}},
        {"SendChannel thought",
         [](Srv &s) { s.SendChannel(L, QStringLiteral(".OOh je")); },
         {"csLobby#.oOh je"}},
        {"SendUser", [](Srv &s) { s.SendUser(A, QStringLiteral("Hi")); }, {"usAnna#Hi"}},
        {"SendUser thought",
         [](Srv &s) { s.SendUser(A, QStringLiteral("/ME .OO denk")); },
         {"usAnna#/me .oO denk"}},
        {"GetUserIP", [](Srv &s) { s.GetUserIP(A); }, {"uwAnna#test"}},
        {"IgnoreUser", [](Srv &s) { s.IgnoreUser(A); }, {"uiAnna"}},
        {"DeIgnore", [](Srv &s) { s.DeIgnore(A); }, {"uIAnna"}},
        {"SOPKick", [](Srv &s) { s.SOPKick(A); }, {"ukAnna"}},
        {"SOPBan", [](Srv &s) { s.SOPBan(A); }, {"ubAnna"}},
        {"SOPMute", [](Srv &s) { s.SOPMute(A); }, {"umAnna"}},
        {"AddFriend", [](Srv &s) { s.AddFriend(A); }, {"byAnna"}},
        {"DelFriend", [](Srv &s) { s.DelFriend(A); }, {"bzAnna"}},
        {"GetFriendlist", [](Srv &s) { s.GetFriendlist(); }, {"bx"}},
        {"GetChannelList", [](Srv &s) { s.GetChannelList(); }, {"sd1"}},
        {"GetUserNumber", [](Srv &s) { s.GetUserNumber(); }, {"sw"}},
        {"Server", [](Srv &s) { s.Server(); }, {"sv"}},
        {"GetTime", [](Srv &s) { s.GetTime(); }, {"sz"}},
        {"Ping", [](Srv &s) { s.Ping(); }, {"st"}},
        {"LeaveChat", [](Srv &s) { s.LeaveChat(); }, {"se"}},
        {"SetKennwort",
         [](Srv &s) {
             // Blanks around and inside the password are kept: " a b " leaves as "sp a b ".
             s.account().setKennwort(QStringLiteral(" a b "));
             s.SetKennwort();
         },
         {"sp a b "}},
        {"SetKennwort blanks",
         [](Srv &s) {
             // A password of nothing but blanks sends no line at all, not even a bare "sp".
             s.account().setKennwort(QStringLiteral("   "));
             s.SetKennwort();
         },
         {}},
        {"SendShake",
         [](Srv &s) { s.SendShake(QStringLiteral("abc")); },
         {QStringLiteral("sh") + HandshakeDigest(QStringLiteral("abc"), ClientKey)}},
        {"ClientInfo",
         [](Srv &s) { s.ClientInfo(QStringLiteral("Kovra Version 9.9")); },
         {QStringLiteral("sc4#") + versionDigits() + QStringLiteral("#Kovra Version 9.9")}},
        {"GetServerName", [](Srv &s) { s.GetServerName(); }, {"sn"}},
        {"LastStoppCommand", [](Srv &s) { s.LastStoppCommand(QStringLiteral("Quiz")); }, {"cuQuiz"}},
        {"GetMailCount", [](Srv &s) { s.GetMailCount(); }, {}},
        {"GetUserinfo", [](Srv &s) { s.GetUserinfo(A); }, {}},
        {"SendMail", [](Srv &s) { s.SendMail(A); }, {}},
    };
    // The login has to come before the loop, since two rows overwrite the account's password.
    ASSERT_TRUE(connectLoggedIn());
    QStringList expected;
    for (const CommandRow &row : rows) {
        row.call(srv());
        // Flattens the rows: Kickban adds two lines and GetMailCount none, so an index into this
        // list is the number of a line, not of a row.
        expected += row.wire;
    }
    // Everything the calls sent, and nothing more, comes before a line sent behind them.
    const QStringList sent = linesUntil(QStringLiteral("sMarke"));
    // Stops here when the counts differ, because the loop below reads both lists with the same
    // index. The message shows all the lines sent, which helps to find the extra or missing one.
    ASSERT_EQ(sent.size(), expected.size()) << sent.join(u'|').toStdString();
    for (int i = 0; i < sent.size(); ++i)
        EXPECT_EQ(sent.at(i), expected.at(i)) << "line " << i;
    EXPECT_EQ(srv().account().serverName(), QStringLiteral("zezo"));
}

TEST_F(CommandsTest, JoinSendsTheGreetingWhenItIsOn)
{
    ASSERT_TRUE(connectLoggedIn());
    // Sets both the switch and the text of the greeting. It must be in place before the join,
    // which sends the greeting right behind its own line.
    session().tables().PersonalsTable[0] = {true, QStringLiteral("Hallo zusammen")};
    srv().JoinChannel(L);
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("cjLobby")));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csLobby#Hallo zusammen")));
}

TEST_F(CommandsTest, InputPlaceholderAsksAndACancelSendsNothing)
{
    ASSERT_TRUE(connectLoggedIn());
    // The answer is laid ready first, because the box is asked and answered while SendChannel
    // runs. A cancel drops the whole line, not just the placeholder.
    answerNext({BtnCancel, false, {}});
    srv().SendChannel(L, QStringLiteral("Wert: /input"));
    answerText(QStringLiteral("1"));
    srv().SendChannel(L, QStringLiteral("Wert: /input und /input"));
    // Two boxes for two calls, though the second text holds two placeholders: one answer fills
    // both.
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Input"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Eingabe:"));
    EXPECT_EQ(m_boxes[0].kind, int(KindInput));
    // Typing "1" is text, not a cancel.
    EXPECT_EQ(linesUntil(QStringLiteral("sMarke")), QStringList{QStringLiteral("csLobby#Wert: 1 und 1")});
}

TEST_F(CommandsTest, PagesAndWindowsAreAskedForBySignal)
{
    srv().account().setSessionId(QStringLiteral("S1"));
    // An empty nick must raise no event, so the list below holds only the request for Anna.
    srv().GetUserinfo(QString());
    srv().GetUserinfo(A);
    srv().SendMail(A);
    const QStringList info = m_ui->eventsOf(QStringLiteral("userInfoRequested"));
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info.at(0), A);
    const QStringList browser = m_ui->eventsOf(QStringLiteral("browserRequested"));
    ASSERT_EQ(browser.size(), 1);
    EXPECT_EQ(browser.at(0), kCommunityHost + QStringLiteral("/ext/sendmail.php?&sid=S1&user=Anna"));

    // A nick or session id cannot add parameters to the address or cut it short.
    srv().account().setSessionId(QStringLiteral("S#1"));
    // Traced: "S#1" becomes "S%231", and "a&b=c" becomes "a%26b%3Dc".
    srv().SendMail(QStringLiteral("a&b=c"));
    const QStringList pages = m_ui->eventsOf(QStringLiteral("browserRequested"));
    // The events add up over the test, so the new address is the second entry.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages.at(1), kCommunityHost + QStringLiteral("/ext/sendmail.php?&sid=S%231&user=a%26b%3Dc"));
}
