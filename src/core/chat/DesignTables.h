// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// One text style of the chat views: colour (&H00BBGGRR, or a system colour) and attributes.
struct TextStyleRecord
{
    qint32 Colour = 0;
    bool Underline = false;
    bool Bold = false;
    bool Italic = false;
};

// One view: background, font name and size in points.
struct ViewLayoutRecord
{
    qint32 BackColor = 0;
    QString FontName;
    int FontSize = 0;
};

constexpr int kTextStyleCount = 31;
// Styles 0..29 belong to a colour scheme; 30 is not part of one.
constexpr int kSchemeStyleCount = 30;
constexpr int kViewLayoutCount = 8;
// Views 0..4 have a font of their own; 5 is only the background of the marked user-list row.
constexpr int kSchemeViewCount = 5;
constexpr int kMarkedRowView = 5;
constexpr int kMarkedRowStyle = 4;

// The design every chat view, user list and list window draws with. Only the design editor's
// apply step writes it, so an edit in the editor shows nowhere before OK or Apply.
struct DesignTables
{
    std::array<TextStyleRecord, kTextStyleCount> TextStyle;
    std::array<ViewLayoutRecord, kViewLayoutCount> ViewLayout;
    // Entries 0..2 darker and 3..5 lighter shades of the colours of styles 1..3.
    std::array<qint32, 6> RankDotShades{};
    bool oUserliste = false;
    bool oSingleSelect = false;
    bool oPoints = true;
};

// The design of a first "Standard" scheme: fonts "Arial" 9, the shipped colours.
const DesignTables &StandardDesign();

// The shades of the operator dots: each of red, green and blue of a plain colour (&H00BBGGRR) plus
// 110 (at most 255) or minus 80 (at least 0).
constexpr int kLighterStep = 110;
constexpr int kDarkerStep = -80;
qint32 ShadeColour(qint32 colour, int step);
// Fills RankDotShades from the colours of styles 1..3; `plainColour` turns a system colour into the
// colour it shows (the windows know it; null when the design holds plain colours only).
void DeriveRankDotShades(DesignTables &design, qint32 (*plainColour)(qint32));
