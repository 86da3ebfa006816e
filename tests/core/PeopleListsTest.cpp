// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/protocol/PeopleLists.h"

using PeopleListsTest = SessionBase;

TEST_F(PeopleListsTest, ANewSessionStartsWithTheFramedAndTheEmptyLists)
{
    const PeopleLists lists(session());
    EXPECT_EQ(lists.friendList(), QStringLiteral("#"));
    EXPECT_EQ(lists.diaIgnoreList(), QStringLiteral("#"));
    // isNull() asks for more than isEmpty(): a list set to an empty string would fail here.
    EXPECT_TRUE(lists.onlineFriendList().isNull());
    EXPECT_TRUE(lists.friendsText().isNull());
    EXPECT_TRUE(lists.ignoreList().isNull());
}

TEST_F(PeopleListsTest, ANewConnectionEmptiesOnlyTheListsTheServerSendsAgain)
{
    PeopleLists lists(session());
    lists.setFriendList(QStringLiteral("#Anna#"));
    lists.setOnlineFriendList(QStringLiteral("#Anna#"));
    lists.setFriendsText(QStringLiteral("Anna"));
    // Entries of this list carry a "³" on both sides of the nick inside the "#" frame; friend
    // entries have the frame alone.
    lists.setIgnoreList(QStringLiteral("#³Eve³#"));
    lists.DiaIgnoreSet(QStringLiteral("Zora"));
    // Asking before the lists are dropped makes sure that an answer kept from this lookup does not
    // outlive them.
    EXPECT_TRUE(lists.isFiend(QStringLiteral("Anna")));
    lists.forgetServerLists();
    // QString() equals an empty string too, so null and empty both pass. The friend list must lose
    // even the "#" it had at the start.
    for (const QString &list :
         {lists.friendList(), lists.onlineFriendList(), lists.friendsText(), lists.ignoreList()})
        EXPECT_EQ(list, QString());
    EXPECT_FALSE(lists.isFiend(QStringLiteral("Anna")));
    EXPECT_FALSE(lists.isIgnored(QStringLiteral("Eve")));
    // The user's own choice stays.
    EXPECT_EQ(lists.diaIgnoreList(), QStringLiteral("#zora#"));
}

TEST_F(PeopleListsTest, AFriendAddedByTheServerJoinsTheListAsItStands)
{
    // friends and strangers are looked up after the change. Case does not count, but the whole
    // entry does: "Bo" is not found through "Bob".
    struct Row
    {
        const char *list;
        const char *added;
        const char *after;
        std::vector<const char *> friends;
        std::vector<const char *> strangers;
    };
    const std::vector<Row> rows = {
        // Cleared at connect: the frame comes first.
        {"", "Dora", "#Dora#", {"dora"}, {""}},
        {"#", "Dora", "#Dora#", {"DORA"}, {}},
        {"#Anna#", "Bob", "#Anna#Bob#", {"anna", "bob"}, {"Bo"}},
        // A list without its closing "#" joins the nick to its last entry.
        {"#Anna", "Bob", "#AnnaBob#", {"annabob"}, {"Anna", "Bob"}},
    };
    for (const Row &row : rows) {
        PeopleLists lists(session());
        lists.setFriendList(QLatin1String(row.list));
        // A lookup before the change builds the hash the change has to keep right.
        EXPECT_FALSE(lists.isFiend(QLatin1String(row.added))) << row.list;
        // The nick and a closing "#" go on the end, so "#Anna#" and "Bob" give "#Anna#Bob#". Only
        // an empty list gets a "#" in front first.
        lists.addFriend(QLatin1String(row.added));
        EXPECT_EQ(lists.friendList(), QLatin1String(row.after)) << row.list;
        for (const char *nick : row.friends)
            EXPECT_TRUE(lists.isFiend(QLatin1String(nick))) << row.list << " " << nick;
        for (const char *nick : row.strangers)
            EXPECT_FALSE(lists.isFiend(QLatin1String(nick))) << row.list << " " << nick;
    }
}

TEST_F(PeopleListsTest, IgnoreEntriesComeAndGoWithEveryCopy)
{
    PeopleLists lists(session());
    const QString eve = QStringLiteral("#³Eve³#");
    // Eve goes in before and after "Bo b", so the single removal below has to clear both sides and
    // leave the entry between them whole, blank included.
    lists.addIgnoreEntry(eve);
    lists.addIgnoreEntry(QStringLiteral("#³Bo b³#"));
    lists.addIgnoreEntry(eve);
    EXPECT_TRUE(lists.isIgnored(QStringLiteral("Eve")));
    EXPECT_TRUE(lists.isIgnored(QStringLiteral("Bo b")));
    lists.removeIgnoreEntry(eve);
    EXPECT_EQ(lists.ignoreList(), QStringLiteral("#³Bo b³#"));
    EXPECT_FALSE(lists.isIgnored(QStringLiteral("Eve")));
    EXPECT_TRUE(lists.isIgnored(QStringLiteral("Bo b")));
}
