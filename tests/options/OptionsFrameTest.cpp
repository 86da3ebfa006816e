// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/MainLoadedFixture.h"

#include "common/SystemServices.h"
#include "core/chat/DesignTables.h"
#include "core/common/Settings.h"
#include "core/options/KovScript.h"
#include "core/platform/Ansi.h"
#include "core/platform/Files.h"
#include "mainwin/MainMdi.h"
#include "options/aOptionen.h"

#include <QBackingStore>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Returns the raw bytes, so comparing two results also covers line ends and encoding.
QByteArray bytesOf(const QString &file)
{
    QByteArray bytes;
    Files::readAll(file, &bytes);
    return bytes;
}

} // namespace

// Tests the dialog around the option pages: the page list, the four buttons and the way edits are
// stored. The tests write an edit into `Pending` and mark its page with SetChanged(); OK, Apply
// and Cancel then act on the marked pages. Page numbers here are frames, not list rows.
class OptionsFrameTest : public MainLoadedFixture<>
{
protected:
    // Reads the value from the options file, not from the tables in memory, so a test can tell a
    // stored option from one that is merely applied. For example, option(8) reads the key
    // Optionen8.
    QString option(int i)
    {
        return ReadIni(prog().paths().OptionsPfad, QStringLiteral("Optionen"),
                       QStringLiteral("Optionen") + QString::number(i));
    }
    // The click goes to the viewport because an item view takes its mouse events there, and
    // visualItemRect() gives viewport coordinates.
    void clickRow(int row)
    {
        QListWidget *list = options().List1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    // Gives row numbers instead of items so that tests can compare with plain lists; the result is
    // empty when nothing is selected.
    QList<int> selectedRows()
    {
        QList<int> rows;
        for (QListWidgetItem *item : options().List1->selectedItems())
            rows << options().List1->row(item);
        return rows;
    }
};

TEST_F(OptionsFrameTest, PageListRowsAndTheirFrames)
{
    const QStringList rows = {"Einwahl",
                              "Proxyserver",
                              "--------------------",
                              "Designeditor",
                              "Messages",
                              "Buttontexte",
                              "--------------------",
                              "Sounds",
                              "Channel",
                              "Dialog",
                              "Globales",
                              "Sonstiges",
                              "--------------------",
                              "KovScript"};
    // This must be fatal, because item() returns null past the end and the loop dereferences it.
    ASSERT_EQ(options().List1->count(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(options().List1->item(i)->text(), rows[i]);
    // The separators at rows 2, 6 and 12 map to -1 and use up no frame number. So row 4 is frame
    // 3, with one separator before it, and row 13 is frame 10, with three before it.
    const int frames[] = {0, 1, -1, 2, 3, 4, -1, 5, 6, 7, 8, 9, -1, 10};
    for (int row = 0; row < aOptionen::kPageRows; ++row)
        EXPECT_EQ(aOptionen::DerXTrick(row), frames[row]) << row;
    EXPECT_EQ(options().windowTitle(), QStringLiteral("Quelmo Kovra"));
    const QStringList captions = {"Kovra &beenden", "&OK", "&Übernehmen", "&Abbrechen"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(options().OButton[i]->text(), captions[i]);
}

TEST_F(OptionsFrameTest, TheLoginPageShowsFirst)
{
    EXPECT_TRUE(options().isVisible());
    EXPECT_EQ(options().currentFrame(), 0);
    EXPECT_EQ(selectedRows(), QList<int>{0});
    EXPECT_FALSE(options().OButton[2]->isEnabled());
}

TEST_F(OptionsFrameTest, SetFrameShowsThePageOfTheRowAndReturnsItsFrame)
{
    // SetFrame() takes the row by reference and overwrites it with the frame: 4 goes in, 3 comes
    // out. The list selection still counts in rows and stays at 4.
    int row = 4;
    options().SetFrame(row);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(options().currentFrame(), 3);
    EXPECT_EQ(selectedRows(), QList<int>{4});

    row = 13;
    options().SetFrame(row);
    EXPECT_EQ(row, 10);
    EXPECT_EQ(options().currentFrame(), 10);

    // A separator yields -1 and leaves the page shown before, here frame 10, in place.
    row = 6;
    options().SetFrame(row);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(options().currentFrame(), 10);

    // A row outside the list is handled like a separator.
    row = -1;
    options().SetFrame(row);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(options().currentFrame(), 10);
}

TEST_F(OptionsFrameTest, TheArrowKeysInThePageListShowThePages)
{
    QListWidget *list = options().List1;
    list->setFocus();
    // Starting from row 0, the second Down lands on the separator at row 2, so frame 1 stays; the
    // third reaches row 3, which is frame 2. End goes to row 13 and Home back to row 0.
    const struct
    {
        Qt::Key key;
        int frame;
    } steps[] = {
        {Qt::Key_Down, 1}, {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_End, 10}, {Qt::Key_Home, 0}};
    for (const auto &step : steps) {
        QTest::keyClick(list, step.key);
        EXPECT_EQ(options().currentFrame(), step.frame) << list->currentRow();
    }
}

TEST_F(OptionsFrameTest, ClickingASeparatorKeepsThePageAndSelectsNothing)
{
    // Row 8 is a real page, frame 6, and gives the separator click below a page to keep and a
    // selection to clear.
    clickRow(8);
    EXPECT_EQ(options().currentFrame(), 6);
    EXPECT_EQ(selectedRows(), QList<int>{8});
    clickRow(12);
    EXPECT_EQ(options().currentFrame(), 6);
    EXPECT_TRUE(selectedRows().isEmpty());
}

TEST_F(OptionsFrameTest, ChangesMarkNothingUntilStartUpIsDoneOrWhileAPageIsFilled)
{
    // SetChanged() has two independent guards. This one covers start-up, when values being loaded
    // must not count as edits.
    frameState().LoadComplete = false;
    options().SetChanged(4);
    EXPECT_EQ(options().PageChanged[4], 0);
    EXPECT_FALSE(options().OButton[2]->isEnabled());

    frameState().LoadComplete = true;
    // With start-up done, this second guard alone must suppress the mark.
    options().FillingPage = true;
    options().SetChanged(4);
    EXPECT_FALSE(options().OButton[2]->isEnabled());
    options().FillingPage = false;

    options().SetChanged(4);
    // A marked page holds -1 and an unmarked one 0, so a comparison with 1 would miss the mark.
    EXPECT_EQ(options().PageChanged[4], -1);
    EXPECT_TRUE(options().OButton[2]->isEnabled());
    EXPECT_TRUE(options().OButton2Enabled);
}

TEST_F(OptionsFrameTest, OkStoresOnlyTheMarkedPagesAndHides)
{
    // The stored value must start as 0, otherwise the 1 read after OK would prove nothing.
    ASSERT_EQ(option(8), QStringLiteral("0"));
    const QByteArray personals = bytesOf(prog().paths().PersonalsPfad);
    options().Pending.OptionFlags[8] = true;
    options().SetChanged(4);
    // This edit belongs to page 3, which is not marked, so OK must leave the personals file byte
    // for byte as it was.
    options().Pending.PersonalsTable[0].Text = QStringLiteral("nicht markiert");
    QTest::mouseClick(options().OButton[1], Qt::LeftButton);
    EXPECT_EQ(option(8), QStringLiteral("1"));
    EXPECT_TRUE(prog().tables().OptionFlags[8]);
    EXPECT_EQ(bytesOf(prog().paths().PersonalsPfad), personals);
    EXPECT_FALSE(options().isVisible());
    EXPECT_FALSE(options().OButton[2]->isEnabled());
    // The braces give an array of zeros, so this checks that no mark at all is left after storing.
    EXPECT_EQ(options().PageChanged, (std::array<int, 16>{}));
}

TEST_F(OptionsFrameTest, ApplyKeepsTheDialogOpenAndWithoutChangesWritesNothing)
{
    const QByteArray before = bytesOf(prog().paths().OptionsPfad);
    // The pending value now differs from the file, but what gets written depends on the marks, not
    // on a comparison of values.
    options().Pending.OptionFlags[8] = true;
    options().CaseZwei(); // nothing marked: the Apply button is off
    EXPECT_EQ(bytesOf(prog().paths().OptionsPfad), before);

    options().SetChanged(4);
    QTest::mouseClick(options().OButton[2], Qt::LeftButton);
    EXPECT_EQ(option(8), QStringLiteral("1"));
    EXPECT_TRUE(options().isVisible());
    EXPECT_FALSE(options().OButton[2]->isEnabled());
}

TEST_F(OptionsFrameTest, CancelReloadsOnlyTheMarkedPagesAndHides)
{
    ASSERT_EQ(option(5), QStringLiteral("1"));
    // Both copies are edited but only page 4 is marked. Cancel therefore brings flag 5 back to its
    // stored value, while the personals text of the unmarked page 3 keeps its edit.
    options().Pending.OptionFlags[5] = false;
    options().SetChanged(4);
    options().Pending.PersonalsTable[0].Text = QStringLiteral("nicht markiert");
    QTest::mouseClick(options().OButton[3], Qt::LeftButton);
    EXPECT_TRUE(options().Pending.OptionFlags[5]);
    EXPECT_EQ(option(5), QStringLiteral("1"));
    EXPECT_EQ(options().Pending.PersonalsTable[0].Text, QStringLiteral("nicht markiert"));
    EXPECT_FALSE(options().isVisible());
    EXPECT_FALSE(options().OButton[2]->isEnabled());
    EXPECT_EQ(options().PageChanged, (std::array<int, 16>{}));
}

// The pages edit a copy: the session's tables change only when OK or Apply puts it back; Cancel
// drops it, and the dialog shows the session's values again.
TEST_F(OptionsFrameTest, ThePagesEditACopyThatOnlyOkAndApplyPutBack)
{
    struct Case
    {
        const char *name;
        int button;
        bool stored;
    };
    const Case cases[] = {{"OK", 1, true}, {"Apply", 2, true}, {"Cancel", 3, false}};
    for (const Case &c : cases) {
        SettingsTables &t = prog().tables();
        // Each round needs the same start, since OK and Apply leave their edits in the tables and
        // files. The values are saved first, so that Cancel has known files to reload from, and
        // then the dialog's copy is refreshed.
        t.OptionFlags[8] = false;
        t.PersonalsTable[1].Text = QStringLiteral("gespeichert");
        ASSERT_TRUE(prog().session().settings().saveOptions());
        ASSERT_TRUE(prog().session().settings().savePersonals(options().PerCheck));
        options().TakeOptionFlags();
        prog().mainMdi().LoadPersonals();
        // Remembered here because the stored value of flag 38 is not fixed by the test; the
        // pending copy gets its opposite below.
        const bool flag38 = t.OptionFlags[38];
        options().show();

        options().Pending.OptionFlags[8] = true;
        options().Pending.OptionFlags[38] = !flag38;
        options().SetChanged(4);
        options().Pending.PersonalsTable[1].Text = QStringLiteral("bearbeitet");
        options().SetChanged(3);
        // Marking the pages must not touch the session's tables yet; that is left to the button.
        EXPECT_FALSE(t.OptionFlags[8]) << c.name;
        EXPECT_EQ(t.PersonalsTable[1].Text, QStringLiteral("gespeichert")) << c.name;

        QTest::mouseClick(options().OButton[size_t(c.button)], Qt::LeftButton);
        EXPECT_EQ(t.OptionFlags[8], c.stored) << c.name;
        EXPECT_EQ(option(8), c.stored ? QStringLiteral("1") : QStringLiteral("0")) << c.name;
        // A flag without a check box is never the dialog's to change.
        EXPECT_EQ(t.OptionFlags[38], flag38) << c.name;
        // After Cancel the dialog's copy must be back at the stored value too, or a later OK could
        // still store the dropped edit.
        EXPECT_EQ(options().Pending.OptionFlags[8], c.stored) << c.name;
        const QString text = c.stored ? QStringLiteral("bearbeitet") : QStringLiteral("gespeichert");
        EXPECT_EQ(t.PersonalsTable[1].Text, text) << c.name;
        EXPECT_EQ(options().Pending.PersonalsTable[1].Text, text) << c.name;
    }
}

TEST_F(OptionsFrameTest, TheCloseBoxAppliesAndOnlyHides)
{
    options().Pending.OptionFlags[8] = true;
    options().SetChanged(4);
    // close() returns false because the dialog refuses the close event and hides itself instead.
    // The object stays alive, as the last check shows, so references to it remain valid.
    EXPECT_FALSE(options().close());
    EXPECT_EQ(option(8), QStringLiteral("1"));
    EXPECT_FALSE(options().isVisible());
    EXPECT_TRUE(prog().hasOptions());
}

// Hidden, the dialog keeps no window pixels; shown again, it is painted whole at its size.
TEST_F(OptionsFrameTest, TheHiddenDialogLetsGoOfItsPixelsAndPaintsWholeWhenShownAgain)
{
    aOptionen &dialog = options();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialog.backingStore());
    // Kept as the reference size: after hiding and showing again the backing store must reach
    // exactly this size.
    const QSize full = dialog.backingStore()->size();
    EXPECT_GT(full.width() * full.height(), 1);

    dialog.hide();
    // Lets queued events run first, so the check does not depend on whether the pixels are
    // released at once or a moment later.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.backingStore()->size(), QSize(1, 1));

    // Counts the paint events sent to the dialog itself, not those of its child widgets. Returning
    // false passes each event on, so the dialog still paints as usual.
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    dialog.installEventFilter(&counter);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.backingStore()->size(), full);
    EXPECT_GT(counter.paints, 0);
    dialog.removeEventFilter(&counter);
}

TEST_F(OptionsFrameTest, EscAppliesAndHidesAsTheCloseBoxDoes)
{
    options().Pending.OptionFlags[8] = true;
    options().SetChanged(4);
    // The script editor is null until its page is built, so the pages must exist before text can
    // be set.
    options().buildAllPages();
    // The script needs no SetChanged() call here: changing the editor's text is enough for Esc to
    // write it to the script file.
    options().Text2->setPlainText(QStringLiteral("[login]\ncout nach Esc\n"));
    QTest::keyClick(&options(), Qt::Key_Escape);
    EXPECT_FALSE(options().isVisible());
    EXPECT_EQ(option(8), QStringLiteral("1"));
    EXPECT_TRUE(bytesOf(prog().paths().ScriptPfad).contains("cout nach Esc"));
    EXPECT_FALSE(options().OButton[2]->isEnabled());
    EXPECT_EQ(options().PageChanged, (std::array<int, 16>{}));
}

// A login start hides the dialog and leaves the edits pending; ending the program stores them.
TEST_F(OptionsFrameTest, EditsPendingInTheHiddenDialogAreStoredWhenTheProgramEnds)
{
    options().Pending.OptionFlags[8] = true;
    options().SetChanged(4);
    options().buildAllPages();
    options().Text2->setPlainText(QStringLiteral("[login]\ncout beim Ende\n"));
    options().hide();
    // The edits were neither confirmed nor cancelled, so this is the only step that can bring both
    // the flag and the script text to disk.
    EndProgram(program().session());
    EXPECT_EQ(m_ends, 1);
    EXPECT_EQ(option(8), QStringLiteral("1"));
    EXPECT_TRUE(bytesOf(prog().paths().ScriptPfad).contains("cout beim Ende"));
}

TEST_F(OptionsFrameTest, EndingTheProgramFromTheDialogStoresPendingChanges)
{
    options().Pending.OptionFlags[8] = true;
    options().SetChanged(4);
    // The first button ends the program. The pending flag must be stored on that way as well,
    // without a press of OK.
    QTest::mouseClick(options().OButton[0], Qt::LeftButton);
    EXPECT_EQ(m_ends, 1);
    EXPECT_TRUE(prog().session().Quitting);
    EXPECT_EQ(option(8), QStringLiteral("1"));
}

TEST_F(OptionsFrameTest, APageFilledByItsOwnCodeMarksNothing)
{
    // The design page loaded without applying is marked; the same load while the page is filled is not.
    options().FillingPage = true;
    options().LayoutLoad(false);
    options().FillingPage = false;
    EXPECT_FALSE(options().OButton[2]->isEnabled());
    options().LayoutLoad(false);
    EXPECT_TRUE(options().OButton[2]->isEnabled());
}

TEST_F(OptionsFrameTest, ActivatingTheDialogOnTheLoginPageFocusesTheNicknameBox)
{
    // The focus is first put elsewhere, so that finding it in the nickname box can only be the
    // work of the activation.
    options().Com3->setFocus();
    options().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&options()));
    // Sent by hand because a dialog that is already active gets no new activation event from the
    // window system.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&options(), &activate);
    EXPECT_TRUE(options().Com2[0]->hasFocus());
}

// Only the login page is built at start; the other pages are built when first shown, and the
// dialog neither changes its size nor its keyboard order for it.
TEST_F(OptionsFrameTest, OnlyTheLoginPageIsBuiltAtStart)
{
    aOptionen &dialog = options();
    EXPECT_TRUE(dialog.pageBuilt(0));
    for (int frame = 1; frame < aOptionen::kFrameCount; ++frame)
        EXPECT_FALSE(dialog.pageBuilt(frame)) << frame;
    // Widgets of a page that is not built yet are null, so code that uses them must check for that
    // or build the page first.
    EXPECT_EQ(dialog.Combo6, nullptr);
    EXPECT_EQ(dialog.Text2, nullptr);
    EXPECT_TRUE(dialog.findChildren<QPlainTextEdit *>().isEmpty());

    // The script was compiled at start from its file, without the editor.
    EXPECT_FALSE(dialog.ScriptChanged);
    EXPECT_EQ(prog().kovScript().SectionErrors, QStringList());
}

TEST_F(OptionsFrameTest, PagesBuiltLaterKeepTheSizeAndTheKeyboardOrder)
{
    aOptionen &dialog = options();
    const QSize before = dialog.sizeHint();
    for (int row = 0; row < aOptionen::kPageRows; ++row) {
        // SetFrame() overwrites its argument, so it gets a copy; passing the loop variable would
        // upset the loop.
        int shown = row;
        dialog.SetFrame(shown);
        if (shown < 0)
            continue;
        ASSERT_TRUE(dialog.pageBuilt(shown));
        // Tab goes from the page list through the shown page to the four buttons.
        QList<QWidget *> chain;
        // The focus chain is a ring, so the walk ends when it comes back to the dialog.
        // isVisibleTo() also works while the dialog itself is hidden, and it leaves out the
        // widgets of pages that are not shown.
        for (QWidget *w = dialog.List1; w != &dialog; w = w->nextInFocusChain()) {
            if (w->isVisibleTo(&dialog) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                chain << w;
        }
        // Five is the least possible: the page list, one widget on the page and three buttons.
        // at(1) and the last three entries are valid only after this check.
        ASSERT_GE(chain.size(), 5) << shown;
        // Apply is missing from the expected buttons because it is disabled while no page is
        // marked.
        QList<QWidget *> last = chain.mid(chain.size() - 3);
        EXPECT_EQ(last, (QList<QWidget *>{dialog.OButton[0], dialog.OButton[1], dialog.OButton[3]})) << shown;
        EXPECT_EQ(chain.first(), dialog.List1);
        EXPECT_TRUE(dialog.Optionen[size_t(shown)]->isAncestorOf(chain.at(1))) << shown;
    }
    EXPECT_EQ(dialog.sizeHint(), before);
}

TEST_F(OptionsFrameTest, PagesBuiltLaterShowTheValuesLoadedAtStart)
{
    aOptionen &dialog = options();
    const QByteArray script = bytesOf(prog().paths().ScriptPfad);
    dialog.buildAllPages();

    // The script editor holds the file's text; filling it is no edit.
    EXPECT_EQ(Ansi::encode(dialog.scriptText()), script);
    EXPECT_FALSE(dialog.ScriptChanged);
    // The design editor shows the scheme applied at start.
    EXPECT_EQ(dialog.LayoutsBox->currentText(), dialog.LayoutsText);
    EXPECT_EQ(dialog.Combo6->currentIndex(), 0);
    EXPECT_EQ(dialog.Combo7->count(), 20);
    // The label's text starts with the font name, and only the part before the first space is
    // compared.
    EXPECT_EQ(dialog.tFontLabel->text().section(u' ', 0, 0), dialog.Style[0].FontName);
    const DesignTables &design = prog().tables().Design;
    for (int code = 0; code < int(dialog.Style.size()); ++code)
        EXPECT_EQ(dialog.Style[size_t(code)].ForeColor, design.TextStyle[size_t(code)].Colour) << code;
    // Every option box shows its stored flag.
    for (QCheckBox *box : dialog.findChildren<QCheckBox *>()) {
        // Boxes that stand for an option carry its flag number in this property; others are
        // skipped.
        const QVariant flag = box->property("optionFlag");
        if (!flag.isValid())
            continue;
        // A pending flag has three states, while the session's flag is a bool. A value of 2 shows
        // as partially checked and must be false in the session's table, so only 1 matches true
        // there.
        const int value = dialog.Pending.OptionFlags[size_t(flag.toInt())];
        EXPECT_EQ(box->checkState(), value == 2 ? Qt::PartiallyChecked
                                     : value    ? Qt::Checked
                                                : Qt::Unchecked)
            << flag.toInt();
        EXPECT_EQ(value == 1, prog().tables().OptionFlags[size_t(flag.toInt())]) << flag.toInt();
    }
    // Nothing was marked changed by building the pages.
    EXPECT_FALSE(dialog.OButton[2]->isEnabled());
}

TEST_F(OptionsFrameTest, APageWiderThanTheDialogScrollsAndTheButtonsStayInside)
{
    // Tiled beside the main window on a 1280 pixel wide screen the dialog gets 640 pixels, less
    // than the widest pages need: the dialog must not grow past the screen when one is shown.
    aOptionen &dialog = options();
    // All pages are built first, so the widest ones already count towards the dialog's minimum
    // size when it is resized.
    dialog.buildAllPages();
    dialog.show();
    dialog.resize(640, 440);
    for (int row = 0; row < aOptionen::kPageRows; ++row) {
        int shown = row;
        dialog.SetFrame(shown);
        if (shown < 0)
            continue;
        // Recomputes the layout now; otherwise the minimum sizes below could still be those from
        // before the page change.
        dialog.layout()->activate();
        EXPECT_LE(dialog.minimumSizeHint().width(), 640) << shown;
        EXPECT_LE(dialog.minimumSizeHint().height(), 440) << shown;
        // A page that raised the dialog's minimum size would push it beyond 640 by 440, and this
        // would show it.
        EXPECT_EQ(dialog.size(), QSize(640, 440)) << shown;
        for (QPushButton *button : dialog.OButton)
            EXPECT_TRUE(dialog.rect().contains(button->geometry())) << shown;
    }
    dialog.hide();
}
