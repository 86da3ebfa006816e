// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ProgramFixture.h"

#include "common/nStatus.h"
#include "core/platform/TickCount.h"
#include "core/protocol/Srv.h"
#include "mainwin/ProgramFolder.h"
#include "mainwin/WidgetSessionUi.h"
#include "platform/Shell.h"
#include "platform/WebView.h"

#include <QTest>

// Gives each test its own program over a temporary folder, with the outside world cut off. SetUp
// makes and seeds the folder, builds the program on it, then installs hooks that record into this
// fixture's members; TearDown undoes this in reverse. A failed ASSERT leaves SetUp with m_program
// still null.
void ProgramFixture::SetUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    const QString folder = m_dir->filePath(QStringLiteral("kovra"));
    ASSERT_TRUE(seedProgramFolder(folder));
    m_program = std::make_unique<Program>(folder, m_dir->filePath(QStringLiteral("registry.ini")));
    m_program->session().onEnd = [this] { ++m_ends; };
    // No test ever starts the desktop's browser or mail program.
    Shell::setHandler([this](const QString &address) {
        m_opened << address;
        return true;
    });
    // Pages load only from the loopback host; every request is recorded.
    Web::setRequestFilter([this](const QUrl &url) {
        m_webRequests << url.toString();
        return url.host() == u"127.0.0.1" || url.scheme() == u"about" || url.scheme() == u"data";
    });
    m_program->msgBoxHandler = [this](const MsgRequest &request) { return answerBox(request); };
}

void ProgramFixture::TearDown()
{
    // Both hooks are static and capture this fixture, so they are replaced before it goes. The web
    // filter still refuses hosts other than 127.0.0.1.
    Shell::setHandler({});
    Web::setRequestFilter([](const QUrl &url) { return url.host() == u"127.0.0.1"; });
    // The program goes before the directory, which holds its folder and registry file.
    m_program.reset();
    m_dir.reset();
    // A test that drove the clock leaves it running for the next one.
    TickCount::resetForTest();
}

QString ProgramFixture::path(const QString &relative) const
{
    return m_program->folder() + relative;
}

QString ProgramFixture::consoleText()
{
    return m_program->console().text();
}

void ProgramFixture::showPendingBoxes()
{
    if (m_program->hasSrv()) {
        // Waiting runs the event loop, which lets queued boxes appear.
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_program->srv().pendingBoxes() == 0; }));
    }
}

void ProgramFixture::useLoginFields(const LoginFields &fields)
{
    // Captured by value, so the caller's fields may go out of scope.
    prog().widgetUi().loginFieldsSource = [fields] { return fields; };
}
