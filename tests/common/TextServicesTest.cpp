// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/ChatSlots.h"
#include "support/ProgramFixture.h"

#include "common/TextServices.h"
#include "options/aOptionen.h"
#include "protocol/Srv.h"

#include <QFile>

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

TEST_F(TextServicesTest, ReplaceList)
{
    struct Case
    {
        const char *name;
        QString text;
        QString finds;
        QString values;
        QString expected;
    };
    const Case cases[] = {
        {"template", QStringLiteral("Der User %user% wird jetzt ignoriert. %time%"),
         QStringLiteral("%user%#%time%"), QStringLiteral("Anna#12:00"),
         QStringLiteral("Der User Anna wird jetzt ignoriert. 12:00")},
        {"final # optional on both", QStringLiteral("%a% %b%"), QStringLiteral("%a%#%b%#"),
         QStringLiteral("1#2"), QStringLiteral("1 2")},
        {"value naming a later placeholder is filled again", QStringLiteral("%a% und %b%"),
         QStringLiteral("%a%#%b%"), QStringLiteral("%b%#zwei"), QStringLiteral("zwei und zwei")},
        {"three placeholders, two values", QStringLiteral("%a% %b% %c%"), QStringLiteral("%a%#%b%#%c%"),
         QStringLiteral("1#2"), QStringLiteral("1 2 %c%")},
        {"every occurrence", QStringLiteral("%n%, %n%!"), QStringLiteral("%n%"), QStringLiteral("Bo"),
         QStringLiteral("Bo, Bo!")},
        {"case-sensitive", QStringLiteral("%User% %user%"), QStringLiteral("%user%"), QStringLiteral("x"),
         QStringLiteral("%User% x")},
        {"empty item changes nothing", QStringLiteral("ab"), QStringLiteral("#b"), QStringLiteral("X#Y"),
         QStringLiteral("aY")},
        {"empty value removes", QStringLiteral("a%x%b"), QStringLiteral("%x%"), QString(),
         QStringLiteral("ab")},
        {"empty lists", QStringLiteral("abc"), QString(), QString(), QStringLiteral("abc")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceList(c.text, c.finds, c.values), c.expected) << c.name;
}

TEST_F(TextServicesTest, URLEncode)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("a b"), QStringLiteral("a+b")},
        {QStringLiteral("1+1"), QStringLiteral("1%2B1")},
        {QStringLiteral("100%"), QStringLiteral("100%25")},
        {QStringLiteral("ä"), QStringLiteral("%E4")},
        {QStringLiteral("Grüße & Küsse?"), QStringLiteral("Gr%FC%DFe+%26+K%FCsse%3F")},
        {QStringLiteral("€"), QStringLiteral("%80")},
        {QStringLiteral("a/b=c#d"), QStringLiteral("a%2Fb%3Dc%23d")},
        {QString(QChar(0)) + QChar(1), QStringLiteral("%00%01")},
        {QStringLiteral("AZaz09"), QStringLiteral("AZaz09")},
        {QStringLiteral("x\u0100y"), QStringLiteral("x\u0100y")}, // no single-byte code: unchanged
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(URLEncode(c.text), c.expected) << c.text.toStdString();
        EXPECT_EQ(URLEncodeText(c.text), c.expected) << c.text.toStdString();
    }
}

TEST_F(TextServicesTest, Hex2AndZahlZuBuchstaben)
{
    EXPECT_EQ(Hex2(0), QStringLiteral("00"));
    EXPECT_EQ(Hex2(10), QStringLiteral("0A"));
    EXPECT_EQ(Hex2(228), QStringLiteral("E4"));
    EXPECT_EQ(Hex2(4096), QStringLiteral("1000"));
    EXPECT_EQ(ZahlZuBuchstaben(0), QStringLiteral("A"));
    EXPECT_EQ(ZahlZuBuchstaben(9), QStringLiteral("J"));
    EXPECT_EQ(ZahlZuBuchstaben(10), QStringLiteral("BA"));
    EXPECT_EQ(ZahlZuBuchstaben(1234567890), QStringLiteral("BCDEFGHIJA"));
    EXPECT_LT(ZahlZuBuchstaben(10), ZahlZuBuchstaben(9));
}

TEST_F(TextServicesTest, ReplaceAll)
{
    struct Case
    {
        const char *name;
        QString text;
        QString find;
        QString replacement;
        Qt::CaseSensitivity cs;
        QString expected;
    };
    const Case cases[] = {
        {"every hit", QStringLiteral("a-b-c"), QStringLiteral("-"), QStringLiteral("+"), Qt::CaseSensitive,
         QStringLiteral("a+b+c")},
        {"replacement holding the text does not loop", QStringLiteral("aa"), QStringLiteral("a"),
         QStringLiteral("aa"), Qt::CaseSensitive, QStringLiteral("aaaa")},
        {"exact compare", QStringLiteral("Ab ab"), QStringLiteral("ab"), QStringLiteral("x"),
         Qt::CaseSensitive, QStringLiteral("Ab x")},
        {"compare ignoring case", QStringLiteral("Ab ab"), QStringLiteral("ab"), QStringLiteral("x"),
         Qt::CaseInsensitive, QStringLiteral("x x")},
        {"empty search changes nothing", QStringLiteral("abc"), QString(), QStringLiteral("x"),
         Qt::CaseSensitive, QStringLiteral("abc")},
    };
    for (const Case &c : cases) {
        QString text = c.text;
        ReplaceAll(text, c.find, c.replacement, c.cs);
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

TEST_F(TextServicesTest, FindWholeWord)
{
    struct Case
    {
        const char *name;
        QString text;
        QString word;
        bool whole;
        QString expected;
    };
    const QString r = QStringLiteral("<X>");
    const Case cases[] = {
        {"between blank and !", QStringLiteral("Hallo Anna!"), QStringLiteral("anna"), true,
         QStringLiteral("Hallo <X>!")},
        {"first hit followed by a letter", QStringLiteral("Annabell und Anna"), QStringLiteral("Anna"), true,
         QStringLiteral("Annabell und Anna")},
        {"without the flag inside the longer word", QStringLiteral("Annabell und Anna"),
         QStringLiteral("Anna"), false, QStringLiteral("<X>bell und Anna")},
        {"preceded by a digit", QStringLiteral("1anna"), QStringLiteral("anna"), true,
         QStringLiteral("1anna")},
        {"followed by underscore", QStringLiteral("anna_"), QStringLiteral("anna"), true,
         QStringLiteral("anna_")},
        {"followed by ?", QStringLiteral("anna?"), QStringLiteral("anna"), true, QStringLiteral("<X>?")},
        {"whole text", QStringLiteral("ANNA"), QStringLiteral("anna"), true, r},
        {"not found", QStringLiteral("Bernd"), QStringLiteral("anna"), true, QStringLiteral("Bernd")},
        {"empty word", QStringLiteral("Bernd"), QString(), false, QStringLiteral("Bernd")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindWholeWord(c.text, c.word, r, c.whole), c.expected) << c.name;
}

TEST_F(TextServicesTest, CheckWordEntry)
{
    prog().srv().OwnNick = QStringLiteral("Annabell");
    prog().options().WordMatch = {QStringLiteral("Hallo")};
    struct Case
    {
        QString word;
        QString expected;
    };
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
        EXPECT_EQ(CheckWordEntry(c.word), c.expected) << c.word.toStdString();

    // With a channel open, no part of the own nickname may become a word.
    prog().chatSlots().ChannelSlot[4].Busy = true;
    EXPECT_EQ(
        CheckWordEntry(QStringLiteral("ANNA")),
        QStringLiteral("Das eingegebene Wort darf keinen Teil des eigenen Nicknamen beinhalten, solange du "
                       "dich in einem Channel befindest."));
    EXPECT_EQ(CheckWordEntry(QStringLiteral("Tschüss")), QString());
    prog().chatSlots().ChannelSlot[4].Busy = false;
}

TEST_F(TextServicesTest, FileLength)
{
    const QString empty = path(QStringLiteral("leer.txt"));
    QFile f(empty);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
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
    EXPECT_EQ(NickNumberList(), QStringLiteral("#Anna#3 #Bo#12 "));
    EXPECT_FALSE(ListRemoveWord(QStringLiteral("anna"))); // case-sensitive
    EXPECT_FALSE(ListRemoveWord(QStringLiteral("Ann")));
    // The popup removes, then adds, so a nick keeps one entry.
    EXPECT_TRUE(ListRemoveWord(QStringLiteral("Anna")));
    ListAddWord(QStringLiteral("Anna"), 5);
    EXPECT_EQ(NickNumberList(), QStringLiteral("#Bo#12 #Anna#5 "));
    // A blank in a nick does not end its entry early.
    ListAddWord(QStringLiteral("C d"), 7);
    EXPECT_TRUE(ListRemoveWord(QStringLiteral("C d")));
    EXPECT_EQ(NickNumberList(), QStringLiteral("#Bo#12 #Anna#5 "));
    EXPECT_TRUE(ListRemoveWord(QStringLiteral("Bo")));
    EXPECT_TRUE(ListRemoveWord(QStringLiteral("Anna")));
    EXPECT_EQ(NickNumberList(), QString());
    EXPECT_FALSE(ListRemoveWord(QStringLiteral("Anna")));
}
