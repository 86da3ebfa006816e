// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/chat/Slots.h"

#include "core/Session.h"
#include "core/chat/TaskTable.h"

#include <limits>

int ChannelIndexOf(const QString &channel)
{
    Session &session = ::session();
    const int i = session.tasks().FindTaskByName(channel, TaskChannel);
    if (i >= 0)
        return i;
    for (int s = 0; s < kChannelSlotCount; ++s) {
        const ChatSlot &slot = session.chatSlots().ChannelSlot[size_t(s)];
        if (slot.Busy && session.hasSrv() && session.isGleich(slot.Name, channel))
            return s;
    }
    return -1;
}

int FindDialogSlot(const QString &nick)
{
    int result = -1;
    Session &session = ::session();
    for (int i = 0; i < kDialogSlotCount; ++i) {
        const ChatSlot &slot = session.chatSlots().DialogSlot[size_t(i)];
        if (slot.Busy && session.isGleich(slot.Name, nick))
            return -2;
        if (!slot.Busy)
            result = i;
    }
    return result;
}

void CountChannelStat(int slot, int kind)
{
    if (slot < 0 || slot >= kChannelSlotCount)
        return;
    ChatSlot &s = session().chatSlots().ChannelSlot[size_t(slot)];
    qint16 *counters[] = {&s.StatSetOP, &s.StatDelOP, &s.StatJoin, &s.StatLeave, &s.StatMsg, &s.StatKicks};
    if (kind < 1 || kind > 6)
        return;
    // The counters are 16-bit; a full one stays at its top.
    qint16 &counter = *counters[kind - 1];
    if (counter < std::numeric_limits<qint16>::max())
        ++counter;
}
