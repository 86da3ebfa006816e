// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ProgramFixture.h"

#include "common/nStatus.h"
#include "core/common/Settings.h"
#include "mainwin/MainMdi.h"
#include "platform/Clipboard.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>

namespace {

// Drives the status console through its text box with real key, mouse, clipboard, drop and input
// method events, and compares the whole text afterwards. That text is always output first, then
// the prompt, then whatever the user has typed; GetCanvas inserts lines in front of the prompt,
// and Verarbeite runs a command line. Most tests call cls first to start from the banner and an
// empty prompt. The flood filter, closing and the saved window geometry are checked as well, the
// last on the program's own console in a separate fixture.
const QString kPrompt = QStringLiteral("H:\\Quelmo\\>");
// The line that cls leaves behind. It contains "Build" and so differs from the first line printed
// on loading.
const QString kBanner =
    QStringLiteral("Kovra Build %1.%2 - vom Kovra-Team").arg(KOVRA_VERSION_MAJOR).arg(KOVRA_VERSION_MINOR);

} // namespace

// Gives each test a console of its own, next to the one the program already has; commands and
// lines sent to one do not show in the other.
class nStatusTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        console = std::make_unique<nStatus>(session());
        console->resize(640, 400);
        // Shown at a fixed size, because mouse clicks are aimed through cursorRect and need a
        // laid-out text box.
        console->show();
    }
    void TearDown() override
    {
        // The console was built on the program's session, so it has to go before the base class
        // takes the program down.
        console.reset();
        ProgramFixture::TearDown();
    }

    QPlainTextEdit *edit() const { return console->textBox(); }
    void cls() { console->Verarbeite(QStringLiteral("cls")); }
    void type(const QString &keys) { QTest::keyClicks(edit(), keys); }
    // Positions count a line break as one character, as QTextDocument does, while text() returns
    // it as the two characters CR LF. An index into text() therefore fits here only within the
    // first line.
    void select(int from, int to)
    {
        QTextCursor c = edit()->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        edit()->setTextCursor(c);
    }

    std::unique_ptr<nStatus> console;
};

TEST_F(nStatusTest, LoadPrintsTwoLinesAndThePromptLast)
{
    EXPECT_EQ(console->text(),
              QStringLiteral("Kovra %1.%2 - vom Kovra-Team\r\n"
                             "Dies ist die Beta-Version von Kovra für Talkoria. Feedback bitte an "
                             "feedback@kovra.example\r\n")
                      .arg(KOVRA_VERSION_MAJOR)
                      .arg(KOVRA_VERSION_MINOR) +
                  kPrompt);
}

TEST_F(nStatusTest, LinesGoInFrontOfThePrompt)
{
    cls();
    // The first line of an empty console has no line break in front.
    ASSERT_EQ(console->text(), kBanner + QStringLiteral("\r\n") + kPrompt);
    console->GetCanvas(QStringLiteral("eins"));
    // A line break at the end is kept and the console adds its own, which leaves a blank line
    // after "zwei". The empty string that follows adds nothing.
    console->GetCanvas(QStringLiteral("zwei\r\n"));
    console->GetCanvas(QString());
    EXPECT_EQ(console->text(), kBanner + QStringLiteral("\r\neins\r\nzwei\r\n\r\n") + kPrompt);
}

TEST_F(nStatusTest, LineBreaksOfAnyFormAreCrLfInTheTextModel)
{
    cls();
    // One text with LF, CR and a paragraph separator becomes four lines, and text() reports each
    // break as CR LF.
    console->GetCanvas(QStringLiteral("a\nb\rc") + QChar(QChar::ParagraphSeparator) + u'd');
    EXPECT_EQ(console->text(), kBanner + QStringLiteral("\r\na\r\nb\r\nc\r\nd\r\n") + kPrompt);
}

TEST_F(nStatusTest, TimeStampPrefixesEveryLineAlsoAnEmptyOne)
{
    cls();
    console->state().TimeStamp = true;
    // Without the time stamp an empty string adds nothing; with it, a line holding just the stamp
    // and a blank appears.
    console->GetCanvas(QString());
    console->GetCanvas(QStringLiteral("x"));
    const QStringList lines = console->text().split(QStringLiteral("\r\n"));
    // Banner, two stamped lines and the prompt; the ASSERT keeps the index accesses below in
    // range.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] $")).match(lines[1]).hasMatch())
        << lines[1].toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] x$")).match(lines[2]).hasMatch());
    EXPECT_EQ(lines[3], kPrompt);
}

TEST_F(nStatusTest, TextLimitCountsTheCrLfForm)
{
    struct Case
    {
        int total; // console length before + line length
        bool written;
    };
    // The limit is inclusive: 32000 characters in all are still written, while at 32001 the
    // console is cleared and the new line is dropped.
    for (const Case &c : {Case{32000, true}, Case{32001, false}}) {
        cls();
        console->GetCanvas(QStringLiteral("x"));
        const QString before = console->text();
        // Two characters are set aside for the break, though "\n" adds only one to the string; the
        // check below makes up for that with its + 1.
        const QString line = QString(c.total - before.size() - 2, u'y') + u'\n'; // "\n" counts as CR LF
        ASSERT_EQ(before.size() + line.size() + 1, c.total);
        console->GetCanvas(line);
        if (c.written) {
            // Chopping the prompt and the CR LF before it gives the old output, to which the new
            // line is attached. The line's own break and the console's then follow each other.
            EXPECT_EQ(console->text(), before.chopped(kPrompt.size() + 2) + QStringLiteral("\r\n") +
                                           line.chopped(1) + QStringLiteral("\r\n\r\n") + kPrompt);
        } else {
            EXPECT_EQ(console->text(), kBanner + QStringLiteral("\r\n") + kPrompt) << c.total;
        }
    }
    // Over the limit now: the next line clears and is lost.
    console->GetCanvas(QString(40, u'z'));
    // These characters alone would just reach 32000; together with what is already there they
    // exceed it.
    console->GetCanvas(QString(32000, u'z'));
    EXPECT_EQ(console->text(), kBanner + QStringLiteral("\r\n") + kPrompt);
}

TEST_F(nStatusTest, StatusLineDiscardsTypedText)
{
    type(QStringLiteral("hallo"));
    ASSERT_TRUE(console->text().endsWith(kPrompt + QStringLiteral("hallo")));
    // Output puts a fresh prompt at the end, so the half-typed "hallo" is gone, and the cursor
    // must stand behind that prompt for "neu" to land there.
    console->GetCanvas(QStringLiteral("Status"));
    EXPECT_TRUE(console->text().endsWith(QStringLiteral("\r\nStatus\r\n") + kPrompt));
    type(QStringLiteral("neu"));
    EXPECT_TRUE(console->text().endsWith(QStringLiteral("\r\nStatus\r\n") + kPrompt + QStringLiteral("neu")));
}

TEST_F(nStatusTest, EnterEchoesTheLineAndRunsIt)
{
    cls();
    // The leading slash is optional and upper or lower case does not matter, but the echo keeps
    // the line exactly as typed.
    type(QStringLiteral("/TEXT false"));
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_FALSE(console->state().TextMode);
    EXPECT_EQ(console->text(), kBanner + QStringLiteral("\r\n") + kPrompt +
                                   QStringLiteral("/TEXT false\r\n") +
                                   QStringLiteral("Set Textmode: False\r\n\r\n") + kPrompt);

    type(QStringLiteral("text"));
    // The Enter key of the number pad and a held Shift must run the line like a plain Return, not
    // insert a line break. Without a parameter the command switches the mode on.
    QTest::keyClick(edit(), Qt::Key_Enter, Qt::ShiftModifier);
    EXPECT_TRUE(console->state().TextMode);
    EXPECT_TRUE(
        console->text().endsWith(kPrompt + QStringLiteral("text\r\nSet Textmode: True\r\n\r\n") + kPrompt));

    type(QStringLiteral("cls"));
    QTest::keyClick(edit(), Qt::Key_Return);
    // The echoed "cls" is gone too, because the clearing comes after the echo.
    EXPECT_EQ(console->text(), kBanner + QStringLiteral("\r\n") + kPrompt);
}

TEST_F(nStatusTest, CommandWordAndParameter)
{
    struct Case
    {
        const char *line;
        bool before;
        bool after;
        bool printed;
    };
    // Only "false", in any case and after exactly one blank, switches the mode off. A second blank
    // or a trailing one makes it a different parameter, and that switches the mode on like "no"
    // does. A blank in front, or no blank between the words, means that the command is not
    // recognised and nothing is printed.
    const Case cases[] = {
        {"text", false, true, true},        {"text FALSE", true, false, true},
        {"/TeXt fAlSe", true, false, true}, {"text  false", false, true, true},
        {"text false ", false, true, true}, {"Text no", false, true, true},
        {" text false", true, true, false}, {"textfalse", false, false, false},
        {"", false, false, false},
    };
    for (const Case &c : cases) {
        cls();
        // Set before each line, so a case does not depend on the one before it, and a line that
        // does nothing shows up as an unchanged value.
        console->state().TextMode = c.before;
        console->Verarbeite(QString::fromUtf8(c.line));
        EXPECT_EQ(console->state().TextMode, c.after) << c.line;
        EXPECT_EQ(console->text().contains(QStringLiteral("Set Textmode")), c.printed) << c.line;
    }
}

// Whatever the user does, output and prompt stay as they are; only the typed text changes.
TEST_F(nStatusTest, OutputAndPromptCannotBeEdited)
{
    struct Case
    {
        const char *name;
        std::function<void()> act;
        // What must stand behind the prompt once the action is over; the text in front of it has
        // to be unchanged.
        QString typed;
    };
    auto key = [this](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(edit(), k, m); };
    // Sends each key combination that the platform binds to a standard action. Where there is
    // none, the loop does nothing and the case rests on its other steps.
    auto sequence = [this](QKeySequence::StandardKey k) {
        for (const QKeySequence &s : QKeySequence::keyBindings(k)) {
            QKeyEvent press(QEvent::KeyPress, s[0].key(), s[0].keyboardModifiers());
            QApplication::sendEvent(edit(), &press);
        }
    };
    // Turns a document position into a point in the viewport, so the click lands on that character
    // whatever the font.
    auto clickAt = [this](int position) {
        QTextCursor c(edit()->document());
        c.setPosition(position);
        QTest::mouseClick(edit()->viewport(), Qt::LeftButton, {}, edit()->cursorRect(c).center());
    };
    const Case cases[] = {
        {"backspace at the prompt", [&] { key(Qt::Key_Backspace); }, ""},
        {"backspace past the input",
         [&] {
             // Four backspaces for two letters: the last two hit the prompt and must have no
             // effect.
             type(QStringLiteral("ab"));
             for (int i = 0; i < 4; ++i)
                 key(Qt::Key_Backspace);
         },
         ""},
        {"ctrl backspace",
         [&] {
             type(QStringLiteral("ab"));
             key(Qt::Key_Backspace, Qt::ControlModifier);
             key(Qt::Key_Backspace, Qt::ControlModifier);
         },
         ""},
        {"delete whole line",
         [&] {
             // The whole line includes the prompt, but only "ab" may go.
             type(QStringLiteral("ab"));
             sequence(QKeySequence::DeleteCompleteLine);
             sequence(QKeySequence::DeleteStartOfWord);
         },
         ""},
        {"delete and arrows",
         [&] {
             // Home, Up and the arrows try to move into the prompt or the output; the "x" still
             // has to arrive behind the prompt.
             key(Qt::Key_Home);
             key(Qt::Key_Up);
             key(Qt::Key_Delete);
             key(Qt::Key_Left);
             key(Qt::Key_Left);
             type(QStringLiteral("x"));
         },
         "x"},
        {"click into the output, then type",
         [&] {
             clickAt(3);
             type(QStringLiteral("q"));
         },
         "q"},
        {"select across the prompt, then type",
         [&] {
             // characterCount() includes the final paragraph separator, so one less is the last
             // valid position. The typed "z" must not replace the selected output.
             select(5, edit()->document()->characterCount() - 1);
             type(QStringLiteral("z"));
         },
         "z"},
        {"select across the prompt, then delete",
         [&] {
             // The two keys together remove a single character, so "ab" ends as "a"; the selection
             // that reaches into the output is not deleted.
             type(QStringLiteral("ab"));
             select(5, edit()->document()->characterCount() - 1);
             key(Qt::Key_Delete);
             select(5, edit()->document()->characterCount() - 1);
             key(Qt::Key_Backspace);
         },
         "a"},
        {"select all, cut",
         [&] {
             key(Qt::Key_A, Qt::ControlModifier);
             key(Qt::Key_X, Qt::ControlModifier);
             sequence(QKeySequence::Cut);
         },
         ""},
        {"paste into the output",
         [&] {
             // The click leaves the cursor in the output, yet the pasted text must appear behind
             // the prompt.
             Clipboard::setText(QStringLiteral("einfügen"));
             clickAt(3);
             key(Qt::Key_V, Qt::ControlModifier);
         },
         "einfügen"},
        {"paste over a selection", // Ctrl itself copies the selection first
         [&] {
             // keyClick with a modifier first sends a press of Control itself. That copies the
             // selected "Kovra" over "einfügen", so the V that follows pastes "Kovra".
             Clipboard::setText(QStringLiteral("einfügen"));
             select(0, 5);
             key(Qt::Key_V, Qt::ControlModifier);
         },
         "Kovra"},
        {"drop onto the output",
         [&] {
             QMimeData mime;
             mime.setText(QStringLiteral("fallen"));
             // Enter and drop are sent straight to the viewport, as a real drag would need a
             // second source. The text must not arrive anywhere.
             QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
             QApplication::sendEvent(edit()->viewport(), &enter);
             QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
             QApplication::sendEvent(edit()->viewport(), &drop);
         },
         ""},
        {"input method replacing the prompt",
         [&] {
             clickAt(2);
             QInputMethodEvent im(QString(), {});
             // Asks to replace the 20 characters before the cursor, more than the 11 of the
             // prompt. The replacement must be ignored and only the "ü" taken over.
             im.setCommitString(QStringLiteral("ü"), -20, 20);
             QApplication::sendEvent(edit(), &im);
         },
         "ü"},
        {"undo",
         [&] {
             type(QStringLiteral("k"));
             // Undo must not take back the typed text, nor any output before it.
             key(Qt::Key_Z, Qt::ControlModifier);
         },
         "k"},
    };
    for (const Case &c : cases) {
        // Writing a line first throws away what the previous case typed, so each case starts at an
        // empty prompt.
        console->GetCanvas(QStringLiteral("Ausgabe"));
        const QString before = console->text();
        c.act();
        EXPECT_EQ(console->text(), before + c.typed) << c.name;
        // The console still takes input and output afterwards.
        console->GetCanvas(QStringLiteral("danach"));
        // Taken from the text before the action: the new line goes in front of the prompt and the
        // typed text disappears, which also shows that the console still knows where its prompt
        // is.
        EXPECT_EQ(console->text(), before.chopped(kPrompt.size()) + QStringLiteral("danach\r\n") + kPrompt)
            << c.name;
    }
}

TEST_F(nStatusTest, PressInsideASelectionStartsNoDrag)
{
    // Dragging the selection away with a move would cut it out of the output.
    select(0, 20);
    QTextCursor c(edit()->document());
    c.setPosition(5);
    // A text box normally keeps the selection on such a press and waits for a drag. Here it has to
    // be gone at once, so there is nothing left to drag.
    QTest::mousePress(edit()->viewport(), Qt::LeftButton, {}, edit()->cursorRect(c).center());
    EXPECT_FALSE(edit()->textCursor().hasSelection());
    QTest::mouseRelease(edit()->viewport(), Qt::LeftButton, {}, edit()->cursorRect(c).center());
    EXPECT_FALSE(edit()->acceptDrops());
}

TEST_F(nStatusTest, CtrlCopiesOnlyASelection)
{
    Clipboard::setText(QStringLiteral("vorher"));
    // An empty range selects nothing, so pressing Control must leave the clipboard as it was.
    select(0, 0);
    QTest::keyClick(edit(), Qt::Key_Control);
    EXPECT_EQ(Clipboard::text(), QStringLiteral("vorher"));
    select(0, 5);
    // Pressing Control by itself already copies; no C is needed.
    QTest::keyClick(edit(), Qt::Key_Control);
    EXPECT_EQ(Clipboard::text(), QStringLiteral("Kovra"));
    // Positions 1 to 4 of "Kovra" are "ovr", a different text from the copy before, so the check
    // cannot pass on an old value.
    select(1, 4);
    QTest::keyClick(edit(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard::text(), QStringLiteral("ovr"));
}

TEST_F(nStatusTest, RightClickShowsNoMenuOfTheTextBox)
{
    // The console reports the click by a signal instead of opening a menu itself.
    QSignalSpy spy(console.get(), &nStatus::popupRequested);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10),
                           edit()->viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(edit()->viewport(), &menu);
    EXPECT_EQ(spy.count(), 1);
    // A menu opens as a window of its own, so it has to be looked for among the top-level widgets
    // and not among the children of the text box.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMenu *>(w) && w->isVisible());
}

TEST_F(nStatusTest, FloodFilterAllowsFiveLinesThenNoticeOnce)
{
    // The sixth call is the first to be refused and prints the notice; the seventh is refused as
    // well, but without a second notice.
    const bool expected[] = {true, true, true, true, true, false, false};
    for (bool e : expected)
        EXPECT_EQ(console->AddUserAblehnen(QStringLiteral("Anna")), e);
    EXPECT_EQ(
        console->text().count(QStringLiteral("(Dia) Floodfilter aktiviert. Keine weiteren Statusmeldungen "
                                             "von diesem User.")),
        1);
    // Nicks are told apart by case.
    EXPECT_TRUE(console->AddUserAblehnen(QStringLiteral("anna")));
}

TEST_F(nStatusTest, FloodFilterForgetsTheOldestOfTwelveNicks)
{
    // Six calls use up the five allowed lines, so "Anna" is blocked before the other nicks arrive.
    for (int i = 0; i < 6; ++i)
        console->AddUserAblehnen(QStringLiteral("Anna"));
    ASSERT_FALSE(console->AddUserAblehnen(QStringLiteral("Anna")));
    // Adds nick0 to nick9, which makes eleven names together with "Anna".
    for (int i = 0; i < 10; ++i)
        console->AddUserAblehnen(QStringLiteral("nick%1").arg(i));
    EXPECT_FALSE(console->AddUserAblehnen(QStringLiteral("Anna"))); // still the eleventh
    // The twelfth name pushes out the oldest. That this is "Anna" shows that her refused calls did
    // not move her up; otherwise nick0 would have gone.
    console->AddUserAblehnen(QStringLiteral("nick10"));
    // A forgotten nick starts from zero: five lines pass again and the sixth is refused.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(console->AddUserAblehnen(QStringLiteral("Anna"))) << i;
    EXPECT_FALSE(console->AddUserAblehnen(QStringLiteral("Anna")));
}

TEST_F(nStatusTest, ConsoleClosesOnlyWhenQuitting)
{
    // The close request is refused and the window stays, because the console has to last as long
    // as the program runs.
    EXPECT_FALSE(console->close());
    EXPECT_TRUE(console->isVisible());
    // The program sets this flag when it ends; from then on the console lets itself be closed.
    prog().session().Quitting = true;
    EXPECT_TRUE(console->close());
}

TEST_F(nStatusTest, FreeGetCanvasWritesToTheProgramConsole)
{
    // The free function takes no console and writes to the program's own one, so the result is
    // read with consoleText() and not from the console of this test.
    GetCanvas(QStringLiteral("---Fehler"));
    EXPECT_TRUE(consoleText().endsWith(QStringLiteral("\r\n---Fehler\r\n") + kPrompt));
}

// Works on the program's own console inside the main window, without the extra console of the
// other fixture, since a saved position needs an MDI subwindow.
class nStatusGeometryTest : public ProgramFixture
{
protected:
    QString ini(const char *key)
    {
        return ReadIni(path(QStringLiteral("inis/optionen.ini")), QStringLiteral("Optionen"),
                       QString::fromLatin1(key));
    }
};

TEST_F(nStatusGeometryTest, GeometryIsSavedOnlyWhenLoadedAndInTwips)
{
    MainMdi &main = prog().mainMdi();
    // Has to be set before the first resize, as the geometry is written to this file.
    prog().paths().OptionsPfad = path(QStringLiteral("inis/optionen.ini"));
    main.resize(1000, 800);
    main.show();
    QMdiSubWindow *sub = main.addChild(&prog().console());
    sub->show();
    // A marker: if it survives, nothing was written.
    WriteIni(prog().paths().OptionsPfad, QStringLiteral("Optionen"), QStringLiteral("OptionXWidth"),
             QStringLiteral("1"));

    sub->setGeometry(10, 20, 300, 200);
    // While LoadComplete is not set, neither the move above nor this direct call may save, or the
    // sizes passed through during start would overwrite the stored ones.
    prog().console().FormResize(1);
    EXPECT_EQ(ini("OptionXWidth"), QStringLiteral("1"));

    frameState().LoadComplete = true;
    // No direct call this time: the resize itself has to trigger the save.
    sub->setGeometry(12, 24, 320, 210);
    EXPECT_EQ(ini("OptionX"), QStringLiteral("0"));
    // Stored in twips at 15 to the pixel, so 320 pixels become 4800.
    EXPECT_EQ(ini("OptionXWidth"), QString::number(320 * 15));
    EXPECT_EQ(ini("OptionXHeight"), QString::number(210 * 15));
    EXPECT_EQ(ini("OptionXTop"), QString::number(24 * 15));
    EXPECT_EQ(ini("OptionXLeft"), QString::number(12 * 15));

    // A resize caused by another window closing is skipped once.
    prog().console().AntiFlicker = 1;
    sub->setGeometry(12, 24, 330, 210);
    // Still 4800 and not 330 * 15 = 4950, since this resize was skipped.
    EXPECT_EQ(ini("OptionXWidth"), QString::number(320 * 15));
    // The skip uses itself up, so the next resize is saved again.
    EXPECT_EQ(prog().console().AntiFlicker, 0);

    sub->showMaximized();
    prog().console().FormResize(2);
    EXPECT_EQ(ini("OptionX"), QStringLiteral("2"));
    // Maximized, only the state is written. The last normal width stays in the file, so the size
    // to return to is not lost.
    EXPECT_EQ(ini("OptionXWidth"), QString::number(320 * 15));

    // A minimized window saves nothing at all, not even its state, so the marker "x" written next
    // has to survive the call.
    sub->showMinimized();
    WriteIni(prog().paths().OptionsPfad, QStringLiteral("Optionen"), QStringLiteral("OptionX"),
             QStringLiteral("x"));
    prog().console().FormResize(1);
    EXPECT_EQ(ini("OptionX"), QStringLiteral("x"));
}
