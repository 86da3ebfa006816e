// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/ConnectionKeeper.h"

#include "core/Session.h"
#include "core/SessionUi.h"
#include "core/chat/Slots.h"
#include "core/options/SettingsTables.h"
#include "core/platform/TickCount.h"
#include "core/platform/Timers.h"
#include "core/protocol/AutoLineBudget.h"
#include "core/protocol/AwayMode.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"

#include <QTimer>

namespace {

constexpr int kReconnectMs = 11000;
constexpr int kForbidReconnectMs = 2500;
// "sw" on the 551st tick of 50 ms after the login, then every 551 ticks (about 27.5 s).
constexpr int kKeepAliveMs = 551 * 50;
constexpr qint64 kAutoAwayMs = 360 * 1000;

} // namespace

ConnectionKeeper::ConnectionKeeper(Session &session) : m_session(session)
{
    Timer3 = Timers::make(this, kReconnectMs, true);
    ForbidReconnect = Timers::make(this, kForbidReconnectMs, true);
    KeepAlive = Timers::make(this, kKeepAliveMs, false);
    AutoAway = Timers::make(this, int(kAutoAwayMs), true);
    connect(Timer3, &QTimer::timeout, this, &ConnectionKeeper::Timer3_Timer);
    connect(ForbidReconnect, &QTimer::timeout, this, &ConnectionKeeper::ForbidReconnect_Timer);
    connect(KeepAlive, &QTimer::timeout, this, &ConnectionKeeper::KeepAlive_Timer);
    connect(AutoAway, &QTimer::timeout, this, &ConnectionKeeper::AutoAway_Timer);
}

ConnectionKeeper::~ConnectionKeeper() = default;

void ConnectionKeeper::onReconnectRequested()
{
    Timer3->start();
}

void ConnectionKeeper::onEnded()
{
    ForbidReconnect->start();
}

void ConnectionKeeper::onDisconnected()
{
    // Also when a reconnect follows (no connected change then): the lost connection needs no
    // keep-alive and no away check until the next one stands.
    KeepAlive->stop();
    AutoAway->stop();
}

void ConnectionKeeper::stopAll()
{
    for (QTimer *timer : {Timer3, ForbidReconnect, KeepAlive, AutoAway})
        timer->stop();
}

void ConnectionKeeper::onConnectedChanged(bool connected)
{
    // A new connection counts from its own start: no keep-alive before its login is through.
    KeepAlive->stop();
    if (connected) {
        // A connection the user made while the automatic one waited is not torn down for it.
        Timer3->stop();
        ArmAutoAway();
    } else {
        AutoAway->stop();
    }
}

void ConnectionKeeper::onLoginAccepted()
{
    // The login is the user's own doing: the wait for automatic away starts afresh.
    m_session.srv().activity().setLastActivityTick(TickCount::now());
    // Called inside the login's handler: the rejoins leave before its held lines and triggers.
    RejoinAllChannels();
    KeepAlive->start();
}

void ConnectionKeeper::RejoinAllChannels()
{
    Srv &srv = m_session.srv();
    // The greetings that follow the joins are lines of Kovra's own; the joins are never dropped.
    const AutoLineBudget::Scope automatic(srv.connection().autoLines(), AutoLineBudget::Own);
    for (const ChatSlot &slot : m_session.chatSlots().ChannelSlot) {
        if (slot.Busy)
            srv.JoinChannel(slot.Name, joinPassword(slot.Name));
    }
}

void ConnectionKeeper::rememberJoinPassword(const QString &room, const QString &password)
{
    m_joinPasswords.insert(room.toLower(), password);
}

QString ConnectionKeeper::joinPassword(const QString &room) const
{
    return m_joinPasswords.value(room.toLower());
}

void ConnectionKeeper::Timer3_Timer()
{
    Timer3->stop();
    Srv &srv = m_session.srv();
    srv.connection().Ende();
    const ServerAddress server = chosenServer;
    srv.connection().GoConnect(server.host, server.port, m_session.tables().Proxy);
}

void ConnectionKeeper::ForbidReconnect_Timer()
{
    ForbidReconnect->stop();
}

bool ConnectionKeeper::reconnectHeld() const
{
    return ForbidReconnect->isActive() || Timer3->isActive();
}

void ConnectionKeeper::KeepAlive_Timer()
{
    if (!m_session.hasSrv())
        return;
    Srv &srv = m_session.srv();
    if (srv.account().isConnected() && srv.account().isLoggedIn())
        srv.GetUserNumber();
}

void ConnectionKeeper::AutoAway_Timer()
{
    if (!m_session.hasSrv())
        return;
    const bool connected = m_session.srv().account().isConnected();
    if (m_session.tables().OptionFlags[OptionAutoAway] && connected)
        CheckAutoAway();
    if (connected)
        ArmAutoAway();
}

void ConnectionKeeper::ArmAutoAway()
{
    // One millisecond past the limit: at exactly 360 s the away mode does not start yet.
    const qint64 idle = TickCount::now() - m_session.srv().activity().lastActivityTick();
    const qint64 left = kAutoAwayMs - idle + 1;
    AutoAway->start(int(left > 0 ? left : kAutoAwayMs));
}

void ConnectionKeeper::CheckAutoAway()
{
    const Srv &srv = m_session.srv();
    if (!srv.account().isLoggedIn() || m_session.away().isAway())
        return;
    if (TickCount::now() - srv.activity().lastActivityTick() > kAutoAwayMs)
        m_session.away().idleTimeReached();
}
