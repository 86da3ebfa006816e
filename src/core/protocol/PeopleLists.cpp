// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/PeopleLists.h"

#include "core/Session.h"
#include "core/SessionUi.h"

bool PeopleLists::isFiend(const QString &nick) const
{
    return m_friends.contains(m_friendList, nick);
}

bool PeopleLists::isOnlineFriend(const QString &nick) const
{
    return m_onlineFriends.contains(m_onlineFriendList, nick);
}

bool PeopleLists::isIgnored(const QString &nick) const
{
    // Entries are "#³" nick "³#".
    return m_ignored.contains(m_ignoreList, QString(u'³' + nick + u'³'));
}

void PeopleLists::AddOnlineFriend(const QString &nick)
{
    m_onlineFriends.append(m_onlineFriendList, nick);
}

void PeopleLists::RemoveOnlineFriend(const QString &nick)
{
    m_onlineFriends.remove(m_onlineFriendList, nick);
}

void PeopleLists::addFriend(const QString &nick)
{
    m_friends.append(m_friendList, nick);
}

void PeopleLists::addIgnoreEntry(const QString &entry)
{
    m_ignoreList += entry;
}

void PeopleLists::removeIgnoreEntry(const QString &entry)
{
    m_ignoreList.remove(entry);
}

bool PeopleLists::isDiaIgnore(const QString &nick) const
{
    // The list holds lower-cased nicks; it is not lower-cased again.
    return m_diaIgnored.contains(m_diaIgnoreList, nick.toLower());
}

QString NickSet::key(QStringView nick) const
{
    return m_keys == IgnoringCase ? nick.toString().toCaseFolded() : nick.toString();
}

void NickSet::follow(const QString &list) const
{
    if (list.constData() == m_list.constData() && list.size() == m_list.size())
        return;
    m_list = list;
    m_names.clear();
    for (QStringView entry : QStringView(list).split(u'#', Qt::SkipEmptyParts))
        m_names.insert(key(entry));
}

bool NickSet::contains(const QString &list, QStringView nick) const
{
    // An empty nick is in no list: the "#" frame is part of the test.
    if (nick.isEmpty() || nick.contains(u'#'))
        return false;
    follow(list);
    return m_names.contains(key(nick));
}

void NickSet::append(QString &list, const QString &nick)
{
    follow(list);
    if (list.isEmpty())
        list = QStringLiteral("#");
    // A list without its closing "#" joins the nick to its last entry: the hash learns that from
    // the text at the next lookup.
    const bool framed = list.endsWith(u'#');
    list += nick + u'#';
    if (!framed || nick.isEmpty())
        return;
    m_list = list;
    m_names.insert(key(nick));
}

void NickSet::remove(QString &list, const QString &nick)
{
    follow(list);
    // Not in the list: nothing changes (this is what a burst of offline notices mostly meets).
    if (nick.isEmpty() || nick.contains(u'#') || !m_names.contains(key(nick)))
        return;
    // The entries are compared without copying each of them; empty ones stay, as they do there.
    const Qt::CaseSensitivity cs = m_keys == IgnoringCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString kept;
    kept.reserve(list.size());
    bool first = true;
    for (QStringView entry : QStringView(list).tokenize(u'#')) {
        if (!entry.isEmpty() && entry.compare(nick, cs) == 0)
            continue;
        if (!first)
            kept += u'#';
        kept += entry;
        first = false;
    }
    list = kept;
    m_names.remove(key(nick));
    m_list = list;
}

void PeopleLists::DiaIgnoreSet(const QString &nick)
{
    if (m_diaIgnoreList.isEmpty())
        m_diaIgnoreList = QStringLiteral("#");
    if (!isDiaIgnore(nick))
        m_diaIgnoreList += nick.toLower() + u'#';
    m_session.ui().diaIgnoreListChanged();
}

void PeopleLists::DiaIgnoreDel(const QString &nick)
{
    m_diaIgnoreList.replace(u'#' + nick.toLower() + u'#', QStringLiteral("#"));
    m_session.ui().diaIgnoreListChanged();
}

void PeopleLists::forgetServerLists()
{
    m_ignoreList.clear();
    m_friendList.clear();
    m_onlineFriendList.clear();
    m_friendsText.clear();
}
