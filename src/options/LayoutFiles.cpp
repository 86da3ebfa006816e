// SPDX-License-Identifier: GPL-2.0-or-later
#include "options/aOptionen.h"

#include "chat/ChatColours.h"
#include "common/MsgBox.h"
#include "common/TextServices.h"
#include "common/nStatus.h"
#include "core/common/Settings.h"
#include "core/platform/Registry.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "options/IniWriter.h"

#include <QFile>

#include <cmath>
#include <iterator>
#include <limits>

namespace {

const QString kSection = QStringLiteral("Laymatrix");

// The views' style groups; the first style of a group carries the view's font. Last 0: a group of one.
struct StyleGroup
{
    int first;
    int last;
};
constexpr StyleGroup kGroups[5] = {{0, 4}, {5, 18}, {19, 0}, {20, 28}, {29, 0}};

// Styles 0..4 are user-list rows, which never carry italic.
constexpr int kFirstItalicStyle = 5;
// Larger sizes in a hand-edited file are taken for a mistake.
constexpr double kMaxFontSize = 1000;

QString key(const char *name, int index)
{
    return QLatin1String(name) + QString::number(index);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A colour: a whole number in the signed 32-bit range (a fraction rounds to even).
bool toLong(const QString &text, qint32 *out)
{
    double d = 0;
    if (!ToNumber(text, &d))
        return false;
    d = std::nearbyint(d);
    if (d < std::numeric_limits<qint32>::min() || d > std::numeric_limits<qint32>::max())
        return false;
    *out = qint32(d);
    return true;
}

// "True"/"False", the German "Wahr"/"Falsch" of files written on German systems, or a number (0 false).
bool toBool(const QString &text, bool *out)
{
    const QString t = text.toLower();
    if (t == QLatin1String("true") || t == QLatin1String("wahr")) {
        *out = true;
        return true;
    }
    if (t == QLatin1String("false") || t == QLatin1String("falsch")) {
        *out = false;
        return true;
    }
    double d = 0;
    if (!ToNumber(text, &d))
        return false;
    *out = d != 0;
    return true;
}

// A layout name must make a file of its own in the layouts folder.
bool isUsableName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(QLatin1String(".."));
}

void refuseName(const QString &name)
{
    GetCanvas(QStringLiteral("---Ungültiger Name für ein Farbschema: ") + name);
}

QString layoutPath(const QString &name)
{
    return program().paths().LayoutPfad + name + QStringLiteral(".lay");
}

} // namespace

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
    if (!isUsableName(name)) {
        refuseName(name);
        return;
    }
    // The list takes the spelling just used; no second entry (and no second file) for another case.
    bool found = false;
    for (QString &entry : Layouts) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (entry != name && !QFile::exists(layoutPath(name)))
            QFile::rename(layoutPath(entry), layoutPath(name));
        entry = name;
        found = true;
    }
    if (!found)
        Layouts.append(name);
    LayoutsText = name;

    IniWriter ini(layoutPath(name));
    for (int i = 0; i < int(Style.size()); ++i) {
        const StyleLine &s = Style[i];
        ini.put(kSection, key("ForeColor", i), QString::number(s.ForeColor));
        ini.put(kSection, key("FontBold", i), boolText(s.Bold));
        if (i >= kFirstItalicStyle)
            ini.put(kSection, key("FontItalic", i), boolText(s.Italic));
        ini.put(kSection, key("FontUnderline", i), boolText(s.Underline));
    }
    for (int f = 0; f < int(LayfrmBackColor.size()); ++f)
        ini.put(kSection, key("BackColor", f), QString::number(LayfrmBackColor[f]));
    // Fonts as last applied, not as shown in the editor.
    // Before any design is applied (a first start) there are no fonts yet: "" and 0.
    const auto &applied = program().tables().Design.ViewLayout;
    for (int f = 0; f < kSchemeViewCount; ++f) {
        ini.put(kSection, key("Font", f), DesignApplied ? applied[f].FontName : QString());
        ini.put(kSection, key("Size", f), QString::number(DesignApplied ? applied[f].FontSize : 0));
    }
    ini.put(kSection, QStringLiteral("BackColor5"), QString::number(MarkedBackColor));
    ini.put(kSection, QStringLiteral("oUserliste"), QString::number(Check1[0] ? 1 : 0));
    ini.put(kSection, QStringLiteral("oSingleSelect"), QString::number(Check1[1] ? 1 : 0));
    ini.put(kSection, QStringLiteral("oPoints"), QString::number(Check1[2] ? 1 : 0));

    program().registry().setValue(QStringLiteral("Layout"), name);
    RefreshDesignPage();
}

void aOptionen::LayoutLoad(bool apply)
{
    const IniFile ini(layoutPath(LayoutsText));
    // Every value that is missing or unusable leaves what it would set as it is.
    const auto read = [&](const QString &k) { return ini.read(kSection, k); };
    for (int i = 0; i < int(Style.size()); ++i) {
        StyleLine &s = Style[i];
        toLong(read(key("ForeColor", i)), &s.ForeColor);
        toBool(read(key("FontBold", i)), &s.Bold);
        if (i >= kFirstItalicStyle)
            toBool(read(key("FontItalic", i)), &s.Italic);
        toBool(read(key("FontUnderline", i)), &s.Underline);
    }
    for (int f = 0; f < int(LayfrmBackColor.size()); ++f)
        toLong(read(key("BackColor", f)), &LayfrmBackColor[f]);
    // An empty name or a size of 0 (a layout saved before any design was applied) keeps the font usable.
    for (int f = 0; f < int(std::size(kGroups)); ++f) {
        StyleLine &s = Style[kGroups[f].first];
        const QString font = read(key("Font", f));
        if (!font.isEmpty())
            s.FontName = font;
        double size = 0;
        if (ToNumber(read(key("Size", f)), &size) && size > 0 && size <= kMaxFontSize)
            s.FontSize = double(float(size));
    }
    toLong(read(QStringLiteral("BackColor5")), &MarkedBackColor);
    static const char *const kOptionKeys[3] = {"oUserliste", "oSingleSelect", "oPoints"};
    for (int k = 0; k < 3; ++k) {
        double v = 0;
        if (ToNumber(read(QLatin1String(kOptionKeys[k])), &v))
            Check1[k] = v == 1 || v == 2 || v == -1 ? 1 : 0;
    }
    for (const StyleGroup &g : kGroups)
        CopyGroupFont(g.first, g.last);
    // The editor shows the loaded values of the style it edits.
    Combo7_Click();

    if (apply)
        ApplyDesign();
    else
        SetChanged(1);
}

void aOptionen::DeleteLayout()
{
    if (!isUsableName(LayoutsText)) {
        refuseName(LayoutsText);
        return;
    }
    if (Layouts.size() < 2) {
        MsgBoxY(KindMessage, Icon3, BarOk, QStringLiteral("Kov-Error"),
                QStringLiteral("Es muss mindestens ein Farbschema definiert sein."));
        return;
    }
    QFile file(layoutPath(LayoutsText));
    if (!file.remove()) {
        MsgBoxY(KindMessage, Icon3, BarOk, QStringLiteral("Win-Error"), file.errorString());
        return;
    }
    const qsizetype at = Layouts.indexOf(LayoutsText);
    if (at < 0) {
        LayoutsText.clear();
    } else {
        Layouts.removeAt(at);
        if (!Layouts.isEmpty())
            LayoutsText = Layouts.constFirst();
    }
    if (program().LoadComplete)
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

void aOptionen::EditAppliedDesign()
{
    const DesignTables &design = program().tables().Design;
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

void aOptionen::ApplyDesign()
{
    DesignTables &design = program().tables().Design;
    for (int code = 0; code < kSchemeStyleCount; ++code) {
        const StyleLine &s = Style[code];
        design.TextStyle[code] = {s.ForeColor, s.Underline, s.Bold, s.Italic};
    }
    for (int f = 0; f < kSchemeViewCount; ++f) {
        const StyleLine &s = Style[kGroups[f].first];
        // Whole points, halves to even.
        design.ViewLayout[f] = {LayfrmBackColor[f], s.FontName, int(std::nearbyint(s.FontSize))};
    }
    design.ViewLayout[kMarkedRowView].BackColor = MarkedBackColor;
    DeriveRankDotShades(design, PlainColour);
    design.oUserliste = Check1[0] != 0;
    design.oSingleSelect = Check1[1] != 0;
    design.oPoints = Check1[2] != 0;
    DesignApplied = true;
    NeueWerteAll();
}
