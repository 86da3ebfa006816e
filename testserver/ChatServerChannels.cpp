// SPDX-License-Identifier: GPL-2.0-or-later
#include "testserver/ChatServer.h"

namespace testserver {

namespace {

// Reasons of a refused join ("cX").
enum JoinRefusal { JoinDenied = 1, ChannelFull = 2, ChannelLocked = 4 };

// Counted in QString's UTF-16 units: a name of 30 passes, one of 31 is refused.
constexpr int kMaxChannelName = 30;

bool isChannelName(const QString &name)
{
    // Trimming serves the test alone; the name keeps its outer spaces, so " a" and "a" are
    // different channels.
    if (name.trimmed().isEmpty() || name.size() > kMaxChannelName)
        return false;
    for (QChar c : name)
        if (c.unicode() < 32 || c.unicode() == 127)
            return false;
    return true;
}

} // namespace

// The pointer leads into the members vector, so it must not be used after a member is added or
// erased.
Member *Channel::member(const QString &nick)
{
    for (Member &m : members)
        if (sameName(m.nick, nick))
            return &m;
    return nullptr;
}

bool Channel::isBanned(const QString &nick) const
{
    return std::any_of(bans.begin(), bans.end(), [&](const Ban &b) { return sameName(b.value, nick); });
}

bool Channel::hasPeople() const
{
    // Bots don't count: a channel holding only bots gets no bot lines and, unless seeded, can be
    // dropped.
    return std::any_of(members.begin(), members.end(), [](const Member &m) { return !m.bot; });
}

// cj<channel>[#password] -> cq<channel>#<topic>#<users before the join> to the joiner, then
// cj<channel>#<nick>#<flags> to everyone in the channel, the joiner included.
void ChatServer::onJoin(Session &s, const ServerLine &l)
{
    const QString name = l.field(0);
    const QString password = l.field(1);
    const auto refuseJoin = [&](int reason) { send(s, wire("cX", {name, QString::number(reason)})); };
    if (!isChannelName(name)) {
        refuseJoin(JoinDenied);
        return;
    }
    Channel *c = findChannel(name);
    const bool created = !c;
    if (created)
        c = &createChannel(name);
    // Joining again skips the ban, size and password checks and answers the sender alone, so the
    // others see no second join.
    if (const Member *m = c->member(s.nick)) {
        send(s, wire("cq", {c->name, c->topic, userList(*c)}));
        send(s, wire("cj", {c->name, m->nick, QString::number(m->flags())}));
        return;
    }
    // The first match decides. Bots take up places too. With a password set, leaving it out gives
    // 4 and a wrong one gives 1.
    int refusal = 0;
    if (c->isBanned(s.nick))
        refusal = JoinDenied;
    else if (int(c->members.size()) >= m_config.maxChannelUsers)
        refusal = ChannelFull;
    else if (!c->password.isEmpty() && password.isEmpty())
        refusal = ChannelLocked;
    else if (!c->password.isEmpty() && password != c->password)
        refusal = JoinDenied;
    if (refusal) {
        refuseJoin(refusal);
        // Matters for a channel created just above, which would otherwise stay behind empty.
        dropChannelIfEmpty(*c);
        return;
    }
    // Must go out before push_back, or the list would already hold the joiner.
    send(s, wire("cq", {c->name, c->topic, userList(*c)}));
    // An account kind of 3 or more wins over having opened the channel: flags 1+2+8 = 11.
    // Otherwise the opener gets 1+2+4 = 7 and later joiners 3.
    const int rank = s.accountKind > 2 ? RankPermanent : created ? RankTemporary : RankNone;
    c->members.push_back({s.nick, rank, false, false});
    sendToChannel(*c, wire("cj", {c->name, s.nick, QString::number(c->members.back().flags())}));
}

// cJ<channel> -> cJ<channel>#<nick> to everyone in the channel, the leaver included.
void ChatServer::onLeave(Session &s, const ServerLine &l)
{
    Channel *c = findChannel(l.field(0));
    if (!c || !c->member(s.nick))
        return;
    removeMember(*c, s.nick, true);
    dropChannelIfEmpty(*c);
}

// cs<channel>#<text> -> cs<channel>#<nick>#<text> to everyone in the channel, the sender included:
// clients show their own lines only when the server sends them back.
void ChatServer::onChannelMessage(Session &s, const ServerLine &l)
{
    Channel *c = findChannel(l.field(0));
    const Member *m = c ? c->member(s.nick) : nullptr;
    // A muted member's line is dropped without an answer, so the sender sees no echo.
    if (!m || m->muted)
        return;
    sendToChannel(*c, wire("cs", {c->name, m->nick, l.after(1)}));
}

Channel *ChatServer::findChannel(const QString &name) const
{
    for (const auto &c : m_channels)
        if (sameName(c->name, name))
            return c.get();
    return nullptr;
}

// Does not look for duplicates, so callers try findChannel first. The reference survives growth of
// m_channels because each Channel has its own heap allocation.
Channel &ChatServer::createChannel(const QString &name)
{
    m_channels.push_back(std::make_unique<Channel>());
    m_channels.back()->name = name;
    return *m_channels.back();
}

void ChatServer::removeMember(Channel &c, const QString &nick, bool announce)
{
    // Announced before the erase, since sendToChannel walks the members and the leaver must still
    // be among them.
    if (announce)
        sendToChannel(c, wire("cJ", {c.name, nick}));
    std::erase_if(c.members, [&](const Member &m) { return sameName(m.nick, nick); });
}

// A channel somebody opened goes when the last person leaves; c is gone afterwards.
void ChatServer::dropChannelIfEmpty(Channel &c)
{
    if (c.seeded || c.hasPeople())
        return;
    std::erase_if(m_channels, [&](const auto &p) { return p.get() == &c; });
}

void ChatServer::sendToChannel(Channel &c, const QString &line)
{
    for (const Member &m : c.members)
        if (!m.bot)
            if (Session *s = findSession(m.nick))
                send(*s, line);
}

QString ChatServer::userList(const Channel &c)
{
    // Alternates nick and flags, as in "ann#7#bob#3"; no members give an empty string.
    QStringList pairs;
    for (const Member &m : c.members)
        pairs << m.nick << QString::number(m.flags());
    return pairs.join(u'#');
}

} // namespace testserver
