// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/PaintText.h"

#include <QPainter>
#include <QRect>
#include <QString>

// Translates the format bits into Qt's alignment and text flags, then either measures the text or
// draws it. Centring wins over right or bottom when both bits are set; with neither, the text goes
// left and top.
int PaintText(QPainter &painter, const QString &text, QRect &rect, int format)
{
    // QPainter takes "&" literally (no mnemonic flag), which is what the escaping was for.
    int flags = format & DtCenter ? Qt::AlignHCenter : format & DtRight ? Qt::AlignRight : Qt::AlignLeft;
    flags |= format & DtVCenter ? Qt::AlignVCenter : format & DtBottom ? Qt::AlignBottom : Qt::AlignTop;
    if (format & DtSingleLine)
        flags |= Qt::TextSingleLine;
    if (format & DtWordBreak)
        flags |= Qt::TextWordWrap;
    if (format & DtCalcRect) {
        // 1 << 20 serves as unlimited room; only word-breaking text is held to the caller's width.
        const int free = format & DtWordBreak ? rect.width() : 1 << 20;
        const QRect bounds = painter.boundingRect(QRect(rect.topLeft(), QSize(free, 1 << 20)), flags, text);
        rect.setSize(bounds.size());
        return 0;
    }
    painter.save();
    // Narrows the clip the caller has set, and restore() brings that one back.
    if (!(format & DtNoClip))
        painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawText(rect, flags, text);
    painter.restore();
    return 0;
}
