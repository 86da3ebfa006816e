// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "testserver/ServerConfig.h"
#include "testserver/ServerLine.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace testserver {

// Channel ranks as the clients' flag bits carry them.
enum Rank { RankNone = 0, RankPermanent = 1, RankTemporary = 2 };

struct Member
{
    QString nick;
    int rank = RankNone;
    bool muted = false;
    bool bot = false;
    // The decimal flag bits of a user list: 1 active, 2 may speak, 4 temporary, 8 permanent operator.
    int flags() const;
};

struct Ban
{
    QString value; // the nick as banned; lifting the ban sends it back
    qint64 time = 0;
    QString by;
};

struct Channel
{
    QString name;
    QString topic;
    QString page;
    QString password; // not empty: locked
    bool seeded = false;
    bool hidden = false;
    std::vector<Member> members;
    std::vector<Ban> bans;

    Member *member(const QString &nick);
    bool isBanned(const QString &nick) const;
    bool hasPeople() const;
};

// The lists a nick keeps for the server's whole run.
struct Account
{
    QStringList friends;
    QStringList ignores;
};

// One client connection, from its first line to its close.
struct Session : QObject
{
    enum State { Greeting, AwaitShake, AwaitPassword, LoggedIn };

    QTcpSocket *socket = nullptr;
    QByteArray buffer;
    State state = Greeting;
    bool closing = false;
    bool clientKnown = false;
    QString clientText;
    QString nick;
    QString challenge;
    int accountKind = 0;
    QString sessionId;
    QTimer passwordWait;
    QSet<QString> partners; // lower-case nicks of private partners, told when this user leaves
};

// The server side of the chat protocol on 127.0.0.1, for tests (in-process, port 0) and for
// trying the client out locally. One thread, driven by the Qt event loop.
class ChatServer : public QObject
{
    Q_OBJECT

public:
    explicit ChatServer(ServerConfig config = ServerConfig::standard(), QObject *parent = nullptr);
    ~ChatServer() override;

    // Listens on 127.0.0.1; port 0 picks a free port (read it with serverPort()).
    bool listen(quint16 port);
    quint16 serverPort() const;
    QString errorString() const;

    const ServerConfig &config() const { return m_config; }
    // Logged-in nicks in login order.
    QStringList onlineNicks() const;
    // Members of a channel in join order; empty when there is no such channel.
    QStringList channelMembers(const QString &channel) const;
    // The next bot line, if any bot has an audience (the timer calls it; tests may call it directly).
    void botTick();

private:
    using Handler = void (ChatServer::*)(Session &, const ServerLine &);
    struct Command
    {
        const char *code;
        Handler handler;
        bool needsLogin;
    };
    static const Command kCommands[];

    // Connection and framing (ChatServer.cpp)
    void onNewConnection();
    void onReadyRead(Session &s);
    void onDisconnected(Session &s);
    void handleLine(Session &s, const QString &line);
    void send(Session &s, const QString &line);
    void closeSession(Session &s);
    Session *findSession(const QString &nick) const;

    // Login (ChatServerLogin.cpp)
    void onProtocol(Session &s, const ServerLine &l);
    void onClientInfo(Session &s, const ServerLine &l);
    void onServerName(Session &s, const ServerLine &l);
    void onUser(Session &s, const ServerLine &l);
    void onShake(Session &s, const ServerLine &l);
    void onPassword(Session &s, const ServerLine &l);
    void onQuit(Session &s, const ServerLine &l);
    void finishPassword(Session &s, const QString *password);
    int nickRefusal(const QString &nick, QString &arg) const;
    void refuse(Session &s, int code, const QString &arg = QString());
    void acceptLogin(Session &s, int accountKind);
    const TestUser *testUser(const QString &nick) const;

    // Server queries (ChatServerInfo.cpp)
    void onUserNumber(Session &s, const ServerLine &l);
    void onServerInfo(Session &s, const ServerLine &l);
    void onTime(Session &s, const ServerLine &l);
    void onChannelList(Session &s, const ServerLine &l);
    void onChannelUsers(Session &s, const ServerLine &l);
    void onPing(Session &s, const ServerLine &l);

    // Channels (ChatServerChannels.cpp)
    void onJoin(Session &s, const ServerLine &l);
    void onLeave(Session &s, const ServerLine &l);
    void onChannelMessage(Session &s, const ServerLine &l);
    Channel *findChannel(const QString &name) const;
    Channel &createChannel(const QString &name);
    void removeMember(Channel &c, const QString &nick, bool announce);
    void dropChannelIfEmpty(Channel &c);
    void sendToChannel(Channel &c, const QString &line);
    static QString userList(const Channel &c);

    // Operator commands (ChatServerOperators.cpp)
    void onKick(Session &s, const ServerLine &l);
    void onBan(Session &s, const ServerLine &l);
    void onDeban(Session &s, const ServerLine &l);
    void onBanList(Session &s, const ServerLine &l);
    void onOp(Session &s, const ServerLine &l);
    void onDeop(Session &s, const ServerLine &l);
    void onOpAdmin(Session &s, const ServerLine &l);
    void onDeopAdmin(Session &s, const ServerLine &l);
    void onMute(Session &s, const ServerLine &l);
    void onUnmute(Session &s, const ServerLine &l);
    void onWarn(Session &s, const ServerLine &l);
    void onTopic(Session &s, const ServerLine &l);
    void onPage(Session &s, const ServerLine &l);
    void onLock(Session &s, const ServerLine &l);
    void onHide(Session &s, const ServerLine &l);
    void onShow(Session &s, const ServerLine &l);
    Channel *operatorChannel(Session &s, const ServerLine &l);
    Member *operatorTarget(Session &s, Channel &c, const QString &nick);

    // Users: private messages, friends, ignores, server operators (ChatServerUsers.cpp)
    void onPrivateMessage(Session &s, const ServerLine &l);
    void onUserInfo(Session &s, const ServerLine &l);
    void onIgnore(Session &s, const ServerLine &l);
    void onUnignore(Session &s, const ServerLine &l);
    void onFriendAdd(Session &s, const ServerLine &l);
    void onFriendRemove(Session &s, const ServerLine &l);
    void onFriendList(Session &s, const ServerLine &l);
    void onServerKick(Session &s, const ServerLine &l);
    void onServerBan(Session &s, const ServerLine &l);
    void onServerMute(Session &s, const ServerLine &l);
    Account &account(const QString &nick);
    bool isBot(const QString &nick) const;
    void tellFriends(const QString &nick, const char *code);
    void userLeft(Session &s);

    ServerConfig m_config;
    QTcpServer *m_server;
    std::vector<Session *> m_sessions;
    std::vector<std::unique_ptr<Channel>> m_channels;
    QHash<QString, Account> m_accounts; // by lower-case nick
    QSet<QString> m_serverBans;         // lower-case nicks
    QTimer m_botTimer;
    std::vector<int> m_botLinesLeft;
    std::vector<int> m_botNextLine;
    int m_nextBot = 0;
};

// A line to send: the code directly followed by the fields joined with "#".
inline QString wire(const char *code, const QStringList &fields)
{
    return QLatin1String(code) + fields.join(QLatin1Char('#'));
}

// Nicks and channel names compare without regard to case.
inline bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace testserver
