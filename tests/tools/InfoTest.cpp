// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/MainLoadedFixture.h"

#include "core/platform/TickCount.h"
#include "core/protocol/Srv.h"
#include "platform/Shell.h"
#include "platform/WebView.h"
#include "tools/Info.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

class InfoTest : public MainLoadedFixture<>
{
protected:
    void SetUp() override
    {
        MainLoadedFixture::SetUp();
        Shell::setLocalFileHandler([this](const QString &path) {
            m_edited << path;
            return true;
        });
    }
    void TearDown() override
    {
        Shell::setLocalFileHandler({});
        MainLoadedFixture::TearDown();
    }
    Info &info() { return infoWindow(); }
    QStringList captions()
    {
        QStringList list;
        for (int i = 0; i < info().TabStrip1->count(); ++i)
            list << info().TabStrip1->tabText(i);
        return list;
    }
    QStringList m_edited;
};

TEST_F(InfoTest, WhoisOpensOneTabPerNickAndAnyTabCanBeRemoved)
{
    prog().srv().GetUserinfo(QStringLiteral("Anna"));
    prog().srv().GetUserinfo(QStringLiteral("B&B"));
    prog().srv().GetUserinfo(QStringLiteral("anna")); // the same nick
    EXPECT_TRUE(info().isVisible());
    EXPECT_EQ(captions(), (QStringList{"Anna", "B&&B"}));
    EXPECT_EQ(info().tabNick(), QStringLiteral("Anna"));
    info().Entfernen();
    info().Entfernen();
    EXPECT_EQ(info().TabStrip1->count(), 0);
    info().close();
    EXPECT_FALSE(info().isVisible());
    prog().srv().GetUserinfo(QStringLiteral("Carl"));
    EXPECT_EQ(captions(), QStringList{"Carl"});
}

TEST_F(InfoTest, TheProfilePageCarriesSessionAndEncodedNick)
{
    prog().srv().account().setSessionId(QStringLiteral("s1"));
    EXPECT_EQ(Info::ProfileAddress(session(), QStringLiteral("B&B")),
              QString(kCommunityHost) + QStringLiteral("/ext/profil.php?&sid=s1&user=B%26B"));
    if (!Web::engine())
        GTEST_SKIP() << "no web engine";
    prog().srv().GetUserinfo(QStringLiteral("B&B"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_webRequests.filter(QStringLiteral("user=B%26B")).isEmpty(); },
                                30000));
}

// The engine's widgets carry no type information, and the engine asks for their accessible
// interfaces when its view takes the focus: the program's factories must not touch them as
// objects of its own (the sanitizer build stops at that).
TEST_F(InfoTest, TheProfilePageTakesTheFocus)
{
    if (!Web::engine())
        GTEST_SKIP() << "no web engine";
    prog().srv().GetUserinfo(QStringLiteral("Anna"));
    ASSERT_TRUE(info().WebBrowser1);
    info().WebBrowser1->navigate(QUrl(QStringLiteral("about:blank")));
    QWidget *view = info().WebBrowser1->widget();
    // The engine's own widget comes with the first page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->focusProxy() != nullptr; }, 30000));
    view->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    view->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->focusProxy()->hasFocus(); }, 30000));
    for (QObject *object : view->findChildren<QObject *>())
        (void)QAccessible::queryAccessibleInterface(object);
}

TEST_F(InfoTest, NotesFolderComesFromTheLogFolderWithTheNickMadeSafe)
{
    struct Case
    {
        QString logFolder;
        const char *nick;
        QString file;
    };
    const QString root = m_dir->filePath(QStringLiteral("logs"));
    const Case cases[] = {
        {root + u'/', "Anna", root + QStringLiteral("/Anna/Information.txt")},
        {root, "Anna", root + QStringLiteral("/Anna/Information.txt")},
        {root + u'/', "wer:ist?das", root + QStringLiteral("/weristdas/Information.txt")},
        {QString(), "Anna", prog().folder() + QStringLiteral("Notizen/Anna/Information.txt")},
        {QStringLiteral("relativ"), "..",
         prog().folder() + QStringLiteral("Notizen/Unknown/Information.txt")},
    };
    for (const Case &c : cases) {
        prog().tables().AutoLogPfad = c.logFolder;
        EXPECT_EQ(Info::NotesFile(session(), QString::fromUtf8(c.nick)), c.file) << c.nick;
    }
}

TEST_F(InfoTest, NotepadCreatesEmptyNotesAndKeepsExistingOnes)
{
    prog().tables().AutoLogPfad = m_dir->filePath(QStringLiteral("logs/"));
    prog().srv().GetUserinfo(QStringLiteral("Anna"));
    info().Command1->click();
    const QString file = Info::NotesFile(session(), QStringLiteral("Anna"));
    ASSERT_EQ(m_edited, QStringList{file});
    QFile notes(file);
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), QByteArray("...\r\n"));
    notes.close();
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly | QIODevice::Truncate));
    notes.write("meine Notiz");
    notes.close();
    info().Command1->click();
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), QByteArray("meine Notiz"));
    EXPECT_EQ(m_edited.size(), 2);
}

// Without a program for text files, Notepad says so and the desktop's text editor takes over.
TEST_F(InfoTest, NotepadWithoutARegisteredProgramTellsAndFallsBackToATextEditor)
{
    struct Case
    {
        const char *name;
        const char *editor; // what the fall-back finds; "" for none
        const char *box;
    };
    const Case cases[] = {
        {"an editor is found", "mousepad",
         "Für Textdateien ist kein Programm eingerichtet. Die Notizen öffnen sich in mousepad."},
        {"no editor at all", "",
         "Für Textdateien ist kein Programm eingerichtet, und kein Texteditor wurde gefunden. Die Notizen "
         "liegen in: %1"},
    };
    prog().tables().AutoLogPfad = m_dir->filePath(QStringLiteral("logs/"));
    prog().srv().GetUserinfo(QStringLiteral("Anna"));
    const QString file = Info::NotesFile(session(), QStringLiteral("Anna"));
    Shell::setLocalFileHandler([](const QString &) { return false; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList editorGot;
        Shell::setTextEditorHandler([&](const QString &path) {
            editorGot << path;
            return QString::fromUtf8(c.editor);
        });
        m_boxes.clear();
        info().Command1->click();
        EXPECT_EQ(editorGot, QStringList{file});
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, QString::fromUtf8(c.box).arg(file));
    }
    Shell::setTextEditorHandler({});

    // A registered program opens the notes without a box.
    Shell::setLocalFileHandler([](const QString &) { return true; });
    m_boxes.clear();
    info().Command1->click();
    EXPECT_TRUE(m_boxes.empty());
}

TEST(ShellLocalFileTest, OnlyExistingFilesFromTheRootAreOpened)
{
    QStringList opened;
    Shell::setLocalFileHandler([&](const QString &path) {
        opened << path;
        return true;
    });
    // Refused at once, without a question to the desktop.
    for (const QString &path : {QStringLiteral("relativ.txt"), QDir::tempPath(),
                                QDir::tempPath() + QStringLiteral("/gibt-es-nicht.txt")}) {
        std::optional<bool> result;
        Shell::openLocalFile(path, nullptr, [&](bool ok) { result = ok; });
        EXPECT_EQ(result, std::optional<bool>(false)) << path.toStdString();
    }
    Shell::setLocalFileHandler({});
    EXPECT_TRUE(opened.isEmpty());
}

// The desktop's answer which program opens a file's kind comes beside the event loop: the click
// returns at once, and the answer is used when it comes. The stand-in for the desktop's query
// answers only once the test lets it, after the call has returned.
TEST(ShellLocalFileTest, TheDesktopIsAskedWithoutBlocking)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString go = dir.filePath(QStringLiteral("go"));
    const QString notes = dir.filePath(QStringLiteral("notizen.txt"));
    QFile script(dir.filePath(QStringLiteral("xdg-mime")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // No program is named for the kind: the answer is an empty line.
    script.write(
        QStringLiteral("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.02; done\necho\n").arg(go).toUtf8());
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path);
    // The clock stands: the wait for the desktop's answer cannot run out on a slow machine.
    TickCount::freezeForTest();
    // Also when an assertion ends the test early.
    const auto restore = qScopeGuard([path] {
        TickCount::resetForTest();
        qputenv("PATH", path);
    });

    std::optional<bool> result;
    // Should the answer come after the test, it finds its receiver gone.
    const QObject receiver;
    Shell::openLocalFile(notes, &receiver, [&](bool ok) { result = ok; });
    EXPECT_FALSE(result.has_value());
    QFile goFile(go);
    ASSERT_TRUE(goFile.open(QIODevice::WriteOnly));
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 60000));
    EXPECT_EQ(result, std::optional<bool>(false));
}
