// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/common/Paths.h"
#include "core/options/SettingsTables.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// Loads the settings files into the settings tables and writes them back. The tables hold each
// value once; the windows read them, the options dialog edits them and asks the store to save.
// Writes go through IniWriter: one atomic replacement per file, a failure reported on the console.
class SessionUi;

class SettingsStore
{
public:
    SettingsStore(SettingsTables &tables, const Paths &paths, SessionUi &ui)
        : m_tables(tables), m_paths(paths), m_ui(ui)
    {
    }

    // The settings files and folders inside the program folder `folder`; BrowserPfad is left alone.
    static void setFilePaths(Paths &paths, const QString &folder);

    // Text before and after the first "#"; both empty when there is none.
    struct Split
    {
        QString before;
        QString after;
    };
    static Split splitAtHash(const QString &text);

    // ---- options file ----
    // A broken options file (not an ini file) is replaced by `shippedFile`, the broken one kept
    // beside it; then the option flags, favourite channels, log folder (`defaultLogFolder` when
    // none is stored), nick colours and sort order are read.
    void loadOptions(const QString &shippedFile, const QString &defaultLogFolder);
    // Writes option flags 0..37 and the log folder; false (one console line) when it failed.
    bool saveOptions();

    // ---- textbase: autocorrect pairs, word-match words, reject words, bookmarks ----
    // `wordAccepted` decides each word-match word; a refused word ends the list.
    void loadTextbase(const std::function<bool(const QString &)> &wordAccepted);
    bool saveAutocorrect();
    bool saveWordMatch();
    bool saveReject();

    // ---- sounds ----
    // The sound events with a name, in file order: what the sound list shows.
    struct SoundRows
    {
        QStringList names;
        QList<int> events;
    };
    SoundRows loadSounds();
    // Writes the sound of one event; an event out of range writes nothing.
    bool saveSound(int event);

    // ---- proxy ----
    // A value out of its range is reported on the console and keeps what it would have set.
    void loadProxy();
    bool saveProxy();

    // ---- quick texts ----
    // False, and the table untouched, when a category count is not a number.
    bool loadShortTexts();
    // Number of named categories 1..10 of the channel (true) or dialog (false) kind.
    int shortTextCategories(bool channelKind) const;
    bool saveShortTexts();

    // ---- personal texts ----
    // The check-box digit each entry is stored with (0, 1 or 2 grey) and the three suggestions
    // the file offers for it.
    struct PersonalsExtra
    {
        std::array<int, 7> checks{};
        std::array<QStringList, 7> items;
    };
    PersonalsExtra loadPersonals();
    // Writes each entry as its check digit followed by its text; Enabled follows the digit.
    bool savePersonals(const std::array<int, 7> &checks);

    // ---- saved logins (Users.ini) ----
    // The last login as the file holds it (its entry 0): what the login page shows at start.
    struct LastLogin
    {
        QString nick;
        QString password;
        bool savePassword = false;
    };
    // Fills the profile table's entries 1..50 that have a nick, passwords deciphered; entry 0 of
    // the table is left as it is.
    LastLogin loadProfiles();
    // Writes the whole profile table in one replacement. A password `inSecretStore` says the
    // system's secret store holds is written empty.
    bool saveProfiles(const std::function<bool(const ProfileEntry &)> &inSecretStore);

    // ---- server list ----
    // The server list's text: the file `file` (ANSI, any line ends) when it can be read, else
    // `builtIn`; its lines end in "\n".
    static QString serverListText(const QString &file, const QString &builtIn);
    // The error numbers of a bad server line.
    static constexpr int kServerPortTooBig = 6;
    static constexpr int kServerFieldMissing = 9; // also: more lines than the table has entries
    static constexpr int kServerPortNotANumber = 13;
    struct ServerRows
    {
        bool tooShort = false; // no server in the text: the table is left as it was
        QStringList names;     // the rows read, in order
        int error = 0;         // of the first bad line, which ends the list; 0 when none
    };
    // Reads the "host;port;name" lines of `text` into the server table from entry 0 on, up to the
    // first bad line; the entries behind the rows read keep what they held.
    ServerRows readServerList(const QString &text);

    // ---- window places (in the options file, keys `prefix`, `prefix`Width, ...) ----
    // A window's state (0 normal, 1 minimised, 2 maximised; -1 when missing or unusable) and its
    // size and position in twips; a missing or unusable number is not set.
    struct WindowPlace
    {
        int state = -1;
        std::optional<double> width;
        std::optional<double> height;
        std::optional<double> left;
        std::optional<double> top;
    };
    WindowPlace loadWindowPlace(const QString &prefix) const;
    // Writes the state and the place (whole twips) in one replacement of the options file.
    bool saveWindowPlace(const QString &prefix, int state, int width, int height, int top, int left);
    // Writes the state alone: the stored place stays for the window's return to its normal state.
    bool saveWindowState(const QString &prefix, int state);
    // The recently joined channels (FAVChan) in one replacement of the options file.
    bool saveRecentChannels();
    // The channel list's sort order and sort column in one replacement of the options file.
    bool saveChannelSort();

    // ---- colour schemes (the *.lay files of the layouts folder) ----
    // A scheme name must make a file of its own in the layouts folder.
    static bool usableLayoutName(const QString &name);
    // The names of the layout files, ordered case-insensitively (the same first entry everywhere).
    QStringList layoutNames() const;
    // Reads the scheme `name` into `scheme`, which the caller fills first: every missing or
    // unusable value leaves what it would set. False, and nothing read, for an unusable name.
    bool loadLayout(const QString &name, ColourScheme &scheme) const;
    // Writes the scheme in one replacement of its file; false for an unusable name (nothing
    // written) or when the write failed (one console line, the old file kept).
    bool saveLayout(const QString &name, const ColourScheme &scheme);
    // Puts `name` into `names` in the spelling given: entries differing only in case take it, and
    // their file is renamed unless one of the new spelling exists; else `name` is appended.
    void takeLayoutSpelling(QStringList &names, const QString &name);
    // Deletes the scheme's file; false with the system's reason in `error` when it failed.
    bool deleteLayout(const QString &name, QString *error);

    // ---- the script file (Windows-1252) ----
    // The script's text with "\n" line ends, whatever the file used; nothing when `path` is
    // empty or cannot be read.
    static std::optional<QString> readScript(const QString &path);
    // Replaces the file whole with `text` in its encoding; characters the encoding cannot hold
    // become "?" and are named in `lost`. False, the old file kept, when the write failed.
    static bool writeScript(const QString &path, const QString &text, QString *lost);

private:
    QString layoutPath(const QString &name) const;

    SettingsTables &m_tables;
    const Paths &m_paths;
    SessionUi &m_ui;
};
