// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/chat/PreDialogQueue.h"

// Holds waiting senders in order of arrival and searches them from the front. Appending does not
// look for an existing entry, so a caller that wants one entry per sender has to call find first.
int PreDialogQueue::find(const QString &nick, const qint16 *kind, const SameNick &same) const
{
    for (int i = 0; i < count(); ++i) {
        const PreDialogEntry &e = m_entries.at(i);
        if ((!kind || e.Kind == *kind) && same(e.Nick, nick))
            return i;
    }
    return -1;
}

bool PreDialogQueue::append(const PreDialogEntry &entry)
{
    if (count() >= kMaxSenders)
        return false;
    m_entries.append(entry);
    return true;
}

void PreDialogQueue::removeAt(int index)
{
    if (index >= 0 && index < count())
        m_entries.removeAt(index);
}
