// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

// The open window of each task-bar kind and index, kept by the window openers beside the task
// table, which holds only the entries' data.
class TaskWindows
{
public:
    // nullptr once the window is gone.
    QWidget *window(int wTyp, int wIndex) const { return m_windows.value(key(wTyp, wIndex)); }
    void setWindow(int wTyp, int wIndex, QWidget *window) { m_windows.insert(key(wTyp, wIndex), window); }

private:
    static int key(int wTyp, int wIndex) { return wTyp * 1000 + wIndex; }

    QHash<int, QPointer<QWidget>> m_windows;
};

// The window of each task-bar entry of the running program.
TaskWindows &taskWindows();
// False while no program runs.
bool hasTaskWindows();
