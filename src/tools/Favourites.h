// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/options/SettingsTables.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The reader's favourites over the bookmark table: entries 0..12 are the built-in pages, from 13
// on the user's own links, kept in the settings file as "Wort1", "Wort2", ... (title "#" address)
// of the section "Reader". The list shows every entry with a title; rows map to entries
// explicitly, so a free entry in the middle never shifts a click onto another link.
class Favourites
{
public:
    using Table = std::array<Bookmark, kBookmarkCount>;
    enum class Added { Stored, Full, NoTitle, NoAddress };

    Favourites(Table &table, QString file) : m_table(table), m_file(std::move(file)) {}

    // The entry of every list row, and the rows' titles.
    QList<int> rows() const;
    QStringList titles() const;
    // The entry of a row; -1 outside the list.
    int entryAt(int row) const;

    // Stores a link in the first free entry and saves the user's links. A "#" would split the
    // stored line, so it is taken out of the title; titles are trimmed. Characters the settings
    // file has no code for become "?" and are reported on the console.
    Added AddLink(const QString &title, const QString &url);
    // Deletes a user's entry, moving the later ones up, and saves; false for a built-in entry.
    bool FavoriteDel(int entry);
    // Writes entries 13..last and an empty value behind them.
    void SaveLinks(int last);

    static QString cleanTitle(const QString &title);

private:
    int lastUsed() const;

    Table &m_table;
    QString m_file;
};
