// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ScriptedServer.h"

#include "core/platform/Ansi.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

// Plays a chat server on loopback for one client at a time. Arriving bytes are cut into lines and
// appended to m_lines, which the reading methods consume through m_cursor. Their waits run the
// event loop, so server and client can share the test's thread.
ScriptedServer::ScriptedServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &ScriptedServer::onNewConnection);
}

ScriptedServer::~ScriptedServer()
{
    // The socket lives on as a child of m_server, so its signals are cut before this object's
    // members go.
    if (m_client)
        m_client->disconnect(this);
}

bool ScriptedServer::start()
{
    // Port 0 lets the system pick a free one; port() tells which, once listening.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 ScriptedServer::port() const
{
    return m_server->serverPort();
}

bool ScriptedServer::waitForClient(int timeoutMs)
{
    return QTest::qWaitFor([this] { return isClientConnected(); }, timeoutMs);
}

bool ScriptedServer::isClientConnected() const
{
    return m_client && m_client->state() == QAbstractSocket::ConnectedState;
}

bool ScriptedServer::waitForDisconnect(int timeoutMs)
{
    // Also true at once when no client has connected yet.
    return QTest::qWaitFor([this] { return !isClientConnected(); }, timeoutMs);
}

::testing::AssertionResult ScriptedServer::expectLine(const QString &text, int timeoutMs)
{
    const std::optional<QString> line = nextLine(timeoutMs);
    if (!line)
        return ::testing::AssertionFailure() << "no line from the client within " << timeoutMs
                                             << " ms; expected \"" << text.toStdString() << "\"";
    // A line that differs is consumed too, so the next call reads the one after it.
    if (*line != text)
        return ::testing::AssertionFailure()
               << "client sent \"" << line->toStdString() << "\", expected \"" << text.toStdString() << "\"";
    return ::testing::AssertionSuccess();
}

std::optional<QString> ScriptedServer::nextLine(int timeoutMs)
{
    if (!QTest::qWaitFor([this] { return unreadCount() > 0; }, timeoutMs))
        return std::nullopt;
    return m_lines.at(m_cursor++);
}

std::optional<QString> ScriptedServer::nextLineStartingWith(const QString &prefix, int timeoutMs)
{
    std::optional<QString> found;
    const auto take = [&] {
        // Lines before the match are dropped for good: with "A", "B 1", "C" unread, prefix "B"
        // returns "B 1" and nextLine() then gives "C".
        while (!found && unreadCount() > 0) {
            const QString &line = m_lines.at(m_cursor++);
            if (line.startsWith(prefix))
                found = line;
        }
        return found.has_value();
    };
    if (!QTest::qWaitFor(take, timeoutMs))
        return std::nullopt;
    return found;
}

bool ScriptedServer::waitForLines(int count, int timeoutMs)
{
    // Counts lines already read as well, and leaves the cursor alone.
    return QTest::qWaitFor([&] { return m_lines.size() >= count; }, timeoutMs);
}

void ScriptedServer::sendLine(const QString &text)
{
    sendRaw(Ansi::encode(text) + '\n');
}

void ScriptedServer::sendRaw(const QByteArray &bytes)
{
    // Silently sends nothing when stalled or without a client.
    if (m_stalled || !isClientConnected())
        return;
    m_client->write(bytes);
    m_client->flush();
}

void ScriptedServer::dropConnection()
{
    if (m_client)
        m_client->disconnectFromHost();
}

void ScriptedServer::stall()
{
    m_stalled = true;
}

void ScriptedServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (m_client) {
            // A newcomer replaces the old client, whose late signals must not reach onReadyRead,
            // since that reads from m_client.
            m_client->disconnect(this);
            m_client->abort();
            m_client->deleteLater();
        }
        ++m_connections;
        // Half a line from the old connection must not prefix the new one's first; complete lines
        // and the cursor carry over.
        m_pending.clear();
        m_client = socket;
        connect(socket, &QTcpSocket::readyRead, this, &ScriptedServer::onReadyRead);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void ScriptedServer::onReadyRead()
{
    if (m_stalled || !m_client)
        return;
    const QByteArray data = m_client->readAll();
    m_raw += data;
    m_pending += data;
    qsizetype end;
    // A read may end mid-line: "AB\nC" then "D\n" yields "AB" and "CD". A CR before the LF stays
    // in the line.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = Ansi::decode(m_pending.left(end));
        // Removed before the signal, so a slot that runs the event loop can re-enter here without
        // seeing this line twice.
        m_pending.remove(0, end + 1);
        m_lines << line;
        emit lineReceived(line);
    }
}
