// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/MainMdi.h"

#include "chat/WindowMode.h"
#include "common/AwayMode.h"
#include "common/nStatus.h"
#include "core/chat/TaskTable.h"
#include "core/platform/SystemProbes.h"
#include "core/platform/TickCount.h"
#include "core/protocol/Srv.h"
#include "mainwin/Program.h"
#include "options/aOptionen.h"

#include <QEvent>
#include <QTimer>

namespace {

constexpr int kMasterTickMs = 50;
constexpr int kTaskLayoutMs = 500;
constexpr int kReconnectMs = 11000;
constexpr int kForbidReconnectMs = 2500;

// Every fourth tick asks for the internet.
constexpr int kProbeEvery = 3;
// "sw" on the 551st tick after the login, then every 551 ticks (about 27.5 s).
constexpr int kKeepAliveMs = 551 * kMasterTickMs;
constexpr qint64 kAutoAwayMs = 360 * 1000;

constexpr int kPulseMax = 255;
constexpr int kPulseLow = 61;
constexpr qint16 kPulseStart = 10;
constexpr qint16 kPulseUp = 19;
constexpr qint16 kPulseDown = -18;

QTimer *makeTimer(QObject *parent, int interval, bool singleShot)
{
    auto *timer = new QTimer(parent);
    timer->setInterval(interval);
    timer->setSingleShot(singleShot);
    return timer;
}

} // namespace

void MainMdi::SetupTimers()
{
    Timer1 = makeTimer(this, kMasterTickMs, false);
    Timer2 = makeTimer(this, kTaskLayoutMs, true);
    Timer3 = makeTimer(this, kReconnectMs, true);
    ForbidReconnect = makeTimer(this, kForbidReconnectMs, true);
    KeepAlive = makeTimer(this, kKeepAliveMs, false);
    AutoAway = makeTimer(this, int(kAutoAwayMs), true);
    connect(Timer1, &QTimer::timeout, this, &MainMdi::Timer1_Timer);
    connect(KeepAlive, &QTimer::timeout, this, &MainMdi::KeepAlive_Timer);
    connect(AutoAway, &QTimer::timeout, this, &MainMdi::AutoAway_Timer);
    connect(Timer2, &QTimer::timeout, this, &MainMdi::Timer2_Timer);
    connect(Timer3, &QTimer::timeout, this, &MainMdi::Timer3_Timer);
    connect(ForbidReconnect, &QTimer::timeout, this, &MainMdi::ForbidReconnect_Timer);
    InternetProbe = &SystemProbes::internetConnected;
    SetupToolbar();
}

void MainMdi::StartTimers()
{
    Srv &srv = program().srv();
    connect(&srv, &Srv::reconnectRequested, this, [this] {
        // The connection is gone even though a reconnect follows.
        SetConnectButton(true);
        Timer3->start();
    });
    connect(&srv, &Srv::forbidReconnect, ForbidReconnect, qOverload<>(&QTimer::start));
    // The offer is a box: it never shows inside the caller, which may be handling a server line.
    connect(
        &srv, &Srv::askConnect, this, [] { AskConnect(); }, Qt::QueuedConnection);
    connect(&srv, &Srv::connectedChanged, this, [this](bool connected) {
        SetConnectButton(!connected);
        // A new connection counts from its own start: no keep-alive before its login is through.
        KeepAlive->stop();
        if (connected)
            ArmAutoAway();
        else
            AutoAway->stop();
    });
    connect(&srv, &Srv::loginAccepted, KeepAlive, qOverload<>(&QTimer::start));
    Timer1->start();
}

void MainMdi::GoConnect()
{
    Program &p = program();
    p.srv().GoConnect(GetServerHost(), GetServerPort(), p.tables().Proxy);
}

void MainMdi::Timer1_Timer()
{
    Program &p = program();
    if (++ProbeTicks > kProbeEvery) {
        if (!InternetFound) {
            if (InternetProbe()) {
                GetCanvas(QStringLiteral(":::Verbindung zum Internet gefunden"));
                p.options().LoadServerList();
                InternetFound = true;
            } else if (!NoInternetShown) {
                GetCanvas(QStringLiteral(":::Es besteht keine Verbindung zum Internet"));
                NoInternetShown = true;
            }
        }
        ProbeTicks = 0;
    }

    // RePrint schedules the repaint of each pulsing button, so the bar needs no refresh of its own.
    const bool pulsing = StepTaskPulses();
    // The tick only runs while it has something to count down; a new activity mark wakes it.
    if (InternetFound && !pulsing)
        Timer1->stop();
}

void MainMdi::WakeMasterTick()
{
    if (Timer1 && !Timer1->isActive())
        Timer1->start();
}

void MainMdi::changeEvent(QEvent *event)
{
    // Coming to the front, the task bar is laid out again (a child window may have changed it).
    if (event->type() == QEvent::ActivationChange) {
        const bool active = isActiveWindow();
        if (active && !MainWasActive)
            ReSizeTask();
        MainWasActive = active;
    }
    QMainWindow::changeEvent(event);
}

void MainMdi::KeepAlive_Timer()
{
    Srv &srv = program().srv();
    if (srv.Connected && srv.LoggedIn)
        srv.GetUserNumber();
}

void MainMdi::AutoAway_Timer()
{
    Program &p = program();
    if (p.tables().OptionFlags[OptionAutoAway] && p.srv().Connected)
        CheckAutoAway();
    if (p.srv().Connected)
        ArmAutoAway();
}

void MainMdi::ArmAutoAway()
{
    // One millisecond past the limit: at exactly 360 s the away mode does not start yet.
    const qint64 idle = TickCount::now() - program().srv().LastActivityTick;
    const qint64 left = kAutoAwayMs - idle + 1;
    AutoAway->start(int(left > 0 ? left : kAutoAwayMs));
}

void MainMdi::Timer2_Timer()
{
    Timer2->stop();
    ReSizeTask();
}

void MainMdi::Timer3_Timer()
{
    Timer3->stop();
    program().srv().Ende();
    GoConnect();
}

void MainMdi::ForbidReconnect_Timer()
{
    ForbidReconnect->stop();
}

void MainMdi::CheckAutoAway()
{
    const Srv &srv = program().srv();
    if (!srv.LoggedIn || !srv.AwayStart.isEmpty() || AwayButtonPressed())
        return;
    if (TickCount::now() - srv.LastActivityTick > kAutoAwayMs)
        SetAwayMode(true);
}

bool MainMdi::StepTaskPulse(TaskEntry &entry, qint16 &step)
{
    if (entry.ActivityLevel == 0)
        return false;
    if (step == 0)
        step = kPulseStart;
    if (!entry.Busy || entry.ActivityMark == 0)
        return false;
    if (entry.PulseStep >= kPulseMax)
        step = kPulseDown;
    if (entry.PulseStep < kPulseLow)
        step = kPulseUp;
    entry.PulseStep = qint16(qMin(entry.PulseStep + step, kPulseMax));
    return true;
}

bool MainMdi::StepTaskPulses()
{
    TaskTable &tasks = program().tasks();
    const int count = qMin(tasks.TaskCount(), int(PulseStep.size()));
    bool pulsing = false;
    for (int t = 0; t < count; ++t) {
        if (StepTaskPulse(tasks.at(t), PulseStep[t])) {
            RePrint(t);
            pulsing = true;
        }
    }
    return pulsing;
}
