// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/ChatColours.h"

#include "core/chat/DesignTables.h"

#include <QWidget>

// Turns stored colour numbers into QColor values and puts a design's font and colours on an input
// widget. A range test separates packed colours from numbers that name a palette role; the
// three-argument ColourFromLong does the decoding, and the other lookups reach it with either the
// application palette or one fixed light palette. That light palette is the only state kept
// between calls.
bool IsSystemColour(qint64 value)
{
    return value < 0 || value > 0xFFFFFF;
}

QColor ColourFromLong(qint64 value, QPalette::ColorRole otherSystemColour)
{
    return ColourFromLong(value, otherSystemColour, QPalette());
}

QColor ColourFromLong(qint64 value, QPalette::ColorRole otherSystemColour, const QPalette &palette)
{
    if (IsSystemColour(value)) {
        // The low byte is the same in either form: 0x80000005 and its signed 32-bit reading
        // -2147483643 both give 5 and so the Base colour.
        switch (value & 0xFF) {
        case 5:
            return palette.color(QPalette::Base);
        case 13:
            return palette.color(QPalette::Highlight);
        case 14:
            return palette.color(QPalette::HighlightedText);
        case 15:
            return palette.color(QPalette::Button);
        case 18:
            return palette.color(QPalette::ButtonText);
        default:
            return palette.color(otherSystemColour);
        }
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Packs the shown colour back with red lowest: red 255, green 128, blue 0 gives 255 + 32768 =
// 33023. Alpha is dropped, so the result stays within 0..0xFFFFFF.
qint32 PlainColour(qint32 value)
{
    const QColor c = ColourFromLong(value, QPalette::WindowText);
    return qint32(c.red() + 256 * c.green() + 65536 * c.blue());
}

const QPalette &DesignPalette()
{
    // Light grey buttons give dark text on light ground in every role.
    static const QPalette light(QColor(240, 240, 240));
    return light;
}

QColor DesignColour(qint64 value, QPalette::ColorRole otherSystemColour)
{
    return ColourFromLong(value, otherSystemColour, DesignPalette());
}

void ApplyInputLook(QWidget *input, const DesignTables &design, int layout, int style)
{
    const TextStyleRecord &line = design.TextStyle[size_t(style)];
    const ViewLayoutRecord &view = design.ViewLayout[size_t(layout)];
    QFont font = input->font();
    // An empty name or a size of zero or less keeps what the widget already has; bold, italic and
    // underline are overwritten either way.
    if (!view.FontName.isEmpty())
        font.setFamily(view.FontName);
    if (view.FontSize > 0)
        font.setPointSize(view.FontSize);
    font.setBold(line.Bold);
    font.setItalic(line.Italic);
    font.setUnderline(line.Underline);
    input->setFont(font);
    // Two system colours keep the palette's own; a design colour brings its partner from the
    // design's light scheme, so the text stays readable on its ground.
    if (IsSystemColour(view.BackColor) && IsSystemColour(line.Colour))
        return;
    QPalette palette = input->palette();
    palette.setColor(QPalette::Base, DesignColour(view.BackColor, QPalette::Base));
    palette.setColor(QPalette::Text, DesignColour(line.Colour, QPalette::Text));
    input->setPalette(palette);
}
