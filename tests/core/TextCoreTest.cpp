// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/QtPrinters.h"

#include "core/common/TextCore.h"

#include <gtest/gtest.h>

// Checks the text helpers against fixed results: replacement driven by two parallel lists, URL
// encoding, number formatting, in-place replacement and the search for a word. Apart from the
// number test, each test builds a table of a local Case struct and loops over it, so a new rule
// needs only a new row. EXPECT_EQ does not stop the loop, so one run reports every failing row,
// labelled with its name or its input. The tests share no state and can run in any order.
TEST(TextCoreTest, ReplaceList)
{
    struct Case
    {
        const char *name;
        QString text;
        QString finds;
        QString values;
        QString expected;
    };
    // The two lists are split at # and paired by position, and each pair works on the result of
    // the one before. With %a%#%b% and %b%#zwei, "%a% und %b%" first becomes "%b% und %b%" and
    // then "zwei und zwei", so the order of the pairs matters. A placeholder beyond the last value
    // stays in the text, while one paired with an empty value is removed.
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

TEST(TextCoreTest, URLEncode)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    // Letters and digits pass through, a blank becomes + and other characters become % with two
    // upper-case hex digits of their single-byte code. That code is the Windows-1252 one, as the
    // euro sign giving %80 shows; UTF-8 would give three bytes. A literal + has to become %2B, or
    // it would read as a blank.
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
        // Both functions run on the same row, so a change to one that is not made to the other
        // fails here.
        EXPECT_EQ(URLEncodeText(c.text), c.expected) << c.text.toStdString();
    }
}

TEST(TextCoreTest, Hex2AndZahlZuBuchstaben)
{
    EXPECT_EQ(Hex2(0), QStringLiteral("00"));
    EXPECT_EQ(Hex2(10), QStringLiteral("0A"));
    EXPECT_EQ(Hex2(228), QStringLiteral("E4"));
    // Two digits are a minimum, not a limit: larger numbers keep all their digits.
    EXPECT_EQ(Hex2(4096), QStringLiteral("1000"));
    EXPECT_EQ(ZahlZuBuchstaben(0), QStringLiteral("A"));
    EXPECT_EQ(ZahlZuBuchstaben(9), QStringLiteral("J"));
    // Each decimal digit maps to a letter, 0 to A up to 9 to J, so 10 is the digits 1 and 0, hence
    // BA.
    EXPECT_EQ(ZahlZuBuchstaben(10), QStringLiteral("BA"));
    EXPECT_EQ(ZahlZuBuchstaben(1234567890), QStringLiteral("BCDEFGHIJA"));
    // The results sort as text, not by value: BA comes before J although 10 is greater than 9.
    EXPECT_LT(ZahlZuBuchstaben(10), ZahlZuBuchstaben(9));
}

TEST(TextCoreTest, ReplaceAll)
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
    // The search goes on behind the inserted text, so "aa" with a replaced by aa ends at four
    // letters. The empty search needs its own row because QString::replace would insert the
    // replacement at every position.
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
        // ReplaceAll changes its argument in place, and the row is const, so it works on a copy.
        QString text = c.text;
        ReplaceAll(text, c.find, c.replacement, c.cs);
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

TEST(TextCoreTest, FindWholeWord)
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
    // The search ignores case and replaces the first hit only. With the flag set, a letter, digit
    // or underscore next to that hit rejects it, and no later hit is tried: "Annabell und Anna"
    // stays as it is although its last word would fit.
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
