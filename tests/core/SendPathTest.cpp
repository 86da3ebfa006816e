// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/chat/Slots.h"
#include "core/protocol/AwayMode.h"
#include "core/protocol/ServerConnection.h"

#include <functional>
#include <vector>

class SendPathTest : public SessionFixture
{
protected:
    // Logged in with the login's lines gone, and the clock stopped a gap after the last of them.
    ::testing::AssertionResult loggedInOnAStoppedClock()
    {
        if (auto r = connectLoggedIn(); !r)
            return r;
        if (!QTest::qWaitFor([this] { return srv().connection().queuedLines() == 0; }))
            return ::testing::AssertionFailure() << "the login's lines never left";
        TickCount::freezeForTest();
        TickCount::advanceForTest(60);
        return ::testing::AssertionSuccess();
    }

    // Every gap between neighbouring lines is at least this long.
    static void expectGapsOfAtLeast(const std::vector<std::pair<QString, qint64>> &lines, qint64 ms)
    {
        for (size_t i = 1; i < lines.size(); ++i) {
            EXPECT_GE(lines[i].second - lines[i - 1].second, ms * 1'000'000)
                << lines[i - 1].first.toStdString() << " -> " << lines[i].first.toStdString();
        }
    }
};

TEST_F(SendPathTest, LinesLeaveInCallOrderAtLeast60MsApartWithoutBlockingTheCaller)
{
    ASSERT_TRUE(loggedInOnAStoppedClock());
    for (int i = 0; i < 6; ++i)
        srv().SendUser(QStringLiteral("Anna"), QString::number(i));
    // Nobody waits in Senddata: the first line is out, the others are queued and the caller
    // goes on while the clock stands still.
    EXPECT_EQ(srv().connection().queuedLines(), 5);

    const auto lines = driveClockUntilLines(4 + 6);
    ASSERT_EQ(lines.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(lines[size_t(i)].first, QStringLiteral("usAnna#") + QString::number(i));
    expectGapsOfAtLeast(lines, 60);
    EXPECT_EQ(srv().activity().lastSentCode().left(2), QStringLiteral("us"));
}

TEST_F(SendPathTest, LinesReachTheServerAtLeast60MsApartDuringLoginAndInABurst)
{
    TickCount::freezeForTest();
    useLoginFields(LoginFields{QStringLiteral("Tester"), QStringLiteral("geheim")});
    srv().connection().GoConnect(QStringLiteral("127.0.0.1"), m_server.port(), ProxySettings{});
    // The greeting goes out raw as soon as the connection stands; the other three queue behind it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return srv().connection().queuedLines() == 3; }));
    auto lines = driveClockUntilLines(4, 10, 0);
    srv().account().setLoggedIn(true);
    for (int i = 0; i < 20; ++i)
        srv().SendUser(QStringLiteral("Anna"), QString::number(i));
    const auto burst = driveClockUntilLines(24);
    lines.insert(lines.end(), burst.begin(), burst.end());
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines.front().first, QStringLiteral("s#1"));
    EXPECT_EQ(lines.back().first, QStringLiteral("usAnna#19"));
    expectGapsOfAtLeast(lines, 60);
}

TEST_F(SendPathTest, LongLinesAreCutTo999CharactersAndLineBreaksInFieldsBecomeBlanks)
{
    ASSERT_TRUE(connectLoggedIn());
    srv().SendUser(QStringLiteral("Anna"), QString(1200, u'x'));
    srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("eins\r\nzwei\rdrei\nvier"));
    srv().SetChannelTopic(QStringLiteral("Lo\nbby"), QStringLiteral("T"));
    const std::optional<QString> cut = m_server.nextLine();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), 999);
    EXPECT_EQ(*cut, QStringLiteral("usAnna#") + QString(999 - 7, u'x'));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csLobby#eins  zwei drei vier")));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("ctLo bby#T")));
    // Every line on the wire ended with exactly one LF and held no CR.
    EXPECT_FALSE(m_server.received().contains('\r'));
}

TEST_F(SendPathTest, BeforeLoginOnlyTheSCodesPass)
{
    // Without a connection the other lines are dropped: a join offers to connect, a leave not.
    const auto offers = [this] { return m_ui->eventsOf(QStringLiteral("askConnect")).size(); };
    srv().JoinChannel(QStringLiteral("Lobby"));
    EXPECT_EQ(offers(), 1);
    srv().LeaveChannel(QStringLiteral("Lobby"));
    EXPECT_EQ(offers(), 1);
    // Both dropped lines were still recorded as the last ones handed over.
    EXPECT_EQ(srv().activity().lastSentLetter(), QStringLiteral("c"));
    EXPECT_TRUE(srv().activity().lastSentCode().startsWith(QStringLiteral("cJ")));

    // While a connection's login runs, they wait for it, and so do the s-codes that are no part of
    // the login (the channel list asked for with Ctrl+L, the user count).
    ASSERT_TRUE(connectDirect());
    srv().JoinChannel(QStringLiteral("Lobby"));
    srv().GetChannelList();
    srv().GetUserNumber();
    receive(QStringLiteral("shabc\n"));
    const std::optional<QString> answer = m_server.nextLine();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->startsWith(QStringLiteral("sh"))) << answer->toStdString();
    receive(QStringLiteral("sp\n"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("spgeheim")));
    EXPECT_EQ(offers(), 1);
    receive(QStringLiteral("sl1#x#S1\n"));
    // Behind the login's own requests come the lines that waited, in call order.
    const QStringList after = linesUntil(QStringLiteral("snEnde"));
    const QStringList waited{QStringLiteral("cjLobby"), QStringLiteral("sd1"), QStringLiteral("sw")};
    ASSERT_GE(after.size(), 4 + waited.size());
    EXPECT_EQ(after.first(), QStringLiteral("bx"));
    EXPECT_EQ(after.mid(4, waited.size()), waited);
}

TEST_F(SendPathTest, LinesThatTheEndOfAConnectionDiscardsAreCountedOnTheConsole)
{
    const QString two = QStringLiteral("---2 wartende Zeilen wurden nicht mehr gesendet");
    const QString one = QStringLiteral("---1 wartende Zeile wurde nicht mehr gesendet");
    struct Row
    {
        const char *name;
        std::function<void()> run;
        QString told;
    };
    const std::vector<Row> rows = {
        {"waiting for the login when the server hangs up",
         [this] {
             ASSERT_TRUE(connectDirect());
             srv().JoinChannel(QStringLiteral("Lobby"));
             srv().SendUser(QStringLiteral("Anna"), QStringLiteral("hallo"));
             m_server.dropConnection();
         },
         two},
        {"waiting for the gap when the user disconnects",
         [this] {
             ASSERT_TRUE(loggedInOnAStoppedClock());
             for (int i = 0; i < 3; ++i)
                 srv().SendUser(QStringLiteral("Anna"), QString::number(i));
             ASSERT_EQ(srv().connection().queuedLines(), 2);
             srv().connection().Ende();
         },
         two},
        {"one line waiting for the login when the user connects anew",
         [this] {
             ASSERT_TRUE(connectDirect());
             srv().JoinChannel(QStringLiteral("Lobby"));
             ASSERT_TRUE(connectDirect());
         },
         one},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype before = consoleLines().count(row.told);
        row.run();
        EXPECT_TRUE(QTest::qWaitFor([&] { return consoleLines().count(row.told) == before + 1; }))
            << row.name;
        TickCount::resetForTest();
    }
    // Nothing else was reported as dropped.
    EXPECT_EQ(consoleLines().filter(QStringLiteral("wartende Zeile")).size(), 3);
}

TEST_F(SendPathTest, OwnTextsEndAwayModeUnlessTheyAreAwayOrNoteReplies)
{
    srv().account().setLoggedIn(true);
    struct Row
    {
        const char *what;
        std::function<void()> send;
        bool endsAway;
    };
    const Row rows[] = {
        {"away reply", [&] { srv().SendUser(QStringLiteral("Anna"), QStringLiteral("away seit 5 min")); },
         false},
        {"NOTE in capitals",
         [&] { srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("NOTE: bin da")); }, false},
        {"keep-alive", [&] { srv().GetUserNumber(); }, false},
        {"join", [&] { srv().JoinChannel(QStringLiteral("Lobby")); }, false},
        {"private text", [&] { srv().SendUser(QStringLiteral("Anna"), QStringLiteral("hallo")); }, true},
        {"channel text", [&] { srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("awa y")); }, true},
    };
    for (const Row &row : rows) {
        session().away().set(true);
        row.send();
        EXPECT_EQ(session().away().isAway(), !row.endsAway) << row.what;
    }
}

TEST_F(SendPathTest, KeepAliveDoesNotCountAsOwnActivity)
{
    srv().account().setLoggedIn(true);
    srv().GetUserNumber();
    EXPECT_TRUE(srv().activity().lastActivity().isEmpty());
    srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("hi"));
    const QString first = srv().activity().lastActivity();
    EXPECT_FALSE(first.isEmpty());
    srv().GetUserNumber();
    EXPECT_EQ(srv().activity().lastActivity(), first);
}

TEST_F(SendPathTest, AClosedSocketSendsNothingAndReportsNothing)
{
    srv().account().setLoggedIn(true);
    srv().connection().SendReal(QStringLiteral("csLobby#hallo"));
    srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("hallo"));
    EXPECT_FALSE(consoleHas(QStringLiteral("---")));
}

TEST_F(SendPathTest, TheTraceShowsEachLineAsItLeaves)
{
    ASSERT_TRUE(connectLoggedIn());
    session().consoleState().MConsole = true;
    srv().Ping();
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("st")));
    EXPECT_TRUE(consoleHas(QStringLiteral("[Client:] st")));
}

// Each channel line waits 1150 ms from when its turn came, so a burst leaves spaced, not all
// at once after the first wait; the line behind them keeps its place.
TEST_F(SendPathTest, WithTheAntiFloodSwitchChannelLinesLeave1150MsApart)
{
    ASSERT_TRUE(loggedInOnAStoppedClock());
    session().consoleState().AntiFlood = true;
    const qint64 called = TickCount::nowNs();
    for (const char *text : {"eins", "zwei", "drei"})
        srv().SendChannel(QStringLiteral("Lobby"), QString::fromLatin1(text));
    srv().Ping();
    EXPECT_EQ(srv().connection().queuedLines(), 4);

    const auto lines = driveClockUntilLines(4 + 4, 50);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].first, QStringLiteral("csLobby#eins"));
    EXPECT_EQ(lines[1].first, QStringLiteral("csLobby#zwei"));
    EXPECT_EQ(lines[2].first, QStringLiteral("csLobby#drei"));
    EXPECT_EQ(lines[3].first, QStringLiteral("st"));
    EXPECT_GE(lines[0].second - called, 1150'000'000);
    for (size_t i = 1; i < 3; ++i)
        EXPECT_GE(lines[i].second - lines[i - 1].second, 1150'000'000) << lines[i].first.toStdString();
    EXPECT_GE(lines[3].second - lines[2].second, 60'000'000);
}

// The log-off keeps the gap like any other line and is the last line of the connection, whether
// the user ends the session or the server refuses it.
TEST_F(SendPathTest, TheLogOffLeavesAGapAfterTheLineBeforeItAndNothingFollowsIt)
{
    struct Row
    {
        const char *what;
        std::function<void()> end;
    };
    const Row rows[] = {
        {"the user ends the session", [this] { srv().connection().Ende(); }},
        {"the server refuses the login", [this] { m_server.sendLine(QStringLiteral("se10")); }},
        {"the server refuses with a box", [this] { m_server.sendLine(QStringLiteral("se5#Admin")); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(loggedInOnAStoppedClock());
        const int before = int(m_server.lines().size());
        srv().Ping();
        const qint64 pingLeft = TickCount::nowNs();
        ASSERT_TRUE(m_server.expectLine(QStringLiteral("st")));
        row.end();
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return srv().connection().socket().State() == Winsock::sckClosed; }));
        // The clock has not moved since "st" left: the log-off waits for its turn.
        EXPECT_EQ(srv().connection().queuedLines(), 1);
        srv().GetUserNumber();
        srv().SendUser(QStringLiteral("Anna"), QStringLiteral("zu spät"));

        const auto lines = driveClockUntilLines(before + 2);
        ASSERT_EQ(m_server.lines().mid(before), (QStringList{QStringLiteral("st"), QStringLiteral("se")}));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(m_server.expectLine(QStringLiteral("se")));
        EXPECT_GE(lines[0].second - pingLeft, 60'000'000);
        EXPECT_TRUE(m_server.waitForDisconnect());
        EXPECT_EQ(m_server.lines().size(), before + 2);
        TickCount::resetForTest();
    }
}

// Lines Kovra sends on its own (here the newcomer greeting) leave 1150 ms apart as with the
// anti-flood switch, at most so many within the budget's window: eight newcomers in a burst get
// no more greetings than that, and the console says once how many were dropped. Typed lines are
// never dropped.
TEST_F(SendPathTest, AutomaticLinesKeepWithinTheirBudgetAndTypedLinesAreNotCapped)
{
    ASSERT_TRUE(loggedInOnAStoppedClock());
    ChatSlot &lobby = session().chatSlots().ChannelSlot[3];
    lobby.Busy = true;
    lobby.Name = QStringLiteral("Lobby");
    lobby.Greet = true;
    session().tables().PersonalsTable[1].Text = QStringLiteral("Willkommen!");
    for (int i = 0; i < 8; ++i)
        receive(QStringLiteral("cjLobby#gast%1#0\ncJLobby#gast%1\n").arg(i));
    EXPECT_EQ(srv().connection().queuedLines(), AutoLineBudget::kMaxLines);

    const auto lines = driveClockUntilLines(int(m_server.lines().size()) + AutoLineBudget::kMaxLines, 50);
    ASSERT_EQ(lines.size(), size_t(AutoLineBudget::kMaxLines));
    for (const auto &line : lines)
        EXPECT_EQ(line.first, QStringLiteral("csLobby#Willkommen!"));
    expectGapsOfAtLeast(lines, 1150);

    // The next window: the dropped lines are told of once, and the next newcomer is greeted.
    TickCount::advanceForTest(AutoLineBudget::kWindowMs);
    receive(QStringLiteral("cjLobby#gast9#0\n"));
    EXPECT_EQ(srv().connection().queuedLines(), 1);
    EXPECT_EQ(
        consoleLines().filter(QStringLiteral("Floodschutz")),
        QStringList{QStringLiteral("[Kovra] Floodschutz: 4 automatische Zeilen wurden nicht gesendet.")});

    // What the user types keeps its pacing and is never dropped.
    for (int i = 0; i < 8; ++i)
        srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("getippt"));
    EXPECT_EQ(srv().connection().queuedLines(), 9);
}

// The login asks for the channel list itself unless that is switched off; a request the user made
// while the login ran (Ctrl+L) goes out with the held lines. Either way the server gets it at most
// once.
TEST_F(SendPathTest, TheChannelListIsAskedForOnceAfterALogin)
{
    struct Row
    {
        const char *name;
        bool noAutoLoad;
        bool askedDuringLogin;
        qsizetype requests;
    };
    const Row rows[] = {
        {"loaded by the login, also asked for during it", false, true, 1},
        {"loaded by the login alone", false, false, 1},
        {"not loaded by the login, asked for during it", true, true, 1},
        {"neither", true, false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        session().tables().OptionFlags[OptionNoChannelListLoad] = row.noAutoLoad;
        ASSERT_TRUE(connectDirect());
        if (row.askedDuringLogin)
            srv().GetChannelList();
        receive(QStringLiteral("sl1#x#S1\n"));
        EXPECT_EQ(linesUntil(QStringLiteral("snEnde")).count(QStringLiteral("sd1")), row.requests);
    }
}
