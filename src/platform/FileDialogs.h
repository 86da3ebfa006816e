// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <functional>

class QWidget;

// The common file dialogs. Tests answer them through a handler instead of showing them.
namespace FileDialogs {

struct Request
{
    QString title;
    // Pairs of description and pattern, joined by "|": "Text (*.txt)|*.txt|...".
    QString filter;
    int filterIndex = 1;
    QString fileName;
};

struct Answer
{
    bool accepted = false;
    QString path;
    // 1-based index of the chosen filter.
    int filterIndex = 1;
};

using Handler = std::function<Answer(const Request &)>;

// While a handler is set, the dialogs ask it instead of the user; an empty handler restores them.
void setHandler(Handler handler);

// The save dialog; it does not ask about existing files, the caller does. A name chosen without an
// extension gets the one of the chosen filter.
Answer saveFile(QWidget *parent, const Request &request);
// The open dialog, for an existing file; a file name with a folder starts in that folder.
Answer openFile(QWidget *parent, const Request &request);

// Where a dialog for this file name starts: a bare name stands in the documents folder, or in the
// home folder where there is no documents folder.
QString startPath(const QString &fileName);
// The path with the extension of filter `filterIndex` (1-based, "*.ext") added when its name has
// none; what follows the last dot counts as an extension only when it holds no blank.
QString withFilterExtension(const QString &path, const QString &filter, int filterIndex);

} // namespace FileDialogs
