// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/platform/Registry.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Checks that values written to a Registry under a name and a type number come back as text. Every
// test works on its own ini file in a temporary directory, so no value carries over from one test
// to another. Where it matters that a value outlives the object that wrote it, the test reads it
// again through a second Registry on the same path. The spelling of a stored name is checked past
// Registry, by opening the file with QSettings.
class RegistryTest : public ::testing::Test
{
protected:
    QString file() const { return m_dir.filePath(QStringLiteral("registry.ini")); }

    QTemporaryDir m_dir;
};

TEST_F(RegistryTest, TextAndNumberValuesComeBackAsText)
{
    struct Case
    {
        const char *name;
        QVariant value;
        int type;
        QString expected;
    };
    const Case cases[] = {
        {"text", QStringLiteral("/home/user/kovra"), 1, QStringLiteral("/home/user/kovra")},
        {"text with blanks and umlauts", QStringLiteral(" Grüße an alle "), 1,
         QStringLiteral(" Grüße an alle ")},
        {"number as type 4", 12345, 4, QStringLiteral("12345")},
        {"negative number", -7, 4, QStringLiteral("-7")},
        {"number text as type 4", QStringLiteral("42"), 4, QStringLiteral("42")},
        {"number as type 1", 99, 1, QStringLiteral("99")},
    };
    Registry reg(file());
    int i = 0;
    for (const Case &c : cases) {
        // A name of its own for each row, Value0 to Value5, so a value left by an earlier row
        // can't make a later one pass.
        const QString name = QStringLiteral("Value%1").arg(i++);
        reg.setValue(name, c.value, c.type);
        EXPECT_EQ(reg.getValue(name), c.expected) << c.name;
        // And after a fresh start.
        EXPECT_EQ(Registry(file()).getValue(name), c.expected) << c.name;
    }
}

TEST_F(RegistryTest, OtherTypesStoreNothing)
{
    Registry reg(file());
    reg.setValue(QStringLiteral("Layout"), QStringLiteral("x"), 3);
    // An empty result alone would not prove that nothing was stored, since a missing value reads
    // as empty too; contains() tells the two apart.
    EXPECT_FALSE(reg.contains(QStringLiteral("Layout")));
    EXPECT_EQ(reg.getValue(QStringLiteral("Layout")), QString());
}

TEST_F(RegistryTest, MissingValueIsEmpty)
{
    EXPECT_EQ(Registry(file()).getValue(QStringLiteral("ServernameX")), QString());
}

TEST_F(RegistryTest, ZeroCharactersAreRemoved)
{
    Registry reg(file());
    reg.setValue(QStringLiteral("A"), QString(QStringLiteral("abc") + QChar(0)), 1);
    // The zero sits in the middle here: the text must close up to "abc", not end at the zero as
    // "ab".
    reg.setValue(QStringLiteral("B"), QString(QStringLiteral("ab") + QChar(0) + QStringLiteral("c")), 1);
    EXPECT_EQ(reg.getValue(QStringLiteral("A")), QStringLiteral("abc"));
    EXPECT_EQ(reg.getValue(QStringLiteral("B")), QStringLiteral("abc"));
}

TEST_F(RegistryTest, NamesIgnoreCase)
{
    Registry reg(file());
    reg.setValue(QStringLiteral("Pfad"), QStringLiteral("/a"), 1);
    EXPECT_EQ(reg.getValue(QStringLiteral("PFAD")), QStringLiteral("/a"));
    reg.setValue(QStringLiteral("pfad"), QStringLiteral("/b"), 1);
    EXPECT_EQ(reg.getValue(QStringLiteral("Pfad")), QStringLiteral("/b"));
    EXPECT_TRUE(reg.contains(QStringLiteral("pFaD")));
    // One value, under its first spelling.
    EXPECT_EQ(QSettings(file(), QSettings::IniFormat).allKeys(), QStringList{QStringLiteral("Pfad")});
}
