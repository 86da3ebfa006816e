// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

class QTcpServer;
class QTcpSocket;

// A loopback server that a test scripts line by line: it accepts the client's connection, records
// every line the client sends and answers only what the test tells it to. Waits spin the event
// loop (QTest::qWaitFor) and end as soon as their condition holds.
//
//     ScriptedServer server;
//     ASSERT_TRUE(server.start());
//     ... let the client connect to 127.0.0.1:server.port() ...
//     EXPECT_TRUE(server.expectLine("s#1"));
//     server.sendLine("shchallenge");
//
// Tests that need the whole chat server instead run testserver::ChatServer in-process:
// construct it, listen(0) and connect to serverPort().
class ScriptedServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int kWaitMs = 5000;

    explicit ScriptedServer(QObject *parent = nullptr);
    ~ScriptedServer() override;

    // Listens on 127.0.0.1 at a free port.
    bool start();
    quint16 port() const;

    // The client connection; a new connection replaces (and closes) the previous one.
    bool waitForClient(int timeoutMs = kWaitMs);
    bool isClientConnected() const;
    int connectionCount() const { return m_connections; }
    bool waitForDisconnect(int timeoutMs = kWaitMs);

    // The next line not yet taken, compared exactly (no LF); waits for it.
    ::testing::AssertionResult expectLine(const QString &text, int timeoutMs = kWaitMs);
    // The next line not yet taken, or nothing when none came in time.
    std::optional<QString> nextLine(int timeoutMs = kWaitMs);
    // Skips lines until one starts with prefix; returns it.
    std::optional<QString> nextLineStartingWith(const QString &prefix, int timeoutMs = kWaitMs);
    // Waits until at least count lines came in (all connections together).
    bool waitForLines(int count, int timeoutMs = kWaitMs);

    // Every line the client sent, in order, without the LF (Windows-1252 decoded).
    const QStringList &lines() const { return m_lines; }
    // Lines received but not yet taken by expectLine / nextLine.
    int unreadCount() const { return int(m_lines.size()) - m_cursor; }
    // Every byte the client sent, also a tail without LF (for raw requests).
    const QByteArray &received() const { return m_raw; }

    // text in Windows-1252 followed by LF.
    void sendLine(const QString &text);
    void sendRaw(const QByteArray &bytes);
    // Closes the client connection from the server's side.
    void dropConnection();
    // From now on the connection stays open but nothing more is read or sent (sendLine does nothing).
    void stall();

signals:
    void lineReceived(const QString &line);

private:
    void onNewConnection();
    void onReadyRead();

    QTcpServer *m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_raw;
    QByteArray m_pending;
    QStringList m_lines;
    int m_cursor = 0;
    int m_connections = 0;
    bool m_stalled = false;
};
