#include "chat/ChatColours.h"

bool IsSystemColour(qint64 value)
{
    return value < 0 || value > 0xFFFFFF;
}

QColor ColourFromLong(qint64 value, QPalette::ColorRole otherSystemColour)
{
    if (IsSystemColour(value)) {
        const QPalette palette;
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
