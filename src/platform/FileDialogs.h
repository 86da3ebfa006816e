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

// The save dialog; it does not ask about existing files, the caller does.
Answer saveFile(QWidget *parent, const Request &request);
// The open dialog, for an existing file; a file name with a folder starts in that folder.
Answer openFile(QWidget *parent, const Request &request);

} // namespace FileDialogs
