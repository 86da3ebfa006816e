// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/SessionUi.h"

#include <QString>

class QWidget;
class Session;
class Sound;
class Tray;

// Sound events and the tray icon of the main window.

// Plays the event's file when the event is enabled; events outside 1..11 do nothing. Always 0.
int PlaySoundEvent(Session &session, int event);
// Plays a file; a name beginning with "\" or "/" lies in the session's program folder. Always 0.
int PlaySoundFile(Session &session, const QString &file);
// The file a sound name stands for.
QString SoundFilePath(Session &session, const QString &file);
// Ends the previous sound, then opens and plays the file.
void PlaySoundMci(const QString &path);
void StopSound();

// add: puts the icon into the tray, then hides the main window (never without a tray).
// Otherwise removes the icon and, with restore, brings the main window back.
void TrayIcon(bool add, bool restore);
// Brings the main window to the front in its former size.
void RestoreMainWindow();
// A minimised window gets its former state back; then the window comes to the front. False without
// a window.
bool BringWindowToFront(QWidget *window);

// The running program's tray icon and sound player, made on first use.
Tray &programTray();
Sound &programSound();
