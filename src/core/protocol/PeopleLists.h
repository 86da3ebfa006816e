// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

class Session;

// The names of a "#"-list in a hash, for lookups that do not scan the list. The list stays the
// text that windows read and settings store; the hash is built again whenever the list is another
// text than the one it was built from (the text is shared, so any change to it makes another).
class NickSet
{
public:
    // How a list entry and a looked-up nick become a key.
    enum Keys {
        IgnoringCase, // any case matches
        AsTheyStand,  // exact
    };
    explicit NickSet(Keys keys) : m_keys(keys) {}

    bool contains(const QString &list, QStringView nick) const;
    // Appends an entry to the list ("#"-framed) and keeps the hash.
    void append(QString &list, const QString &nick);
    // Removes every entry equal to the nick from the list, as RemoveListNick does.
    void remove(QString &list, const QString &nick);

private:
    QString key(QStringView nick) const;
    void follow(const QString &list) const;

    Keys m_keys;
    mutable QString m_list;
    mutable QSet<QString> m_names;
};

// The session's lists of people: friends (all and online), the server's ignore list and the
// dialogs the user keeps shut. Each is the "#"-list text the windows read and the server sends.
class PeopleLists
{
public:
    // `session`: told when the dialog-ignore list changes (it outlives the lists).
    explicit PeopleLists(Session &session) : m_session(session) {}
    PeopleLists(const PeopleLists &) = delete;
    PeopleLists &operator=(const PeopleLists &) = delete;

    const QString &friendList() const { return m_friendList; }
    void setFriendList(const QString &list) { m_friendList = list; }
    const QString &onlineFriendList() const { return m_onlineFriendList; }
    void setOnlineFriendList(const QString &list) { m_onlineFriendList = list; }
    const QString &friendsText() const { return m_friendsText; }
    void setFriendsText(const QString &text) { m_friendsText = text; }
    // Ignored nicks, each as "#³" nick "³#"; rebuilt from the server after each connect.
    const QString &ignoreList() const { return m_ignoreList; }
    void setIgnoreList(const QString &list) { m_ignoreList = list; }
    // Lower-cased nicks whose dialogs stay shut.
    const QString &diaIgnoreList() const { return m_diaIgnoreList; }
    void setDiaIgnoreList(const QString &list) { m_diaIgnoreList = list; }

    bool isFiend(const QString &nick) const;
    bool isOnlineFriend(const QString &nick) const;
    // The server ignores this nick for us.
    bool isIgnored(const QString &nick) const;
    // The server added a friend: the list gains the nick (a "#" frame first when it is empty).
    void addFriend(const QString &nick);
    // A friend came online / went offline: the list of friends online gains or loses the nick.
    void AddOnlineFriend(const QString &nick);
    void RemoveOnlineFriend(const QString &nick);
    // An ignore list entry ("#³" nick "³#") is added / every copy of it removed.
    void addIgnoreEntry(const QString &entry);
    void removeIgnoreEntry(const QString &entry);
    bool isDiaIgnore(const QString &nick) const;
    void DiaIgnoreSet(const QString &nick);
    void DiaIgnoreDel(const QString &nick);
    // A new connection starts the lists the server sends again (friends, friends online, their
    // text, ignored) empty, not framed.
    void forgetServerLists();

private:
    Session &m_session;
    QString m_friendList = QStringLiteral("#");
    QString m_onlineFriendList;
    QString m_friendsText;
    QString m_ignoreList;
    QString m_diaIgnoreList = QStringLiteral("#");
    NickSet m_friends{NickSet::IgnoringCase};
    NickSet m_onlineFriends{NickSet::IgnoringCase};
    NickSet m_ignored{NickSet::AsTheyStand};
    NickSet m_diaIgnored{NickSet::AsTheyStand};
};
