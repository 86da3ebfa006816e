// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <array>
#include <functional>

// One registered window of the task bar.
struct TaskEntry
{
    qint16 PulseStep = 0;
    quint8 ActivityLevel = 0;
    // -1 is sticky: a later mark of 0 does not replace it.
    qint16 ActivityMark = 0;
    QString Taskname;
    // Decimal text of the button's image number (the window's kind).
    QString IconIndex;
    // Decimal text of the button's colour, a Long &H00BBGGRR.
    QString TextColour;
    qint16 WTyp = 0;
    qint16 WIndex = 0;
    bool Busy = false;
};

// Window kinds as registered in the table.
enum TaskKind { TaskConsole = 0, TaskChannel = 1, TaskDialog = 2, TaskChannelList = 3, TaskReader = 4 };

// Every window the task bar shows, in button order: busy entries fill positions 0..TaskCount-1
// without gaps, the console first, channel windows before dialog windows.
class TaskTable
{
public:
    static constexpr int kSize = 22;

    // Registers a window; returns the new busy count (not the position), -1 when the table is full.
    int AddTaskEntry(qint64 textColour, int iconIndex, const QString &name, int wTyp, int wIndex);
    // Unregisters the window of that kind and index; returns the position it had, -1 when none.
    int RemoveTaskEntry(int wTyp, int wIndex);
    // The WIndex of the first busy entry of that kind whose name matches under the server's nick
    // comparison; -1 when none.
    int FindTaskByName(const QString &name, int wTyp) const;
    // The position of the busy entry of that kind and index; -1 when none.
    int FindTaskByIndex(int wTyp, int wIndex) const;
    int FirstFreeTask() const;
    int FirstDialogTask() const;

    int TaskCount() const { return m_count; }
    const TaskEntry &at(int position) const { return m_entries.at(position); }
    // The timers and the activity marking write the pulse and activity fields in place.
    TaskEntry &at(int position) { return m_entries.at(position); }
    static bool isPosition(int position) { return position >= 0 && position < kSize; }

    // Registration results of the two single windows; 0 while they are not registered.
    int ChannelListTask = 0;
    int ReaderTask = 0;
    // The position of the active window, kept by the main window; -1 while there is none.
    qint16 active = -1;

    // The server's nick comparison for FindTaskByName; while there is none, names compare with
    // their blanks trimmed and ignoring case.
    std::function<bool(const QString &a, const QString &b)> sameName;
    // Told that entries from `position` on moved by `delta` (+1 added, -1 removed): the main
    // window keeps its active position on the same window and lays the task bar out again.
    std::function<void(int position, int delta)> onMoved;

private:
    void ShiftTasks(int position, int direction);
    void CopyTask(int to, int from);
    void changed(int position, int delta) const;

    std::array<TaskEntry, kSize> m_entries;
    int m_count = 0;
};

constexpr qint64 RGB(int r, int g, int b)
{
    return r + 256 * g + 65536 * b;
}
