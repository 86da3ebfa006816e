#pragma once

#include <QString>

#include <array>

// One registered window of the task bar.
struct TaskEntry
{
    qint16 PulseStep = 0;
    quint8 ActivityLevel = 0;
    qint16 ActivityMark = 0;
    QString Taskname;
    QString IconIndex;
    QString TextColour;
    qint16 WTyp = 0;
    qint16 WIndex = 0;
    bool Busy = false;
};

// Every window the task bar shows, in button order.
class TaskTable
{
public:
    static constexpr int kSize = 22;

    // Returns the new busy count, or -1 when the table is full.
    int AddTaskEntry(qint64 textColour, int iconIndex, const QString &name, int wTyp, int wIndex);
    int RemoveTaskEntry(int wTyp, int wIndex);
    int FindTaskByIndex(int wTyp, int wIndex) const;

    int TaskCount() const { return m_count; }
    const TaskEntry &at(int position) const { return m_entries.at(position); }

private:
    std::array<TaskEntry, kSize> m_entries;
    int m_count = 0;
};

constexpr qint64 RGB(int r, int g, int b)
{
    return r + 256 * g + 65536 * b;
}
