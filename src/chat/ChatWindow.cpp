// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/ChatWindow.h"

#include "chat/WindowMode.h"
#include "mainwin/MainMdi.h"
#include "mainwin/WidgetSessionUi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>

QSize ReadableViewSize(const QWidget *view)
{
    // Room for the frame and margins of the view around the line, and for a few words across.
    constexpr int kPadding = 8;
    constexpr int kCharacters = 16;
    const QFontMetrics metrics = view->fontMetrics();
    return {metrics.averageCharWidth() * kCharacters + kPadding, metrics.lineSpacing() + kPadding};
}

void ChatWindow::connectToProgram()
{
    if (hasMainMdi()) {
        connect(mainMdi().mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            if (sub && sub->widget() == this)
                activated();
        });
    }
    SessionEvents *events = sessionEvents();
    if (!events)
        return;
    connect(events, &SessionEvents::disconnected, this, &ChatWindow::onDisconnected);
    connect(events, &SessionEvents::connectedChanged, this, [this](bool connected) {
        if (connected)
            onReconnected();
    });
}

void ChatWindow::addPaneKeys()
{
    for (const auto &[key, step] : {std::pair{kNextPaneKey, 1}, std::pair{kPreviousPaneKey, -1}}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, s = step] { cyclePanes(s); });
    }
}

void ChatWindow::cyclePanes(int step)
{
    QList<QWidget *> shown;
    for (QWidget *pane : panes()) {
        if (pane && pane->isVisibleTo(this) && pane->isEnabled() && pane->focusPolicy() != Qt::NoFocus)
            shown << pane;
    }
    if (shown.isEmpty())
        return;
    const QWidget *focused = QApplication::focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] == focused || shown[i]->isAncestorOf(focused))
            at = i;
    }
    const qsizetype n = shown.size();
    const qsizetype next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    shown[next]->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

QSize ChatWindow::sizeHint() const
{
    static constexpr QSize kWithoutFrame(600, 400);
    static constexpr QSize kSmallest(360, 240);
    if (!hasMainMdi() || !mainMdi().mdiArea()->isVisible())
        return kWithoutFrame;
    const QSize area = mainMdi().mdiArea()->viewport()->size();
    if (area.isEmpty())
        return kWithoutFrame;
    return (area * 3 / 4).expandedTo(kSmallest).boundedTo(area);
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
    AntiFlicker = 0;
    // The shared state learns of the change (and lays out every window when a state changed); the
    // window that got the new size lays itself out in any case, tiled, cascaded, maximised or
    // resized by the user alike.
    WindowResizeAll(session(), ChildWindowState(this));
    FormResize(1);
}

void ChatWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Detached, the window is activated as a window of its own.
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        activated();
}

void ChatWindow::activated()
{
    Form_Activate();
    // A click that put the focus on a control of this window leaves it there; any other way to
    // the front focuses the input line (the focus proxy), so the user can type at once.
    const QWidget *focused = QApplication::focusWidget();
    if (QGuiApplication::mouseButtons() != Qt::NoButton && focused && isAncestorOf(focused) &&
        focused->underMouse())
        return;
    setFocus(Qt::ActiveWindowFocusReason);
}
