// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ProgramFixture.h"

#include "chat/ChatSlots.h"
#include "chat/TaskWindows.h"
#include "chat/WindowMode.h"
#include "chat/mChannel.h"
#include "common/nStatus.h"
#include "core/chat/TaskTable.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Taskbar.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

#include <functional>

// Checks the task bar in two parts: first its static functions for widths, hits and colours
// against tables of numbers, then a live bar in a loaded main window. In the second part, clicks,
// window changes and changes of the task table must keep three things together: the position
// main().w, the pressed button bar().active and the current window of the MDI area. Positions
// count the entries of the table, with the console at 0, and are not the slot numbers of the
// windows.
TEST(TaskbarGeometryTest, ButtonWidthsFollowTheBarWidth)
{
    struct Row
    {
        int barWidth;
        int count;
        double width;
    };
    // The rows fit (barWidth - 2) / count - 3, capped at 102. For 200 and 4 that is 198 / 4 - 3 =
    // 46.5, and for 212 and 2 it is 210 / 2 - 3 = 102. A crowded bar may go below zero: 18 / 10 -
    // 3 = -1.2.
    const Row rows[] = {
        {1000, 1, 102}, // capped
        {212, 2, 102},  // exactly the cap
        {200, 4, 46.5}, // the fraction is kept
        {50, 10, 1.8},  // no lower bound
        {20, 10, -1.2},
    };
    for (const Row &r : rows)
        EXPECT_DOUBLE_EQ(Taskbar::buttonWidth(r.barWidth, r.count), r.width) << r.barWidth << "/" << r.count;
}

// A slot is the button plus the 3 pixels behind it, and the gap counts as part of the button on
// its left: with four buttons the last one ends at 197, yet x = 199 still gives 3. A slot's start
// belongs to it and its end does not, so 51.5 = 2 + 49.5 is already button 1, and 212 = 2 + 2 *
// 105 lies behind the last of two.
TEST(TaskbarGeometryTest, HitTestFindsTheSlotUnderX)
{
    struct Row
    {
        double x;
        int barWidth;
        int count;
        int button;
    };
    // 200 wide with 4 buttons: width 46.5, a slot every 49.5 pixels from x = 2.
    const Row rows[] = {
        {2, 200, 4, 0},      {1, 200, 4, -1},  {51.4, 200, 4, 0}, {51.5, 200, 4, 1},
        {150.5, 200, 4, 3},  {199, 200, 4, 3}, {0, 200, 0, -1},   {212, 1000, 2, -1}, // right of the last
        {211.9, 1000, 2, 1},
    };
    for (const Row &r : rows)
        EXPECT_EQ(Taskbar::buttonAt(r.x, r.barWidth, r.count), r.button) << r.x << " in " << r.barWidth;
}

TEST(TaskbarGeometryTest, CaptionColourFollowsActivityAndPulse)
{
    struct Row
    {
        int activity;
        int mark;
        int pulse;
        qint64 colour;
    };
    // With a mark of 0 the activity alone picks the colour; with 1 or -1 the pulse step sets the
    // brightness, except at activity 0, which keeps the entry's own colour. Halves round to the
    // even number: 57 / 2 gives 28, 95 / 2 gives 48 and 255 / 2 gives 128. An activity outside the
    // known levels gives black, pulsing or not.
    const Row rows[] = {
        {0, 0, 0, RGB(0, 10, 50)},    {1, 0, 0, RGB(20, 20, 255)},  {2, 0, 0, RGB(0, 128, 0)},
        {3, 0, 0, RGB(150, 0, 150)},  {4, 0, 0, RGB(255, 0, 0)},    {5, 0, 0, RGB(0, 0, 0)},
        {0, -1, 200, RGB(0, 10, 50)}, {1, -1, 57, RGB(28, 28, 57)}, {1, 1, 255, RGB(128, 128, 255)},
        {2, 1, 76, RGB(76, 0, 0)},    {3, 1, 57, RGB(10, 44, 10)},  {4, 1, 95, RGB(48, 48, 48)},
        {9, 1, 95, RGB(0, 0, 0)},
    };
    for (const Row &r : rows) {
        TaskEntry e;
        // The entry keeps its own colour as decimal text, so the packed number is converted first.
        e.TextColour = QString::number(RGB(0, 10, 50));
        e.ActivityLevel = quint8(r.activity);
        e.ActivityMark = qint16(r.mark);
        e.PulseStep = qint16(r.pulse);
        EXPECT_EQ(Taskbar::shownColor(e), r.colour) << r.activity << "/" << r.mark << "/" << r.pulse;
    }
}

class TaskbarTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(prog().mainMdi().MDIForm_Load());
        main().show();
        // At this fixed width up to five buttons keep the full 102 pixels, as 598 / 5 - 3 is still
        // above the cap. The events are then processed so that the layout is done before a test
        // clicks.
        main().taskbar()->setFixedWidth(600);
        QCoreApplication::processEvents();
    }

    MainMdi &main() { return prog().mainMdi(); }
    Taskbar &bar() { return *main().taskbar(); }

    // A plain line edit takes the place of a dialog window. It is registered under its type and
    // slot before the table gets its entry, so the entry refers to a window that can be found.
    // With only dialogs open, slot 0 lands at position 1, behind the console.
    QLineEdit *openDialog(int slot, const QString &nick)
    {
        auto *window = new QLineEdit(nick);
        window->setWindowTitle(nick);
        prog().taskWindows().setWindow(TaskDialog, slot, window);
        prog().tasks().AddTaskEntry(1, 2, nick, TaskDialog, slot);
        main().addChild(window)->show();
        return window;
    }

    // Uses the button width of the moment, so it has to be called after the table has changed, not
    // before. With 102-pixel buttons the middle of button 1 is at 2 + 105 + 51 = 158.
    QPoint middleOf(int position)
    {
        const double d = bar().buttonWidth();
        return QPoint(int(Taskbar::buttonLeft(position, d) + d / 2), 10);
    }

    // Gives the window inside the MDI frame, not the frame itself. There must be a current
    // subwindow.
    QWidget *current() { return main().mdiArea()->currentSubWindow()->widget(); }
};

TEST_F(TaskbarTest, ALeftClickActivatesItsWindow)
{
    QLineEdit *anna = openDialog(0, QStringLiteral("anna"));
    QLineEdit *ben = openDialog(1, QStringLiteral("ben"));
    // The first argument is the position in the table and the last the slot: ben has slot 1 but
    // position 2.
    main().setForeGround(2, true, false, TaskDialog, 1);
    ASSERT_EQ(main().w, 2);
    EXPECT_EQ(current(), ben);

    // Set by hand on a window in the background, so that the click has something to clear.
    prog().tasks().at(1).ActivityLevel = 3;
    QTest::mouseClick(&bar(), Qt::LeftButton, {}, middleOf(1));
    EXPECT_EQ(main().w, 1);
    EXPECT_EQ(current(), anna);
    EXPECT_EQ(bar().active, 1);
    // Seen now: the caption goes back to its own colour.
    EXPECT_EQ(prog().tasks().at(1).ActivityLevel, 0);

    QTest::mouseClick(&bar(), Qt::LeftButton, {}, middleOf(0));
    EXPECT_EQ(main().w, 0);
    EXPECT_EQ(current(), &prog().console());
}

TEST_F(TaskbarTest, ClicksOutsideTheButtonsOrOnTheActiveOneDoNothing)
{
    openDialog(0, QStringLiteral("anna"));
    main().setForeGround(1, true, false, TaskDialog, 0);
    QTest::mouseClick(&bar(), Qt::LeftButton, {}, middleOf(1));
    EXPECT_EQ(main().w, 1);
    // Two buttons of 102 pixels: everything right of x = 212 is empty.
    QTest::mouseClick(&bar(), Qt::LeftButton, {}, QPoint(400, 10));
    EXPECT_EQ(main().w, 1);
    // Aimed at the console's inactive button, where a left click would have switched windows.
    QTest::mouseClick(&bar(), Qt::MiddleButton, {}, middleOf(0));
    EXPECT_EQ(main().w, 1);
    EXPECT_FALSE(main().PopupTask->isVisible());
}

TEST_F(TaskbarTest, ARightClickOpensThePopupEvenOnTheActiveButton)
{
    openDialog(0, QStringLiteral("anna"));
    main().setForeGround(1, true, false, TaskDialog, 0);
    QTest::mouseClick(&bar(), Qt::RightButton, {}, middleOf(1));
    // The popup remembers its own target, and the active window stays as it is. The second click
    // shows the difference: the target becomes 0 while w remains 1.
    EXPECT_EQ(main().PopupTaskTarget, 1);
    EXPECT_TRUE(main().PopupTask->isVisible());
    main().PopupTask->hide();
    QTest::mouseClick(&bar(), Qt::RightButton, {}, middleOf(0));
    EXPECT_EQ(main().PopupTaskTarget, 0);
    EXPECT_EQ(main().w, 1);
    main().PopupTask->hide();
}

TEST_F(TaskbarTest, NextAndPreviousWrapAround)
{
    openDialog(0, QStringLiteral("anna"));
    openDialog(1, QStringLiteral("ben"));
    // Three positions, 0 to 2: going back from 0 must give 2, and going on from 2 must give 0.
    main().setForeGround(0, true, false, TaskConsole, 0);
    main().WindowLast();
    EXPECT_EQ(main().w, 2);
    main().WindowNext();
    EXPECT_EQ(main().w, 0);
    main().WindowNext();
    EXPECT_EQ(main().w, 1);
    main().WindowLast();
    EXPECT_EQ(main().w, 0);
}

TEST_F(TaskbarTest, ActivationSkipsWindowsThatAreGone)
{
    QLineEdit *anna = openDialog(0, QStringLiteral("anna"));
    main().setForeGround(0, true, false, TaskConsole, 0);
    // Only the widget is deleted, with no call to RemoveTaskEntry(). The step from the console
    // then finds no other window to show and ends where it began.
    delete anna;
    main().WindowNext();
    EXPECT_EQ(main().w, 0);
}

TEST_F(TaskbarTest, ActivatingAFramedWindowMovesThePressedButton)
{
    QLineEdit *anna = openDialog(0, QStringLiteral("anna"));
    openDialog(1, QStringLiteral("ben"));
    // addChild() has put the line edit into a subwindow, so its parent is the frame that the MDI
    // area knows.
    auto *sub = qobject_cast<QMdiSubWindow *>(anna->parentWidget());
    // Goes the other way round from a click on the bar: the MDI area changes first, and the bar
    // has to follow.
    main().mdiArea()->setActiveSubWindow(sub);
    EXPECT_EQ(main().w, 1);
    EXPECT_EQ(bar().active, 1);
}

TEST_F(TaskbarTest, TheBarRepaintsAfterEveryChangeOfTheTable)
{
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The comparison adds 1 for a paint event and 0 for others. Returning false lets the
            // bar still handle the event.
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    bar().installEventFilter(&counter);
    // Paints left over from showing the window are used up here, so they cannot be counted for the
    // changes below.
    QCoreApplication::processEvents();

    counter.paints = 0;
    prog().tasks().AddTaskEntry(1, 2, QStringLiteral("anna"), TaskDialog, 0);
    QCoreApplication::processEvents();
    // Qt may merge several update requests into one paint, so the test asks for at least one and
    // no exact number.
    EXPECT_GT(counter.paints, 0);

    counter.paints = 0;
    prog().tasks().RemoveTaskEntry(TaskDialog, 0);
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
    bar().removeEventFilter(&counter);
}

TEST_F(TaskbarTest, ThePressedButtonDrawsItsCaptionOnePixelFurther)
{
    openDialog(0, QStringLiteral("anna"));
    const QRect raised = bar().captionRect(1, false);
    const QRect pressed = bar().captionRect(1, true);
    EXPECT_EQ(pressed.left(), raised.left() + 1);
    EXPECT_EQ(pressed.top(), raised.top() + 1);
    // The right edge does not move along, so the pressed caption is one pixel narrower.
    EXPECT_EQ(pressed.right(), raised.right());
    // 600 wide, two buttons: 102 each; the caption starts behind the 14-pixel skin.
    EXPECT_EQ(raised.left(), int(Taskbar::buttonLeft(1, 102)) + 14 + 6);
}

TEST_F(TaskbarTest, GetShownColorReadsTheEntry)
{
    openDialog(0, QStringLiteral("anna"));
    prog().tasks().at(1).ActivityLevel = 4;
    EXPECT_EQ(main().GetShownColor(1), RGB(255, 0, 0));
    EXPECT_EQ(main().GetShownColor(0), RGB(0, 10, 50));
    // A position without an entry gives 0. The two RePrint() calls below have no result to
    // compare: they must merely return, for a used position and for one far outside.
    EXPECT_EQ(main().GetShownColor(22), 0);
    main().RePrint(1);
    main().RePrint(40);
}

TEST_F(TaskbarTest, ThePressedButtonStaysOnItsWindowWhenTheTableChanges)
{
    TaskTable &tasks = prog().tasks();
    openDialog(0, QStringLiteral("anna"));
    openDialog(1, QStringLiteral("ben"));
    openDialog(2, QStringLiteral("carl"));
    // Traced by position: ben starts at 2, moves to 3 when the channel goes in before the dialogs,
    // and returns to 2 when anna leaves. Removing carl and adding dora happen behind ben and leave
    // 2 as it is. The tests look at the name because the number has to change for the button to
    // stay on its window.
    main().setForeGround(2, true, false, TaskDialog, 1);
    ASSERT_EQ(tasks.at(main().w).Taskname, QStringLiteral("ben"));

    // A channel opening in the background goes in front of the dialogs.
    tasks.AddTaskEntry(1, 1, QStringLiteral("#a"), TaskChannel, 0);
    EXPECT_EQ(tasks.at(main().w).Taskname, QStringLiteral("ben"));
    tasks.RemoveTaskEntry(TaskDialog, 0);
    EXPECT_EQ(tasks.at(main().w).Taskname, QStringLiteral("ben"));
    tasks.RemoveTaskEntry(TaskDialog, 2);
    EXPECT_EQ(tasks.at(main().w).Taskname, QStringLiteral("ben"));
    // A dialog added behind it changes nothing.
    tasks.AddTaskEntry(1, 2, QStringLiteral("dora"), TaskDialog, 3);
    EXPECT_EQ(tasks.at(main().w).Taskname, QStringLiteral("ben"));
    EXPECT_EQ(bar().active, main().w);
}

TEST_F(TaskbarTest, ThePressedButtonTheFileMenuAndTheActiveWindowAgreeAfterEveryStep)
{
    // Qt reports a focus widget only while one of the program's windows is active, and some steps
    // below check the focus.
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    const TaskTable &tasks = prog().tasks();
    const auto frameOf = [](QWidget *window) {
        return qobject_cast<QMdiSubWindow *>(window->parentWidget());
    };
    // Looked up anew at each use, because the window does not exist until a step opens it.
    const auto channelList = [] { return TaskWindow(TaskChannelList, 1); };
    // Finds the button by its caption at the time of the click, since positions shift as windows
    // open and close.
    const auto clickButtonOf = [&](const char *name) {
        for (int i = 0; i < tasks.TaskCount(); ++i) {
            if (tasks.at(i).Taskname == QLatin1String(name))
                QTest::mouseClick(&bar(), Qt::LeftButton, {}, middleOf(i));
        }
    };
    struct Step
    {
        const char *how;
        std::function<void()> act;
        // The window in front afterwards; nullptr where the frame picks the next one.
        const char *active;
        // The user brought the window back: its input takes the typing.
        bool focused = false;
    };
    // Minimises the MDI frame, as the inner window has no icon state of its own within the area.
    const auto minimise = [&](const char *name) {
        for (int i = 0; i < tasks.TaskCount(); ++i) {
            if (tasks.at(i).Taskname == QLatin1String(name))
                frameOf(TaskWindow(tasks.at(i).WTyp, tasks.at(i).WIndex))->showMinimized();
        }
    };
    const auto positionOf = [&](const char *name) {
        for (int i = 0; i < tasks.TaskCount(); ++i) {
            if (tasks.at(i).Taskname == QLatin1String(name))
                return i;
        }
        return -1;
    };
    // The steps build on each other: each starts with the windows, order and active entry that the
    // one before left behind, so moving or removing one changes what the later ones test.
    const Step steps[] = {
        {"a channel opens", [] { OpenChannel(program().session(), QStringLiteral("Lobby")); }, "Lobby"},
        {"a second channel opens", [] { OpenChannel(program().session(), QStringLiteral("Treff")); },
         "Treff"},
        {"a dialog opens in front", [] { OpenDialog(program().session(), QStringLiteral("anna"), true); },
         "anna"},
        {"the channel list opens", [] { OpenChannelList(program().session()); }, "Channelliste"},
        {"a task button is clicked", [&] { clickButtonOf("Lobby"); }, "Lobby"},
        {"the open channel list is asked for again", [] { OpenChannelList(program().session()); },
         "Channelliste"},
        {"the reader opens", [] { OpenBrowser(program().session()); }, "Browser"},
        {"the frame activates a window (a click on it)",
         [&] { main().mdiArea()->setActiveSubWindow(frameOf(channelList())); }, "Channelliste"},
        {"the channel list is maximised", [&] { frameOf(channelList())->showMaximized(); }, "Channelliste"},
        {"F2 (next window)", [&] { main().WindowNext(); }, "Browser"},
        {"F1 (previous window)", [&] { main().WindowLast(); }, "Channelliste"},
        {"the maximised window is restored", [&] { frameOf(channelList())->showNormal(); }, "Channelliste"},
        {"a task button is clicked again", [&] { clickButtonOf("Treff"); }, "Treff"},
        {"the active window is minimised", [&] { main().mdiArea()->currentSubWindow()->showMinimized(); },
         nullptr},
        {"the minimised window's button is clicked", [&] { clickButtonOf("Treff"); }, "Treff", true},
        {"the maximised active window is minimised (the menu bar's button)",
         [&] {
             // Maximised first, because the step is about a window that goes straight from filling
             // the area to an icon.
             main().mdiArea()->currentSubWindow()->showMaximized();
             main().mdiArea()->currentSubWindow()->showMinimized();
         },
         nullptr},
        {"its button brings it back", [&] { clickButtonOf("Treff"); }, "Treff", true},
        {"F2 lands on a minimised window",
         [&] {
             minimise("Lobby");
             // Puts the entry just before Lobby in front, so that a single step forward lands on
             // the minimised window.
             main().setForeGround(positionOf("Lobby") - 1, true, false,
                                  tasks.at(positionOf("Lobby") - 1).WTyp,
                                  tasks.at(positionOf("Lobby") - 1).WIndex);
             main().WindowNext();
         },
         "Lobby", true},
        {"F1 lands on a minimised window",
         [&] {
             minimise("anna");
             // The mirror image: the entry just behind anna comes to the front, and one step back
             // has to reach the icon.
             main().setForeGround(positionOf("anna") + 1, true, false, tasks.at(positionOf("anna") + 1).WTyp,
                                  tasks.at(positionOf("anna") + 1).WIndex);
             main().WindowLast();
         },
         "anna", true},
        {"the active window is closed", [&] { main().Aktivclose->trigger(); }, nullptr},
        {"the reader is closed", [] { CloseChildWindow(TaskWindow(TaskReader, 1)); }, nullptr},
        {"the channel list is closed", [&] { CloseChildWindow(channelList()); }, nullptr},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.how);
        step.act();
        // Activation, focus and window state may still have events waiting, and the checks need
        // the settled result.
        QCoreApplication::processEvents();
        // Ends the test at once if w is no valid position, because the next line uses it as an
        // index into the table.
        ASSERT_TRUE(TaskTable::isPosition(main().w));
        const TaskEntry &pressed = tasks.at(main().w);
        EXPECT_TRUE(pressed.Busy);
        if (step.active) {
            EXPECT_EQ(pressed.Taskname, QLatin1String(step.active));
        }
        EXPECT_EQ(bar().active, main().w);
        QMdiSubWindow *front = main().mdiArea()->currentSubWindow();
        QWidget *window = TaskWindow(pressed.WTyp, pressed.WIndex);
        // Compares the MDI area's window with the one the table names for the pressed button, so a
        // wrong position and a wrong window both show up. With no window in front, the left side
        // is null.
        EXPECT_EQ(front ? front->widget() : nullptr, window);
        // The pressed button never stays on an icon.
        EXPECT_FALSE(frameOf(window)->isMinimized());
        if (step.focused) {
            QWidget *focus = QApplication::focusWidget();
            // The focus may be on a widget inside the window, hence the ancestor check. For a
            // channel it must be exactly the input line.
            EXPECT_TRUE(focus && window->isAncestorOf(focus))
                << (focus ? focus->metaObject()->className() : "");
            if (pressed.WTyp == TaskChannel) {
                EXPECT_EQ(focus, ChannelWindow(pressed.WIndex)->Text1());
            }
        }
        // Save and print act on the pressed button's window: only a chat has something to save.
        EXPECT_EQ(main().Speichern->isEnabled(), pressed.WTyp == TaskChannel || pressed.WTyp == TaskDialog);
    }
}
