// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/platform/ProfileIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opened without the Text flag, so CR LF arrives as it is on disk. A file that cannot be opened
// reads as empty.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file put in place by renaming has another inode than the one it replaced, even with the same
// bytes. 0 means that stat() failed.
ino_t inodeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The ASSERT macros need a void function and leave only this helper; the calling test runs on
// after a failure. The file closes on return, so the bytes are on disk for the next call.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Lowers the file-size limit of this process while it lives, so any write past it fails the
// way a full disk or a crash in the middle of writing would leave it.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // SIGXFSZ ends the process by default. Ignored, it lets the write return an error instead,
        // so this has to come before the limit is lowered.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_old;
        // Only the soft limit changes. The hard one stays, because a process without special
        // rights could not raise it again.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        // The limit goes up first, so the signal's old handler is not back while a write could
        // still run into it.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Holds what a rewrite must not disturb: a comment before the first section, blanks around "=" and
// at a line's end, an empty line between sections, and a quoted value. Several tests compare it
// byte for byte.
const QByteArray kSample = "; Kovra\r\n"
                           "[Optionen]\r\n"
                           "Name=Anna\r\n"
                           "Farbe = 12 \r\n"
                           "\r\n"
                           "[Proxy]\r\n"
                           "Host=\"localhost\"\r\n";

} // namespace

class ProfileIniTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Only the name is set; the file does not exist until a test writes it, which
        // NewFileHasCrLfLineEnds relies on.
        m_file = m_dir.filePath(QStringLiteral("optionen.ini"));
    }

    // Each test gets its own folder, removed with the fixture.
    QTemporaryDir m_dir;
    QString m_file;
};

TEST_F(ProfileIniTest, ReadsSectionsAndKeysIgnoringCase)
{
    writeBytes(m_file, kSample);
    struct Case
    {
        const char *section;
        const char *key;
        QString expected;
    };
    // QString() equals an empty string, so the rows for missing keys and sections do not tell null
    // from empty.
    const Case cases[] = {
        {"Optionen", "Name", QStringLiteral("Anna")},
        {"OPTIONEN", "name", QStringLiteral("Anna")},
        {"optionen", "FARBE", QStringLiteral("12")},    // blanks around key and value do not count
        {"proxy", "host", QStringLiteral("localhost")}, // quotes around the value are dropped
        {"Proxy", "Name", QString()},                   // a key of another section
        {"Fehlt", "Name", QString()},
        {"Optionen", "Fehlt", QString()},
        {"Optionen", "; Kovra", QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProfileIni::read(m_file, QString::fromLatin1(c.section), QString::fromLatin1(c.key)),
                  c.expected)
            << c.section << "/" << c.key;
    EXPECT_EQ(ProfileIni::read(m_dir.filePath(QStringLiteral("none.ini")), QStringLiteral("A"),
                               QStringLiteral("B")),
              QString());
    // Names come back in file order and in the file's spelling, whatever case the caller used.
    EXPECT_EQ(ProfileIni::sections(m_file),
              (QStringList{QStringLiteral("Optionen"), QStringLiteral("Proxy")}));
    EXPECT_EQ(ProfileIni::keys(m_file, QStringLiteral("optionen")),
              (QStringList{QStringLiteral("Name"), QStringLiteral("Farbe")}));
}

TEST_F(ProfileIniTest, WritesKeepOrderAndPutNewKeysAtTheEndOfTheirSection)
{
    writeBytes(m_file, kSample);
    // The key line takes the caller's spelling, "name=Ben", while the section header stays
    // "[Optionen]".
    ASSERT_TRUE(
        ProfileIni::write(m_file, QStringLiteral("OPTIONEN"), QStringLiteral("name"), QStringLiteral("Ben")));
    // "Neu" has to land before the empty line that closes the section, not after it.
    ASSERT_TRUE(
        ProfileIni::write(m_file, QStringLiteral("Optionen"), QStringLiteral("Neu"), QStringLiteral("1")));
    ASSERT_TRUE(
        ProfileIni::write(m_file, QStringLiteral("proxy"), QStringLiteral("Port"), QStringLiteral("1080")));
    // A section that is not there yet goes to the end of the file, set off by an empty line.
    ASSERT_TRUE(
        ProfileIni::write(m_file, QStringLiteral("Sounds"), QStringLiteral("An"), QStringLiteral("True")));
    EXPECT_EQ(readBytes(m_file), QByteArray("; Kovra\r\n"
                                            "[Optionen]\r\n"
                                            "name=Ben\r\n"
                                            "Farbe = 12 \r\n"
                                            "Neu=1\r\n"
                                            "\r\n"
                                            "[Proxy]\r\n"
                                            "Host=\"localhost\"\r\n"
                                            "Port=1080\r\n"
                                            "\r\n"
                                            "[Sounds]\r\n"
                                            "An=True\r\n"));
}

TEST_F(ProfileIniTest, NewFileHasCrLfLineEnds)
{
    ASSERT_TRUE(ProfileIni::write(m_file, QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1")));
    ASSERT_TRUE(ProfileIni::write(m_file, QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2")));
    EXPECT_EQ(readBytes(m_file), QByteArray("[A]\r\nx=1\r\ny=2\r\n"));
}

TEST_F(ProfileIniTest, FileWithLfOnlyIsReadAndWrittenBackWithCrLf)
{
    // The last line has no line end, so the write has to add one, or the new key would run on as
    // "y=2z=3".
    writeBytes(m_file, "[A]\nx=1\ny=2");
    EXPECT_EQ(ProfileIni::read(m_file, QStringLiteral("a"), QStringLiteral("Y")), QStringLiteral("2"));
    ASSERT_TRUE(ProfileIni::write(m_file, QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("3")));
    EXPECT_EQ(readBytes(m_file), QByteArray("[A]\r\nx=1\r\ny=2\r\nz=3\r\n"));
}

TEST_F(ProfileIniTest, TextIsWindows1252)
{
    // U+0100 has no place in Windows-1252 and is stored as "?", which is also what comes back. The
    // euro sign does have one, 0x80.
    const QString value = QStringLiteral("Grüße € Ä\u0100");
    ASSERT_TRUE(ProfileIni::write(m_file, QStringLiteral("Text"), QStringLiteral("Gruß"), value));
    // The literal is split after \xDF because the "e" that follows is a hex digit and would be
    // read as part of the escape.
    EXPECT_EQ(readBytes(m_file), QByteArray("[Text]\r\nGru\xDF=Gr\xFC\xDF"
                                            "e \x80 \xC4?\r\n"));
    EXPECT_EQ(ProfileIni::read(m_file, QStringLiteral("text"), QStringLiteral("GRUß")),
              QStringLiteral("Grüße € Ä?"));
}

TEST_F(ProfileIniTest, LongValuesComeBackWhole)
{
    // The end mark shows a cut that a row of equal letters would hide.
    const QString value = QString(300, u'x') + QStringLiteral("END");
    ASSERT_TRUE(ProfileIni::write(m_file, QStringLiteral("A"), QStringLiteral("Lang"), value));
    EXPECT_EQ(ProfileIni::read(m_file, QStringLiteral("A"), QStringLiteral("Lang")), value);
}

TEST_F(ProfileIniTest, LineBreaksInAValueCannotStartNewLines)
{
    // CR and LF each turn into one blank, hence the double blanks below. Written as they are, they
    // would open a section B with a key y.
    ASSERT_TRUE(ProfileIni::write(m_file, QStringLiteral("A"), QStringLiteral("x"),
                                  QStringLiteral("eins\r\n[B]\r\ny=zwei")));
    EXPECT_EQ(ProfileIni::sections(m_file), QStringList{QStringLiteral("A")});
    EXPECT_EQ(ProfileIni::read(m_file, QStringLiteral("A"), QStringLiteral("x")),
              QStringLiteral("eins  [B]  y=zwei"));
}

TEST_F(ProfileIniTest, UnchangedValueLeavesTheFileAlone)
{
    writeBytes(m_file, kSample);
    // A rewrite with the same content would pass the byte comparison; the inode gives it away.
    const auto inode = inodeOf(m_file);
    ASSERT_TRUE(ProfileIni::write(m_file, QStringLiteral("Optionen"), QStringLiteral("Name"),
                                  QStringLiteral("Anna")));
    EXPECT_EQ(readBytes(m_file), kSample);
    EXPECT_EQ(inodeOf(m_file), inode);
}

// The old file is never written in place: the new text goes to a new file that takes the old
// one's name in one step, so a second name for the old file still shows the old bytes.
TEST_F(ProfileIniTest, WriteReplacesTheFileInOneStep)
{
    writeBytes(m_file, kSample);
    // A hard link keeps the old inode within reach after its first name has moved on to the new
    // file.
    const QString oldLink = m_dir.filePath(QStringLiteral("old-link"));
    ASSERT_EQ(::link(QFile::encodeName(m_file).constData(), QFile::encodeName(oldLink).constData()), 0);
    ASSERT_TRUE(
        ProfileIni::write(m_file, QStringLiteral("Optionen"), QStringLiteral("Name"), QStringLiteral("Ben")));
    EXPECT_EQ(readBytes(oldLink), kSample);
    EXPECT_NE(readBytes(m_file), kSample);
    EXPECT_EQ(ProfileIni::read(m_file, QStringLiteral("Optionen"), QStringLiteral("Name")),
              QStringLiteral("Ben"));
    // The file and the link make two. Hidden files count as well, so a leftover temporary file
    // with a leading dot would show.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A write that fails half-way (here: the file-size limit stops it) leaves the old file as it was
// and no temporary file behind.
TEST_F(ProfileIniTest, InterruptedWriteLeavesTheOldFile)
{
    writeBytes(m_file, kSample);
    const QString big = QString(4000, u'z');
    // Starts as true, so only a false returned by write() can pass the check.
    bool ok = true;
    {
        // The limit leaves 20 bytes more than the old file has, far too few for 4000 letters, so
        // the write starts and then breaks off. The block ends before the second write, which
        // needs the old limit back.
        FileSizeLimit limit(rlim_t(kSample.size() + 20));
        ok = ProfileIni::write(m_file, QStringLiteral("Optionen"), QStringLiteral("Name"), big);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(readBytes(m_file), kSample);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("optionen.ini")});
    // Without the limit the same write lands whole.
    ASSERT_TRUE(ProfileIni::write(m_file, QStringLiteral("Optionen"), QStringLiteral("Name"), big));
    EXPECT_EQ(ProfileIni::read(m_file, QStringLiteral("Optionen"), QStringLiteral("Name")), big);
}

TEST_F(ProfileIniTest, WriteIntoAMissingFolderFails)
{
    // The folder in the path is not created on the way.
    EXPECT_FALSE(ProfileIni::write(m_dir.filePath(QStringLiteral("fehlt/x.ini")), QStringLiteral("A"),
                                   QStringLiteral("b"), QStringLiteral("c")));
}

TEST_F(ProfileIniTest, OwnerOnlyFilesAreNeverReadableByOthers)
{
    constexpr auto kOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    constexpr auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                             QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const QString users = m_dir.filePath(QStringLiteral("Users.ini"));
    // The last argument asks for a file that only its owner can read; the tests before this one
    // leave it out.
    ASSERT_TRUE(ProfileIni::write(users, QStringLiteral("User1"), QStringLiteral("Kenn"),
                                  QStringLiteral("abcd"), true));
    EXPECT_EQ(QFileInfo(users).permissions() & kOthers, 0);
    EXPECT_TRUE(QFileInfo(users).permissions().testFlags(kOwner));

    // An older file open to others is closed on the next write, even one that changes nothing.
    ASSERT_TRUE(QFile::setPermissions(users, kOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(ProfileIni::write(users, QStringLiteral("User1"), QStringLiteral("Kenn"),
                                  QStringLiteral("abcd"), true));
    EXPECT_EQ(QFileInfo(users).permissions() & kOthers, 0);
    EXPECT_EQ(ProfileIni::read(users, QStringLiteral("User1"), QStringLiteral("Kenn")),
              QStringLiteral("abcd"));
}

TEST_F(ProfileIniTest, RewriteKeepsTheFilePermissions)
{
    writeBytes(m_file, kSample);
    // The replacement is a new file with permissions of its own, so the old ones have to be
    // carried over. Group read without any right for others makes a set that is easy to tell from
    // a default.
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(m_file, perms));
    ASSERT_TRUE(
        ProfileIni::write(m_file, QStringLiteral("Optionen"), QStringLiteral("Name"), QStringLiteral("Ben")));
    // Covers the owner, group and other bits. The 0x0700 bits stay out: Qt reports there what the
    // current user may do, and perms does not set them.
    constexpr auto kAll = QFileDevice::Permissions(0x7077);
    EXPECT_EQ(QFileInfo(m_file).permissions() & kAll, perms & kAll);
}
