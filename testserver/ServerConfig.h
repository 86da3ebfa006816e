// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace testserver {

// A registered nick: it must give its password; every other nick logs in as a guest.
struct TestUser
{
    QString nick;
    QString password;
    int accountKind = 1; // 0 guest, 1 registered, 3 server rights (operator everywhere)
};

struct ChannelSeed
{
    QString name;
    QString topic;
    QString page;
};

// A bot sits in its channel for the server's whole run and says its lines in turn.
struct BotSeed
{
    QString nick;
    QString channel;
    QStringList lines;
};

struct ServerConfig
{
    QString serverName = QStringLiteral("Talkoria");
    QString info = QStringLiteral("Lokaler Talkoria-Testserver");
    QList<TestUser> users;
    QList<ChannelSeed> channels;
    QList<BotSeed> bots;
    // The client sends no password line when its password is empty, so after this wait a guest is
    // let in and a registered nick is refused.
    int passwordWaitMs = 1500;
    // Bot chatter: one line per interval (0 = silent), at most botLineLimit lines per bot and run,
    // and only while a person is in the bot's channel.
    int botIntervalMs = 0;
    int botLineLimit = 60;
    int minNickLength = 3;
    int maxNickLength = 20;
    int maxChannelUsers = 50;

    // The server a newcomer meets: test users, default channels and their bots (chatter on).
    static ServerConfig standard();
};

} // namespace testserver
