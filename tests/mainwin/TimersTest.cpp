// SPDX-License-Identifier: GPL-2.0-or-later
#include "protocol/ProtocolFixture.h"

#include "chat/ChatSlots.h"
#include "chat/Userliste.h"
#include "core/chat/TaskTable.h"
#include "core/common/Settings.h"
#include "core/platform/TickCount.h"
#include "core/protocol/AwayMode.h"
#include "core/protocol/ConnectionKeeper.h"
#include "core/protocol/Handshake.h"
#include "core/protocol/InData.h"
#include "core/protocol/ServerConnection.h"
#include "mainwin/MainMdi.h"
#include "options/aOptionen.h"
#include "platform/WebView.h"
#include "tools/Kovys.h"

#include <QAction>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

// Checks the main window's timers and toolbar buttons, and what the client sends over new and lost
// connections, against a scripted server. SetUp writes a server list, loads the main window and
// stops the master tick, so that the tests advance it with tick and call the other timer handlers
// directly instead of waiting. Idle time is simulated by moving the last activity into the past. A
// lost connection arms Timer3, its handler connects again, and lines handed over meanwhile wait
// until the login is accepted. Questions to the user are answered in advance and then read back
// from m_boxes.
const QString kNoInternet = QStringLiteral(":::Es besteht keine Verbindung zum Internet");
const QString kInternetFound = QStringLiteral(":::Verbindung zum Internet gefunden");
const QString kAskConnectText =
    QStringLiteral("Du hast dich nicht in den Chat eingewählt. Möchtest du dich jetzt einwählen?");

} // namespace

// A started main window whose server list holds the scripted server; the master tick is driven
// by hand.
class TimersTest : public ProtocolFixture
{
protected:
    void SetUp() override
    {
        ProtocolFixture::SetUp();
        // Written before the load and LoadServerList below, so that the list they can read names
        // the scripted server.
        QFile list(path(QStringLiteral("inis/server.txt")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("127.0.0.1;" + QByteArray::number(m_server.port()) + ";Testserver");
        list.close();
        ASSERT_TRUE(mdi().MDIForm_Load());
        // Noted before the next line stops the timer; the first test still needs to know.
        m_masterTickStarted = mdi().Timer1->isActive();
        // Real 50 ms ticks would otherwise mix with those made by tick and upset the exact counts.
        mdi().Timer1->stop();
        prog().options().LoadServerList();
        // From here on the probe answers without touching the machine's network. Tests that need
        // it offline put in their own function.
        mdi().InternetProbe = [] { return true; };
    }

    void TearDown() override
    {
        // Releases a clock that a test may have frozen, before the base class takes the program
        // down.
        TickCount::resetForTest();
        ProtocolFixture::TearDown();
    }

    MainMdi &mdi() { return prog().mainMdi(); }
    // Calls the handler itself, so it works while the timer is stopped and needs no event loop.
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            mdi().Timer1_Timer();
    }
    void click(const QString &tag)
    {
        QAction *button = mdi().ToolButton(tag);
        // The assertion leaves just this helper: after a missing button the calling test
        // continues.
        ASSERT_NE(button, nullptr) << qPrintable(tag);
        button->trigger();
    }
    // Counts over the whole console text. Where a message may already be there from the start, a
    // test compares with an earlier count.
    int consoleCount(const QString &line) { return int(consoleText().count(line)); }
    // Connected, and the login's acceptance told to whoever waits for it.
    ::testing::AssertionResult loginAccepted()
    {
        // The two calls that follow are made by hand, first the keeper and then the UI. They run
        // even if connecting failed, so callers have to assert the result.
        auto r = connectLoggedIn();
        session().keeper().onLoginAccepted();
        session().ui().loginAccepted();
        return r;
    }
    QAction *awayButton() { return mdi().ToolButton(QStringLiteral("4")); }

    // Set by SetUp before it stops the timer.
    bool m_masterTickStarted = false;
};

TEST_F(TimersTest, TimersHaveTheirIntervalsAndOnlyTheMasterTickRunsAtStart)
{
    // The master tick stops itself once the internet is found and nothing pulses.
    EXPECT_TRUE(m_masterTickStarted || mdi().InternetFound);
    MainMdi &m = mdi();
    EXPECT_EQ(m.Timer1->interval(), 50);
    const struct
    {
        QTimer *timer;
        // In milliseconds. KeepAlive's 551 * 50 is 27550, that is 551 periods of the 50 ms master
        // tick.
        int interval;
        // KeepAlive is the one repeating timer in this table; the others fire once per start.
        bool singleShot;
    } stopped[] = {{m.Timer2, 500, true},
                   {m.Timer3, 11000, true},
                   {m.ForbidReconnect, 2500, true},
                   {m.KeepAlive, 551 * 50, false},
                   {m.AutoAway, 360000, true}};
    for (const auto &t : stopped) {
        EXPECT_FALSE(t.timer->isActive());
        EXPECT_EQ(t.timer->isSingleShot(), t.singleShot);
        EXPECT_EQ(t.timer->interval(), t.interval);
    }
}

TEST_F(TimersTest, MasterTickStopsWithNothingToCountDownAndAMarkWakesIt)
{
    // With the internet found and no entry marked, the tick has no work left and has to stop
    // itself.
    mdi().InternetFound = true;
    mdi().Timer1->start();
    tick();
    EXPECT_FALSE(mdi().Timer1->isActive());

    // Still probing for the internet: the tick goes on.
    mdi().InternetFound = false;
    // The probe has to fail here, or a tick could set InternetFound and end the search this part
    // relies on.
    mdi().InternetProbe = [] { return false; };
    mdi().Timer1->start();
    tick();
    EXPECT_TRUE(mdi().Timer1->isActive());
    mdi().Timer1->stop();
    mdi().InternetFound = true;

    TaskTable &tasks = prog().tasks();
    // With active at -1, entry 0 is not the active task when it gets its mark.
    tasks.active = -1;
    MarkTaskActivity(program().session(), 0, 1, 1);
    // The mark itself has to start the stopped timer again, since otherwise no tick would come to
    // show the pulse.
    EXPECT_TRUE(mdi().Timer1->isActive());
    tick();
    EXPECT_TRUE(mdi().Timer1->isActive());
    // Cleared directly, without telling the window: the next tick has to notice it and stop.
    tasks.at(0).ActivityMark = 0;
    tick();
    EXPECT_FALSE(mdi().Timer1->isActive());
}

TEST_F(TimersTest, AMinimizedFrameShowsNoPulseAndItsTickRestsUntilItComesBack)
{
    mdi().InternetFound = true;
    TaskTable &tasks = prog().tasks();
    tasks.active = -1;
    MarkTaskActivity(program().session(), 0, 1, 1);
    tick();
    ASSERT_TRUE(mdi().Timer1->isActive());
    // Remembered after one tick, so that a tick in the minimized window can be shown to leave it
    // alone.
    const qint16 step = tasks.at(0).PulseStep;

    mdi().setWindowState(Qt::WindowMinimized);
    tick();
    // The mark is still set; being minimized is enough to stop the tick.
    EXPECT_FALSE(mdi().Timer1->isActive());
    EXPECT_EQ(tasks.at(0).PulseStep, step);

    mdi().setWindowState(Qt::WindowNoState);
    // No new mark is given, so the change of the window state alone has to restart the timer.
    EXPECT_TRUE(mdi().Timer1->isActive());
}

// Based on ProgramFixture because TimersTest::SetUp already loads the main window, while here a
// file has to be removed before the load.
class TimersStartTest : public ProgramFixture
{
};

// A load that fails returns false and leaves the timer unstarted.
TEST_F(TimersStartTest, MissingSettingsFilesLeaveTheMasterTickOff)
{
    QFile::remove(path(QStringLiteral("inis/proxy.ini")));
    EXPECT_FALSE(prog().mainMdi().MDIForm_Load());
    EXPECT_FALSE(prog().mainMdi().Timer1->isActive());
}

TEST_F(TimersTest, ToolbarButtonsByTagWithTheAwayButtonSixth)
{
    // Position and tag are different things: the sixth button, index 5, carries tag "4". Code that
    // looks for a button should go by the tag, as ToolButton does.
    const QList<QAction *> buttons = mdi().Tool1->actions();
    // Keeps the index 5 below within the list.
    ASSERT_GE(buttons.size(), 6);
    EXPECT_EQ(buttons[0]->data().toString(), QStringLiteral("1"));
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Verbinden"));
    EXPECT_EQ(buttons[0]->property("image").toInt(), 1);
    EXPECT_EQ(buttons[5]->data().toString(), QStringLiteral("4"));
    EXPECT_TRUE(buttons[5]->isCheckable());
    for (const char *tag : {"1", "2", "3", "4", "5", "6"})
        EXPECT_NE(mdi().ToolButton(QString::fromLatin1(tag)), nullptr) << tag;
}

TEST_F(TimersTest, ConnectButtonFollowsTheConnection)
{
    // Taken once before connecting: the same action changes its text and image between Verbinden
    // with 1 and Trennen with 2.
    QAction *button = mdi().ToolButton(QStringLiteral("1"));
    ASSERT_TRUE(connectDirect());
    EXPECT_EQ(button->text(), QStringLiteral("Trennen"));
    EXPECT_EQ(button->property("image").toInt(), 2);

    // While connected, the button that otherwise connects ends the connection, and the server is
    // told with "se".
    click(QStringLiteral("1"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("se")));
    EXPECT_FALSE(srv().account().isConnected());
    EXPECT_EQ(button->text(), QStringLiteral("Verbinden"));
    EXPECT_EQ(button->property("image").toInt(), 1);
    // Ending the connection holds back the offer to connect for a while.
    EXPECT_TRUE(mdi().ForbidReconnect->isActive());
    // The timer did not fire by itself here, so the handler has to stop it.
    mdi().ForbidReconnect_Timer();
    EXPECT_FALSE(mdi().ForbidReconnect->isActive());
}

TEST_F(TimersTest, NoInternetIsReportedOnceOnTheFourthTick)
{
    mdi().InternetFound = false;
    // Starts the count at a known point, because the probe runs on every fourth tick.
    mdi().ProbeTicks = 0;
    int probes = 0;
    mdi().InternetProbe = [&probes] {
        ++probes;
        return false;
    };
    tick(3);
    EXPECT_EQ(probes, 0);
    EXPECT_EQ(consoleCount(kNoInternet), 0);
    tick();
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(consoleCount(kNoInternet), 1);
    tick(40);
    // 4 + 40 ticks make 44, and one probe in four ticks gives 11. The message still stands there
    // once, although each probe failed.
    EXPECT_EQ(probes, 11);
    EXPECT_EQ(consoleCount(kNoInternet), 1);
}

TEST_F(TimersTest, InternetFoundLoadsTheServerListOnceAndStopsProbing)
{
    mdi().InternetFound = false;
    mdi().ProbeTicks = 0;
    bool online = false;
    int probes = 0;
    mdi().InternetProbe = [&] {
        ++probes;
        return online;
    };
    tick(4);
    // Loading the window may already have written these messages, so the test counts from here.
    const int found = consoleCount(kInternetFound);
    const int loads = consoleCount(QStringLiteral(":::Lade Parameter vom Quelmo-Server"));
    // The probe holds this variable by reference and sees the new value at its next call.
    online = true;
    // The second group of four ticks brings the second probe, which succeeds.
    tick(4);
    EXPECT_TRUE(mdi().InternetFound);
    EXPECT_EQ(consoleCount(kInternetFound), found + 1);
    EXPECT_EQ(consoleCount(QStringLiteral(":::Lade Parameter vom Quelmo-Server")), loads + 1);
    tick(40);
    // Forty more ticks add no probe, so finding the internet ends the search.
    EXPECT_EQ(probes, 2);
    EXPECT_EQ(consoleCount(kInternetFound), found + 1);
}

TEST_F(TimersTest, KeepAliveRunsOnlyWhileConnectedAndCountsFromEachConnection)
{
    EXPECT_FALSE(mdi().KeepAlive->isActive());
    ASSERT_TRUE(loginAccepted());
    EXPECT_TRUE(mdi().KeepAlive->isActive());
    EXPECT_TRUE(mdi().AutoAway->isActive());
    // Each call of the handler sends one "sw", without waiting for the interval.
    mdi().KeepAlive_Timer();
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("sw")));
    mdi().KeepAlive_Timer();
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("sw")));
    // Counts all lines received so far, so a keep-alive sent from anywhere else would show as a
    // third.
    EXPECT_EQ(m_server.lines().count(QStringLiteral("sw")), 2);

    click(QStringLiteral("1"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("se")));
    EXPECT_FALSE(mdi().KeepAlive->isActive());
    EXPECT_FALSE(mdi().AutoAway->isActive());
}

// A server that stays silent after the connect never gets a keep-alive before the login, and a
// new connection counts from its own start, not on from the one before.
TEST_F(TimersTest, NoKeepAliveBeforeTheLoginAndTheCountRestartsWithEachConnection)
{
    ASSERT_TRUE(connectDirect());
    EXPECT_FALSE(mdi().KeepAlive->isActive());
    // Called although the timer is stopped: the handler has to check for the login itself.
    mdi().KeepAlive_Timer();
    // The queue is checked too, because a line waiting there would go out later.
    EXPECT_EQ(srv().connection().queuedLines(), 0);
    EXPECT_EQ(m_server.lines().count(QStringLiteral("sw")), 0);

    ASSERT_TRUE(loginAccepted());
    EXPECT_TRUE(mdi().KeepAlive->isActive());
    // A new connection stops the old count; its own login starts a new one.
    mdi().KeepAlive->stop();
    ASSERT_TRUE(connectDirect());
    EXPECT_FALSE(mdi().KeepAlive->isActive());
    ASSERT_TRUE(loginAccepted());
    EXPECT_TRUE(mdi().KeepAlive->isActive());
}

TEST_F(TimersTest, NoKeepAliveWhileNotConnected)
{
    // Without a connection the handler neither queues a line nor starts the timer.
    mdi().KeepAlive_Timer();
    EXPECT_EQ(srv().connection().queuedLines(), 0);
    EXPECT_FALSE(mdi().KeepAlive->isActive());
}

TEST_F(TimersTest, AutoAwayIsArmedForTheRestOfTheIdleTime)
{
    // With a running clock the remaining time could differ by some milliseconds, and the exact
    // intervals below would not hold.
    TickCount::freezeForTest();
    srv().activity().setLastActivityTick(TickCount::now() - 300000);
    mdi().ArmAutoAway();
    // 360000 - 300000 leaves 60000, and one more millisecond puts the check just past the limit,
    // since away needs more than 360 seconds.
    EXPECT_EQ(mdi().AutoAway->interval(), 60001);
    // Input since the last arming: the check finds nothing to do and waits for the new rest.
    srv().account().setConnected(true);
    prog().tables().OptionFlags[3] = true;
    srv().activity().setLastActivityTick(TickCount::now() - 10000);
    mdi().AutoAway_Timer();
    EXPECT_TRUE(!program().session().away().isAway());
    EXPECT_TRUE(mdi().AutoAway->isActive());
    // After input 10 seconds ago the rest is 360000 - 10000 + 1 = 350001. The timer is armed again
    // instead of the mode being switched.
    EXPECT_EQ(mdi().AutoAway->interval(), 350001);
    // The flag was set by hand without a real connection, so it is taken back, and the timer is
    // stopped so that it cannot fire later.
    srv().account().setConnected(false);
    mdi().AutoAway->stop();
}

TEST_F(TimersTest, AutoAwayOnlyAfterMoreThan360Seconds)
{
    Srv &s = srv();
    prog().tables().OptionFlags[3] = true;
    s.account().setConnected(true);
    s.account().setLoggedIn(true);

    // Half a second below the limit leaves room for the time that passes before the handler looks,
    // as the clock is not frozen here.
    s.activity().setLastActivityTick(TickCount::now() - 359500);
    mdi().AutoAway_Timer();
    EXPECT_TRUE(!program().session().away().isAway());
    EXPECT_FALSE(awayButton()->isChecked());

    // One millisecond past the limit is enough: time passing meanwhile moves it further past.
    s.activity().setLastActivityTick(TickCount::now() - 360001);
    mdi().AutoAway_Timer();
    EXPECT_FALSE(!program().session().away().isAway());
    EXPECT_TRUE(awayButton()->isChecked());
    // Image 6 belongs to the pressed button; releasing it brings back 5.
    EXPECT_EQ(awayButton()->property("image").toInt(), 6);
}

TEST_F(TimersTest, AutoAwayNeedsItsOptionTheLoginAndAReleasedButton)
{
    Srv &s = srv();
    // Each row breaks one condition and keeps the other three, so the row's name tells which check
    // is missing if it fails.
    struct Case
    {
        const char *name;
        bool option;
        bool connected;
        bool loggedIn;
        bool buttonPressed;
    } cases[] = {
        {"option off", false, true, true, false},
        {"not connected", true, false, true, false},
        {"not logged in", true, true, false, false},
        {"button pressed", true, true, true, true},
    };
    for (const Case &c : cases) {
        prog().tables().OptionFlags[3] = c.option;
        s.account().setConnected(c.connected);
        s.account().setLoggedIn(c.loggedIn);
        // setChecked does not emit triggered, so the button is pressed here without a click.
        awayButton()->setChecked(c.buttonPressed);
        // An hour is ten times the limit, so idle time cannot be what keeps the client from going
        // away.
        s.activity().setLastActivityTick(TickCount::now() - 3600000);
        mdi().AutoAway_Timer();
        EXPECT_TRUE(!program().session().away().isAway()) << c.name;
    }
    s.account().setConnected(false);
    mdi().AutoAway->stop();
}

TEST_F(TimersTest, PulseSteps)
{
    // pulse and step are the values before the call, pulseAfter and stepAfter those after it. The
    // pulse climbs by 19 and falls by 18: 250 + 19 would be 269 and is cut to 255, from 255 the
    // step turns to -18 and gives 237, and at 57 it turns back to 19 and gives 76. A mark of -1
    // pulses like one of 1.
    struct Case
    {
        const char *name;
        quint8 activity;
        qint16 mark;
        bool busy;
        qint16 pulse;
        qint16 step;
        qint16 pulseAfter;
        qint16 stepAfter;
        bool redraw;
    } cases[] = {
        {"no activity", 0, 1, true, 100, 0, 100, 0, false},
        {"first step", 1, 0, true, 100, 0, 100, 10, false},
        {"unmarked keeps its pulse", 2, 0, true, 100, 19, 100, 19, false},
        {"not busy", 1, 1, false, 100, 0, 100, 10, false},
        {"rising from a reset", 1, 1, true, 0, 0, 19, 19, true},
        {"60 to 79", 1, 1, true, 60, 19, 79, 19, true},
        {"79 to 98", 1, 1, true, 79, 19, 98, 19, true},
        {"250 clamped to 255", 1, 1, true, 250, 19, 255, 19, true},
        {"falling from 255", 1, 1, true, 255, 19, 237, -18, true},
        {"falling on", 1, -1, true, 237, -18, 219, -18, true},
        {"turning at 57", 1, 1, true, 57, -18, 76, 19, true},
    };
    for (const Case &c : cases) {
        TaskEntry entry;
        entry.ActivityLevel = c.activity;
        entry.ActivityMark = c.mark;
        entry.Busy = c.busy;
        entry.PulseStep = c.pulse;
        // Passed by reference: the direction lives outside the entry and is carried from one call
        // to the next.
        qint16 step = c.step;
        // The result tells whether the entry has to be drawn again. In the rows where the pulse
        // keeps its value it is false, even if the step changes.
        EXPECT_EQ(MainMdi::StepTaskPulse(entry, step), c.redraw) << c.name;
        EXPECT_EQ(entry.PulseStep, c.pulseAfter) << c.name;
        EXPECT_EQ(step, c.stepAfter) << c.name;
    }
}

TEST_F(TimersTest, MasterTickPulsesMarkedTaskEntries)
{
    TaskTable &tasks = prog().tasks();
    ASSERT_GE(tasks.TaskCount(), 1);
    TaskEntry &console = tasks.at(0);
    console.ActivityLevel = 1;
    console.ActivityMark = 1;
    console.PulseStep = 0;
    QList<qint16> pulses;
    // Sixteen ticks cover both directions: thirteen steps of 19 reach 247, the fourteenth is cut
    // to 255, and the last two fall by 18 to 237 and 219.
    for (int i = 0; i < 16; ++i) {
        tick();
        pulses.append(tasks.at(0).PulseStep);
    }
    const QList<qint16> expected = {19,  38,  57,  76,  95,  114, 133, 152,
                                    171, 190, 209, 228, 247, 255, 237, 219};
    EXPECT_EQ(pulses, expected);

    console.ActivityMark = 0;
    tick();
    // Without its mark the entry keeps the last value; it is not set back to the start.
    EXPECT_EQ(tasks.at(0).PulseStep, 219);
}

// The handler is called by hand before the interval is over, so it has to stop the timer itself.
TEST_F(TimersTest, TaskLayoutTimerFiresOnce)
{
    mdi().Timer2->start();
    mdi().Timer2_Timer();
    EXPECT_FALSE(mdi().Timer2->isActive());
}

TEST_F(TimersTest, ReconnectTimerEndsTheConnectionAndConnectsAgain)
{
    ASSERT_TRUE(connectDirect());
    mdi().Timer3->start();
    mdi().Timer3_Timer();
    EXPECT_FALSE(mdi().Timer3->isActive());
    // Ended first: the offer to connect is held back as after every end.
    EXPECT_TRUE(mdi().ForbidReconnect->isActive());
    // The log-off of the old connection may be cut off by the scripted server taking the new one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.connectionCount() == 2; }, ScriptedServer::kWaitMs));
    // The new connection begins like a first one, with the "s#1" line followed directly by the
    // client's information.
    EXPECT_TRUE(m_server.nextLineStartingWith(QStringLiteral("s#1")).has_value());
    EXPECT_EQ(m_server.nextLine(), clientInfoLine());
}

TEST_F(TimersTest, ReconnectRequestArmsTheReconnectTimer)
{
    ASSERT_TRUE(connectDirect());
    // The keeper hears of the request before the UI, the same order as in loginAccepted.
    session().keeper().onReconnectRequested();
    session().ui().reconnectRequested();
    EXPECT_TRUE(mdi().Timer3->isActive());
    EXPECT_EQ(mdi().ToolButton(QStringLiteral("1"))->text(), QStringLiteral("Verbinden"));
    // Stopped so that it cannot open another connection after the test's checks.
    mdi().Timer3->stop();
}

TEST_F(TimersTest, ChannelListButtonAsksServerWhenConnected)
{
    // (Before the login is accepted the request waits for it.)
    ASSERT_TRUE(connectLoggedIn());
    click(QStringLiteral("2"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("sd1")));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(TimersTest, ButtonsThatNeedAConnectionAskToConnect)
{
    for (const char *tag : {"2", "3"}) {
        // Without the web reader its button stays disabled.
        if (*tag == '3' && !Web::isBuilt())
            continue;
        // Each button is checked by itself, so the box of the one before must not count.
        m_boxes.clear();
        // The answer has to be ready before the click, because the click brings up the question.
        answerButton(BtnNo);
        click(QString::fromLatin1(tag));
        ASSERT_EQ(m_boxes.size(), 1u) << tag;
        EXPECT_EQ(m_boxes[0].title, QStringLiteral("Connection"));
        EXPECT_EQ(m_boxes[0].text, kAskConnectText);
        EXPECT_EQ(m_boxes[0].bar, int(BarYesNo));
    }
    // After No, nothing may be left over: no connection is opened and the request is not queued
    // for a later one.
    EXPECT_EQ(m_server.connectionCount(), 0);
    EXPECT_EQ(srv().connection().queuedLines(), 0);
}

TEST_F(TimersTest, NoConnectQuestionWhileReconnectIsHeldBack)
{
    // The running timer alone holds the question back; no connection has to be ended first.
    mdi().ForbidReconnect->start();
    click(QStringLiteral("3"));
    EXPECT_TRUE(m_boxes.empty());
    mdi().ForbidReconnect->stop();
}

TEST_F(TimersTest, ConnectQuestionAnsweredYesConnectsToTheChosenServer)
{
    answerButton(BtnYes);
    session().ui().askConnect();
    // Gives queued events a turn before the boxes and the connection are checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_server.waitForClient());
    // The server comes from the list written in SetUp, and the connection is made without the
    // options dialog being shown.
    EXPECT_FALSE(prog().options().isVisible());
}

TEST_F(TimersTest, ANewConnectionClearsTheFriendsWindowsList)
{
    // The names stand between # signs, so this text gives two entries.
    prog().srv().people().setFriendList(QStringLiteral("#Bea#Carl#"));
    kovys().ShowTab(Kovys::TabFriends);
    ASSERT_EQ(kovys().Userliste1->Listcount(), 2);
    ASSERT_TRUE(connectDirect());
    // The list belonged to the time before this connection and must not be shown as if it were
    // current.
    EXPECT_EQ(kovys().Userliste1->Listcount(), 0);
}

TEST_F(TimersTest, OptionsButtonShowsTheDialog)
{
    // Hidden first, so that being visible afterwards can be put down to the click.
    prog().options().hide();
    click(QStringLiteral("5"));
    EXPECT_TRUE(prog().options().isVisible());
}

TEST_F(TimersTest, FriendsButtonShowsTheFriendsList)
{
    prog().srv().people().setFriendList(QStringLiteral("#Bea#Carl#"));
    click(QStringLiteral("6"));
    ASSERT_TRUE(hasKovys());
    Kovys &lists = kovys();
    EXPECT_TRUE(lists.isVisible());
    EXPECT_EQ(lists.SelectedTab(), 1);
    EXPECT_EQ(lists.Userliste1->Listcount(), 2);
}

TEST_F(TimersTest, AwayButtonCancelledStaysReleasedAndKeepsTheText)
{
    const QString before = prog().tables().PersonalsTable[4].Text;
    answerButton(BtnCancel);
    click(QStringLiteral("4"));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].kind, int(KindInput));
    EXPECT_EQ(m_boxes[0].icon, int(Icon4));
    EXPECT_EQ(m_boxes[0].bar, int(BarOkCancel));
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Awaymodus"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Awaynachricht eingeben:"));
    // The suggestion comes from the options dialog's pending copy, not from the table in use.
    EXPECT_EQ(m_boxes[0].defaultText, prog().options().Pending.PersonalsTable[4].Text);
    // Triggering a checkable action presses it before its handler runs, so a cancelled question
    // has to release the button again.
    EXPECT_FALSE(awayButton()->isChecked());
    EXPECT_TRUE(!program().session().away().isAway());
    EXPECT_EQ(prog().tables().PersonalsTable[4].Text, before);
}

TEST_F(TimersTest, AwayButtonWithATextStoresItAndGoesAway)
{
    answerText(QStringLiteral("Bin gleich zurück"));
    click(QStringLiteral("4"));
    const PersonalEntry &entry = prog().tables().PersonalsTable[4];
    EXPECT_TRUE(entry.Enabled);
    EXPECT_EQ(entry.Text, QStringLiteral("Bin gleich zurück"));
    // The text has to reach three places: the table in use, the pending copy of the options dialog
    // and the settings file. If one were left out, they would disagree about the message.
    EXPECT_EQ(prog().options().Pending.PersonalsTable[4].Text, QStringLiteral("Bin gleich zurück"));
    // The file holds the enabled flag and the text as one value, here "1" followed directly by the
    // message.
    EXPECT_EQ(ReadIni(prog().paths().PersonalsPfad, QStringLiteral("4"), QStringLiteral("0")),
              QStringLiteral("1Bin gleich zurück"));
    EXPECT_FALSE(!program().session().away().isAway());
    EXPECT_TRUE(awayButton()->isChecked());

    click(QStringLiteral("4"));
    // Coming back asks nothing: the count is still the one box from the first click.
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(!program().session().away().isAway());
    EXPECT_FALSE(awayButton()->isChecked());
    EXPECT_EQ(awayButton()->property("image").toInt(), 5);
}

TEST_F(TimersTest, AwayButtonWithAnEmptyTextDisablesThePersonalEntry)
{
    // An empty text that is confirmed differs from a cancelled box: the entry is switched off, but
    // the client still goes away.
    answerText(QString());
    click(QStringLiteral("4"));
    EXPECT_FALSE(prog().tables().PersonalsTable[4].Enabled);
    EXPECT_TRUE(prog().tables().PersonalsTable[4].Text.isEmpty());
    EXPECT_FALSE(!program().session().away().isAway());
}

// A restart announced by the server ("se6") and its hang-up are a lost connection: the client
// comes back with a new login.
TEST_F(TimersTest, AServerRestartIsReconnectedAsALostConnection)
{
    prog().tables().OptionFlags[2] = true;
    ASSERT_TRUE(connectDirect());
    m_server.sendLine(QStringLiteral("sl1#x#S1"));
    // The login has to have arrived before the hang-up, so that a logged-in connection is the one
    // that gets lost.
    ASSERT_TRUE(QTest::qWaitFor([&] { return srv().account().isLoggedIn(); }, ScriptedServer::kWaitMs));
    m_server.sendLine(QStringLiteral("se6"));
    m_server.dropConnection();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mdi().Timer3->isActive(); }, ScriptedServer::kWaitMs))
        << consoleText().toStdString();
    // The timer has been seen to be armed, so it is stopped and its handler called at once instead
    // of waiting out the 11 seconds.
    mdi().Timer3->stop();
    mdi().Timer3_Timer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.connectionCount() == 2; }, ScriptedServer::kWaitMs));
    EXPECT_TRUE(m_server.nextLineStartingWith(QStringLiteral("s#1")).has_value());
    for (const QString &line : {clientInfoLine(), QStringLiteral("sn"), QStringLiteral("suTester")})
        EXPECT_TRUE(m_server.expectLine(line));
}

// On a new connection nothing but the login's own lines leaves until the login is accepted: not
// the rejoins, not what the user or a box answer hands over meanwhile. Lines of the lost
// connection that had not yet left stay behind with it.
TEST_F(TimersTest, AfterAReconnectOnlyTheLoginLeavesUntilTheServerAcceptsIt)
{
    prog().tables().OptionFlags[2] = true;
    prog().tables().PersonalsTable[0].Enabled = false;
    ASSERT_TRUE(connectDirect());
    m_server.sendLine(QStringLiteral("sl1#x#S1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return srv().account().isLoggedIn(); }, ScriptedServer::kWaitMs));
    // Puts the client into a channel; without one, RejoinAllChannels would have nothing to rejoin.
    receive(QStringLiteral("cqLobby#Thema#anna#0#\n"));
    ASSERT_GE(program().session().ChannelIndexOf(QStringLiteral("Lobby")), 0);

    // The hang-up comes while a rejoin and private lines still wait for their turn.
    RejoinAllChannels(program().session());
    // The texts eins and zwei belong to the connection that is about to be lost and must not turn
    // up in the list at the end.
    srv().SendUser(QStringLiteral("anna"), QStringLiteral("eins"));
    srv().SendUser(QStringLiteral("anna"), QStringLiteral("zwei"));
    m_server.dropConnection();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mdi().Timer3->isActive(); }, ScriptedServer::kWaitMs));
    EXPECT_FALSE(srv().account().isLoggedIn());
    mdi().Timer3->stop();
    mdi().Timer3_Timer();
    // The new connection is on its way: these wait for its login.
    srv().SendUser(QStringLiteral("anna"), QStringLiteral("drei"));
    // This request and the join below are of other kinds than the private line before them, so the
    // final list also shows that the order holds across kinds.
    srv().GetUserIP(QStringLiteral("anna"));
    srv().JoinChannel(QStringLiteral("Quiz"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.connectionCount() == 2; }, ScriptedServer::kWaitMs));
    ASSERT_TRUE(m_server.nextLineStartingWith(QStringLiteral("s#1")).has_value());
    for (const QString &line : {clientInfoLine(), QStringLiteral("sn"), QStringLiteral("suTester")})
        EXPECT_TRUE(m_server.expectLine(line));
    m_server.sendLine(QStringLiteral("shAbC12"));
    EXPECT_TRUE(
        m_server.expectLine(QStringLiteral("sh") + HandshakeDigest(QStringLiteral("AbC12"), ClientKey)));
    m_server.sendLine(QStringLiteral("sp"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("spgeheim")));
    // Handing over the password is not yet the acceptance: the waiting lines stay back until "sl1"
    // arrives.
    EXPECT_FALSE(srv().account().isLoggedIn());

    m_server.sendLine(QStringLiteral("sl1#x#S2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return srv().account().isLoggedIn(); }, ScriptedServer::kWaitMs));
    // The whole list is compared, so an extra line fails as well. The client's own first lines
    // lead, then cjLobby rejoins the old channel, and usanna#drei, uwanna#test and cjQuiz follow
    // in the order in which they were handed over.
    EXPECT_EQ(linesUntil(QStringLiteral("st")), (QStringList{"bx", "sw", "sv", "sz", "cjLobby", "usanna#drei",
                                                             "uwanna#test", "cjQuiz", "sd1"}));
}
