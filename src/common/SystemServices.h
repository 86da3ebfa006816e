#pragma once

#include <QString>

// File-name, folder, clipboard and program-end services.

// Removes \ / : * ? " < > | and control characters, caps the length; names left empty or made
// only of dots and blanks become "Unknown".
QString SafeFileName(const QString &name);
void MakeDir(const QString &path);
// Creates every level of the automatic log folder.
void EnsureFolder();
// The first free numbered log file name for a channel or partner name.
QString NewLogFileName(const QString &name);
// Saves a closing channel (kind 1) or dialog (kind 2) window's text as an automatic log.
void AutoSaveLog(int kind, int slot);
void CopyToClipboard(const QString &text);
// Ends the program in order: sets Quitting, closes the chat windows, unloads the windows.
void EndProgram();
