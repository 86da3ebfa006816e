// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ProgramFixture.h"

#include "core/common/Settings.h"
#include "core/platform/Files.h"
#include "core/platform/ProfileIni.h"
#include "core/platform/Registry.h"
#include "mainwin/MainMdi.h"
#include "options/aOptionen.h"

#include <QFile>

#include <functional>

// Checks how colour schemes travel between their .lay files, the values held by the options dialog
// and the view records the program draws from. Each test starts with the main window loaded and
// the Standard scheme applied, then edits a file or a dialog value, calls load, save or delete,
// and compares the result. LayoutsText names the scheme these calls work on, so a test sets it
// first whenever it means another scheme than Standard. Message boxes, console text and the
// registry serve as further evidence of what a call did or refused to do.
class LayoutFilesTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because prog() is used straight after it. The main
        // window's load is what brings in the Standard scheme that the tests rely on.
        ProgramFixture::SetUp();
        ASSERT_TRUE(prog().mainMdi().MDIForm_Load());
    }

    aOptionen &options() { return prog().options(); }
    QString layoutFile(const QString &name) const { return path(QStringLiteral("Layouts/") + name + ".lay"); }
    void setValue(const QString &name, const QString &key, const QString &value)
    {
        // A failed ASSERT in a helper leaves only the helper. The calling test is marked as failed
        // but carries on with its next line.
        ASSERT_TRUE(WriteIni(layoutFile(name), QStringLiteral("Laymatrix"), key, value));
    }
};

TEST_F(LayoutFilesTest, StandardLayoutIsLoadedAndApplied)
{
    const aOptionen &o = options();
    // The literal does not fit a signed 32-bit int, so the cast turns it into the negative value
    // -2147483630 with the same bits.
    EXPECT_EQ(o.Style[0].ForeColor, qint32(0x80000012));
    EXPECT_EQ(o.Style[1].ForeColor, 0x001432A5);
    EXPECT_TRUE(o.Style[1].Bold);
    EXPECT_TRUE(o.Style[13].Underline);
    EXPECT_FALSE(o.Style[13].Italic);
    EXPECT_EQ(o.LayfrmBackColor[1], 0x00F9F9F7);
    EXPECT_EQ(o.MarkedBackColor, 0);
    EXPECT_EQ(o.Check1, (std::array<int, 3>{0, 0, 1}));
    for (const auto &s : o.Style) {
        EXPECT_EQ(s.FontName, QStringLiteral("Arial"));
        EXPECT_EQ(s.FontSize, 9.0);
    }
    // Loading at start must reach the applied records as well as the dialog's styles. The size is
    // a whole number here, while the styles hold it with fractions.
    for (int f = 0; f < kSchemeViewCount; ++f) {
        const ViewLayoutRecord &v = prog().tables().Design.ViewLayout[f];
        EXPECT_EQ(v.FontName, QStringLiteral("Arial"));
        EXPECT_EQ(v.FontSize, 9);
    }
}

TEST_F(LayoutFilesTest, KeysAreWrittenInTheirFixedOrder)
{
    options().LayoutsText = QStringLiteral("Neu");
    // Nothing was changed since Standard was loaded, so this writes the same values under a new
    // name. The byte comparison at the end depends on that.
    options().LayoutSave();
    QStringList expected;
    // Styles 0 to 4 give three keys each and styles 5 to 29 give four, which makes 15 + 100 = 115
    // keys. With 5 colours, 10 font entries and the 4 closing keys the section holds 134.
    for (int i = 0; i < 30; ++i) {
        expected << QStringLiteral("ForeColor%1").arg(i) << QStringLiteral("FontBold%1").arg(i);
        if (i > 4)
            expected << QStringLiteral("FontItalic%1").arg(i);
        expected << QStringLiteral("FontUnderline%1").arg(i);
    }
    for (int f = 0; f < 5; ++f)
        expected << QStringLiteral("BackColor%1").arg(f);
    for (int f = 0; f < 5; ++f)
        expected << QStringLiteral("Font%1").arg(f) << QStringLiteral("Size%1").arg(f);
    // BackColor5 stands apart from BackColor0 to BackColor4, after the fonts. Putting it into the
    // loop above would break the order.
    expected << QStringLiteral("BackColor5") << QStringLiteral("oUserliste")
             << QStringLiteral("oSingleSelect") << QStringLiteral("oPoints");
    EXPECT_EQ(ProfileIni::keys(layoutFile(QStringLiteral("Neu")), QStringLiteral("Laymatrix")), expected);
    // A scheme saved under a new name goes to the end of the list, and its name is stored in the
    // registry as the current one.
    EXPECT_EQ(options().Layouts, QStringList({QStringLiteral("Standard"), QStringLiteral("Neu")}));
    EXPECT_EQ(program().registry().getValue(QStringLiteral("Layout")), QStringLiteral("Neu"));

    QByteArray standard;
    QByteArray written;
    ASSERT_TRUE(Files::readAll(layoutFile(QStringLiteral("Standard")), &standard));
    ASSERT_TRUE(Files::readAll(layoutFile(QStringLiteral("Neu")), &written));
    // Comparing the raw bytes also catches a changed number format, line end or section header,
    // which a comparison of keys and values would miss.
    EXPECT_EQ(written, standard);
}

TEST_F(LayoutFilesTest, FontsAreSavedAsLastApplied)
{
    // Only the dialog's copy is changed and nothing is applied. On saving, font name and size
    // therefore still come out as Arial and 9, while the colour 255 is taken from the dialog.
    options().Style[5].FontName = QStringLiteral("Courier");
    options().Style[5].FontSize = 12;
    options().Style[5].ForeColor = 255;
    options().LayoutSave();
    const QString file = layoutFile(QStringLiteral("Standard"));
    EXPECT_EQ(ReadIni(file, QStringLiteral("Laymatrix"), QStringLiteral("Font1")), QStringLiteral("Arial"));
    EXPECT_EQ(ReadIni(file, QStringLiteral("Laymatrix"), QStringLiteral("Size1")), QStringLiteral("9"));
    EXPECT_EQ(ReadIni(file, QStringLiteral("Laymatrix"), QStringLiteral("ForeColor5")),
              QStringLiteral("255"));
}

TEST_F(LayoutFilesTest, LoadingWithoutApplyingMarksTheDesignPageChanged)
{
    setValue(QStringLiteral("Standard"), QStringLiteral("Font1"), QStringLiteral("Courier"));
    setValue(QStringLiteral("Standard"), QStringLiteral("Size1"), QStringLiteral("10.5"));
    // Loading with false fills the dialog only. Font1 covers styles 5 to 18, so both ends of that
    // range turn to Courier, style 19 keeps Arial and the applied record stays as it was.
    options().LayoutLoad(false);
    EXPECT_EQ(options().Style[5].FontName, QStringLiteral("Courier"));
    EXPECT_EQ(options().Style[18].FontName, QStringLiteral("Courier"));
    EXPECT_EQ(options().Style[18].FontSize, 10.5);
    EXPECT_EQ(options().Style[19].FontName, QStringLiteral("Arial"));
    EXPECT_EQ(prog().tables().Design.ViewLayout[1].FontName, QStringLiteral("Arial"));
    // The page is flagged as changed because the dialog now differs from what is applied.
    EXPECT_EQ(options().PageChanged[1], -1);
    EXPECT_TRUE(options().OButton2Enabled);

    options().LayoutLoad(true);
    EXPECT_EQ(prog().tables().Design.ViewLayout[1].FontName, QStringLiteral("Courier"));
    EXPECT_EQ(prog().tables().Design.ViewLayout[1].FontSize, 10); // halves round to even
}

TEST_F(LayoutFilesTest, UnusableValuesKeepTheEditorValues)
{
    struct Case
    {
        const char *key;
        QString value;
        std::function<bool(const aOptionen &)> kept;
    };
    const auto colourKept = [](const aOptionen &o) { return o.Style[6].ForeColor == 0x123; };
    // The test sets Helvetica on style 5 alone, and the earlier passes left Arial on style 18.
    // Finding Helvetica there too shows that the name kept for an unusable Font1 is that of style
    // 5, spread over the whole group.
    const auto fontKept = [](const aOptionen &o) {
        return o.Style[5].FontName == QLatin1String("Helvetica") &&
               o.Style[18].FontName == QLatin1String("Helvetica");
    };
    const auto sizeKept = [](const aOptionen &o) { return o.Style[5].FontSize == 14.0; };
    const Case cases[] = {
        {"ForeColor6", QStringLiteral("blau"), colourKept},
        {"ForeColor6", QStringLiteral("99999999999"), colourKept},
        {"Font1", QString(), fontKept},
        {"Size1", QStringLiteral("0"), sizeKept},
        {"Size1", QStringLiteral("gross"), sizeKept},
        {"Size1", QStringLiteral("1e30"), sizeKept},
        {"FontBold6", QStringLiteral("vielleicht"), [](const aOptionen &o) { return o.Style[6].Bold; }},
        {"BackColor2", QStringLiteral("hell"), [](const aOptionen &o) { return o.LayfrmBackColor[2] == 7; }},
    };
    // The bad values go into a copy, so Standard stays intact as the source of the good ones.
    // QFile::copy does not overwrite and would fail if Test.lay were already there.
    ASSERT_TRUE(
        QFile::copy(path(QStringLiteral("Layouts/Standard.lay")), layoutFile(QStringLiteral("Test"))));
    options().LayoutsText = QStringLiteral("Test");
    for (const Case &c : cases) {
        const QString key = QLatin1String(c.key);
        const QString good =
            ReadIni(layoutFile(QStringLiteral("Standard")), QStringLiteral("Laymatrix"), key);
        setValue(QStringLiteral("Test"), key, c.value);
        aOptionen &o = options();
        // These are set again in each pass, since the load of the pass before replaced them with
        // values from the file.
        o.Style[6].ForeColor = 0x123;
        o.Style[6].Bold = true;
        o.Style[5].FontName = QStringLiteral("Helvetica");
        o.Style[5].FontSize = 14;
        o.LayfrmBackColor[2] = 7;
        o.LayoutLoad(true);
        EXPECT_TRUE(c.kept(o)) << c.key << " " << qPrintable(c.value);
        // The other values came from the file.
        EXPECT_EQ(o.Style[7].ForeColor, 0x00107C10);
        // Putting the good value back leaves just one bad key in the file for the next case.
        setValue(QStringLiteral("Test"), key, good);
    }
}

TEST_F(LayoutFilesTest, AttributeAndOptionValues)
{
    struct Case
    {
        QString value;
        int bold;  // -1: unchanged (stays false)
        int point; // the "Operatorpunkte" box afterwards; it starts checked
    };
    const Case cases[] = {
        {QStringLiteral("True"), 1, 1}, {QStringLiteral("false"), 0, 1},
        {QStringLiteral("Wahr"), 1, 1}, {QStringLiteral("Falsch"), 0, 1},
        {QStringLiteral("1"), 1, 1},    {QStringLiteral("2"), 1, 1},
        {QStringLiteral("-1"), 1, 1},   {QStringLiteral("0"), 0, 0},
        {QStringLiteral("5"), 1, 0},    {QString(), -1, 1},
        {QStringLiteral("an"), -1, 1},
    };
    // One text is written to both keys because they read it differently. "5" turns bold on but
    // clears the box, and "false" turns bold off but leaves the box ticked; only "0" clears both.
    for (const Case &c : cases) {
        setValue(QStringLiteral("Standard"), QStringLiteral("FontBold7"), c.value);
        setValue(QStringLiteral("Standard"), QStringLiteral("oPoints"), c.value);
        // Both start values matter: bold begins off and the box begins ticked, so a text that is
        // not understood shows as false and 1. That is why the -1 rows compare equal to false.
        options().Style[7].Bold = false;
        options().Check1[2] = 1;
        options().LayoutLoad(true);
        EXPECT_EQ(options().Style[7].Bold, c.bold == 1) << qPrintable(c.value);
        EXPECT_EQ(options().Check1[2], c.point) << qPrintable(c.value);
    }
}

TEST_F(LayoutFilesTest, UserListStylesHaveNoItalicKey)
{
    const QString file = layoutFile(QStringLiteral("Standard"));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(ProfileIni::keys(file, QStringLiteral("Laymatrix"))
                         .contains(QStringLiteral("FontItalic%1").arg(i)));
    // Even when the key is put into the file by hand, loading must ignore it for styles 0 to 4.
    setValue(QStringLiteral("Standard"), QStringLiteral("FontItalic2"), QStringLiteral("True"));
    options().LayoutLoad(true);
    EXPECT_FALSE(options().Style[2].Italic);
}

TEST_F(LayoutFilesTest, SavingInAnotherCaseKeepsOneLayout)
{
    options().LayoutsText = QStringLiteral("Nacht");
    options().LayoutSave();
    options().LayoutsText = QStringLiteral("NACHT");
    options().LayoutSave();
    // The second save replaces the entry and the file that differ only in case, instead of adding
    // a third entry. On a case-sensitive file system the two file checks tell the names apart.
    EXPECT_EQ(options().Layouts, QStringList({QStringLiteral("Standard"), QStringLiteral("NACHT")}));
    EXPECT_TRUE(QFile::exists(layoutFile(QStringLiteral("NACHT"))));
    EXPECT_FALSE(QFile::exists(layoutFile(QStringLiteral("Nacht"))));
    // Reading the list anew puts NACHT before Standard, while saving had placed it at the end. The
    // shown name stays NACHT although its index goes from 1 to 0.
    prog().mainMdi().LoadLayoutList();
    EXPECT_EQ(options().Layouts, QStringList({QStringLiteral("NACHT"), QStringLiteral("Standard")}));
    EXPECT_EQ(options().LayoutsText, QStringLiteral("NACHT"));
}

TEST_F(LayoutFilesTest, ANameThatMakesNoFileOfItsOwnIsRefused)
{
    // "../weg" would resolve to weg.lay one directory above Layouts, which is the path checked
    // after the loop.
    for (const QString &name : {QString(), QStringLiteral("../weg")}) {
        options().LayoutsText = name;
        options().LayoutSave();
        EXPECT_EQ(options().Layouts, QStringList{QStringLiteral("Standard")});
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("weg.lay"))));
    // One console line for each of the two refused names. The registry entry must stay unset too,
    // so the refusal comes before anything is stored.
    EXPECT_EQ(consoleText().count(QStringLiteral("---Ungültiger Name für ein Farbschema: ")), 2);
    EXPECT_TRUE(program().registry().getValue(QStringLiteral("Layout")).isEmpty());
}

TEST_F(LayoutFilesTest, TheLastLayoutCannotBeDeleted)
{
    options().DeleteLayout();
    // ASSERT rather than EXPECT, because the next lines index the first box.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Kov-Error"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Es muss mindestens ein Farbschema definiert sein."));
    EXPECT_TRUE(QFile::exists(layoutFile(QStringLiteral("Standard"))));
}

TEST_F(LayoutFilesTest, DeletingShowsTheFirstRemainingLayout)
{
    options().LayoutsText = QStringLiteral("Nacht");
    options().LayoutSave();
    // Saving and loading may have set the flags already. Clearing them makes sure that the -1
    // below comes from the delete.
    options().PageChanged = {};
    options().DeleteLayout();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(QFile::exists(layoutFile(QStringLiteral("Nacht"))));
    EXPECT_EQ(options().Layouts, QStringList{QStringLiteral("Standard")});
    EXPECT_EQ(options().LayoutsText, QStringLiteral("Standard"));
    EXPECT_EQ(options().PageChanged[1], -1);
    // Deleting shows Standard but does not rewrite the registry, which still has the name stored
    // by the save.
    EXPECT_EQ(program().registry().getValue(QStringLiteral("Layout")), QStringLiteral("Nacht"));
}

TEST_F(LayoutFilesTest, DeletingAMissingFileChangesNothing)
{
    options().LayoutsText = QStringLiteral("Nacht");
    options().LayoutSave();
    // The name differs from the saved file only in case, so on a case-sensitive file system there
    // is no nacht.lay to delete. List, shown name and the real file must all survive the failure.
    options().LayoutsText = QStringLiteral("nacht");
    options().DeleteLayout();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Win-Error"));
    EXPECT_FALSE(m_boxes[0].text.isEmpty());
    EXPECT_EQ(options().Layouts, QStringList({QStringLiteral("Standard"), QStringLiteral("Nacht")}));
    EXPECT_EQ(options().LayoutsText, QStringLiteral("nacht"));
    EXPECT_TRUE(QFile::exists(layoutFile(QStringLiteral("Nacht"))));
}
