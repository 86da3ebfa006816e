// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

class QPainter;
class QRect;
class QString;

// Format flags of PaintText, as the owner-drawn controls pass them.
enum PaintTextFormat {
    DtCenter = 0x1,
    DtRight = 0x2,
    DtVCenter = 0x4,
    DtBottom = 0x8,
    DtWordBreak = 0x10,
    DtSingleLine = 0x20,
    DtNoClip = 0x100,
    DtCalcRect = 0x400,
};
// Draws the text into the rectangle ("&" shown as it is), or with DtCalcRect only measures it
// and sets the rectangle's size. Always 0.
int PaintText(QPainter &painter, const QString &text, QRect &rect, int format);
