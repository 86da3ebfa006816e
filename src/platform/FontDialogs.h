// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <functional>

class QWidget;

// The common font dialog. Tests answer it through a handler instead of showing it.
namespace FontDialogs {

struct Font
{
    QString name;
    double size = 0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

struct Answer
{
    bool accepted = false;
    Font font;
};

using Handler = std::function<Answer(const Font &preset)>;

// While a handler is set, the dialog asks it instead of the user; an empty handler restores it.
void setHandler(Handler handler);

// Lets the user pick a font, starting from the preset; cancelling gives accepted = false.
Answer pickFont(QWidget *parent, const Font &preset);

} // namespace FontDialogs
