// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/MainMdi.h"

#include "chat/WindowMode.h"
#include "core/Session.h"
#include "core/chat/TaskTable.h"
#include "mainwin/Taskbar.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>

// Keeps the task bar, the window in front and the menu type in step. A button stands for a
// position in the session's task table, and w holds the position of the pressed one. A click runs
// from TaskbarHitTest through ActivateTaskEntry, which checks the entry, to setForeGround, which
// shows the window, moves w and redraws the bar. A sub-window that Qt activates comes in through
// onSubWindowActivated and joins the same path without being shown again. TaskbarHitTest needs the
// bar built here, while placeTaskbar, ReSizeTask and RePrint return or skip the drawing without
// it.
void MainMdi::setupTaskbar()
{
    m_taskbar = new Taskbar(m_session.tasks(), this);
    // Right presses then reach the bar as plain mouse events, which TaskbarHitTest needs to open
    // PopupTask.
    m_taskbar->setContextMenuPolicy(Qt::PreventContextMenu);
    connect(m_taskbar, &Taskbar::pressed, this, &MainMdi::TaskbarHitTest);
    m_taskbarHost = new QToolBar(QStringLiteral("Taskbar"), this);
    m_taskbarHost->setObjectName(QStringLiteral("TaskbarHost"));
    m_taskbarHost->setMovable(false);
    m_taskbarHost->setFloatable(false);
    // The frame's own tool bar menu lists this action; hidden, it gives the user no way to switch
    // the bar off there.
    m_taskbarHost->toggleViewAction()->setVisible(false);
    m_taskbarHost->addWidget(m_taskbar);
    placeTaskbar(TaskbarTop);
    // Activating a framed window by a click on it moves the pressed button with it.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainMdi::onSubWindowActivated);
}

void MainMdi::placeTaskbar(bool top)
{
    if (!m_taskbarHost)
        return;
    const Qt::ToolBarArea area = top ? Qt::TopToolBarArea : Qt::BottomToolBarArea;
    // This has to precede removeToolBar: the break is found through the bar, so afterwards it
    // would stay behind as a leftover row.
    if (toolBarBreak(m_taskbarHost))
        removeToolBarBreak(m_taskbarHost);
    removeToolBar(m_taskbarHost);
    // A row of its own, below (or above) any other tool bar of that edge.
    bool others = false;
    for (QToolBar *bar : findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
        if (bar != m_taskbarHost && toolBarArea(bar) == area && !bar->isHidden())
            others = true;
    }
    if (others)
        addToolBarBreak(area);
    addToolBar(area, m_taskbarHost);
    // removeToolBar hid the bar, and adding it again does not show it.
    m_taskbarHost->show();
}

void MainMdi::ReSizeTask()
{
    wireConsoleMenu();
    if (!m_taskbar)
        return;
    m_taskbar->showTasks(w);
}

void MainMdi::TaskMoved(int position, int delta)
{
    // Without this the pressed button would mark a neighbour, whose window then could not be
    // activated from the task bar.
    const int count = m_session.tasks().TaskCount();
    // Only the sign of delta counts, and w moves by one. With w at 3 and position 2, a positive
    // delta gives 4 and a negative one 2. If w equals position, it moves up but not down. The
    // count check keeps w from passing the last button.
    if (delta > 0 && w >= position && w < count - 1)
        ++w;
    else if (delta < 0 && w > position)
        --w;
    ReSizeTask();
}

void MainMdi::RePrint(int t)
{
    const TaskTable &tasks = m_session.tasks();
    if (!m_taskbar || t < 0 || t >= tasks.TaskCount())
        return;
    const double d = m_taskbar->buttonWidth();
    const double c = Taskbar::buttonLeft(t, d);
    // Only this button's strip is repainted, as StepTaskPulses may ask for it on every tick;
    // toAlignedRect rounds outwards, so fractional edges are covered.
    m_taskbar->update(QRectF(c, 0, d + 2, m_taskbar->height()).toAlignedRect());
}

qint64 MainMdi::GetShownColor(int taskId) const
{
    if (!TaskTable::isPosition(taskId))
        return 0;
    return Taskbar::shownColor(m_session.tasks().at(taskId));
}

void MainMdi::TaskbarHitTest(int x, int, Qt::MouseButton button)
{
    const int count = m_session.tasks().TaskCount();
    const int k = Taskbar::buttonAt(x, m_taskbar->width(), count);
    if (k < 0)
        return;
    if (button == Qt::RightButton) {
        // popup() returns before an entry is picked, so the clicked position is stored first.
        PopupTaskTarget = qint16(k);
        const double d = m_taskbar->buttonWidth();
        // The menu opens at the button's left edge: button 2 with a width of 100 gives x = 2 * 103
        // + 1 = 207.
        PopupTask->popup(m_taskbar->mapToGlobal(QPoint(int(k * (d + 3) + 1), 1)));
    } else if (button == Qt::LeftButton) {
        ActivateTaskEntry(k);
    }
}

void MainMdi::ActivateTaskEntry(int i)
{
    const TaskTable &tasks = m_session.tasks();
    if (i < 0 || i >= tasks.TaskCount() || i == w || !tasks.at(i).Busy)
        return;
    const TaskEntry &e = tasks.at(i);
    switch (e.WTyp) {
    case TaskConsole:
        setForeGround(i, true, false, TaskConsole, 0);
        break;
    case TaskChannel:
    case TaskDialog:
        // setForeGround moves w even when it finds no window, so a missing one has to be caught
        // here.
        if (TaskWindow(e.WTyp, e.WIndex))
            setForeGround(i, true, false, e.WTyp, e.WIndex);
        break;
    case TaskChannelList:
        if (tasks.ChannelListTask >= 1 && TaskWindow(TaskChannelList, 1))
            setForeGround(i, true, false, TaskChannelList, 1);
        break;
    case TaskReader:
        if (tasks.ReaderTask >= 1 && TaskWindow(TaskReader, 1))
            setForeGround(i, true, false, TaskReader, 1);
        break;
    default:
        break;
    }
}

void MainMdi::setForeGround(int v, bool activate, bool, int wTyp, int wIndex)
{
    if (!TaskTable::isPosition(v))
        return;
    // StepTaskPulse skips entries at level 0, so this also ends the button's pulsing.
    m_session.tasks().at(v).ActivityLevel = 0;
    if (activate && wTyp >= TaskConsole && wTyp <= TaskReader) {
        ShowTaskWindow(wIndex, wTyp);
        // Activating a sub-window can call onSubWindowActivated while w is still the old position.
        // That nested call passes activate as false, so it does not come round again.
        if (QWidget *window = TaskWindow(wTyp, wIndex))
            bringToFront(window);
    }
    w = qint16(v);
    SetMenüTyp(menuTypeOfTask(m_session.tasks().at(v).WTyp));
    ShowWindowKind(m_session.tasks().at(v).WTyp);
    ReSizeTask();
}

void MainMdi::WindowNext()
{
    const int count = m_session.tasks().TaskCount();
    // Wraps at the end: with 3 tasks and w at 2 the result is 0. An entry that is not busy is not
    // skipped; ActivateTaskEntry then does nothing.
    const int n = w + 1 > count - 1 ? 0 : w + 1;
    ActivateTaskEntry(n);
}

void MainMdi::WindowLast()
{
    const int count = m_session.tasks().TaskCount();
    const int n = w - 1 < 0 ? count - 1 : w - 1;
    ActivateTaskEntry(n);
}

void MainMdi::bringToFront(QWidget *window)
{
    // An icon would stay an icon while its hidden input line took the typing.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        m_mdi->setActiveSubWindow(sub);
    } else {
        // Clears only the minimized flag, so a maximized window comes back maximized.
        if (window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
    }
    window->setFocus(Qt::OtherFocusReason);
}

void MainMdi::onSubWindowMinimised(QMdiSubWindow *sub)
{
    if (!TaskTable::isPosition(w) || !sub)
        return;
    const TaskEntry &pressed = m_session.tasks().at(w);
    if (TaskWindow(pressed.WTyp, pressed.WIndex) != sub->widget())
        return;
    // The pressed button moves on to the next window still open on the frame.
    const QList<QMdiSubWindow *> order = m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
    // The history order puts the latest activated window last, so the walk starts at the end. If
    // no other window is open, w stays where it is.
    for (qsizetype i = order.size() - 1; i >= 0; --i) {
        QMdiSubWindow *next = order[i];
        if (next != sub && next->isVisible() && !next->isMinimized()) {
            m_mdi->setActiveSubWindow(next);
            next->widget()->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void MainMdi::onSubWindowActivated(QMdiSubWindow *sub)
{
    // Qt passes null when no sub-window is active any more; the pressed button then stays.
    if (!sub || !sub->widget())
        return;
    const TaskTable &tasks = m_session.tasks();
    for (int i = 0; i < tasks.TaskCount(); ++i) {
        const TaskEntry &e = tasks.at(i);
        if (TaskWindow(e.WTyp, e.WIndex) == sub->widget()) {
            SetMenüTyp(menuTypeOfTask(e.WTyp));
            if (i != w)
                setForeGround(i, false, false, e.WTyp, e.WIndex);
            return;
        }
    }
}
