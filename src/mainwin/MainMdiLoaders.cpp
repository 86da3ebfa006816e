// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/MainMdi.h"

#include "common/MsgBox.h"
#include "common/TextServices.h"
#include "common/nStatus.h"
#include "core/common/Settings.h"
#include "core/platform/Files.h"
#include "core/platform/Registry.h"
#include "mainwin/Program.h"
#include "options/aOptionen.h"
#include "platform/Twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The built-in entries in front of the user's bookmarks.
struct BuiltInBookmark
{
    const char *title;
    const char *url; // a path on the community host, or a whole address
};

const BuiltInBookmark kBuiltInBookmarks[kFirstUserBookmark] = {
    {"Startseite", "/ext/startseite.php?sid=%sessionid%&buchid=%buchid%"},
    {"Benutzersuche", "/ext/benutzer.php?&sid=%sessionid%"},
    {"Interne Mails", "/ext/mails.php?&sid=%sessionid%"},
    {"Foren", "/ext/foren.php?sid=%sessionid%"},
    {"Infos", "/ext/infos.php?sid=%sessionid%"},
    {"Hilfe", "/ext/hilfe.php?sid=%sessionid%"},
    {"Mein Profil", "/ext/meinprofil.php?sid=%sessionid%"},
    {"----------------------", ""},
    {"Kovra-FAQ", "https://kovra.example/faq/"},
    {"Google", "https://www.google.de/"},
    {"----------------------", ""},
    {"Hinzufügen...", "add"},
    {"----------------------", ""},
};

const QString kOptionsBroken =
    QStringLiteral("--- %1 war beschädigt und wurde auf die Vorgaben zurückgesetzt; die alte Datei "
                   "liegt als %2 daneben.");
const QString kOptionsBrokenKept =
    QStringLiteral("--- %1 ist beschädigt und konnte nicht ersetzt werden; Kovra nutzt die Vorgaben.");

// A settings file that is not an ini file (binary data, text without its section) holds nothing
// a reader could use. Blank lines and comments alone are an empty file, not a broken one.
bool isBrokenIni(const QByteArray &bytes, QLatin1String section)
{
    const auto isControl = [](char c) {
        const auto u = uchar(c);
        return (u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7f;
    };
    if (std::any_of(bytes.cbegin(), bytes.cend(), isControl))
        return true;
    const QByteArray header = '[' + QByteArray(section.data(), section.size()).toLower() + ']';
    bool content = false;
    for (const QByteArray &line : bytes.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.toLower() == header)
            return false;
        content = content || !(trimmed.isEmpty() || trimmed.startsWith(';'));
    }
    return content;
}

// A free name beside `path` for keeping a broken file: "name.defekt", then "name.defekt.1", ...
QString keepName(const QString &path)
{
    const QString first = path + QStringLiteral(".defekt");
    QString name = first;
    for (int n = 1; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = first + u'.' + QString::number(n);
    return name;
}

// Puts the shipped optionen.ini in place of a broken one, keeping the broken one beside it.
void repairOptionsFile(const QString &path)
{
    QByteArray bytes;
    if (!Files::readAll(path, &bytes) || !isBrokenIni(bytes, QLatin1String("Optionen")))
        return;
    const QString kept = keepName(path);
    QByteArray defaults;
    const QString shipped =
        Program::shippedFolder(QCoreApplication::applicationDirPath()) + QStringLiteral("/inis/optionen.ini");
    bool replaced = Files::readAll(shipped, &defaults) && QFile::rename(path, kept);
    if (replaced && !Files::writeAll(path, defaults)) {
        QFile::rename(kept, path);
        replaced = false;
    }
    if (!replaced) {
        GetCanvas(kOptionsBrokenKept.arg(path));
        return;
    }
    GetCanvas(kOptionsBroken.arg(QFileInfo(path).fileName(), QFileInfo(kept).fileName()));
}

// Logs go into the program folder ($XDG_DATA_HOME/kovra) unless the user's logs are already in
// ~/Kovra, where earlier versions put them.
QString defaultLogFolder()
{
    const QString earlier = QDir::homePath() + QStringLiteral("/Kovra/");
    if (!QDir(earlier).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        return earlier;
    return program().folder() + QStringLiteral("Logs/");
}

QString numbered(const char *key, int n)
{
    return QLatin1String(key) + QString::number(n);
}

// Reads "Wort"1, "Wort"2, ... of a section until the first empty value.
template <typename Take> void readWordList(const IniFile &ini, const QString &section, Take take)
{
    for (int n = 1;; ++n) {
        const QString value = ini.read(section, numbered("Wort", n));
        if (value.isEmpty() || !take(n, value))
            return;
    }
}

// A window stored where no screen is any more (a monitor unplugged, a hand-edited file) comes back
// into the middle of the main screen.
QRect onScreen(QRect g)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || QGuiApplication::screenAt(g.center()))
        return g;
    const QRect free = screen->availableGeometry();
    g.setSize(g.size().boundedTo(free.size()));
    g.moveCenter(free.center());
    return g;
}

// Window state (0 normal, 1 minimised, 2 maximised) and, when normal, the size and position in twips.
// Missing or unusable values leave what they would set as it is.
void restoreWindow(QWidget *window, const IniFile &ini, const QString &prefix)
{
    const QString section = QStringLiteral("Optionen");
    bool ok = false;
    const int state = ini.read(section, prefix).toInt(&ok);
    if (!ok || state < 0 || state > 2)
        return;
    static const Qt::WindowState kStates[] = {Qt::WindowNoState, Qt::WindowMinimized, Qt::WindowMaximized};
    window->setWindowState(kStates[state]);
    if (state != 0)
        return;
    const auto pixels = [&](const char *suffix, int *out) {
        double twips = 0;
        if (!ToNumber(ini.read(section, prefix + QLatin1String(suffix)), &twips))
            return false;
        const double px = std::round(twips / kTwipsPerPixel);
        if (std::abs(px) > QWIDGETSIZE_MAX)
            return false;
        *out = int(px);
        return true;
    };
    QRect g = window->geometry();
    int v = 0;
    if (pixels("Width", &v) && v > 0)
        g.setWidth(v);
    if (pixels("Height", &v) && v > 0)
        g.setHeight(v);
    if (pixels("Left", &v))
        g.moveLeft(v);
    if (pixels("Top", &v))
        g.moveTop(v);
    window->setGeometry(window->isWindow() ? onScreen(g) : g);
}

} // namespace

void MainMdi::LoadTextbase()
{
    SettingsTables &t = program().tables();
    const IniFile file(program().paths().TextbasePfad);

    t.Autocorrect.clear();
    readWordList(file, QStringLiteral("Autokorrektur"), [&](int, const QString &value) {
        const Split pair = SplitAtHash(value);
        t.Autocorrect.append(pair.before + kAutocorrectSeparator + pair.after);
        return true;
    });

    // A word the word-list check refuses ends the list.
    t.WordMatch.clear();
    readWordList(file, QStringLiteral("Wordmatch"), [&](int, const QString &value) {
        if (!CheckWordEntry(value).isEmpty())
            return false;
        t.WordMatch.append(value);
        return true;
    });

    t.Reject.clear();
    readWordList(file, QStringLiteral("Reject"), [&](int, const QString &value) {
        t.Reject.append(value);
        return true;
    });

    for (int slot = 0; slot < kFirstUserBookmark; ++slot) {
        const BuiltInBookmark &b = kBuiltInBookmarks[slot];
        QString url = QString::fromUtf8(b.url);
        if (url.startsWith(u'/'))
            url.prepend(kCommunityHost);
        t.BookmarkTable[slot] = {QString::fromUtf8(b.title), url};
    }
    for (int slot = kFirstUserBookmark; slot < kBookmarkCount; ++slot)
        t.BookmarkTable[slot] = {};
    readWordList(file, QStringLiteral("Reader"), [&](int n, const QString &value) {
        const int slot = n + kFirstUserBookmark - 1;
        const Split pair = SplitAtHash(value);
        t.BookmarkTable[slot] = {pair.before, pair.after};
        return slot + 1 < kBookmarkCount;
    });
}

void MainMdi::LoadOptionen()
{
    SettingsTables &t = program().tables();
    aOptionen &options = program().options();
    repairOptionsFile(program().paths().OptionsPfad);
    const IniFile file(program().paths().OptionsPfad);
    const QString section = QStringLiteral("Optionen");

    for (int i = 0; i < kOptionFlagCount; ++i) {
        t.OptionFlags[i] = IsTrue(file.read(section, numbered("Optionen", i)));
        if (i < kOptionCheckCount)
            options.OptionChecks[i] = t.OptionFlags[i] ? 1 : 0;
    }
    Autokorrekt->setChecked(t.OptionFlags[OptionAutocorrect]);
    MirrorAcceptance();

    for (int i = 0; i < int(t.FAVChan.size()); ++i)
        t.FAVChan[i] = file.read(section, numbered("FAVChan", i));

    t.AutoLogPfad = file.read(section, QStringLiteral("AutoLogPfad"));
    if (t.AutoLogPfad.isEmpty())
        t.AutoLogPfad = defaultLogFolder();
    options.Text5 = t.AutoLogPfad;

    AlignTaskbar(t.OptionFlags[OptionTaskbarTop]);
    if (t.OptionFlags[OptionBoldStatusBar])
        SetStatusBarFont(QStringLiteral("Arial Black"));

    nStatus &console = program().console();
    QWidget *consoleFrame = qobject_cast<QMdiSubWindow *>(console.parentWidget());
    restoreWindow(consoleFrame ? consoleFrame : &console, file, QStringLiteral("OptionX"));
    restoreWindow(this, file, QStringLiteral("OptionY"));

    // Values without "#" or shorter than 6 characters are skipped; reading goes on behind them.
    t.UsercolorsA.clear();
    t.UsercolorsB.clear();
    for (int n = 1;; ++n) {
        const QString value = file.read(section, numbered("Usercolor", n));
        if (value.isEmpty())
            break;
        if (!value.contains(u'#') || value.size() < 6)
            continue;
        const Split pair = SplitAtHash(value);
        t.UsercolorsA.append(pair.before);
        t.UsercolorsB.append(pair.after);
    }

    t.SortKeyS = file.read(section, QStringLiteral("SortKeyS")).toInt();
    t.SortOrderS = file.read(section, QStringLiteral("SortOrderS")).toInt();
}

void MainMdi::LoadLayoutList()
{
    aOptionen &options = program().options();
    options.Layouts.clear();
    for (const QString &fileName : Files::listFiles(program().paths().LayoutPfad, u".lay")) {
        const QString name = fileName.chopped(4);
        if (!name.isEmpty())
            options.Layouts.append(name);
    }
    // A stable order, so the same entry comes first after a deletion on every system.
    options.Layouts.sort(Qt::CaseInsensitive);

    QString wanted;
    if (!options.Layouts.isEmpty())
        wanted = program().registry().getValue(QStringLiteral("Layout"));
    if (wanted.isEmpty())
        wanted = QStringLiteral("Standard");
    options.LayoutsText = wanted;

    // A first start writes the editor's current design as the first layout.
    if (options.Layouts.isEmpty())
        options.LayoutSave();
    options.RefreshDesignPage();
}

void MainMdi::LoadSounds()
{
    SettingsTables &t = program().tables();
    aOptionen &options = program().options();
    options.Combo3.clear();
    options.Combo3Events.clear();
    const IniFile ini(program().paths().SoundsPfad);
    for (int i = 0; i < int(t.SoundTable.size()); ++i) {
        const QString section = QString::number(i);
        const QString name = ini.read(section, QStringLiteral("Metrix"));
        if (name.isEmpty())
            continue;
        options.Combo3.append(name);
        options.Combo3Events.append(i);
        SoundEntry &entry = t.SoundTable[i];
        entry.Enabled = IsTrue(ini.read(section, QStringLiteral("Enable")));
        const QString file = ini.read(section, QStringLiteral("Syntax"));
        entry.File = file == QLatin1String("0") ? QString() : file;
    }
    options.Combo3Index = options.Combo3.isEmpty() ? -1 : 0;
}

void MainMdi::LoadProxy()
{
    ProxySettings &proxy = program().tables().Proxy;
    const QString section = QStringLiteral("Proxy");
    const IniFile ini(program().paths().ProxyPfad);
    const auto read = [&](const char *key) { return ini.read(section, QLatin1String(key)); };

    // A value that is no number in its range is reported and keeps what it would have set; the
    // other keys are still read.
    const auto number = [&](const char *key, qint64 low, qint64 high, auto store) {
        const QString text = read(key);
        bool ok = false;
        const qint64 value = text.trimmed().toLongLong(&ok);
        if (ok && value >= low && value <= high)
            store(value);
        else
            GetCanvas(QStringLiteral("---Ungültiger Wert in proxy.ini: ") + QLatin1String(key) + u'=' + text);
    };
    proxy.Host = read("Host");
    // The user id goes out as an unsigned number; empty means none.
    if (const QString id = read("ID"); id.isEmpty())
        proxy.ID = id;
    else
        number("ID", 0, std::numeric_limits<quint32>::max(),
               [&](qint64 v) { proxy.ID = QString::number(v); });
    number("Port", 0, 65535, [&](qint64 v) { proxy.Port = quint16(v); });
    number("Verwenden", -32768, 32767, [&](qint64 v) { proxy.Verwenden = v != 0; });
    number("LokalVerwenden", -32768, 32767, [&](qint64 v) { proxy.LokalVerwenden = v != 0; });

    aOptionen &options = program().options();
    options.txtProxyHost = proxy.Host;
    options.txtProxyPort = QString::number(proxy.Port);
    options.txtProxyID = proxy.ID;
    options.cProxy1 = proxy.Verwenden ? 1 : 0;
    options.cProxy2 = proxy.LokalVerwenden ? 1 : 0;
}

void MainMdi::LoadFixTexts()
{
    auto &table = program().tables().ShortTextTable;
    const IniFile ini(program().paths().FixTextsPfad);
    const QString maxSection = QStringLiteral("Max");
    // A missing count means no categories; one that is not a number is an error.
    const auto count = [&](const char *key, int *out) {
        const QString text = ini.read(maxSection, QLatin1String(key));
        bool ok = text.isEmpty();
        *out = ok ? 0 : text.toInt(&ok);
        *out = qBound(0, *out, 10);
        return ok;
    };
    int channelCount = 0;
    int dialogCount = 0;
    if (!count("Max1", &channelCount) || !count("Max2", &dialogCount)) {
        MsgBoxY(KindMessage, Icon3, BarOk, QStringLiteral("ACHTUNG!"),
                QStringLiteral("Fehler beim Laden der ShortTexte!!"));
        return;
    }

    // Categories the file does not name again must not survive a reload.
    for (auto &category : table)
        category.fill(ShortTextRecord());
    for (int c = 1; c <= channelCount; ++c) {
        const QString section = QString::number(c);
        table[c][0].Name1 = ini.read(section, QStringLiteral("0"));
        for (int e = 1; e <= 9; ++e) {
            const QString value = ini.read(section, QString::number(e));
            if (value.isEmpty())
                continue;
            const Split pair = SplitAtHash(value);
            table[c][e].Name1 = pair.before;
            table[c][e].Content1 = pair.after;
        }
    }
    for (int c = 1; c <= dialogCount; ++c) {
        const QString section = QString::number(c + 10);
        table[c][0].Name2 = ini.read(section, QStringLiteral("0"));
        for (int e = 1; e <= 9; ++e) {
            const QString value = ini.read(section, QString::number(e));
            if (value.isEmpty())
                continue;
            const Split pair = SplitAtHash(value);
            table[c][e].Name2 = pair.before;
            table[c][e].Content2 = pair.after;
        }
    }
    program().options().FjnHalt();
}

void MainMdi::LoadPersonals()
{
    auto &table = program().tables().PersonalsTable;
    aOptionen &options = program().options();
    const IniFile ini(program().paths().PersonalsPfad);
    for (int i = 0; i < int(table.size()); ++i) {
        const QString section = QString::number(i);
        const QString value = ini.read(section, QStringLiteral("0"));
        // The first character is the check-box state; a value that does not start with one is all text.
        int check = 0;
        QString text = value;
        if (!value.isEmpty() && value.at(0) >= u'0' && value.at(0) <= u'9') {
            check = value.at(0).digitValue();
            text = value.mid(1);
        }
        table[i].Enabled = IsTrue(QString::number(check));
        table[i].Text = text;
        if (options.PerCheck[i] != 2)
            options.PerCheck[i] = check <= 2 ? check : 0;
        options.PersonalsText[i] = text;
        options.PersonalsItems[i].clear();
        for (int k = 1; k <= 3; ++k)
            options.PersonalsItems[i].append(ini.read(section, QString::number(k)));
    }
}

void MainMdi::AlignTaskbar(bool top)
{
    TaskbarTop = top;
    placeTaskbar(top);
}

void MainMdi::SetStatusBarFont(const QString &family)
{
    QFont font = statusBar()->font();
    font.setFamily(family);
    statusBar()->setFont(font);
    for (QLabel *panel : m_panels)
        panel->setFont(font);
}
