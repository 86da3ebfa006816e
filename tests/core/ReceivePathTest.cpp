// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/platform/NoWait.h"
#include "core/platform/TickCount.h"
#include "core/protocol/InData.h"
#include "core/protocol/ServerConnection.h"

#include <QRandomGenerator>
#include <QTimer>

class ReceivePathTest : public SessionFixture
{
};

TEST_F(ReceivePathTest, EmptyAndOneCharacterLinesAreNotEvenTraced)
{
    session().consoleState().MConsole = true;
    const QStringList before = consoleLines();
    receive(QStringLiteral("\n\nx\n\r\n"));
    EXPECT_EQ(consoleLines(), before);
    receive(QStringLiteral("snA\n"));
    EXPECT_TRUE(consoleHas(QStringLiteral("[Server:] snA")));
}

TEST_F(ReceivePathTest, ATooLongLineIsDroppedWithAConsoleNotice)
{
    srv().connection().receiveData(QByteArray(2 * 1024 * 1024, 'z'));
    EXPECT_TRUE(consoleHas(QStringLiteral("---Eine zu lange Zeile vom Server wurde verworfen")));
    receive(QStringLiteral("zzz\nsnNachher\n"));
    EXPECT_EQ(srv().account().serverName(), QStringLiteral("Nachher"));
}

TEST_F(ReceivePathTest, TheTrafficPanelCountsEveryByte)
{
    const auto panel = [this] { return m_ui->eventsOf(QStringLiteral("panelText")); };
    srv().connection().receiveData(QByteArray(1536, 'a'));
    ASSERT_FALSE(panel().isEmpty());
    EXPECT_EQ(panel().last().section(u' ', 0, 0).toInt(), 3);
    EXPECT_EQ(panel().last().section(u' ', 1), QLocale().toString(1.5) + QStringLiteral(" KByte"));
    EXPECT_EQ(srv().connection().TrafficTotal, 1536);

    // Reads that follow at once are shown together a moment later, never lost.
    m_ui->events.clear();
    srv().connection().receiveData(QByteArray(512, 'a'));
    srv().connection().receiveData(QByteArray(1024, 'a'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel().isEmpty(); }, 5000));
    EXPECT_EQ(panel().last().section(u' ', 1), QLocale().toString(3) + QStringLiteral(" KByte"));
}

// The panel's timer runs only while a newer count waits; a lone read, such as the answer to the
// keep-alive, is shown at once and leaves nothing running. The tick clock is driven.
TEST_F(ReceivePathTest, TheTrafficPanelTimerRunsOnlyWhileACountWaits)
{
    TickCount::freezeForTest();
    const auto shown = [this] {
        QStringList texts;
        for (const QString &event : m_ui->eventsOf(QStringLiteral("panelText"))) {
            if (event.section(u' ', 0, 0).toInt() == 3)
                texts << event.section(u' ', 1);
        }
        return texts;
    };
    const auto kbyte = [](int n) { return QLocale().toString(n) + QStringLiteral(" KByte"); };

    srv().connection().receiveData(QByteArray(1024, 'a'));
    EXPECT_EQ(shown(), QStringList{kbyte(1)});
    EXPECT_FALSE(srv().connection().trafficPanelWaits());

    // 100 ms later: held back until 250 ms after the last count shown.
    TickCount::advanceForTest(100);
    srv().connection().receiveData(QByteArray(1024, 'a'));
    srv().connection().receiveData(QByteArray(1024, 'a'));
    EXPECT_EQ(shown(), QStringList{kbyte(1)});
    EXPECT_TRUE(srv().connection().trafficPanelWaits());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown().size() == 2; }, 5000));
    EXPECT_EQ(shown().last(), kbyte(3));
    EXPECT_FALSE(srv().connection().trafficPanelWaits());

    // A read 250 ms after the last count shown is shown at once.
    TickCount::advanceForTest(250);
    srv().connection().receiveData(QByteArray(1024, 'a'));
    EXPECT_EQ(shown().size(), 3);
    EXPECT_EQ(shown().last(), kbyte(4));
    EXPECT_FALSE(srv().connection().trafficPanelWaits());
}

TEST_F(ReceivePathTest, UnknownCodesPrintOnlyForTheDebugNickAndTheTaskConsole)
{
    const QStringList before = consoleLines();
    receive(QStringLiteral("zzWas#ist das\n"));
    EXPECT_EQ(consoleLines(), before);

    srv().account().setNickname(QStringLiteral(" RCMZXXJOR "));
    session().consoleState().CommandInTask = true;
    receive(QStringLiteral("zzWas#ist das\n"));
    EXPECT_TRUE(consoleHas(QStringLiteral("(Unbekannt) zzWas#ist das  ")));
    EXPECT_TRUE(consoleHas(QStringLiteral("(Unbekannt) Was#ist das  ")));
}

TEST_F(ReceivePathTest, TheLagMeterMeasuresTheFirstAnswerToTheLastSentCode)
{
    m_ui->events.clear();
    srv().GetUserNumber(); // not connected: dropped on the socket, but remembered
    ASSERT_TRUE(srv().activity().lastSentCode().startsWith(QStringLiteral("sw")));
    TickCount::advanceForTest(3000);
    receive(QStringLiteral("sw200#50\nsw200#50\n"));
    TickCount::resetForTest();
    QStringList lag;
    for (const QString &args : m_ui->eventsOf(QStringLiteral("panelText"))) {
        if (args.startsWith(QStringLiteral("2 ")))
            lag << args.mid(2);
    }
    EXPECT_EQ(lag, QStringList{QStringLiteral("3 s Lag")});
    EXPECT_TRUE(srv().activity().lastSentCode().isEmpty());
}

TEST_F(ReceivePathTest, OneHundredThousandLinesInOneBurstAllReachTheirHandler)
{
    QByteArray burst;
    for (int i = 0; i < 100000; ++i)
        burst += "snServer" + QByteArray::number(i) + '\n';
    srv().connection().receiveData(burst);
    EXPECT_EQ(srv().account().serverName(), QStringLiteral("Server99999"));
}

TEST_F(ReceivePathTest, RandomBytesThroughTheWholeDispatchDoNoHarm)
{
    QRandomGenerator random(1234);
    const QByteArray codes =
        "shsysnsespsbsduxusuScXswmumncqcuclsvcbcccBckcocOcpcPbbbcbybzbacTbxuiuIcicIcgcvcVcwcWcjcJcsuwszsl!d";
    for (int round = 0; round < 3000; ++round) {
        QByteArray data;
        const int lines = int(random.bounded(4));
        for (int i = 0; i < lines; ++i) {
            const int c = int(random.bounded(int(codes.size() / 2)));
            data += codes.mid(2 * c, 2);
            const int len = int(random.bounded(40));
            for (int k = 0; k < len; ++k) {
                const char pick = "#ab1-9 \r\x01\xff"[random.bounded(11)];
                data += pick;
            }
            data += '\n';
        }
        srv().account().setLoggedIn(random.bounded(2) == 0);
        srv().connection().receiveData(data);
    }
    SUCCEED();
}

// A handler that lets the event loop run (which the socket handler never does on its own) must
// not leave what arrived meanwhile unread once it returns.
TEST_F(ReceivePathTest, ALineArrivingDuringANestedLoopIsHandledWhenTheLoopEnds)
{
    ASSERT_TRUE(connectLoggedIn());
    NoWait::setChecking(false);
    bool nested = false;
    SetHandlerTrace([&](const QString &handler, const QStringList &args) {
        if (handler != u"HandleServerName" || args.value(0) != u"First")
            return;
        m_server.sendLine(QStringLiteral("snSecond"));
        nested = QTest::qWaitFor([&] { return srv().connection().socket().BytesReceived() > 0; }, 5000);
    });
    m_server.sendLine(QStringLiteral("snFirst"));
    const bool handled = QTest::qWaitFor([&] { return srv().account().serverName() == u"Second"; }, 5000);
    SetHandlerTrace({});
    NoWait::setChecking(true);
    EXPECT_TRUE(nested);
    EXPECT_TRUE(handled);
}

TEST_F(ReceivePathTest, BoxesThatServerLinesAskForComeAfterTheLinesOneAtATimeInOrder)
{
    ASSERT_TRUE(connectLoggedIn());
    FakeSessionUi ui(session());
    QList<int> waiting;
    ui.answerBox = [&](const MsgRequest &request) {
        waiting << srv().pendingBoxes();
        return request.kind == KindInput ? MsgResult{BtnOk, true, QStringLiteral("pw")}
                                         : MsgResult{BtnOkOnly, true, QString()};
    };
    receive(QStringLiteral("cXLobby#4\ncXMusik#2\n"));
    // Both lines are handled; the boxes wait until the receive path has returned (the fake checks
    // that it is not asked from inside it, as the real box does).
    EXPECT_TRUE(ui.calls.isEmpty());
    EXPECT_EQ(srv().pendingBoxes(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.calls.size() == 2 && srv().pendingBoxes() == 0; }));
    EXPECT_EQ(ui.calls.at(0), QStringLiteral("askBox 2 4 0 Geschlossener Raum: Kennwort:"));
    EXPECT_TRUE(ui.calls.at(1).startsWith(
        QStringLiteral("askBox 0 4 1 Kein Login: Musik ist voll. Versuch es später nochmal. ")))
        << ui.calls.at(1).toStdString();
    // One box at a time: the second was still waiting while the first was open.
    EXPECT_EQ(waiting, (QList<int>{1, 0}));
    // The answer to the closed room's box joins it with the password.
    EXPECT_EQ(linesUntil(QStringLiteral("snEnde")), QStringList{QStringLiteral("cjLobby#pw")});
}

// Lines that each cost a while: a read step hands them out for about 20 ms, then the event loop
// runs (input, painting, timers) before the next step takes the rest, in order.
TEST_F(ReceivePathTest, AReadStepEndsAfterItsTimeAndTheRestFollowsInOrder)
{
    TickCount::freezeForTest();
    QStringList names;
    SetHandlerTrace([&](const QString &handler, const QStringList &args) {
        if (handler != u"HandleServerName")
            return;
        names << args.value(0);
        TickCount::advanceForTest(6);
    });
    QByteArray burst;
    QStringList sentNames;
    for (int i = 0; i < 10; ++i) {
        sentNames << QStringLiteral("N%1").arg(i);
        burst += "sn" + sentNames.last().toLatin1() + '\n';
    }
    srv().connection().receiveStep(burst);
    // The fourth line takes the step past 20 ms.
    EXPECT_EQ(names.size(), 4);
    int handledBeforeTimer = -1;
    QTimer::singleShot(0, [&] { handledBeforeTimer = int(names.size()); });
    const bool all = QTest::qWaitFor([&] { return names.size() == 10; });
    SetHandlerTrace({});
    EXPECT_TRUE(all);
    EXPECT_EQ(names, sentNames);
    EXPECT_GE(handledBeforeTimer, 4);
    EXPECT_LT(handledBeforeTimer, 10);
}

// A hang-up right behind a burst: the lines already received are handled before the connection
// is torn down.
TEST_F(ReceivePathTest, LinesReceivedBeforeAHangUpAreHandledBeforeTheDisconnect)
{
    ASSERT_TRUE(connectLoggedIn());
    TickCount::freezeForTest();
    int handled = 0;
    SetHandlerTrace([&](const QString &handler, const QStringList &) {
        if (handler != u"HandleServerName")
            return;
        ++handled;
        TickCount::advanceForTest(6);
    });
    int handledAtDisconnect = -1;
    m_ui->onEvent = [&](const QString &event) {
        if (event.startsWith(QStringLiteral("disconnected")))
            handledAtDisconnect = handled;
    };
    QByteArray burst;
    for (int i = 0; i < 20; ++i)
        burst += "snN" + QByteArray::number(i) + '\n';
    m_server.sendRaw(burst);
    m_server.dropConnection();
    const bool gone = QTest::qWaitFor([&] { return handledAtDisconnect >= 0; });
    SetHandlerTrace({});
    EXPECT_TRUE(gone);
    EXPECT_EQ(handledAtDisconnect, 20);
}
