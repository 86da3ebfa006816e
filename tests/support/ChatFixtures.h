// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "protocol/ProtocolFixture.h"

#include "chat/ChatSlots.h"
#include "chat/VexRichText.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "core/chat/TaskTable.h"
#include "mainwin/Program.h"

#include <QLineEdit>
#include <QPointer>

#include <optional>

// Connected to the scripted server and logged in as "Tester".
class LoggedInFixture : public LoggedIn<ProtocolFixture>
{
protected:
    // The lines of a chat view as the user reads them.
    static QStringList shownIn(const VexRichText *view)
    {
        return view->plainText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

// The window of the channel "Lobby", joined with the nicks of lobbyNicks().
class ChannelFixture : public LoggedInFixture
{
protected:
    void SetUp() override
    {
        LoggedInFixture::SetUp();
        if (HasFatalFailure())
            return;
        beforeJoin();
        receive(QStringLiteral("cqLobby#Thema#") + lobbyNicks() + u'\n');
        m_window = ChannelWindow(program().session().ChannelIndexOf(QStringLiteral("Lobby")));
        ASSERT_NE(m_window, nullptr);
    }

    // Runs before the channel opens (tables the window reads when it is made).
    virtual void beforeJoin() {}
    virtual QString lobbyNicks() const { return QStringLiteral("anna#0#anton#0#bert#0#"); }

    void type(const QString &text)
    {
        QTest::keyClicks(m_window->Text1(), text);
        QTest::keyClick(m_window->Text1(), Qt::Key_Return);
    }
    QStringList shown() const { return shownIn(m_window->VexRTF()); }
    ChatSlot &slot() { return prog().chatSlots().ChannelSlot[size_t(m_window->ChannelIndex)]; }

    QPointer<mChannel> m_window;
};

// The dialog window with "anna", opened by the user.
class DialogFixture : public LoggedInFixture
{
protected:
    void SetUp() override
    {
        LoggedInFixture::SetUp();
        if (HasFatalFailure())
            return;
        OpenDialog(program().session(), QStringLiteral("anna"), true);
        m_window = DialogWindow(prog().tasks().FindTaskByName(QStringLiteral("anna"), TaskDialog));
        ASSERT_NE(m_window, nullptr);
        ASSERT_TRUE(m_server.expectLine(QStringLiteral("uwanna#test")));
    }

    void type(const QString &text)
    {
        QTest::keyClicks(m_window->Text1(), text);
        QTest::keyClick(m_window->Text1(), Qt::Key_Return);
    }
    QStringList shown() const { return shownIn(m_window->VexRTF()); }
    ChatSlot &slot() { return prog().chatSlots().DialogSlot[size_t(m_window->DialogIndex)]; }

    QPointer<mDialog> m_window;
};
