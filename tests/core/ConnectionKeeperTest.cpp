// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/chat/CommandTable.h"
#include "core/chat/Slots.h"
#include "core/options/KovScript.h"
#include "core/protocol/AutoLineBudget.h"
#include "core/protocol/AwayMode.h"
#include "core/protocol/ConnectionKeeper.h"
#include "core/protocol/Handshake.h"
#include "core/protocol/ServerConnection.h"

#include <QRegularExpression>
#include <QTimer>

// The connection kept by the session alone: no window starts or answers its timers. Timer
// handlers are called by hand, the clock is driven; nothing waits for wall time.
class ConnectionKeeperTest : public SessionFixture
{
protected:
    ConnectionKeeper &keeper() { return session().keeper(); }

    void occupy(int slot, const QString &channel)
    {
        ChatSlot &s = session().chatSlots().ChannelSlot[size_t(slot)];
        s.Busy = true;
        s.Name = channel;
    }
    // The names of the keeper's timers that run.
    QStringList running()
    {
        QStringList names;
        const struct
        {
            const char *name;
            QTimer *timer;
        } timers[] = {{"reconnect", keeper().Timer3},
                      {"forbid", keeper().ForbidReconnect},
                      {"keep-alive", keeper().KeepAlive},
                      {"away", keeper().AutoAway}};
        for (const auto &t : timers)
            if (t.timer->isActive())
                names << QString::fromLatin1(t.name);
        return names;
    }
    // The server accepts the login the client sent; true once the client knows.
    bool acceptLogin(const QString &id = QStringLiteral("S1"))
    {
        m_server.sendLine(QStringLiteral("sl1#x#") + id);
        return QTest::qWaitFor([&] { return srv().account().isLoggedIn(); }, ScriptedServer::kWaitMs);
    }
    // The server hangs up; true once the reconnect waits.
    bool dropAndWaitForReconnect()
    {
        m_server.dropConnection();
        return QTest::qWaitFor([&] { return keeper().Timer3->isActive(); }, ScriptedServer::kWaitMs);
    }
    // The server hangs up, the keeper connects again and the new login runs up to the server's
    // acceptance, which the test then sends.
    ::testing::AssertionResult dropAndReconnectUpToTheLogin()
    {
        const int connections = m_server.connectionCount();
        if (!dropAndWaitForReconnect())
            return ::testing::AssertionFailure() << "no reconnect waits";
        keeper().Timer3_Timer();
        if (!QTest::qWaitFor([&] { return m_server.connectionCount() == connections + 1; },
                             ScriptedServer::kWaitMs))
            return ::testing::AssertionFailure() << "the keeper did not connect again";
        if (!m_server.nextLineStartingWith(QStringLiteral("s#1")))
            return ::testing::AssertionFailure() << "no greeting of the new connection";
        for (const QString &line : {clientInfoLine(), QStringLiteral("sn"), QStringLiteral("suTester")})
            if (auto r = m_server.expectLine(line); !r)
                return r;
        m_server.sendLine(QStringLiteral("shAbC12"));
        if (auto r = m_server.expectLine(QStringLiteral("sh") +
                                         HandshakeDigest(QStringLiteral("AbC12"), ClientKey));
            !r)
            return r;
        m_server.sendLine(QStringLiteral("sp"));
        return m_server.expectLine(QStringLiteral("spgeheim"));
    }
};

TEST_F(ConnectionKeeperTest, TimersHaveTheirIntervalsAndNoneRunsInAFreshSession)
{
    srv();
    EXPECT_EQ(running(), QStringList());
    const struct
    {
        QTimer *timer;
        int interval;
        bool singleShot;
    } timers[] = {{keeper().Timer3, 11000, true},
                  {keeper().ForbidReconnect, 2500, true},
                  {keeper().KeepAlive, 551 * 50, false},
                  {keeper().AutoAway, 360000, true}};
    for (const auto &t : timers) {
        EXPECT_EQ(t.timer->interval(), t.interval);
        EXPECT_EQ(t.timer->isSingleShot(), t.singleShot);
    }
}

// After the server hung up, the keeper connects again by itself. Once the new login is accepted,
// the open channels are joined again in their slot order, then what was handed over during the
// login leaves, and only then does the [login] section run.
TEST_F(ConnectionKeeperTest, AfterADropTheSessionReconnectsAndRejoinsBeforeHeldLinesAndLoginTriggers)
{
    session().tables().OptionFlags[OptionReconnect] = true;
    session().tables().PersonalsTable[0].Enabled = false;
    session().keeper().chosenServer = {QStringLiteral("127.0.0.1"), m_server.port()};
    session().kovScript().Compile(QStringLiteral("[login]\r\ncout angemeldet\r\n"));
    ASSERT_TRUE(connectDirect());
    ASSERT_TRUE(acceptLogin());
    occupy(4, QStringLiteral("Quiz"));
    occupy(1, QStringLiteral("Lobby"));
    occupy(7, QStringLiteral("Treff"));

    ASSERT_TRUE(dropAndWaitForReconnect());
    EXPECT_TRUE(consoleHas(QStringLiteral(":::Automatisches wiederverbinden eingeleitet (15 sek.)")));
    EXPECT_FALSE(srv().account().isLoggedIn());
    keeper().Timer3_Timer();
    EXPECT_FALSE(keeper().Timer3->isActive());
    // Handed over while the new login runs: these wait for it.
    srv().SendUser(QStringLiteral("anna"), QStringLiteral("drei"));
    srv().GetUserIP(QStringLiteral("anna"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.connectionCount() == 2; }, ScriptedServer::kWaitMs));
    ASSERT_TRUE(m_server.nextLineStartingWith(QStringLiteral("s#1")).has_value());
    for (const QString &line : {clientInfoLine(), QStringLiteral("sn"), QStringLiteral("suTester")})
        EXPECT_TRUE(m_server.expectLine(line));
    m_server.sendLine(QStringLiteral("shAbC12"));
    EXPECT_TRUE(
        m_server.expectLine(QStringLiteral("sh") + HandshakeDigest(QStringLiteral("AbC12"), ClientKey)));
    m_server.sendLine(QStringLiteral("sp"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("spgeheim")));

    // What leaves, with the moment the login section runs among it.
    QStringList order;
    m_ui->onEvent = [&order](const QString &event) {
        static const QString kQueued = QStringLiteral("lineQueued ");
        if (event.startsWith(kQueued))
            order << event.mid(kQueued.size());
    };
    session().kovScript().Observer = [&order](int kind, const QString &, const QString &, const QString &,
                                              int) {
        if (kind == TriggerLogin)
            order << QStringLiteral("[login]");
    };
    ASSERT_TRUE(acceptLogin(QStringLiteral("S2")));
    session().kovScript().Observer = nullptr;
    // Behind the login's handler the channel list is asked for ("sd1").
    const QStringList expected = {"bx",     "sw",      "sv",          "sz",          "cjLobby",
                                  "cjQuiz", "cjTreff", "usanna#drei", "uwanna#test", "sd1"};
    EXPECT_EQ(linesUntil(QStringLiteral("st")), expected);
    EXPECT_EQ(order.mid(order.indexOf(QStringLiteral("cjLobby")), 6),
              (QStringList{"cjLobby", "cjQuiz", "cjTreff", "usanna#drei", "uwanna#test", "[login]"}));
    EXPECT_TRUE(consoleHas(QStringLiteral("[Script] angemeldet")));
    // The reconnect ended the old connection first: the pause after an end runs as after any.
    EXPECT_EQ(running(), (QStringList{"forbid", "keep-alive", "away"}));
}

// After each end of a connection no connect is offered for a while; an automatic reconnect on
// its way holds the offer back too. A connect the user makes meanwhile is not torn down by it.
TEST_F(ConnectionKeeperTest, TheForbidWindowAndAWaitingReconnect)
{
    ASSERT_TRUE(connectLoggedIn());
    srv().connection().Ende();
    EXPECT_EQ(running(), QStringList{"forbid"});
    EXPECT_TRUE(keeper().reconnectHeld());
    keeper().ForbidReconnect_Timer();
    EXPECT_FALSE(keeper().reconnectHeld());
    EXPECT_EQ(running(), QStringList());

    for (const bool reconnect : {false, true}) {
        SCOPED_TRACE(reconnect ? "reconnect on" : "reconnect off");
        session().tables().OptionFlags[OptionReconnect] = reconnect;
        ASSERT_TRUE(connectLoggedIn());
        m_server.dropConnection();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !srv().account().isConnected(); }, ScriptedServer::kWaitMs));
        EXPECT_EQ(keeper().Timer3->isActive(), reconnect);
        EXPECT_TRUE(keeper().reconnectHeld());
        keeper().ForbidReconnect_Timer();
        EXPECT_EQ(keeper().reconnectHeld(), reconnect);
    }

    // The user connects before the automatic reconnect is due.
    ASSERT_TRUE(connectLoggedIn());
    EXPECT_FALSE(keeper().Timer3->isActive());
    EXPECT_FALSE(keeper().reconnectHeld());
}

// The keep-alive runs only on a connection whose login the server accepted, and stops with it,
// also when a reconnect follows.
TEST_F(ConnectionKeeperTest, KeepAliveOnlyWhileConnectedAndLoggedIn)
{
    session().tables().OptionFlags[OptionReconnect] = true;
    ASSERT_TRUE(connectDirect());
    EXPECT_FALSE(keeper().KeepAlive->isActive());
    keeper().KeepAlive_Timer();
    EXPECT_EQ(srv().connection().queuedLines(), 0);

    ASSERT_TRUE(acceptLogin());
    EXPECT_TRUE(keeper().KeepAlive->isActive());
    keeper().KeepAlive_Timer();
    // The login's own requests, then the keep-alive.
    EXPECT_EQ(linesUntil(QStringLiteral("st")), (QStringList{"bx", "sw", "sv", "sz", "sd1", "sw"}));

    ASSERT_TRUE(dropAndWaitForReconnect());
    EXPECT_EQ(running(), (QStringList{"reconnect", "forbid"}));
    keeper().KeepAlive_Timer();
    EXPECT_EQ(srv().connection().queuedLines(), 0);
    keeper().Timer3->stop();
}

// The automatic away starts once the last own input is more than 360 s old; input meanwhile
// puts it off by the time since that input.
TEST_F(ConnectionKeeperTest, AutomaticAwayAfterTheIdleTimeAndPutOffByInput)
{
    session().tables().OptionFlags[OptionAutoAway] = true;
    ASSERT_TRUE(connectLoggedIn());
    TickCount::freezeForTest();
    const auto idleAways = [this] { return int(m_ui->calls.count(QStringLiteral("awayModeShown 1"))); };

    srv().activity().setLastActivityTick(TickCount::now());
    keeper().ArmAutoAway();
    EXPECT_EQ(keeper().AutoAway->interval(), 360001);
    TickCount::advanceForTest(300000);
    // The user writes in a channel: the wait counts from here.
    srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("hallo"));
    TickCount::advanceForTest(60001);
    keeper().AutoAway_Timer();
    EXPECT_EQ(idleAways(), 0);
    EXPECT_TRUE(keeper().AutoAway->isActive());
    EXPECT_EQ(keeper().AutoAway->interval(), 300000);

    TickCount::advanceForTest(299999);
    keeper().AutoAway_Timer();
    EXPECT_EQ(idleAways(), 0) << "exactly 360 s";
    EXPECT_EQ(keeper().AutoAway->interval(), 1);
    TickCount::advanceForTest(1);
    keeper().AutoAway_Timer();
    EXPECT_EQ(idleAways(), 1);
}

TEST_F(ConnectionKeeperTest, AutomaticAwayNeedsItsOptionTheLoginAndNoAwayModeYet)
{
    ASSERT_TRUE(connectLoggedIn());
    const struct
    {
        const char *name;
        bool option;
        bool loggedIn;
        bool away;
        bool goesAway;
    } rows[] = {
        {"all given", true, true, false, true},
        {"option off", false, true, false, false},
        {"not logged in", true, false, false, false},
        {"away already", true, true, true, false},
    };
    for (const auto &row : rows) {
        session().away().set(row.away);
        m_ui->calls.clear();
        session().tables().OptionFlags[OptionAutoAway] = row.option;
        srv().account().setLoggedIn(row.loggedIn);
        srv().activity().setLastActivityTick(TickCount::now() - 3600000);
        keeper().AutoAway_Timer();
        EXPECT_EQ(m_ui->calls.contains(QStringLiteral("awayModeShown 1")), row.goesAway) << row.name;
        // Armed again while connected, whatever the check found.
        EXPECT_TRUE(keeper().AutoAway->isActive()) << row.name;
    }
    session().away().set(false);
}

// With nothing to do no timer of the keeper runs: after the user ends the connection only the
// pause after it, and that ends too.
TEST_F(ConnectionKeeperTest, NoTimerRunsWhenThereIsNothingToDo)
{
    ASSERT_TRUE(connectDirect());
    EXPECT_EQ(running(), QStringList{"away"});
    ASSERT_TRUE(acceptLogin());
    EXPECT_EQ(running(), (QStringList{"keep-alive", "away"}));
    srv().connection().Ende();
    EXPECT_EQ(running(), QStringList{"forbid"});
    keeper().ForbidReconnect_Timer();
    EXPECT_EQ(running(), QStringList());
}

// The session tells its keeper of each connection event before the windows hear of it: when the
// windows learn that the login was accepted, the rejoins are already on their way; when they
// learn of a connection or its end, the keeper's timers already follow it.
TEST_F(ConnectionKeeperTest, TheKeeperHearsOfEachConnectionEventBeforeTheWindows)
{
    session().tables().OptionFlags[OptionReconnect] = true;
    QStringList seen;
    m_ui->onEvent = [&](const QString &event) {
        static const QString kQueued = QStringLiteral("lineQueued ");
        if (event.startsWith(kQueued))
            seen << event.mid(kQueued.size());
        else
            seen << event + u' ' + running().join(u',');
    };
    ASSERT_TRUE(connectDirect());
    EXPECT_TRUE(seen.contains(QStringLiteral("connectedChanged 1 away"))) << seen.join(u'|').toStdString();
    occupy(2, QStringLiteral("Lobby"));
    seen.clear();
    ASSERT_TRUE(acceptLogin());
    const qsizetype rejoin = seen.indexOf(QStringLiteral("cjLobby"));
    const qsizetype accepted = seen.indexOf(QStringLiteral("loginAccepted keep-alive,away"));
    ASSERT_GE(rejoin, 0) << seen.join(u'|').toStdString();
    EXPECT_GT(accepted, rejoin) << seen.join(u'|').toStdString();

    seen.clear();
    ASSERT_TRUE(dropAndWaitForReconnect());
    // Gone: keep-alive and away stopped; then the pause after the end and the reconnect wait.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("disconnected 0 "),
                                 QStringLiteral("reconnectRequested reconnect,forbid")}));
    keeper().Timer3->stop();
}

// A locked room is joined again after a reconnect with the password it was last joined with, as
// typed with the join or answered in the password box; open rooms are joined without one.
TEST_F(ConnectionKeeperTest, TheRejoinSendsTheLockedRoomsPassword)
{
    session().tables().OptionFlags[OptionReconnect] = true;
    session().tables().OptionFlags[OptionNoChannelListLoad] = true;
    session().tables().PersonalsTable[0].Enabled = false;
    session().keeper().chosenServer = {QStringLiteral("127.0.0.1"), m_server.port()};
    ASSERT_TRUE(connectDirect());
    ASSERT_TRUE(acceptLogin());
    srv().JoinChannel(QStringLiteral("Lobby"));
    srv().JoinChannel(QStringLiteral("Geheim#sesam"));
    srv().JoinChannel(QStringLiteral("Keller"), QStringLiteral("falsch"));
    srv().JoinChannel(QStringLiteral("Keller"), QStringLiteral("richtig"));
    // The server confirms the rooms in its own spelling.
    occupy(0, QStringLiteral("Lobby"));
    occupy(1, QStringLiteral("geheim"));
    occupy(2, QStringLiteral("Keller"));

    ASSERT_TRUE(dropAndReconnectUpToTheLogin());
    ASSERT_TRUE(acceptLogin(QStringLiteral("S2")));
    const QStringList joins =
        linesUntil(QStringLiteral("st")).filter(QRegularExpression(QStringLiteral("^cj")));
    EXPECT_EQ(joins, (QStringList{"cjLobby", "cjgeheim#sesam", "cjKeller#richtig"}));
}

// After a reconnect the greetings of the rejoined rooms and the lines of the [login] section are
// lines Kovra sends on its own: together they stay within the budget of automatic lines. The
// joins are never held back by it, neither the rejoin's nor those of the [login] section.
struct BudgetRow
{
    const char *name;
    int rooms;
    // The [login] section's statement, six times with 0..5 for %1; none when empty.
    const char *loginStatement;
    qsizetype joins;
    qsizetype others;
};

class RejoinBudgetTest : public ConnectionKeeperTest, public ::testing::WithParamInterface<BudgetRow>
{
};

TEST_P(RejoinBudgetTest, TheRejoinsGreetingsAndTheLoginSectionKeepWithinTheBudget)
{
    const BudgetRow &row = GetParam();
    session().tables().OptionFlags[OptionReconnect] = true;
    session().tables().OptionFlags[OptionNoChannelListLoad] = true;
    session().tables().PersonalsTable[0].Enabled = true;
    session().tables().PersonalsTable[0].Text = QStringLiteral("Hallo");
    session().keeper().chosenServer = {QStringLiteral("127.0.0.1"), m_server.port()};
    m_ui->consoleCommand = [this](const QString &line) {
        RunCommand(session(), ConsoleCommandCall(line.section(u' ', 0, 0), line.section(u' ', 1)));
    };
    ASSERT_TRUE(connectDirect());
    ASSERT_TRUE(acceptLogin());
    for (int i = 0; i < row.rooms; ++i)
        occupy(i, QStringLiteral("Raum%1").arg(i));
    if (*row.loginStatement) {
        QString section = QStringLiteral("[login]\r\n");
        for (int i = 0; i < 6; ++i)
            section += QString::fromLatin1(row.loginStatement).arg(i) + QStringLiteral("\r\n");
        session().kovScript().Compile(section);
    }

    ASSERT_TRUE(dropAndReconnectUpToTheLogin());
    // The clock stands: the budget's window cannot pass while the lines are handed over.
    TickCount::freezeForTest();
    const qsizetype from = m_ui->queued.size();
    ASSERT_TRUE(acceptLogin(QStringLiteral("S2")));
    const QStringList handed = m_ui->queued.mid(from);
    EXPECT_EQ(handed.filter(QRegularExpression(QStringLiteral("^cj"))).size(), row.joins)
        << handed.join(u' ').toStdString();
    EXPECT_EQ(handed.filter(QRegularExpression(QStringLiteral("^(cs|um)"))).size(), row.others)
        << handed.join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RejoinBudgetTest,
    ::testing::Values(BudgetRow{"SixRoomsWithAGreeting", 6, "", 6, AutoLineBudget::kMaxLines},
                      BudgetRow{"ALoginSectionSendingSixLines", 0, "console sm gast%1", 0,
                                AutoLineBudget::kMaxLines},
                      BudgetRow{"ALoginSectionJoiningSixRoomsEachGreeted", 0, "console join Raum%1", 6,
                                AutoLineBudget::kMaxLines},
                      BudgetRow{"Both", 6, "console sm gast%1", 6, AutoLineBudget::kMaxLines}),
    [](const ::testing::TestParamInfo<BudgetRow> &info) { return std::string(info.param.name); });
