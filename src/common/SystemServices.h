// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QDate>
#include <QString>

class Session;

// File-name, folder, clipboard and program-end services.

// Removes \ / : * ? " < > | and control characters and caps the length; names left empty or made
// only of dots and blanks become "Unknown".
QString SafeFileName(const QString &name);
// Creates one folder level; any failure (it exists, no access) is ignored.
void MakeDir(const QString &path);
// Creates every level of the automatic log folder when it is an absolute path.
void EnsureFolder(Session &session);
// The first free log file <log folder>/<name>/<yyyy-MM-dd> - <name> - <n>.doc for a channel or
// partner name, n counting from 1; creates the name's folder.
QString NewLogFileName(Session &session, const QString &name, const QDate &date = QDate::currentDate());
// Saves a closing channel (kind 1) or dialog (kind 2) window's text as an automatic log.
void AutoSaveLog(Session &session, int kind, int slot);
void CopyToClipboard(const QString &text);
// Ends the program in order: sets Quitting, closes the chat windows, unloads the windows. While
// connected, the program ends once the leave lines and the log-off have left (or a bounded wait
// has run out); otherwise at once. The session's onEnd hook takes the last step.
void EndProgram(Session &session);
