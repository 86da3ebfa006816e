// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ProgramFixture.h"

#include "core/common/Settings.h"
#include "core/platform/Ansi.h"
#include "core/platform/Files.h"
#include "core/platform/ProfileIni.h"
#include "mainwin/MainMdi.h"
#include "options/aOptionen.h"

#include <QDir>
#include <QStatusBar>

#include <sys/stat.h>

namespace {

// m_shipped holds the shipped bytes in this same order, index for index, so both are walked with
// one counter.
const QStringList kSettingsFiles = {
    QStringLiteral("inis/sounds.ini"),      QStringLiteral("inis/kovs.ini"),
    QStringLiteral("inis/personals.ini"),   QStringLiteral("inis/textbase.ini"),
    QStringLiteral("inis/optionen.ini"),    QStringLiteral("inis/proxy.ini"),
    QStringLiteral("Layouts/Standard.lay"),
};

QByteArray bytesOf(const QString &file)
{
    QByteArray bytes;
    Files::readAll(file, &bytes);
    return bytes;
}

QString textOf(const QString &file)
{
    return Ansi::decode(bytesOf(file));
}

// Tells whether a file was replaced by a new one, which a look at equal content cannot show. 0
// means that stat failed.
ino_t inodeOf(const QString &file)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// Runs the options dialog's writers and the main window's loaders against real settings files.
// Writers take their input partly from the shared tables, partly from the dialog's own fields such
// as Pending, PerCheck and Text5, so a test has to change the source that its writer reads.
class SettingsWritersTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // The files are read before MDIForm_Load(), so that anything loading itself might write
        // counts as a difference as well.
        for (const QString &f : kSettingsFiles)
            m_shipped.append(bytesOf(path(f)));
        ASSERT_TRUE(main().MDIForm_Load());
    }

    MainMdi &main() { return prog().mainMdi(); }
    aOptionen &options() { return prog().options(); }
    SettingsTables &tables() { return prog().tables(); }

    // Nothing is cleared here first; replacing or emptying old entries is up to the loaders.
    void loadAll()
    {
        main().LoadFixTexts();
        main().LoadPersonals();
        main().LoadSounds();
        main().LoadTextbase();
        main().LoadOptionen();
        main().LoadLayoutList();
        main().LoadProxy();
        options().LayoutLoad(true);
    }

    // Every writer, each fed as its page feeds it.
    void writeAll()
    {
        options().SaveOptions();
        options().SaveProxy();
        options().SaveShortTexts();
        options().RefreshPersonals();
        options().SaveAutokorrektur();
        options().SaveWordmatch();
        options().SaveReject();
        // SaveSound() stores a single row, the chosen one, from Text1 and Check4. The loop
        // therefore does for each row what a user would: choose it, fill both fields, save.
        // Combo3Events gives the event behind a row, since events without a name have no row and
        // the two numbers can differ.
        for (int row = 0; row < options().Combo3.size(); ++row) {
            const SoundEntry &s = tables().SoundTable[options().Combo3Events.at(row)];
            options().Combo3Index = row;
            options().Text1 = s.File;
            options().Check4 = s.Enabled ? 1 : 0;
            options().SaveSound();
        }
        options().LayoutSave();
    }

    // The loaded settings as text, to compare two loads.
    QStringList snapshot()
    {
        // A value is known by its place in the list alone, so a table that came back one entry
        // shorter shifts all that follows and shows up as a difference.
        const SettingsTables &t = tables();
        const aOptionen &o = options();
        QStringList out;
        for (bool f : t.OptionFlags)
            out << QString::number(f);
        for (const SoundEntry &s : t.SoundTable)
            out << QString::number(s.Enabled) << s.File;
        out << t.Proxy.Host << t.Proxy.ID << QString::number(t.Proxy.Port)
            << QString::number(t.Proxy.Verwenden) << QString::number(t.Proxy.LokalVerwenden);
        for (const auto &category : t.ShortTextTable)
            for (const ShortTextRecord &r : category)
                out << r.Name1 << r.Content1 << r.Name2 << r.Content2;
        for (const PersonalEntry &p : t.PersonalsTable)
            out << QString::number(p.Enabled) << p.Text;
        for (const Bookmark &b : t.BookmarkTable)
            out << b.Title << b.Url;
        out << t.AutoLogPfad << t.Autocorrect << t.WordMatch << t.Reject << o.Combo3 << o.Layouts
            << o.LayoutsText;
        for (const auto &s : o.Style)
            out << QString::number(s.ForeColor) << QString::number(s.Bold) << QString::number(s.Italic)
                << QString::number(s.Underline) << s.FontName << QString::number(s.FontSize);
        for (qint32 c : o.LayfrmBackColor)
            out << QString::number(c);
        out << QString::number(o.MarkedBackColor);
        for (int c : o.Check1)
            out << QString::number(c);
        for (const ViewLayoutRecord &v : t.Design.ViewLayout)
            out << v.FontName << QString::number(v.FontSize);
        return out;
    }

    QList<QByteArray> m_shipped;
};

TEST_F(SettingsWritersTest, WritingUnchangedSettingsKeepsEveryShippedFileByteForByte)
{
    // Nothing was changed since loading, so each file has to come out as shipped, with its order,
    // blank lines and CR LF ends.
    writeAll();
    for (int i = 0; i < kSettingsFiles.size(); ++i) {
        QByteArray expected = m_shipped.at(i);
        // The shipped options leave the log folder to the default in the program folder.
        if (kSettingsFiles.at(i) == QLatin1String("inis/optionen.ini"))
            expected.replace("AutoLogPfad=\r\n", Ansi::encode(QStringLiteral("AutoLogPfad=") +
                                                              prog().folder() + QStringLiteral("Logs/\r\n")));
        EXPECT_EQ(bytesOf(path(kSettingsFiles.at(i))), expected) << qPrintable(kSettingsFiles.at(i));
    }
    EXPECT_FALSE(consoleText().contains(QStringLiteral("---")));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SettingsWritersTest, LoadWriteLoadGivesTheSameTables)
{
    // Each value is set where its writer reads it: word lists and proxy in the tables, flags and
    // personal texts in Pending, the log folder in Text5. An autocorrect entry is kept as word,
    // tab, arrow, tab, replacement.
    prog().tables().Autocorrect.append(QStringLiteral("teh\t => \tthe"));
    prog().tables().WordMatch = {QStringLiteral("Kaffee"), QStringLiteral("Kuchen")};
    prog().tables().Reject = {QStringLiteral("Werbung")};
    options().Pending.OptionFlags[0] = true;
    options().Pending.OptionFlags[14] = true;
    options().Text5 = QStringLiteral("/home/anna/Chatlogs/");
    tables().Proxy = {QStringLiteral("proxy.example"), QStringLiteral("42"), 3128, true, false};
    tables().ShortTextTable[3][0].Name1 = QStringLiteral("Neu");
    tables().ShortTextTable[3][2] = {QStringLiteral("Hi"), QStringLiteral("Hi #1"), {}, {}};
    tables().SoundTable[7] = {true, QStringLiteral("/sounds/mail.wav")};
    options().PerCheck[5] = 1;
    options().Pending.PersonalsTable[5].Text = QStringLiteral("Später, bitte.");
    options().Style[11].Italic = true;
    tables().Design.ViewLayout[3].FontName = QStringLiteral("DejaVu Sans");
    tables().Design.ViewLayout[3].FontSize = 11;
    options().Style[20].FontName = QStringLiteral("DejaVu Sans");
    options().Style[20].FontSize = 11;
    writeAll();
    loadAll();
    // Two loads are compared rather than the set values with a load, so the first write may bring
    // values into their stored form. Since two equally empty loads would also match, the three
    // checks at the end make sure that set values came through.
    const QStringList first = snapshot();
    writeAll();
    loadAll();
    EXPECT_EQ(snapshot(), first);
    EXPECT_EQ(tables().ShortTextTable[3][2].Content1, QStringLiteral("Hi #1"));
    EXPECT_EQ(tables().Proxy.Port, 3128);
    EXPECT_TRUE(tables().SoundTable[7].Enabled);
}

TEST_F(SettingsWritersTest, ShorterListsLeaveTheirOldTailBehindTheEndMarker)
{
    const QString file = path(QStringLiteral("inis/textbase.ini"));
    prog().tables().Autocorrect.clear();
    for (int n = 1; n <= 5; ++n)
        prog().tables().Autocorrect.append(QStringLiteral("w%1\t => \tr%1").arg(n));
    options().SaveAutokorrektur();
    // Five entries, then three. The second save writes w1 to w3 and an empty Wort4 as the end;
    // Wort5 is not removed and still reads w5#r5. The loader must therefore stop at the first
    // empty value and not go by the keys present, or w5 would come back.
    prog().tables().Autocorrect = prog().tables().Autocorrect.mid(0, 3);
    options().SaveAutokorrektur();

    const QString section = QStringLiteral("Autokorrektur");
    EXPECT_EQ(ReadIni(file, section, QStringLiteral("Wort3")), QStringLiteral("w3#r3"));
    EXPECT_EQ(ReadIni(file, section, QStringLiteral("Wort4")), QString());
    EXPECT_EQ(ReadIni(file, section, QStringLiteral("Wort5")), QStringLiteral("w5#r5"));
    main().LoadTextbase();
    EXPECT_EQ(prog().tables().Autocorrect.size(), 3);
}

TEST_F(SettingsWritersTest, NewKeysGoToTheEndOfTheirSection)
{
    const QString file = path(QStringLiteral("inis/textbase.ini"));
    prog().tables().WordMatch = {QStringLiteral("Kaffee"), QStringLiteral("Kuchen"), QStringLiteral("Tee")};
    options().SaveWordmatch();
    // Three words need four keys: the empty Wort4 marks the end.
    EXPECT_EQ(ProfileIni::keys(file, QStringLiteral("Wordmatch")),
              QStringList({QStringLiteral("Wort1"), QStringLiteral("Wort2"), QStringLiteral("Wort3"),
                           QStringLiteral("Wort4")}));
    const QString text = textOf(file);
    // New keys go in before the blank line that closes the section, not behind it, where they
    // would stand right against [Reject].
    EXPECT_TRUE(text.contains(
        QStringLiteral("[Wordmatch]\r\nWort1=Kaffee\r\nWort2=Kuchen\r\nWort3=Tee\r\nWort4=\r\n\r\n"
                       "[Reject]\r\n")));
}

TEST_F(SettingsWritersTest, UnchangedValueLeavesTheFileUntouched)
{
    const QString file = path(QStringLiteral("inis/proxy.ini"));
    const ino_t before = inodeOf(file);
    // If stat failed both times, the comparisons below would hold as 0 == 0.
    ASSERT_NE(before, ino_t(0));
    // Returns true although nothing is written: the value already stands there, and that counts as
    // success.
    ASSERT_TRUE(WriteIni(file, QStringLiteral("Proxy"), QStringLiteral("Port"), QStringLiteral("1080")));
    EXPECT_EQ(inodeOf(file), before);
    options().SaveProxy();
    EXPECT_EQ(inodeOf(file), before);

    ASSERT_TRUE(WriteIni(file, QStringLiteral("Proxy"), QStringLiteral("Port"), QStringLiteral("8080")));
    // Counter-check: a real change does give a new inode, so the equal ones above mean something.
    EXPECT_NE(inodeOf(file), before);
}

TEST_F(SettingsWritersTest, QuickTexts)
{
    const QString file = path(QStringLiteral("inis/kovs.ini"));
    auto &t = tables().ShortTextTable;
    t[1][0].Name2 = QStringLiteral("Grüße");
    t[1][4] = {};
    options().SaveShortTexts();
    EXPECT_EQ(ReadIni(file, QStringLiteral("11"), QStringLiteral("0")), QStringLiteral("Grüße"));
    EXPECT_EQ(ReadIni(file, QStringLiteral("1"), QStringLiteral("4")), QStringLiteral("#"));
    EXPECT_EQ(ReadIni(file, QStringLiteral("Max"), QStringLiteral("Max2")), QStringLiteral("2"));
    // Filled again in memory only. The file holds "#" for the empty record, and loading has to
    // empty the entry rather than skip it and leave x and y behind.
    t[1][4] = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("w")};
    main().LoadFixTexts();
    EXPECT_TRUE(t[1][4].Name1.isEmpty());
    EXPECT_TRUE(t[1][4].Content1.isEmpty());
    EXPECT_EQ(t[1][0].Name2, QStringLiteral("Grüße"));
}

TEST_F(SettingsWritersTest, PersonalTextsCarryTheirCheckBoxState)
{
    const QString file = path(QStringLiteral("inis/personals.ini"));
    // The state of the box is written as one digit in front of the text: 2 and "Danke, /user!"
    // give "2Danke, /user!". In the table it shrinks to on or off, and 2 counts as on.
    options().PerCheck[2] = 2;
    options().Pending.PersonalsTable[2].Text = QStringLiteral("Danke, /user!");
    options().PerCheck[4] = 0;
    options().RefreshPersonals();
    EXPECT_EQ(ReadIni(file, QStringLiteral("2"), QStringLiteral("0")), QStringLiteral("2Danke, /user!"));
    EXPECT_TRUE(tables().PersonalsTable[2].Enabled);
    EXPECT_FALSE(tables().PersonalsTable[4].Enabled);
    // Cleared so that the 2 checked below can come from nowhere but the file.
    options().PerCheck[2] = 0;
    main().LoadPersonals();
    EXPECT_TRUE(tables().PersonalsTable[2].Enabled);
    EXPECT_EQ(options().PerCheck[2], 2);
}

TEST_F(SettingsWritersTest, OptionsAreWrittenUpToThirtySeven)
{
    const QString file = path(QStringLiteral("inis/optionen.ini"));
    // Planted beyond the range the writer covers. It must survive the save with its value, and 38
    // must not appear.
    ASSERT_TRUE(
        WriteIni(file, QStringLiteral("Optionen"), QStringLiteral("Optionen39"), QStringLiteral("1")));
    options().Pending.OptionFlags[0] = true;
    options().Pending.OptionFlags[24] = true;
    options().Pending.OptionFlags[30] = true;
    options().Text5 = QStringLiteral("/var/tmp/logs/");
    options().SaveOptions();

    const QStringList keys = ProfileIni::keys(file, QStringLiteral("Optionen"));
    EXPECT_FALSE(keys.contains(QStringLiteral("Optionen38")));
    EXPECT_EQ(ReadIni(file, QStringLiteral("Optionen"), QStringLiteral("Optionen39")), QStringLiteral("1"));
    // The flags are held once, as on or off: a grey box is stored as on.
    EXPECT_EQ(ReadIni(file, QStringLiteral("Optionen"), QStringLiteral("Optionen30")), QStringLiteral("1"));
    EXPECT_EQ(ReadIni(file, QStringLiteral("Optionen"), QStringLiteral("AutoLogPfad")),
              QStringLiteral("/var/tmp/logs/"));
    EXPECT_TRUE(tables().OptionFlags[30]);
    EXPECT_EQ(tables().AutoLogPfad, QStringLiteral("/var/tmp/logs/"));
    // Saving applies the options as well as storing them. Flag 24 picks the font of the status
    // bar: on gives Arial Black, off, as tried below, Arial.
    EXPECT_TRUE(main().TaskbarTop);
    EXPECT_EQ(main().statusBar()->font().family(), QStringLiteral("Arial Black"));

    options().Pending.OptionFlags[24] = false;
    options().SaveOptions();
    EXPECT_EQ(main().statusBar()->font().family(), QStringLiteral("Arial"));
}

TEST_F(SettingsWritersTest, ProxyFlagsAreWrittenAsMinusOneAndZero)
{
    const QString file = path(QStringLiteral("inis/proxy.ini"));
    // 40000 is above 32767, so a port squeezed into a signed 16-bit number would come out as
    // -25536. The whole file is compared, which also fixes the order of the keys.
    tables().Proxy = {QStringLiteral("10.0.0.1"), QStringLiteral("7"), 40000, true, false};
    options().SaveProxy();
    EXPECT_EQ(textOf(file),
              QStringLiteral(
                  "[Proxy]\r\nHost=10.0.0.1\r\nID=7\r\nPort=40000\r\nVerwenden=-1\r\nLokalVerwenden=0\r\n"));
}

TEST_F(SettingsWritersTest, ASoundIsStoredUnderItsOwnEvent)
{
    const QString file = path(QStringLiteral("inis/sounds.ini"));
    // Event 1 has no name, so the rows after it no longer match the event numbers.
    ASSERT_TRUE(WriteIni(file, QStringLiteral("1"), QStringLiteral("Metrix"), QString()));
    main().LoadSounds();
    ASSERT_EQ(options().Combo3.size(), 10);
    // Row 1 now stands for event 2. Writing under the row number would put op.wav into section 1,
    // which is why that section's old value is checked too.
    options().Combo3Index = 1;
    options().Check4 = 1;
    options().Text1 = QStringLiteral("/sounds/op.wav");
    options().SaveSound();
    EXPECT_EQ(ReadIni(file, QStringLiteral("2"), QStringLiteral("Syntax")), QStringLiteral("/sounds/op.wav"));
    EXPECT_EQ(ReadIni(file, QStringLiteral("2"), QStringLiteral("Enable")), QStringLiteral("1"));
    EXPECT_EQ(ReadIni(file, QStringLiteral("1"), QStringLiteral("Syntax")),
              QStringLiteral("\\sounds\\leave.wav"));
    EXPECT_TRUE(tables().SoundTable[2].Enabled);
    EXPECT_EQ(tables().SoundTable[2].File, QStringLiteral("/sounds/op.wav"));

    // With no row chosen nothing may be saved; a section named "-1" would show that the index was
    // used all the same.
    options().Combo3Index = -1;
    options().SaveSound();
    EXPECT_FALSE(ProfileIni::sections(file).contains(QStringLiteral("-1")));
}

TEST_F(SettingsWritersTest, AFailedWriteIsReportedOnce)
{
    // The folder does not exist, so no key of the options can be written. A single "---" in the
    // console shows that the failures are gathered into one message.
    prog().paths().OptionsPfad = path(QStringLiteral("fehlt/optionen.ini"));
    options().Pending.OptionFlags[3] = false;
    options().SaveOptions();
    EXPECT_EQ(consoleText().count(QStringLiteral("---")), 1);
    EXPECT_FALSE(tables().OptionFlags[3]); // the in-memory value follows the dialog all the same

    // Short texts report by message box instead of the console. The count of 1 also shows that
    // saving the options raised no box.
    prog().paths().FixTextsPfad = path(QStringLiteral("fehlt/kovs.ini"));
    options().SaveShortTexts();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Fehler beim Speichern der ShortTexte!!"));
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("ACHTUNG!"));
}
