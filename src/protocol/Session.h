// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "chat/Slots.h"
#include "common/ConsoleState.h"
#include "common/Paths.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

class KovScript;
class Registry;
class Srv;
class TaskTable;

// The chat session's state, with no window: the server object, the task table, the chat slots,
// the console switches, the paths, the registry and the event scripts.
// One exists per run (the program owns it); core code reaches it through session().
class Session
{
public:
    // `registryFile`: an ini file standing in for the user's registry values (empty: the user's
    // configuration).
    explicit Session(const QString &registryFile = QString());
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    static Session *current();

    Registry &registry() { return *m_registry; }
    TaskTable &tasks() { return *m_tasks; }
    ConsoleState &consoleState() { return m_consoleState; }
    // The settings files, set when the main window loads.
    Paths &paths() { return m_paths; }
    // The chat window slots' records.
    ChatSlots &chatSlots() { return m_chatSlots; }
    // The compiled triggers and the word list of the [wordmatch] section, made on first use.
    KovScript &kovScript();

    // The server object, made on first use through makeServer.
    Srv &srv();
    bool hasSrv() const { return m_srv != nullptr; }
    void CreateServerObject();
    // Deletes the server object (before the windows' way to the program goes).
    void endServer();
    // Nicks and channel names compared as the server object does (made if needed); the maker
    // hands its comparison to the task table.
    bool isGleich(const QString &a, const QString &b);

    // Srv's code is not in the core yet: the program makes the object (and says how it goes, and
    // how it compares names), so the core links without it.
    using ServerPtr = std::unique_ptr<Srv, void (*)(Srv *)>;
    std::function<ServerPtr()> makeServer;

    // The flag text decoded last and its bits (DecodeFlagBits).
    QString FlagBitsCacheText;
    std::array<bool, 13> FlagBitsCache{};

private:
    std::unique_ptr<Registry> m_registry;
    std::unique_ptr<TaskTable> m_tasks;
    ServerPtr m_srv{nullptr, nullptr};
    std::unique_ptr<KovScript> m_kovScript;
    ConsoleState m_consoleState;
    Paths m_paths;
    ChatSlots m_chatSlots;
};

// The running session; core code's way to it until it is handed in.
Session &session();
