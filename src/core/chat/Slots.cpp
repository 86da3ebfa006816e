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

NickList::SameNick SessionNickRule(Session &session)
{
    return [&session](const QString &a, const QString &b) { return session.isGleich(a, b); };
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

void CollectLink(ChatSlot &slot, const QString &link, const QString &companion)
{
    QString &list = slot.UrlList;
    if (list.contains(u'#' + link + u'#'))
        return;
    const QString pair = companion + u'#' + link + u'#';
    // A pair that alone fills the list is not worth the others it would push out.
    if (pair.size() > kMaxCollectedLinkChars)
        return;
    list += pair;
    qsizetype pairs = list.count(u'#') / 2;
    qsizetype from = 0;
    while (pairs > kMaxCollectedLinks || list.size() - from > kMaxCollectedLinkChars) {
        const qsizetype first = list.indexOf(u'#', from);
        const qsizetype second = first < 0 ? -1 : list.indexOf(u'#', first + 1);
        if (second < 0)
            break;
        from = second + 1;
        --pairs;
    }
    list.remove(0, from);
}
