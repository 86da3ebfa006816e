// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/Srv.h"

#include "core/Session.h"
#include "core/SessionUi.h"
#include "core/common/Version.h"
#include "core/platform/NoWait.h"
#include "core/platform/SystemProbes.h"
#include "core/platform/TickCount.h"
#include "core/platform/Winsock.h"
#include "core/protocol/Socks4.h"

#include <QLocale>
#include <QPointer>
#include <QTime>
#include <QTimer>

#include <utility>

namespace {

// A receive step hands out lines for at most this long before the event loop runs again.
constexpr qint64 kReceiveStepNs = qint64(20) * 1000000;

// The traffic panel shows a new count at most this often.
constexpr qint64 kTrafficPanelMs = 250;

// Plain messages of one kind that wait behind an open box; the box after them counts the rest.
constexpr int kMaxWaitingOfKind = 3;
const QString kMoreMessages = QStringLiteral("more messages: ");
const QString kMoreMessagesText = QStringLiteral("… und %1 weitere Nachrichten");

QString localTime()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

} // namespace

void Srv::GoConnect(const QString &host, quint16 port, const ProxySettings &proxy)
{
    m_socket->Close();
    Connected = false;
    // Nothing of an earlier connection may reach the new one, which has its own login to pass.
    LoggedIn = false;
    DropQueuedLines();
    ClearReceiveBuffer();
    m_afterBacklog = {};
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

void Srv::onSocketConnected()
{
    const NoWait::Scope scope("the socket handler");
    Connected = true;
    EndRequested = false;
    ClearReceiveBuffer();
    emit connectedChanged(true);
    m_session.ui().consoleLine(QStringLiteral("...Verbindung aufgebaut"));
    IgnoreList.clear();
    FriendList.clear();
    OnlineFriendList.clear();
    FriendsText.clear();
    m_session.ui().consoleLine(QStringLiteral("...Userlisten vorbereitet"));
    if (m_proxy.Verwenden)
        SendProxyRequest();
    else
        StartLogin();
    emit statusMessage(QStringLiteral("Verbindung aufgebaut. ") + localTime(), QString());
}

void Srv::onSocketData()
{
    // Lines a step left behind come first; the socket is read again once they are handled.
    if (m_framing.hasBacklog())
        return;
    receiveStep(m_socket->GetData());
}

void Srv::receiveData(const QByteArray &data)
{
    const NoWait::Scope scope("the socket handler");
    AddTraffic(data.size());
    m_framing.feed(data);
}

void Srv::receiveStep(const QByteArray &data)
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

bool Srv::afterBacklog(std::function<void()> then)
{
    if (!m_framing.hasBacklog())
        return false;
    m_afterBacklog = std::move(then);
    return true;
}

void Srv::AddTraffic(qint64 n)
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

void Srv::showTraffic()
{
    m_trafficShownTick = TickCount::now();
    emit panelText(3, LocaleNumber(TrafficTotal / 1024.0, 2) + QStringLiteral(" KByte"));
}

void Srv::onSocketClosed()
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

void Srv::onSocketError(int number, const QString &description)
{
    if (afterBacklog([this, number, description] { onSocketError(number, description); }))
        return;
    const NoWait::Scope scope("the socket handler");
    m_session.ui().consoleLine(QStringLiteral("---Systemerror: ") + description);
    m_socket->Close();
    WinSockClose();
    if (number == Winsock::kConnectionRefused && m_proxy.Verwenden)
        MsgBoxLater(
            KindMessage, Icon1, BarOk, QStringLiteral("Information"),
            QStringLiteral("Keine Verbindung zum Proxy. Die Proxyeinstellungen sollten überprüft werden."));
}

void Srv::MsgBoxLater(int kind, int icon, int bar, const QString &title, const QString &text,
                      std::function<void(const MsgResult &)> answered)
{
    const MsgRequest request{kind, icon, bar, title, text, QString(), QString()};
    // A burst of plain messages of one kind queues a few boxes; the rest go to the console and
    // one more box tells how many came.
    if (kind == KindMessage && !answered && moreOfKindWaiting(request)) {
        m_session.ui().consoleLine(QStringLiteral(":::") + title + QStringLiteral(": ") + text);
        countLater(kMoreMessages + title, request,
                   [](int count) { return kMoreMessagesText.arg(QLocale(QLocale::German).toString(count)); });
        return;
    }
    PendingBox box;
    box.request = request;
    box.answered = std::move(answered);
    m_pendingBoxes.push_back(std::move(box));
    QTimer::singleShot(0, this, &Srv::showNextBox);
}

bool Srv::moreOfKindWaiting(const MsgRequest &request) const
{
    int waiting = 0;
    for (const PendingBox &box : m_pendingBoxes) {
        if (box.notice == kMoreMessages + request.title)
            return true;
        if (!box.noticeText && !box.answered && box.request.kind == KindMessage &&
            box.request.title == request.title && box.request.icon == request.icon)
            ++waiting;
    }
    return waiting >= kMaxWaitingOfKind;
}

void Srv::MsgBoxThen(int kind, int icon, int bar, const QString &title, const QString &text,
                     std::function<void(const MsgResult &)> answered)
{
    if (NoWait::active())
        return MsgBoxLater(kind, icon, bar, title, text, std::move(answered));
    m_session.ui().askBox({kind, icon, bar, title, text, QString(), QString()}, std::move(answered));
}

void Srv::NoticeLater(const QString &kind, const QString &title, std::function<QString(int count)> text)
{
    countLater(kind, {KindMessage, Icon1, BarOk, title, QString(), QString(), QString()}, std::move(text));
}

void Srv::countLater(const QString &kind, const MsgRequest &request, std::function<QString(int count)> text)
{
    for (PendingBox &box : m_pendingBoxes) {
        if (box.notice == kind) {
            ++box.count;
            return;
        }
    }
    PendingBox box;
    box.request = request;
    box.notice = kind;
    box.noticeText = std::move(text);
    m_pendingBoxes.push_back(std::move(box));
    QTimer::singleShot(0, this, &Srv::showNextBox);
}

void Srv::showNextBox()
{
    if (m_boxOpen || m_pendingBoxes.empty())
        return;
    PendingBox box = std::move(m_pendingBoxes.front());
    m_pendingBoxes.pop_front();
    if (box.noticeText)
        box.request.text = box.noticeText(box.count);
    m_boxOpen = true;
    m_session.ui().askBox(box.request, [self = QPointer<Srv>(this),
                                        answered = std::move(box.answered)](const MsgResult &result) {
        // The program may have ended while the box was open.
        if (!self)
            return;
        self->m_boxOpen = false;
        if (answered)
            answered(result);
        // The answer, too, may have ended the program.
        if (self && !self->m_pendingBoxes.empty())
            QTimer::singleShot(0, self, &Srv::showNextBox);
    });
}

void Srv::SendProxyRequest()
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

void Srv::CheckProxyReply(const QByteArray &reply)
{
    const QString message = Socks4ReplyMessage(reply);
    if (message.startsWith(QLatin1String("---")))
        Ende();
    else
        StartLogin();
    m_session.ui().consoleLine(message);
}

void Srv::StartLogin()
{
    if (loginFields) {
        const LoginFields fields = loginFields();
        Nickname = fields.nick;
        Kennwort = fields.password;
    }
    ServerPort = m_targetPort;
    ServerHost = m_targetHost;
    LOGIN();
}

void Srv::LOGIN()
{
    PasswordSent = false;
    // The greeting goes out raw: before the gate, the pacing and the trace.
    SendReal(QStringLiteral("s#1"));
    ClientInfo(QStringLiteral("Kovra Version ") + ProgramVersion());
    GetServerName();
    if (!Nickname.isEmpty())
        Senddata(QStringLiteral("su") + Nickname);
    else
        LeaveChat();
}

void Srv::PostLoginRequests()
{
    // The login profiles are saved by the receivers of loginAccepted.
    if (channelListText) {
        // The box may hold "room#password": only the room is asked about.
        if (const std::optional<QString> typed = channelListText())
            LastStoppCommand(SplitRoom(*typed).room);
    }
    GetFriendlist();
    GetUserNumber();
    Server();
    GetTime();
}

void Srv::Ende(bool lost)
{
    if (m_socket->State() != Winsock::sckClosed) {
        EndRequested = !lost;
        // Lines still waiting would only meet a closed connection. The log-off keeps the gap like
        // any line: the connection stays open for it alone and closes once it has left.
        DropQueuedLines();
        m_queue.clear();
        m_socket->CloseForLastLine();
        enqueue(QStringLiteral("se"), LineLast);
        WinSockClose();
    }
    emit forbidReconnect();
}

void Srv::WinSockClose()
{
    Connected = false;
    // What still waits would leave on no connection or on the next one, which has its own login.
    DropQueuedLines();
    // Also when a reconnect follows: the next connection sends nothing but its login lines
    // until the server has accepted that login.
    LoggedIn = false;
    if (!SystemProbes::internetConnected() && !EndRequested) {
        m_session.ui().consoleLine(
            QStringLiteral("---Keine Verbindung in's Netz. Automatische Verbindung wird nicht eingeleitet."));
        EndRequested = true;
    }
    emit disconnected(EndRequested);
    if (EndRequested) {
        emit statusMessage(QStringLiteral("Verbindung getrennt. ") + localTime(), QString());
    } else {
        emit statusMessage(QStringLiteral("Der Server hat die Verbindung getrennt. ") + localTime(),
                           QString());
        Ende();
        if (m_session.tables().OptionFlags[OptionReconnect]) {
            m_session.ui().consoleLine(
                QStringLiteral(":::Automatisches wiederverbinden eingeleitet (15 sek.)"));
            emit reconnectRequested();
            return;
        }
    }
    emit connectedChanged(false);
    m_session.ui().consoleLine(QStringLiteral("---Verbindung getrennt"));
}

void Srv::UpdateLagMeter(const QString &code)
{
    if (code.size() < 2 || !LastSentCode.startsWith(code))
        return;
    const qint64 seconds = (TickCount::now() - m_lastSentCodeTick) / 1000;
    emit panelText(2, QString::number(seconds) + QStringLiteral(" s Lag"));
    LastSentCode.clear();
}
