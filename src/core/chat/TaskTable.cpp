// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/chat/TaskTable.h"

#include <algorithm>

// Keeps the task bar's windows in one fixed array whose busy entries stay contiguous. Adding picks
// a position by window kind, shifts later entries up and fills the gap; removing shifts them down
// again. Both report through onMoved only after the array and count agree, so the receiver sees
// the finished table. Positions change with these shifts, so a window is identified by its kind
// and index.
int TaskTable::AddTaskEntry(qint64 textColour, int iconIndex, const QString &name, int wTyp, int wIndex)
{
    if (m_count >= kSize)
        return -1;
    int pos = -1;
    bool shift = true;
    switch (wTyp) {
    case TaskChannel:
        // Channel buttons always stand before dialog buttons.
        pos = FirstDialogTask();
        // Without a dialog the channel goes behind the last entry, where nothing has to move.
        if (pos < 0) {
            pos = FirstFreeTask();
            shift = false;
        }
        break;
    case TaskChannelList:
        pos = 1;
        break;
    case TaskReader:
        // The reader stands behind the channel list if that is registered, otherwise it takes
        // position 1 itself.
        pos = FindTaskByIndex(TaskChannelList, 1) >= 0 ? 2 : 1;
        break;
    default:
        pos = FirstFreeTask();
        shift = false;
        break;
    }
    // A fixed place behind the last busy entry would leave a gap (no console yet).
    pos = std::min(pos, m_count);
    if (shift)
        ShiftTasks(pos, 0);

    TaskEntry &e = m_entries[pos];
    // After a shift this place still holds a copy of the entry that moved up, including its pulse
    // and activity values.
    e = TaskEntry();
    e.Taskname = name;
    e.IconIndex = QString::number(iconIndex);
    e.TextColour = QString::number(textColour);
    e.WTyp = qint16(wTyp);
    e.WIndex = qint16(wIndex);
    e.Busy = true;
    ++m_count;
    changed(pos, 1);
    return m_count;
}

int TaskTable::RemoveTaskEntry(int wTyp, int wIndex)
{
    const int pos = FindTaskByIndex(wTyp, wIndex);
    if (pos < 0)
        return -1;
    // Must run before the count drops, since ShiftTasks finds the last busy entry through m_count.
    ShiftTasks(pos, -1);
    --m_count;
    changed(pos, -1);
    return pos;
}

int TaskTable::FindTaskByName(const QString &name, int wTyp) const
{
    for (const TaskEntry &e : m_entries) {
        if (!e.Busy || e.WTyp != wTyp)
            continue;
        const bool same = sameName ? sameName(e.Taskname, name)
                                   : e.Taskname.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0;
        if (same)
            return e.WIndex;
    }
    return -1;
}

int TaskTable::FindTaskByIndex(int wTyp, int wIndex) const
{
    for (int i = 0; i < kSize; ++i) {
        const TaskEntry &e = m_entries[i];
        if (e.Busy && e.WTyp == wTyp && e.WIndex == wIndex)
            return i;
    }
    return -1;
}

int TaskTable::FirstFreeTask() const
{
    for (int i = 0; i < kSize; ++i) {
        if (!m_entries[i].Busy)
            return i;
    }
    return -1;
}

int TaskTable::FirstDialogTask() const
{
    for (int i = 0; i < kSize; ++i) {
        if (m_entries[i].Busy && m_entries[i].WTyp == TaskDialog)
            return i;
    }
    return -1;
}

void TaskTable::ShiftTasks(int position, int direction)
{
    if (direction == 0) {
        // Copies from the back so no entry is overwritten before it has moved: with three entries
        // and position 1, 2 goes to 3, then 1 to 2.
        for (int k = m_count - 1; k >= position; --k)
            CopyTask(k + 1, k);
        return;
    }
    for (int k = position; k < m_count - 1; ++k)
        CopyTask(k, k + 1);
    // The last entry now exists twice; clearing the old copy frees its position.
    m_entries[m_count - 1] = TaskEntry();
}

void TaskTable::CopyTask(int to, int from)
{
    if (!isPosition(to) || !isPosition(from))
        return;
    m_entries[to] = m_entries[from];
}

void TaskTable::changed(int position, int delta) const
{
    if (onMoved)
        onMoved(position, delta);
}
