// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/ChatSlots.h"
#include "support/ProgramFixture.h"

#include "common/TextServices.h"
#include "core/protocol/Srv.h"
#include "options/aOptionen.h"

#include <QFile>

// Checks the rules for a new word entry, the file test behind FileLength and the text list that
// pairs nicks with numbers. CheckWordEntry returns the message for the user, or an empty string
// when the word is accepted, and it depends on the own nickname, the stored words and the busy
// channel slots. The nick list is reached through a free function and not through the fixture, so
// it is emptied before and after each test to keep entries from leaking into the next one.
class TextServicesTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        NickNumberList().clear();
    }
    void TearDown() override
    {
        NickNumberList().clear();
        ProgramFixture::TearDown();
    }
};

TEST_F(TextServicesTest, CheckWordEntry)
{
    // The nickname matters only for the words that contain a part of it; "anna" and "ANNA" below
    // both match the start of "Annabell" regardless of case.
    prog().srv().account().setNickname(QStringLiteral("Annabell"));
    prog().tables().WordMatch = {QStringLiteral("Hallo")};
    struct Case
    {
        QString word;
        QString expected;
    };
    // Lengths 2 and 50 are still accepted, 1 and 51 are not. "ai" and "pl" fail because they occur
    // inside the control word "\plain", while "zq" of the same length passes. "hALLO" is a
    // duplicate of the stored "Hallo", so that comparison ignores case.
    const Case cases[] = {
        {QStringLiteral("x"), QStringLiteral("Das eingegebene Wort ist zu kurz. Mindestens 2 Zeichen!")},
        {QString(), QStringLiteral("Das eingegebene Wort ist zu kurz. Mindestens 2 Zeichen!")},
        {QString(51, u'w'), QStringLiteral("Das eingegebene Wort ist zu lang. Maximal 50 Zeichen!")},
        {QString(50, u'w'), QString()},
        {QStringLiteral("a#b"), QStringLiteral("Das Zeichen '#' ist verbotenes!")},
        {QStringLiteral("x{y"), QStringLiteral("Das Zeichen '{' ist verbotenes!")},
        {QStringLiteral("ab\\cfx"), QStringLiteral("Das Zeichen '\\cf' ist verbotenes!")},
        {QStringLiteral("ab") + QChar(1), QStringLiteral("Das Zeichen '\001' ist verbotenes!")},
        {QStringLiteral("ai"), QStringLiteral("Verbotene Zeichenkette im Satz (\\plain)")},
        {QStringLiteral("zq"), QString()},
        {QStringLiteral("pl"), QStringLiteral("Verbotene Zeichenkette im Satz (\\plain)")},
        {QStringLiteral("\\b"), QStringLiteral("Verbotene Zeichenkette im Satz (\\b)")},
        {QStringLiteral("hALLO"), QStringLiteral("Doppelter Eintrag!")},
        // Part of the own nickname, but no channel window is open.
        {QStringLiteral("anna"), QString()},
        {QStringLiteral("Tschüss"), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckWordEntry(program().session(), c.word), c.expected) << c.word.toStdString();

    // With a channel open, no part of the own nickname may become a word.
    prog().chatSlots().ChannelSlot[4].Busy = true;
    // The lower-case form of this word was accepted above; the one difference that counts is the
    // busy channel slot.
    EXPECT_EQ(
        CheckWordEntry(program().session(), QStringLiteral("ANNA")),
        QStringLiteral("Das eingegebene Wort darf keinen Teil des eigenen Nicknamen beinhalten, solange du "
                       "dich in einem Channel befindest."));
    // An open channel blocks just the parts of the nickname, not other words.
    EXPECT_EQ(CheckWordEntry(program().session(), QStringLiteral("Tschüss")), QString());
    prog().chatSlots().ChannelSlot[4].Busy = false;
}

TEST_F(TextServicesTest, FileLength)
{
    const QString empty = path(QStringLiteral("leer.txt"));
    QFile f(empty);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Despite its name the function answers yes or no: an empty file counts as present, while a
    // missing file, an empty path and a folder do not.
    EXPECT_TRUE(FileLength(empty));
    EXPECT_TRUE(FileLength(path(QStringLiteral("inis/optionen.ini"))));
    EXPECT_FALSE(FileLength(path(QStringLiteral("fehlt.txt"))));
    EXPECT_FALSE(FileLength(QString()));
    EXPECT_FALSE(FileLength(path(QStringLiteral("inis"))));
}

TEST_F(TextServicesTest, NickNumberList)
{
    ListAddWord(QStringLiteral("Anna"), 3);
    ListAddWord(QStringLiteral("Bo"), 12);
    // Each entry reads "#nick#number " with a blank at its end, so entries can simply be appended
    // to one another.
    EXPECT_EQ(NickNumberList(), QStringLiteral("#Anna#3 #Bo#12 "));
    EXPECT_FALSE(ListRemoveWord(QStringLiteral("anna"))); // case-sensitive
    // "Ann" is only the beginning of "Anna"; a match needs the whole nick, or the wrong entry
    // would be removed.
    EXPECT_FALSE(ListRemoveWord(QStringLiteral("Ann")));
    // The popup removes, then adds, so a nick keeps one entry.
    EXPECT_TRUE(ListRemoveWord(QStringLiteral("Anna")));
    // The entry comes back at the end of the list, behind "Bo", and not at its old place.
    ListAddWord(QStringLiteral("Anna"), 5);
    EXPECT_EQ(NickNumberList(), QStringLiteral("#Bo#12 #Anna#5 "));
    // A blank in a nick does not end its entry early.
    ListAddWord(QStringLiteral("C d"), 7);
    EXPECT_TRUE(ListRemoveWord(QStringLiteral("C d")));
    EXPECT_EQ(NickNumberList(), QStringLiteral("#Bo#12 #Anna#5 "));
    EXPECT_TRUE(ListRemoveWord(QStringLiteral("Bo")));
    EXPECT_TRUE(ListRemoveWord(QStringLiteral("Anna")));
    EXPECT_EQ(NickNumberList(), QString());
    // Removing from an empty list reports false and changes nothing.
    EXPECT_FALSE(ListRemoveWord(QStringLiteral("Anna")));
}
