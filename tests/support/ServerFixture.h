// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "support/ScriptedServer.h"

#include "core/Session.h"
#include "core/platform/Ansi.h"
#include "core/platform/TickCount.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"

#include <QTest>

#include <utility>
#include <vector>

// A session's server-command object and a scripted server for what crosses the socket, over a
// fixture `Base` that owns the session (with or without the program's windows) and hands it out
// as session().
template <class Base> class ServerFixture : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        ASSERT_TRUE(m_server.start());
    }

    Srv &srv() { return this->session().srv(); }

    // Bytes as the server would send them, straight into the receive path.
    void receive(const QString &text) { srv().connection().receiveData(Ansi::encode(text)); }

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
        srv().connection().Senddata(marker);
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

    // The lines the server got since the last call; a ping closes them off, so a line that
    // should not have been sent shows up here too.
    QStringList sentLines() { return linesUntil(QStringLiteral("st"), false); }
    // Every line the client sent from now until a marker line of ours ("sz").
    QStringList sent() { return linesUntil(QStringLiteral("sz")); }

    // Connects straight to the scripted server and takes the four login lines.
    ::testing::AssertionResult connectDirect(const QString &nick = QStringLiteral("Tester"),
                                             const QString &password = QStringLiteral("geheim"))
    {
        this->useLoginFields(LoginFields{nick, password});
        srv().connection().GoConnect(QStringLiteral("127.0.0.1"), m_server.port(), ProxySettings{});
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
        srv().account().setLoggedIn(true);
        return r;
    }

    // With the clock stopped (TickCount::freezeForTest), moves it on in steps of stepMs until the
    // server has `total` lines in all, letting the client's timers run between steps. Every line
    // the server reads meanwhile comes back with the clock's value when it left: the clock moves
    // on only once the server has read every line the client has written (all but those still
    // queued; so every line counted in `total` must have been handed to the client already), so
    // a late read never shortens a gap. Lines from index `from` on come back (by default those
    // that arrive from now on); lines read before the call are stamped with the clock as it stands.
    std::vector<std::pair<QString, qint64>> driveClockUntilLines(int total, qint64 stepMs = 10, int from = -1)
    {
        std::vector<std::pair<QString, qint64>> stamped;
        qsizetype seen = from < 0 ? m_server.lines().size() : from;
        for (qint64 driven = 0; driven <= 60000; driven += stepMs) {
            const bool readAll = QTest::qWaitFor(
                [&] { return m_server.lines().size() >= total - srv().connection().queuedLines(); });
            if (!readAll) {
                ADD_FAILURE() << "the server did not get what the client wrote";
                return stamped;
            }
            for (; seen < m_server.lines().size(); ++seen)
                stamped.emplace_back(m_server.lines().at(seen), TickCount::nowNs());
            if (seen >= total)
                return stamped;
            TickCount::advanceForTest(stepMs);
            // The client's timers run on the real clock; they look at the moved one when they fire.
            QTest::qWait(int(stepMs));
        }
        ADD_FAILURE() << "only " << seen << " of " << total << " lines came";
        return stamped;
    }

    ScriptedServer m_server;
};

// Connected to the scripted server and logged in as "Tester".
template <class Base> class LoggedIn : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        ASSERT_TRUE(this->connectLoggedIn());
        this->srv().account().setNickname(QStringLiteral("Tester"));
    }
};
