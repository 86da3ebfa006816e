// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/chat/Slots.h"
#include "core/common/AddressMemory.h"
#include "core/common/ConsoleState.h"
#include "core/common/FlagBits.h"
#include "core/common/Paths.h"
#include "core/options/SettingsStore.h"
#include "core/options/SettingsTables.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

class AwayMode;
class ConnectionKeeper;
class KovScript;
class LineClassifier;
class LocalClock;
class Registry;
class SessionUi;
class Srv;
class TaskTable;

// The chat session's state, with no window: the server object, the task table, the chat slots,
// the console switches, the paths, the registry and the event scripts.
// One exists per run (the program owns it); core code gets it handed in, and reaches the windows
// through its ui().
class Session
{
public:
    // `folder`: the program folder, ending with "/"; `registryFile`: an ini file standing in for
    // the user's registry values (empty: the user's configuration).
    explicit Session(const QString &folder = QString(), const QString &registryFile = QString());
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Always ends with "/" (empty when none was given).
    const QString &folder() const { return m_folder; }
    Registry &registry() { return *m_registry; }
    TaskTable &tasks() { return *m_tasks; }
    ConsoleState &consoleState() { return m_consoleState; }
    // The settings files, set when the main window loads.
    Paths &paths() { return m_paths; }
    // The settings tables (options, design, lists) as the program reads them.
    SettingsTables &tables() { return m_tables; }
    // Which nickname was first seen with which address.
    AddressMemory &addresses() { return m_addresses; }
    // The chat window slots' records.
    ChatSlots &chatSlots() { return m_chatSlots; }
    // The compiled triggers and the word list of the [wordmatch] section, made on first use.
    KovScript &kovScript();

    // The server object, made on first use.
    Srv &srv();
    bool hasSrv() const { return m_srv != nullptr; }
    void CreateServerObject();
    // Deletes the server object (before the windows' way to the program goes).
    void endServer();
    // Nicks and channel names compared as the server object does (made if needed); the task
    // table compares with it too.
    bool isGleich(const QString &a, const QString &b);

    // Reconnect, keep-alive, automatic away and the rejoin after a login, for every server object.
    ConnectionKeeper &keeper();

    // Set once the program has begun to end: no event script runs any more.
    bool Quitting = false;
    // The last step of ending the program, set by its owner (the application quits its event loop).
    std::function<void()> onEnd;

    // The flag text decoded last and its bits (DecodeFlagBits).
    QString FlagBitsCacheText;
    std::array<bool, 13> FlagBitsCache{};

    // What each received chat line is and what it sets off, made on first use.
    LineClassifier &lineClassifier();

    // Loads and saves the settings files into and from tables().
    SettingsStore settings() { return SettingsStore(m_tables, m_paths, ui()); }

    // The windows' side; a NullSessionUi while none is installed.
    SessionUi &ui();
    // Installs `ui` (not owned; nullptr goes back to the null one). Returns the one installed before.
    SessionUi *setUi(SessionUi *ui);

    // The slot of the channel's open window (the window table's entry, else a busy slot of that
    // name, for a window that opened while the table was full); -1 when none.
    int ChannelIndexOf(const QString &channel);
    // A free dialog slot for the nick (the highest free index, compared as nicks), -2 when its
    // dialog is open, -1 when all are in use.
    int FindDialogSlot(const QString &nick);
    // DecodeFlagNumber, with the last text decoded remembered, since a user list repeats the same
    // few values.
    UserFlagBits DecodeFlagBits(const QString &text);

    // Whether the user is away, and since when; made on first use.
    AwayMode &away();

    // The local time, date and random numbers the outgoing-text macros read.
    const LocalClock &clock() const { return *m_clock; }
    // Puts in another clock (a test's); nullptr goes back to the system's.
    void setClock(std::unique_ptr<LocalClock> clock);

private:
    QString m_folder;
    std::unique_ptr<Registry> m_registry;
    std::unique_ptr<TaskTable> m_tasks;
    // Made and deleted by the protocol side (SessionServer.cpp), which knows the server object.
    std::unique_ptr<Srv, void (*)(Srv *)> m_srv{nullptr, nullptr};
    std::unique_ptr<KovScript> m_kovScript;
    SettingsTables m_tables;
    ConsoleState m_consoleState;
    Paths m_paths;
    ChatSlots m_chatSlots;
    AddressMemory m_addresses;
    // Made and deleted in LineClassifier.cpp: this file does not include the classifier, whose
    // script events reach into the protocol side.
    std::unique_ptr<LineClassifier, void (*)(LineClassifier *)> m_lineClassifier{nullptr, nullptr};
    SessionUi *m_ui = nullptr;
    // Made on first use and deleted by the protocol side (SessionServer.cpp), like the server object.
    std::unique_ptr<ConnectionKeeper, void (*)(ConnectionKeeper *)> m_keeper{nullptr, nullptr};
    // Made and deleted in AwayMode.cpp, which reaches into the protocol side, like the classifier.
    std::unique_ptr<AwayMode, void (*)(AwayMode *)> m_away{nullptr, nullptr};
    std::unique_ptr<LocalClock> m_clock;
};
