// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

class QObject;

#include <functional>

// Opens addresses in the desktop's browser or mail program. Only http, https, ftp and mailto
// are ever handed on; nothing runs through a shell.
namespace Shell {

// True when the address has one of the schemes that may be opened.
bool isOpenable(const QString &address);

// Hands the address to the desktop; false when its scheme is not allowed or the desktop refused.
bool open(const QString &address);

// While a handler is set, addresses that pass the scheme check go to it instead of the desktop
// (tests); an empty handler restores the desktop.
void setHandler(std::function<bool(const QString &)> handler);

// Opens an existing local file (given from the root) in the desktop's program for it, such as
// a text editor. `done` gets false for anything else, when the desktop names no program for its
// kind, or when the desktop refused. Asking the desktop runs beside the event loop: `done` then
// comes later, and not at all once `context` is gone; without a question it comes at once.
void openLocalFile(const QString &path, const QObject *context, std::function<void(bool opened)> done);
// Opens an existing local text file in a text editor of the desktop (the running desktop's own
// first) without asking the desktop which program is registered; the editor's name, or empty
// when none was found or started.
QString openInTextEditor(const QString &path);
// The seam for tests: the handler gets the file and returns the editor's name.
void setTextEditorHandler(std::function<QString(const QString &)> handler);
// The same seam for local files.
void setLocalFileHandler(std::function<bool(const QString &)> handler);

} // namespace Shell
