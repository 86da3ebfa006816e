// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "protocol/ProtocolFixture.h"
#include "support/MainLoadedFixture.h"
#include "support/WireClient.h"
#include "testserver/ChatServer.h"

#include "chat/ChatSlots.h"
#include "chat/Userliste.h"
#include "chat/VexButton.h"
#include "chat/VexRichText.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "common/nStatus.h"
#include "core/chat/TaskTable.h"
#include "core/platform/Files.h"
#include "mainwin/MainMdi.h"
#include "options/aOptionen.h"
#include "tools/Vormeldung.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

using testserver::ChatServer;
using testserver::ServerConfig;

namespace e2e {

constexpr int kWaitMs = WireClient::kWaitMs;

// The lines of a chat view as the user reads them.
inline QStringList shownIn(const VexRichText *view)
{
    return view->plainText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

inline std::string str(const QStringList &list)
{
    return list.join(u'|').toStdString();
}

} // namespace e2e

using e2e::kWaitMs;
using e2e::shownIn;
using e2e::str;

// The whole program with its main window shown, logged in as "Tester" from the login page at the
// local chat server; other people are bare protocol clients on the same server.
class EndToEndTest : public MainLoadedFixture<ProtocolFixture>
{
protected:
    void SetUp() override
    {
        MainLoadedFixture<ProtocolFixture>::SetUp();
        if (HasFatalFailure())
            return;
        startServer(0);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Files::writeAll(path(QStringLiteral("inis/server.txt")),
                                    "127.0.0.1;" + QByteArray::number(m_port) + ";Lokal"));
        options().LoadServerList();
        main().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
        beforeLogIn();
        logIn();
    }

    // Runs once the main window is shown, before the login.
    virtual void beforeLogIn() {}

    void startServer(quint16 port)
    {
        ServerConfig config = ServerConfig::standard();
        config.botIntervalMs = 0;
        m_chat = std::make_unique<ChatServer>(config);
        ASSERT_TRUE(m_chat->listen(port)) << m_chat->errorString().toStdString();
        m_port = m_chat->serverPort();
    }

    // Nick and password typed on the login page, Enter in the password box.
    void logIn()
    {
        QComboBox *nick = options().Com2[0];
        nick->setEditText(QString());
        QTest::keyClicks(nick->lineEdit(), QStringLiteral("Tester"));
        QTest::keyClick(nick->lineEdit(), Qt::Key_Return);
        options().Com3->clear();
        QTest::keyClicks(options().Com3, QStringLiteral("test"));
        QTest::keyClick(options().Com3, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([this] { return srv().account().isLoggedIn(); }, kWaitMs))
            << consoleText().toStdString();
    }

    // A second person, logged in at the chat server.
    WireClient &person(const QString &nick, const QString &password = QStringLiteral("egal"))
    {
        auto &c = m_people.emplace_back(std::make_unique<WireClient>());
        EXPECT_TRUE(c->connectTo(m_port));
        EXPECT_TRUE(runLogin(*c, {wireClientInfo(), nick, password}).startsWith(u"sl"));
        return *c;
    }
    // The person joins the channel and reads the join's answer up to the own join line.
    void joins(WireClient &c, const QString &nick, const QString &channel)
    {
        c.send(QStringLiteral("cj") + channel);
        EXPECT_TRUE(c.nextStartingWith(QStringLiteral("cj") + channel + u'#' + nick + u'#'));
    }

    // Types a line into the console and presses Enter, as the user does.
    void typeInConsole(const QString &line)
    {
        QPlainTextEdit *box = console().textBox();
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, line);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Types text key by key (letters beyond ASCII as the keyboard delivers them), then Enter.
    static void typeInto(QLineEdit *input, const QString &text)
    {
        for (const QChar ch : text) {
            if (ch.unicode() < 0x80) {
                QTest::keyClick(input, ch.toLatin1());
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(input, &press);
            QApplication::sendEvent(input, &release);
        }
        QTest::keyClick(input, Qt::Key_Return);
    }

    mChannel *channelWindow(const QString &name)
    {
        const int slot = program().session().ChannelIndexOf(name);
        return slot < 0 ? nullptr : ChannelWindow(slot);
    }
    // Waits until the channel's window is open.
    QPointer<mChannel> waitForChannel(const QString &name)
    {
        return QTest::qWaitFor([&] { return channelWindow(name) != nullptr; }, kWaitMs) ? channelWindow(name)
                                                                                        : nullptr;
    }
    static QStringList nicksOf(const mChannel *window)
    {
        QStringList nicks;
        const Userliste *list = window->Userliste();
        for (int i = 1; i <= list->Listcount(); ++i)
            nicks << list->Item(i);
        return nicks;
    }
    // Waits until the view shows the whole line.
    static bool waitForLine(const VexRichText *view, const QString &line)
    {
        return QTest::qWaitFor([&] { return shownIn(view).contains(line); }, kWaitMs);
    }
    // Lines that end in a time of day: the part before it.
    static bool waitForLineStarting(const VexRichText *view, const QString &start)
    {
        return QTest::qWaitFor(
            [&] {
                const QStringList lines = shownIn(view);
                return std::any_of(lines.begin(), lines.end(),
                                   [&](const QString &line) { return line.startsWith(start); });
            },
            kWaitMs);
    }

    std::unique_ptr<ChatServer> m_chat;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<WireClient>> m_people;
};
