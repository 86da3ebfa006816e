// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ScriptedServer.h"
#include "support/WireClient.h"
#include "testserver/ChatServer.h"

#include "core/platform/Ansi.h"
#include "core/protocol/Handshake.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using testserver::ChatServer;
using testserver::ServerConfig;

namespace {

// Runs the test chat server inside the test process and talks to it over real sockets, line by
// line, as a client would. The fixture starts a server for each test and owns the clients;
// loggedIn() goes through the whole login, while fresh() stops after connecting. Tests send a
// command and compare the lines each client gets, and where needed the server's own lists of nicks
// and members. Lines reach a client in order, so an expected line must be read before the one
// behind it. The last test covers ScriptedServer, which records client lines and sends what it is
// told.
constexpr int kWaitMs = WireClient::kWaitMs;
const QString kClientInfo = wireClientInfo();

// Plain strings, so that a failing comparison prints readable text.
std::string str(const QString &text)
{
    return text.toStdString();
}
// Lists are joined with "|", so two members compare as "Lotte|Tester" and their order counts.
std::string str(const QStringList &list)
{
    return list.join(u'|').toStdString();
}

class TestServerTest : public ::testing::Test
{
protected:
    void SetUp() override { startServer(quietConfig()); }

    // With the interval at 0, bots speak when a test calls botTick(), so no stray line gets
    // between expected ones. The long password wait keeps the server from giving up on a slow
    // login.
    static ServerConfig quietConfig()
    {
        ServerConfig config = ServerConfig::standard();
        config.botIntervalMs = 0;
        config.passwordWaitMs = 60000;
        return config;
    }
    // Calling this again replaces the running server and destroys the old one, so clients must
    // connect afterwards. A failed ASSERT leaves only this function, not the test that called it.
    void startServer(const ServerConfig &config)
    {
        m_server = std::make_unique<ChatServer>(config);
        // Port 0 lets the system pick a free port; clients ask serverPort() for the one in use.
        ASSERT_TRUE(m_server->listen(0)) << m_server->errorString().toStdString();
        ASSERT_NE(m_server->serverPort(), 0);
    }
    // A client logged in under nick; passwords from the server's test user table.
    WireClient &loggedIn(const QString &nick)
    {
        // The vector holds pointers, so references handed out earlier stay valid when more clients
        // are added and the vector grows.
        auto &c = m_clients.emplace_back(std::make_unique<WireClient>());
        EXPECT_TRUE(c->connectTo(m_server->serverPort()));
        const QString password = nick == QLatin1String("Admin")    ? QStringLiteral("geheim")
                                 : nick == QLatin1String("Tester") ? QStringLiteral("test")
                                                                   : QStringLiteral("egal");
        // EXPECT is used because ASSERT needs a function without a return value. After a failed
        // login the test goes on with a client that is not logged in.
        EXPECT_TRUE(runLogin(*c, {kClientInfo, nick, password}).startsWith(QStringLiteral("sl")));
        return *c;
    }
    WireClient &fresh()
    {
        auto &c = m_clients.emplace_back(std::make_unique<WireClient>());
        EXPECT_TRUE(c->connectTo(m_server->serverPort()));
        return *c;
    }

    std::unique_ptr<ChatServer> m_server;
    // Declared after the server, so the clients are destroyed first, while the server still
    // exists.
    std::vector<std::unique_ptr<WireClient>> m_clients;
};

TEST_F(TestServerTest, LoginWithTheRightDigestIsAcceptedAndAnswersTheFollowUpRequests)
{
    WireClient &c = fresh();
    // All four lines go out without waiting for answers. The first two get none, so the server's
    // name is the first line to come back.
    for (const QString &line :
         {QStringLiteral("s#1"), kClientInfo, QStringLiteral("sn"), QStringLiteral("suTester")})
        c.send(line);
    EXPECT_TRUE(c.expect(QStringLiteral("snTalkoria")));
    const QString challenge = c.next().value_or(QString());
    // The digest is computed from the challenge, so nothing after this point makes sense without
    // it. A missing line becomes empty text and fails here too.
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^sh[A-Za-z0-9]{32}$")).match(challenge).hasMatch())
        << challenge.toStdString();
    // The first two characters are the command "sh"; only the 32 behind them go into the digest.
    c.send(QStringLiteral("sh") + HandshakeDigest(challenge.mid(2), ClientKey));
    EXPECT_TRUE(c.expect(QStringLiteral("sp")));
    c.send(QStringLiteral("sptest"));
    const QString accepted = c.next().value_or(QString());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^sl1#Tester#[0-9a-f]{16}$")).match(accepted).hasMatch())
        << accepted.toStdString();
    EXPECT_EQ(str(m_server->onlineNicks()), "Tester");

    c.send(QStringLiteral("sw")); // two bots and one person
    EXPECT_TRUE(c.expect(QStringLiteral("sw3#1")));
    c.send(QStringLiteral("bx"));
    // Without friends both answers, the full list and those online, consist of the bare command.
    EXPECT_TRUE(c.expect(QStringLiteral("bx")));
    EXPECT_TRUE(c.expect(QStringLiteral("ba")));
    c.send(QStringLiteral("sd1"));
    // The count comes first, then four fields for each channel, the topic last. The "#" that ends
    // one entry and the one that starts the next form the "##" between them.
    EXPECT_TRUE(c.expect(QStringLiteral("sd3#Lobby#1#1#Willkommen bei Talkoria!##Plauderecke#1#1#"
                                        "Hier wird geplaudert.##Hilfe#1#0#Fragen rund um Kovra#")));
    c.send(QStringLiteral("sz"));
    EXPECT_TRUE(c.next().value_or(QString()).contains(QRegularExpression(QStringLiteral("^sz[0-9]{10,}$"))));
}

TEST_F(TestServerTest, RefusedLoginsGetTheirCodeAndTheConnectionEnds)
{
    struct Case
    {
        const char *name;
        LoginScript script;
        QString answer;
    };
    // In the first row the false makes the client send a wrong digest. "tester" is recognised as
    // the registered nick despite its case, but the password must match exactly. Two characters
    // fall below the minimum of 3 and 21 exceed the maximum of 20; both answers name the limit.
    // "Böse Nick!!" gets back a blank and one "!", so each forbidden character is listed once and
    // "ö" is allowed.
    const Case cases[] = {
        {"wrong handshake digest", {kClientInfo, "Tester", "test", false}, "se17"},
        {"unknown client", {"sc4#01#Anderer Client 1.0", "Tester", "test"}, "se16"},
        {"no client information", {"sn", "Tester", "test"}, "se16"},
        {"wrong password", {kClientInfo, "Tester", "falsch"}, "se10"},
        {"registered nick, password in other case", {kClientInfo, "tester", "TEST"}, "se10"},
        {"nick too short", {kClientInfo, "ab", "x"}, "se8#3"},
        {"nick too long", {kClientInfo, QString(21, QLatin1Char('a')), "x"}, "se7#20"},
        {"forbidden characters", {kClientInfo, "Böse Nick!!", "x"}, "se9# !"},
        {"hash in the nick", {kClientInfo, "Bad#Nick", "x"}, "se9##"},
        {"nick of a bot", {kClientInfo, "lotte", "x"}, "se13"},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.name);
        WireClient &c = fresh();
        EXPECT_EQ(str(runLogin(c, t.script)), str(t.answer));
        // A refusal is more than an answer: the server must also close the connection.
        EXPECT_TRUE(c.waitClosed());
    }
    EXPECT_TRUE(m_server->onlineNicks().isEmpty());
}

TEST_F(TestServerTest, ANickAlreadyOnlineIsRefused)
{
    loggedIn(QStringLiteral("Bea"));
    WireClient &second = fresh();
    // The comparison ignores case, and the code is the same as for the nick of a bot.
    EXPECT_EQ(str(runLogin(second, {kClientInfo, "BEA", "x"})), "se13");
}

TEST_F(TestServerTest, WithoutAPasswordLineAGuestGetsInAndARegisteredNickIsRefused)
{
    ServerConfig config = quietConfig();
    // With no wait the server decides at once instead of holding the login open for a password.
    // The guest is let in with "sl0", where a registered user gets "sl1".
    config.passwordWaitMs = 0;
    startServer(config);
    WireClient &guest = fresh();
    EXPECT_TRUE(
        runLogin(guest, {kClientInfo, "Gast42", "", true, false}).startsWith(QStringLiteral("sl0#Gast42#")));
    WireClient &registered = fresh();
    EXPECT_EQ(str(runLogin(registered, {kClientInfo, "Tester", "", true, false})), "se10");
}

TEST_F(TestServerTest, ChannelJoinAndMessagesReachEveryMember)
{
    WireClient &a = loggedIn(QStringLiteral("Tester"));
    WireClient &b = loggedIn(QStringLiteral("Bea"));
    a.send(QStringLiteral("cjLobby"));
    // The joining client first gets the topic and those already present, as pairs of nick and
    // rights, and then its own join line like everyone else.
    EXPECT_TRUE(a.expect(QStringLiteral("cqLobby#Willkommen bei Talkoria!#Lotte#3")));
    EXPECT_TRUE(a.expect(QStringLiteral("cjLobby#Tester#3")));
    // The channel is found in any case, and the answers use the spelling it was created with.
    b.send(QStringLiteral("cjlobby"));
    EXPECT_TRUE(b.expect(QStringLiteral("cqLobby#Willkommen bei Talkoria!#Lotte#3#Tester#3")));
    EXPECT_TRUE(b.expect(QStringLiteral("cjLobby#Bea#3")));
    EXPECT_TRUE(a.expect(QStringLiteral("cjLobby#Bea#3")));

    // Only the first "#" separates the channel from the text; later ones belong to the message and
    // must arrive unchanged. The sender gets the line back as well.
    b.send(QStringLiteral("csLobby#Hallo #alle, wie gehts?"));
    EXPECT_TRUE(a.expect(QStringLiteral("csLobby#Bea#Hallo #alle, wie gehts?")));
    EXPECT_TRUE(b.expect(QStringLiteral("csLobby#Bea#Hallo #alle, wie gehts?")));

    a.send(QStringLiteral("cuLobby"));
    EXPECT_TRUE(a.expect(QStringLiteral("cuLobby#Lotte#3#Tester#3#Bea#3")));

    b.send(QStringLiteral("cJLobby"));
    EXPECT_TRUE(a.expect(QStringLiteral("cJLobby#Bea")));
    EXPECT_TRUE(b.expect(QStringLiteral("cJLobby#Bea")));
    // Someone who has left can no longer write to the channel, and gets no error line either.
    b.send(QStringLiteral("csLobby#nicht mehr drin"));
    EXPECT_TRUE(b.expectNothingPending());
    EXPECT_TRUE(a.expectNothingPending());

    // A user who drops off leaves the channel for everyone else.
    b.send(QStringLiteral("cjLobby"));
    EXPECT_TRUE(a.expect(QStringLiteral("cjLobby#Bea#3")));
    b.send(QStringLiteral("se"));
    EXPECT_TRUE(a.expect(QStringLiteral("cJLobby#Bea")));
    EXPECT_EQ(str(m_server->channelMembers(QStringLiteral("Lobby"))), "Lotte|Tester");
}

TEST_F(TestServerTest, AnOperatorKicksAUserOutOfTheChannel)
{
    WireClient &op = loggedIn(QStringLiteral("Admin"));
    WireClient &user = loggedIn(QStringLiteral("Bea"));
    op.send(QStringLiteral("cjLobby"));
    EXPECT_TRUE(op.expect(QStringLiteral("cqLobby#Willkommen bei Talkoria!#Lotte#3")));
    // Ordinary members have 3. Admin's 11 is 3 + 8, and the 7 of a channel's opener in the next
    // test is 3 + 4.
    EXPECT_TRUE(op.expect(QStringLiteral("cjLobby#Admin#11"))); // server rights: permanent operator
    user.send(QStringLiteral("cjLobby"));
    EXPECT_TRUE(user.expect(QStringLiteral("cqLobby#Willkommen bei Talkoria!#Lotte#3#Admin#11")));
    EXPECT_TRUE(user.expect(QStringLiteral("cjLobby#Bea#3")));
    EXPECT_TRUE(op.expect(QStringLiteral("cjLobby#Bea#3")));

    // Without operator rights a kick does nothing.
    user.send(QStringLiteral("ckLobby#Admin"));
    EXPECT_TRUE(user.expectNothingPending());
    EXPECT_TRUE(op.expectNothingPending());

    // The nick may be typed in any case and is sent back in its proper spelling. The kicked user
    // gets the same line as those who stay.
    op.send(QStringLiteral("ckLobby#bea#Bitte freundlich bleiben"));
    EXPECT_TRUE(op.expect(QStringLiteral("ckLobby#Bea#Admin#Bitte freundlich bleiben")));
    EXPECT_TRUE(user.expect(QStringLiteral("ckLobby#Bea#Admin#Bitte freundlich bleiben")));
    EXPECT_EQ(str(m_server->channelMembers(QStringLiteral("Lobby"))), "Lotte|Admin");
}

TEST_F(TestServerTest, TheOpenerOfAChannelModeratesIt)
{
    WireClient &op = loggedIn(QStringLiteral("Tester"));
    WireClient &bea = loggedIn(QStringLiteral("Bea"));
    WireClient &carl = loggedIn(QStringLiteral("Carl"));
    op.send(QStringLiteral("cjTreff"));
    // Two "#" with nothing between or behind them: the new channel has no topic, and nobody was in
    // it before.
    EXPECT_TRUE(op.expect(QStringLiteral("cqTreff##")));
    EXPECT_TRUE(op.expect(QStringLiteral("cjTreff#Tester#7"))); // opener: temporary operator
    bea.send(QStringLiteral("cjTreff"));
    EXPECT_TRUE(bea.expect(QStringLiteral("cqTreff##Tester#7")));
    EXPECT_TRUE(bea.expect(QStringLiteral("cjTreff#Bea#3")));
    EXPECT_TRUE(op.expect(QStringLiteral("cjTreff#Bea#3")));

    // Muted: the user's lines are not passed on, and the user list shows it.
    op.send(QStringLiteral("cVTreff#Bea"));
    EXPECT_TRUE(op.expect(QStringLiteral("cVTreff#Bea#Tester")));
    EXPECT_TRUE(bea.expect(QStringLiteral("cVTreff#Bea#Tester")));
    bea.send(QStringLiteral("csTreff#hallo"));
    EXPECT_TRUE(bea.expectNothingPending());
    EXPECT_TRUE(op.expectNothingPending());
    op.send(QStringLiteral("cuTreff"));
    // Muting takes Bea's rights from 3 to 1.
    EXPECT_TRUE(op.expect(QStringLiteral("cuTreff#Tester#7#Bea#1")));
    op.send(QStringLiteral("cvTreff#Bea"));
    EXPECT_TRUE(op.expect(QStringLiteral("cvTreff#Bea#Tester")));
    EXPECT_TRUE(bea.expect(QStringLiteral("cvTreff#Bea#Tester")));

    // A warning: the warned user sees the text, the others who warned whom.
    op.send(QStringLiteral("cwTreff#Bea#Nicht spammen #1"));
    // Two different commands go out, "cw" with the text to Bea and "cW" without it to the others.
    // The "#1" in the text survives.
    EXPECT_TRUE(bea.expect(QStringLiteral("cwTreff#Tester#Nicht spammen #1")));
    EXPECT_TRUE(op.expect(QStringLiteral("cWTreff#Bea#Tester")));

    op.send(QStringLiteral("coTreff#Bea"));
    EXPECT_TRUE(op.expect(QStringLiteral("coTreff#Bea#Tester")));
    EXPECT_TRUE(bea.expect(QStringLiteral("coTreff#Bea#Tester")));
    // Operator rights are taken back here, so Bea shows up with plain 3 again when Carl joins
    // below.
    op.send(QStringLiteral("cOTreff#Bea"));
    EXPECT_TRUE(op.expect(QStringLiteral("cOTreff#Bea#Tester")));
    EXPECT_TRUE(bea.expect(QStringLiteral("cOTreff#Bea#Tester")));

    // Locked: no password asks for one, a wrong one is refused, the right one gets in.
    op.send(QStringLiteral("cTTreff#geheim"));
    // Members are told the password itself, not just that the channel is locked.
    EXPECT_TRUE(op.expect(QStringLiteral("cTTreff#geheim")));
    EXPECT_TRUE(bea.expect(QStringLiteral("cTTreff#geheim")));
    carl.send(QStringLiteral("cjTreff"));
    EXPECT_TRUE(carl.expect(QStringLiteral("cXTreff#4")));
    carl.send(QStringLiteral("cjTreff#falsch"));
    EXPECT_TRUE(carl.expect(QStringLiteral("cXTreff#1")));
    carl.send(QStringLiteral("cjTreff#geheim"));
    EXPECT_TRUE(carl.expect(QStringLiteral("cqTreff##Tester#7#Bea#3")));
    EXPECT_TRUE(carl.expect(QStringLiteral("cjTreff#Carl#3")));
    EXPECT_TRUE(op.expect(QStringLiteral("cjTreff#Carl#3")));

    // Banned and kicked: no way back in until the bans are lifted.
    op.send(QStringLiteral("cbTreff#Carl"));
    op.send(QStringLiteral("ckTreff#Carl"));
    for (WireClient *c : {&op, &carl}) {
        EXPECT_TRUE(c->expect(QStringLiteral("cbTreff#Carl#Tester#127.0.0.1")));
        EXPECT_TRUE(c->expect(QStringLiteral("ckTreff#Carl#Tester")));
    }
    carl.send(QStringLiteral("cjTreff#geheim"));
    // The right password does not help against a ban, and the code is the same as for a wrong
    // password.
    EXPECT_TRUE(carl.expect(QStringLiteral("cXTreff#1")));
    op.send(QStringLiteral("clTreff"));
    const QString banList = op.next().value_or(QString());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^clTreff#Carl#[0-9]+#Tester$")).match(banList).hasMatch())
        << banList.toStdString();
    // A "*" in place of a nick lifts all bans of the channel at once.
    op.send(QStringLiteral("cBTreff#*"));
    EXPECT_TRUE(op.expect(QStringLiteral("cBTreff#Tester#*")));
    carl.send(QStringLiteral("cjTreff#geheim"));
    // The line with topic and members comes before the join line and is skipped here.
    EXPECT_TRUE(carl.nextStartingWith(QStringLiteral("cjTreff#Carl#3")));

    // The channel goes when the last person leaves.
    for (WireClient *c : {&op, &bea, &carl})
        c->send(QStringLiteral("cJTreff"));
    // The three leave commands travel over separate connections, so the test has to keep the event
    // loop running until the server has handled them all.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return m_server->channelMembers(QStringLiteral("Treff")).isEmpty(); }, kWaitMs));
    op.send(QStringLiteral("sd1"));
    // Three channels again, as at the start: the opened one is gone from the list. The leave lines
    // still waiting are skipped.
    EXPECT_TRUE(op.nextStartingWith(QStringLiteral("sd3#Lobby#")));
}

TEST_F(TestServerTest, PrivateMessagesReachThePartnerAndComeBackToTheSender)
{
    WireClient &a = loggedIn(QStringLiteral("Tester"));
    WireClient &b = loggedIn(QStringLiteral("Bea"));
    a.send(QStringLiteral("usbea#Hallo #du"));
    EXPECT_TRUE(b.expect(QStringLiteral("usTester#Hallo #du")));
    // The sender's copy has its own command, "uS", and names the partner in the spelling used at
    // login, not as typed.
    EXPECT_TRUE(a.expect(QStringLiteral("uSBea#Hallo #du")));
    a.send(QStringLiteral("usNiemand#Hallo?"));
    // A nick that is not online is answered with "ux", and no copy of the message comes back.
    EXPECT_TRUE(a.expect(QStringLiteral("uxNiemand")));
    a.send(QStringLiteral("uwBea#test"));
    EXPECT_TRUE(a.expect(QStringLiteral("uwBea#0#0#127.0.0.1#Kovra Version 0.1")));

    // Ignored: the line no longer reaches the partner.
    b.send(QStringLiteral("uitester"));
    EXPECT_TRUE(b.expect(QStringLiteral("uitester")));
    a.send(QStringLiteral("usBea#noch da?"));
    // The sender still gets the usual copy, so nothing tells them that they are being ignored.
    EXPECT_TRUE(a.expect(QStringLiteral("uSBea#noch da?")));
    EXPECT_TRUE(b.expectNothingPending());
    b.send(QStringLiteral("uITester")); // answered with the spelling the ignore was made with
    EXPECT_TRUE(b.expect(QStringLiteral("uItester")));
    a.send(QStringLiteral("usBea#und jetzt?"));
    EXPECT_TRUE(b.expect(QStringLiteral("usTester#und jetzt?")));

    // A partner who leaves the chat is reported.
    b.send(QStringLiteral("se"));
    EXPECT_TRUE(a.nextStartingWith(QStringLiteral("uxBea")));
}

TEST_F(TestServerTest, FriendListsAndIgnoresLastAcrossLogins)
{
    WireClient &a = loggedIn(QStringLiteral("Tester"));
    WireClient &b = loggedIn(QStringLiteral("Bea"));
    a.send(QStringLiteral("byBea"));
    EXPECT_TRUE(a.expect(QStringLiteral("byBea")));
    // Bea is online, so "bb" follows at once. Carl is not, and adding Carl gives the confirmation
    // alone.
    EXPECT_TRUE(a.expect(QStringLiteral("bbBea")));
    a.send(QStringLiteral("byCarl"));
    EXPECT_TRUE(a.expect(QStringLiteral("byCarl")));
    a.send(QStringLiteral("bx"));
    // "bx" lists all friends, online or not, while "ba" lists those online and ends with a "#".
    EXPECT_TRUE(a.expect(QStringLiteral("bxBea#Carl")));
    EXPECT_TRUE(a.expect(QStringLiteral("baBea#")));
    a.send(QStringLiteral("uiStoerer"));
    EXPECT_TRUE(a.expect(QStringLiteral("uiStoerer")));

    b.send(QStringLiteral("se"));
    EXPECT_TRUE(a.expect(QStringLiteral("bcBea")));
    WireClient &carl = loggedIn(QStringLiteral("Carl"));
    EXPECT_TRUE(a.expect(QStringLiteral("bbCarl")));
    // Friendship works one way: Carl is on Tester's list, but hears nothing about Tester.
    EXPECT_TRUE(carl.expectNothingPending());

    a.send(QStringLiteral("bzbea"));
    // The confirmation repeats the nick as typed, but the removal ignores case: after the next
    // login the list holds Carl alone.
    EXPECT_TRUE(a.expect(QStringLiteral("bzbea")));
    a.send(QStringLiteral("se"));
    // Without this wait the new login could arrive while the old one still holds the nick, and
    // would be refused.
    EXPECT_TRUE(a.waitClosed());
    WireClient &again = loggedIn(QStringLiteral("Tester"));
    // The ignore comes back unasked after the login, so the server keeps it beyond the connection.
    EXPECT_TRUE(again.expect(QStringLiteral("uiStoerer"))); // the client rebuilds its ignore list
    again.send(QStringLiteral("bx"));
    EXPECT_TRUE(again.expect(QStringLiteral("bxCarl")));
    EXPECT_TRUE(again.expect(QStringLiteral("baCarl#")));
}

TEST_F(TestServerTest, ServerOperatorsBanAndKickFromTheChat)
{
    WireClient &admin = loggedIn(QStringLiteral("Admin"));
    WireClient &user = loggedIn(QStringLiteral("Bea"));
    user.send(QStringLiteral("ukAdmin")); // no server rights: nothing happens
    EXPECT_TRUE(user.expectNothingPending());
    // The ban does not end the connection; the kick that follows does.
    admin.send(QStringLiteral("ubBea"));
    admin.send(QStringLiteral("ukBea"));
    EXPECT_TRUE(user.expect(QStringLiteral("se5#Admin")));
    EXPECT_TRUE(user.waitClosed());
    WireClient &back = fresh();
    // The ban outlasts the kick and holds for the nick in another case too.
    EXPECT_EQ(str(runLogin(back, {kClientInfo, "bea", "x"})), "se11");
}

TEST_F(TestServerTest, BotsSpeakOnlyWhileSomebodyIsThere)
{
    WireClient &a = loggedIn(QStringLiteral("Tester"));
    m_server->botTick(); // nobody in a bot's channel yet
    EXPECT_TRUE(a.expectNothingPending());
    a.send(QStringLiteral("cjPlauderecke"));
    EXPECT_TRUE(a.nextStartingWith(QStringLiteral("cjPlauderecke#Tester#")));
    // Two ticks give two lines from the bot of this channel, in order. The bot in the lobby stays
    // silent, since no person is there.
    m_server->botTick();
    m_server->botTick();
    EXPECT_TRUE(a.expect(QStringLiteral("csPlauderecke#Bernd#Moin moin!")));
    EXPECT_TRUE(a.expect(QStringLiteral("csPlauderecke#Bernd#Hat jemand den Film gestern gesehen?")));
}

TEST_F(TestServerTest, LinesArriveInPiecesWithCrLfOrAsGarbageWithoutHarm)
{
    WireClient &c = loggedIn(QStringLiteral("Tester"));
    c.sendRaw("s");
    // Gives the server time to read the lone "s", so that it must keep it and join it with the
    // rest. The carriage return must not become part of the command.
    QTest::qWait(20);
    c.sendRaw("v\r\n");
    EXPECT_TRUE(c.expect(QStringLiteral("svLokaler Talkoria-Testserver")));
    // Empty lines, commands cut short and invalid bytes, each ended properly. Just the join
    // without a name is answered; the connection must survive all of them.
    c.sendRaw("\n\nx\n##\ncj\ncs#\nck\ncB#\nzz\xff\xfe\n");
    EXPECT_TRUE(c.next().value_or(QString()).startsWith(QStringLiteral("cX#"))); // "cj" with no name
    EXPECT_TRUE(c.expectNothingPending());

    // Far too much without a line end: the server hangs up.
    WireClient &flood = loggedIn(QStringLiteral("Bea"));
    // These 102400 bytes without a line end would otherwise pile up in the server's buffer.
    // Tester, who sent the garbage above, stays online.
    flood.sendRaw(QByteArray(100 * 1024, 'a'));
    EXPECT_TRUE(flood.waitClosed());
    EXPECT_EQ(str(m_server->onlineNicks()), "Tester");
}

// The scripted server that the client's own tests drive.
TEST(ScriptedServerTest, RecordsClientLinesAndSendsWhatTheScriptSays)
{
    ScriptedServer server;
    ASSERT_TRUE(server.start());
    WireClient client;
    ASSERT_TRUE(client.connectTo(server.port()));
    ASSERT_TRUE(server.waitForClient());
    client.send(QStringLiteral("s#1"));
    // One raw write holds two whole lines and the start of a third. The byte F6 is "ö" in Latin-1,
    // and the escape ends before the "v", which is no hex digit.
    client.sendRaw("sc4#01#K\xf6vra\nsn\nsuT");
    EXPECT_TRUE(server.expectLine(QStringLiteral("s#1")));
    EXPECT_TRUE(server.expectLine(QStringLiteral("sc4#01#Kövra")));
    EXPECT_FALSE(server.expectLine(QStringLiteral("su"), 50)); // "sn" comes first
    EXPECT_FALSE(server.nextLine(20));                         // "suT" has no line end yet
    // lines() still holds lines that were already read, including the one that did not match.
    EXPECT_EQ(str(server.lines()), "s#1|sc4#01#Kövra|sn");
    // The raw bytes also contain the unfinished "suT", which lines() leaves out.
    EXPECT_TRUE(server.received().endsWith("sn\nsuT"));

    server.sendLine(QStringLiteral("shÄbc"));
    server.sendRaw("sp\n");
    EXPECT_TRUE(client.expect(QStringLiteral("shÄbc")));
    EXPECT_TRUE(client.expect(QStringLiteral("sp")));

    server.stall();
    server.sendLine(QStringLiteral("sl0#T#1"));
    client.send(QStringLiteral("sw"));
    // Three lines are recorded so far. The "sw" would complete the pending "suT" and make a
    // fourth, but a stalled server stops recording while the connection stays open.
    EXPECT_FALSE(server.waitForLines(4, 50));
    EXPECT_TRUE(server.isClientConnected());

    server.dropConnection();
    EXPECT_TRUE(client.waitClosed());
    EXPECT_TRUE(server.waitForDisconnect());
    // The count covers connections accepted so far, so it stays at 1 after the drop.
    EXPECT_EQ(server.connectionCount(), 1);
}

} // namespace
