// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/SessionUi.h"

#include <QHash>
#include <QObject>
#include <QString>

class QTimer;
class Session;

// Keeps the session's connection going with no window: the automatic reconnect after the server
// hung up (and the pause after an end in which no connect is offered), the keep-alive, the
// automatic away and the rejoin of the open channels once a login is accepted.
// Each runs on a timer of its own that runs only while it has work, so an idle client sleeps.
class ConnectionKeeper : public QObject
{
    Q_OBJECT

public:
    explicit ConnectionKeeper(Session &session);
    ~ConnectionKeeper() override;
    ConnectionKeeper(const ConnectionKeeper &) = delete;
    ConnectionKeeper &operator=(const ConnectionKeeper &) = delete;

    // What the connection tells the keeper, each before the windows hear of it.
    void onConnectedChanged(bool connected);
    // The connection is gone, also when a reconnect follows.
    void onDisconnected();
    // The server hung up and the automatic reconnect is switched on.
    void onReconnectRequested();
    // A connection ended (or an end was asked for with none standing).
    void onEnded();
    // Inside the login's handler: the rejoins leave before its held lines and triggers.
    void onLoginAccepted();
    // The server object goes: nothing waits for it any more.
    void stopAll();

    // The timers' handlers.
    void Timer3_Timer();
    void ForbidReconnect_Timer();
    void KeepAlive_Timer();
    void AutoAway_Timer();
    // Arms the automatic away for the moment the last own input is more than 360 s old.
    void ArmAutoAway();
    // Joins every open channel again, in slot order (after a login).
    void RejoinAllChannels();
    // True during the pause after a connection ended and while an automatic reconnect is on its
    // way: no offer to connect is made then.
    bool reconnectHeld() const;
    // The password a room was joined with last, for its rejoin; kept in memory only.
    void rememberJoinPassword(const QString &room, const QString &password);
    QString joinPassword(const QString &room) const;

    // 11 s from the server's hang-up to the automatic reconnect.
    QTimer *Timer3 = nullptr;
    // 2.5 s after each end of a connection.
    QTimer *ForbidReconnect = nullptr;
    // "sw" every 551 × 50 ms while logged in.
    QTimer *KeepAlive = nullptr;
    // Fires when the last own input is 360 s old, while connected.
    QTimer *AutoAway = nullptr;

    // The server picked in the login page (set there at start and with each pick); the automatic
    // reconnect goes there.
    ServerAddress chosenServer;

private:
    void CheckAutoAway();

    Session &m_session;
    // Room (lower case) to the password it was joined with last.
    QHash<QString, QString> m_joinPasswords;
};
