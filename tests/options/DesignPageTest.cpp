// SPDX-License-Identifier: GPL-2.0-or-later
#include "protocol/ProtocolFixture.h"
#include "support/MainLoadedFixture.h"

#include "chat/ChatSlots.h"
#include "chat/VexRichText.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "core/chat/DesignTables.h"
#include "core/chat/TaskTable.h"
#include "core/common/Settings.h"
#include "core/platform/Files.h"
#include "core/platform/Registry.h"
#include "platform/ColorDialogs.h"
#include "platform/FontDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace {

QStringList rowsOf(const QComboBox *box)
{
    QStringList rows;
    for (int i = 0; i < box->count(); ++i)
        rows << box->itemText(i);
    return rows;
}

// The result of readAll is not passed on; callers only compare two readings of the same file with
// each other, byte for byte.
QByteArray bytesOf(const QString &path)
{
    QByteArray bytes;
    Files::readAll(path, &bytes);
    return bytes;
}

} // namespace

// Works on two copies of the design: options().Style and its neighbours hold what is being edited,
// applied() what the chat windows draw from. Most tests change the first through the page's own
// click handlers and then check whether, and how, the second followed. Colour and font dialogs are
// answered by handlers, so no real dialog has to be operated.
class DesignPageTest : public MainLoadedFixture<ProtocolFixture>
{
protected:
    void SetUp() override
    {
        MainLoadedFixture<ProtocolFixture>::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the pages would be built on a program that did not load.
        if (!HasFatalFailure())
            options().buildAllPages();
    }
    // The dialog handlers are set through static functions and would outlive the test. Some of
    // them hold pointers or references to locals of a test body, so they are cleared before the
    // program is taken down.
    void TearDown() override
    {
        ColorDialogs::setHandler({});
        FontDialogs::setHandler({});
        MainLoadedFixture<ProtocolFixture>::TearDown();
    }

    // setCurrentIndex does not emit activated(), which Qt keeps for a choice made by the user, so
    // the click handler is called by hand.
    void pickWindow(int w)
    {
        options().Combo6->setCurrentIndex(w);
        options().Combo6_Click();
    }
    // A style code is window * 20 + row: 11 is row 11 of window 0, 23 is row 3 of window 1. The
    // window has to be picked first, because that refills Combo7 and selects its first row; a row
    // set earlier would be lost.
    void pickStyle(int code)
    {
        pickWindow(code / 20);
        options().Combo7->setCurrentIndex(code % 20);
        options().Combo7_Click();
    }
    // The colour dialog answers with this colour and records the colour it was opened on.
    void answerColour(qint64 colour, qint64 *preset = nullptr)
    {
        // The preset pointer is copied into the handler, which stays in place until another is set
        // or TearDown clears it; what it points to must live as long as dialogs may still open.
        ColorDialogs::setHandler([colour, preset](qint64 start) {
            if (preset)
                *preset = start;
            return ColorDialogs::Answer{true, colour};
        });
    }
    QString layoutFile(const QString &name) const { return path(QStringLiteral("Layouts/") + name + ".lay"); }
    // A reference to the live tables, not a copy: a test that wants to compare before and after
    // has to copy them itself.
    const DesignTables &applied() { return prog().tables().Design; }
};

TEST_F(DesignPageTest, TheWindowBoxListsItsStylesAndSelectsTheFirst)
{
    pickWindow(1);
    EXPECT_EQ(rowsOf(options().Combo7),
              QStringList({"Ich/Text", "Ich/Emote", "Chatter/Text", "Chatter/Emote", "Verschlüsselt",
                           "Hyperlink", "Automessage", "Server", "Kovra", "Text"}));
    EXPECT_EQ(options().Combo7->currentText(), QStringLiteral("Ich/Text"));
    // Row 0 of window 1: 1 * 20 + 0.
    EXPECT_EQ(options().EditedStyle(), 20);
    // isVisibleTo asks whether the frame would show if its parent did, so the check does not
    // depend on the options window being on screen.
    EXPECT_TRUE(options().LayMainFrm[1]->isVisibleTo(options().LayMainFrm[1]->parentWidget()));

    pickWindow(0);
    EXPECT_EQ(options().Combo7->count(), 20);
    EXPECT_EQ(options().Combo7->currentText(), QStringLiteral("Chatter"));
    EXPECT_EQ(options().Combo7->itemText(19), QStringLiteral("Eingabe"));
    EXPECT_EQ(options().EditedStyle(), 0);

    // A click on a preview line selects its style; on the empty dialog view, "Ich/Text".
    options().Style_Click(12);
    EXPECT_EQ(options().EditedStyle(), 12);
    pickWindow(1);
    // Moves the selection away from 20 first; otherwise the next check would also pass if the
    // click on the view did nothing.
    options().Style_Click(23);
    options().Layfrm_Click(3);
    EXPECT_EQ(options().EditedStyle(), 20);
    // View 4 selects the last row of window 1, "Text": 20 + 9 = 29.
    options().Layfrm_Click(4);
    EXPECT_EQ(options().EditedStyle(), 29);
}

// Codes 0 and 4 are the first and last user-list rows, 11 belongs to the channel and 22 to the
// dialog. On a user-list row the italic box springs back to unchecked as soon as it is set, while
// underline is accepted everywhere.
TEST_F(DesignPageTest, AttributeBoxesEditTheStyleAndUserListRowsNeverTakeItalic)
{
    struct Case
    {
        int code;
        bool italicKept;
    };
    for (const Case c : {Case{0, false}, Case{4, false}, Case{11, true}, Case{22, true}}) {
        pickStyle(c.code);
        options().CFarbe[0]->setChecked(true);
        options().CFarbe[2]->setChecked(true);
        EXPECT_EQ(options().CFarbe[0]->isChecked(), c.italicKept) << c.code;
        EXPECT_EQ(options().Style[c.code].Italic, c.italicKept) << c.code;
        EXPECT_TRUE(options().Style[c.code].Underline) << c.code;
    }
    EXPECT_TRUE(options().PageChanged[1]);
    // Showing another style sets the boxes without writing them back.
    pickStyle(5);
    EXPECT_FALSE(options().CFarbe[0]->isChecked());
    // The italic box has just gone from checked for style 22 to unchecked for style 5; the italic
    // given to style 11 in the loop must survive that.
    EXPECT_TRUE(options().Style[11].Italic);
}

TEST_F(DesignPageTest, ShadesOfTheOperatorDots)
{
    // Colours are 0x00BBGGRR, so the start is RGB(165, 50, 20). The lighter shade is 110 more in
    // each part, with red stopping at 255 instead of 275; the darker one is 80 less, with green
    // and blue stopping at 0.
    EXPECT_EQ(ShadeColour(0x001432A5, kLighterStep), 0x0082A0FF); // RGB(255, 160, 130)
    EXPECT_EQ(ShadeColour(0x001432A5, kDarkerStep), 0x00000055);  // RGB(85, 0, 0)
    // The dots take their shades from style 1, and only when the design is applied: entry 0 is the
    // darker shade, entry 3 the lighter.
    options().Style[1].ForeColor = 0x001432A5;
    options().ApplyDesign();
    EXPECT_EQ(applied().RankDotShades[0], 0x00000055);
    EXPECT_EQ(applied().RankDotShades[3], 0x0082A0FF);
}

TEST_F(DesignPageTest, MarkedRowTakesTheBackgroundButNotTheGroupFont)
{
    // Style 4 is the marked row. Its background is kept in MarkedBackColor, apart from the
    // background of the whole user list in LayfrmBackColor[0].
    pickStyle(4);
    answerColour(0x00336699);
    options().TextColor1_Click();
    EXPECT_EQ(options().MarkedBackColor, 0x00336699);
    EXPECT_NE(options().LayfrmBackColor[0], 0x00336699);

    FontDialogs::setHandler([](const FontDialogs::Font &) {
        return FontDialogs::Answer{true, {QStringLiteral("Courier"), 14, true, false, false, false}};
    });
    options().ChooseFont();
    // For the marked row the chosen family and size reach only tFont and tSize; of the answer, the
    // style itself takes the bold attribute but keeps its Arial.
    EXPECT_EQ(options().tFont, QStringLiteral("Courier"));
    EXPECT_EQ(options().tSize, QStringLiteral("14"));
    EXPECT_EQ(options().Style[0].FontName, QStringLiteral("Arial"));
    EXPECT_EQ(options().Style[4].FontName, QStringLiteral("Arial"));
    EXPECT_TRUE(options().Style[4].Bold);

    // Any other user-list row spreads the font over the whole group.
    pickStyle(2);
    // The handler from above still answers with Courier. This time the loop expects it in rows 0
    // to 4, the marked row included.
    options().ChooseFont();
    for (int code = 0; code <= 4; ++code)
        EXPECT_EQ(options().Style[code].FontName, QStringLiteral("Courier")) << code;
}

TEST_F(DesignPageTest, CancelledDialogsChangeNothingAndSystemColoursOpenOnWhite)
{
    pickStyle(0); // "Chatter" has the system's button-text colour
    const auto before = options().Style;
    // No colour has this value, so the check on the preset also fails if the colour dialog was
    // never opened.
    qint64 preset = -1;
    ColorDialogs::setHandler([&preset](qint64 start) {
        preset = start;
        return ColorDialogs::Answer{};
    });
    FontDialogs::setHandler([](const FontDialogs::Font &) { return FontDialogs::Answer{}; });
    options().TextColor2_Click();
    options().ChooseFont();
    EXPECT_EQ(preset, 0xFFFFFF);
    for (int code = 0; code < 30; ++code)
        EXPECT_EQ(options().Style[code].ForeColor, before[code].ForeColor);
    // Selecting a style, as done at the start, does not count as a change of the page either.
    EXPECT_FALSE(options().PageChanged[1]);
}

TEST_F(DesignPageTest, ALargerChannelFontScrollsAllFourteenLines)
{
    pickStyle(11);
    EXPECT_FALSE(options().VScroll2->isEnabled());
    FontDialogs::setHandler([](const FontDialogs::Font &) {
        return FontDialogs::Answer{true, {QStringLiteral("DejaVu Sans"), 20, false, false, false, false}};
    });
    options().ChooseFont();
    ASSERT_TRUE(options().VScroll2->isEnabled());
    EXPECT_GT(options().VScroll2->maximum(), 0);
    // Read after the font was chosen, since the line height follows from the font. One height
    // serves all lines because they share that font.
    const double h = options().Style[5].Height;
    options().VScroll2->setValue(options().VScroll2->maximum());
    for (int code = 5; code <= 18; ++code) {
        EXPECT_EQ(options().Style[code].FontName, QStringLiteral("DejaVu Sans"));
        // Lines are stacked from style 5 and shifted up by the scroll value. With a height of 30
        // and a scroll value of 40, style 7 would sit at -40 + 2 * 30 = 20.
        EXPECT_DOUBLE_EQ(options().Style[code].Top, -options().VScroll2->maximum() + h * (code - 5)) << code;
        EXPECT_EQ(options().StyleLabel[code]->y(), qRound(options().Style[code].Top)) << code;
    }
    // The dialog's preview is not touched.
    EXPECT_EQ(options().Style[20].FontName, QStringLiteral("Arial"));
}

TEST_F(DesignPageTest, ApplyingStaysWithinTheSchemeStylesAndViews)
{
    DesignTables &design = prog().tables().Design;
    // Marker values in entries past those a scheme covers, styles 0 to 29 and views 0 to 5. If
    // ApplyDesign ran too far, it would overwrite them.
    design.TextStyle[30].Colour = 0x00123456;
    design.ViewLayout[6] = {0x00654321, QStringLiteral("X"), 3};
    design.ViewLayout[7] = {0x00111111, QStringLiteral("Y"), 4};
    options().Style[11].ForeColor = 0x000000AA;
    options().Check1 = {1, 1, 0};
    options().ApplyDesign();
    EXPECT_EQ(design.TextStyle[11].Colour, 0x000000AA);
    EXPECT_TRUE(design.oUserliste);
    EXPECT_FALSE(design.oPoints);
    EXPECT_EQ(design.TextStyle[30].Colour, 0x00123456);
    EXPECT_EQ(design.ViewLayout[6].FontName, QStringLiteral("X"));
    EXPECT_EQ(design.ViewLayout[7].BackColor, 0x00111111);
}

// The chat windows show only what was applied: picking a scheme and editing it, then Cancel,
// leaves windows and files as they were; OK shows the edit everywhere and stores it.
TEST_F(DesignPageTest, WindowsShowOnlyAnAppliedDesign)
{
    // "Nacht" differs from "Standard" only in the background of view 1, the channel, so a changed
    // picture can be traced to that colour or to the edit made below.
    ASSERT_TRUE(QFile::copy(layoutFile(QStringLiteral("Standard")), layoutFile(QStringLiteral("Nacht"))));
    ASSERT_TRUE(WriteIni(layoutFile(QStringLiteral("Nacht")), QStringLiteral("Laymatrix"),
                         QStringLiteral("BackColor1"), QString::number(0x00202020)));
    main().LoadLayoutList();
    receive(QStringLiteral("cqLobby#Thema#anna#0#bert#0#\n"));
    mChannel *channel = ChannelWindow(program().session().ChannelIndexOf(QStringLiteral("Lobby")));
    ASSERT_NE(channel, nullptr);
    OpenDialog(program().session(), QStringLiteral("anna"), true);
    mDialog *dialog = DialogWindow(prog().tasks().FindTaskByName(QStringLiteral("anna"), TaskDialog));
    ASSERT_NE(dialog, nullptr);
    channel->show();
    dialog->show();
    channel->PrintText(QStringLiteral("Hallo"), QStringLiteral("anna"));
    // Guards the picture comparisons: grabs of a view without a real size would be equal whatever
    // the design.
    ASSERT_GT(channel->VexRTF()->height(), 20);
    const QImage channelBefore = channel->VexRTF()->grab().toImage();
    const QImage dialogBefore = dialog->VexRTF()->grab().toImage();
    const QByteArray fileBefore = bytesOf(layoutFile(QStringLiteral("Nacht")));
    const QByteArray standardBefore = bytesOf(layoutFile(QStringLiteral("Standard")));

    const auto pickNachtAndEdit = [&] {
        options().LayoutsBox->setCurrentIndex(options().LayoutsBox->findText(QStringLiteral("Nacht")));
        // Qt sends activated() only for a user's choice, so it is emitted here to make the page
        // load the scheme.
        emit options().LayoutsBox->activated(options().LayoutsBox->currentIndex());
        EXPECT_EQ(options().LayfrmBackColor[1], 0x00202020);
        pickStyle(11);
        answerColour(0x000000FF);
        options().TextColor2_Click();
        EXPECT_TRUE(options().OButton[2]->isEnabled());
    };
    pickNachtAndEdit();
    EXPECT_EQ(channel->VexRTF()->grab().toImage(), channelBefore);
    options().OButton_Click(3); // Cancel
    EXPECT_EQ(channel->VexRTF()->grab().toImage(), channelBefore);
    EXPECT_EQ(dialog->VexRTF()->grab().toImage(), dialogBefore);
    EXPECT_EQ(bytesOf(layoutFile(QStringLiteral("Nacht"))), fileBefore);
    EXPECT_EQ(bytesOf(layoutFile(QStringLiteral("Standard"))), standardBefore);
    EXPECT_EQ(options().LayoutsText, QStringLiteral("Standard"));

    // Cancel has gone back to "Standard", so the scheme must be picked and edited again before OK
    // has anything to store.
    pickNachtAndEdit();
    options().OButton_Click(1); // OK
    EXPECT_NE(channel->VexRTF()->grab().toImage(), channelBefore);
    EXPECT_EQ(applied().ViewLayout[1].BackColor, 0x00202020);
    EXPECT_EQ(applied().TextStyle[11].Colour, 0x000000FF);
    EXPECT_EQ(channel->VexRTF()->palette().color(QPalette::Window), QColor(0x20, 0x20, 0x20));
    // The file holds colours as decimal numbers: red, 0x000000FF, is stored as 255.
    EXPECT_EQ(ReadIni(layoutFile(QStringLiteral("Nacht")), QStringLiteral("Laymatrix"),
                      QStringLiteral("ForeColor11")),
              QStringLiteral("255"));
    EXPECT_EQ(program().registry().getValue(QStringLiteral("Layout")), QStringLiteral("Nacht"));
}

// A first start writes its scheme before any design is applied, so that file names no fonts.
TEST_F(DesignPageTest, CancelAfterPickingASchemeRestoresTheAppliedFonts)
{
    const QString section = QStringLiteral("Laymatrix");
    // Blanks the font name and sets size 0 for each view, which gives "Standard" the form of a
    // scheme that names no fonts.
    for (int f = 0; f < kSchemeViewCount; ++f) {
        ASSERT_TRUE(WriteIni(layoutFile(QStringLiteral("Standard")), section, QStringLiteral("Font%1").arg(f),
                             QString()));
        ASSERT_TRUE(WriteIni(layoutFile(QStringLiteral("Standard")), section, QStringLiteral("Size%1").arg(f),
                             QStringLiteral("0")));
    }
    // Copied after the blanking, so "Gross" names a font for view 1 alone.
    ASSERT_TRUE(QFile::copy(layoutFile(QStringLiteral("Standard")), layoutFile(QStringLiteral("Gross"))));
    ASSERT_TRUE(WriteIni(layoutFile(QStringLiteral("Gross")), section, QStringLiteral("Font1"),
                         QStringLiteral("Courier New")));
    ASSERT_TRUE(WriteIni(layoutFile(QStringLiteral("Gross")), section, QStringLiteral("Size1"),
                         QStringLiteral("14")));
    main().LoadLayoutList();
    options().LayoutLoad(true);
    // A copy by value; applied() itself would change along with the tables and the comparison
    // would prove nothing.
    const DesignTables before = applied();

    options().LayoutsBox->setCurrentIndex(options().LayoutsBox->findText(QStringLiteral("Gross")));
    emit options().LayoutsBox->activated(options().LayoutsBox->currentIndex());
    ASSERT_EQ(options().Style[5].FontName, QStringLiteral("Courier New"));
    options().OButton_Click(3); // Cancel

    for (int f = 0; f < kSchemeViewCount; ++f) {
        EXPECT_EQ(applied().ViewLayout[f].FontName, before.ViewLayout[f].FontName) << f;
        EXPECT_EQ(applied().ViewLayout[f].FontSize, before.ViewLayout[f].FontSize) << f;
        EXPECT_EQ(applied().ViewLayout[f].BackColor, before.ViewLayout[f].BackColor) << f;
    }
    for (int code = 0; code < kSchemeStyleCount; ++code)
        EXPECT_EQ(applied().TextStyle[code].Colour, before.TextStyle[code].Colour) << code;
    EXPECT_EQ(options().LayoutsText, QStringLiteral("Standard"));
}

TEST_F(DesignPageTest, SchemesAreAddedReloadedAndRemoved)
{
    pickStyle(13);
    answerColour(0x00ABCDEF);
    options().TextColor2_Click();
    options().LayoutsBox->setEditText(QStringLiteral("Meins"));
    options().com1[5]->click(); // "&Hinzufügen"
    EXPECT_TRUE(QFile::exists(layoutFile(QStringLiteral("Meins"))));
    // "Meins" stands behind "Standard": a new scheme is appended, not sorted in.
    EXPECT_EQ(rowsOf(options().LayoutsBox), QStringList({"Standard", "Meins"}));

    // As at the next start: list, current scheme, load and apply.
    options().Style[13].ForeColor = 0;
    main().LoadLayoutList();
    options().LayoutLoad(true);
    EXPECT_EQ(options().LayoutsText, QStringLiteral("Meins"));
    EXPECT_EQ(applied().TextStyle[13].Colour, 0x00ABCDEF);

    // Removes the current scheme together with its file, after which the box falls back to
    // "Standard".
    options().com1[6]->click(); // "&Entfernen"
    EXPECT_FALSE(QFile::exists(layoutFile(QStringLiteral("Meins"))));
    EXPECT_EQ(rowsOf(options().LayoutsBox), QStringList{"Standard"});
    EXPECT_EQ(options().LayoutsBox->currentText(), QStringLiteral("Standard"));
}

TEST_F(DesignPageTest, DeletingRefusesNamesOutsideTheSchemeFolder)
{
    ASSERT_TRUE(QFile::copy(layoutFile(QStringLiteral("Standard")), layoutFile(QStringLiteral("Zweit"))));
    // From the Layouts folder, "../x" leads to exactly this file, so a deletion outside the folder
    // would show as a missing file.
    ASSERT_TRUE(QFile::copy(layoutFile(QStringLiteral("Standard")), path(QStringLiteral("x.lay"))));
    main().LoadLayoutList();
    for (const QString &name : {QStringLiteral("../x"), QStringLiteral("a/b"), QString()}) {
        // Set directly, past the box, so that DeleteLayout itself has to refuse the name.
        options().LayoutsText = name;
        options().DeleteLayout();
    }
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("x.lay"))));
    // One console line for each of the three names, the empty one included, and no message box.
    EXPECT_EQ(consoleText().count(QStringLiteral("---Ungültiger Name für ein Farbschema: ")), 3);
    EXPECT_TRUE(m_boxes.empty());
}
