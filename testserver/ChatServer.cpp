// SPDX-License-Identifier: GPL-2.0-or-later
#include "testserver/ChatServer.h"

#include "core/platform/Ansi.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace testserver {

namespace {
// A client that sends this much without a line end is not speaking the protocol.
constexpr qsizetype kMaxPendingBytes = 64 * 1024;
} // namespace

// Matched in this order; the first row whose code equals the line's first 2 characters runs.
const ChatServer::Command ChatServer::kCommands[] = {
    {"s#", &ChatServer::onProtocol, false},      // s#1: protocol version, first line of a login
    {"sc", &ChatServer::onClientInfo, false},    // sc4#<major><minor>#<client name and version>
    {"sn", &ChatServer::onServerName, false},    // server name asked
    {"su", &ChatServer::onUser, false},          // su<nick>: answered with the challenge
    {"sh", &ChatServer::onShake, false},         // sh<digest>: handshake answer
    {"sp", &ChatServer::onPassword, false},      // sp<password>
    {"se", &ChatServer::onQuit, false},          // end of session
    {"sw", &ChatServer::onUserNumber, false},    // user counts, also the keep-alive
    {"sv", &ChatServer::onServerInfo, false},    // server information text
    {"sz", &ChatServer::onTime, false},          // server time
    {"sd", &ChatServer::onChannelList, true},    // sd1: channel list
    {"st", &ChatServer::onPing, true},           // ping: nothing to answer
    {"cj", &ChatServer::onJoin, true},           // cj<channel>[#password]
    {"cJ", &ChatServer::onLeave, true},          // cJ<channel>
    {"cs", &ChatServer::onChannelMessage, true}, // cs<channel>#<text>
    {"cu", &ChatServer::onChannelUsers, true},   // cu<channel>: user list
    {"cl", &ChatServer::onBanList, true},        // cl<channel>: ban list
    {"ck", &ChatServer::onKick, true},           // ck<channel>#<nick>[#reason]
    {"cb", &ChatServer::onBan, true},            // cb<channel>#<nick>
    {"cB", &ChatServer::onDeban, true},          // cB<channel>#<nick or *>
    {"co", &ChatServer::onOp, true},             // co<channel>#<nick>: temporary operator
    {"cO", &ChatServer::onDeop, true},           // cO<channel>#<nick>
    {"cp", &ChatServer::onOpAdmin, true},        // cp<channel>#<nick>: permanent operator
    {"cP", &ChatServer::onDeopAdmin, true},      // cP<channel>#<nick>
    {"cV", &ChatServer::onMute, true},           // cV<channel>#<nick>
    {"cv", &ChatServer::onUnmute, true},         // cv<channel>#<nick>
    {"cw", &ChatServer::onWarn, true},           // cw<channel>#<nick>#<text>
    {"ct", &ChatServer::onTopic, true},          // ct<channel>#<topic>
    {"ch", &ChatServer::onPage, true},           // ch<channel>#<page address>
    {"cT", &ChatServer::onLock, true},           // cT<channel>#<password>; empty password unlocks
    {"ci", &ChatServer::onHide, true},           // ci<channel>: hidden from the channel list
    {"cI", &ChatServer::onShow, true},           // cI<channel>
    {"us", &ChatServer::onPrivateMessage, true}, // us<nick>#<text>
    {"uw", &ChatServer::onUserInfo, true},       // uw<nick>#test
    {"ui", &ChatServer::onIgnore, true},         // ui<nick>
    {"uI", &ChatServer::onUnignore, true},       // uI<nick>
    {"uk", &ChatServer::onServerKick, true},     // uk<nick>: server operators only
    {"ub", &ChatServer::onServerBan, true},      // ub<nick>
    {"um", &ChatServer::onServerMute, true},     // um<nick>
    {"by", &ChatServer::onFriendAdd, true},      // by<nick>
    {"bz", &ChatServer::onFriendRemove, true},   // bz<nick>
    {"bx", &ChatServer::onFriendList, true},     // bx: friend list and friends online
};

int Member::flags() const
{
    int f = 1;
    if (!muted)
        f |= 2;
    if (rank == RankTemporary)
        f |= 4;
    if (rank == RankPermanent)
        f |= 8;
    return f;
}

ChatServer::ChatServer(ServerConfig config, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &ChatServer::onNewConnection);
    for (const ChannelSeed &seed : m_config.channels) {
        Channel &c = createChannel(seed.name);
        c.topic = seed.topic;
        c.page = seed.page;
        c.seeded = true;
    }
    for (const BotSeed &bot : m_config.bots) {
        Channel *c = findChannel(bot.channel);
        if (!c)
            c = &createChannel(bot.channel);
        c->seeded = true;
        c->members.push_back({bot.nick, RankNone, false, true});
        m_botLinesLeft.push_back(m_config.botLineLimit);
        m_botNextLine.push_back(0);
    }
    connect(&m_botTimer, &QTimer::timeout, this, &ChatServer::botTick);
    if (m_config.botIntervalMs > 0 && !m_config.bots.isEmpty())
        m_botTimer.start(m_config.botIntervalMs);
}

ChatServer::~ChatServer()
{
    // The sessions are children and go with this object; their sockets must not call back into a
    // server that is half destroyed.
    for (Session *s : m_sessions)
        s->socket->disconnect(this);
}

bool ChatServer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 ChatServer::serverPort() const
{
    return m_server->serverPort();
}

QString ChatServer::errorString() const
{
    return m_server->errorString();
}

QStringList ChatServer::onlineNicks() const
{
    QStringList nicks;
    for (const Session *s : m_sessions)
        if (s->state == Session::LoggedIn && !s->closing)
            nicks << s->nick;
    return nicks;
}

QStringList ChatServer::channelMembers(const QString &channel) const
{
    QStringList nicks;
    if (const Channel *c = findChannel(channel))
        for (const Member &m : c->members)
            nicks << m.nick;
    return nicks;
}

void ChatServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *s = new Session;
        s->setParent(this);
        s->socket = socket;
        socket->setParent(s);
        s->passwordWait.setSingleShot(true);
        connect(&s->passwordWait, &QTimer::timeout, this, [this, s] { finishPassword(*s, nullptr); });
        connect(socket, &QTcpSocket::readyRead, this, [this, s] { onReadyRead(*s); });
        connect(socket, &QTcpSocket::disconnected, this, [this, s] { onDisconnected(*s); });
        m_sessions.push_back(s);
    }
}

void ChatServer::onReadyRead(Session &s)
{
    if (s.closing) {
        s.socket->readAll();
        return;
    }
    s.buffer += s.socket->readAll();
    qsizetype end;
    while (!s.closing && (end = s.buffer.indexOf('\n')) >= 0) {
        QByteArray bytes = s.buffer.left(end);
        s.buffer.remove(0, end + 1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        handleLine(s, Ansi::decode(bytes));
    }
    if (s.buffer.size() > kMaxPendingBytes)
        closeSession(s);
}

void ChatServer::handleLine(Session &s, const QString &line)
{
    if (line.size() < 2)
        return;
    const ServerLine l = ServerLine::parse(line);
    for (const Command &c : kCommands) {
        if (l.code != QLatin1String(c.code))
            continue;
        if (!c.needsLogin || s.state == Session::LoggedIn)
            (this->*c.handler)(s, l);
        return;
    }
}

void ChatServer::send(Session &s, const QString &line)
{
    if (s.closing)
        return;
    s.socket->write(Ansi::encode(line) + '\n');
}

void ChatServer::closeSession(Session &s)
{
    if (s.closing)
        return;
    s.passwordWait.stop();
    s.closing = true;
    if (s.state == Session::LoggedIn)
        userLeft(s);
    // Queued, so that the caller's reference stays valid and pending lines still go out first.
    QMetaObject::invokeMethod(s.socket, &QTcpSocket::disconnectFromHost, Qt::QueuedConnection);
}

void ChatServer::onDisconnected(Session &s)
{
    closeSession(s);
    std::erase(m_sessions, &s);
    s.deleteLater();
}

Session *ChatServer::findSession(const QString &nick) const
{
    for (Session *s : m_sessions)
        if (s->state == Session::LoggedIn && !s->closing && sameName(s->nick, nick))
            return s;
    return nullptr;
}

} // namespace testserver
