// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/chat/DesignTables.h"

#include <algorithm>

namespace {

struct StyleDefault
{
    quint32 colour;
    bool bold;
    bool underline;
};

// By style code; no style is italic by default.
const StyleDefault kStyleDefaults[kSchemeStyleCount] = {
    {0x80000012, false, false}, // Chatter (the system's button-text colour)
    {0x001432A5, true, false},  // Permoperator
    {0x00FF8080, true, false},  // Tempoperator
    {0x00808080, false, false}, // Disabled
    {0x00FFFFFF, true, false},  // Markiert
    {0x00A00010, false, false}, // Betreten
    {0x00404000, false, false}, // Topic
    {0x00107C10, false, false}, // Op
    {0x00107C10, false, false}, // Deop
    {0x000000D0, false, false}, // Kick/Ban
    {0x000000D0, false, false}, // Mute
    {0x00000000, false, false}, // Text
    {0x000000FF, true, false},  // Wordmatch
    {0x00FF0000, false, true},  // Hyperlink
    {0x00504C50, false, false}, // Emote
    {0x00808000, false, false}, // Freunde
    {0x000000FF, false, false}, // System
    {0x00808000, false, false}, // Kovra
    {0x00A00010, false, false}, // Verlassen
    {0x00400000, false, false}, // Eingabe
    {0x00400040, false, false}, // Ich/Text
    {0x00800080, false, false}, // Ich/Emote
    {0x00000000, false, false}, // Chatter/Text
    {0x00504C50, false, false}, // Chatter/Emote
    {0x00B0B0B0, false, false}, // Verschlüsselt
    {0x00FF0000, false, true},  // Hyperlink
    {0x00C00000, false, false}, // Automessage
    {0x000000FF, false, false}, // Server
    {0x00808000, false, false}, // Kovra
    {0x00400040, false, false}, // Text
};
const quint32 kViewBackDefaults[kSchemeViewCount] = {0x00EFEFEF, 0x00F9F9F7, 0x00EFECE4, 0x00FBF7F7,
                                                     0x00F0E8E8};

DesignTables makeStandard()
{
    DesignTables d;
    for (int i = 0; i < kSchemeStyleCount; ++i)
        d.TextStyle[i] = {qint32(kStyleDefaults[i].colour), kStyleDefaults[i].underline,
                          kStyleDefaults[i].bold, false};
    // Code 30 has no scheme entry; it draws like plain text.
    d.TextStyle[30] = d.TextStyle[11];
    for (int f = 0; f < kSchemeViewCount; ++f)
        d.ViewLayout[f] = {qint32(kViewBackDefaults[f]), QStringLiteral("Arial"), 9};
    d.ViewLayout[kMarkedRowView].BackColor = 0;
    // The shipped rank colours are plain colours.
    DeriveRankDotShades(d, nullptr);
    return d;
}

} // namespace

const DesignTables &StandardDesign()
{
    static const DesignTables standard = makeStandard();
    return standard;
}

qint32 ShadeColour(qint32 colour, int step)
{
    const auto part = [&](int shift) { return std::clamp(int((colour >> shift) & 0xFF) + step, 0, 255); };
    return qint32(part(0) + 256 * part(8) + 65536 * part(16));
}

void DeriveRankDotShades(DesignTables &design, qint32 (*plainColour)(qint32))
{
    for (int r = 0; r < 3; ++r) {
        const qint32 colour = design.TextStyle[r + 1].Colour;
        const qint32 plain = plainColour ? plainColour(colour) : colour;
        design.RankDotShades[r] = ShadeColour(plain, kDarkerStep);
        design.RankDotShades[r + 3] = ShadeColour(plain, kLighterStep);
    }
}
