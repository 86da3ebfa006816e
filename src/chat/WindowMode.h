// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "chat/PaintText.h"

#include <QString>

class QPainter;
class QRect;
class QWidget;
class Session;

// Window services shared by the child windows: the registered windows, the switch between the
// framed and the detached window mode, the text painter of the owner-drawn controls and the
// connect question.

// The open window of a kind and index (console 0/0, channel 1/slot, dialog 2/slot, channel list
// 3/1, reader 4/1); nullptr when it is not open.
QWidget *TaskWindow(int wTyp, int wIndex);
// The active child window: the frame's active MDI child, or detached the active window unless
// that is the frame; nullptr when none.
QWidget *ActiveChildWindow();
// Window state of a child window: 0 normal, 1 minimised, 2 maximised.
int ChildWindowState(const QWidget *window);
// Closes a child window, framed or detached.
void CloseChildWindow(QWidget *window);
// The rectangle moved, and shrunk where it is larger, so that it lies inside the area.
QRect fitInside(QRect place, const QRect &area);

// Prepares the window of that kind and index for being brought to the front.
void ShowTaskWindow(int wIndex, int wTyp);
// Called by a closing window before it leaves the table: the active child redraws once.
void SetActiveAntiFlicker();
// A child window's resize: true when the caller lays itself out, false when nothing more is due.
bool WindowResizeAll(Session &session, int state);
// Lays out every open dialog, channel, console, channel-list and reader window.
void FormResizeAll(Session &session, int mode);

// Detached mode: the window becomes a top-level window of its own (still owned by the frame).
void SetSdiWindow(QWidget *window);
// Puts the window back into the main frame.
void RestoreMdiWindow(QWidget *window);
void SwitchToSdi(Session &session);
void SwitchToMdi(Session &session);

// Every "&" doubled, so that menu and button captions show it instead of a mnemonic.
QString EscapeAmpersand(const QString &text);
// A window title that shows the text as it is: "[*]" doubled, so it is not the modified mark.
QString EscapeWindowTitle(const QString &text);

// The user acted while not connected: offers to connect, at most one question at a time, never
// while the socket is open or a reconnect is held back.
void AskConnect(Session &session);
