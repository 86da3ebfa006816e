#include "options/aOptionen.h"

#include "common/MsgBox.h"
#include "common/Settings.h"
#include "common/nStatus.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "options/IniWriter.h"

#include <QFile>

#include <cmath>
#include <iterator>
#include <limits>

namespace {

const QString kSection = QStringLiteral("Laymatrix");

struct StyleDefault
{
    quint32 colour; // &H00BBGGRR, or a system colour
    bool bold;
    bool underline;
};

// The design of a first "Standard" layout, by style code.
const StyleDefault kStyleDefaults[30] = {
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
const quint32 kViewBackDefaults[5] = {0x00EFEFEF, 0x00F9F9F7, 0x00EFECE4, 0x00FBF7F7, 0x00F0E8E8};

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
    return !name.isEmpty() && !name.contains(u'/');
}

QString layoutPath(const QString &name)
{
    return program().mainMdi().LayoutPfad + name + QStringLiteral(".lay");
}

} // namespace

void aOptionen::InitDesignDefaults()
{
    for (int i = 0; i < int(Style.size()); ++i) {
        const StyleDefault &d = kStyleDefaults[i];
        Style[i] = {qint32(d.colour), d.bold, false, d.underline, QStringLiteral("Arial"), 9};
    }
    for (int f = 0; f < int(LayfrmBackColor.size()); ++f)
        LayfrmBackColor[f] = qint32(kViewBackDefaults[f]);
    MarkedBackColor = 0;
    Check1 = {0, 0, 1};
}

void aOptionen::LayoutSave()
{
    const QString name = LayoutsText;
    if (!isUsableName(name)) {
        GetCanvas(QStringLiteral("---Ungültiger Name für ein Farbschema: ") + name);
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
    for (int f = 0; f < int(ViewLayout.size()); ++f) {
        ini.put(kSection, key("Font", f), ViewLayout[f].FontName);
        ini.put(kSection, key("Size", f), QString::number(ViewLayout[f].FontSize));
    }
    ini.put(kSection, QStringLiteral("BackColor5"), QString::number(MarkedBackColor));
    ini.put(kSection, QStringLiteral("oUserliste"), QString::number(Check1[0] ? 1 : 0));
    ini.put(kSection, QStringLiteral("oSingleSelect"), QString::number(Check1[1] ? 1 : 0));
    ini.put(kSection, QStringLiteral("oPoints"), QString::number(Check1[2] ? 1 : 0));

    RegCreateKey();
    RegSetValue(QStringLiteral("Layout"), name);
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

    if (apply)
        ApplyDesign();
    else
        SetChanged(1);
}

void aOptionen::DeleteLayout()
{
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
}

void aOptionen::ApplyDesign()
{
    for (int f = 0; f < int(std::size(kGroups)); ++f) {
        const StyleLine &s = Style[kGroups[f].first];
        ViewLayout[f] = {s.FontName, int(std::nearbyint(s.FontSize))};
    }
}
