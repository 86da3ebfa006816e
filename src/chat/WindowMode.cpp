// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/WindowMode.h"

#include "chat/TaskWindows.h"
#include "common/MsgBox.h"
#include "common/nStatus.h"
#include "core/Session.h"
#include "core/chat/TaskTable.h"
#include "core/platform/Winsock.h"
#include "core/protocol/ConnectionKeeper.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"
#include "mainwin/FrameState.h"
#include "mainwin/MainMdi.h"
#include "options/aOptionen.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVariant>

#include <algorithm>

namespace {

constexpr int kChannelSlots = 9;
constexpr int kDialogSlots = 17;

QMdiSubWindow *subWindowOf(const QWidget *window)
{
    return window ? qobject_cast<QMdiSubWindow *>(window->parentWidget()) : nullptr;
}

// Child windows take the flag as their public AntiFlicker (a property of that name).
void setAntiFlicker(QWidget *window)
{
    if (!window)
        return;
    if (auto *console = qobject_cast<nStatus *>(window))
        console->AntiFlicker = 1;
    else
        window->setProperty("AntiFlicker", 1);
}

// Child windows lay themselves out in FormResize(int mode), invokable by name.
void formResize(QWidget *window, int mode)
{
    if (!window)
        return;
    if (auto *console = qobject_cast<nStatus *>(window)) {
        console->FormResize(mode);
        return;
    }
    if (window->metaObject()->indexOfMethod("FormResize(int)") >= 0)
        QMetaObject::invokeMethod(window, "FormResize", Q_ARG(int, mode));
}

int mainWindowState()
{
    const MainMdi &main = mainMdi();
    if (main.isMinimized())
        return 1;
    return main.isMaximized() ? 2 : 0;
}

// Every registered window in the order the mode switch handles them.
QList<QWidget *> registeredWindows(Session &session)
{
    const TaskTable &tasks = session.tasks();
    QList<QWidget *> windows{TaskWindow(TaskConsole, 0)};
    if (tasks.ChannelListTask != 0)
        windows.append(TaskWindow(TaskChannelList, 1));
    if (tasks.ReaderTask != 0)
        windows.append(TaskWindow(TaskReader, 1));
    for (int i = 0; i < kChannelSlots; ++i)
        windows.append(TaskWindow(TaskChannel, i));
    for (int i = 0; i < kDialogSlots; ++i)
        windows.append(TaskWindow(TaskDialog, i));
    windows.removeAll(nullptr);
    return windows;
}

// A detached window at `inner` (its client area), moved and sized so that it and the frame the
// window manager draws around it lie inside the screen's free area. The frame window's own
// decoration tells how much room that takes.
QRect detachedPlace(const QRect &inner)
{
    const MainMdi &main = mainMdi();
    const QScreen *screen = main.screen();
    if (!screen)
        return inner;
    QMargins decoration;
    if (main.isVisible()) {
        const QRect outer = main.frameGeometry();
        const QRect client = main.geometry();
        decoration = QMargins(client.left() - outer.left(), client.top() - outer.top(),
                              outer.right() - client.right(), outer.bottom() - client.bottom());
    }
    return fitInside(inner.marginsAdded(decoration), screen->availableGeometry()).marginsRemoved(decoration);
}

constexpr Qt::WindowFlags kDetachedFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// The frame's reconnect block runs for 2.5 s after a connection ended; an automatic reconnect
// that is on its way needs no offer either.
bool reconnectHeldBack(Session &session)
{
    return session.keeper().reconnectHeld();
}

} // namespace

QRect fitInside(QRect place, const QRect &area)
{
    if (area.isEmpty())
        return place;
    place.setSize(place.size().boundedTo(area.size()));
    place.moveLeft(std::clamp(place.left(), area.left(), area.right() + 1 - place.width()));
    place.moveTop(std::clamp(place.top(), area.top(), area.bottom() + 1 - place.height()));
    return place;
}

QWidget *ActiveChildWindow()
{
    if (!hasMainMdi())
        return nullptr;
    // The current child stays current while the frame itself is not the active window.
    if (QMdiSubWindow *sub = mainMdi().mdiArea()->currentSubWindow())
        return sub->widget();
    QWidget *active = QApplication::activeWindow();
    return active != &mainMdi() ? active : nullptr;
}

QWidget *TaskWindow(int wTyp, int wIndex)
{
    if (wTyp == TaskConsole)
        return hasConsole() ? &console() : nullptr;
    return hasTaskWindows() ? taskWindows().window(wTyp, wIndex) : nullptr;
}

int ChildWindowState(const QWidget *window)
{
    if (!window)
        return 0;
    const QWidget *frame = subWindowOf(window);
    if (!frame)
        frame = window;
    if (frame->isMinimized())
        return 1;
    return frame->isMaximized() ? 2 : 0;
}

void CloseChildWindow(QWidget *window)
{
    if (!window)
        return;
    if (QMdiSubWindow *sub = subWindowOf(window))
        sub->close();
    else
        window->close();
}

void ShowTaskWindow(int wIndex, int wTyp)
{
    QWidget *active = ActiveChildWindow();
    if (!active || ChildWindowState(active) == 0)
        return;
    if (wTyp >= TaskConsole && wTyp <= TaskReader)
        setAntiFlicker(TaskWindow(wTyp, wTyp == TaskChannelList || wTyp == TaskReader ? 1 : wIndex));
    setAntiFlicker(active);
}

void SetActiveAntiFlicker()
{
    QWidget *active = ActiveChildWindow();
    if (active && ChildWindowState(active) != 0)
        setAntiFlicker(active);
}

bool WindowResizeAll(Session &session, int state)
{
    if (session.tasks().TaskCount() == 0) {
        frameState().LastChildState = state;
        frameState().LastFrameState = mainWindowState();
        return true;
    }
    if (frameState().PendingLayout && state == 2 && frameState().LastChildState == 2) {
        frameState().PendingLayout = false;
        return true;
    }
    if (frameState().PendingLayout && frameState().LastChildState == 2)
        return false;
    frameState().PendingLayout = false;
    if ((state == 1 && frameState().LastChildState != 1) ||
        (state == 0 && frameState().LastChildState != 0)) {
        FormResizeAll(session, 1);
        frameState().LastChildState = state;
        return false;
    }
    if (state == 2 && frameState().LastChildState != 2) {
        FormResizeAll(session, 2);
        frameState().LastChildState = state;
        return false;
    }
    const int frame = mainWindowState();
    if (frame != frameState().LastFrameState) {
        FormResizeAll(session, 2);
        frameState().LastFrameState = mainWindowState();
        return false;
    }
    frameState().LastChildState = state;
    frameState().LastFrameState = frame;
    return true;
}

void FormResizeAll(Session &session, int mode)
{
    const TaskTable &tasks = session.tasks();
    for (int i = 0; i < kDialogSlots; ++i)
        formResize(TaskWindow(TaskDialog, i), mode);
    for (int i = 0; i < kChannelSlots; ++i)
        formResize(TaskWindow(TaskChannel, i), mode);
    formResize(TaskWindow(TaskConsole, 0), mode);
    if (tasks.ChannelListTask > 0)
        formResize(TaskWindow(TaskChannelList, 1), mode);
    if (tasks.ReaderTask > 0)
        formResize(TaskWindow(TaskReader, 1), mode);
}

void SetSdiWindow(QWidget *window)
{
    if (!window || window->isWindow())
        return;
    MainMdi &main = mainMdi();
    QMdiSubWindow *sub = subWindowOf(window);
    const QRect place = sub ? QRect(sub->mapToGlobal(QPoint(0, 0)), window->size()) : window->geometry();
    const bool shown = sub ? sub->isVisible() : window->isVisible();
    if (sub)
        sub->setWidget(nullptr);
    // Still owned by the frame, so it ends with the program like a framed window. A window the
    // window manager knows as the frame's own (transient for it) stays above the frame when the
    // frame is clicked, and keeps its buttons to minimise and maximise it.
    window->setParent(&main, kDetachedFlags);
    // A minimised or maximised child would otherwise stand off screen or cover it whole.
    window->setGeometry(detachedPlace(place));
    if (sub) {
        main.mdiArea()->removeSubWindow(sub);
        sub->deleteLater();
    }
    if (shown)
        window->show();
}

void RestoreMdiWindow(QWidget *window)
{
    if (!window || subWindowOf(window))
        return;
    const bool shown = window->isVisible();
    const QRect place(window->pos(), window->size());
    QMdiArea *area = mainMdi().mdiArea();
    QMdiSubWindow *sub = mainMdi().addChild(window);
    // Where it stood on the screen, as far as the frame's area reaches; never larger than that.
    const QRect framed(area->viewport()->mapFromGlobal(place.topLeft()),
                       sub->sizeHint().expandedTo(place.size()));
    sub->setGeometry(fitInside(framed, area->viewport()->rect()));
    if (shown) {
        sub->show();
        window->show();
    }
}

void SwitchToSdi(Session &session)
{
    frameState().SdiMode = true;
    for (QWidget *window : registeredWindows(session))
        SetSdiWindow(window);
}

void SwitchToMdi(Session &session)
{
    frameState().SdiMode = false;
    for (QWidget *window : registeredWindows(session))
        RestoreMdiWindow(window);
}

QString EscapeAmpersand(const QString &text)
{
    QString escaped = text;
    return escaped.replace(u'&', QStringLiteral("&&"));
}

QString EscapeWindowTitle(const QString &text)
{
    QString escaped = text;
    return escaped.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

void AskConnect(Session &session)
{
    if (frameState().AskConnectBusy || reconnectHeldBack(session))
        return;
    if (session.hasSrv() && session.srv().connection().socket().State() != Winsock::sckClosed)
        return;
    frameState().AskConnectBusy = true;
    const MsgResult answer = MsgBoxY(
        KindMessage, Icon1, BarYesNo, QStringLiteral("Connection"),
        QStringLiteral("Du hast dich nicht in den Chat eingewählt. Möchtest du dich jetzt einwählen?"));
    if (answer.button == BtnYes) {
        if (hasOptionsDialog())
            optionsDialog().hide();
        mainMdi().GoConnect();
    }
    frameState().AskConnectBusy = false;
}
