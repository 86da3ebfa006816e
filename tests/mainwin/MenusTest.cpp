// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/MenuEntries.h"
#include "support/ProgramFixture.h"

#include "chat/TaskWindows.h"
#include "chat/WindowMode.h"
#include "common/nStatus.h"
#include "core/chat/TaskTable.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Taskbar.h"
#include "platform/Clipboard.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>

namespace {

// A chat window leaves the window table when it closes.
class ChatWindowStub : public QLineEdit
{
public:
    // The kind and slot must be the ones openWindow registers the window under, since closeEvent
    // uses them to find the entry to remove. The name becomes the text of the line edit.
    ChatWindowStub(int wTyp, int slot, const QString &name) : QLineEdit(name), m_wTyp(wTyp), m_slot(slot) {}

protected:
    // Takes the entry out of the task table as part of closing. The tests that count tasks or
    // compare positions after a close rely on this.
    void closeEvent(QCloseEvent *event) override
    {
        program().tasks().RemoveTaskEntry(m_wTyp, m_slot);
        QLineEdit::closeEvent(event);
    }

private:
    int m_wTyp;
    int m_slot;
};

} // namespace

// Works on the main window without a connection to a server. The console holds position 0 in the
// task table, and windows opened by a test follow in the order they are opened. w is the position
// of the pressed button, so the expected numbers come from that order.
class MenusTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // Loading has to succeed before a test uses the menus, so a failure stops the test here.
        ASSERT_TRUE(prog().mainMdi().MDIForm_Load());
        main().show();
        m_boxes.clear();
    }

    MainMdi &main() { return prog().mainMdi(); }

    QLineEdit *openWindow(int wTyp, int slot, const QString &name)
    {
        auto *window = new ChatWindowStub(wTyp, slot, name);
        window->setWindowTitle(name);
        prog().taskWindows().setWindow(wTyp, slot, window);
        prog().tasks().AddTaskEntry(1, wTyp, name, wTyp, slot);
        // The area puts the widget into a sub window, which is why the tests reach the frame
        // through parentWidget().
        main().addChild(window)->show();
        return window;
    }
};

TEST_F(MenusTest, WindowMenuAndPopupsHoldTheirEntries)
{
    EXPECT_EQ(main().Fenster->title(), QStringLiteral("&Fenster"));
    expectEntries(main().Fenster, {
                                      {"&Nebeneinander", {}, true},
                                      {"&Überlappend", {}, true},
                                      {"&Untereinander", {}, true},
                                      {"&Vorheriges Fenster", QKeySequence(Qt::Key_F1), true},
                                      {"&Nächstes Fenster", QKeySequence(Qt::Key_F2), true},
                                      {"Aktiv &schließen", QKeySequence(Qt::CTRL | Qt::Key_Q), true},
                                      {"A&lles schließen", {}, true},
                                      {"&Channels schließen", {}, true},
                                      {"&Dialoge schließen", {}, true},
                                      {"Immer im Vordergrund", {}, true},
                                  });
    expectEntries(main().PopupTask, {
                                        {"Wiederherstellen", {}, true},
                                        {"Verschieben", {}, false},
                                        {"Größe ändern", {}, false},
                                        {"Minimieren", {}, true},
                                        {"Maximieren", {}, true},
                                        {"Schließen", {}, true},
                                    });
    expectEntries(main().Popupconsole, {{"&Kopieren", {}, true}, {"&Einfügen", {}, true}});
}

// With the console at 0 and the channel at 1, going back from 0 must give 1, and going forward
// from 1, the last position, must give 0.
TEST_F(MenusTest, NextAndPreviousEntriesWrapAround)
{
    openWindow(TaskChannel, 0, QStringLiteral("#a"));
    // Opening the channel may have activated it, so the start is set to the console explicitly.
    main().setForeGround(0, true, false, TaskConsole, 0);
    main().nVWindow->trigger();
    EXPECT_EQ(main().w, 1);
    main().nNWindow->trigger();
    EXPECT_EQ(main().w, 0);
}

// The console is at 0, "#a" at 1 and "anna" at 2, with "anna" pressed. Closing position 1 moves
// "anna" down to 1, and w has to follow or it would point past the end of the table.
TEST_F(MenusTest, ClosingAButtonLeftOfThePressedOneMovesThePressedPosition)
{
    QLineEdit *a = openWindow(TaskChannel, 0, QStringLiteral("#a"));
    openWindow(TaskDialog, 0, QStringLiteral("anna"));
    main().setForeGround(2, true, false, TaskDialog, 0);
    // The position of the button the popup belongs to, set by hand because the popup is not opened
    // here. It differs from the pressed button on purpose.
    main().PopupTaskTarget = 1;
    main().Schließen->trigger();
    EXPECT_EQ(main().w, 1);
    EXPECT_FALSE(a->isVisible());
    // Checked before the table is read at w.
    ASSERT_EQ(prog().tasks().TaskCount(), 2);
    EXPECT_EQ(prog().tasks().at(main().w).Taskname, QStringLiteral("anna"));

    // The console's button closes nothing, and the pressed button stays where it is.
    main().PopupTaskTarget = 0;
    main().Schließen->trigger();
    EXPECT_EQ(main().w, 1);
    EXPECT_EQ(prog().tasks().TaskCount(), 2);
    EXPECT_TRUE(prog().console().isVisible());
}

TEST_F(MenusTest, CloseDialogsClosesOnlyDialogWindows)
{
    QLineEdit *channel = openWindow(TaskChannel, 0, QStringLiteral("#a"));
    QLineEdit *anna = openWindow(TaskDialog, 0, QStringLiteral("anna"));
    // Slot 16 leaves a gap after slot 0, so the command has to find dialogs beyond the first
    // slots.
    QLineEdit *ben = openWindow(TaskDialog, 16, QStringLiteral("ben"));
    main().CloseDia->trigger();
    EXPECT_FALSE(anna->isVisible());
    EXPECT_FALSE(ben->isVisible());
    // The channel must survive the first command, which also leaves it there for the second one to
    // close.
    EXPECT_TRUE(channel->isVisible());
    main().CloseChans->trigger();
    EXPECT_FALSE(channel->isVisible());
}

TEST_F(MenusTest, ConsolePopupCopiesAndPastes)
{
    nStatus &console = prog().console();
    auto *sub = qobject_cast<QMdiSubWindow *>(console.parentWidget());
    ASSERT_NE(sub, nullptr);
    // The popup commands are tested with the console as the active window.
    main().mdiArea()->setActiveSubWindow(sub);
    // Writes the text to the console, where it is then searched for and selected.
    GetCanvas(QStringLiteral("copy me"));
    QPlainTextEdit *box = console.textBox();
    const QString all = box->toPlainText();
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(int(all.indexOf(QStringLiteral("copy me"))));
    // Keeping the anchor turns the movement into a selection; 7 is the length of "copy me".
    cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 7);
    box->setTextCursor(cursor);
    main().cKopieren->trigger();
    EXPECT_EQ(Clipboard::text(), QStringLiteral("copy me"));

    // A different text from the one just copied, so that finding it at the end of the console
    // proves the paste.
    Clipboard::setText(QStringLiteral("pasted"));
    main().cEinfügen->trigger();
    EXPECT_TRUE(box->toPlainText().endsWith(QStringLiteral("pasted")));
}

// In a menu text Qt reads a single '&' as the mark of a mnemonic and shows "&&" as one sign. Names
// from outside therefore need each '&' doubled: "Tom & Jerry" becomes "Tom && Jerry".
TEST_F(MenusTest, RemoteTextInMenusIsPlainText)
{
    const char *remote[] = {"Tom & Jerry", "&Beenden", "a&&b", "&", "plain"};
    // "&Beenden" would give a mnemonic if left alone. "a&&b" must become "a&&&&b", since otherwise
    // one of its signs would be lost on the screen.
    for (const char *text : remote) {
        QAction action(EscapeAmpersand(QString::fromUtf8(text)));
        // No mnemonic is made from the text, and it shows as it stands.
        EXPECT_TRUE(QKeySequence::mnemonic(action.text()).isEmpty()) << text;
        // A copy, because replace() changes the string it is called on.
        QString shown = action.text();
        EXPECT_EQ(shown.replace(QStringLiteral("&&"), QStringLiteral("&")), QString::fromUtf8(text));
    }
}

// Qt hides a window when its flags are changed, and it has to be shown again. The test makes sure
// that it comes back in the same place and that a second trigger takes the flag away.
TEST_F(MenusTest, AlwaysOnTopKeepsTheGeometry)
{
    const QRect before = main().geometry();
    main().setForeGroundmnu->trigger();
    EXPECT_TRUE(main().setForeGroundmnu->isChecked());
    EXPECT_TRUE(main().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(main().geometry(), before);
    main().setForeGroundmnu->trigger();
    EXPECT_FALSE(main().windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(MenusTest, ConsolePopupOpensOnlyOverTheActiveConsole)
{
    nStatus &console = prog().console();
    auto *sub = qobject_cast<QMdiSubWindow *>(console.parentWidget());
    main().mdiArea()->setActiveSubWindow(sub);
    // Sends the console's own signal in place of a mouse click.
    emit console.popupRequested(QPoint(20, 20));
    EXPECT_TRUE(main().Popupconsole->isVisible());
    // Closed again, so that the last check cannot be met or spoiled by the popup of the first
    // part.
    main().Popupconsole->hide();

    QLineEdit *channel = openWindow(TaskChannel, 0, QStringLiteral("#a"));
    main().mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(channel->parentWidget()));
    emit console.popupRequested(QPoint(20, 20));
    EXPECT_FALSE(main().Popupconsole->isVisible());
}

// The entries act on the button in PopupTaskTarget and not on the pressed one. Each half starts
// with the other window active, so the change of w shows that the target was activated.
TEST_F(MenusTest, TaskPopupSizesTheActiveChildAndActivatesTheTarget)
{
    QLineEdit *channel = openWindow(TaskChannel, 0, QStringLiteral("#a"));
    auto *channelSub = qobject_cast<QMdiSubWindow *>(channel->parentWidget());
    main().setForeGround(0, true, false, TaskConsole, 0);
    auto *consoleSub = qobject_cast<QMdiSubWindow *>(prog().console().parentWidget());

    main().PopupTaskTarget = 1;
    main().Maximieren->trigger();
    // The frame keeps its children maximised: the activated target takes over the state.
    EXPECT_TRUE(channelSub->isMaximized());
    EXPECT_EQ(main().w, 1);
    EXPECT_EQ(main().mdiArea()->currentSubWindow(), channelSub);

    main().PopupTaskTarget = 0;
    main().Wiederherstellen->trigger();
    EXPECT_FALSE(channelSub->isMaximized());
    // Both frames are checked, because the maximised state passes from one child to the next on
    // activation and must not stay behind on either.
    EXPECT_FALSE(consoleSub->isMaximized());
    EXPECT_EQ(main().w, 0);
}

TEST_F(MenusTest, TheTaskBarFollowsOptionZero)
{
    // The task bar sits inside a tool bar, and it is this host that the main window moves between
    // its edges.
    auto *host = qobject_cast<QToolBar *>(main().taskbar()->parentWidget());
    ASSERT_NE(host, nullptr);
    main().AlignTaskbar(true);
    EXPECT_EQ(main().toolBarArea(host), Qt::TopToolBarArea);
    // QMainWindow hides a tool bar that is removed from it, so being visible after a move is
    // checked as well as the area.
    EXPECT_TRUE(host->isVisible());
    main().AlignTaskbar(false);
    EXPECT_EQ(main().toolBarArea(host), Qt::BottomToolBarArea);
    EXPECT_TRUE(host->isVisible());
}
