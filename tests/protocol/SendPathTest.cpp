#include "ProtocolFixture.h"

#include <QElapsedTimer>

class SendPathTest : public ProtocolFixture
{
};

TEST_F(SendPathTest, LinesLeaveInCallOrderAtLeast60MsApartWithoutBlockingTheCaller)
{
    ASSERT_TRUE(connectLoggedIn());
    QTest::qWait(100);
    std::vector<qint64> arrivals;
    QElapsedTimer call;
    QObject::connect(&m_server, &ScriptedServer::lineReceived, &m_server,
                     [&](const QString &) { arrivals.push_back(call.nsecsElapsed()); });

    call.start();
    for (int i = 0; i < 6; ++i)
        srv().SendUser(QStringLiteral("Anna"), QString::number(i));
    // Nobody waits in Senddata: the lines are queued and the caller goes on.
    EXPECT_LT(call.elapsed(), 50);
    EXPECT_EQ(srv().queuedLines(), 5);

    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(m_server.expectLine(QStringLiteral("usAnna#") + QString::number(i)));
    ASSERT_EQ(arrivals.size(), 6u);
    for (size_t i = 1; i < arrivals.size(); ++i) {
        // A line cannot arrive before it left, and line i leaves no earlier than i gaps after the
        // first. Measured from the call, so a late delivery of one line cannot shrink the next gap.
        EXPECT_GE(arrivals[i], qint64(i) * 60'000'000) << "line " << i;
    }
    EXPECT_EQ(srv().LastSentCode.left(2), QStringLiteral("us"));
}

TEST_F(SendPathTest, LinesReachTheServerAtLeast60MsApartDuringLoginAndInABurst)
{
    // Arrival times as the server sees them, from the greeting on.
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> arrivals;
    QObject::connect(&m_server, &ScriptedServer::lineReceived, &m_server,
                     [&](const QString &) { arrivals.push_back(clock.nsecsElapsed()); });
    ASSERT_TRUE(connectDirect());
    m_server.sendLine(QStringLiteral("shchallenge"));
    m_server.sendLine(QStringLiteral("sp"));
    m_server.sendLine(QStringLiteral("sl1##sid"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return srv().LoggedIn; }));
    const int loginLines = int(m_server.lines().size());
    for (int i = 0; i < 20; ++i)
        srv().SendUser(QStringLiteral("Anna"), QString::number(i));
    ASSERT_TRUE(m_server.waitForLines(loginLines + 20, 10000));
    ASSERT_TRUE(m_server.waitForLines(int(arrivals.size())));
    const QStringList &lines = m_server.lines();
    for (size_t i = 1; i < arrivals.size(); ++i) {
        EXPECT_GE(arrivals[i] - arrivals[i - 1], 60'000'000)
            << lines.at(qsizetype(i - 1)).toStdString() << " -> " << lines.at(qsizetype(i)).toStdString();
    }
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
    ASSERT_TRUE(connectDirect());
    QSignalSpy offer(&srv(), &Srv::askConnect);
    srv().JoinChannel(QStringLiteral("Lobby"));
    EXPECT_EQ(offer.size(), 1);
    srv().LeaveChannel(QStringLiteral("Lobby"));
    EXPECT_EQ(offer.size(), 1); // a leave is dropped without the offer
    srv().GetUserNumber();
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("sw")));
    QTest::qWait(150);
    EXPECT_EQ(m_server.unreadCount(), 0);
    // Both dropped lines were still recorded as the last ones handed over.
    srv().LeaveChannel(QStringLiteral("Lobby"));
    EXPECT_EQ(srv().LastSentLetter, QStringLiteral("c"));
    EXPECT_TRUE(srv().LastSentCode.startsWith(QStringLiteral("cJ")));
}

TEST_F(SendPathTest, OwnTextsEndAwayModeUnlessTheyAreAwayOrNoteReplies)
{
    srv().LoggedIn = true;
    srv().AwayStart = QStringLiteral("12345");
    QSignalSpy away(&srv(), &Srv::awayModeChanged);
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
        away.clear();
        row.send();
        EXPECT_EQ(away.size(), row.endsAway ? 1 : 0) << row.what;
        if (!away.isEmpty()) {
            EXPECT_FALSE(away.at(0).at(0).toBool()) << row.what;
        }
    }
}

TEST_F(SendPathTest, KeepAliveDoesNotCountAsOwnActivity)
{
    srv().LoggedIn = true;
    srv().GetUserNumber();
    EXPECT_TRUE(srv().LastActivity.isEmpty());
    srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("hi"));
    const QString first = srv().LastActivity;
    EXPECT_FALSE(first.isEmpty());
    srv().GetUserNumber();
    EXPECT_EQ(srv().LastActivity, first);
}

TEST_F(SendPathTest, AClosedSocketSendsNothingAndReportsNothing)
{
    srv().LoggedIn = true;
    srv().SendReal(QStringLiteral("csLobby#hallo"));
    srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("hallo"));
    EXPECT_FALSE(consoleText().contains(QStringLiteral("---")));
}

TEST_F(SendPathTest, TheTraceShowsEachLineAsItLeaves)
{
    ASSERT_TRUE(connectLoggedIn());
    console().MConsole = true;
    srv().Ping();
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("st")));
    EXPECT_TRUE(consoleText().contains(QStringLiteral("[Client:] st")));
}

TEST_F(SendPathTest, WithTheAntiFloodSwitchAChannelLineWaits1150Ms)
{
    ASSERT_TRUE(connectLoggedIn());
    console().AntiFlood = true;
    QElapsedTimer clock;
    clock.start();
    srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("langsam"));
    srv().Ping();
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csLobby#langsam")));
    EXPECT_GE(clock.elapsed(), 1150);
    // The line behind it keeps its place.
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("st")));
}
