// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/options/SettingsTables.h"
#include "core/protocol/AutoLineBudget.h"
#include "core/protocol/LineFraming.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>

class Inet;
class Session;
class Srv;
class Winsock;

// The connection to the chat server: the socket, the line framing and the bounded receive steps,
// the SOCKS4 proxy request, the send path (login gate, 60 ms pacing, anti-flood wait), the
// traffic count and the lag meter. The server object owns one for the whole run; the session's
// state it reads and sets (logged in, last sent line, the nick at login) stays on the server
// object.
class ServerConnection : public QObject
{
    Q_OBJECT

public:
    ServerConnection(Session &session, Srv &srv);
    ~ServerConnection() override;
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    // The send path: gate, record, then out through the 60 ms pacing queue.
    void Senddata(const QString &msg);
    // Writes one line now: CR/LF become blanks, cut to 999 characters, LF appended.
    void SendReal(const QString &msg);
    // A chat line to a channel: with the console's anti-flood switch on it waits 1150 ms for its
    // turn, else it goes as any line.
    void SendChatLine(const QString &msg);
    // Lines waiting for their turn, the log-off of a closing connection among them.
    int queuedLines() const { return int(m_queue.size()); }
    // Forgets the lines still waiting for their turn (not the log-off of a closing connection),
    // and those waiting for the login; the console tells how many.
    void DropQueuedLines();
    // The login was accepted: the lines that waited for it follow, in call order.
    void SendHeldLines();
    // The budget of the lines Kovra sends on its own; a line sent inside its Scope counts.
    AutoLineBudget &autoLines() { return m_autoLines; }
    // Runs while the traffic panel holds back a newer count.
    bool trafficPanelWaits() const { return m_trafficPanel.isActive(); }

    // Drops any connection and connects to the server, or to the proxy when it is to be used (the
    // server is then reached through SOCKS4).
    void GoConnect(const QString &host, quint16 port, const ProxySettings &proxy);
    // Logs off ("se" while connected), closes the socket and runs the disconnect handling; with
    // `lost` (the server is going away) that handling treats it as a lost connection.
    void Ende(bool lost = false);
    // The disconnect handling: notices, reconnect or back to the login page.
    void WinSockClose();
    Winsock &socket() { return *m_socket; }
    Inet &inet() { return *m_inet; }
    bool ProxyReplyPending() const { return m_framing.proxyReplyPending(); }

    // Received bytes as the socket delivers them (tests feed the receive path here): every whole
    // line in them is handled now.
    void receiveData(const QByteArray &data);
    // One step of the socket's reading: the bytes read, then lines for a bounded time; what is
    // left is handled in the next turn of the event loop, before the socket is read again.
    void receiveStep(const QByteArray &data);
    // Forgets a partial line and an awaited proxy reply.
    void ClearReceiveBuffer() { m_framing.clear(); }
    // The lag meter: the first incoming line with the code of the last sent one.
    void UpdateLagMeter(const QString &code);
    qint64 TrafficTotal = 0;
    // Whether the line waited for the login that was accepted last: the login's own requests are
    // then not sent a second time.
    bool heldForLogin(const QString &line) const { return m_releasedAtLogin.contains(line); }

private:
    enum LineKind {
        LinePlain,
        LineFloodHeld, // a channel line with the anti-flood switch on
        LineLast,      // the log-off, last on a connection already closed for everything else
    };
    struct QueuedLine
    {
        QString text;
        LineKind kind = LinePlain;
    };
    enum Gate { GatePass, GateHold, GateDrop };
    // What happens to a line handed over before the login is accepted.
    Gate loginGate(const QString &head) const;
    void enqueue(const QString &msg, LineKind kind);
    void drainQueue();
    void transmit(const QueuedLine &line);
    static QString wireLine(const QString &msg);

    void onSocketConnected();
    void onSocketData();
    void onSocketClosed();
    void onSocketError(int number, const QString &description);
    // Runs `then` once the lines already received are handled; false when none wait.
    bool afterBacklog(std::function<void()> then);
    void SendProxyRequest();
    void CheckProxyReply(const QByteArray &reply);
    void AddTraffic(qint64 n);
    void showTraffic();

    Session &m_session;
    Srv &m_srv;
    Winsock *m_socket = nullptr;
    Inet *m_inet = nullptr;
    LineFraming m_framing;
    // End of the running receive step on the tick clock; unset outside a step.
    std::optional<qint64> m_stepEndsNs;
    bool m_stepQueued = false;
    std::function<void()> m_afterBacklog;
    // The traffic panel follows the count at most every 250 ms; a flood would otherwise lay out
    // the status bar on every read. The timer runs only while a count waits to be shown.
    QTimer m_trafficPanel;
    std::optional<qint64> m_trafficShownTick;
    // At most one line per 60 ms leaves; channel lines wait 1150 ms with the anti-flood switch.
    // Both run on the tick clock (nanoseconds), which tests can drive.
    QTimer SrvTrigger;
    QTimer NoFloodFilter;
    std::deque<QueuedLine> m_queue;
    std::optional<qint64> m_lastTransmitNs;
    // When the held channel line at the front may leave.
    std::optional<qint64> m_floodReadyNs;
    // Lines handed over while the connection's login was not yet accepted.
    std::deque<QueuedLine> m_held;
    AutoLineBudget m_autoLines;
    qint64 m_lastSentCodeTick = 0;
    // Where GoConnect was asked to go; the proxy settings of that connect.
    QString m_targetHost;
    quint16 m_targetPort = 0;
    ProxySettings m_proxy;
    // The lines that waited for the last accepted login, until the next connect.
    QStringList m_releasedAtLogin;
};
