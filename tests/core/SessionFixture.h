// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "support/BoxAnswers.h"
#include "support/FakeSessionUi.h"
#include "support/QtPrinters.h"
#include "support/ServerFixture.h"

#include "core/Session.h"
#include "core/platform/Files.h"
#include "core/platform/TickCount.h"
#include "core/platform/Winsock.h"
#include "core/protocol/Srv.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

// A session with no window at all, over a fresh program folder holding the shipped settings files
// (the server-command object writes the options file), its registry values in a file of its own.
// What the session asks of the windows is recorded by a FakeSessionUi; its boxes are answered
// from a queue of answers (OK / the first button when empty) and recorded.
class SessionBase : public ::testing::Test, protected BoxAnswers
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString folder = m_dir.filePath(QStringLiteral("kovra"));
        ASSERT_TRUE(
            Files::copyTree(QStringLiteral(KOVRA_SHIPPED_DATA "/inis"), folder + QStringLiteral("/inis")));
        m_session = std::make_unique<Session>(folder + u'/', m_dir.filePath(QStringLiteral("registry.ini")));
        installUi();
    }
    void TearDown() override
    {
        m_ui.reset();
        m_session.reset();
        // A test that drove the clock leaves it running for the next one.
        TickCount::resetForTest();
    }

    Session &session() { return *m_session; }
    // Path inside the program folder.
    QString path(const QString &relative) const { return m_session->folder() + relative; }

    // A fresh recorder in place of the one before; its boxes are answered as above.
    void installUi()
    {
        m_ui.emplace(*m_session);
        m_ui->answerBox = [this](const MsgRequest &request) { return answerBox(request); };
    }

    // The nick and password the login dialog would hand to a login.
    void useLoginFields(const LoginFields &fields) { m_ui->login = fields; }

    // The status-bar messages from the call at index `from` on, as "text|tag value".
    QStringList statusMessages(qsizetype from = 0) const
    {
        static const QString call = QStringLiteral("statusMessage ");
        QStringList messages;
        for (const QString &c : m_ui->calls.mid(from)) {
            if (!c.startsWith(call))
                continue;
            // "statusMessage <kind> <value> <text>"
            const QString rest = c.mid(c.indexOf(u' ', call.size()) + 1);
            const qsizetype gap = rest.indexOf(u' ');
            messages << rest.mid(gap + 1) + u'|' + rest.left(gap);
        }
        return messages;
    }

    // The console's lines so far, in order.
    QStringList consoleLines() const
    {
        static const QString call = QStringLiteral("consoleLine ");
        QStringList lines;
        for (const QString &c : m_ui->calls)
            if (c.startsWith(call))
                lines << c.mid(call.size());
        return lines;
    }
    // Whether a console line so far holds the text.
    bool consoleHas(const QString &text) const
    {
        const QStringList lines = consoleLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString &line) { return line.contains(text); });
    }
    // Waits until a console line holds the text.
    bool waitForConsole(const QString &text, int timeoutMs = 3000)
    {
        return QTest::qWaitFor([&] { return consoleHas(text); }, timeoutMs);
    }
    // Lets the boxes show that the receive path asked for: they come once its handler returned.
    void showPendingBoxes()
    {
        if (m_session->hasSrv()) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return m_session->srv().pendingBoxes() == 0; }));
        }
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Session> m_session;
    std::optional<FakeSessionUi> m_ui;
};

// A session with no window, its server-command object and a scripted server for what crosses the
// socket.
using SessionFixture = ServerFixture<SessionBase>;
// The same, logged in as "Tester".
using LoggedInSession = LoggedIn<SessionFixture>;
