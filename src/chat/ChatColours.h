// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QColor>
#include <QPalette>
#include <QtGlobal>

struct DesignTables;

class QWidget;

// Colours are stored as &H00BBGGRR; a value outside 0..&HFFFFFF (the high bit set) names a
// system colour by its low byte.
bool IsSystemColour(qint64 value);
// The colour of a stored value; system colours come from the application palette, those without
// a role of their own as `otherSystemColour`.
QColor ColourFromLong(qint64 value, QPalette::ColorRole otherSystemColour = QPalette::Text);
QColor ColourFromLong(qint64 value, QPalette::ColorRole otherSystemColour, const QPalette &palette);
// The light scheme the design colours are made for. A control that draws design colours takes
// the system colours among them from here, so that its texts and grounds stay readable pairs
// under a dark system palette too.
const QPalette &DesignPalette();
// A stored colour of a control drawn in design colours: system colours from DesignPalette().
QColor DesignColour(qint64 value, QPalette::ColorRole otherSystemColour = QPalette::WindowText);
// A stored colour as the plain colour (&H00BBGGRR) it shows; system colours from the application
// palette, those without a role of their own as the window text.
qint32 PlainColour(qint32 value);
// Gives an input box the font and background of a view layout and the colour and attributes of
// a text style, from `design`.
void ApplyInputLook(QWidget *input, const DesignTables &design, int layout, int style);
