// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "common/MsgBox.h"
#include "mainwin/Program.h"
#include "mainwin/WidgetSessionUi.h"
#include "support/BoxAnswers.h"
#include "support/QtPrinters.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A fresh program object per test, over a fresh program folder seeded from the shipped
// defaults, with its registry values in a file of its own. Message boxes are answered from a
// queue of answers (OK / the first button when empty) and recorded.
class ProgramFixture : public ::testing::Test, protected BoxAnswers
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Path inside the program folder.
    QString path(const QString &relative) const;
    void answerButton(int button) { answerNext({button, isAcceptingButton(button), {}}); }

    Program &prog() { return *m_program; }
    Session &session() { return m_program->session(); }
    // Lets the boxes show that the receive path asked for: they come once its handler returned.
    void showPendingBoxes();
    // The whole console text (lines joined by CR LF, prompt last).
    QString consoleText();
    // The nick and password the login dialog hands to a login, in place of its fields.
    void useLoginFields(const LoginFields &fields);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Program> m_program;
    int m_ends = 0;
    // Addresses handed to the desktop, in order.
    QStringList m_opened;
    // Every request of the web views, in order.
    QStringList m_webRequests;
};
