// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/options/SettingsStore.h"

#include "core/SessionUi.h"
#include "core/common/PasswordCipher.h"
#include "core/common/Settings.h"
#include "core/platform/Ansi.h"
#include "core/platform/Files.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The word is both the section name and the key prefix of the numbered flags, so flag 3 is the key
// Optionen3 in [Optionen]. Window places, recent channels and the channel sort order share this
// section.
const QString kOptionsSection = QStringLiteral("Optionen");

// %1 and %2 take bare file names here, while the message below takes the whole path of the file
// that stayed in place.
const QString kOptionsBroken =
    QStringLiteral("--- %1 war beschädigt und wurde auf die Vorgaben zurückgesetzt; die alte Datei "
                   "liegt als %2 daneben.");
const QString kOptionsBrokenKept =
    QStringLiteral("--- %1 ist beschädigt und konnte nicht ersetzt werden; Kovra nutzt die Vorgaben.");

// The built-in entries in front of the user's bookmarks.
struct BuiltInBookmark
{
    const char *title;
    const char *url; // a path on the community host, or a whole address
};

// The array is sized by kFirstUserBookmark, so entries and constant have to change together: a
// longer list does not compile, a shorter one leaves null titles and addresses at its end.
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

// The entries of one settings file, written with one read and one atomic write of the file.
class Entries
{
public:
    // Nothing reaches the disk until save() runs; an object that goes out of scope before that
    // drops what was put into it.
    explicit Entries(const QString &file) : m_file(file) {}
    void put(const QString &section, const QString &key, const QString &value)
    {
        m_entries.append({section, key, value});
    }
    bool save() const { return WriteIniEntries(m_file, m_entries); }

private:
    QString m_file;
    QList<IniEntry> m_entries;
};

// Builds the numbered keys used throughout, such as "Wort" and 3 giving "Wort3".
QString numbered(const char *key, int n)
{
    return QLatin1String(key) + QString::number(n);
}

// Reads "Wort"1, "Wort"2, ... of a section until the first empty value.
template <typename Take> void readWordList(const IniFile &ini, const QString &section, Take take)
{
    // The callback gets the number and the value and ends the list by returning false. With Wort1,
    // Wort2 and Wort4 filled but Wort3 empty, Wort4 is not reached.
    for (int n = 1;; ++n) {
        const QString value = ini.read(section, numbered("Wort", n));
        if (value.isEmpty() || !take(n, value))
            return;
    }
}

// One "Wort"n per item, then the empty end marker; keys behind it stay in the file.
bool saveWordList(const QString &file, const QString &section, const QStringList &items)
{
    // Three items give Wort1 to Wort3 and an empty Wort4; an old Wort5 may remain, since
    // readWordList stops at the marker. Items must not be empty themselves, or the next load ends
    // the list there.
    Entries ini(file);
    for (int n = 1; n <= items.size(); ++n)
        ini.put(section, numbered("Wort", n), items.at(n - 1));
    ini.put(section, numbered("Wort", int(items.size()) + 1), QString());
    return ini.save();
}

// A settings file that is not an ini file (binary data, text without its section) holds nothing
// a reader could use. Blank lines and comments alone are an empty file, not a broken one.
bool isBrokenIni(const QByteArray &bytes, QLatin1String section)
{
    // The cast to uchar matters where char is signed: bytes from 0x80 up, such as umlauts, would
    // otherwise be negative and count as control characters.
    const auto isControl = [](char c) {
        const auto u = uchar(c);
        return (u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7f;
    };
    // One control byte is enough to call the file broken, even if the section header is there.
    if (std::any_of(bytes.cbegin(), bytes.cend(), isControl))
        return true;
    // Header and lines are both compared in lower case, so [OPTIONEN] is accepted as well.
    const QByteArray header = '[' + QByteArray(section.data(), section.size()).toLower() + ']';
    bool content = false;
    for (const QByteArray &line : bytes.split('\n')) {
        // Splitting at LF leaves the CR of Windows line ends on the line; trimming takes it off
        // before the header is compared.
        const QByteArray trimmed = line.trimmed();
        if (trimmed.toLower() == header)
            return false;
        content = content || !(trimmed.isEmpty() || trimmed.startsWith(';'));
    }
    // Reached when no line was the header: any line other than a blank or a comment then makes the
    // file broken, while an empty file is not.
    return content;
}

// A free name beside `path` for keeping a broken file: "name.defekt", then "name.defekt.1", ...
QString keepName(const QString &path)
{
    const QString first = path + QStringLiteral(".defekt");
    QString name = first;
    // exists() follows links and says false for a link whose target is gone, so isSymLink() is
    // asked too; such a name is taken as well.
    for (int n = 1; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = first + u'.' + QString::number(n);
    return name;
}

// Puts the shipped options file in place of a broken one, keeping the broken one beside it.
void repairOptionsFile(SessionUi &ui, const QString &path, const QString &shipped)
{
    QByteArray bytes;
    // A file that can't be read, for example because it does not exist yet, is left alone and not
    // reported.
    if (!Files::readAll(path, &bytes) || !isBrokenIni(bytes, QLatin1String("Optionen")))
        return;
    const QString kept = keepName(path);
    QByteArray defaults;
    // The shipped text is read before the rename, so when it can't be read the broken file is
    // still under its own name.
    bool replaced = Files::readAll(shipped, &defaults) && QFile::rename(path, kept);
    if (replaced && !Files::writeAll(path, defaults)) {
        // The defaults could not be written, so the old file is moved back to its name and the
        // message below says that it was not replaced.
        QFile::rename(kept, path);
        replaced = false;
    }
    if (!replaced) {
        ui.consoleLine(kOptionsBrokenKept.arg(path));
        return;
    }
    ui.consoleLine(kOptionsBroken.arg(QFileInfo(path).fileName(), QFileInfo(kept).fileName()));
}

} // namespace

// Fills the paths the other methods read and write, so it has to run before any of them. The
// folder may come with or without its final slash; an empty one would give paths that start at the
// root.
void SettingsStore::setFilePaths(Paths &paths, const QString &folder)
{
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    // This one keeps its final slash, because layoutPath() appends the layout's name directly.
    paths.LayoutPfad = base + QStringLiteral("Layouts/");
    paths.UsersPfad = base + QStringLiteral("Users.ini");
    paths.ScriptPfad = base + QStringLiteral("script/standard.kov");
    paths.SoundsPfad = base + QStringLiteral("inis/sounds.ini");
    paths.FixTextsPfad = base + QStringLiteral("inis/kovs.ini");
    paths.PersonalsPfad = base + QStringLiteral("inis/personals.ini");
    paths.TextbasePfad = base + QStringLiteral("inis/textbase.ini");
    paths.OptionsPfad = base + QStringLiteral("inis/optionen.ini");
    paths.ProxyPfad = base + QStringLiteral("inis/proxy.ini");
}

// Cuts at the first "#" only: "a#b#c" gives "a" and "b#c". Text without "#" gives two empty
// halves, so callers that want to keep such text must test for the "#" first.
SettingsStore::Split SettingsStore::splitAtHash(const QString &text)
{
    const qsizetype p = text.indexOf(u'#');
    if (p < 0)
        return {};
    return {text.left(p), text.mid(p + 1)};
}

void SettingsStore::loadOptions(const QString &shippedFile, const QString &defaultLogFolder)
{
    SettingsTables &t = m_tables;
    // Has to come before the IniFile below is opened, so that the values are read from the
    // repaired file.
    repairOptionsFile(m_ui, m_paths.OptionsPfad, shippedFile);
    const IniFile file(m_paths.OptionsPfad);
    const QString &section = kOptionsSection;

    // This loop runs to kOptionFlagCount, but saveOptions() writes kOptionCheckCount flags; a new
    // flag has to be fitted to both limits.
    for (int i = 0; i < kOptionFlagCount; ++i)
        t.OptionFlags[i] = IsTrue(file.read(section, numbered("Optionen", i)));

    for (int i = 0; i < int(t.FAVChan.size()); ++i)
        t.FAVChan[i] = file.read(section, numbered("FAVChan", i));

    // The default goes into the table itself, so the next saveOptions() writes it to the file as
    // an ordinary value.
    t.AutoLogPfad = file.read(section, QStringLiteral("AutoLogPfad"));
    if (t.AutoLogPfad.isEmpty())
        t.AutoLogPfad = defaultLogFolder;

    // Values without "#" or shorter than 6 characters are skipped; reading goes on behind them.
    t.UsercolorsA.clear();
    // The two lists run in parallel: the same index in A and B belongs to one Usercolor entry, so
    // they must be cleared and appended to together.
    t.UsercolorsB.clear();
    for (int n = 1;; ++n) {
        const QString value = file.read(section, numbered("Usercolor", n));
        if (value.isEmpty())
            break;
        // "ab#12" has five characters and is skipped, "ab#123" is taken. The skip does not end the
        // loop; an empty value does.
        if (!value.contains(u'#') || value.size() < 6)
            continue;
        const Split pair = splitAtHash(value);
        t.UsercolorsA.append(pair.before);
        t.UsercolorsB.append(pair.after);
    }

    // toInt() gives 0 for text that is no number, so a damaged sort value falls back to 0 without
    // a message.
    t.SortKeyS = file.read(section, QStringLiteral("SortKeyS")).toInt();
    t.SortOrderS = file.read(section, QStringLiteral("SortOrderS")).toInt();
}

bool SettingsStore::saveOptions()
{
    // Recent channels and the sort order are not written here; they have savers of their own,
    // which can run without touching the flags.
    Entries ini(m_paths.OptionsPfad);
    for (int i = 0; i < kOptionCheckCount; ++i)
        ini.put(kOptionsSection, numbered("Optionen", i),
                m_tables.OptionFlags[i] ? QStringLiteral("1") : QStringLiteral("0"));
    ini.put(kOptionsSection, QStringLiteral("AutoLogPfad"), m_tables.AutoLogPfad);
    return ini.save();
}

void SettingsStore::loadTextbase(const std::function<bool(const QString &)> &wordAccepted)
{
    SettingsTables &t = m_tables;
    const IniFile file(m_paths.TextbasePfad);

    // The lists are emptied before reading, so a second load replaces the entries and does not
    // double them.
    t.Autocorrect.clear();
    readWordList(file, QStringLiteral("Autokorrektur"), [&](int, const QString &value) {
        // The file separates the halves with "#", the table with kAutocorrectSeparator;
        // saveAutocorrect() turns it back. Only the first "#" is the separator, so later ones stay
        // in the second half.
        const Split pair = splitAtHash(value);
        t.Autocorrect.append(pair.before + kAutocorrectSeparator + pair.after);
        return true;
    });

    // A word the word-list check refuses ends the list.
    t.WordMatch.clear();
    readWordList(file, QStringLiteral("Wordmatch"), [&](int, const QString &value) {
        // Returning false stops readWordList, so words behind the refused one are not loaded, and
        // a later saveWordMatch() puts its end marker in front of them.
        if (!wordAccepted(value))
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
        // Only a path gets the host in front. Whole addresses, the empty url of a separator row
        // and the word "add" stay as they are.
        if (url.startsWith(u'/'))
            url.prepend(kCommunityHost);
        t.BookmarkTable[slot] = {QString::fromUtf8(b.title), url};
    }
    // User slots are cleared first, because the list below may now be shorter than at the last
    // load.
    for (int slot = kFirstUserBookmark; slot < kBookmarkCount; ++slot)
        t.BookmarkTable[slot] = {};
    readWordList(file, QStringLiteral("Reader"), [&](int n, const QString &value) {
        // The file counts from 1, so Wort1 lands in slot kFirstUserBookmark, directly behind the
        // built-in entries.
        const int slot = n + kFirstUserBookmark - 1;
        const Split pair = splitAtHash(value);
        t.BookmarkTable[slot] = {pair.before, pair.after};
        // Stops once the last slot is filled; the next number would index past the end of the
        // table.
        return slot + 1 < kBookmarkCount;
    });
}

bool SettingsStore::saveAutocorrect()
{
    QStringList items;
    // The loop works on copies, since replace() changes the string and the table must keep its own
    // separator.
    for (QString line : std::as_const(m_tables.Autocorrect))
        items.append(line.replace(kAutocorrectSeparator, QStringLiteral("#")));
    return saveWordList(m_paths.TextbasePfad, QStringLiteral("Autokorrektur"), items);
}

bool SettingsStore::saveWordMatch()
{
    return saveWordList(m_paths.TextbasePfad, QStringLiteral("Wordmatch"), m_tables.WordMatch);
}

bool SettingsStore::saveReject()
{
    return saveWordList(m_paths.TextbasePfad, QStringLiteral("Reject"), m_tables.Reject);
}

// The returned lists run in parallel: names[r] is the label of row r and events[r] its index in
// SoundTable. They differ as soon as an event without a name is left out, so a row number must not
// be used as an event number.
SettingsStore::SoundRows SettingsStore::loadSounds()
{
    SoundRows rows;
    const IniFile ini(m_paths.SoundsPfad);
    for (int i = 0; i < int(m_tables.SoundTable.size()); ++i) {
        const QString section = QString::number(i);
        const QString name = ini.read(section, QStringLiteral("Metrix"));
        // An event without a name gets no row, and its table entry keeps what it held before.
        if (name.isEmpty())
            continue;
        rows.names.append(name);
        rows.events.append(i);
        SoundEntry &entry = m_tables.SoundTable[i];
        entry.Enabled = IsTrue(ini.read(section, QStringLiteral("Enable")));
        const QString file = ini.read(section, QStringLiteral("Syntax"));
        // "0" in the file stands for no sound file. saveSound() writes an empty string for that,
        // which ends up as the same empty File.
        entry.File = file == QLatin1String("0") ? QString() : file;
    }
    return rows;
}

// Takes the event index, not the row of the list that loadSounds() returned.
bool SettingsStore::saveSound(int event)
{
    // An index outside the table has nothing to save and does not count as a failed write.
    if (event < 0 || event >= int(m_tables.SoundTable.size()))
        return true;
    const SoundEntry &entry = m_tables.SoundTable[event];
    const QString section = QString::number(event);
    Entries ini(m_paths.SoundsPfad);
    ini.put(section, QStringLiteral("Enable"), entry.Enabled ? QStringLiteral("1") : QStringLiteral("0"));
    ini.put(section, QStringLiteral("Syntax"), entry.File);
    return ini.save();
}

// Values are stored one by one as they pass, so a bad one does not undo the others. The ID is
// parsed and written out again as a number: "0042" becomes "42".
void SettingsStore::loadProxy()
{
    ProxySettings &proxy = m_tables.Proxy;
    const QString section = QStringLiteral("Proxy");
    const IniFile ini(m_paths.ProxyPfad);
    const auto read = [&](const char *key) { return ini.read(section, QLatin1String(key)); };

    // A value that is no number in its range is reported and keeps what it would have set; the
    // other keys are still read.
    const auto number = [&](const char *key, qint64 low, qint64 high, auto store) {
        // The parsed value reaches the table only through store, which is not called on a bad
        // value. An empty text is no number either, so an empty Port is reported too.
        const QString text = read(key);
        bool ok = false;
        const qint64 value = text.trimmed().toLongLong(&ok);
        if (ok && value >= low && value <= high)
            store(value);
        else
            m_ui.consoleLine(QStringLiteral("---Ungültiger Wert in proxy.ini: ") + QLatin1String(key) + u'=' +
                             text);
    };
    proxy.Host = read("Host");
    // The user id goes out as an unsigned number; empty means none.
    if (const QString id = read("ID"); id.isEmpty())
        proxy.ID = id;
    else
        number("ID", 0, std::numeric_limits<quint32>::max(),
               [&](qint64 v) { proxy.ID = QString::number(v); });
    // The range check makes the cast to quint16 lossless.
    number("Port", 0, 65535, [&](qint64 v) { proxy.Port = quint16(v); });
    // The limits are those of a signed 16-bit number. Any value but 0 means on, which covers the
    // -1 that saveProxy() writes as well as a 1 entered by hand.
    number("Verwenden", -32768, 32767, [&](qint64 v) { proxy.Verwenden = v != 0; });
    number("LokalVerwenden", -32768, 32767, [&](qint64 v) { proxy.LokalVerwenden = v != 0; });
}

bool SettingsStore::saveProxy()
{
    const ProxySettings &proxy = m_tables.Proxy;
    const QString section = QStringLiteral("Proxy");
    // On is written as -1, which loadProxy() accepts because its range goes below zero.
    const auto flag = [](bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); };
    Entries ini(m_paths.ProxyPfad);
    ini.put(section, QStringLiteral("Host"), proxy.Host);
    ini.put(section, QStringLiteral("ID"), proxy.ID);
    ini.put(section, QStringLiteral("Port"), QString::number(proxy.Port));
    ini.put(section, QStringLiteral("Verwenden"), flag(proxy.Verwenden));
    ini.put(section, QStringLiteral("LokalVerwenden"), flag(proxy.LokalVerwenden));
    return ini.save();
}

// Sections 1 to 10 hold the channel categories, 11 to 20 the dialog ones. In each, key 0 is the
// category's name and keys 1 to 9 are "name#content". Both kinds share one table: channel texts
// use Name1 and Content1, dialog texts Name2 and Content2 of the same records.
bool SettingsStore::loadShortTexts()
{
    auto &table = m_tables.ShortTextTable;
    const IniFile ini(m_paths.FixTextsPfad);
    const QString maxSection = QStringLiteral("Max");
    // A missing count means no categories; one that is not a number is an error.
    const auto count = [&](const char *key, int *out) {
        // A number outside 0 to 10 is no error but is pulled to the nearest limit: 25 gives 10, -3
        // gives 0.
        const QString text = ini.read(maxSection, QLatin1String(key));
        bool ok = text.isEmpty();
        *out = ok ? 0 : text.toInt(&ok);
        *out = qBound(0, *out, 10);
        return ok;
    };
    int channelCount = 0;
    int dialogCount = 0;
    // Leaves before the table is cleared, so after an error the texts loaded earlier are still
    // there.
    if (!count("Max1", &channelCount) || !count("Max2", &dialogCount))
        return false;

    // Categories the file does not name again must not survive a reload.
    for (auto &category : table)
        category.fill(ShortTextRecord());
    for (int kind = 1; kind <= 2; ++kind) {
        const int categories = kind == 1 ? channelCount : dialogCount;
        for (int c = 1; c <= categories; ++c) {
            // The offset keeps the kinds apart in the file: dialog category 3 is section [13] but
            // row 3 of the table.
            const QString section = QString::number(kind == 1 ? c : c + 10);
            (kind == 1 ? table[c][0].Name1 : table[c][0].Name2) = ini.read(section, QStringLiteral("0"));
            for (int e = 1; e <= 9; ++e) {
                const QString value = ini.read(section, QString::number(e));
                // The record is already blank from the fill above, so there is nothing to set.
                if (value.isEmpty())
                    continue;
                const Split pair = splitAtHash(value);
                ShortTextRecord &r = table[c][e];
                (kind == 1 ? r.Name1 : r.Name2) = pair.before;
                (kind == 1 ? r.Content1 : r.Content2) = pair.after;
            }
        }
    }
    return true;
}

// Counts the named categories. saveShortTexts() uses the count as the last index, so categories
// have to be filled from 1 without gaps: names in rows 1 and 3 give 2, and rows 1 and 2 would be
// written.
int SettingsStore::shortTextCategories(bool channelKind) const
{
    const auto &table = m_tables.ShortTextTable;
    int count = 0;
    for (int c = 1; c <= 10; ++c) {
        if (!(channelKind ? table[c][0].Name1 : table[c][0].Name2).isEmpty())
            ++count;
    }
    return count;
}

bool SettingsStore::saveShortTexts()
{
    const auto &table = m_tables.ShortTextTable;
    Entries ini(m_paths.FixTextsPfad);
    // Each kind has its own count, since a row may carry a channel category and no dialog
    // category, or the other way round.
    const int channelCount = shortTextCategories(true);
    const int dialogCount = shortTextCategories(false);
    ini.put(QStringLiteral("Max"), QStringLiteral("Max1"), QString::number(channelCount));
    ini.put(QStringLiteral("Max"), QStringLiteral("Max2"), QString::number(dialogCount));
    for (int kind = 1; kind <= 2; ++kind) {
        const int count = kind == 1 ? channelCount : dialogCount;
        for (int c = 1; c <= count; ++c) {
            const QString section = QString::number(kind == 1 ? c : c + 10);
            const ShortTextRecord &head = table[c][0];
            ini.put(section, QStringLiteral("0"), kind == 1 ? head.Name1 : head.Name2);
            for (int e = 1; e <= 9; ++e) {
                const ShortTextRecord &r = table[c][e];
                // An unused entry is written as a bare "#", which loadShortTexts() splits back
                // into an empty name and an empty content.
                ini.put(section, QString::number(e),
                        kind == 1 ? r.Name1 + u'#' + r.Content1 : r.Name2 + u'#' + r.Content2);
            }
        }
    }
    return ini.save();
}

// Fills the table and returns what the table has no room for: the check-box states and the three
// further texts of each entry.
SettingsStore::PersonalsExtra SettingsStore::loadPersonals()
{
    PersonalsExtra extra;
    auto &table = m_tables.PersonalsTable;
    const IniFile ini(m_paths.PersonalsPfad);
    for (int i = 0; i < int(table.size()); ++i) {
        const QString section = QString::number(i);
        const QString value = ini.read(section, QStringLiteral("0"));
        // The first character is the check-box state; a value that does not start with one is all text.
        int check = 0;
        QString text = value;
        // "1Hallo" gives state 1 and the text "Hallo", while "Hallo" gives state 0 and the whole
        // text. Only the first character is looked at, so "12 Uhr" is state 1 with the text "2
        // Uhr".
        if (!value.isEmpty() && value.at(0) >= u'0' && value.at(0) <= u'9') {
            check = value.at(0).digitValue();
            text = value.mid(1);
        }
        table[i].Enabled = IsTrue(QString::number(check));
        table[i].Text = text;
        // States run from 0 to 2. A larger digit is still cut off the text but is handed out as 0.
        extra.checks[i] = check <= 2 ? check : 0;
        for (int k = 1; k <= 3; ++k)
            extra.items[i].append(ini.read(section, QString::number(k)));
    }
    return extra;
}

// The states are passed in because the table keeps just a true or false for each. The loop runs
// over the table, so the table must not have more than the seven entries of checks.
bool SettingsStore::savePersonals(const std::array<int, 7> &checks)
{
    auto &table = m_tables.PersonalsTable;
    Entries ini(m_paths.PersonalsPfad);
    for (int i = 0; i < int(table.size()); ++i) {
        const QString check = QString::number(checks[i]);
        // The state goes in front as one digit, the form loadPersonals() takes apart; a state
        // above 9 would leave its second digit in the text.
        ini.put(QString::number(i), QStringLiteral("0"), check + table[i].Text);
        // Brings the table in line with the new state whether or not the write below succeeds.
        table[i].Enabled = IsTrue(check);
    }
    return ini.save();
}

namespace {

const QString kProfileSection = QStringLiteral("Profil");

// Decrypting on load and encrypting on save need the same key, so both take it from here.
QString passwordKey()
{
    return QString::fromLatin1(kPasswordKey);
}

} // namespace

// Slots from 1 up go into the table. Slot 0 is the last login and is returned instead, leaving
// table entry 0 as it was. saveProfiles() does write entry 0, so a caller has to fill it before
// saving.
SettingsStore::LastLogin SettingsStore::loadProfiles()
{
    const IniFile ini(m_paths.UsersPfad);
    auto &table = m_tables.ProfileTable;
    for (int i = 1; i < int(table.size()); ++i) {
        const QString nick = ini.read(kProfileSection, numbered("Nick", i));
        // A slot without a nick is skipped and keeps its present table entry; the loop goes on, so
        // gaps between the profiles are allowed.
        if (nick.isEmpty())
            continue;
        table[i] = {nick, PC1Decrypt(ini.read(kProfileSection, numbered("Kenn", i)), passwordKey()),
                    IsTrue(ini.read(kProfileSection, numbered("KSav", i)))};
    }
    return {ini.read(kProfileSection, numbered("Nick", 0)),
            PC1Decrypt(ini.read(kProfileSection, numbered("Kenn", 0)), passwordKey()),
            IsRight(ini.read(kProfileSection, numbered("KSav", 0))) == 1};
}

// The callback tells whether an entry's password is held in the secret store. If so, the file gets
// an empty Kenn, which also overwrites one saved there earlier.
bool SettingsStore::saveProfiles(const std::function<bool(const ProfileEntry &)> &inSecretStore)
{
    // The whole table lands in one write, so the file never holds half of a save.
    Entries ini(m_paths.UsersPfad);
    for (int i = 0; i < int(m_tables.ProfileTable.size()); ++i) {
        const ProfileEntry &e = m_tables.ProfileTable[i];
        ini.put(kProfileSection, numbered("Nick", i), e.Nick);
        ini.put(kProfileSection, numbered("Kenn", i),
                inSecretStore(e) ? QString() : PC1Encrypt(e.Kenn, passwordKey()));
        ini.put(kProfileSection, numbered("KSav", i),
                e.KSav ? QStringLiteral("True") : QStringLiteral("False"));
    }
    return ini.save();
}

QString SettingsStore::serverListText(const QString &file, const QString &builtIn)
{
    QByteArray bytes;
    // The built-in text stands in only when the file can't be read; an empty file that can be read
    // is returned as empty text.
    if (!Files::readAll(file, &bytes))
        return builtIn;
    // The file may come from Windows; its lines end like the built-in text's.
    return Ansi::decode(bytes).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

namespace {

// A port of the server text: 0 when fine, else the error number.
int parsePort(const QString &text, quint16 *port)
{
    const QString t = text.trimmed();
    // Checking the characters first refuses signs, so "+80" and "-1" are reported as no number.
    if (t.isEmpty() || !std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); }))
        return SettingsStore::kServerPortNotANumber;
    bool ok = false;
    const uint value = t.toUInt(&ok);
    // A row of digits too long for 32 bits, such as 99999999999, fails the conversion and is
    // reported as too big, just as 70000 is.
    if (!ok || value > 65535)
        return SettingsStore::kServerPortTooBig;
    *port = quint16(value);
    return 0;
}

} // namespace

// Reads lines of the form address;port;name into ServerTable up to the first blank line. Rows go
// in as they are parsed, so on an error the earlier ones stay in the table and in names, and table
// rows behind the last one read keep their old contents.
SettingsStore::ServerRows SettingsStore::readServerList(const QString &text)
{
    ServerRows rows;
    // The server section as the wrapped text yields it: every line ends in CR LF, and the
    // blank line in front of the games section leaves a lone CR behind it.
    QString section = text + u'\n';
    section.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    section += QLatin1String("\r\n\r");
    // The line ends added above make up 5 characters, so a text of up to 5 characters without line
    // breaks counts as too short, an empty one included.
    if (section.size() <= 10) {
        rows.tooShort = true;
        return rows;
    }
    auto &table = m_tables.ServerTable;
    // p is the position of the last LF; starting at -1 makes the first line begin at 0.
    qsizetype p = -1;
    for (int i = 0;; ++i) {
        const qsizetype lf = section.indexOf(u'\n', p + 1);
        if (lf < 0)
            break;
        const QString line = section.mid(p + 1, lf - p - 1);
        p = lf;
        // A blank line is just its CR, one character long, and ends the list. The CR LF added
        // above makes sure that such a line exists.
        if (line.size() < 2)
            break;
        const qsizetype first = line.indexOf(u';');
        const qsizetype second = first < 0 ? -1 : line.indexOf(u';', first + 1);
        // A missing second ";" and a line too many for the table give the same error number.
        if (second < 0 || i >= int(table.size())) {
            rows.error = kServerFieldMissing;
            break;
        }
        quint16 port = 0;
        // In "host;80;Name" first is 4 and second is 7, so mid(5, 2) yields "80".
        rows.error = parsePort(line.mid(first + 1, second - first - 1), &port);
        if (rows.error != 0)
            break;
        // The name loses the line's last character, the CR.
        const QString name = line.mid(second + 1).chopped(1);
        // The table's order differs from the line's: name, port, address.
        table[i] = {name, port, line.left(first)};
        rows.names << name;
    }
    return rows;
}

SettingsStore::WindowPlace SettingsStore::loadWindowPlace(const QString &prefix) const
{
    const IniFile ini(m_paths.OptionsPfad);
    WindowPlace place;
    bool ok = false;
    // The prefix alone is the key of the window state; the sizes add a suffix to it.
    const int state = ini.read(kOptionsSection, prefix).toInt(&ok);
    // Text that is no number, or a number outside 0 to 2, keeps the state that WindowPlace starts
    // with.
    if (ok && state >= 0 && state <= 2)
        place.state = state;
    // Each measure is optional on its own, so a caller can tell a stored 0 from a value that is
    // absent or unreadable.
    const auto number = [&](const char *suffix) -> std::optional<double> {
        double value = 0;
        if (!ToNumber(ini.read(kOptionsSection, prefix + QLatin1String(suffix)), &value))
            return std::nullopt;
        return value;
    };
    place.width = number("Width");
    place.height = number("Height");
    place.left = number("Left");
    place.top = number("Top");
    return place;
}

bool SettingsStore::saveWindowPlace(const QString &prefix, int state, int width, int height, int top,
                                    int left)
{
    Entries ini(m_paths.OptionsPfad);
    ini.put(kOptionsSection, prefix, QString::number(state));
    ini.put(kOptionsSection, prefix + QLatin1String("Width"), QString::number(width));
    ini.put(kOptionsSection, prefix + QLatin1String("Height"), QString::number(height));
    ini.put(kOptionsSection, prefix + QLatin1String("Top"), QString::number(top));
    ini.put(kOptionsSection, prefix + QLatin1String("Left"), QString::number(left));
    return ini.save();
}

// Writes the state alone, so the size and position saved earlier stay in the file, whereas
// saveWindowPlace() replaces all five values.
bool SettingsStore::saveWindowState(const QString &prefix, int state)
{
    Entries ini(m_paths.OptionsPfad);
    ini.put(kOptionsSection, prefix, QString::number(state));
    return ini.save();
}

bool SettingsStore::saveRecentChannels()
{
    Entries ini(m_paths.OptionsPfad);
    for (int i = 0; i < int(m_tables.FAVChan.size()); ++i)
        ini.put(kOptionsSection, numbered("FAVChan", i), m_tables.FAVChan[size_t(i)]);
    return ini.save();
}

bool SettingsStore::saveChannelSort()
{
    Entries ini(m_paths.OptionsPfad);
    ini.put(kOptionsSection, QStringLiteral("SortOrderS"), QString::number(m_tables.SortOrderS));
    ini.put(kOptionsSection, QStringLiteral("SortKeyS"), QString::number(m_tables.SortKeyS));
    return ini.save();
}

namespace {

const QString kLayoutSection = QStringLiteral("Laymatrix");

// The views' style groups; the first style of a group carries the view's font.
constexpr int kGroupFirstStyle[kSchemeViewCount] = {0, 5, 19, 20, 29};
// Styles 0..4 are user-list rows, which never carry italic.
constexpr int kFirstItalicStyle = 5;
// Larger sizes in a hand-edited file are taken for a mistake.
constexpr double kMaxFontSize = 1000;
const char *const kListOptionKeys[3] = {"oUserliste", "oSingleSelect", "oPoints"};

// Writing uses the English words on each system; readFlag() accepts the German ones as well.
QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A colour: a whole number in the signed 32-bit range (a fraction rounds to even).
void readColour(const QString &text, qint32 *out)
{
    double d = 0;
    // Text that is no number leaves *out alone, so the scheme keeps the colour the caller passed
    // in.
    if (!ToNumber(text, &d))
        return;
    // With the default rounding mode a half goes to the even neighbour: 2.5 becomes 2 and 3.5
    // becomes 4.
    d = std::nearbyint(d);
    // The range is tested while the value is still a double, because converting one that does not
    // fit into qint32 is undefined.
    if (d < std::numeric_limits<qint32>::min() || d > std::numeric_limits<qint32>::max())
        return;
    *out = qint32(d);
}

// "True"/"False", the German "Wahr"/"Falsch" of files written on German systems, or a number
// (0 false).
void readFlag(const QString &text, bool *out)
{
    const QString t = text.toLower();
    if (t == QLatin1String("true") || t == QLatin1String("wahr")) {
        *out = true;
        return;
    }
    if (t == QLatin1String("false") || t == QLatin1String("falsch")) {
        *out = false;
        return;
    }
    double d = 0;
    // Any other text leaves the flag as the caller set it.
    if (ToNumber(text, &d))
        *out = d != 0;
}

} // namespace

// A layout's name becomes part of a file path, so separators and ".." are refused to keep the file
// inside the layout folder. This also refuses a harmless "a..b".
bool SettingsStore::usableLayoutName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(QLatin1String(".."));
}

QString SettingsStore::layoutPath(const QString &name) const
{
    return m_paths.LayoutPfad + name + QStringLiteral(".lay");
}

QStringList SettingsStore::layoutNames() const
{
    QStringList names;
    for (const QString &fileName : Files::listFiles(m_paths.LayoutPfad, u".lay")) {
        // Four characters is the length of ".lay"; a file named just ".lay" leaves an empty name
        // and is dropped.
        const QString name = fileName.chopped(4);
        if (!name.isEmpty())
            names.append(name);
    }
    // A stable order, so the same entry comes first after a deletion on every system.
    names.sort(Qt::CaseInsensitive);
    return names;
}

// The scheme is both input and output: keys that are missing or unusable keep the values it came
// with, so pass one that is already filled. True says that the name was usable, not that any value
// was found.
bool SettingsStore::loadLayout(const QString &name, ColourScheme &scheme) const
{
    if (!usableLayoutName(name))
        return false;
    const IniFile ini(layoutPath(name));
    const auto read = [&](const QString &key) { return ini.read(kLayoutSection, key); };
    for (int i = 0; i < kSchemeStyleCount; ++i) {
        ColourScheme::Style &s = scheme.styles[size_t(i)];
        readColour(read(numbered("ForeColor", i)), &s.colour);
        readFlag(read(numbered("FontBold", i)), &s.bold);
        if (i >= kFirstItalicStyle)
            readFlag(read(numbered("FontItalic", i)), &s.italic);
        readFlag(read(numbered("FontUnderline", i)), &s.underline);
    }
    for (int f = 0; f < kSchemeViewCount; ++f)
        readColour(read(numbered("BackColor", f)), &scheme.backColours[size_t(f)]);
    // An empty name or a size of 0 (a scheme saved before any design was applied) keeps the
    // font usable.
    for (int f = 0; f < kSchemeViewCount; ++f) {
        const QString font = read(numbered("Font", f));
        if (!font.isEmpty())
            scheme.fonts[size_t(f)] = font;
        double size = 0;
        // The way through float rounds the size to single precision, so a stored 8.1 becomes the
        // float nearest to it.
        if (ToNumber(read(numbered("Size", f)), &size) && size > 0 && size <= kMaxFontSize)
            scheme.sizes[size_t(f)] = double(float(size));
    }
    // The marked background is a single colour outside the per-view array, with a fixed key of its
    // own.
    readColour(read(QStringLiteral("BackColor5")), &scheme.markedBackColour);
    for (int k = 0; k < 3; ++k) {
        double v = 0;
        // 1, 2 and -1 count as on and other numbers as off; text that is no number keeps the
        // option.
        if (ToNumber(read(QLatin1String(kListOptionKeys[k])), &v))
            scheme.listOptions[size_t(k)] = v == 1 || v == 2 || v == -1 ? 1 : 0;
    }
    return true;
}

bool SettingsStore::saveLayout(const QString &name, const ColourScheme &scheme)
{
    if (!usableLayoutName(name))
        return false;
    Entries ini(layoutPath(name));
    for (int i = 0; i < kSchemeStyleCount; ++i) {
        const ColourScheme::Style &s = scheme.styles[size_t(i)];
        ini.put(kLayoutSection, numbered("ForeColor", i), QString::number(s.colour));
        ini.put(kLayoutSection, numbered("FontBold", i), boolText(s.bold));
        // Follows the same limit as loadLayout(), so no italic key is written for the user-list
        // rows.
        if (i >= kFirstItalicStyle)
            ini.put(kLayoutSection, numbered("FontItalic", i), boolText(s.italic));
        ini.put(kLayoutSection, numbered("FontUnderline", i), boolText(s.underline));
    }
    for (int f = 0; f < kSchemeViewCount; ++f)
        ini.put(kLayoutSection, numbered("BackColor", f), QString::number(scheme.backColours[size_t(f)]));
    // Sizes are stored in whole points, as the applied design holds them.
    for (int f = 0; f < kSchemeViewCount; ++f) {
        ini.put(kLayoutSection, numbered("Font", f), scheme.fonts[size_t(f)]);
        // Halves go to the even number here as well: 8.5 is stored as 8. A size that rounds to 0
        // is ignored by loadLayout(), which then keeps its font size.
        ini.put(kLayoutSection, numbered("Size", f),
                QString::number(qint64(std::nearbyint(scheme.sizes[size_t(f)]))));
    }
    ini.put(kLayoutSection, QStringLiteral("BackColor5"), QString::number(scheme.markedBackColour));
    for (int k = 0; k < 3; ++k)
        ini.put(kLayoutSection, QLatin1String(kListOptionKeys[k]),
                QString::number(scheme.listOptions[size_t(k)] ? 1 : 0));
    return ini.save();
}

// With "Blau" in the list and "BLAU" passed in, the file is renamed and the entry becomes "BLAU".
// Call it before saving under the new spelling: once a file of that name exists, the rename is
// skipped. Where the file system ignores case, the old file already answers to the new name and is
// not renamed either.
void SettingsStore::takeLayoutSpelling(QStringList &names, const QString &name)
{
    bool found = false;
    for (QString &entry : names) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // No second file for another spelling of the same name.
        if (entry != name && !QFile::exists(layoutPath(name)))
            QFile::rename(layoutPath(entry), layoutPath(name));
        // The list takes the new spelling whether or not a file was renamed.
        entry = name;
        found = true;
    }
    if (!found)
        names.append(name);
}

// On failure an empty error means that the name was refused, otherwise it holds the system's
// reason. On success error is not touched; it must not be null.
bool SettingsStore::deleteLayout(const QString &name, QString *error)
{
    if (!usableLayoutName(name)) {
        error->clear();
        return false;
    }
    QFile file(layoutPath(name));
    if (file.remove())
        return true;
    *error = file.errorString();
    return false;
}

std::optional<QString> SettingsStore::readScript(const QString &path)
{
    QByteArray bytes;
    // No path and an unreadable file both give nullopt, which keeps them apart from a script that
    // is merely empty.
    if (path.isEmpty() || !Files::readAll(path, &bytes))
        return std::nullopt;
    QString text = Ansi::decode(bytes);
    // CR LF has to go first; replacing single CRs before it would turn each Windows line end into
    // two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// lost is set before the write and whatever its outcome, and must not be null. Characters the ANSI
// encoding lacks do not stop the write, so a caller has to look at lost even when the result is
// true.
bool SettingsStore::writeScript(const QString &path, const QString &text, QString *lost)
{
    *lost = Ansi::unencodable(text);
    return Files::writeAll(path, Ansi::encode(text));
}
