// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QWidget>

// What the channel and the dialog window share as child windows of the frame: the anti-flicker
// flag, the layout on resize, activation while detached and the unload on close.
class ChatWindow : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int AntiFlicker MEMBER AntiFlicker)

public:
    using QWidget::QWidget;

    // Set from outside when another child window closes: the next resize only clears it.
    int AntiFlicker = 0;

    // Lays out the controls: mode 1 in the window's own size, 2 in the frame's inner size.
    Q_INVOKABLE virtual void FormResize(int mode) = 0;
    // Gives the window's slot up (once); closing runs it.
    virtual void FormUnload() = 0;

    // Three quarters of the frame's free area, so a new window opens with its text, list and
    // input line in sight.
    QSize sizeHint() const override;

protected:
    // The window became the active one.
    virtual void Form_Activate() = 0;
    // The connection to the server ended; `byUser` when the end was asked for.
    virtual void onDisconnected(bool byUser) = 0;
    // The socket is connected again.
    virtual void onReconnected() {}
    // The size FormResize lays the controls out in: mode 1 the window's own, 2 the frame's inner size.
    QSize layoutSize(int mode) const;
    // Activation in the frame and the end and return of the connection reach the window from now on.
    void connectToProgram();

    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
};
