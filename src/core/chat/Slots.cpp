// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/chat/Slots.h"

#include <limits>

void CountChannelStat(ChatSlots &chatSlots, int slot, int kind)
{
    if (slot < 0 || slot >= kChannelSlotCount)
        return;
    ChatSlot &s = chatSlots.ChannelSlot[size_t(slot)];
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
