// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QWidget>

class Session;

// The least a chat view needs to be read: one line of text, a few words wide.
QSize ReadableViewSize(const QWidget *view);

// What the channel and the dialog window share as child windows of the frame: the anti-flicker
// flag, the layout on resize, activation while detached and the unload on close.
class ChatWindow : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int AntiFlicker MEMBER AntiFlicker)

public:
    // The window and the panes it makes follow `session`.
    explicit ChatWindow(Session &session, QWidget *parent = nullptr) : QWidget(parent), m_session(session) {}

    Session &session() const { return m_session; }

    // Set from outside when another child window closes. A chat window's layout depends on nothing
    // but its size, and Qt reports a resize only when the size changed, so its next resize clears
    // the flag and still lays the window out.
    int AntiFlicker = 0;

    // Lays out the controls for the window's own size. Only the frame's active child is ever
    // maximised, so the frame's inner size (mode 2) would fit no other window: both modes use the
    // size the window has.
    Q_INVOKABLE virtual void FormResize(int mode) = 0;
    // Gives the window's slot up (once); closing runs it.
    virtual void FormUnload() = 0;

    // Three quarters of the frame's free area, so a new window opens with its text, list and
    // input line in sight.
    QSize sizeHint() const override;

    // The keys that move the focus to the next and the previous pane (Tab is nick completion in
    // the input line, F6 saves the chat).
    static constexpr QKeyCombination kNextPaneKey{Qt::Key_F7};
    static constexpr QKeyCombination kPreviousPaneKey{Qt::SHIFT, Qt::Key_F7};
    // Focuses the pane `step` places after (negative: before) the one holding the focus, passing
    // over hidden ones and round from the last to the first.
    void cyclePanes(int step);

protected:
    // The panes in the order the pane keys visit them.
    virtual QList<QWidget *> panes() const { return {}; }
    // The pane keys work in this window from now on.
    void addPaneKeys();
    // The window became the active one.
    virtual void Form_Activate() = 0;
    // The connection to the server ended; `byUser` when the end was asked for.
    virtual void onDisconnected(bool byUser) = 0;
    // The socket is connected again.
    virtual void onReconnected() {}
    // Activation in the frame and the end and return of the connection reach the window from now on.
    void connectToProgram();
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Session &m_session;

    // Activation in the frame or, detached, as a window of its own.
    void activated();
};
