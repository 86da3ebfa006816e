// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>

class QWidget;

// The common colour dialog. Tests answer it through a handler instead of showing it.
namespace ColorDialogs {

struct Answer
{
    bool accepted = false;
    // The chosen colour as a Long &H00BBGGRR.
    qint64 colour = 0;
};

// Gets the preset colour (&H00BBGGRR).
using Handler = std::function<Answer(qint64 preset)>;

// While a handler is set, the dialog asks it instead of the user; an empty handler restores it.
void setHandler(Handler handler);

// Lets the user pick a colour, starting from the preset; cancelling gives accepted = false.
Answer pickColour(QWidget *parent, qint64 preset);

} // namespace ColorDialogs
