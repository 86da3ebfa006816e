// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/ServerConnection.h"

#include "core/Session.h"
#include "core/SessionUi.h"
#include "core/platform/Ansi.h"
#include "core/platform/Inet.h"
#include "core/platform/NoWait.h"
#include "core/platform/SystemProbes.h"
#include "core/platform/TickCount.h"
#include "core/platform/Winsock.h"
#include "core/protocol/AwayMode.h"
#include "core/protocol/ConnectionKeeper.h"
#include "core/protocol/InData.h"
#include "core/protocol/Socks4.h"
#include "core/protocol/Srv.h"

#include <QTime>
#include <QTimer>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// A receive step hands out lines for at most this long before the event loop runs again.
constexpr qint64 kReceiveStepNs = qint64(20) * 1000000;

// The traffic panel shows a new count at most this often.
constexpr qint64 kTrafficPanelMs = 250;

QString localTime()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

constexpr qsizetype kMaxLineLength = 999;
// The server's flood protection wants at least this much between two lines.
constexpr int kGapMs = 60;
constexpr qint64 kGapNs = qint64(kGapMs) * 1000000;
// With the anti-flood switch a channel line waits this long for its turn.
constexpr qint64 kFloodHoldNs = qint64(1150) * 1000000;

// A line break inside a field would end the line early and make the rest a line of its own.
QString withoutLineBreaks(QString msg)
{
    for (QChar &c : msg) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return msg;
}

// Starts a pacing timer for what is left of a wait, rounded up to whole milliseconds.
void startFor(QTimer &timer, qint64 waitNs)
{
    timer.start(int(std::clamp<qint64>((waitNs + 999999) / 1000000, 1, 60000)));
}

// The lines of the login itself: client information, server name, nick (or the log-off), the
// answer to the challenge and the password.
bool isLoginLine(QStringView head)
{
    static constexpr std::array<QStringView, 6> kCodes = {u"sc", u"sn", u"su", u"se", u"sh", u"sp"};
    return std::find(kCodes.begin(), kCodes.end(), head) != kCodes.end();
}

QString droppedLinesText(qsizetype count)
{
    return count == 1 ? QStringLiteral("---1 wartende Zeile wurde nicht mehr gesendet")
                      : QStringLiteral("---%1 wartende Zeilen wurden nicht mehr gesendet").arg(count);
}

} // namespace

ServerConnection::ServerConnection(Session &session, Srv &srv)
    : m_session(session), m_srv(srv), m_socket(new Winsock(this)), m_inet(new Inet(this)),
      m_autoLines([this](const QString &line) { m_session.ui().consoleLine(line); })
{
    SrvTrigger.setSingleShot(true);
    SrvTrigger.setInterval(60);
    SrvTrigger.setTimerType(Qt::PreciseTimer);
    NoFloodFilter.setSingleShot(true);
    NoFloodFilter.setTimerType(Qt::PreciseTimer);
    NoFloodFilter.setInterval(1150);
    connect(&SrvTrigger, &QTimer::timeout, this, &ServerConnection::drainQueue);
    connect(&NoFloodFilter, &QTimer::timeout, this, &ServerConnection::drainQueue);
    m_trafficPanel.setSingleShot(true);
    connect(&m_trafficPanel, &QTimer::timeout, this, &ServerConnection::showTraffic);

    connect(m_socket, &Winsock::connected, this, &ServerConnection::onSocketConnected);
    connect(m_socket, &Winsock::dataArrival, this, &ServerConnection::onSocketData);
    connect(m_socket, &Winsock::closedByPeer, this, &ServerConnection::onSocketClosed);
    connect(m_socket, &Winsock::errorOccurred, this, &ServerConnection::onSocketError);

    m_framing.onLine = [this](const QByteArray &line) { HandleServerMessage(m_session, Ansi::decode(line)); };
    m_framing.onOverlong = [this] {
        m_session.ui().consoleLine(QStringLiteral("---Eine zu lange Zeile vom Server wurde verworfen"));
    };
    m_framing.onProxyReply = [this](const QByteArray &reply) { CheckProxyReply(reply); };
    m_framing.stepOver = [this] { return m_stepEndsNs && TickCount::nowNs() >= *m_stepEndsNs; };
}

ServerConnection::~ServerConnection() = default;

void ServerConnection::GoConnect(const QString &host, quint16 port, const ProxySettings &proxy)
{
    m_socket->Close();
    m_srv.account().setConnected(false);
    // Nothing of an earlier connection may reach the new one, which has its own login to pass.
    m_srv.account().setLoggedIn(false);
    DropQueuedLines();
    ClearReceiveBuffer();
    m_afterBacklog = {};
    m_releasedAtLogin.clear();
    m_targetHost = host;
    m_targetPort = port;
    m_proxy = proxy;
    if (proxy.Verwenden) {
        m_session.ui().consoleLine(QStringLiteral(":::Zum ProxyServer verbinden"));
        m_socket->Connect(proxy.Host, proxy.Port);
    } else {
        m_socket->Connect(host, port);
    }
}

void ServerConnection::onSocketConnected()
{
    const NoWait::Scope scope("the socket handler");
    m_srv.account().setConnected(true);
    m_srv.account().setEndRequested(false);
    ClearReceiveBuffer();
    m_session.keeper().onConnectedChanged(true);
    m_session.ui().connectedChanged(true);
    m_session.ui().consoleLine(QStringLiteral("...Verbindung aufgebaut"));
    m_srv.people().forgetServerLists();
    m_session.ui().consoleLine(QStringLiteral("...Userlisten vorbereitet"));
    if (m_proxy.Verwenden)
        SendProxyRequest();
    else
        m_srv.StartLogin(m_targetHost, m_targetPort);
    m_session.ui().statusMessage(QStringLiteral("Verbindung aufgebaut. ") + localTime(), StatusTag::none());
}

void ServerConnection::onSocketData()
{
    // Lines a step left behind come first; the socket is read again once they are handled.
    if (m_framing.hasBacklog())
        return;
    receiveStep(m_socket->GetData());
}

void ServerConnection::receiveData(const QByteArray &data)
{
    const NoWait::Scope scope("the socket handler");
    AddTraffic(data.size());
    m_framing.feed(data);
}

void ServerConnection::receiveStep(const QByteArray &data)
{
    // Some lines cost more than others (a long friend list to update, a window to fill): a step
    // also ends after a while, so the user's input and the painting go on during a burst.
    m_stepEndsNs = TickCount::nowNs() + kReceiveStepNs;
    if (!data.isEmpty()) {
        receiveData(data);
    } else if (m_framing.hasBacklog()) {
        const NoWait::Scope scope("the socket handler");
        m_framing.resume();
    }
    m_stepEndsNs.reset();
    if (m_framing.hasBacklog()) {
        if (!m_stepQueued) {
            m_stepQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_stepQueued = false;
                receiveStep(QByteArray());
            });
        }
        return;
    }
    // The connection ended while lines were still waiting to be handled: it ends now.
    if (std::function<void()> end = std::exchange(m_afterBacklog, {}))
        end();
}

bool ServerConnection::afterBacklog(std::function<void()> then)
{
    if (!m_framing.hasBacklog())
        return false;
    m_afterBacklog = std::move(then);
    return true;
}

void ServerConnection::AddTraffic(qint64 n)
{
    TrafficTotal += n;
    // A count already waits: it is read when the timer shows it.
    if (m_trafficPanel.isActive())
        return;
    const qint64 since = m_trafficShownTick ? TickCount::now() - *m_trafficShownTick : kTrafficPanelMs;
    if (since >= kTrafficPanelMs || since < 0)
        showTraffic();
    else
        m_trafficPanel.start(int(kTrafficPanelMs - since));
}

void ServerConnection::showTraffic()
{
    m_trafficShownTick = TickCount::now();
    m_session.ui().panelText(3, LocaleNumber(TrafficTotal / 1024.0, 2) + QStringLiteral(" KByte"));
}

void ServerConnection::onSocketClosed()
{
    if (afterBacklog([this] { onSocketClosed(); }))
        return;
    const NoWait::Scope scope("the socket handler");
    // A proxy that hangs up before its whole reply has spoken no SOCKS4.
    if (m_framing.proxyReplyPending()) {
        const QByteArray partial = m_framing.pending();
        m_framing.clear();
        CheckProxyReply(partial);
        return;
    }
    // The server hung up without being asked to: that is a lost connection, which the
    // disconnect handling answers with the automatic reconnect when it is switched on.
    m_socket->Close();
    WinSockClose();
}

void ServerConnection::onSocketError(int number, const QString &description)
{
    if (afterBacklog([this, number, description] { onSocketError(number, description); }))
        return;
    const NoWait::Scope scope("the socket handler");
    m_session.ui().consoleLine(QStringLiteral("---Systemerror: ") + description);
    m_socket->Close();
    WinSockClose();
    if (number == Winsock::kConnectionRefused && m_proxy.Verwenden)
        m_srv.MsgBoxLater(
            KindMessage, Icon1, BarOk, QStringLiteral("Information"),
            QStringLiteral("Keine Verbindung zum Proxy. Die Proxyeinstellungen sollten überprüft werden."));
}

void ServerConnection::SendProxyRequest()
{
    const QByteArray request = BuildSocks4Request(m_targetHost, m_targetPort, m_proxy.ID);
    if (request.isEmpty()) {
        // SOCKS4 carries only a dotted IPv4 address; without one there is no request to make.
        Ende();
        m_session.ui().consoleLine(QStringLiteral("---[ProxyServer] Anfrage wurde abgewiesen"));
        return;
    }
    m_framing.expectProxyReply();
    m_socket->SendBytes(request);
}

void ServerConnection::CheckProxyReply(const QByteArray &reply)
{
    const QString message = Socks4ReplyMessage(reply);
    if (message.startsWith(QLatin1String("---")))
        Ende();
    else
        m_srv.StartLogin(m_targetHost, m_targetPort);
    m_session.ui().consoleLine(message);
}

void ServerConnection::Ende(bool lost)
{
    if (m_socket->State() != Winsock::sckClosed) {
        m_srv.account().setEndRequested(!lost);
        // Lines still waiting would only meet a closed connection. The log-off keeps the gap like
        // any line: the connection stays open for it alone and closes once it has left.
        DropQueuedLines();
        m_queue.clear();
        m_socket->CloseForLastLine();
        enqueue(QStringLiteral("se"), LineLast);
        WinSockClose();
    }
    m_session.keeper().onEnded();
}

void ServerConnection::WinSockClose()
{
    m_srv.account().setConnected(false);
    // What still waits would leave on no connection or on the next one, which has its own login.
    DropQueuedLines();
    // Also when a reconnect follows: the next connection sends nothing but its login lines
    // until the server has accepted that login.
    m_srv.account().setLoggedIn(false);
    if (!SystemProbes::internetConnected() && !m_srv.account().endRequested()) {
        m_session.ui().consoleLine(
            QStringLiteral("---Keine Verbindung in's Netz. Automatische Verbindung wird nicht eingeleitet."));
        m_srv.account().setEndRequested(true);
    }
    m_session.keeper().onDisconnected();
    m_session.ui().disconnected(m_srv.account().endRequested());
    if (m_srv.account().endRequested()) {
        m_session.ui().statusMessage(QStringLiteral("Verbindung getrennt. ") + localTime(),
                                     StatusTag::none());
    } else {
        m_session.ui().statusMessage(QStringLiteral("Der Server hat die Verbindung getrennt. ") + localTime(),
                                     StatusTag::none());
        Ende();
        if (m_session.tables().OptionFlags[OptionReconnect]) {
            m_session.ui().consoleLine(
                QStringLiteral(":::Automatisches wiederverbinden eingeleitet (15 sek.)"));
            m_session.keeper().onReconnectRequested();
            m_session.ui().reconnectRequested();
            return;
        }
    }
    m_session.keeper().onConnectedChanged(false);
    m_session.ui().connectedChanged(false);
    m_session.ui().consoleLine(QStringLiteral("---Verbindung getrennt"));
}

void ServerConnection::UpdateLagMeter(const QString &code)
{
    if (code.size() < 2 || !m_srv.activity().lastSentCode().startsWith(code))
        return;
    const qint64 seconds = (TickCount::now() - m_lastSentCodeTick) / 1000;
    m_session.ui().panelText(2, QString::number(seconds) + QStringLiteral(" s Lag"));
    m_srv.activity().setLastSentCode(QString());
}

void ServerConnection::Senddata(const QString &msg)
{
    enqueue(msg, LinePlain);
}

void ServerConnection::SendChatLine(const QString &msg)
{
    enqueue(msg, m_session.consoleState().AntiFlood ? LineFloodHeld : LinePlain);
}

void ServerConnection::enqueue(const QString &raw, LineKind kind)
{
    // A line Kovra sends on its own leaves paced as with the anti-flood switch, within its budget.
    // A join (the rejoin, the [login] section's) is a line the user needs: it is neither counted
    // nor dropped.
    if (m_autoLines.active() && kind != LineLast && !raw.startsWith(QLatin1String("cj"))) {
        if (!m_autoLines.admit())
            return;
        kind = LineFloodHeld;
    }
    const QString msg = withoutLineBreaks(raw);
    const QString head = msg.left(2);
    m_srv.activity().setLastSentLetter(msg.left(1));
    m_srv.activity().setLastSentCode(head + TimerText());
    m_lastSentCodeTick = TickCount::now();
    if (m_srv.account().isLoggedIn()) {
        if (m_srv.activity().lastSentLetter() != u's') {
            m_srv.activity().setLastActivity(TimerText());
            m_srv.activity().setLastActivityTick(TickCount::now());
            if (head == u"us" || head == u"cs") {
                const QString word = msg.mid(msg.indexOf(u'#') + 1).left(4).toLower();
                // The user's own text ends away mode; an away or note reply does not.
                if (word != u"away" && word != u"note")
                    m_session.away().set(false);
            }
        }
    } else {
        switch (loginGate(head)) {
        case GatePass:
            break;
        case GateHold:
            m_held.push_back({msg, kind});
            return;
        case GateDrop:
            if (head != u"cJ")
                m_session.ui().askConnect();
            return;
        }
    }
    m_session.ui().lineQueued(msg);
    m_queue.push_back({msg, kind});
    drainQueue();
}

ServerConnection::Gate ServerConnection::loginGate(const QString &head) const
{
    // Without a connection only the "s" lines go on (and meet the closed socket); the others are
    // dropped. While a connection is on its way to the login, only the login's own lines leave and
    // the others wait for it, so the server never sees a request before the login.
    if (m_socket->State() == Winsock::sckClosed)
        return head.startsWith(u's') ? GatePass : GateDrop;
    return isLoginLine(head) ? GatePass : GateHold;
}

void ServerConnection::DropQueuedLines()
{
    // The log-off of a connection that is closing still waits for its turn on it.
    const qsizetype dropped = std::erase_if(m_queue, [](const QueuedLine &l) { return l.kind != LineLast; }) +
                              qsizetype(m_held.size());
    m_floodReadyNs.reset();
    m_held.clear();
    // The user typed these lines; they must know that the server never got them.
    if (dropped > 0)
        m_session.ui().consoleLine(droppedLinesText(dropped));
}

void ServerConnection::SendHeldLines()
{
    std::deque<QueuedLine> held;
    held.swap(m_held);
    m_releasedAtLogin.clear();
    for (QueuedLine &line : held) {
        m_releasedAtLogin << line.text;
        m_session.ui().lineQueued(line.text);
        m_queue.push_back(std::move(line));
    }
    drainQueue();
}

void ServerConnection::drainQueue()
{
    while (!m_queue.empty()) {
        const qint64 now = TickCount::nowNs();
        const QueuedLine &front = m_queue.front();
        // A held channel line waits from when its turn came, so the lines of a burst leave that
        // far apart, not all at once when the first hold ends.
        if (front.kind == LineFloodHeld && !m_floodReadyNs)
            m_floodReadyNs = now + kFloodHoldNs;
        if (m_floodReadyNs && now < *m_floodReadyNs) {
            startFor(NoFloodFilter, *m_floodReadyNs - now);
            return;
        }
        // The gap on the clock decides; the timer only wakes the queue when it may have passed.
        if (m_lastTransmitNs) {
            // The clock never runs back; should it, the gap starts again.
            if (now < *m_lastTransmitNs)
                m_lastTransmitNs = now;
            if (now - *m_lastTransmitNs < kGapNs) {
                startFor(SrvTrigger, kGapNs - (now - *m_lastTransmitNs));
                return;
            }
        }
        const QueuedLine line = m_queue.front();
        m_queue.pop_front();
        m_floodReadyNs.reset();
        transmit(line);
    }
}

void ServerConnection::transmit(const QueuedLine &line)
{
    if (m_session.consoleState().MConsole)
        m_session.ui().consoleLine(QStringLiteral("[Client:] ") + line.text);
    if (line.kind == LineLast) {
        m_socket->SendLast(wireLine(line.text));
        m_lastTransmitNs = TickCount::nowNs();
        return;
    }
    SendReal(line.text);
}

void ServerConnection::SendReal(const QString &msg)
{
    if (m_socket->State() == Winsock::sckClosed)
        return;
    // The gap the server counts runs from when a line left, so every line, the raw ones too,
    // is written out at once and stamped after that.
    m_socket->SendData(wireLine(msg));
    m_lastTransmitNs = TickCount::nowNs();
}

QString ServerConnection::wireLine(const QString &msg)
{
    return withoutLineBreaks(msg).left(kMaxLineLength) + u'\n';
}
