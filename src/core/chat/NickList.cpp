// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/chat/NickList.h"

#include "core/SessionUi.h"
#include "core/common/FlagBits.h"

#include <algorithm>
#include <numeric>
#include <vector>

// Turns the server's user lines into a sorted list of nicks. Changes arrive through apply, which
// hands them to fill, add, remove or setLevel; fill and add decode flag text with applyFlags and
// end with sort, while removals and level, away or rank changes leave the order as it is. Lookups
// differ in strictness: add and remove compare the exact spelling, indexOf ignores case, and
// setLevel, setAway and contains use the caller's rule.
void NickList::applyFlags(NickEntry &entry, const QString &flags)
{
    const UserFlagBits bits = DecodeFlagNumber(flags);
    entry.Muted = !bits[1];
    entry.Active = bits[0];
    entry.Rank = bits[0] ? 0 : 3;
    // Later tests override earlier ones, so permanent operator wins over the rest. "7" sets bits 0
    // to 2: active, not muted, rank 2. "4" gives an inactive, muted entry of rank 4, and "12"
    // gives rank 1 although bit 2 is set.
    if (bits[2])
        entry.Rank = entry.Active ? 2 : 4;
    if (bits[3] || bits[4])
        entry.Rank = 1;
}

int NickList::fill(const QString &list, bool withFlags, bool rankSort)
{
    m_entries.clear();
    // The text after the last "#" is no element: every nick (and flags text) ends with "#".
    const QStringList e = list.isEmpty() ? QStringList() : list.split(u'#');
    const int u = int(e.size()) - 1;
    const int step = withFlags ? 2 : 1;
    // k is the element after the nick, so e[k] stays in range. "Ann#3#Bob#7#" splits into five
    // elements, u is 4, and k = 1 and 3 read the pairs Ann/3 and Bob/7.
    for (int k = 1; k <= u && count() < kCapacity; k += step) {
        const QString &nick = e[k - 1];
        if (nick.isEmpty())
            continue;
        NickEntry entry;
        if (withFlags)
            applyFlags(entry, e[k]);
        entry.Nick = nick;
        m_entries.append(entry);
    }
    sort(rankSort);
    return count();
}

bool NickList::add(const QString &item, bool rankSort)
{
    NickEntry e;
    const qsizetype hash = item.indexOf(u'#');
    // Only the text up to the next "#" counts as flags. "Bob" keeps the defaults (active, not
    // muted), but "Bob#" decodes empty flags, which gives inactive, muted and rank 3.
    if (hash >= 0)
        applyFlags(e, item.mid(hash + 1).section(u'#', 0, 0));
    e.Nick = hash >= 0 ? item.left(hash) : item;
    if (e.Nick.isEmpty())
        return false;
    // A nick stands in a list once. The server announces a rejoin of someone it still counts in
    // the channel (the own nick after a reconnect) after a user list that holds them already.
    const auto same = std::find_if(m_entries.begin(), m_entries.end(),
                                   [&e](const NickEntry &n) { return n.Nick == e.Nick; });
    // Tested before the capacity, so a full list still updates a nick it holds. The whole entry is
    // replaced, which also sets Away back to 0.
    if (same != m_entries.end())
        *same = e;
    else if (count() >= kCapacity)
        return false;
    else
        m_entries.append(e);
    sort(rankSort);
    return true;
}

bool NickList::remove(const QString &nick)
{
    for (int i = 0; i < count(); ++i) {
        if (m_entries[i].Nick == nick) {
            m_entries.removeAt(i);
            return true;
        }
    }
    return false;
}

bool NickList::setLevel(const QString &nick, int code, const SameNick &same)
{
    for (NickEntry &e : m_entries) {
        if (!same(e.Nick, nick))
            continue;
        if (code == -1) {
            e.Muted = true;
        } else if (code == -2) {
            e.Muted = false;
        } else {
            e.Rank = code;
            // Code 1 stays 1 for inactive users too, since permanent operators have no inactive
            // rank.
            if (!e.Active && code == 0)
                e.Rank = 3;
            else if (!e.Active && code == 2)
                e.Rank = 4;
        }
        return true;
    }
    return false;
}

bool NickList::setAway(const QString &nick, int state, const SameNick &same)
{
    for (NickEntry &e : m_entries) {
        if (same(e.Nick, nick)) {
            e.Away = state;
            return true;
        }
    }
    return false;
}

void NickList::resetRanks()
{
    for (NickEntry &e : m_entries)
        e.Rank = 0;
}

bool NickList::apply(const NickListChange &change, const SameNick &same)
{
    switch (change.kind) {
    case NickListChange::Fill:
        // A fill reports a change even when the text is empty, because the old entries are gone.
        fill(change.text, true);
        return true;
    case NickListChange::Joined:
        return false;
    case NickListChange::Add:
        return add(change.text);
    case NickListChange::Remove:
        return remove(change.text);
    case NickListChange::Level:
        return setLevel(change.text, change.level, same);
    }
    return false;
}

int NickList::indexOf(const QString &nick) const
{
    const QString wanted = nick.toLower();
    for (int i = 0; i < count(); ++i) {
        if (m_entries[i].Nick.toLower() == wanted)
            return i;
    }
    return -1;
}

bool NickList::contains(const QString &nick, const SameNick &same) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [&](const NickEntry &e) { return same(nick, e.Nick); });
}

void NickList::sort(bool rankSort)
{
    // Each key is made once, not once per comparison: a join re-sorts the whole list.
    const auto n = size_t(m_entries.size());
    std::vector<QString> keys(n);
    for (size_t i = 0; i < n; ++i) {
        const NickEntry &e = m_entries[qsizetype(i)];
        keys[i] = e.Nick.toLower();
        // The prefix outranks the letters: with rankSort, a rank 1 "zoe" sorts before a rank 0
        // "adam". Ranks 2 to 4 share the second group.
        if (rankSort)
            keys[i].prepend(e.Rank == 1 ? QChar(1) : QChar(2));
    }
    // Indices are sorted instead of entries, so the keys stay matched to their entries by
    // position.
    std::vector<qsizetype> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys[size_t(a)] < keys[size_t(b)]; });
    QList<NickEntry> sorted;
    sorted.reserve(qsizetype(n));
    // Each index occurs once in the order, so no entry is moved from twice.
    for (qsizetype i : order)
        sorted.append(std::move(m_entries[i]));
    m_entries = std::move(sorted);
}
