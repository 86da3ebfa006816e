// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/MainMdi.h"

#include "chat/WindowMode.h"
#include "common/nStatus.h"
#include "core/Session.h"
#include "core/chat/TaskTable.h"
#include "core/platform/SystemProbes.h"
#include "core/platform/Timers.h"
#include "core/protocol/ConnectionKeeper.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"
#include "mainwin/WidgetSessionUi.h"
#include "options/aOptionen.h"

#include <QEvent>
#include <QTimer>

namespace {

constexpr int kMasterTickMs = 50;
constexpr int kTaskLayoutMs = 500;

// Every fourth tick asks for the internet.
constexpr int kProbeEvery = 3;

constexpr int kPulseMax = 255;
constexpr int kPulseLow = 61;
constexpr qint16 kPulseStart = 10;
constexpr qint16 kPulseUp = 19;
constexpr qint16 kPulseDown = -18;

} // namespace

void MainMdi::SetupTimers()
{
    Timer1 = Timers::make(this, kMasterTickMs, false);
    Timer2 = Timers::make(this, kTaskLayoutMs, true);
    // The connection's timers belong to the session; the frame knows them by their old names.
    ConnectionKeeper &keeper = m_session.keeper();
    Timer3 = keeper.Timer3;
    ForbidReconnect = keeper.ForbidReconnect;
    KeepAlive = keeper.KeepAlive;
    AutoAway = keeper.AutoAway;
    connect(Timer1, &QTimer::timeout, this, &MainMdi::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &MainMdi::Timer2_Timer);
    InternetProbe = &SystemProbes::internetConnected;
    SetupToolbar();
}

void MainMdi::StartTimers()
{
    SessionEvents &events = *sessionEvents();
    // The connection is gone even though a reconnect follows.
    connect(&events, &SessionEvents::reconnectRequested, this, [this] { SetConnectButton(true); });
    // The offer is a box: it never shows inside the caller, which may be handling a server line.
    connect(
        &events, &SessionEvents::askConnect, this, [this] { AskConnect(m_session); }, Qt::QueuedConnection);
    connect(&events, &SessionEvents::connectedChanged, this,
            [this](bool connected) { SetConnectButton(!connected); });
    Timer1->start();
}

void MainMdi::GoConnect()
{
    m_session.srv().connection().GoConnect(GetServerHost(m_session), GetServerPort(m_session),
                                           m_session.tables().Proxy);
}

void MainMdi::Timer1_Timer()
{
    if (++ProbeTicks > kProbeEvery) {
        if (!InternetFound) {
            if (InternetProbe()) {
                GetCanvas(QStringLiteral(":::Verbindung zum Internet gefunden"));
                optionsDialog().LoadServerList();
                InternetFound = true;
            } else if (!NoInternetShown) {
                GetCanvas(QStringLiteral(":::Es besteht keine Verbindung zum Internet"));
                NoInternetShown = true;
            }
        }
        ProbeTicks = 0;
    }

    // RePrint schedules the repaint of each pulsing button, so the bar needs no refresh of its own.
    // A minimized frame shows no pulse: the tick rests until the frame comes back.
    const bool pulsing = !isMinimized() && StepTaskPulses();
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
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        WakeMasterTick();
    QMainWindow::changeEvent(event);
}

void MainMdi::KeepAlive_Timer()
{
    m_session.keeper().KeepAlive_Timer();
}

void MainMdi::AutoAway_Timer()
{
    m_session.keeper().AutoAway_Timer();
}

void MainMdi::ArmAutoAway()
{
    m_session.keeper().ArmAutoAway();
}

void MainMdi::Timer2_Timer()
{
    Timer2->stop();
    ReSizeTask();
}

void MainMdi::Timer3_Timer()
{
    m_session.keeper().Timer3_Timer();
}

void MainMdi::ForbidReconnect_Timer()
{
    m_session.keeper().ForbidReconnect_Timer();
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
    TaskTable &tasks = m_session.tasks();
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
