// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QRect>
#include <QSize>

// The window layouts, the geometry keys of the settings files and the frame's inner size are kept
// in twips, as the program always stored them; widgets are placed in pixels. Every layout value
// crosses between the two here, and only here.
constexpr int kTwipsPerPixel = 15;

// Rounded to the nearest pixel, halves away from zero, so a small inset still moves a widget.
constexpr int TwipsToPixels(double twips)
{
    const double px = twips / kTwipsPerPixel;
    return int(px < 0 ? px - 0.5 : px + 0.5);
}

constexpr int PixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

inline QSize TwipsToPixels(const QSize &twips)
{
    return {TwipsToPixels(twips.width()), TwipsToPixels(twips.height())};
}

inline QRect TwipsToPixels(const QRect &twips)
{
    return {TwipsToPixels(twips.left()), TwipsToPixels(twips.top()), TwipsToPixels(twips.width()),
            TwipsToPixels(twips.height())};
}
