// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "support/ProgramFixture.h"
#include "support/ScriptedServer.h"

#include "common/nStatus.h"
#include "platform/Ansi.h"
#include "platform/Winsock.h"
#include "protocol/Srv.h"

#include <QSignalSpy>
#include <QTest>

// A program with its server-command object, and a scripted server for what crosses the socket.
class ProtocolFixture : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(m_server.start());
    }

    Srv &srv() { return prog().srv(); }
    nStatus &console() { return prog().console(); }

    // Bytes as the server would send them, straight into the receive path.
    void receive(const QString &text) { srv().receiveData(Ansi::encode(text)); }

    // The version the client reports: major and minor joined.
    static QString versionDigits()
    {
        return QString::number(KOVRA_VERSION_MAJOR) + QString::number(KOVRA_VERSION_MINOR);
    }
    static QString clientInfoLine()
    {
        return QStringLiteral("sc4#") + versionDigits() + QStringLiteral("#Kovra Version ") +
               QString::number(KOVRA_VERSION_MAJOR) + u'.' + QString::number(KOVRA_VERSION_MINOR);
    }

    // Every line the client sends from now until `marker`, which is sent behind them, so a line
    // that should not have gone out shows up here too. With mustArrive, a missing marker fails.
    QStringList linesUntil(const QString &marker, bool mustArrive = true)
    {
        srv().Senddata(marker);
        QStringList lines;
        while (const std::optional<QString> line = m_server.nextLine()) {
            if (*line == marker)
                return lines;
            lines << *line;
        }
        if (mustArrive)
            ADD_FAILURE() << "marker line " << marker.toStdString() << " never came";
        return lines;
    }

    // Connects straight to the scripted server and takes the four login lines.
    ::testing::AssertionResult connectDirect(const QString &nick = QStringLiteral("Tester"),
                                             const QString &password = QStringLiteral("geheim"))
    {
        srv().loginFields = [nick, password] { return Srv::LoginFields{nick, password}; };
        srv().GoConnect(QStringLiteral("127.0.0.1"), m_server.port(), ProxySettings{});
        if (!m_server.waitForClient())
            return ::testing::AssertionFailure() << "client did not connect";
        for (const QString &line : {QStringLiteral("s#1"), clientInfoLine(), QStringLiteral("sn"),
                                    nick.isEmpty() ? QStringLiteral("se") : QStringLiteral("su") + nick}) {
            if (auto r = m_server.expectLine(line); !r)
                return r;
        }
        return ::testing::AssertionSuccess();
    }

    // Connected with the login already accepted, so every line passes the gate.
    ::testing::AssertionResult connectLoggedIn()
    {
        auto r = connectDirect();
        srv().LoggedIn = true;
        return r;
    }

    // Waits until the console shows the text.
    bool waitForConsole(const QString &text, int timeoutMs = 3000)
    {
        return QTest::qWaitFor([&] { return consoleText().contains(text); }, timeoutMs);
    }

    ScriptedServer m_server;
};
