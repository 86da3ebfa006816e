// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/MainMdi.h"

#include "chat/WindowMode.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "common/SystemServices.h"
#include "common/nStatus.h"
#include "core/Session.h"
#include "core/chat/TaskTable.h"
#include "mainwin/FrameState.h"
#include "mainwin/Taskbar.h"
#include "platform/Clipboard.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace {

// Builds the window, task and console menus of the main window and carries out their choices on
// the MDI children. setupWindowMenus creates the actions that the other methods rely on, so it has
// to run before wireConsoleMenu and AddMenuShortcuts. The task menu works through PopupTaskTarget,
// a position in the session's task table, while tiling and minimising go straight to the QMdiArea.
// Console copy and paste do nothing while there is no console.
constexpr int kChannelSlots = 9;
constexpr int kDialogSlots = 17;

QAction *addItem(QMenu *menu, const char *text, const QKeySequence &shortcut = {})
{
    QAction *action = menu->addAction(QString::fromUtf8(text));
    action->setShortcut(shortcut);
    return action;
}

} // namespace

void MainMdi::setupWindowMenus()
{
    Fenster = menuBar()->addMenu(QStringLiteral("&Fenster"));
    wNeben = addItem(Fenster, "&Nebeneinander");
    wÜber = addItem(Fenster, "&Überlappend");
    wUnter = addItem(Fenster, "&Untereinander");
    Fenster->addSeparator();
    nVWindow = addItem(Fenster, "&Vorheriges Fenster", Qt::Key_F1);
    nNWindow = addItem(Fenster, "&Nächstes Fenster", Qt::Key_F2);
    Fenster->addSeparator();
    Aktivclose = addItem(Fenster, "Aktiv &schließen", Qt::CTRL | Qt::Key_Q);
    CloseAll = addItem(Fenster, "A&lles schließen");
    CloseChans = addItem(Fenster, "&Channels schließen");
    CloseDia = addItem(Fenster, "&Dialoge schließen");
    Fenster->addSeparator();
    setForeGroundmnu = addItem(Fenster, "Immer im Vordergrund");
    setForeGroundmnu->setCheckable(true);

    connect(wNeben, &QAction::triggered, this, [this] { tileChildren(true); });
    connect(wÜber, &QAction::triggered, m_mdi, &QMdiArea::cascadeSubWindows);
    connect(wUnter, &QAction::triggered, this, [this] { tileChildren(false); });
    connect(nVWindow, &QAction::triggered, this, &MainMdi::WindowLast);
    connect(nNWindow, &QAction::triggered, this, &MainMdi::WindowNext);
    connect(Aktivclose, &QAction::triggered, this, [] { CloseChildWindow(ActiveChildWindow()); });
    connect(CloseAll, &QAction::triggered, this, [this] { CloseWindows(true); });
    connect(CloseChans, &QAction::triggered, this, [] {
        for (int i = 0; i < kChannelSlots; ++i) {
            if (QWidget *window = TaskWindow(TaskChannel, i)) {
                QCoreApplication::processEvents();
                CloseChildWindow(window);
            }
        }
    });
    connect(CloseDia, &QAction::triggered, this, [] {
        for (int i = 0; i < kDialogSlots; ++i)
            CloseChildWindow(TaskWindow(TaskDialog, i));
    });
    connect(setForeGroundmnu, &QAction::toggled, this, &MainMdi::setAlwaysOnTop);

    PopupTask = new QMenu(QStringLiteral("PopupTask"), this);
    Wiederherstellen = addItem(PopupTask, "Wiederherstellen");
    Verschieben = addItem(PopupTask, "Verschieben");
    Größeändern = addItem(PopupTask, "Größe ändern");
    Minimieren = addItem(PopupTask, "Minimieren");
    Maximieren = addItem(PopupTask, "Maximieren");
    PopupTask->addSeparator();
    Schließen = addItem(PopupTask, "Schließen");
    Verschieben->setEnabled(false);
    Größeändern->setEnabled(false);
    connect(Wiederherstellen, &QAction::triggered, this, [this] {
        if (QMdiSubWindow *sub = m_mdi->currentSubWindow())
            sub->showNormal();
        ActivateTaskEntry(PopupTaskTarget);
    });
    connect(Maximieren, &QAction::triggered, this, [this] {
        if (QMdiSubWindow *sub = m_mdi->currentSubWindow())
            sub->showMaximized();
        ActivateTaskEntry(PopupTaskTarget);
    });
    connect(Minimieren, &QAction::triggered, this, &MainMdi::minimizeActiveChild);
    connect(Schließen, &QAction::triggered, this, &MainMdi::closeTaskTarget);

    Popupconsole = new QMenu(QStringLiteral("PopupConsole"), this);
    cKopieren = addItem(Popupconsole, "&Kopieren");
    cEinfügen = addItem(Popupconsole, "&Einfügen");
    connect(cKopieren, &QAction::triggered, this, &MainMdi::copyConsoleSelection);
    connect(cEinfügen, &QAction::triggered, this, &MainMdi::pasteIntoConsole);
}

void MainMdi::wireConsoleMenu()
{
    // The flag is set only once both the console and its menu exist, so a call that comes too
    // early changes nothing and a later one can still connect. After that, repeated calls return
    // here, which keeps the menu from being connected twice.
    if (m_consoleMenuWired || !hasConsole() || !Popupconsole)
        return;
    m_consoleMenuWired = true;
    connect(&console(), &nStatus::popupRequested, this, [this](const QPoint &pos) {
        const QWidget *active = ActiveChildWindow();
        // Detached, the console is its own window and the one that was right-clicked.
        if (frameState().SdiMode || (active && active->windowTitle() == u"Console"))
            Popupconsole->popup(pos);
    });
}

void MainMdi::AddMenuShortcuts(QWidget *child)
{
    // Detached, a child is a window of its own, where the menu bar's window shortcuts do not reach.
    child->addActions({nVWindow, nNWindow, Aktivclose});
    if (!qobject_cast<mChannel *>(child) && !qobject_cast<mDialog *>(child))
        return;
    // The text popup is only ever shown as a popup, so its keys live on the chat windows.
    TextPopup();
    // With this context a key fires only while the focus is inside a widget that holds the action.
    // The same three actions can therefore sit on several chat windows without taking keys
    // elsewhere.
    for (QAction *action : {Saveas, Optionen, Cloose}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        child->addAction(action);
    }
}

void MainMdi::tileChildren(bool sideBySide)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        // Hidden and minimised children keep their state and take no share of the area.
        if (sub->isVisible() && !sub->isMinimized())
            windows.append(sub);
    }
    if (windows.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        windows[i]->showNormal();
        if (sideBySide) {
            // Both edges come from the same formula and the width is their difference, so rounding
            // leaves no gap or overlap. With a width of 1000 and three windows the left edges are
            // 0, 333 and 666, and the widths 333, 333 and 334.
            const int left = area.width() * i / n;
            windows[i]->setGeometry(left, 0, area.width() * (i + 1) / n - left, area.height());
        } else {
            const int top = area.height() * i / n;
            windows[i]->setGeometry(0, top, area.width(), area.height() * (i + 1) / n - top);
        }
    }
}

void MainMdi::minimizeActiveChild()
{
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    if (!sub)
        return;
    // State and title are read before showMinimized, since that call changes the state and may
    // make another child current.
    const Qt::WindowStates state = sub->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized);
    const QString caption = sub->windowTitle();
    sub->showMinimized();
    // The child that takes over keeps the look of the one just minimised.
    QMdiSubWindow *now = m_mdi->currentSubWindow();
    // A matching title is taken to mean that the minimised child is still the current one, and it
    // is then left minimised. Otherwise the new current child is maximised if the old one was, and
    // shown normally if not.
    if (now && now->windowTitle() != caption) {
        if (state & Qt::WindowMaximized)
            now->showMaximized();
        else
            now->showNormal();
    }
}

void MainMdi::closeTaskTarget()
{
    TaskTable &tasks = m_session.tasks();
    const int target = PopupTaskTarget;
    if (target < 0 || target >= tasks.TaskCount())
        return;
    // A closing window leaves the table, which moves the pressed position along.
    const TaskEntry &e = tasks.at(target);
    // Channels and dialogs are found by the entry's own index. The channel list and the reader use
    // the fixed index 1 and are closed only while their task number is above 0. Nothing reads the
    // entry after the close call, because closing takes it out of the table.
    switch (e.WTyp) {
    case TaskChannel:
    case TaskDialog:
        CloseChildWindow(TaskWindow(e.WTyp, e.WIndex));
        break;
    case TaskChannelList:
        if (tasks.ChannelListTask > 0)
            CloseChildWindow(TaskWindow(TaskChannelList, 1));
        break;
    case TaskReader:
        if (tasks.ReaderTask > 0)
            CloseChildWindow(TaskWindow(TaskReader, 1));
        break;
    default:
        break;
    }
}

void MainMdi::setAlwaysOnTop(bool on)
{
    // Changing a window flag on a top-level widget makes Qt hide it, so position and visibility
    // are noted first. A window that was hidden before stays hidden.
    const QRect place = geometry();
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    setGeometry(place);
    if (shown) {
        // Showing the window again would normally activate it and could take the focus from
        // another program. The attribute is cleared afterwards so that later show calls activate
        // as usual.
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

void MainMdi::copyConsoleSelection()
{
    if (!hasConsole())
        return;
    QString text = console().textBox()->textCursor().selectedText();
    // QTextCursor marks line breaks in a selection with U+2029 instead of a newline, so two
    // selected lines would otherwise reach the clipboard with that character between them.
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    CopyToClipboard(text);
}

void MainMdi::pasteIntoConsole()
{
    if (!hasConsole())
        return;
    QPlainTextEdit *box = console().textBox();
    // Moving to the end also drops a selection, so the pasted text is appended and replaces
    // nothing.
    box->moveCursor(QTextCursor::End);
    box->insertPlainText(Clipboard::text());
}
