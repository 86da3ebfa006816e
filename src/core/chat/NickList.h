// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <functional>

struct NickListChange;

// One nick of a list, as the server's lines left it.
struct NickEntry
{
    QString Nick;
    // 0 user, 1 permanent operator, 2 temporary operator, 3 inactive user, 4 inactive temporary operator.
    int Rank = 0;
    // Bit 0 of the server's flags; an entry added without flags counts as active.
    bool Active = true;
    // Non-zero: the user is away.
    int Away = 0;
    // Muted in a channel, ignored in the friends/ignore lists.
    bool Muted = false;

    bool isOperator() const { return Rank == 1 || Rank == 2 || Rank == 4; }
};

// The nicks of one list, kept sorted: what a channel's users are, fed by the server's lines, and
// what the lists of the tool windows show. Views paint it; they keep their marks and measures.
class NickList
{
public:
    // How two nicks compare (the session's rule: case or not, blanks trimmed).
    using SameNick = std::function<bool(const QString &, const QString &)>;

    // A list takes at most this many nicks; more are dropped.
    static constexpr int kCapacity = 210;

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // The entry at a 0-based index (0..count()-1).
    const NickEntry &at(int index) const { return m_entries.at(index); }
    const QList<NickEntry> &entries() const { return m_entries; }

    void clear() { m_entries.clear(); }
    // Clears and fills the list from "#"-separated nicks, or nick and flags pairs ("nick#flags#..."):
    // empty nicks are skipped, a last element without its closing "#" is no element. Sorted after;
    // returns the number of entries taken.
    int fill(const QString &list, bool withFlags, bool rankSort = false);
    // A nick, optionally followed by "#" and its flags; a full list or an empty nick takes nothing.
    // Returns whether it was taken.
    bool add(const QString &item, bool rankSort = false);
    // Removes the first entry spelt exactly so; returns whether one was there.
    bool remove(const QString &nick);
    // Code 0..2: operator level (an inactive user shows 0 as 3, 2 as 4); -1 mutes, -2 unmutes. The
    // first entry that is the same nick by `same` changes; returns whether one did.
    bool setLevel(const QString &nick, int code, const SameNick &same);
    bool setAway(const QString &nick, int state, const SameNick &same);
    // Every rank back to 0.
    void resetRanks();
    // A change of the server's lines (Joined changes nothing here); returns whether the list changed.
    bool apply(const NickListChange &change, const SameNick &same);

    // 0-based index of the nick (ignoring case), -1 when absent.
    int indexOf(const QString &nick) const;
    // True when the list holds the nick by `same`.
    bool contains(const QString &nick, const SameNick &same) const;

    // Sorts by nick ignoring case; with `rankSort` permanent operators come first. Stable.
    void sort(bool rankSort);
    // Direct access for the views' own list operations (marks of the friends view).
    NickEntry &entryAt(int index) { return m_entries[index]; }
    void swap(int a, int b) { m_entries.swapItemsAt(a, b); }

    // The rank, activity and mute state of the server's flag number.
    static void applyFlags(NickEntry &entry, const QString &flags);

private:
    QList<NickEntry> m_entries;
};
