// SPDX-License-Identifier: GPL-2.0-or-later
#include "testserver/ChatServer.h"

#include <QDateTime>

namespace testserver {

namespace {

// "#" separates fields, so it must not appear inside one.
QString fieldText(const QString &text)
{
    QString t = text;
    return t.replace(QLatin1Char('#'), QLatin1Char(' '));
}

} // namespace

// sw -> sw<users online>#<users of this client>
void ChatServer::onUserNumber(Session &s, const ServerLine &)
{
    const int people = int(onlineNicks().size());
    send(s, wire("sw", {QString::number(people + m_config.bots.size()), QString::number(people)}));
}

// sv -> sv<text>
void ChatServer::onServerInfo(Session &s, const ServerLine &)
{
    send(s, QStringLiteral("sv") + fieldText(m_config.info));
}

// sz -> sz<seconds>. The client takes its local clock as if it were UTC when it works out the
// difference, so the server sends its local wall-clock time the same way: a difference of 0.
void ChatServer::onTime(Session &s, const ServerLine &)
{
    const QDateTime now = QDateTime::currentDateTime();
    send(s, QStringLiteral("sz") + QString::number(now.toSecsSinceEpoch() + now.offsetFromUtc()));
}

// sd1 -> sd<count>#<name>#<registered 1/0>#<users>#<topic>#<page>#... (hidden channels left out)
void ChatServer::onChannelList(Session &s, const ServerLine &)
{
    QStringList fields{QString()};
    int count = 0;
    for (const auto &c : m_channels) {
        if (c->hidden)
            continue;
        ++count;
        fields << c->name << (c->seeded ? QStringLiteral("1") : QStringLiteral("0"))
               << QString::number(c->members.size()) << fieldText(c->topic) << fieldText(c->page);
    }
    fields[0] = QString::number(count);
    send(s, wire("sd", fields));
}

// cu<channel> -> cu<channel>#<nick>#<flags>#...; a channel that does not exist has no list.
void ChatServer::onChannelUsers(Session &s, const ServerLine &l)
{
    const QString name = l.field(0);
    const Channel *c = findChannel(name);
    send(s, c ? wire("cu", {c->name, userList(*c)}) : wire("cu", {name}));
}

// st: the ping has no answer of its own.
void ChatServer::onPing(Session &, const ServerLine &) {}

} // namespace testserver
