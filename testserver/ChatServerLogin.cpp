// SPDX-License-Identifier: GPL-2.0-or-later
#include "testserver/ChatServer.h"

#include "core/protocol/Handshake.h"

#include <QRandomGenerator>

namespace testserver {

namespace {

// Refusal codes of the "se" line.
enum Refusal {
    NickTooLong = 7,
    NickTooShort = 8,
    NickForbiddenCharacters = 9,
    WrongPassword = 10,
    NickBanned = 11,
    NickInUse = 13,
    UnknownClient = 16,
    WrongHandshake = 17,
};

QString randomText(int length, QStringView alphabet)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet.at(QRandomGenerator::global()->bounded(int(alphabet.size())));
    return text;
}

bool isNickCharacter(QChar c)
{
    return (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'-' || c == u'_' ||
           QStringView(u"äöüÄÖÜß").contains(c);
}

} // namespace

// s#1
void ChatServer::onProtocol(Session &, const ServerLine &) {}

// sc4#<major><minor>#Kovra Version <major>.<minor>
void ChatServer::onClientInfo(Session &s, const ServerLine &l)
{
    s.clientText = l.after(2);
    bool numeric = false;
    l.field(1).toInt(&numeric);
    s.clientKnown = l.field(0) == QLatin1String("4") && numeric &&
                    s.clientText.startsWith(QLatin1String("Kovra Version "));
}

// sn
void ChatServer::onServerName(Session &s, const ServerLine &)
{
    send(s, QStringLiteral("sn") + m_config.serverName);
}

// su<nick>: the client must have introduced itself; the nick is checked once the handshake holds.
void ChatServer::onUser(Session &s, const ServerLine &l)
{
    if (s.state != Session::Greeting)
        return;
    s.nick = l.rest;
    if (!s.clientKnown) {
        refuse(s, UnknownClient);
        return;
    }
    s.challenge = randomText(32, u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    s.state = Session::AwaitShake;
    send(s, QStringLiteral("sh") + s.challenge);
}

// sh<digest>
void ChatServer::onShake(Session &s, const ServerLine &l)
{
    if (s.state != Session::AwaitShake)
        return;
    if (l.rest != HandshakeDigest(s.challenge, ClientKey)) {
        refuse(s, WrongHandshake);
        return;
    }
    QString arg;
    if (const int code = nickRefusal(s.nick, arg)) {
        refuse(s, code, arg);
        return;
    }
    s.state = Session::AwaitPassword;
    send(s, QStringLiteral("sp"));
    s.passwordWait.start(m_config.passwordWaitMs);
}

// sp<password>
void ChatServer::onPassword(Session &s, const ServerLine &l)
{
    finishPassword(s, &l.rest);
}

// se: the client ends its session.
void ChatServer::onQuit(Session &s, const ServerLine &)
{
    closeSession(s);
}

// password is null when the wait for it ran out (the client sends none for an empty password).
void ChatServer::finishPassword(Session &s, const QString *password)
{
    if (s.state != Session::AwaitPassword || s.closing)
        return;
    s.passwordWait.stop();
    const TestUser *user = testUser(s.nick);
    if (user && (!password || *password != user->password)) {
        refuse(s, WrongPassword);
        return;
    }
    // Someone may have taken the nick while this client was still logging in.
    if (findSession(s.nick) || isBot(s.nick)) {
        refuse(s, NickInUse);
        return;
    }
    acceptLogin(s, user ? user->accountKind : 0);
}

// The refusal code for a nick (0 when it may log in); arg receives the code's second field.
int ChatServer::nickRefusal(const QString &nick, QString &arg) const
{
    if (nick.size() > m_config.maxNickLength) {
        arg = QString::number(m_config.maxNickLength);
        return NickTooLong;
    }
    if (nick.size() < m_config.minNickLength) {
        arg = QString::number(m_config.minNickLength);
        return NickTooShort;
    }
    for (QChar c : nick)
        if (!isNickCharacter(c) && !arg.contains(c))
            arg += c;
    if (!arg.isEmpty())
        return NickForbiddenCharacters;
    if (m_serverBans.contains(nick.toLower()))
        return NickBanned;
    if (findSession(nick) || isBot(nick))
        return NickInUse;
    return 0;
}

void ChatServer::refuse(Session &s, int code, const QString &arg)
{
    QStringList fields{QString::number(code)};
    if (!arg.isEmpty())
        fields << arg;
    send(s, wire("se", fields));
    closeSession(s);
}

// sl<account kind>#<nick>#<session id>, then the ignore list so that the client can rebuild it.
void ChatServer::acceptLogin(Session &s, int accountKind)
{
    s.state = Session::LoggedIn;
    s.accountKind = accountKind;
    s.sessionId = randomText(16, u"0123456789abcdef");
    send(s, wire("sl", {QString::number(accountKind), s.nick, s.sessionId}));
    for (const QString &nick : account(s.nick).ignores)
        send(s, QStringLiteral("ui") + nick);
    tellFriends(s.nick, "bb");
}

const TestUser *ChatServer::testUser(const QString &nick) const
{
    for (const TestUser &u : m_config.users)
        if (sameName(u.nick, nick))
            return &u;
    return nullptr;
}

} // namespace testserver
