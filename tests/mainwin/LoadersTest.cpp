// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/MainLoadedFixture.h"

#include "common/SystemServices.h"
#include "common/nStatus.h"
#include "core/common/Settings.h"
#include "core/platform/Ansi.h"
#include "core/platform/Files.h"
#include "core/platform/Registry.h"
#include "mainwin/MainMdi.h"
#include "options/aOptionen.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTemporaryDir>

// Runs the main window's loaders on real settings files and checks what they leave in the settings
// tables, the options dialog, the console text and the recorded message boxes. The base fixture
// has already loaded the program with the shipped files when a test begins. A typical test then
// rewrites one file, calls the matching loader again and compares the results. The tables and the
// dialog outlive such a call, so a test that depends on a starting value sets it first. A second
// fixture further down leaves the loading to the test, which can then change the files beforehand.
class LoadersTest : public MainLoadedFixture<>
{
protected:
    // The home folder is a fresh one: the default log folder depends on what it holds.
    void SetUp() override
    {
        // HOME has to be switched before the base SetUp, because that already loads the options
        // and works out the default log folder from the home folder.
        m_savedHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toLocal8Bit());
        MainLoadedFixture::SetUp();
    }
    void TearDown() override
    {
        // The program is taken down while HOME still names the temporary folder; the real value
        // comes back only afterwards.
        MainLoadedFixture::TearDown();
        qputenv("HOME", m_savedHome);
    }

    // Hands out a reference, so a test that writes through it changes the tables the loaders work
    // on.
    SettingsTables &tables() { return prog().tables(); }

    // Replaces a settings file by the given lines (CR LF, Windows-1252).
    void writeFile(const QString &relative, const QStringList &lines)
    {
        // join() puts line ends only between the lines, so one more is added to end the last line
        // as well.
        ASSERT_TRUE(
            Files::writeAll(path(relative), Ansi::encode(lines.join(QStringLiteral("\r\n")) + "\r\n")));
    }

    // Created together with the fixture object, so its path is valid before SetUp runs. GoogleTest
    // builds a new fixture for each test, which gives each one an empty home; the folder is
    // deleted with the object.
    QTemporaryDir m_home;
    QByteArray m_savedHome;
};

// Calls no loader itself: the values are those the fixture's start-up read from the shipped files.
// Changing a shipped ini file can therefore require a change here.
TEST_F(LoadersTest, ShippedFilesFillEveryTable)
{
    // Loaders report trouble in two ways, by a message box or by a console line with "---"; a
    // clean start shows neither.
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(consoleText().contains(QStringLiteral("---")));

    // sounds.ini: eleven named events, all off; the used ones name a shipped sound.
    ASSERT_EQ(options().Combo3.size(), 11);
    EXPECT_EQ(options().Combo3.at(0), QStringLiteral("Channelfenster geöffnet"));
    EXPECT_EQ(options().Combo3.at(10), QStringLiteral("Eigener Nick erwähnt"));
    EXPECT_EQ(options().Combo3Index, 0);
    for (const SoundEntry &s : tables().SoundTable)
        EXPECT_FALSE(s.Enabled);
    EXPECT_EQ(tables().SoundTable[0].File, QStringLiteral("\\sounds\\join.wav"));
    EXPECT_TRUE(tables().SoundTable[3].File.isEmpty());

    // kovs.ini: channel categories in sections 1.., dialog categories in 11..
    const auto &st = tables().ShortTextTable;
    // The first index is the category and the second the entry, where entry 0 holds the category's
    // own name and the texts start at 1. The channel and dialog sides share a row: key 0 of
    // section 1 goes to st[1][0].Name1, key 0 of section 11 to st[1][0].Name2.
    EXPECT_EQ(st[1][0].Name1, QStringLiteral("Begrüßung"));
    EXPECT_EQ(st[1][1].Name1, QStringLiteral("Hallo"));
    EXPECT_EQ(st[1][1].Content1, QStringLiteral("Hallo zusammen!"));
    EXPECT_EQ(st[2][0].Name1, QStringLiteral("Sonstiges"));
    EXPECT_EQ(st[1][0].Name2, QStringLiteral("Begrüßung"));
    EXPECT_EQ(st[1][1].Content2, QStringLiteral("Hallo, schön dich zu sehen!"));
    EXPECT_TRUE(st[3][0].Name1.isEmpty());
    EXPECT_EQ(options().Combo2, QStringList({QStringLiteral("Begrüßung"), QStringLiteral("Sonstiges")}));
    // nName counts from 0 while the texts count from 1, so nName[0] shows the name held in
    // st[1][1].
    EXPECT_EQ(options().nName[0], QStringLiteral("Hallo"));

    // personals.ini: entry 4 is the away text.
    const auto &pt = tables().PersonalsTable;
    EXPECT_TRUE(pt[4].Enabled);
    EXPECT_EQ(pt[4].Text, QStringLiteral("Ich bin gerade nicht am Rechner und melde mich später."));
    EXPECT_FALSE(pt[0].Enabled);
    EXPECT_EQ(options().PerCheck[4], 1);
    // The loader fills the program's table and the dialog's Pending copy; the two must agree after
    // a load.
    EXPECT_EQ(options().Pending.PersonalsTable[4].Text, pt[4].Text);
    EXPECT_EQ(options().PersonalsItems[4].size(), 3);

    // textbase.ini
    EXPECT_EQ(prog().tables().Autocorrect.first(), QStringLiteral("nciht\t => \tnicht"));
    EXPECT_TRUE(prog().tables().WordMatch.isEmpty());
    EXPECT_TRUE(prog().tables().Reject.isEmpty());
    EXPECT_EQ(tables().BookmarkTable[0].Title, QStringLiteral("Startseite"));
    EXPECT_EQ(tables().BookmarkTable[0].Url,
              QStringLiteral("https://talkoria.example/ext/startseite.php?sid=%sessionid%&buchid=%buchid%"));
    EXPECT_EQ(tables().BookmarkTable[11].Url, QStringLiteral("add"));
    // The user's own bookmarks start at index 13, so an empty title there means that the shipped
    // file brings none.
    EXPECT_TRUE(tables().BookmarkTable[13].Title.isEmpty());

    // optionen.ini: reconnect and auto-away on, task bar at the bottom.
    EXPECT_TRUE(tables().OptionFlags[2]);
    EXPECT_TRUE(tables().OptionFlags[3]);
    EXPECT_FALSE(tables().OptionFlags[0]);
    EXPECT_TRUE(options().Pending.OptionFlags[2]);
    // The default lies below the program folder only because the fresh home folder has no Kovra
    // folder with logs in it.
    EXPECT_EQ(tables().AutoLogPfad, prog().folder() + QStringLiteral("Logs/"));
    EXPECT_EQ(options().Text5, tables().AutoLogPfad);

    // proxy.ini
    EXPECT_EQ(tables().Proxy.Port, 1080);
    EXPECT_EQ(tables().Proxy.ID, QStringLiteral("0"));
    EXPECT_FALSE(tables().Proxy.Verwenden);
    EXPECT_EQ(options().txtProxyPort, QStringLiteral("1080"));

    // Layouts and the applied design.
    EXPECT_EQ(options().Layouts, QStringList{QStringLiteral("Standard")});
    EXPECT_EQ(options().LayoutsText, QStringLiteral("Standard"));
    EXPECT_EQ(tables().Design.ViewLayout[1].FontName, QStringLiteral("Arial"));
    EXPECT_EQ(tables().Design.ViewLayout[1].FontSize, 9);
}

TEST_F(LoadersTest, StartUpLoadsTheScriptAndRemembersItsPath)
{
    QByteArray bytes;
    ASSERT_TRUE(Files::readAll(path(QStringLiteral("script/standard.kov")), &bytes));
    // The shipped script must reach the editor unchanged apart from the decoding of its bytes.
    EXPECT_EQ(options().scriptText(), Ansi::decode(bytes));
    EXPECT_TRUE(options().scriptText().contains(
        QStringLiteral("[login]\r\ncout Angemeldet. Viel Spaß im Chat!\r\n")));
    // The registry key is derived from the program folder. cleanPath drops the trailing slash that
    // folder() carries, so the key must be formed from the cleaned path to be found again.
    EXPECT_EQ(program().registry().getValue(SafeFileName(QDir::cleanPath(prog().folder()))),
              prog().paths().ScriptPfad);
}

TEST_F(LoadersTest, UnreadableScriptLeavesEditorAndPathAsTheyWere)
{
    // Taken before the failing call, to show that the path is replaced only by a script that could
    // be read.
    const QString before = prog().paths().ScriptPfad;
    EXPECT_FALSE(options().LoadingFile(path(QStringLiteral("script/fehlt.kov"))));
    EXPECT_TRUE(options().scriptText().startsWith(QStringLiteral("// KovScript")));
    EXPECT_EQ(prog().paths().ScriptPfad, before);
    EXPECT_TRUE(consoleText().contains(QStringLiteral(":::Kein Kovrascript definiert")));
}

TEST_F(LoadersTest, ScriptLinesEndInCrLfAndBlanksStay)
{
    // Written directly, since writeFile would end the lines in CR LF. The literal is split after
    // \xDF because a hex escape takes in all hex digits that follow, and the "e" of the word would
    // be read as one of them.
    ASSERT_TRUE(Files::writeAll(path(QStringLiteral("script/lf.kov")), QByteArray("  [login]\ncout Gr\xFC\xDF"
                                                                                  "e  \n")));
    ASSERT_TRUE(options().LoadingFile(path(QStringLiteral("script/lf.kov"))));
    // Only the line ends change: the two blanks before the section name and the two after the last
    // word are kept.
    EXPECT_EQ(options().scriptText(), QStringLiteral("  [login]\r\ncout Grüße  \r\n"));
    EXPECT_EQ(prog().paths().ScriptPfad, path(QStringLiteral("script/lf.kov")));
}

TEST_F(LoadersTest, EveryLoaderCanRunAgainWithTheSameResult)
{
    const QStringList list2 = prog().tables().Autocorrect;
    const QStringList sounds = options().Combo3;
    const auto items = options().PersonalsItems;
    const auto bookmarks = tables().BookmarkTable;
    // Gives the user colours one entry to repeat. The part before "#" goes to UsercolorsA and the
    // part after it to UsercolorsB, at the same position; the empty second value adds nothing.
    writeFile(
        QStringLiteral("inis/optionen.ini"),
        {QStringLiteral("[Optionen]"), QStringLiteral("Usercolor1=Anna#255"), QStringLiteral("Usercolor2=")});

    // A loader that appended without emptying its list first would show here: the 11 sound names
    // would become 22 after the first round and 33 after the second.
    for (int round = 0; round < 2; ++round) {
        main().LoadTextbase();
        main().LoadOptionen();
        main().LoadLayoutList();
        main().LoadSounds();
        main().LoadProxy();
        main().LoadFixTexts();
        main().LoadPersonals();
    }
    EXPECT_EQ(prog().tables().Autocorrect, list2);
    EXPECT_EQ(options().Combo3, sounds);
    EXPECT_EQ(options().PersonalsItems, items);
    EXPECT_EQ(options().Layouts, QStringList{QStringLiteral("Standard")});
    EXPECT_EQ(tables().UsercolorsA, QStringList{QStringLiteral("Anna")});
    EXPECT_EQ(tables().UsercolorsB, QStringList{QStringLiteral("255")});
    for (int i = 0; i < kBookmarkCount; ++i)
        EXPECT_EQ(tables().BookmarkTable[i].Url, bookmarks[i].Url) << i;
}

TEST_F(LoadersTest, WordListsEndAtTheFirstEmptyOrRefusedValue)
{
    // Three ways for a list to end: Autokorrektur has no Wort2, so Wort3 is never reached; in
    // Wordmatch the refused "x" ends the list before "Tee"; Reject simply runs out after its
    // second word.
    writeFile(QStringLiteral("inis/textbase.ini"),
              {QStringLiteral("[Autokorrektur]"), QStringLiteral("Wort1=teh#the"),
               QStringLiteral("Wort3=dsa#das"), QStringLiteral("[Wordmatch]"), QStringLiteral("Wort1=Kaffee"),
               QStringLiteral("Wort2=x"), QStringLiteral("Wort3=Tee"), QStringLiteral("[Reject]"),
               QStringLiteral("Wort1=Spam"), QStringLiteral("Wort2=Werbung")});
    main().LoadTextbase();
    // The "#" between the wrong and the right spelling is replaced by the separator used in the
    // list, a tab on either side of the arrow.
    EXPECT_EQ(prog().tables().Autocorrect, QStringList{QStringLiteral("teh\t => \tthe")});
    EXPECT_EQ(prog().tables().WordMatch, QStringList{QStringLiteral("Kaffee")});
    EXPECT_EQ(prog().tables().Reject, QStringList({QStringLiteral("Spam"), QStringLiteral("Werbung")}));
}

TEST_F(LoadersTest, AtMostEighteenUserBookmarks)
{
    QStringList lines{QStringLiteral("[Reader]")};
    // Two more than there is room for. arg() replaces each %1, so the number appears in key, title
    // and address alike.
    for (int n = 1; n <= 20; ++n)
        lines.append(QStringLiteral("Wort%1=Seite %1#https://example.org/%1").arg(n));
    writeFile(QStringLiteral("inis/textbase.ini"), lines);
    main().LoadTextbase();
    EXPECT_EQ(tables().BookmarkTable[13].Title, QStringLiteral("Seite 1"));
    EXPECT_EQ(tables().BookmarkTable[13].Url, QStringLiteral("https://example.org/1"));
    // WortN goes to index 12 + N: Wort1 to 13 and Wort18 to 30, the last slot for user entries.
    EXPECT_EQ(tables().BookmarkTable[30].Title, QStringLiteral("Seite 18"));
    // The separator line just before the user's entries must survive the load.
    EXPECT_EQ(tables().BookmarkTable[12].Title, QStringLiteral("----------------------"));
}

TEST_F(LoadersTest, OptionValues)
{
    // The flags cover the spellings a file may hold: 1, 2, True and wahr count as on, -1 and a
    // missing key as off. The user colours mix usable and unusable entries, and SortOrderS holds
    // text where a number belongs.
    writeFile(QStringLiteral("inis/optionen.ini"),
              {QStringLiteral("[Optionen]"), QStringLiteral("Optionen0=1"), QStringLiteral("Optionen4=True"),
               QStringLiteral("Optionen5=2"), QStringLiteral("Optionen6=wahr"),
               QStringLiteral("Optionen7=-1"), QStringLiteral("Optionen24=1"), QStringLiteral("Optionen38=1"),
               QStringLiteral("FAVChan2=#Lobby"), QStringLiteral("AutoLogPfad=/srv/logs/"),
               QStringLiteral("Usercolor1=ab#1"), QStringLiteral("Usercolor2=Bernd#65280"),
               QStringLiteral("Usercolor3=keineFarbe"), QStringLiteral("Usercolor4=Carla#16711680"),
               QStringLiteral("SortKeyS=3"), QStringLiteral("SortOrderS=abc")});
    main().LoadOptionen();
    const auto &f = tables().OptionFlags;
    EXPECT_TRUE(f[0]);
    EXPECT_TRUE(f[4]);
    EXPECT_TRUE(f[5]);
    EXPECT_TRUE(f[6]);
    EXPECT_FALSE(f[7]); // -1 is not one of the values read as on
    EXPECT_TRUE(f[38]);
    EXPECT_FALSE(f[1]);
    // The dialog's copy takes the value as interpreted, so it follows the same rule as the table:
    // 2 is on, -1 is off.
    EXPECT_TRUE(options().Pending.OptionFlags[5]);
    EXPECT_FALSE(options().Pending.OptionFlags[7]);
    // LoadOptionen also brings the main window into line with the options; no further call is
    // needed to apply them.
    EXPECT_TRUE(main().Autokorrekt->isChecked());
    EXPECT_TRUE(main().TaskbarTop);
    EXPECT_EQ(main().statusBar()->font().family(), QStringLiteral("Arial Black"));
    EXPECT_EQ(tables().FAVChan[2], QStringLiteral("#Lobby"));
    EXPECT_TRUE(tables().FAVChan[0].isEmpty());
    EXPECT_EQ(options().Text5, QStringLiteral("/srv/logs/"));
    // Unlike in the word lists, a refused entry does not end the reading: Usercolor1 and
    // Usercolor3 are dropped, while 2 and 4 move up to positions 0 and 1. Names and colours must
    // be dropped together, or the two lists would no longer match by position.
    EXPECT_EQ(tables().UsercolorsA, QStringList({QStringLiteral("Bernd"), QStringLiteral("Carla")}));
    EXPECT_EQ(tables().UsercolorsB, QStringList({QStringLiteral("65280"), QStringLiteral("16711680")}));
    EXPECT_EQ(tables().SortKeyS, 3);
    // A sort value that is not a number is read as 0.
    EXPECT_EQ(tables().SortOrderS, 0);
}

TEST_F(LoadersTest, MissingOptionsGiveTheDefaults)
{
    // The file exists and is readable but holds no keys, so the loader falls back key by key and
    // does not put the shipped file in its place.
    writeFile(QStringLiteral("inis/optionen.ini"), {QStringLiteral("; leer")});
    main().LoadOptionen();
    // The fixture's load had switched flags 2 and 3 on. A missing key must turn a flag off, not
    // leave it as it was.
    for (bool flag : tables().OptionFlags)
        EXPECT_FALSE(flag);
    EXPECT_EQ(tables().AutoLogPfad, prog().folder() + QStringLiteral("Logs/"));
    EXPECT_EQ(tables().SortKeyS, 0);
    EXPECT_FALSE(main().TaskbarTop);
}

TEST_F(LoadersTest, LogsStayWhereEarlierVersionsPutThem)
{
    // An empty ~/Kovra holds no logs; one with logs in it stays the log folder.
    ASSERT_TRUE(QDir().mkpath(m_home.filePath(QStringLiteral("Kovra"))));
    main().LoadOptionen();
    EXPECT_EQ(tables().AutoLogPfad, prog().folder() + QStringLiteral("Logs/"));
    // A single subfolder is enough for the Kovra folder to count as holding logs.
    ASSERT_TRUE(QDir().mkpath(m_home.filePath(QStringLiteral("Kovra/Lobby"))));
    // The default is worked out anew at this load, so the same options file now gives another
    // folder than a moment ago.
    main().LoadOptionen();
    EXPECT_EQ(tables().AutoLogPfad, m_home.filePath(QStringLiteral("Kovra/")));
    EXPECT_EQ(options().Text5, tables().AutoLogPfad);
    // A folder the user chose is kept.
    writeFile(QStringLiteral("inis/optionen.ini"),
              {QStringLiteral("[Optionen]"), QStringLiteral("AutoLogPfad=/srv/logs/")});
    // Kovra with its subfolder still exists here, which shows that a path in the file takes
    // precedence over it.
    main().LoadOptionen();
    EXPECT_EQ(tables().AutoLogPfad, QStringLiteral("/srv/logs/"));
}

TEST_F(LoadersTest, ABrokenOptionsFileIsKeptAsideAndTheDefaultsTakeItsPlace)
{
    QByteArray shipped;
    // Read from the shipped data, not from the program's folder, because the test overwrites the
    // copy there.
    ASSERT_TRUE(Files::readAll(QStringLiteral(KOVRA_SHIPPED_DATA "/inis/optionen.ini"), &shipped));
    // The first sample contains zero bytes, so its length of 17 is given explicitly; otherwise the
    // array would end at the first of them. Its literal is split after \x7f to keep the "E" out of
    // the hex escape. The second sample is readable text with a key but no section header.
    const QByteArray garbage[] = {
        QByteArray("\x7f"
                   "ELF\x02\x01\x01\0\0\0 binary",
                   17),
        "Das ist keine Ini-Datei.\r\nOptionen1=1\r\n",
    };
    const QString file = path(QStringLiteral("inis/optionen.ini"));
    // The second round finds ".defekt" already taken and has to move on to ".defekt.1"; the first
    // file must not be overwritten.
    const QString keptNames[] = {file + QStringLiteral(".defekt"), file + QStringLiteral(".defekt.1")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Files::writeAll(file, garbage[i]));
        // Cleared so that the flags found on afterwards can only come from this load, not from the
        // fixture or the previous round.
        tables().OptionFlags.fill(false);
        main().LoadOptionen();
        QByteArray now;
        ASSERT_TRUE(Files::readAll(file, &now));
        EXPECT_EQ(now, shipped);
        // The shipped defaults: reconnect and auto-away on.
        EXPECT_TRUE(tables().OptionFlags[2]);
        EXPECT_TRUE(tables().OptionFlags[3]);
        // Nothing is lost: each broken file is kept whole under a name of its own.
        QByteArray kept;
        ASSERT_TRUE(Files::readAll(keptNames[i], &kept));
        EXPECT_EQ(kept, garbage[i]);
        // The message gives the kept file's name without its folder. The console is not emptied
        // between rounds, but the names differ, so the first round's line cannot satisfy the
        // second.
        EXPECT_TRUE(
            consoleText().contains(QStringLiteral("--- optionen.ini war beschädigt und wurde auf die "
                                                  "Vorgaben zurückgesetzt; die alte Datei liegt als ") +
                                   QFileInfo(keptNames[i]).fileName() + QStringLiteral(" daneben.")));
    }
    // A file that only holds comments is empty, not broken.
    writeFile(QStringLiteral("inis/optionen.ini"), {QStringLiteral("; leer")});
    main().LoadOptionen();
    // The name a third broken file would get; its absence shows that nothing was set aside.
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".defekt.2")));
}

TEST_F(LoadersTest, WindowGeometryIsRestoredFromTwips)
{
    // A pixel is 15 twips here: 6000 / 15 = 400 wide, 4500 / 15 = 300 high, 150 / 15 = 10 from the
    // left and 300 / 15 = 20 from the top. OptionX and its companions belong to the console's
    // frame, OptionY to the main window.
    writeFile(QStringLiteral("inis/optionen.ini"),
              {QStringLiteral("[Optionen]"), QStringLiteral("OptionX=0"), QStringLiteral("OptionXWidth=6000"),
               QStringLiteral("OptionXHeight=4500"), QStringLiteral("OptionXLeft=150"),
               QStringLiteral("OptionXTop=300"), QStringLiteral("OptionY=2")});
    main().LoadOptionen();
    // The geometry is applied to the MDI frame around the console, not to the console widget
    // itself.
    auto *frame = qobject_cast<QMdiSubWindow *>(prog().console().parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->geometry(), QRect(10, 20, 400, 300));
    EXPECT_TRUE(main().windowState() & Qt::WindowMaximized);
}

TEST_F(LoadersTest, UnusableGeometryValuesAreSkipped)
{
    auto *frame = qobject_cast<QMdiSubWindow *>(prog().console().parentWidget());
    ASSERT_NE(frame, nullptr);
    // A known starting place, so that a skipped value can be told from one that was applied.
    frame->setGeometry(5, 6, 300, 200);
    writeFile(QStringLiteral("inis/optionen.ini"),
              {QStringLiteral("[Optionen]"), QStringLiteral("OptionX=0"),
               QStringLiteral("OptionXWidth=breit"), QStringLiteral("OptionXHeight=-4500"),
               QStringLiteral("OptionXLeft=1e300"), QStringLiteral("OptionXTop=150"),
               QStringLiteral("OptionY=normal")});
    main().LoadOptionen();
    // Each value is judged on its own. The text, the negative height and the huge left position
    // leave 300, 200 and 5 as they were, while the valid top of 150 twips still moves the frame to
    // 10.
    EXPECT_EQ(frame->geometry(), QRect(5, 10, 300, 200));
    EXPECT_FALSE(main().windowState() & Qt::WindowMaximized);
}

TEST_F(LoadersTest, QuickTextCounts)
{
    struct Case
    {
        const char *name;
        // Appended to "Max1=", so an empty string gives a key without a value.
        QString max1;
        int categories; // channel categories listed
        bool error;
    };
    const Case cases[] = {
        {"two", QStringLiteral("2"), 2, false},
        {"above ten is lowered to ten", QStringLiteral("12"), 10, false},
        {"missing means none", QString(), 0, false},
        {"negative means none", QStringLiteral("-3"), 0, false},
        {"not a number", QStringLiteral("viele"), 0, true},
    };
    for (const Case &c : cases) {
        QStringList lines{QStringLiteral("[Max]"), QStringLiteral("Max1=") + c.max1,
                          QStringLiteral("Max2=0")};
        // Eleven sections are written although at most ten may be listed. Section 11 is also the
        // first dialog category, so reading past ten would list a dialog category among the
        // channel ones.
        for (int cat = 1; cat <= 11; ++cat)
            lines << QStringLiteral("[%1]").arg(cat) << QStringLiteral("0=Kategorie %1").arg(cat)
                  << QStringLiteral("1=Knopf#Text %1").arg(cat);
        writeFile(QStringLiteral("inis/kovs.ini"), lines);
        // Boxes pile up over the cases and the category list keeps its content, so both are
        // emptied to make the counts belong to this case.
        m_boxes.clear();
        options().Combo2.clear();
        main().LoadFixTexts();
        // When the count is not a number, only the box is checked; what the tables hold then is
        // left open.
        if (c.error) {
            ASSERT_EQ(m_boxes.size(), 1u) << c.name;
            EXPECT_EQ(m_boxes[0].text, QStringLiteral("Fehler beim Laden der ShortTexte!!"));
            EXPECT_EQ(m_boxes[0].title, QStringLiteral("ACHTUNG!"));
            continue;
        }
        EXPECT_TRUE(m_boxes.empty()) << c.name;
        EXPECT_EQ(options().Combo2.size(), c.categories) << c.name;
        // Max2=0 keeps the dialog side empty even though section 11 is in the file.
        EXPECT_TRUE(tables().ShortTextTable[1][0].Name2.isEmpty()) << c.name;
    }
}

TEST_F(LoadersTest, ReloadingQuickTextsDropsCategoriesTheFileDoesNotHold)
{
    // Stands for a category entered but not saved. The shipped file has only two channel
    // categories, so a reload must clear the third, both its name and its texts.
    tables().ShortTextTable[3][0].Name1 = QStringLiteral("Neu, nicht gespeichert");
    tables().ShortTextTable[3][1].Name1 = QStringLiteral("Knopf");
    main().LoadFixTexts();
    EXPECT_TRUE(tables().ShortTextTable[3][0].Name1.isEmpty());
    EXPECT_TRUE(tables().ShortTextTable[3][1].Name1.isEmpty());
    EXPECT_EQ(options().Combo2.size(), 2);
}

TEST_F(LoadersTest, SoundEvents)
{
    writeFile(QStringLiteral("inis/sounds.ini"),
              {QStringLiteral("[0]"), QStringLiteral("Metrix=Channel"), QStringLiteral("Enable=1"),
               QStringLiteral("Syntax=0"), QStringLiteral("[1]"), QStringLiteral("Enable=1"),
               QStringLiteral("Syntax=/sounds/x.wav"), QStringLiteral("[2]"), QStringLiteral("Metrix=Op"),
               QStringLiteral("Enable=0"), QStringLiteral("Syntax=/sounds/op.wav")});
    // Filled beforehand because section 1 has no Metrix key; only an existing value can show that
    // such an event is skipped.
    tables().SoundTable[1] = {true, QStringLiteral("vorher.wav")};
    main().LoadSounds();
    EXPECT_EQ(options().Combo3, QStringList({QStringLiteral("Channel"), QStringLiteral("Op")}));
    // Maps the rows of the list to event numbers. Event 1 is not listed, so row 1 stands for event
    // 2; the row must not be used as an index into SoundTable.
    EXPECT_EQ(options().Combo3Events, QList<int>({0, 2}));
    EXPECT_TRUE(tables().SoundTable[0].Enabled);
    // A Syntax of 0 means no sound file and is not taken as a file name, while the event itself
    // stays on.
    EXPECT_TRUE(tables().SoundTable[0].File.isEmpty());
    EXPECT_EQ(tables().SoundTable[1].File, QStringLiteral("vorher.wav")); // no name: left untouched
    EXPECT_FALSE(tables().SoundTable[2].Enabled);
    EXPECT_EQ(tables().SoundTable[2].File, QStringLiteral("/sounds/op.wav"));
}

TEST_F(LoadersTest, ProxyReportsAValueOutOfRangeAndReadsTheOtherKeys)
{
    struct Case
    {
        const char *name;
        const char *id;
        const char *port;
        const char *use;
        const char *expectedId;
        quint16 expectedPort;
        bool expectedUse;
        const char *reported; // the console line's key and value, or nullptr
    };
    // A port must fit 16 bits, so 65535 is accepted and 70000 reported; the user id goes up to
    // 4294967295, the highest 32-bit number. A refused value leaves 1080, "0" or off, and the
    // other keys still count.
    const Case cases[] = {
        {"all numbers", "7", "3128", "-1", "7", 3128, true, nullptr},
        {"port above 32767", "7", "40000", "-1", "7", 40000, true, nullptr},
        {"highest port and user id", "4294967295", "65535", "1", "4294967295", 65535, true, nullptr},
        {"port not a number", "7", "abc", "-1", "7", 1080, true, "Port=abc"},
        {"port beyond 16 bits", "7", "70000", "-1", "7", 1080, true, "Port=70000"},
        {"negative port", "7", "-1", "-1", "7", 1080, true, "Port=-1"},
        {"negative user id", "-5", "8080", "-1", "0", 8080, true, "ID=-5"},
        {"use flag not a number", "7", "8080", "ja", "7", 8080, false, "Verwenden=ja"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QStringLiteral("inis/proxy.ini"),
                  {QStringLiteral("[Proxy]"), QStringLiteral("Host=proxy.example"),
                   QStringLiteral("ID=") + QLatin1String(c.id),
                   QStringLiteral("Port=") + QLatin1String(c.port),
                   QStringLiteral("Verwenden=") + QLatin1String(c.use), QStringLiteral("LokalVerwenden=-1")});
        // Back to the starting values, or a refused port would show the previous case's number:
        // "abc" comes right after 65535.
        tables().Proxy = {};
        tables().Proxy.Port = 1080;
        tables().Proxy.ID = QStringLiteral("0");
        // Empties the console, so that a report found below comes from this case alone.
        prog().console().Verarbeite(QStringLiteral("cls"));
        main().LoadProxy();
        EXPECT_EQ(tables().Proxy.Host, QStringLiteral("proxy.example"));
        EXPECT_EQ(tables().Proxy.ID, QLatin1String(c.expectedId));
        EXPECT_EQ(tables().Proxy.Port, c.expectedPort);
        EXPECT_EQ(tables().Proxy.Verwenden, c.expectedUse);
        EXPECT_TRUE(tables().Proxy.LokalVerwenden); // the key after the bad one is still read
        EXPECT_EQ(options().txtProxyPort, QString::number(c.expectedPort));
        EXPECT_EQ(options().cProxy1, c.expectedUse ? 1 : 0);
        const QString line = QStringLiteral("---Ungültiger Wert in proxy.ini: ");
        if (c.reported)
            EXPECT_TRUE(consoleText().contains(line + QLatin1String(c.reported)))
                << consoleText().toStdString();
        else
            EXPECT_FALSE(consoleText().contains(line));
    }
}

TEST_F(LoadersTest, PersonalTexts)
{
    struct Case
    {
        const char *name;
        QString value;
        bool enabled;
        int check;
        QString text;
    };
    // A leading digit is the state and is cut off the text, even when it is not a known state:
    // "7Hallo" gives "Hallo", switched off. Without a digit nothing is cut.
    const Case cases[] = {
        {"on", QStringLiteral("1Hallo"), true, 1, QStringLiteral("Hallo")},
        {"off", QStringLiteral("0Hallo"), false, 0, QStringLiteral("Hallo")},
        {"grey counts as on", QStringLiteral("2Hallo"), true, 2, QStringLiteral("Hallo")},
        {"empty", QString(), false, 0, QString()},
        {"no state digit keeps the whole text", QStringLiteral("Hallo"), false, 0, QStringLiteral("Hallo")},
        {"other digit is off", QStringLiteral("7Hallo"), false, 0, QStringLiteral("Hallo")},
    };
    for (const Case &c : cases) {
        writeFile(QStringLiteral("inis/personals.ini"),
                  {QStringLiteral("[3]"), QStringLiteral("0=") + c.value, QStringLiteral("1=Eins"),
                   QStringLiteral("3=Drei")});
        // LoadPersonals leaves a grey box grey, so without this reset the 2 from the grey case
        // would still be there in the "empty" case, which expects 0.
        options().PerCheck[3] = 0;
        main().LoadPersonals();
        EXPECT_EQ(tables().PersonalsTable[3].Enabled, c.enabled) << c.name;
        EXPECT_EQ(tables().PersonalsTable[3].Text, c.text) << c.name;
        EXPECT_EQ(options().PerCheck[3], c.check) << c.name;
        EXPECT_EQ(options().Pending.PersonalsTable[3].Text, c.text) << c.name;
        // Key 2 is missing from the file but keeps its place as an empty string, so that position
        // and key number still match: key 3 is at index 2.
        EXPECT_EQ(options().PersonalsItems[3],
                  QStringList({QStringLiteral("Eins"), QString(), QStringLiteral("Drei")}))
            << c.name;
    }
}

// The shipped entry 0 is off, yet its box is not set back to 0. The box and Enabled can therefore
// differ after a load, and one must not be derived from the other.
TEST_F(LoadersTest, AGreyPersonalCheckBoxStaysGrey)
{
    options().PerCheck[0] = 2;
    main().LoadPersonals();
    EXPECT_EQ(options().PerCheck[0], 2);
    EXPECT_FALSE(tables().PersonalsTable[0].Enabled);
}

TEST_F(LoadersTest, LayoutListShowsTheRememberedLayout)
{
    ASSERT_TRUE(
        QFile::copy(path(QStringLiteral("Layouts/Standard.lay")), path(QStringLiteral("Layouts/Nacht.lay"))));
    // The ending is matched whatever its case, and the name is listed without it.
    ASSERT_TRUE(
        QFile::copy(path(QStringLiteral("Layouts/Standard.lay")), path(QStringLiteral("Layouts/Gross.LAY"))));
    // Neither a nameless hidden file, a folder nor another kind of file is a layout.
    ASSERT_TRUE(Files::writeAll(path(QStringLiteral("Layouts/.lay")), QByteArray()));
    // The ending alone is not enough: this folder has the right one and must still be left out.
    ASSERT_TRUE(Files::makePath(path(QStringLiteral("Layouts/Ordner.lay"))));
    ASSERT_TRUE(Files::writeAll(path(QStringLiteral("Layouts/Notiz.lay.txt")), QByteArray()));
    program().registry().setValue(QStringLiteral("Layout"), QStringLiteral("Nacht"));
    main().LoadLayoutList();
    EXPECT_EQ(options().Layouts,
              QStringList({QStringLiteral("Gross"), QStringLiteral("Nacht"), QStringLiteral("Standard")}));
    // The selected name comes from the registry value, not from the order of the list.
    EXPECT_EQ(options().LayoutsText, QStringLiteral("Nacht"));

    program().registry().setValue(QStringLiteral("Layout"), QString());
    main().LoadLayoutList();
    // With no remembered name the choice falls on Standard, although Gross is first in the list.
    EXPECT_EQ(options().LayoutsText, QStringLiteral("Standard"));
}

// Builds on the plain program fixture, so the main window is not loaded yet and the test can
// prepare the files before it starts the load itself.
class FirstStartTest : public ProgramFixture
{
};

TEST_F(FirstStartTest, NoLayoutFileWritesStandardFromTheEditor)
{
    // Must happen before MDIForm_Load, which is where the missing layout is noticed and written.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Layouts/Standard.lay"))));
    ASSERT_TRUE(prog().mainMdi().MDIForm_Load());
    aOptionen &options = prog().options();
    EXPECT_EQ(options.Layouts, QStringList{QStringLiteral("Standard")});
    EXPECT_EQ(options.LayoutsText, QStringLiteral("Standard"));
    // The new layout is also remembered, so it is the one selected at the next load.
    EXPECT_EQ(program().registry().getValue(QStringLiteral("Layout")), QStringLiteral("Standard"));
    const QString file = path(QStringLiteral("Layouts/Standard.lay"));
    EXPECT_EQ(ReadIni(file, QStringLiteral("Laymatrix"), QStringLiteral("ForeColor1")),
              QStringLiteral("1323685"));
    // Nothing had been applied yet when it was written.
    EXPECT_EQ(ReadIni(file, QStringLiteral("Laymatrix"), QStringLiteral("Font0")), QString());
    // The file holds an empty font name and size 0 at this point. The load that follows must not
    // take these over, hence the check for Arial in size 9 below.
    EXPECT_EQ(ReadIni(file, QStringLiteral("Laymatrix"), QStringLiteral("Size0")), QStringLiteral("0"));
    // Loading it back keeps a usable font.
    EXPECT_EQ(prog().tables().Design.ViewLayout[0].FontName, QStringLiteral("Arial"));
    EXPECT_EQ(prog().tables().Design.ViewLayout[0].FontSize, 9);
}
