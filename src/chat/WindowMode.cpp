// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/WindowMode.h"

#include "chat/TaskTable.h"
#include "common/MsgBox.h"
#include "common/nStatus.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "options/aOptionen.h"
#include "platform/Winsock.h"
#include "protocol/Srv.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTimer>
#include <QVariant>

namespace {

constexpr int kChannelSlots = 9;
constexpr int kDialogSlots = 17;

QMdiSubWindow *subWindowOf(const QWidget *window)
{
    return window ? qobject_cast<QMdiSubWindow *>(window->parentWidget()) : nullptr;
}

// The active child window: the frame's active MDI child, or in detached mode the active window.
QWidget *activeChild()
{
    Program &p = program();
    if (!p.hasMainMdi())
        return nullptr;
    // The current child stays current while the frame itself is not the active window.
    if (QMdiSubWindow *sub = p.mainMdi().mdiArea()->currentSubWindow())
        return sub->widget();
    QWidget *active = QApplication::activeWindow();
    return active != &p.mainMdi() ? active : nullptr;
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

int frameState()
{
    const MainMdi &main = program().mainMdi();
    if (main.isMinimized())
        return 1;
    return main.isMaximized() ? 2 : 0;
}

// Every registered window in the order the mode switch handles them.
QList<QWidget *> registeredWindows()
{
    const TaskTable &tasks = program().tasks();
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

// The frame's reconnect block runs for 2.5 s after a connection ended.
bool reconnectHeldBack()
{
    Program &p = program();
    return p.hasMainMdi() && p.mainMdi().ForbidReconnect && p.mainMdi().ForbidReconnect->isActive();
}

} // namespace

QWidget *TaskWindow(int wTyp, int wIndex)
{
    Program *p = Program::current();
    if (!p)
        return nullptr;
    if (wTyp == TaskConsole)
        return p->hasConsole() ? &p->console() : nullptr;
    return p->tasks().window(wTyp, wIndex);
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
    QWidget *active = activeChild();
    if (!active || ChildWindowState(active) == 0)
        return;
    if (wTyp >= TaskConsole && wTyp <= TaskReader)
        setAntiFlicker(TaskWindow(wTyp, wTyp == TaskChannelList || wTyp == TaskReader ? 1 : wIndex));
    setAntiFlicker(active);
}

void SetActiveAntiFlicker()
{
    QWidget *active = activeChild();
    if (active && ChildWindowState(active) != 0)
        setAntiFlicker(active);
}

bool WindowResizeAll(int state)
{
    Program &p = program();
    if (p.tasks().TaskCount() == 0) {
        p.LastChildState = state;
        p.LastFrameState = frameState();
        return true;
    }
    if (p.PendingLayout && state == 2 && p.LastChildState == 2) {
        p.PendingLayout = false;
        return true;
    }
    if (p.PendingLayout && p.LastChildState == 2)
        return false;
    p.PendingLayout = false;
    if ((state == 1 && p.LastChildState != 1) || (state == 0 && p.LastChildState != 0)) {
        FormResizeAll(1);
        p.LastChildState = state;
        return false;
    }
    if (state == 2 && p.LastChildState != 2) {
        FormResizeAll(2);
        p.LastChildState = state;
        return false;
    }
    const int frame = frameState();
    if (frame != p.LastFrameState) {
        FormResizeAll(2);
        p.LastFrameState = frameState();
        return false;
    }
    p.LastChildState = state;
    p.LastFrameState = frame;
    return true;
}

void FormResizeAll(int mode)
{
    const TaskTable &tasks = program().tasks();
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
    MainMdi &main = program().mainMdi();
    QMdiSubWindow *sub = subWindowOf(window);
    const QRect place = sub ? QRect(sub->mapToGlobal(QPoint(0, 0)), window->size()) : window->geometry();
    const bool shown = sub ? sub->isVisible() : window->isVisible();
    if (sub)
        sub->setWidget(nullptr);
    // Still owned by the frame, so it ends with the program like a framed window.
    window->setParent(&main, Qt::Window);
    window->setGeometry(place);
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
    const QSize size = window->size();
    QMdiSubWindow *sub = program().mainMdi().addChild(window);
    sub->resize(sub->sizeHint().expandedTo(size));
    if (shown) {
        sub->show();
        window->show();
    }
}

void SwitchToSdi()
{
    program().SdiMode = true;
    for (QWidget *window : registeredWindows())
        SetSdiWindow(window);
}

void SwitchToMdi()
{
    program().SdiMode = false;
    for (QWidget *window : registeredWindows())
        RestoreMdiWindow(window);
}

int PaintText(QPainter &painter, const QString &text, QRect &rect, int format)
{
    // QPainter takes "&" literally (no mnemonic flag), which is what the escaping was for.
    int flags = format & DtCenter ? Qt::AlignHCenter : format & DtRight ? Qt::AlignRight : Qt::AlignLeft;
    flags |= format & DtVCenter ? Qt::AlignVCenter : format & DtBottom ? Qt::AlignBottom : Qt::AlignTop;
    if (format & DtSingleLine)
        flags |= Qt::TextSingleLine;
    if (format & DtWordBreak)
        flags |= Qt::TextWordWrap;
    if (format & DtCalcRect) {
        const int free = format & DtWordBreak ? rect.width() : 1 << 20;
        const QRect bounds = painter.boundingRect(QRect(rect.topLeft(), QSize(free, 1 << 20)), flags, text);
        rect.setSize(bounds.size());
        return 0;
    }
    painter.save();
    if (!(format & DtNoClip))
        painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawText(rect, flags, text);
    painter.restore();
    return 0;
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

void AskConnect()
{
    Program &p = program();
    if (p.AskConnectBusy || reconnectHeldBack())
        return;
    if (p.hasSrv() && p.srv().socket().State() != Winsock::sckClosed)
        return;
    p.AskConnectBusy = true;
    const MsgResult answer = MsgBoxY(
        KindMessage, Icon1, BarYesNo, QStringLiteral("Connection"),
        QStringLiteral("Du hast dich nicht in den Chat eingewählt. Möchtest du dich jetzt einwählen?"));
    if (answer.button == BtnYes) {
        if (p.hasOptions())
            p.options().hide();
        p.mainMdi().GoConnect();
    }
    p.AskConnectBusy = false;
}
