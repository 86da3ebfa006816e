#pragma once

#include "common/MsgBox.h"
#include "mainwin/SettingsTables.h"

#include <QString>

#include <functional>
#include <memory>

class Registry;
class MainMdi;
class nStatus;
class aOptionen;
class Srv;
class TaskTable;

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

    // The program folder of this run: $KOVRA_HOME, else $XDG_DATA_HOME/kovra.
    static QString defaultFolder();
    // Creates the folder from the shipped defaults when it does not exist yet.
    static bool seedFolder(const QString &folder);

    // Always ends with "/".
    const QString &folder() const { return m_folder; }

    Registry &registry();
    MainMdi &mainMdi();
    nStatus &console();
    bool hasConsole() const { return m_console != nullptr; }
    aOptionen &options();
    bool hasOptions() const { return m_options != nullptr; }
    Srv &srv();
    bool hasSrv() const { return m_srv != nullptr; }
    void CreateServerObject();
    TaskTable &tasks();
    SettingsTables &tables() { return m_tables; }

    bool LoadComplete = false;
    bool Quitting = false;

    // Answers message boxes without showing them (tests).
    MsgBoxHandler msgBoxHandler;
    // The last step of ending the program; the application quits its event loop.
    std::function<void()> onEnd;

private:
    QString m_folder;
    std::unique_ptr<Registry> m_registry;
    std::unique_ptr<TaskTable> m_tasks;
    std::unique_ptr<Srv> m_srv;
    SettingsTables m_tables;
    // Widgets: the main window owns the console; the options dialog is owned here.
    MainMdi *m_mainMdi = nullptr;
    nStatus *m_console = nullptr;
    aOptionen *m_options = nullptr;
};

Program &program();
