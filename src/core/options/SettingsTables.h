// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/chat/DesignTables.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <array>

// The in-memory settings the loaders fill at start-up and the options dialog writes back.

struct Bookmark
{
    QString Title;
    QString Url;
};

struct SoundEntry
{
    bool Enabled = false;
    QString File;
};

struct ProxySettings
{
    QString Host;
    QString ID;
    quint16 Port = 0;
    bool Verwenden = false;
    bool LokalVerwenden = false;
};

struct ShortTextRecord
{
    QString Name1;
    QString Content1;
    QString Name2;
    QString Content2;
};

struct PersonalEntry
{
    bool Enabled = false;
    QString Text;
};

struct ProfileEntry
{
    QString Nick; // "" = free entry
    QString Kenn; // the password, plain (in memory only)
    bool KSav = false;
};

struct ServerEntry
{
    QString Name;
    quint16 Port = 0;
    QString Host;
};

constexpr int kOptionFlagCount = 41;
constexpr int kOptionCheckCount = 38; // flags 38..40 have no check box and are never written
constexpr int kBookmarkCount = 31;
constexpr int kFirstUserBookmark = 13;
constexpr int kProfileCount = 51;
constexpr int kServerCount = 11;

// An autocorrect line shows word, this separator and replacement; the file holds word "#" replacement.
constexpr QLatin1String kAutocorrectSeparator("\t => \t");
// The community's web host, in front of the paths of its pages.
constexpr QLatin1String kCommunityHost("https://talkoria.example");

// The option flags the program acts on by name, at their index in OptionFlags (the check box).
enum OptionFlag {
    OptionTaskbarTop = 0,          // "Taskleiste oben ausrichten"
    OptionCloseOnConnect = 1,      // "Fenster beim Verbinden schließen"
    OptionReconnect = 2,           // "Beim Trennen wiederverbinden"
    OptionAutoAway = 3,            // "Autoaway nach 6 Minuten"
    OptionAutocorrect = 4,         // "Autokorrektur"
    OptionJoinLeaveMessages = 5,   // "Login/Logoutmessage im Channel anzeigen"
    OptionOpMessages = 6,          // "Op/Deopmessages anzeigen"
    OptionChannelButtons = 9,      // "Channel-Buttons anzeigen"
    OptionOwnNickHighlighted = 10, // "Den eigenen Nick hervorheben"
    OptionDialogButtons = 13,      // "Dia-Buttons anzeigen"
    OptionNewWindowToFront = 14,   // "Neues Fenster in den Vordergrund"
    OptionServerTime = 23,         // "Die Serverzeit verwenden"
    OptionBoldStatusBar = 24,      // "Statusleiste Fett hervorheben"
    OptionNoChannelListLoad = 30,  // "Channelliste nicht automatisch laden"
    OptionHideWhenMinimised = 31,  // "Beim Minimieren verstecken"
};

struct SettingsTables
{
    std::array<bool, kOptionFlagCount> OptionFlags{};
    std::array<Bookmark, kBookmarkCount> BookmarkTable;
    std::array<SoundEntry, 11> SoundTable;
    ProxySettings Proxy;
    std::array<std::array<ShortTextRecord, 11>, 11> ShortTextTable;
    std::array<PersonalEntry, 7> PersonalsTable;
    std::array<QString, 6> FAVChan;
    QString AutoLogPfad;
    // The autocorrect lines, each word, kAutocorrectSeparator and replacement, in file order; the
    // options dialog's List2 shows them.
    QStringList Autocorrect;
    // The words the chat views highlight (the [wordmatch] events), in file order.
    QStringList WordMatch;
    // A dialog request whose text holds one of these words is refused (friends excepted).
    QStringList Reject;
    int SortKeyS = 0;
    int SortOrderS = 0;
    QStringList UsercolorsA; // nicknames
    QStringList UsercolorsB; // colours, decimal text
    // The 26 link markers the chat view recognises links by.
    QStringList LinkSuffixes;
    // The applied design of the chat views.
    DesignTables Design = StandardDesign();
    // The saved logins: entry 0 is the profile used last, 1..50 the saved ones.
    std::array<ProfileEntry, kProfileCount> ProfileTable;
    // The server list; entry k belongs to row k of the login page's server box.
    std::array<ServerEntry, kServerCount> ServerTable;
};

// One colour scheme (a layout file): what the design editor edits. The views' fonts are those of
// the first style of each view's group; sizes are in points.
struct ColourScheme
{
    struct Style
    {
        qint32 colour = 0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
    };
    std::array<Style, kSchemeStyleCount> styles{};
    std::array<qint32, kSchemeViewCount> backColours{};
    std::array<QString, kSchemeViewCount> fonts;
    std::array<double, kSchemeViewCount> sizes{};
    qint32 markedBackColour = 0; // the marked user-list row
    // "Userliste links", "Einzelmarkierung", "Operatorpunkte": 0 or 1.
    std::array<int, 3> listOptions{};
};
