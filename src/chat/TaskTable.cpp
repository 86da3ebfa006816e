/*
 * Busy entries stay packed at the front of a fixed array, so m_count is both their number and the
 * next free slot, and removing an entry moves the later ones down by one position.
 */
#include "chat/TaskTable.h"

int TaskTable::AddTaskEntry(qint64 textColour, int iconIndex, const QString &name, int wTyp, int wIndex)
{
    if (m_count >= kSize)
        return -1;
    TaskEntry &e = m_entries[m_count];
    e = TaskEntry();
    e.Taskname = name;
    e.IconIndex = QString::number(iconIndex);
    e.TextColour = QString::number(textColour);
    e.WTyp = qint16(wTyp);
    e.WIndex = qint16(wIndex);
    e.Busy = true;
    return ++m_count;
}

int TaskTable::RemoveTaskEntry(int wTyp, int wIndex)
{
    const int pos = FindTaskByIndex(wTyp, wIndex);
    if (pos < 0)
        return -1;
    for (int k = pos; k < m_count - 1; ++k)
        m_entries[k] = m_entries[k + 1];
    // Clears the slot left over after the shift, so its strings are released.
    m_entries[--m_count] = TaskEntry();
    return pos;
}

int TaskTable::FindTaskByIndex(int wTyp, int wIndex) const
{
    for (int i = 0; i < m_count; ++i) {
        if (m_entries[i].Busy && m_entries[i].WTyp == wTyp && m_entries[i].WIndex == wIndex)
            return i;
    }
    return -1;
}
