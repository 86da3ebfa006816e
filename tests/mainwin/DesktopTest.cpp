// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/MainLoadedFixture.h"
#include "support/TabChain.h"

#include "chat/ChatSlots.h"
#include "chat/ShortTexte.h"
#include "chat/Userliste.h"
#include "chat/VexButton.h"
#include "chat/VexRichText.h"
#include "chat/WindowMode.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "common/nStatus.h"
#include "core/chat/TaskTable.h"
#include "mainwin/ProgramFolder.h"
#include "mainwin/Taskbar.h"
#include "platform/RichText.h"
#include "tools/Channelliste.h"
#include "tools/Kovys.h"
#include "tools/nChannelliste.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <functional>

// What a user meets on a real desktop: a shown main window, its login dialog and child windows.
class DesktopTest : public MainLoadedFixture<>
{
protected:
    void SetUp() override
    {
        MainLoadedFixture::SetUp();
        // A failed ASSERT in the base class returns only from its own SetUp(), so it has to be
        // asked for here before the main window is used.
        if (HasFatalFailure())
            return;
        // The window state is reset before the geometry is set, so that the tests start from a
        // normal window of 1000 x 720 and not from a maximised one.
        main().setWindowState(Qt::WindowNoState);
        main().setGeometry(40, 40, 1000, 720);
        main().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
    }

    // The frame is the active window, as after the login dialog went away.
    void activateFrame()
    {
        // The login dialog is hidden first, as it would otherwise compete with the frame for the
        // activation.
        options().hide();
        main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    }

    // Goes from the name to the session's index and from there to the window. The lookup is made
    // anew at each call, so it gives nullptr once the channel is closed.
    mChannel *channel(const QString &name) { return ChannelWindow(program().session().ChannelIndexOf(name)); }
    mDialog *dialog(const QString &nick)
    {
        return DialogWindow(prog().tasks().FindTaskByName(nick, TaskDialog));
    }
    // The middle of a task button in the task bar's own coordinates, for mouse clicks. With a
    // button 120 wide that starts at 240, x is 240 + 60 = 300.
    QPoint taskButton(int position)
    {
        const double d = main().taskbar()->buttonWidth();
        return QPoint(int(Taskbar::buttonLeft(position, d) + d / 2), 10);
    }

    // The part of a control the user can see inside its window.
    static QSize visibleSize(const QWidget *control)
    {
        // The visible region leaves out what the parent clips and what other widgets cover. If
        // several pieces are left, the rectangle around all of them is measured, so a gap in the
        // middle does not show here.
        return control->visibleRegion().boundingRect().size();
    }

    // Lists the direct children, the ones the window places itself. A hidden control counts as an
    // empty rectangle, so two lists also differ when a control was shown or hidden in between.
    static QList<QRect> controlPlaces(const QWidget *window)
    {
        QList<QRect> places;
        for (const QWidget *control : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            places.append(control->isHidden() ? QRect() : control->geometry());
        return places;
    }

    // The controls stand where the window's own resize would put them for the size it has now.
    static ::testing::AssertionResult laidOutForItsSize(ChatWindow *window)
    {
        const QList<QRect> shown = controlPlaces(window);
        // Runs the window's own layout and compares the places before and after. This changes the
        // window: after a failure its controls stand where they belong, so a second call would not
        // find the same fault again.
        window->FormResize(1);
        if (controlPlaces(window) == shown)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << window->windowTitle().toStdString() << " is laid out for "
               << "another size than " << window->width() << "x" << window->height();
    }

    static QMdiSubWindow *frameOf(QWidget *window)
    {
        // Gives nullptr for a window that does not sit in a subwindow of the MDI area.
        return qobject_cast<QMdiSubWindow *>(window->parentWidget());
    }

    // Two channels and the channel list, as a user has them after a first look around.
    QList<ChatWindow *> openChatWindows()
    {
        OpenChannelList(program().session());
        OpenChannel(program().session(), QStringLiteral("Lobby"));
        OpenChannel(program().session(), QStringLiteral("Treff"));
        QList<ChatWindow *> windows{channel(QStringLiteral("Lobby")), channel(QStringLiteral("Treff")),
                                    qobject_cast<ChatWindow *>(TaskWindow(TaskChannelList, 1))};
        // A window that did not open is dropped from the list, so callers check for a size of 3
        // before they rely on the order: Lobby, Treff, channel list.
        windows.removeAll(nullptr);
        return windows;
    }
};

TEST_F(DesktopTest, ChildWindowsOpenWithTheirContentInSight)
{
    OpenChannel(program().session(), QStringLiteral("Lobby"));
    OpenDialog(program().session(), QStringLiteral("anna"), true);
    mChannel *channel = ChannelWindow(program().session().ChannelIndexOf(QStringLiteral("Lobby")));
    mDialog *dialog = DialogWindow(prog().tasks().FindTaskByName(QStringLiteral("anna"), TaskDialog));
    ASSERT_NE(channel, nullptr);
    ASSERT_NE(dialog, nullptr);

    struct Case
    {
        const char *kind;
        QWidget *view;
        QLineEdit *input;
    };
    for (const Case &c : {Case{"channel", channel->VexRTF(), channel->Text1()},
                          Case{"dialog", dialog->VexRTF(), dialog->Text1()}}) {
        // Names the kind of window in a failure message, since both run through the same checks.
        SCOPED_TRACE(c.kind);
        EXPECT_GE(visibleSize(c.view).width(), 300);
        EXPECT_GE(visibleSize(c.view).height(), 200);
        EXPECT_GE(visibleSize(c.input).width(), 300);
        EXPECT_GE(visibleSize(c.input).height(), c.input->sizeHint().height() - 2);
    }
    // Both columns of the operator bar below the nick list show.
    EXPECT_GE(visibleSize(channel->ShortButton()).width(), channel->ShortButton()->sizeHint().width());
    // The dialog's view hides no more than its edge above the window: the first line shows.
    EXPECT_LT(-dialog->VexRTF()->y(), dialog->VexRTF()->fontMetrics().height() / 2);
}

TEST_F(DesktopTest, MinimisingTheMaximisedChannelLeavesTheOthersLaidOutForTheirSize)
{
    const QList<ChatWindow *> windows = openChatWindows();
    ASSERT_EQ(windows.size(), 3);
    mChannel *lobby = channel(QStringLiteral("Lobby"));
    lobby->PrintText(QStringLiteral("hallo"), QStringLiteral("anna"));
    // The minimise button at the right of the menu bar, as a maximised child shows it.
    frameOf(channel(QStringLiteral("Treff")))->showMaximized();
    frameOf(channel(QStringLiteral("Treff")))->showMinimized();
    // Lets the resize events that are still queued arrive before the places of the controls are
    // read.
    QCoreApplication::processEvents();

    for (ChatWindow *window : {static_cast<ChatWindow *>(lobby), windows.at(2)})
        EXPECT_TRUE(laidOutForItsSize(window));
    // Visible sizes shrink under covering windows, so the channel is brought to the top before
    // they are measured. The layout check above needs no such step, as it compares geometry only.
    frameOf(lobby)->raise();
    EXPECT_GE(visibleSize(lobby->Text1()).width(), 300);
    EXPECT_GE(visibleSize(lobby->Userliste()).height(), 100);
    EXPECT_GE(visibleSize(lobby->VexRTF()).height(), 200);
}

TEST_F(DesktopTest, ArrangedWindowsLayOutTheirControlsForTheSizeTheyGet)
{
    // Low enough that stacked windows are too short for the nick list and the operator buttons.
    main().resize(1000, 600);
    const QList<ChatWindow *> windows = openChatWindows();
    ASSERT_EQ(windows.size(), 3);
    // Start from a maximised and then minimised window, the state that used to hold layouts back.
    frameOf(windows.at(1))->showMaximized();
    frameOf(windows.at(1))->showMinimized();
    const struct
    {
        const char *entry;
        QAction *action;
    } arrangements[] = {
        {"Untereinander", main().wUnter}, {"Nebeneinander", main().wNeben}, {"Überlappend", main().wÜber}};
    for (const auto &a : arrangements) {
        SCOPED_TRACE(a.entry);
        // Each arrangement starts from the one before it, and only the first from the minimised
        // window.
        a.action->trigger();
        QCoreApplication::processEvents();
        for (ChatWindow *window : windows)
            EXPECT_TRUE(laidOutForItsSize(window));
        // No control of a channel window stands over another (the layout lets edges touch).
        mChannel *lobby = channel(QStringLiteral("Lobby"));
        const QList<QWidget *> controls{lobby->VexRTF(), lobby->Userliste(), lobby->ShortButton(),
                                        lobby->Text1(), lobby->ShortWahl()};
        // Takes each pair once: five controls give ten pairs.
        for (int i = 0; i < controls.size(); ++i) {
            for (int k = i + 1; k < controls.size(); ++k) {
                const QRect both = controls[i]->geometry().intersected(controls[k]->geometry());
                // A hidden control keeps its last geometry, which may well lie under another one,
                // so a pair counts only if both are visible.
                const bool shown = controls[i]->isVisible() && controls[k]->isVisible();
                // An overlap must be more than 2 pixels in both directions to count. One of 300 x
                // 2 is a touching edge, one of 300 x 3 a failure.
                EXPECT_FALSE(shown && both.width() > 2 && both.height() > 2)
                    << controls[i]->metaObject()->className() << " over "
                    << controls[k]->metaObject()->className() << " in " << lobby->height() << " pixels";
            }
        }
    }
}

TEST_F(DesktopTest, FriendsWindowShowsEveryTab)
{
    Kovys window(prog().session(), &main());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QTabBar *tabs = window.TabStrip1;
    // The right edge of the last tab must lie within the strip. The check of the first tab belongs
    // to it: a strip that has scrolled could show the last tab by pushing the first one out.
    EXPECT_LE(tabs->tabRect(tabs->count() - 1).right(), tabs->width());
    EXPECT_EQ(tabs->tabRect(0).left(), 0);
}

TEST_F(DesktopTest, LoginDialogIsOwnedByTheFrameWithTheNicknameFocused)
{
    aOptionen &dialog = options();
    ASSERT_TRUE(dialog.isVisible());
    // The native window is needed for the owner check, and windowHandle() is null as long as none
    // has been created.
    ASSERT_NE(dialog.windowHandle(), nullptr);
    EXPECT_EQ(dialog.windowHandle()->transientParent(), main().windowHandle());

    // Shown again (after a refused login), it comes back with the nickname box focused.
    dialog.hide();
    // Moves the focus away from the nickname box first, so that finding it there again proves that
    // showing the dialog puts it back.
    dialog.Com3->setFocus();
    dialog.show();
    QWidget *focused = dialog.focusWidget();
    // In an editable combo box the focus may be reported for the box itself or for the line edit
    // inside it.
    EXPECT_TRUE(focused == dialog.Com2[0] || focused == dialog.Com2[0]->lineEdit());

    // Tab goes down the page as it is shown (the delete button is off for an unknown nick).
    QWidget *const order[] = {dialog.Com3, dialog.Check3, dialog.Check2, dialog.Com2[1], dialog.com1[0]};
    for (QWidget *next : order) {
        // The key goes to whatever has the focus now, so the steps form a chain and one wrong stop
        // usually makes the following ones fail too.
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(dialog.focusWidget(), next) << "after Tab: " << next->metaObject()->className();
    }
}

// A window manager links a dialog to its owner only when the owner was mapped first.
TEST_F(DesktopTest, LoginDialogShownWhileTheFrameWasHiddenComesAgainOnceTheFrameIsShown)
{
    // Notes at each Show event of the dialog whether the frame was visible at that moment.
    // Returning false lets the event go on to the dialog.
    struct ShowWatch : QObject
    {
        const QWindow *frame = nullptr;
        std::vector<bool> frameShown;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                frameShown.push_back(frame->isVisible());
            return false;
        }
    } watch;
    main().hide();
    options().show();
    watch.frame = main().windowHandle();
    // Installed after the dialog was shown over the hidden frame, so that first Show is not
    // recorded. What the watch holds later was caused by showing the frame.
    options().windowHandle()->installEventFilter(&watch);

    main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
    ASSERT_FALSE(watch.frameShown.empty());
    // The last Show decides: the dialog may have been shown earlier as well, but it must have come
    // once with the frame already visible.
    EXPECT_TRUE(watch.frameShown.back());
    EXPECT_TRUE(options().isVisible());
    EXPECT_EQ(options().windowHandle()->transientParent(), main().windowHandle());
    QTRY_COMPARE(QApplication::activeWindow(), &options());
}

// "Verbinden" with the login dialog open brings it forward; closed, it tries the login.
TEST_F(DesktopTest, VerbindenBringsTheOpenLoginDialogForward)
{
    // The tool bar button and the menu entry must behave alike, so both run through the same
    // steps.
    for (QAction *verbinden : {main().ToolButton(QStringLiteral("1")), main().hVerbinden}) {
        SCOPED_TRACE(verbinden->text().toStdString());
        m_boxes.clear();
        options().show();
        // The frame is made active first. Otherwise the dialog might already be the active window,
        // and the check after the trigger would prove nothing.
        main().activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &main());
        verbinden->trigger();
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_TRUE(options().isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), &options());

        options().hide();
        // The answer is set before the trigger because the message appears within that call, as
        // the check of m_boxes right after it shows.
        answerButton(BtnOk);
        verbinden->trigger();
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, QStringLiteral("Gib einen Nicknamen ein!"));
    }
}

TEST_F(DesktopTest, ChannelInputLineTakesItsDesign)
{
    options().Style[19].FontSize = 17;
    options().Style[19].Bold = true;
    // The design is applied before the channel is opened, so the new window has to take it over
    // while it is being set up.
    options().ApplyDesign();
    OpenChannel(program().session(), QStringLiteral("Lobby"));
    mChannel *channel = ChannelWindow(program().session().ChannelIndexOf(QStringLiteral("Lobby")));
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->Text1()->font().pointSize(), 17);
    EXPECT_TRUE(channel->Text1()->font().bold());
    // The taller line still shows whole.
    EXPECT_GE(visibleSize(channel->Text1()).height(), channel->Text1()->sizeHint().height());
}

TEST_F(DesktopTest, CtrlCInTheInputLineCopiesTheMarkedChatText)
{
    OpenDialog(program().session(), QStringLiteral("anna"), true);
    mDialog *dialog = DialogWindow(prog().tasks().FindTaskByName(QStringLiteral("anna"), TaskDialog));
    ASSERT_NE(dialog, nullptr);
    dialog->PrintText(QStringLiteral("anna"), QStringLiteral("hallo du"));
    dialog->VexRTF()->surface()->selectAll();
    // Emptied so that the text found afterwards cannot be left over from an earlier copy.
    QGuiApplication::clipboard()->clear();

    // The key goes to the input line, which has no selection yet, while the marked text is in the
    // chat view.
    QTest::keyClick(dialog->Text1(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("anna: hallo du"));

    // A selection in the input line itself is what Ctrl+C copies then.
    QTest::keyClicks(dialog->Text1(), QStringLiteral("eigen"));
    // Nothing here has unmarked the chat text, so both places now have a selection and the one in
    // the input line must win.
    dialog->Text1()->selectAll();
    QTest::keyClick(dialog->Text1(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("eigen"));
}

TEST_F(DesktopTest, MouseSelectionIsThePrimarySelection)
{
    if (!QGuiApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "this platform has no primary selection";
    OpenDialog(program().session(), QStringLiteral("anna"), true);
    mDialog *dialog = DialogWindow(prog().tasks().FindTaskByName(QStringLiteral("anna"), TaskDialog));
    ASSERT_NE(dialog, nullptr);
    dialog->PrintText(QStringLiteral("anna"), QStringLiteral("hallo"));
    QWidget *viewport = dialog->VexRTF()->surface()->viewport();
    // Drags along the first line, 8 pixels below the top, from the left edge to the right one,
    // which marks the whole line. Nothing is copied by key or menu.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(2, 8));
    QTest::mouseMove(viewport, QPoint(viewport->width() - 2, 8));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(viewport->width() - 2, 8));
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("anna: hallo"));
}

TEST(InstalledDefaultsTest, AnInstalledClientSeedsFromItsShareFolder)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("share/kovra/inis")));
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    // The folder is derived from the one the program runs in: "bin" under the prefix leads to
    // "share/kovra" beside it, which was created above.
    EXPECT_EQ(shippedProgramFolder(prefix.path() + QStringLiteral("/bin")),
              prefix.path() + QStringLiteral("/share/kovra"));
    // Run from a build tree there is no such folder: the defaults built into the program.
    EXPECT_EQ(shippedProgramFolder(prefix.path() + QStringLiteral("/lib/kovra")), QStringLiteral(":/data"));
}

TEST_F(DesktopTest, QuickTextTabsShowAboveTheirButtons)
{
    OpenChannel(program().session(), QStringLiteral("Lobby"));
    OpenDialog(program().session(), QStringLiteral("anna"), true);
    mChannel *channel = ChannelWindow(program().session().ChannelIndexOf(QStringLiteral("Lobby")));
    mDialog *dialog = DialogWindow(prog().tasks().FindTaskByName(QStringLiteral("anna"), TaskDialog));
    ASSERT_TRUE(channel && dialog);
    for (QTabBar *tabs : {channel->ShortWahl(), dialog->ShortWahl()}) {
        ASSERT_GE(tabs->count(), 2);
        EXPECT_GE(visibleSize(tabs).height(), tabs->tabRect(0).height());
        // A new window starts on the second tab, which is why at least two are required first.
        EXPECT_EQ(tabs->currentIndex(), 1);
    }
}

TEST_F(DesktopTest, AWindowBroughtToTheFrontTakesTypingInItsInputLine)
{
    activateFrame();
    OpenChannelList(program().session());
    auto *list = qobject_cast<nChannelliste *>(TaskWindow(TaskChannelList, 1));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == list->Channelliste(); }));
    // The join confirmed after a double click in the list opens the channel in front.
    OpenChannel(program().session(), QStringLiteral("Lobby"));
    OpenDialog(program().session(), QStringLiteral("anna"), true);
    mChannel *lobby = channel(QStringLiteral("Lobby"));
    mDialog *anna = dialog(QStringLiteral("anna"));
    ASSERT_TRUE(lobby && anna);
    QWidget *console = prog().console().textBox();
    // The position in the task table serves as the button number, so the click finds the channel
    // wherever it stands in the task bar.
    const int lobbyTask = prog().tasks().FindTaskByIndex(TaskChannel, lobby->ChannelIndex);

    struct Way
    {
        const char *how;
        std::function<void()> bringToFront;
        QWidget *input;
    };
    // Returns the click as a function to be run later. The position is captured by value, as the
    // parameter is gone by the time the row is reached.
    const auto clickTask = [this](int position) {
        return [this, position] {
            QTest::mouseClick(main().taskbar(), Qt::LeftButton, {}, taskButton(position));
        };
    };
    const auto clickTitle = [](QWidget *window) {
        return [window] {
            auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
            // Six pixels below the top edge of the subwindow lies its title bar, so the click
            // activates the window without touching the chat inside.
            QTest::mouseClick(sub, Qt::LeftButton, {}, QPoint(sub->width() / 2, 6));
        };
    };
    const auto press = [](int key) {
        // The focus widget is asked for when the row runs, not when the table is built, so the key
        // goes to the window the row before brought to the front.
        return [key] { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); };
    };
    // The rows build on each other, so their order matters. F2 goes from the console to the next
    // task, the channel list, F1 goes back, and the menu entry moves on to the list again. The
    // join comes last, which is why the typing below is looked for in the Lobby's input line.
    const std::vector<Way> ways{
        {"opened", [] {}, anna->Text1()},
        {"task bar: console", clickTask(0), console},
        {"task bar: channel", clickTask(lobbyTask), lobby->Text1()},
        {"title of the dialog", clickTitle(anna), anna->Text1()},
        {"title of the console", clickTitle(&prog().console()), console},
        {"F2", press(Qt::Key_F2), list->Channelliste()},
        {"F1", press(Qt::Key_F1), console},
        {"window menu: next", [this] { main().nNWindow->trigger(); }, list->Channelliste()},
        {"join of an open channel", [] { JoinChannelWin(program().session(), QStringLiteral("Lobby")); },
         lobby->Text1()},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.how);
        way.bringToFront();
        // The focus may arrive only after some events have run, so it is waited for instead of
        // being read once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == way.input; }))
            << "focus on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
    }
    // And typing lands there.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("hallo"));
    EXPECT_EQ(lobby->Text1()->text(), QStringLiteral("hallo"));
}

// The keyboard alone: F7 and Shift+F7 walk the panes of a channel window; in the nick list Enter
// opens the dialog with the marked nick and the Menu key the nick menu at it. Every control the
// focus can reach in the chat windows and the channel list window has a name.
TEST_F(DesktopTest, TheKeyboardAloneReachesThePanesAndActsInTheNickList)
{
    // The whole frame on the screen: a menu is kept on the screen, so one for a nick list beyond
    // its edge would open elsewhere.
    main().setGeometry(main().screen()->availableGeometry());
    activateFrame();
    OpenChannel(program().session(), QStringLiteral("Lobby"));
    mChannel *lobby = channel(QStringLiteral("Lobby"));
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == lobby->Text1(); }));
    Userliste *nicks = lobby->Userliste();
    nicks->AddList(QStringLiteral("anna#bea#"), false);

    // The panes in the order F7 should reach them: chat text, nick list, the bars that are
    // visible, and the input line last. Hidden bars must be skipped, so they are left out here
    // too.
    QList<QWidget *> panes{lobby->VexRTF()->surface(), nicks};
    for (QWidget *bar :
         {static_cast<QWidget *>(lobby->ShortWahl()), static_cast<QWidget *>(lobby->ShortTexte()),
          static_cast<QWidget *>(lobby->ShortButton())}) {
        if (bar->isVisible())
            panes << bar;
    }
    // Makes sure the operator bar takes part, as the loop would also pass with a shorter list.
    EXPECT_TRUE(panes.contains(lobby->ShortButton()));
    panes << lobby->Text1();
    // The focus starts in the input line, the last pane, so the first F7 has to wrap round to the
    // chat text and the last one ends where it began.
    for (QWidget *pane : panes) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
        EXPECT_EQ(QApplication::focusWidget(), pane) << pane->metaObject()->className();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7, Qt::ShiftModifier);
    // One step back from the input line is the last pane but one. The F7 after it returns to the
    // input line, from which the next steps count.
    EXPECT_EQ(QApplication::focusWidget(), panes.at(panes.size() - 2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    EXPECT_EQ(QApplication::focusWidget(), lobby->Text1());

    // Input line, chat text, nick list: the first nick, its menu, its dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    ASSERT_EQ(QApplication::focusWidget(), nicks);
    QTest::keyClick(nicks, Qt::Key_Down);
    // With nothing marked before, Down marks the first nick. The mark carries the closing "#" that
    // also ends each nick in the list added above.
    EXPECT_EQ(nicks->GetMark(), QStringLiteral("anna#"));
    QTest::keyClick(nicks, Qt::Key_Menu);
    ASSERT_TRUE(main().popuser->isVisible());
    EXPECT_EQ(frameState().PopupTarget, QStringLiteral("anna#"));
    // At the list, below the row; a menu that does not fit beside the list's right edge is moved
    // to the left, so it overlaps the list rather than starting in it.
    const QRect listArea(nicks->mapToGlobal(QPoint(0, 0)), nicks->size());
    const QRect menu = main().popuser->geometry();
    EXPECT_TRUE(menu.intersects(listArea)) << menu.x() << "," << menu.y();
    EXPECT_TRUE(menu.top() > listArea.top() && menu.top() < listArea.bottom()) << menu.y();
    main().popuser->hide();
    QTest::keyClick(nicks, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog(QStringLiteral("anna")) != nullptr; }));

    OpenChannelList(program().session());
    auto *list = qobject_cast<nChannelliste *>(TaskWindow(TaskChannelList, 1));
    ASSERT_NE(list, nullptr);
    for (QWidget *window :
         {static_cast<QWidget *>(lobby), static_cast<QWidget *>(dialog(QStringLiteral("anna"))),
          static_cast<QWidget *>(list)}) {
        SCOPED_TRACE(window->metaObject()->className());
        // An empty list means that no control was reported. On failure the comparison prints the
        // entries.
        EXPECT_EQ(tabchain::faults(window, false), QStringList());
    }
}

TEST_F(DesktopTest, TheStripBesideTheToolbarShowsTheKindOfTheActiveWindow)
{
    activateFrame();
    OpenChannelList(program().session());
    OpenChannel(program().session(), QStringLiteral("Lobby"));
    OpenDialog(program().session(), QStringLiteral("anna"), true);
    const TaskTable &tasks = prog().tasks();
    const int lobby = channel(QStringLiteral("Lobby"))->ChannelIndex;
    const int anna = dialog(QStringLiteral("anna"))->DialogIndex;
    // Draws the strip into an image and takes the pixel in its middle, so the colour really
    // painted is compared and not a property.
    const auto shown = [this] {
        const QImage strip = main().Tool2->grab().toImage();
        return QColor(strip.pixel(strip.width() / 2, strip.height() / 2));
    };
    struct Case
    {
        int wTyp;
        int wIndex;
        QColor colour;
    };
    // Twice round, so every activation sets it, not only the first.
    const Case cases[] = {
        {TaskConsole, 0, QColor(0, 0, 0)},       {TaskChannel, lobby, QColor(0, 0, 210)},
        {TaskDialog, anna, QColor(255, 0, 0)},   {TaskChannelList, 1, QColor(0, 220, 0)},
        {TaskChannel, lobby, QColor(0, 0, 210)}, {TaskConsole, 0, QColor(0, 0, 0)},
        {TaskChannelList, 1, QColor(0, 220, 0)}, {TaskDialog, anna, QColor(255, 0, 0)},
    };
    for (const Case &c : cases) {
        const int position = tasks.FindTaskByIndex(c.wTyp, c.wIndex);
        SCOPED_TRACE(position);
        QTest::mouseClick(main().taskbar(), Qt::LeftButton, {}, taskButton(position));
        EXPECT_EQ(shown(), c.colour);
    }
    // Activated by a click into the framed window itself as well.
    QTest::mouseClick(channel(QStringLiteral("Lobby"))->Text1(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == QColor(0, 0, 210); }));
}

// Each shortcut shown in a menu, pressed in a chat window's input line, framed and detached.
TEST_F(DesktopTest, MenuShortcutsWorkByKeyInBothWindowModes)
{
    // The first round runs with the windows inside the frame, the second with each on its own.
    // Both open the same three, so the expected neighbours are the same.
    for (bool detached : {false, true}) {
        SCOPED_TRACE(detached ? "sdi" : "mdi");
        activateFrame();
        OpenChannel(program().session(), QStringLiteral("Lobby"));
        OpenChannel(program().session(), QStringLiteral("Hilfe"));
        OpenDialog(program().session(), QStringLiteral("anna"), true);
        if (detached)
            SwitchToSdi(program().session());
        // Activation and focus come through the event loop, so each is waited for before the key
        // is sent. window() gives the top-level window: the frame for a framed chat window, the
        // chat window itself for a detached one.
        const auto pressIn = [](QWidget *window, QLineEdit *input, int key, Qt::KeyboardModifiers mods) {
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window->window(); }));
            input->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == input; }));
            QTest::keyClick(input, Qt::Key(key), mods);
        };
        const TaskTable &tasks = prog().tasks();
        // These pointers turn null when their windows are destroyed, which the checks after the
        // closing shortcuts rely on.
        QPointer<mDialog> anna = dialog(QStringLiteral("anna"));
        QPointer<mChannel> hilfe = channel(QStringLiteral("Hilfe"));
        QPointer<mChannel> lobby = channel(QStringLiteral("Lobby"));
        ASSERT_TRUE(anna && hilfe && lobby);

        pressIn(anna, anna->Text1(), Qt::Key_F1, {});
        // The windows were opened as Lobby, Hilfe, anna, so F1 steps back from anna to Hilfe, and
        // F2 below steps forward again.
        EXPECT_EQ(main().w, tasks.FindTaskByIndex(TaskChannel, hilfe->ChannelIndex)) << "F1";
        pressIn(hilfe, hilfe->Text1(), Qt::Key_F2, {});
        EXPECT_EQ(main().w, tasks.FindTaskByIndex(TaskDialog, anna->DialogIndex)) << "F2";

        // Hidden first, so that seeing the dialog afterwards proves that the shortcut opened it.
        options().hide();
        pressIn(lobby, lobby->Text1(), Qt::Key_F1, Qt::ShiftModifier);
        EXPECT_TRUE(options().isVisible()) << "Shift+F1";
        EXPECT_EQ(options().currentFrame(), aOptionen::DerXTrick(4));
        options().hide();

        pressIn(hilfe, hilfe->Text1(), Qt::Key_F3, Qt::ShiftModifier);
        // Closing may hide the window before it is destroyed, so either state is accepted. The
        // lookup by name then has to find nothing.
        EXPECT_TRUE(QTest::qWaitFor([&] { return hilfe.isNull() || !hilfe->isVisible(); })) << "Shift+F3";
        EXPECT_EQ(channel(QStringLiteral("Hilfe")), nullptr);

        pressIn(anna, anna->Text1(), Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return anna.isNull() || !anna->isVisible(); })) << "Ctrl+Q";
        EXPECT_EQ(dialog(QStringLiteral("anna")), nullptr);
        // Ctrl+Q closes the dialog it was pressed in and must leave the other chat windows open.
        EXPECT_NE(channel(QStringLiteral("Lobby")), nullptr);

        // Closes what is left and goes back to framed windows, so that the next round or test does
        // not start from this one's state.
        main().CloseWindows(true);
        if (detached)
            SwitchToMdi(program().session());
        QCoreApplication::processEvents();
    }
}

TEST_F(DesktopTest, TheFriendsWindowOpensOverTheFrameAndComesBackWhereItWasLeft)
{
    QPointer<Kovys> lists = &kovys();
    lists->ShowTab(Kovys::TabFriends);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lists));
    const QPoint centre = main().frameGeometry().center();
    // The length is the sum of both distances, so the centres may be 2 pixels apart in each
    // direction but not 3 and 2.
    EXPECT_LE((lists->frameGeometry().center() - centre).manhattanLength(), 4);

    lists->move(120, 90);
    lists->close();
    // The old window must be destroyed before kovys() is called again. The position then has to
    // come from what was remembered, not from a window that merely stayed alive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lists.isNull(); }));
    Kovys &again = kovys();
    again.ShowTab(Kovys::TabFriends);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.pos(), QPoint(120, 90));
}

namespace {

// How far, in grey levels, the farthest pixel of the area is from the area's commonest colour,
// its ground: text that can be read stands far off its ground.
int strongestContrast(const QImage &image, const QRect &area)
{
    // Counts the pixels of each colour. The commonest colour becomes the ground, and the result is
    // the largest grey distance from it: black on white gives 255, a grey of 200 on white only 55.
    QHash<QRgb, int> counts;
    // Cut to the image, so no pixel outside is read. If nothing is left, the loops do not run and
    // the result is 0, which fails the callers' limit.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb ground = 0;
    // Starts below any possible count, so the first colour is taken in any case.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    int best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, std::abs(qGray(it.key()) - qGray(ground)));
    return best;
}

} // namespace

TEST_F(DesktopTest, SelfDrawnControlsStayReadableInLightAndDarkPalettes)
{
    activateFrame();
    OpenChannelList(program().session());
    OpenChannel(program().session(), QStringLiteral("Lobby"));
    mChannel *lobby = channel(QStringLiteral("Lobby"));
    auto *list = qobject_cast<nChannelliste *>(TaskWindow(TaskChannelList, 1));
    ASSERT_TRUE(lobby && list);
    lobby->Userliste()->AddList(QStringLiteral("anna#bert#"), false);
    lobby->Userliste()->REFRESHit();
    ::Channelliste *rows = list->Channelliste();
    // A row colour naming a system colour, as the server may send.
    rows->Add(QStringLiteral("Lobby"), QStringLiteral("2"), QStringLiteral("Willkommen"), QString(),
              0x80000008, QStringLiteral("1"));
    rows->GoAfterChange2();
    // A bar too narrow to show text would fail the contrast check for the wrong reason, so its
    // width is settled first.
    ASSERT_GE(lobby->ShortTexte()->width(), 50);

    const QPalette before = QApplication::palette();
    // Each palette is built from a single button colour, from which Qt derives the others: a light
    // grey for one round, a dark one for the next.
    for (const QPalette &palette : {QPalette(QColor(239, 239, 239)), QPalette(QColor(45, 45, 48))}) {
        SCOPED_TRACE(palette.color(QPalette::Window).name().toStdString());
        QApplication::setPalette(palette);
        // Lets the controls react to the palette change before they are drawn into images.
        QCoreApplication::processEvents();
        struct Control
        {
            const char *what;
            QWidget *widget;
            QRect textArea;
        };
        ::Userliste *nicks = lobby->Userliste();
        const Taskbar *bar = main().taskbar();
        QWidget *connect = main().Tool1->widgetForAction(main().ToolButton(QStringLiteral("1")));
        const QSize icon = main().Tool1->iconSize();
        // The areas are kept to where text or an icon is expected. The icon's is centred in its
        // button: with a button 60 wide and an icon of 32, it starts at (60 - 32) / 2 = 14.
        const Control controls[] = {
            {"nick list", nicks, QRect(0, 0, nicks->width() / 2, 40)},
            {"channel list rows", rows, QRect(0, ::Channelliste::kHeaderHeight + 2, rows->width() / 2, 30)},
            {"task bar captions", main().taskbar(), bar->captionRect(0, main().w == 0)},
            {"quick-text bar", lobby->ShortTexte(), lobby->ShortTexte()->rect()},
            {"friends header", list->Label2(), list->Label2()->rect()},
            {"tool bar icon", connect, QRect(QPoint((connect->width() - icon.width()) / 2, 2), icon)},
        };
        for (const Control &c : controls) {
            SCOPED_TRACE(c.what);
            // Asks for at least 100 of the 255 possible grey levels, so text in nearly the colour
            // of its ground fails.
            EXPECT_GE(strongestContrast(c.widget->grab().toImage(), c.textArea), 100);
        }
    }
    // The palette belongs to the whole application, so it is put back for the tests that follow. A
    // failed EXPECT above does not skip this line.
    QApplication::setPalette(before);
}
