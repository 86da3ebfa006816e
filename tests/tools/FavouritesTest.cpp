// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/MainLoadedFixture.h"

#include "core/common/Settings.h"
#include "tools/Favourites.h"

#include <QStringList>

// Checks that the user's links come through adding, deleting and a restart unchanged, both in the
// program's table and in the file behind it. The places are stored as "Wort1", "Wort2" and so on,
// each as "title#address", and belong to the table entries from kFirstUserBookmark on, behind the
// built-in ones. favourites() makes a new object for every call, so all state lies in the table
// and the file. stored() reads a raw line, and reloaded() fills the table from the file again,
// which shows what was really saved.
class FavouritesTest : public MainLoadedFixture<>
{
protected:
    Favourites::Table &table() { return prog().tables().BookmarkTable; }
    Favourites favourites() { return Favourites(table(), prog().paths().TextbasePfad); }
    QString stored(int n)
    {
        return ReadIni(prog().paths().TextbasePfad, QStringLiteral("Reader"),
                       QStringLiteral("Wort") + QString::number(n));
    }
    void store(const QStringList &titles)
    {
        for (const QString &title : titles)
            ASSERT_EQ(
                favourites().AddLink(title, QStringLiteral("http://") + title + QStringLiteral(".example/")),
                Favourites::Added::Stored);
    }
    // The user's titles after a restart.
    QStringList reloaded()
    {
        // Overwrites the table with what the file holds, so anything that was only in memory is
        // lost here.
        main().LoadTextbase();
        return favourites().titles().mid(kFirstUserBookmark);
    }
};

TEST_F(FavouritesTest, AddingStoresBehindTheLastAndSurvivesARestart)
{
    store({"a", "b", "c"});
    EXPECT_EQ(favourites().AddLink(QStringLiteral("d"), QStringLiteral("http://d.example/")),
              Favourites::Added::Stored);
    // The user's entries start at 13, so the fourth link is entry 16 and line "Wort4".
    EXPECT_EQ(table()[16].Title, QStringLiteral("d"));
    EXPECT_EQ(stored(4), QStringLiteral("d#http://d.example/"));
    EXPECT_EQ(stored(5), QString());
    EXPECT_EQ(reloaded(), (QStringList{"a", "b", "c", "d"}));
}

TEST_F(FavouritesTest, DeletingTheFirstOfThreeKeepsTheOtherTwo)
{
    store({"a", "b", "c"});
    EXPECT_TRUE(favourites().FavoriteDel(kFirstUserBookmark));
    // The later links move up one place, and the old last line has to be emptied; otherwise "c"
    // would come back twice after a restart.
    EXPECT_EQ(stored(1), QStringLiteral("b#http://b.example/"));
    EXPECT_EQ(stored(2), QStringLiteral("c#http://c.example/"));
    EXPECT_EQ(stored(3), QString());
    EXPECT_EQ(reloaded(), (QStringList{"b", "c"}));
    // Built-in entries stay.
    EXPECT_FALSE(favourites().FavoriteDel(kFirstUserBookmark - 1));
    EXPECT_FALSE(favourites().FavoriteDel(0));
}

TEST_F(FavouritesTest, ThirtyPlacesAreTheMost)
{
    QStringList titles;
    // Fills every user place with a title of its own, so the reload also proves number and order.
    for (int i = 0; i < kBookmarkCount - kFirstUserBookmark; ++i)
        titles << QStringLiteral("l") + QString::number(i);
    store(titles);
    EXPECT_EQ(favourites().AddLink(QStringLiteral("zu viel"), QStringLiteral("http://x.example/")),
              Favourites::Added::Full);
    EXPECT_EQ(reloaded(), titles);
}

TEST_F(FavouritesTest, TitlesLoseTheirSeparatorAndBlanks)
{
    struct Case
    {
        const char *title;
        Favourites::Added result;
        const char *stored;
    };
    // "#" separates title and address in the file and is taken out of the title. A title with
    // nothing left after that, or only blanks, is refused.
    const Case cases[] = {
        {"Mein#Link", Favourites::Added::Stored, "MeinLink"},
        {"  Platz  ", Favourites::Added::Stored, "Platz"},
        {"1", Favourites::Added::Stored, "1"},
        {"#", Favourites::Added::NoTitle, ""},
        {"   ", Favourites::Added::NoTitle, ""},
    };
    for (const Case &c : cases) {
        // A refused link must not leave a row behind, so the count is compared with this one.
        const int before = int(favourites().rows().size());
        EXPECT_EQ(favourites().AddLink(QString::fromUtf8(c.title), QStringLiteral("http://x.example/a#b")),
                  c.result)
            << c.title;
        if (c.result == Favourites::Added::Stored)
            EXPECT_EQ(favourites().titles().constLast(), QString::fromUtf8(c.stored)) << c.title;
        else
            EXPECT_EQ(int(favourites().rows().size()), before) << c.title;
    }
    // The address keeps its own "#": the line splits at the first one only.
    EXPECT_EQ(reloaded(), (QStringList{"MeinLink", "Platz", "1"}));
    EXPECT_EQ(table()[kFirstUserBookmark].Url, QStringLiteral("http://x.example/a#b"));
}

TEST_F(FavouritesTest, AFreeEntryInTheMiddleNeitherShiftsRowsNorLosesLinks)
{
    // A stored line "#" (an emptied place) leaves entry 14 free.
    WriteIni(prog().paths().TextbasePfad, QStringLiteral("Reader"), QStringLiteral("Wort1"),
             QStringLiteral("a#http://a.example/"));
    WriteIni(prog().paths().TextbasePfad, QStringLiteral("Reader"), QStringLiteral("Wort2"),
             QStringLiteral("#"));
    WriteIni(prog().paths().TextbasePfad, QStringLiteral("Reader"), QStringLiteral("Wort3"),
             QStringLiteral("c#http://c.example/"));
    main().LoadTextbase();
    // The free place is not shown, so rows and entries part here: "c" is one row behind "a" but
    // two entries. entryAt() translates a row into its entry.
    const int rowOfC = int(favourites().titles().indexOf(QStringLiteral("c")));
    EXPECT_EQ(favourites().entryAt(rowOfC), kFirstUserBookmark + 2);
    // One past the last row: no entry, so -1.
    EXPECT_EQ(favourites().entryAt(int(favourites().rows().size())), -1);
    // A new link fills the gap and "c" stays stored behind it.
    store({"b"});
    EXPECT_EQ(reloaded(), (QStringList{"a", "b", "c"}));
}

TEST_F(FavouritesTest, CharactersTheFileCannotKeepAreReportedAndShownAsStored)
{
    ASSERT_EQ(favourites().AddLink(QStringLiteral("Grüße \U0001F600 \u0100"),
                                   QStringLiteral("http://a.example/\u0100\u0100")),
              Favourites::Added::Stored);
    // Each lost character is named once, however often it occurs in title and address.
    EXPECT_TRUE(
        consoleText().contains(QStringLiteral("---Reader: Diese Zeichen kann die Favoritendatei nicht "
                                              "speichern, sie werden zu \"?\": \U0001F600\u0100")))
        << consoleText().toStdString();
    // The emoji takes two UTF-16 units in a QString but must become a single "?".
    EXPECT_EQ(stored(1), QStringLiteral("Grüße ? ?#http://a.example/??"));
    // The list shows what a restart reads back.
    EXPECT_EQ(favourites().titles().constLast(), QStringLiteral("Grüße ? ?"));
    EXPECT_EQ(table()[kFirstUserBookmark].Url, QStringLiteral("http://a.example/??"));
    EXPECT_EQ(reloaded(), QStringList{QStringLiteral("Grüße ? ?")});

    // Text the file can keep is stored without a word.
    const QString before = consoleText();
    store({"ok"});
    EXPECT_EQ(consoleText(), before);
}
