// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "common/MsgBox.h"
#include "core/Session.h"
#include "mainwin/FrameState.h"

#include <QHash>
#include <QPoint>
#include <QString>

#include <memory>

class Registry;
class MainMdi;
class nStatus;
class aOptionen;
class Srv;
class TaskTable;
class TaskWindows;
class WidgetSessionUi;
class QCloseEvent;
class QWidget;

// Owns the program's single-instance units. One exists per run (and per test); code reaches it
// through program().
class Program
{
public:
    // `folder` is the program folder; `registryFile` an ini file standing in for the user's
    // registry values (empty: the user's configuration).
    explicit Program(const QString &folder, const QString &registryFile = QString());
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    static Program *current();
    // Always ends with "/".
    const QString &folder() const { return m_folder; }

    // The chat session's state, without windows; the accessors below forward to it.
    Session &session() { return m_session; }
    const Session &session() const { return m_session; }
    // How the session reaches the windows; the windows that follow the connection connect to its
    // events.
    WidgetSessionUi &widgetUi() { return *m_sessionUi; }
    Registry &registry() { return m_session.registry(); }
    MainMdi &mainMdi();
    nStatus &console();
    bool hasConsole() const { return m_console != nullptr; }
    // The console's switches; there with or without the console window.
    ConsoleState &consoleState() { return m_session.consoleState(); }
    aOptionen &options();
    bool hasOptions() const { return m_options != nullptr; }
    Srv &srv() { return m_session.srv(); }
    bool hasSrv() const { return m_session.hasSrv(); }
    void CreateServerObject() { m_session.CreateServerObject(); }
    TaskTable &tasks() { return m_session.tasks(); }
    // The window of each task-bar entry.
    TaskWindows &taskWindows();
    SettingsTables &tables() { return m_session.tables(); }
    // The settings files, set when the main window loads.
    Paths &paths() { return m_session.paths(); }

    // ---- program-wide state added per unit; each block belongs to one unit ----
    // ---- timers and connection control ----
    // ---- end timers ----
    // ---- options dialog, login page, profiles ----
    // ---- end options ----
    // ---- window table, window mode, task bar, menus ----
    bool hasMainMdi() const { return m_mainMdi != nullptr; }
    FrameState &frameState() { return m_frameState; }
    // ---- end window table ----
    // ---- console commands, away mode ----
    // ---- end console ----
    // ---- status history, status bar, tray, sounds, frame ----
    class StatusHistory &statusHistory();
    class Tray &tray();
    class Sound &sound();
    // Storage of the three units above, made on first use.
    std::shared_ptr<StatusHistory> m_statusHistory;
    std::shared_ptr<Tray> m_tray;
    std::shared_ptr<Sound> m_sound;
    // ---- end status ----

    // ---- channel and dialog slots ----
    // The chat window slots' records (their windows are among the task windows).
    ChatSlots &chatSlots() { return m_session.chatSlots(); }
    // ---- end slots ----

    // ---- tool windows ----
    // Storage of the tool windows (kovys(), vormeldung(), matrix(), infoWindow()), made on first
    // use; they go with the program.
    std::shared_ptr<struct ToolWindows> m_toolWindows;
    // ---- end tool windows ----

    // ---- event scripts ----
    // The compiled triggers and the word list of the [wordmatch] section, made on first use.
    KovScript &kovScript() { return m_session.kovScript(); }
    // ---- end event scripts ----

    // Answers message boxes without showing them (tests).
    MsgBoxHandler msgBoxHandler;

private:
    QString m_folder;
    Session m_session;
    std::unique_ptr<TaskWindows> m_taskWindows;
    // The protocol's way to the windows, installed while this program runs.
    std::unique_ptr<WidgetSessionUi> m_sessionUi;
    // Widgets: the main window owns the console; the options dialog is owned here.
    FrameState m_frameState;
    MainMdi *m_mainMdi = nullptr;
    nStatus *m_console = nullptr;
    aOptionen *m_options = nullptr;
};

Program &program();
