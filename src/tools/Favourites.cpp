// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/Favourites.h"

#include "common/nStatus.h"
#include "core/platform/Ansi.h"
#include "options/IniWriter.h"

namespace {

// Keeps the user's links in a bookmark table owned by the caller and mirrors them to the settings
// file. A non-empty Title marks an entry as used, and the row mapping, the search for a free entry
// and lastUsed() all rely on that. Adding and deleting change the table first and then save
// through SaveLinks().
const QString kSection = QStringLiteral("Reader");
const QString kNotInCodePage =
    QStringLiteral("---Reader: Diese Zeichen kann die Favoritendatei nicht speichern, sie werden zu \"?\": ");

// The text as the settings file keeps it; characters it cannot keep are reported.
QString asStored(const QString &text)
{
    if (const QString lost = Ansi::unencodable(text); !lost.isEmpty())
        GetCanvas(kNotInCodePage + lost);
    return Ansi::decode(Ansi::encode(text));
}

QString key(int entry)
{
    // Entry 13 is "Wort1", entry 14 "Wort2".
    return QStringLiteral("Wort") + QString::number(entry - kFirstUserBookmark + 1);
}

} // namespace

QList<int> Favourites::rows() const
{
    QList<int> rows;
    for (int i = 0; i < kBookmarkCount; ++i) {
        if (!m_table[size_t(i)].Title.isEmpty())
            rows << i;
    }
    return rows;
}

QStringList Favourites::titles() const
{
    QStringList titles;
    for (int entry : rows())
        titles << m_table[size_t(entry)].Title;
    return titles;
}

int Favourites::entryAt(int row) const
{
    return rows().value(row, -1);
}

QString Favourites::cleanTitle(const QString &title)
{
    QString clean = title;
    // Removing "#" before trimming matters: "# News" becomes " News" and then "News". A title of
    // "#" alone ends up empty and is refused by AddLink().
    clean.remove(u'#');
    return clean.trimmed();
}

Favourites::Added Favourites::AddLink(const QString &title, const QString &url)
{
    const QString clean = cleanTitle(title);
    if (clean.isEmpty())
        return Added::NoTitle;
    const QString address = url.trimmed();
    if (address.isEmpty())
        return Added::NoAddress;
    for (int i = kFirstUserBookmark; i < kBookmarkCount; ++i) {
        Bookmark &b = m_table[size_t(i)];
        if (!b.Title.isEmpty())
            continue;
        // The list shows the link as a restart will read it back.
        b = {asStored(clean), asStored(address)};
        // Links behind a free entry are written too, never cut off.
        SaveLinks(std::max(i, lastUsed()));
        return Added::Stored;
    }
    return Added::Full;
}

bool Favourites::FavoriteDel(int entry)
{
    if (entry < kFirstUserBookmark || entry >= kBookmarkCount)
        return false;
    // Stops one short because each step reads i + 1; the last entry is then emptied, or it would
    // appear twice.
    for (int i = entry; i + 1 < kBookmarkCount; ++i)
        m_table[size_t(i)] = m_table[size_t(i + 1)];
    m_table[kBookmarkCount - 1] = {};
    SaveLinks(lastUsed());
    return true;
}

void Favourites::SaveLinks(int last)
{
    IniWriter ini(m_file);
    for (int i = kFirstUserBookmark; i <= last && i < kBookmarkCount; ++i) {
        const Bookmark &b = m_table[size_t(i)];
        ini.put(kSection, key(i), b.Title + u'#' + b.Url);
    }
    // The empty value overwrites the line behind the last link, so a deleted link does not linger
    // there. With last = 14, "Wort3" is emptied.
    ini.put(kSection, key(std::min(last, kBookmarkCount - 1) + 1), QString());
}

int Favourites::lastUsed() const
{
    for (int i = kBookmarkCount - 1; i >= kFirstUserBookmark; --i) {
        if (!m_table[size_t(i)].Title.isEmpty())
            return i;
    }
    // Without user links this gives 12, so SaveLinks() writes no link and just empties "Wort1".
    return kFirstUserBookmark - 1;
}
