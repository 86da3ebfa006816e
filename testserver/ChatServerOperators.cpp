// SPDX-License-Identifier: GPL-2.0-or-later
#include "testserver/ChatServer.h"

#include <QDateTime>
#include <QTcpSocket>

namespace testserver {

namespace {

QString withoutHashes(QString text)
{
    return text.replace(QLatin1Char('#'), QLatin1Char(' '));
}

} // namespace

// The channel of an operator command (field 0) when the sender is one of its operators.
Channel *ChatServer::operatorChannel(Session &s, const ServerLine &l)
{
    Channel *c = findChannel(l.field(0));
    const Member *actor = c ? c->member(s.nick) : nullptr;
    return actor && actor->rank != RankNone ? c : nullptr;
}

// The member an operator acts on; a temporary operator cannot act on a permanent one.
Member *ChatServer::operatorTarget(Session &s, Channel &c, const QString &nick)
{
    Member *target = c.member(nick);
    if (!target || target->bot)
        return nullptr;
    if (target->rank == RankPermanent && c.member(s.nick)->rank != RankPermanent)
        return nullptr;
    return target;
}

// ck<channel>#<nick>[#reason] -> ck<channel>#<nick>#<operator>[#reason] to the channel, the kicked
// user included; the user is then out of the channel.
void ChatServer::onKick(Session &s, const ServerLine &l)
{
    Channel *c = operatorChannel(s, l);
    Member *target = c ? operatorTarget(s, *c, l.field(1)) : nullptr;
    if (!target)
        return;
    const QString nick = target->nick;
    QStringList fields{c->name, nick, s.nick};
    if (!l.after(2).isEmpty())
        fields << l.after(2);
    sendToChannel(*c, wire("ck", fields));
    removeMember(*c, nick, false);
    dropChannelIfEmpty(*c);
}

// cb<channel>#<nick> -> cb<channel>#<nick>#<operator>#<address>; the ban keeps the nick out of
// later joins, a kick is a command of its own.
void ChatServer::onBan(Session &s, const ServerLine &l)
{
    Channel *c = operatorChannel(s, l);
    const QString nick = l.field(1);
    if (!c || nick.isEmpty() || (c->member(nick) && !operatorTarget(s, *c, nick)))
        return;
    if (!c->isBanned(nick))
        c->bans.push_back({nick, QDateTime::currentSecsSinceEpoch(), s.nick});
    const Session *target = findSession(nick);
    const QString address = target ? target->socket->peerAddress().toString() : QString();
    sendToChannel(*c, wire("cb", {c->name, nick, s.nick, address}));
}

// cB<channel>#<nick or *> -> cB<channel>#<operator>#<nick or *>; "*" lifts every ban.
void ChatServer::onDeban(Session &s, const ServerLine &l)
{
    Channel *c = operatorChannel(s, l);
    const QString target = l.field(1);
    if (!c || target.isEmpty())
        return;
    if (target == QLatin1String("*"))
        c->bans.clear();
    else if (!std::erase_if(c->bans, [&](const Ban &b) { return sameName(b.value, target); }))
        return;
    sendToChannel(*c, wire("cB", {c->name, s.nick, target}));
}

// cl<channel> -> cl<channel>#<nick>#<unix time>#<operator>#... to the asking member
void ChatServer::onBanList(Session &s, const ServerLine &l)
{
    Channel *c = findChannel(l.field(0));
    if (!c || !c->member(s.nick))
        return;
    QStringList fields{c->name};
    for (const Ban &b : c->bans)
        fields << b.value << QString::number(b.time) << b.by;
    send(s, wire("cl", fields));
}

// co<channel>#<nick> -> co<channel>#<nick>#<operator>: temporary operator
void ChatServer::onOp(Session &s, const ServerLine &l)
{
    Channel *c = operatorChannel(s, l);
    Member *target = c ? operatorTarget(s, *c, l.field(1)) : nullptr;
    if (!target || target->rank != RankNone)
        return;
    target->rank = RankTemporary;
    sendToChannel(*c, wire("co", {c->name, target->nick, s.nick}));
}

// cO<channel>#<nick> -> cO<channel>#<nick>#<operator>
void ChatServer::onDeop(Session &s, const ServerLine &l)
{
    Channel *c = operatorChannel(s, l);
    Member *target = c ? operatorTarget(s, *c, l.field(1)) : nullptr;
    if (!target || target->rank == RankNone)
        return;
    target->rank = RankNone;
    sendToChannel(*c, wire("cO", {c->name, target->nick, s.nick}));
}

// cp<channel>#<nick> -> cp<channel>#<nick>#<operator>: permanent operator, given by permanent ones
void ChatServer::onOpAdmin(Session &s, const ServerLine &l)
{
    Channel *c = operatorChannel(s, l);
    Member *target =
        c && c->member(s.nick)->rank == RankPermanent ? operatorTarget(s, *c, l.field(1)) : nullptr;
    if (!target || target->rank == RankPermanent)
        return;
    target->rank = RankPermanent;
    sendToChannel(*c, wire("cp", {c->name, target->nick, s.nick}));
}

// cP<channel>#<nick> -> cP<channel>#<nick>#<operator>
void ChatServer::onDeopAdmin(Session &s, const ServerLine &l)
{
    Channel *c = operatorChannel(s, l);
    Member *target =
        c && c->member(s.nick)->rank == RankPermanent ? operatorTarget(s, *c, l.field(1)) : nullptr;
    if (!target || target->rank == RankNone)
        return;
    target->rank = RankNone;
    sendToChannel(*c, wire("cP", {c->name, target->nick, s.nick}));
}

// cV<channel>#<nick> -> cV<channel>#<nick>#<operator>; a muted member's lines are not passed on.
void ChatServer::onMute(Session &s, const ServerLine &l)
{
    Channel *c = operatorChannel(s, l);
    Member *target = c ? operatorTarget(s, *c, l.field(1)) : nullptr;
    if (!target || target->muted)
        return;
    target->muted = true;
    sendToChannel(*c, wire("cV", {c->name, target->nick, s.nick}));
}

// cv<channel>#<nick> -> cv<channel>#<nick>#<operator>
void ChatServer::onUnmute(Session &s, const ServerLine &l)
{
    Channel *c = operatorChannel(s, l);
    Member *target = c ? operatorTarget(s, *c, l.field(1)) : nullptr;
    if (!target || !target->muted)
        return;
    target->muted = false;
    sendToChannel(*c, wire("cv", {c->name, target->nick, s.nick}));
}

// cw<channel>#<nick>#<text> -> cw<channel>#<operator>#<text> to the warned user and
// cW<channel>#<nick>#<operator> to the rest of the channel.
void ChatServer::onWarn(Session &s, const ServerLine &l)
{
    Channel *c = operatorChannel(s, l);
    Member *target = c ? operatorTarget(s, *c, l.field(1)) : nullptr;
    if (!target)
        return;
    for (const Member &m : c->members) {
        Session *to = m.bot ? nullptr : findSession(m.nick);
        if (!to)
            continue;
        if (&m == target)
            send(*to, wire("cw", {c->name, s.nick, l.after(2)}));
        else
            send(*to, wire("cW", {c->name, target->nick, s.nick}));
    }
}

// ct<channel>#<topic>: the topic the next joiners and the channel list see.
void ChatServer::onTopic(Session &s, const ServerLine &l)
{
    if (Channel *c = operatorChannel(s, l))
        c->topic = withoutHashes(l.after(1));
}

// ch<channel>#<page address>
void ChatServer::onPage(Session &s, const ServerLine &l)
{
    if (Channel *c = operatorChannel(s, l))
        c->page = withoutHashes(l.after(1));
}

// cT<channel>#<password> -> cT<channel>#<password>; an empty password opens the channel.
void ChatServer::onLock(Session &s, const ServerLine &l)
{
    Channel *c = operatorChannel(s, l);
    if (!c)
        return;
    c->password = l.field(1);
    sendToChannel(*c, wire("cT", {c->name, c->password}));
}

// ci<channel> -> ci<channel>#<operator>: left out of the channel list
void ChatServer::onHide(Session &s, const ServerLine &l)
{
    Channel *c = operatorChannel(s, l);
    if (!c)
        return;
    c->hidden = true;
    sendToChannel(*c, wire("ci", {c->name, s.nick}));
}

// cI<channel> -> cI<channel>#<operator>
void ChatServer::onShow(Session &s, const ServerLine &l)
{
    Channel *c = operatorChannel(s, l);
    if (!c)
        return;
    c->hidden = false;
    sendToChannel(*c, wire("cI", {c->name, s.nick}));
}

} // namespace testserver
