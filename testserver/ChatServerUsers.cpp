// SPDX-License-Identifier: GPL-2.0-or-later
#include "testserver/ChatServer.h"

#include <QTcpSocket>

namespace testserver {

namespace {

qsizetype indexOfName(const QStringList &list, const QString &nick)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (sameName(list.at(i), nick))
            return i;
    return -1;
}

} // namespace

// us<nick>#<text> -> us<sender>#<text> to the partner and uS<partner>#<text> back to the sender
// (clients show their own private lines only from the server); ux<nick> when nobody of that name
// is online. An ignoring partner gets nothing, the sender does not learn of it.
void ChatServer::onPrivateMessage(Session &s, const ServerLine &l)
{
    const QString nick = l.field(0);
    const QString text = l.after(1);
    Session *to = findSession(nick);
    if (!to && !isBot(nick)) {
        send(s, wire("ux", {nick}));
        return;
    }
    if (to) {
        s.partners.insert(to->nick.toLower());
        to->partners.insert(s.nick.toLower());
        if (indexOfName(account(to->nick).ignores, s.nick) < 0)
            send(*to, wire("us", {s.nick, text}));
    }
    send(s, wire("uS", {to ? to->nick : nick, text}));
}

// uw<nick>#test -> uw<nick>#0#0#<address>#<client>, or ux<nick> when the nick is not online
void ChatServer::onUserInfo(Session &s, const ServerLine &l)
{
    const QString nick = l.field(0);
    if (const Session *who = findSession(nick))
        send(s, wire("uw", {who->nick, QStringLiteral("0"), QStringLiteral("0"),
                            who->socket->peerAddress().toString(), who->clientText}));
    else if (isBot(nick))
        send(s, wire("uw", {nick, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("127.0.0.1"),
                            QStringLiteral("Talkoria-Bot")}));
    else
        send(s, wire("ux", {nick}));
}

// ui<nick> -> ui<nick>; the nick's private lines no longer reach this user.
void ChatServer::onIgnore(Session &s, const ServerLine &l)
{
    const QString nick = l.field(0);
    if (nick.isEmpty())
        return;
    QStringList &ignores = account(s.nick).ignores;
    qsizetype i = indexOfName(ignores, nick);
    if (i < 0) {
        ignores << nick;
        i = ignores.size() - 1;
    }
    send(s, wire("ui", {ignores.at(i)}));
}

// uI<nick> -> uI<nick as it was ignored>; the client removes the entry by its exact spelling.
void ChatServer::onUnignore(Session &s, const ServerLine &l)
{
    QStringList &ignores = account(s.nick).ignores;
    const qsizetype i = indexOfName(ignores, l.field(0));
    if (i < 0)
        return;
    send(s, wire("uI", {ignores.takeAt(i)}));
}

// by<nick> -> by<nick>, and bb<nick> when that friend is online
void ChatServer::onFriendAdd(Session &s, const ServerLine &l)
{
    const QString nick = l.field(0);
    if (nick.isEmpty())
        return;
    QStringList &friends = account(s.nick).friends;
    if (indexOfName(friends, nick) < 0)
        friends << nick;
    send(s, wire("by", {nick}));
    if (const Session *online = findSession(nick))
        send(s, wire("bb", {online->nick}));
}

// bz<nick> -> bz<nick>
void ChatServer::onFriendRemove(Session &s, const ServerLine &l)
{
    QStringList &friends = account(s.nick).friends;
    const qsizetype i = indexOfName(friends, l.field(0));
    if (i < 0)
        return;
    friends.removeAt(i);
    send(s, wire("bz", {l.field(0)}));
}

// bx -> bx<nick>#<nick>... and ba<online nick>#<online nick>#... (each online nick ends with "#")
void ChatServer::onFriendList(Session &s, const ServerLine &)
{
    const QStringList &friends = account(s.nick).friends;
    send(s, wire("bx", friends));
    QString online;
    for (const QString &nick : friends)
        if (const Session *f = findSession(nick))
            online += f->nick + u'#';
    send(s, QStringLiteral("ba") + online);
}

// uk<nick>: a server operator removes a user from the chat (se5#<operator> to the user).
void ChatServer::onServerKick(Session &s, const ServerLine &l)
{
    Session *target = s.accountKind > 2 ? findSession(l.field(0)) : nullptr;
    if (!target || target == &s)
        return;
    send(*target, wire("se", {QStringLiteral("5"), s.nick}));
    closeSession(*target);
}

// ub<nick>: the nick can no longer log in; the client sends the kick separately.
void ChatServer::onServerBan(Session &s, const ServerLine &l)
{
    if (s.accountKind > 2 && !l.field(0).isEmpty() && !sameName(l.field(0), s.nick))
        m_serverBans.insert(l.field(0).toLower());
}

// um<nick>: muted in every channel the user is in.
void ChatServer::onServerMute(Session &s, const ServerLine &l)
{
    if (s.accountKind <= 2)
        return;
    for (const auto &c : m_channels) {
        Member *m = c->member(l.field(0));
        if (!m || m->bot || m->muted)
            continue;
        m->muted = true;
        sendToChannel(*c, wire("cV", {c->name, m->nick, s.nick}));
    }
}

Account &ChatServer::account(const QString &nick)
{
    return m_accounts[nick.toLower()];
}

bool ChatServer::isBot(const QString &nick) const
{
    return std::any_of(m_config.bots.begin(), m_config.bots.end(),
                       [&](const BotSeed &b) { return sameName(b.nick, nick); });
}

// code<nick> to everyone online who has nick on the friend list.
void ChatServer::tellFriends(const QString &nick, const char *code)
{
    for (Session *t : m_sessions)
        if (t->state == Session::LoggedIn && !t->closing && !sameName(t->nick, nick) &&
            indexOfName(account(t->nick).friends, nick) >= 0)
            send(*t, wire(code, {nick}));
}

// A logged-in user is gone: out of every channel, friends and private partners are told.
void ChatServer::userLeft(Session &s)
{
    std::vector<Channel *> joined;
    for (const auto &c : m_channels)
        if (c->member(s.nick))
            joined.push_back(c.get());
    for (Channel *c : joined) {
        removeMember(*c, s.nick, true);
        dropChannelIfEmpty(*c);
    }
    tellFriends(s.nick, "bc");
    for (const QString &partner : s.partners)
        if (Session *p = findSession(partner))
            send(*p, wire("ux", {s.nick}));
}

} // namespace testserver
