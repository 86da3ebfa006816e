// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/common/Settings.h"
#include "core/platform/Registry.h"

#include <QFile>
#include <QFileInfo>

// Exercises the settings helpers through real storage: text is written with WriteIni or setValue
// and read back with ReadIni or getValue, so a pass covers both directions. The ini cases work on
// files under the fixture's path, while the registry case goes through the fixture's session. The
// two truth parsers need no storage and run from tables. Failure is part of the contract too: an
// absent value reads as empty, and a write that fails returns false and leaves a console line.
class SettingsTest : public SessionBase
{
protected:
    // The permission test changes this file's rights before it writes to it, so the fixture has to
    // have put the file there already.
    QString optionsFile() { return path(QStringLiteral("inis/optionen.ini")); }
};

TEST_F(SettingsTest, ValuesAreReadWhole)
{
    // 304 characters with a distinct tail, so a value cut short at a fixed buffer size such as 255
    // would lose "Ende" and fail the comparison.
    const QString value = QString(300, u'a') + QStringLiteral("Ende");
    ASSERT_TRUE(WriteIni(optionsFile(), QStringLiteral("Optionen"), QStringLiteral("Lang"), value));
    // Section and key are spelled in a different case than when written, which pins the lookup as
    // case-insensitive.
    EXPECT_EQ(ReadIni(optionsFile(), QStringLiteral("optionen"), QStringLiteral("LANG")), value);
}

TEST_F(SettingsTest, MissingFileSectionOrKeyReadsEmpty)
{
    // QString compares null and empty as equal, so these checks don't tell the two apart.
    EXPECT_EQ(
        ReadIni(path(QStringLiteral("inis/fehlt.ini")), QStringLiteral("Optionen"), QStringLiteral("x")),
        QString());
    EXPECT_EQ(ReadIni(optionsFile(), QStringLiteral("Fehlt"), QStringLiteral("x")), QString());
    EXPECT_EQ(ReadIni(optionsFile(), QStringLiteral("Optionen"), QStringLiteral("GibtEsNicht")), QString());
}

TEST_F(SettingsTest, FailedWriteIsReportedOnTheConsole)
{
    // The parent directory doesn't exist and WriteIni is expected not to create it, which is what
    // makes the write fail.
    const QString file = path(QStringLiteral("fehlt/optionen.ini"));
    EXPECT_FALSE(WriteIni(file, QStringLiteral("Optionen"), QStringLiteral("Farbe"), QStringLiteral("1")));
    // The message names file, section and key; the value that was lost is not part of the expected
    // text.
    EXPECT_TRUE(consoleHas(QStringLiteral("---Einstellung konnte nicht gespeichert werden: ") + file +
                           QStringLiteral(" [Optionen] Farbe")))
        << consoleLines().join(u'\n').toStdString();
}

TEST_F(SettingsTest, UsersIniIsCreatedForItsOwnerOnly)
{
    constexpr auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QString users = path(QStringLiteral("Users.ini"));
    // The rights checked below must come from WriteIni creating the file, so a leftover one would
    // make the test meaningless.
    ASSERT_FALSE(QFileInfo::exists(users));
    ASSERT_TRUE(WriteIni(users, QStringLiteral("User0"), QStringLiteral("Kenn"), QStringLiteral("dpaa")));
    EXPECT_EQ(QFileInfo(users).permissions() & kOthers, 0);
    // A file that can't be found reports no permissions at all and would pass the mask check
    // above; the owner bit rules that out.
    EXPECT_TRUE(QFileInfo(users).permissions().testFlag(QFileDevice::ReadOwner));
    EXPECT_EQ(ReadIni(users, QStringLiteral("User0"), QStringLiteral("Kenn")), QStringLiteral("dpaa"));

    // Other settings files keep the usual rights.
    ASSERT_TRUE(QFile::setPermissions(optionsFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(
        WriteIni(optionsFile(), QStringLiteral("Optionen"), QStringLiteral("x"), QStringLiteral("1")));
    // The rights were set explicitly beforehand, so this shows that a rewrite keeps them, whatever
    // the umask.
    EXPECT_TRUE(QFileInfo(optionsFile()).permissions().testFlag(QFileDevice::ReadOther));
}

TEST_F(SettingsTest, IsTrue)
{
    struct Case
    {
        QString value;
        bool expected;
        // IsTrue trims its argument in place, even when the answer is false: "   " comes back
        // empty. Case is left alone.
        QString trimmed;
    };
    // Numbers count by value, so " 01" is true like "1"; 1 and 2 are true, while -1, 0 and 3 are
    // not.
    const Case cases[] = {
        {QStringLiteral("  true  "), true, QStringLiteral("true")},
        {QStringLiteral("True"), true, QStringLiteral("True")},
        {QStringLiteral("TRUE"), true, QStringLiteral("TRUE")},
        {QStringLiteral("wAhR"), true, QStringLiteral("wAhR")},
        {QStringLiteral("Right"), true, QStringLiteral("Right")},
        {QStringLiteral("1"), true, QStringLiteral("1")},
        {QStringLiteral("2"), true, QStringLiteral("2")},
        {QStringLiteral(" 01"), true, QStringLiteral("01")},
        {QStringLiteral("0"), false, QStringLiteral("0")},
        {QStringLiteral("-1"), false, QStringLiteral("-1")},
        {QStringLiteral("3"), false, QStringLiteral("3")},
        {QStringLiteral("False"), false, QStringLiteral("False")},
        {QStringLiteral("ja"), false, QStringLiteral("ja")},
        {QString(), false, QString()},
        {QStringLiteral("   "), false, QString()},
    };
    for (const Case &c : cases) {
        // IsTrue changes what it is given, so it gets a copy and the messages can still show the
        // original input.
        QString v = c.value;
        EXPECT_EQ(IsTrue(v), c.expected) << "'" << c.value.toStdString() << "'";
        EXPECT_EQ(v, c.trimmed) << "'" << c.value.toStdString() << "'";
    }
}

TEST_F(SettingsTest, IsRight)
{
    // The rules differ from IsTrue: an empty string and "-1" both give 1 here, and the result is
    // an int.
    struct Case
    {
        QString value;
        int expected;
    };
    const Case cases[] = {
        {QString(), 1},
        {QStringLiteral("1"), 1},
        {QStringLiteral("2"), 1},
        {QStringLiteral("-1"), 1},
        {QStringLiteral("right"), 1},
        {QStringLiteral("RIGHT"), 1},
        {QStringLiteral("True"), 1},
        {QStringLiteral("true"), 1},
        {QStringLiteral("0"), 0},
        {QStringLiteral("false"), 0},
        {QStringLiteral("False"), 0},
        {QStringLiteral("3"), 0},
        {QStringLiteral("abc"), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsRight(c.value), c.expected) << "'" << c.value.toStdString() << "'";
}

TEST_F(SettingsTest, RegistryValuesRoundTrip)
{
    session().registry().setValue(QStringLiteral("Pfad"), QStringLiteral("/home/anna/kovra"));
    session().registry().setValue(QStringLiteral("Zahl"), 4711, 4);
    // With 2 as the third argument the text "x" reads back empty, the same result as for a name
    // that was never set.
    session().registry().setValue(QStringLiteral("Nichts"), QStringLiteral("x"), 2);
    EXPECT_EQ(session().registry().getValue(QStringLiteral("Pfad")), QStringLiteral("/home/anna/kovra"));
    EXPECT_EQ(session().registry().getValue(QStringLiteral("Zahl")), QStringLiteral("4711"));
    EXPECT_EQ(session().registry().getValue(QStringLiteral("Nichts")), QString());
    EXPECT_EQ(session().registry().getValue(QStringLiteral("Fehlt")), QString());
}
