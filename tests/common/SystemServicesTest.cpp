// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ProgramFixture.h"

#include "common/SystemServices.h"
#include "platform/Clipboard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Pins down how names are turned into file names, how log files are numbered and placed, and how
// log folders, the clipboard and the end of the program behave. The log tests begin with
// setLogFolder, which stores a folder in the program's tables and creates it, since
// NewLogFileName, EnsureFolder and AutoSaveLog take only the session and find the folder there.
// NewLogFileName only picks a name and prepares its subfolder, so repeated calls give the same
// number until a file is really created. That is why touch exists: it puts earlier logs on disk
// for the numbering to find.
class SystemServicesTest : public ProgramFixture
{
protected:
    QString logRoot() const { return m_dir->filePath(QStringLiteral("logs")); }
    // Sets the automatic log folder and creates it, as the automatic save does before it names a file.
    void setLogFolder(const QString &folder)
    {
        // EnsureFolder gets no path and works on the value stored here, so the assignment has to
        // come first.
        prog().tables().AutoLogPfad = folder;
        EnsureFolder(program().session());
    }
    static void touch(const QString &file)
    {
        // Opening for writing creates the empty file, and the destructor closes it. A failed
        // ASSERT only leaves this helper; the calling test goes on.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

TEST_F(SystemServicesTest, SafeFileName)
{
    struct Case
    {
        const char *name;
        QString in;
        QString expected;
    };
    // Removal comes before the check for an unusable name: "../" loses its slash, and the ".."
    // that is left becomes "Unknown". A name made up of nothing but dots and blanks counts as
    // unusable too, as " . . " shows.
    const Case cases[] = {
        {"quotation mark and bar", QStringLiteral("a\"b|c"), QStringLiteral("abc")},
        {"backslash joins the letters", QStringLiteral("a\\b"), QStringLiteral("ab")},
        {"all nine characters", QStringLiteral("\\/:*?\"<>|x"), QStringLiteral("x")},
        {"empty", QString(), QStringLiteral("Unknown")},
        {"only removed characters", QStringLiteral(":"), QStringLiteral("Unknown")},
        {"dot", QStringLiteral("."), QStringLiteral("Unknown")},
        {"dot dot", QStringLiteral(".."), QStringLiteral("Unknown")},
        {"dots and blanks", QStringLiteral(" . . "), QStringLiteral("Unknown")},
        {"dot dot behind a slash", QStringLiteral("../"), QStringLiteral("Unknown")},
        {"control characters", QStringLiteral("a\tb\nc") + QChar(1) + QChar(0x7F) + QChar(0x85),
         QStringLiteral("abc")},
        {"blanks inside stay", QStringLiteral("#Flirt Ecke"), QStringLiteral("#Flirt Ecke")},
        {"umlauts stay", QStringLiteral("Jürgen"), QStringLiteral("Jürgen")},
        {"pair beyond the BMP stays", QStringLiteral("a\U0001F600"), QStringLiteral("a\U0001F600")},
        {"lone surrogate goes", QStringLiteral("a") + QChar(0xDC00), QStringLiteral("a")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SafeFileName(c.in), c.expected) << c.name;
}

TEST_F(SystemServicesTest, SafeFileNameCapsTheLength)
{
    // The cap is 100 bytes of UTF-8, not 100 characters: "x" takes one byte, so 100 of them fit.
    EXPECT_EQ(SafeFileName(QString(500, u'x')), QString(100, u'x'));
    // Two bytes each in the file system: cut at whole characters.
    EXPECT_EQ(SafeFileName(QString(500, u'ü')), QString(50, u'ü'));
    // One emoji takes four bytes in UTF-8, so 100 / 4 = 25 fit. In a QString it is a surrogate
    // pair, and a cut between its halves would leave a lone surrogate.
    const QString emoji = QStringLiteral("\U0001F600");
    const QString capped = SafeFileName(emoji.repeated(100));
    EXPECT_EQ(capped, emoji.repeated(25));
    // The longest name still gives a log file name the file system takes.
    setLogFolder(logRoot());
    // The capped name gives 100 bytes, the date with its separator 13 and " - 1.doc" another 8, so
    // the file name comes to 121 bytes.
    const QString file = NewLogFileName(program().session(), QString(500, u'ü'), QDate(2024, 12, 31));
    // Measured in UTF-8 because common Linux file systems limit a name to 255 bytes, while
    // QString::size() would count each "ü" once.
    EXPECT_LE(QFileInfo(file).fileName().toUtf8().size(), 255);
    // setLogFolder made only the log root; the subfolder for the name comes from NewLogFileName
    // itself.
    EXPECT_TRUE(QFileInfo(file).dir().exists());
}

TEST_F(SystemServicesTest, NewLogFileNameWithAndWithoutFinalSlash)
{
    const QDate day(2024, 3, 5);
    // Both spellings must lead to the same path, without a doubled slash. The second round still
    // gets number 1 because the first one created no file.
    for (const QString &folder : {logRoot(), logRoot() + u'/'}) {
        setLogFolder(folder);
        EXPECT_EQ(NewLogFileName(program().session(), QStringLiteral("#Flirt:Ecke"), day),
                  logRoot() + QStringLiteral("/#FlirtEcke/2024-03-05 - #FlirtEcke - 1.doc"))
            << folder.toStdString();
    }
    // The folder carries the cleaned name as well: the colon is gone from it just as from the file
    // name.
    EXPECT_TRUE(QFileInfo(logRoot() + QStringLiteral("/#FlirtEcke")).isDir());
}

TEST_F(SystemServicesTest, NewLogFileNameCountsOnFromEarlierLogs)
{
    const QDate day(2024, 3, 5);
    setLogFolder(logRoot());
    ASSERT_TRUE(QDir().mkpath(logRoot() + QStringLiteral("/Anna")));
    // Logs 1 to 3 exist without a gap, so the next number is 4. The files are empty; it is their
    // names that count.
    for (int n = 1; n <= 3; ++n)
        touch(logRoot() + QStringLiteral("/Anna/2024-03-05 - Anna - %1.doc").arg(n));
    EXPECT_EQ(NewLogFileName(program().session(), QStringLiteral("Anna"), day),
              logRoot() + QStringLiteral("/Anna/2024-03-05 - Anna - 4.doc"));
    // Another day starts again at 1.
    EXPECT_EQ(NewLogFileName(program().session(), QStringLiteral("Anna"), day.addDays(1)),
              logRoot() + QStringLiteral("/Anna/2024-03-06 - Anna - 1.doc"));
    // The date never carries a slash.
    EXPECT_FALSE(
        QFileInfo(NewLogFileName(program().session(), QStringLiteral("Anna"))).fileName().contains(u'/'));
}

TEST_F(SystemServicesTest, NameOfOnlyRemovedCharactersLogsToUnknown)
{
    setLogFolder(logRoot());
    EXPECT_EQ(NewLogFileName(program().session(), QStringLiteral(":"), QDate(2024, 1, 2)),
              logRoot() + QStringLiteral("/Unknown/2024-01-02 - Unknown - 1.doc"));
    // Shares the "Unknown" folder with the name above and gets number 1 again, since the first
    // call left no file behind.
    EXPECT_EQ(NewLogFileName(program().session(), QStringLiteral(".."), QDate(2024, 1, 2)),
              logRoot() + QStringLiteral("/Unknown/2024-01-02 - Unknown - 1.doc"));
}

TEST_F(SystemServicesTest, EnsureFolderCreatesEveryLevel)
{
    const QString deep = logRoot() + QStringLiteral("/a/b/c");
    // The helper already calls EnsureFolder, so the missing levels are created here and the calls
    // below meet an existing folder.
    setLogFolder(deep);
    EnsureFolder(program().session());
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EnsureFolder(program().session()); // an existing folder is fine
    EXPECT_TRUE(QFileInfo(deep).isDir());
}

TEST_F(SystemServicesTest, AutomaticLogsNeedAFolderFromTheRoot)
{
    prog().tables().OptionFlags[28] = true;
    prog().tables().OptionFlags[29] = true;
    // The current directory belongs to the whole process, so it is remembered here and put back
    // below; later tests in the same process would otherwise run inside this test's folder.
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir->path()));
    // A relative folder would be created below the current directory, which is why that was moved
    // to m_dir: a wrongly created "Logs" would show up there.
    setLogFolder(QStringLiteral("Logs/"));
    AutoSaveLog(program().session(), 1, 0);
    AutoSaveLog(program().session(), 2, 0);
    EnsureFolder(program().session());
    EXPECT_FALSE(QFileInfo::exists(m_dir->filePath(QStringLiteral("Logs"))));
    QDir::setCurrent(cwd);

    const QString deep = logRoot() + QStringLiteral("/auto");
    setLogFolder(deep);
    // With a path from the root the same call is allowed to work, yet it must not leave an empty
    // log file behind.
    AutoSaveLog(program().session(), 1, 0);
    EXPECT_TRUE(QFileInfo(deep).isDir());
    // No chat window is open, so there is nothing to save.
    EXPECT_TRUE(QDir(deep).isEmpty());
}

TEST_F(SystemServicesTest, CopyToClipboardReplacesItsText)
{
    // Old text is put in first, so that the next check proves a replacement and not just a first
    // write.
    Clipboard::setText(QStringLiteral("alt"));
    CopyToClipboard(QStringLiteral("Hallo Welt"));
    EXPECT_EQ(Clipboard::text(), QStringLiteral("Hallo Welt"));
    // An empty string counts as new text too: it clears the clipboard instead of leaving "Hallo
    // Welt" there.
    CopyToClipboard(QString());
    EXPECT_EQ(Clipboard::text(), QString());
}

TEST_F(SystemServicesTest, EndProgramSetsQuittingAndEndsOnce)
{
    EXPECT_FALSE(prog().session().Quitting);
    // Under the fixture the call returns, so the flag and the fixture's counters can be read
    // afterwards.
    EndProgram(program().session());
    EXPECT_TRUE(prog().session().Quitting);
    EXPECT_EQ(m_ends, 1);
    EXPECT_TRUE(m_boxes.empty());
}
