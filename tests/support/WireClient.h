// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/platform/Ansi.h"
#include "core/protocol/Handshake.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

// A bare protocol client on a socket: what the chat client puts on the wire, written by hand.
// Tests use it to play a second person against the local chat server.
class WireClient
{
public:
    static constexpr int kWaitMs = 5000;

    bool connectTo(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        return m_socket.waitForConnected(kWaitMs);
    }
    void send(const QString &line) { sendRaw(Ansi::encode(line) + '\n'); }
    void sendRaw(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }

    std::optional<QString> next()
    {
        if (!QTest::qWaitFor([this] { return pump(); }, kWaitMs))
            return std::nullopt;
        return m_lines.takeFirst();
    }
    ::testing::AssertionResult expect(const QString &text)
    {
        const std::optional<QString> line = next();
        if (line == text)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "got \"" << line.value_or(QStringLiteral("<nothing>")).toStdString() << "\", expected \""
               << text.toStdString() << "\"";
    }
    // Skips lines until one starts with prefix.
    ::testing::AssertionResult nextStartingWith(const QString &prefix)
    {
        while (const std::optional<QString> line = next())
            if (line->startsWith(prefix))
                return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no line starting with \"" << prefix.toStdString() << "\"";
    }
    // Nothing is waiting for this client: the answer to a fresh request is the next line.
    ::testing::AssertionResult expectNothingPending()
    {
        send(QStringLiteral("sv"));
        return expect(QStringLiteral("svLokaler Talkoria-Testserver"));
    }
    bool waitClosed()
    {
        return QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; },
                               kWaitMs);
    }

private:
    bool pump()
    {
        m_buffer += m_socket.readAll();
        qsizetype end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            m_lines << Ansi::decode(m_buffer.left(end));
            m_buffer.remove(0, end + 1);
        }
        return !m_lines.isEmpty();
    }

    QTcpSocket m_socket;
    QByteArray m_buffer;
    QStringList m_lines;
};

// The client information line of this program, as the local chat server knows it.
inline QString wireClientInfo()
{
    return QStringLiteral("sc4#01#Kovra Version 0.1");
}

struct LoginScript
{
    QString clientInfo = wireClientInfo();
    QString nick;
    QString password;
    bool rightDigest = true;
    bool sendPassword = true;
};

// Plays the client's login lines and answers the server's questions; returns the server's final
// "sl" or "se" line.
inline QString runLogin(WireClient &c, const LoginScript &script)
{
    for (const QString &line :
         {QStringLiteral("s#1"), script.clientInfo, QStringLiteral("sn"), QStringLiteral("su") + script.nick})
        c.send(line);
    while (const std::optional<QString> line = c.next()) {
        if (line->startsWith(QLatin1String("sl")) || line->startsWith(QLatin1String("se")))
            return *line;
        if (line->startsWith(QLatin1String("sh")))
            c.send(QStringLiteral("sh") + (script.rightDigest ? HandshakeDigest(line->mid(2), ClientKey)
                                                              : QString(32, QLatin1Char('0'))));
        else if (*line == QLatin1String("sp") && script.sendPassword)
            c.send(QStringLiteral("sp") + script.password);
    }
    return QStringLiteral("<no answer>");
}
