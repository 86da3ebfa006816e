// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ProgramFixture.h"

#include "common/nStatus.h"
#include "core/chat/TaskTable.h"
#include "mainwin/MainMdi.h"

#include <QDir>
#include <QFile>

// Loads the main window over complete, incomplete and damaged program folders and checks whether
// start-up goes on, then checks the question asked before quitting. The tests change the folder
// before they call MDIForm_Load(), whose result tells whether start-up succeeded. Message boxes
// are read back from m_boxes, and m_ends shows whether the program was told to end.
class StartupTest : public ProgramFixture
{
};

TEST_F(StartupTest, StartsWithConsoleFirstInTheWindowTable)
{
    ASSERT_TRUE(prog().mainMdi().MDIForm_Load());
    EXPECT_TRUE(frameState().LoadComplete);
    EXPECT_TRUE(m_boxes.empty());
    ASSERT_EQ(prog().tasks().TaskCount(), 1);
    EXPECT_EQ(prog().tasks().at(0).Taskname, QStringLiteral("Console"));
    EXPECT_TRUE(consoleText().startsWith(QStringLiteral("Kovra ")));
    EXPECT_TRUE(consoleText().endsWith(QStringLiteral("\r\nH:\\Quelmo\\>")));
}

TEST_F(StartupTest, MissingSettingsFilesEndStartUpWithOneBox)
{
    // Two files are removed to show that they share one box, with their names joined by a comma.
    QFile::remove(path(QStringLiteral("inis/sounds.ini")));
    QFile::remove(path(QStringLiteral("inis/proxy.ini")));
    EXPECT_FALSE(prog().mainMdi().MDIForm_Load());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Ihnen fehlen folgende Systemdateien: Sound, Proxy!"));
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("ERROR!"));
    EXPECT_EQ(m_boxes[0].bar, int(BarOk));
    EXPECT_FALSE(frameState().LoadComplete);
}

TEST_F(StartupTest, ASettingsFileThatIsNotAFileIsNamedWithWhatIsWrong)
{
    struct Case
    {
        const char *what;
        QStringList folders; // required files replaced by folders
        QStringList removed; // required files removed
        QString text;        // %1: the program folder
    };
    // The folder put in for %1 ends with its separator, because "inis/" follows it directly. The
    // second case shows the order in one box: missing files first, unusable ones on the next line.
    const Case cases[] = {
        {"a folder",
         {QStringLiteral("inis/optionen.ini")},
         {},
         QStringLiteral(
             "Folgende Systemdateien sind unbrauchbar: Optionen (%1inis/optionen.ini ist ein Ordner "
             "statt einer Datei)!")},
        {"a folder and a missing file",
         {QStringLiteral("inis/kovs.ini")},
         {QStringLiteral("inis/proxy.ini")},
         QStringLiteral(
             "Ihnen fehlen folgende Systemdateien: Proxy!\nFolgende Systemdateien sind unbrauchbar: "
             "Short (%1inis/kovs.ini ist ein Ordner statt einer Datei)!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The first case uses the program that the test framework has already set up.
        if (&c != cases) {
            // A fresh program over a fresh folder for each case.
            TearDown();
            SetUp();
        }
        // Counted for each case, so the check holds whether or not boxes of an earlier case are
        // still in the list.
        const size_t before = m_boxes.size();
        for (const QString &file : c.folders) {
            // The file must go first, since a folder cannot be made under a name that is taken.
            ASSERT_TRUE(QFile::remove(path(file)));
            ASSERT_TRUE(QDir().mkpath(path(file)));
        }
        for (const QString &file : c.removed)
            ASSERT_TRUE(QFile::remove(path(file)));
        EXPECT_FALSE(prog().mainMdi().MDIForm_Load());
        ASSERT_EQ(m_boxes.size(), before + 1);
        EXPECT_EQ(m_boxes.back().text, c.text.arg(prog().folder()));
        EXPECT_EQ(m_boxes.back().title, QStringLiteral("ERROR!"));
    }
}

TEST_F(StartupTest, MissingUsersIniDoesNotStopStartUp)
{
    // Unlike the files under inis that the tests above remove, this one is not required, so there
    // is no box either.
    QFile::remove(path(QStringLiteral("Users.ini")));
    EXPECT_TRUE(prog().mainMdi().MDIForm_Load());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(StartupTest, QuitQuestionEndsOnlyOnYes)
{
    ASSERT_TRUE(prog().mainMdi().MDIForm_Load());
    // The answer has to be set before AskQuit(), which asks and acts on the reply in one call.
    answerButton(BtnNo);
    prog().mainMdi().AskQuit();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Soll Kovra wirklich beendet werden?"));
    EXPECT_EQ(m_boxes[0].bar, int(BarYesNo));
    EXPECT_FALSE(prog().session().Quitting);
    EXPECT_EQ(m_ends, 0);

    answerButton(BtnYes);
    prog().mainMdi().AskQuit();
    EXPECT_TRUE(prog().session().Quitting);
    EXPECT_EQ(m_ends, 1);
}
