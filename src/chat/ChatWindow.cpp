// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/ChatWindow.h"

#include "chat/WindowMode.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "platform/Twips.h"
#include "protocol/Srv.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

void ChatWindow::connectToProgram()
{
    Program *p = Program::current();
    if (!p)
        return;
    if (p->hasMainMdi()) {
        connect(p->mainMdi().mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            if (sub && sub->widget() == this)
                Form_Activate();
        });
    }
    if (p->hasSrv()) {
        connect(&p->srv(), &Srv::disconnected, this, &ChatWindow::onDisconnected);
        connect(&p->srv(), &Srv::connectedChanged, this, [this](bool connected) {
            if (connected)
                onReconnected();
        });
    }
}

QSize ChatWindow::sizeHint() const
{
    static constexpr QSize kWithoutFrame(600, 400);
    static constexpr QSize kSmallest(360, 240);
    Program *p = Program::current();
    if (!p || !p->hasMainMdi() || !p->mainMdi().mdiArea()->isVisible())
        return kWithoutFrame;
    const QSize area = p->mainMdi().mdiArea()->viewport()->size();
    if (area.isEmpty())
        return kWithoutFrame;
    return (area * 3 / 4).expandedTo(kSmallest).boundedTo(area);
}

QSize ChatWindow::layoutSize(int mode) const
{
    // The frame keeps its inner size in twips.
    if (mode == 2)
        return QSize(TwipsToPixels(program().FrameInnerWidth), TwipsToPixels(program().FrameInnerHeight));
    return size();
}

void ChatWindow::closeEvent(QCloseEvent *event)
{
    FormUnload();
    event->accept();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->deleteLater();
    else
        deleteLater();
}

void ChatWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (program().SdiMode)
        FormResize(1);
    if (AntiFlicker) {
        AntiFlicker = 0;
        return;
    }
    if (WindowResizeAll(ChildWindowState(this)))
        FormResize(1);
}

void ChatWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Detached, the window is activated as a window of its own.
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        Form_Activate();
}
