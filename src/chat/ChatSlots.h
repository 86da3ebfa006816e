// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/chat/Slots.h"

#include <QString>

class mChannel;
class mDialog;
class QComboBox;
class QWidget;
class Session;

// The window of a busy slot, nullptr otherwise.
mChannel *ChannelWindow(int slot);
mDialog *DialogWindow(int slot);

// A free slot for the channel (the highest free index), -2 when its window is open (that window
// gets the focus), -1 when all are in use.
int FindChannelSlot(Session &session, const QString &name);

// Opens the window of a channel whose join the server confirmed.
void OpenChannel(Session &session, const QString &name);
// Opens or activates the dialog with the nick (cut at "#"; the caller's text is cut too).
void OpenDialog(Session &session, QString &nick, bool activate);
void OpenDialog(Session &session, const QString &nick, bool activate);
void OpenChannelList(Session &session);
void OpenBrowser(Session &session);
// Activates the channel's window, or asks the server to join it.
void JoinChannelWin(Session &session, const QString &name);
// Joins every open channel again (after a reconnect).
void RejoinAllChannels(Session &session);
// The auto-correction indicator of every open chat window.
void SetKorrekturAll();
void AddRecentChannel(Session &session, const QString &name);
void SaveRecentChannels(Session &session);
void FillRecentChannels(Session &session);
// The "(Winamp) Play: " line of the /play command, with the player's title or the note that none runs.
QString WinampPlayLine();
