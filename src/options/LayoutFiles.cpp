// SPDX-License-Identifier: GPL-2.0-or-later
#include "options/aOptionen.h"

#include "chat/ChatColours.h"
#include "common/MsgBox.h"
#include "common/TextServices.h"
#include "common/nStatus.h"
#include "core/Session.h"
#include "core/options/SettingsStore.h"
#include "core/platform/Registry.h"
#include "mainwin/FrameState.h"
#include "mainwin/MainMdi.h"

#include <cmath>

namespace {

// The views' style groups; the first style of a group carries the view's font. Last 0: a group of one.
struct StyleGroup
{
    int first;
    int last;
};
// The row number is also the view number: view 1 has its font in Style[5], shared by styles 5 to
// 18. The rows cover styles 0 to 29 without a gap. A last of 0 needs no special case, since a loop
// from first + 1 up to last then runs zero times.
constexpr StyleGroup kGroups[5] = {{0, 4}, {5, 18}, {19, 0}, {20, 28}, {29, 0}};

// Shared by saving and deleting, so that both report a rejected name in the same way.
void refuseName(const QString &name)
{
    GetCanvas(QStringLiteral("---Ungültiger Name für ein Farbschema: ") + name);
}

// The editor's lines as a scheme; the fonts are those of each group's first line.
ColourScheme editedScheme(const aOptionen &o)
{
    ColourScheme scheme;
    for (int i = 0; i < kSchemeStyleCount; ++i) {
        const aOptionen::StyleLine &s = o.Style[size_t(i)];
        scheme.styles[size_t(i)] = {s.ForeColor, s.Bold, s.Italic, s.Underline};
    }
    // A scheme holds one font and one background per view, not per style, so the other lines of a
    // group are not read for fonts.
    for (int f = 0; f < kSchemeViewCount; ++f) {
        const aOptionen::StyleLine &s = o.Style[size_t(kGroups[f].first)];
        scheme.backColours[size_t(f)] = o.LayfrmBackColor[size_t(f)];
        scheme.fonts[size_t(f)] = s.FontName;
        scheme.sizes[size_t(f)] = s.FontSize;
    }
    scheme.markedBackColour = o.MarkedBackColor;
    scheme.listOptions = o.Check1;
    return scheme;
}

// Reverse of editedScheme. Fonts reach just the first line of each group, so the caller has to run
// CopyGroupFont afterwards to bring the rest of the group in step.
void takeScheme(aOptionen &o, const ColourScheme &scheme)
{
    for (int i = 0; i < kSchemeStyleCount; ++i) {
        const ColourScheme::Style &t = scheme.styles[size_t(i)];
        aOptionen::StyleLine &s = o.Style[size_t(i)];
        s.ForeColor = t.colour;
        s.Bold = t.bold;
        s.Italic = t.italic;
        s.Underline = t.underline;
    }
    for (int f = 0; f < kSchemeViewCount; ++f) {
        aOptionen::StyleLine &s = o.Style[size_t(kGroups[f].first)];
        o.LayfrmBackColor[size_t(f)] = scheme.backColours[size_t(f)];
        s.FontName = scheme.fonts[size_t(f)];
        s.FontSize = scheme.sizes[size_t(f)];
    }
    o.MarkedBackColor = scheme.markedBackColour;
    o.Check1 = scheme.listOptions;
}

} // namespace

// Fills the editor alone from the standard design; the session's design stays untouched until
// ApplyDesign. Each line gets its font here, so no copying within the groups is needed.
void aOptionen::InitDesignDefaults()
{
    const DesignTables &standard = StandardDesign();
    for (int i = 0; i < int(Style.size()); ++i) {
        const TextStyleRecord &t = standard.TextStyle[i];
        Style[i] = {t.Colour, t.Bold, t.Italic, t.Underline, QStringLiteral("Arial"), 9};
    }
    for (int f = 0; f < int(LayfrmBackColor.size()); ++f)
        LayfrmBackColor[f] = standard.ViewLayout[f].BackColor;
    MarkedBackColor = standard.ViewLayout[kMarkedRowView].BackColor;
    Check1 = {0, 0, 1};
}

void aOptionen::LayoutSave()
{
    const QString name = LayoutsText;
    // Checked before anything is changed, so a refused name leaves the list, the files and the
    // registry as they were.
    if (!SettingsStore::usableLayoutName(name)) {
        refuseName(name);
        return;
    }
    SettingsStore store = m_session.settings();
    // The list takes the spelling just used; no second entry (and no second file) for another case.
    store.takeLayoutSpelling(Layouts, name);
    LayoutsText = name;

    // Colours, styles and list options come from the editor, applied or not; just the fonts are
    // replaced below.
    ColourScheme scheme = editedScheme(*this);
    // Fonts as last applied, not as shown in the editor.
    // Before any design is applied (a first start) there are no fonts yet: "" and 0.
    const auto &applied = m_session.tables().Design.ViewLayout;
    for (int f = 0; f < kSchemeViewCount; ++f) {
        scheme.fonts[size_t(f)] = DesignApplied ? applied[f].FontName : QString();
        scheme.sizes[size_t(f)] = DesignApplied ? applied[f].FontSize : 0;
    }
    store.saveLayout(name, scheme);

    // Remembers the saved scheme as the current one, under the spelling the user typed.
    m_session.registry().setValue(QStringLiteral("Layout"), name);
    RefreshDesignPage();
}

void aOptionen::LayoutLoad(bool apply)
{
    // Every value that is missing or unusable leaves what it would set as it is; a name that
    // makes no file of the layouts folder reads nothing.
    ColourScheme scheme = editedScheme(*this);
    // The scheme goes in already filled with the editor's values, which is what lets missing
    // entries keep them.
    m_session.settings().loadLayout(LayoutsText, scheme);
    takeScheme(*this, scheme);
    for (const StyleGroup &g : kGroups)
        CopyGroupFont(g.first, g.last);
    // The editor shows the loaded values of the style it edits.
    Combo7_Click();

    // Without apply the values stay in the editor and the dialog is marked as changed; the
    // session's design is not touched.
    if (apply)
        ApplyDesign();
    else
        SetChanged(1);
}

void aOptionen::DeleteLayout()
{
    if (!SettingsStore::usableLayoutName(LayoutsText)) {
        refuseName(LayoutsText);
        return;
    }
    // Checked before the file is touched, so the last scheme cannot be deleted.
    if (Layouts.size() < 2) {
        MsgBoxY(KindMessage, Icon3, BarOk, QStringLiteral("Kov-Error"),
                QStringLiteral("Es muss mindestens ein Farbschema definiert sein."));
        return;
    }
    QString error;
    // The file goes first. If that fails, the list still shows the scheme and the editor keeps its
    // values.
    if (!m_session.settings().deleteLayout(LayoutsText, &error)) {
        MsgBoxY(KindMessage, Icon3, BarOk, QStringLiteral("Win-Error"), error);
        return;
    }
    const qsizetype at = Layouts.indexOf(LayoutsText);
    if (at < 0) {
        LayoutsText.clear();
    } else {
        // With A, B and C in the list and B deleted, A becomes the current name and is loaded into
        // the editor below.
        Layouts.removeAt(at);
        if (!Layouts.isEmpty())
            LayoutsText = Layouts.constFirst();
    }
    if (frameState().LoadComplete)
        LayoutLoad(false);
}

void aOptionen::CopyGroupFont(int first, int last)
{
    for (int j = first + 1; j <= last; ++j) {
        Style[j].FontName = Style[first].FontName;
        Style[j].FontSize = Style[first].FontSize;
    }
    restackPreview(first, last);
}

// Opposite direction of ApplyDesign: brings the editor back to what the session currently uses.
// Fonts are set on the first line of each group only.
void aOptionen::EditAppliedDesign()
{
    const DesignTables &design = m_session.tables().Design;
    for (int code = 0; code < int(Style.size()); ++code) {
        const TextStyleRecord &t = design.TextStyle[code];
        StyleLine &s = Style[code];
        s.ForeColor = t.Colour;
        s.Bold = t.Bold;
        s.Italic = t.Italic;
        s.Underline = t.Underline;
    }
    for (int f = 0; f < kSchemeViewCount; ++f) {
        const ViewLayoutRecord &v = design.ViewLayout[f];
        LayfrmBackColor[f] = v.BackColor;
        Style[kGroups[f].first].FontName = v.FontName;
        Style[kGroups[f].first].FontSize = v.FontSize;
    }
    MarkedBackColor = design.ViewLayout[kMarkedRowView].BackColor;
    Check1 = {design.oUserliste ? 1 : 0, design.oSingleSelect ? 1 : 0, design.oPoints ? 1 : 0};
}

// Makes the editor's values the session's design, in place. The tables are complete before
// NeueWerteAll runs.
void aOptionen::ApplyDesign()
{
    DesignTables &design = m_session.tables().Design;
    for (int code = 0; code < kSchemeStyleCount; ++code) {
        const StyleLine &s = Style[code];
        design.TextStyle[code] = {s.ForeColor, s.Underline, s.Bold, s.Italic};
    }
    for (int f = 0; f < kSchemeViewCount; ++f) {
        const StyleLine &s = Style[kGroups[f].first];
        // Whole points, halves to even.
        design.ViewLayout[f] = {LayfrmBackColor[f], s.FontName, int(std::nearbyint(s.FontSize))};
    }
    // Comes after the loop because the loop replaces whole view records and could otherwise
    // overwrite this colour.
    design.ViewLayout[kMarkedRowView].BackColor = MarkedBackColor;
    // Takes the whole design, so it has to follow the styles and backgrounds written above.
    DeriveRankDotShades(design, PlainColour);
    design.oUserliste = Check1[0] != 0;
    design.oSingleSelect = Check1[1] != 0;
    design.oPoints = Check1[2] != 0;
    // From here on LayoutSave takes its fonts from the design tables instead of writing empty
    // ones.
    DesignApplied = true;
    NeueWerteAll();
}
