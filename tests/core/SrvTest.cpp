// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/common/Settings.h"
#include "core/common/TextCore.h"
#include "core/protocol/Srv.h"

#include <QSignalSpy>

// Checks the chat client's Srv object through a live session: nick comparison, the friend, ignore
// and online lists, nick colours, word replacement and time texts. The nick lists are plain texts
// with "#" around each nick, so many tests set a text, change it through people() and look a nick
// up again. Colours live in two parallel tables, UsercolorsA for nicks and UsercolorsB for values
// as text, and are mirrored in the options file. UI notifications are checked through fakes that
// record each call as text.
class SrvTest : public SessionBase
{
protected:
    Srv &srv() { return session().srv(); }
    QString optionsFile() { return path(QStringLiteral("inis/optionen.ini")); }
    // Keys are numbered from 1, so n = 2 reads "Usercolor2". A missing key and an emptied one both
    // compare equal to an empty string here.
    QString colourKey(int n)
    {
        return ReadIni(optionsFile(), QStringLiteral("Optionen"),
                       QStringLiteral("Usercolor") + QString::number(n));
    }
};

TEST_F(SrvTest, NickComparisonByMode)
{
    struct Row
    {
        const char *a;
        const char *b;
        bool insensitive;
        bool sensitive;
    };
    // The second row shows that the insensitive mode ignores blanks around a nick as well as case.
    // Two empty nicks count as equal in both modes.
    const Row rows[] = {
        {"Anna", "Anna", true, true},
        {"Anna", "  aNNA ", true, false},
        {"Anna", "Ann", false, false},
        {"", "", true, true},
    };
    for (const Row &row : rows) {
        srv().account().setCaseSensitive(false);
        EXPECT_EQ(srv().isGleich(QLatin1String(row.a), QLatin1String(row.b)), row.insensitive)
            << row.a << row.b;
        srv().account().setCaseSensitive(true);
        EXPECT_EQ(srv().isGleich(QLatin1String(row.a), QLatin1String(row.b)), row.sensitive)
            << row.a << row.b;
    }
    // Each "#" counts, neighbouring ones too: "#a##b#" has them at positions 0, 2, 3 and 5.
    EXPECT_EQ(Srv::ZähleRaute(QStringLiteral("#a##b#")), 4);
}

TEST_F(SrvTest, FriendsAreFoundByTheWholeNickOnly)
{
    srv().people().setFriendList(QStringLiteral("#Annabell#Bob#"));
    EXPECT_TRUE(srv().people().isFiend(QStringLiteral("annabell")));
    EXPECT_TRUE(srv().people().isFiend(QStringLiteral("BOB")));
    // "Anna" is the start of the entry "Annabell" and "bell" its end, so a plain substring search
    // would wrongly find both.
    EXPECT_FALSE(srv().people().isFiend(QStringLiteral("Anna")));
    EXPECT_FALSE(srv().people().isFiend(QStringLiteral("bell")));
}

TEST_F(SrvTest, TheDialogIgnoreListKeepsOneLowerCaseEntryPerNick)
{
    srv().people().setDiaIgnoreList(QString());
    srv().people().DiaIgnoreSet(QStringLiteral("Anna"));
    srv().people().DiaIgnoreSet(QStringLiteral("ANNA"));
    srv().people().DiaIgnoreSet(QStringLiteral("Bob"));
    // The second spelling of Anna adds nothing, because entries are stored in lower case and
    // compared that way.
    EXPECT_EQ(srv().people().diaIgnoreList(), QStringLiteral("#anna#bob#"));
    EXPECT_TRUE(srv().people().isDiaIgnore(QStringLiteral("aNnA")));
    EXPECT_FALSE(srv().people().isDiaIgnore(QStringLiteral("Ann")));
    srv().people().DiaIgnoreDel(QStringLiteral("AnNa"));
    EXPECT_EQ(srv().people().diaIgnoreList(), QStringLiteral("#bob#"));
    EXPECT_FALSE(srv().people().isDiaIgnore(QStringLiteral("anna")));
    // Five calls above set or edit the list, yet four events are expected.
    EXPECT_EQ(m_ui->eventsOf(QStringLiteral("diaIgnoreListChanged")).size(), 4);
}

TEST_F(SrvTest, UserColoursAndTheirStorage)
{
    SettingsTables &t = session().tables();
    // Both tables have to be emptied together, since a nick and its colour are matched by having
    // the same index.
    t.UsercolorsA.clear();
    t.UsercolorsB.clear();
    srv().UserColorSet(QStringLiteral("Anna"), 255);
    // Red sits in the lowest byte: 0x00336699 gives red 0x99 = 153, green 0x66 = 102 and blue 0x33
    // = 51. The options file holds the same value in decimal, 3368601.
    srv().UserColorSet(QStringLiteral("Bob"), 0x00336699);
    EXPECT_EQ(srv().UserColorRGB(QStringLiteral("anna")), QStringLiteral("\\red255\\green0\\blue0;"));
    EXPECT_EQ(srv().UserColorRGB(QStringLiteral("Niemand")), QString());
    EXPECT_EQ(srv().UserColorGet(QStringLiteral("BOB")), 0x00336699);
    EXPECT_EQ(srv().UserColorMatrix(), QStringLiteral("\\red255\\green0\\blue0;\\red153\\green102\\blue51;"));

    // A changed colour is written in place; the list ends with an empty key.
    srv().UserColorSet(QStringLiteral("ANNA"), 65280);
    // The entry keeps its number and the spelling it was first stored with, although the change
    // was made under "ANNA".
    EXPECT_EQ(colourKey(1), QStringLiteral("Anna#65280"));
    EXPECT_EQ(colourKey(2), QStringLiteral("Bob#3368601"));
    EXPECT_EQ(colourKey(3), QString());

    // Deleting one renumbers the rest from 1.
    srv().UserColorDel(QStringLiteral("anna"));
    // Bob moves from key 2 to key 1, and the old key 2 has to be emptied, or Bob would be stored
    // twice.
    EXPECT_EQ(colourKey(1), QStringLiteral("Bob#3368601"));
    EXPECT_EQ(colourKey(2), QString());
    EXPECT_EQ(srv().UserColorStr(QStringLiteral("Anna")), -1);

    // A colour text that is no number gives 0 and an error line, never a crash.
    t.UsercolorsB[0] = QStringLiteral("blau");
    EXPECT_EQ(srv().UserColorGet(QStringLiteral("Bob")), 0);
    EXPECT_TRUE(consoleHas(QStringLiteral("(Error) ")));
}

TEST_F(SrvTest, TheWindowsHearOfEachColourChangeWithTheIndexOfARemovedColour)
{
    SettingsTables &t = session().tables();
    t.UsercolorsA = {QStringLiteral("Anna"), QStringLiteral("Bob")};
    t.UsercolorsB = {QStringLiteral("255"), QStringLiteral("blau")};
    FakeSessionUi ui(session());
    struct Row
    {
        std::function<void()> change;
        QStringList calls;
    };
    // The rows run in order on the same tables. Carl is appended at index 2, ANNA is changed in
    // place, and bob is removed from index 1, counted from 0; a set reports -1 instead of an
    // index. Bob's unreadable "blau" causes no error line, since neither setting nor deleting
    // reports on it. An unknown nick causes no call at all.
    const Row rows[] = {
        {[&] { srv().UserColorSet(QStringLiteral("Carl"), 1); },
         {QStringLiteral("nickColourChanged Carl -1")}},
        {[&] { srv().UserColorSet(QStringLiteral("ANNA"), 2); },
         {QStringLiteral("nickColourChanged ANNA -1")}},
        {[&] { srv().UserColorDel(QStringLiteral("bob")); }, {QStringLiteral("nickColourChanged bob 1")}},
        {[&] { srv().UserColorDel(QStringLiteral("Niemand")); }, {}},
        {[&] {
             t.UsercolorsB[0] = QStringLiteral("rot");
             srv().UserColorGet(QStringLiteral("Anna"));
         },
         {QStringLiteral("consoleLine (Error) Typen unverträglich")}},
    };
    for (const Row &row : rows) {
        ui.calls.clear();
        row.change();
        EXPECT_EQ(ui.calls, row.calls);
    }
}

TEST_F(SrvTest, WordReplacementsOnlyWithOption4)
{
    // An entry holds the word and its replacement with the separator between them; an empty entry
    // closes the table.
    session().tables().Autocorrect = {
        QStringLiteral("hallo") + kAutocorrectSeparator + QStringLiteral("Hallo"), QString()};
    QString text = QStringLiteral("hallo du");
    session().tables().OptionFlags[4] = false;
    EXPECT_EQ(srv().Verbes2(text), QStringLiteral("hallo du"));
    session().tables().OptionFlags[4] = true;
    EXPECT_EQ(srv().Verbes2(text), QStringLiteral("Hallo du"));
    // The replacement is also written into the argument, so callers that still need the original
    // text must keep a copy.
    EXPECT_EQ(text, QStringLiteral("Hallo du"));
}

TEST_F(SrvTest, TimeTexts)
{
    EXPECT_EQ(Srv::TimeUnix(), QStringLiteral("00000"));
    // 3661 seconds are 1 x 3600 + 1 x 60 + 1. Text that is no number gives an empty result.
    EXPECT_EQ(Srv::Unix2Normal(QStringLiteral("3661")), QStringLiteral("01:01:01"));
    EXPECT_EQ(Srv::Unix2Normal(QStringLiteral("x")), QString());
    // Before the first server time the server's time is the local one.
    EXPECT_EQ(srv().sTime(true).size(), 8);
}

TEST_F(SrvTest, ListLookupsFollowEveryChangeOfTheLists)
{
    Srv &s = srv();
    s.people().setFriendList(QStringLiteral("#Anna#"));
    // A lookup comes before each change on purpose: an answer remembered from the old text would
    // make the next check fail.
    EXPECT_TRUE(s.people().isFiend(QStringLiteral("ANNA")));
    // Changed in place and replaced after a lookup: the next lookup sees the new text.
    s.people().setFriendList(s.people().friendList() + QStringLiteral("Bob#"));
    EXPECT_TRUE(s.people().isFiend(QStringLiteral("bob")));
    s.people().setFriendList(RemoveListNick(s.people().friendList(), QStringLiteral("anna")));
    EXPECT_FALSE(s.people().isFiend(QStringLiteral("Anna")));
    s.people().setFriendList(QString());
    EXPECT_FALSE(s.people().isFiend(QStringLiteral("Bob")));
    // An empty nick must not match, even when the list is empty too.
    EXPECT_FALSE(s.people().isFiend(QString()));

    // Entries of this list carry "³" inside the "#" signs, and case counts here: "eve" is not
    // "Eve". Removal takes the entry with all its signs.
    s.people().setIgnoreList(QStringLiteral("#³Eve³#"));
    EXPECT_TRUE(s.people().isIgnored(QStringLiteral("Eve")));
    EXPECT_FALSE(s.people().isIgnored(QStringLiteral("eve")));
    s.people().removeIgnoreEntry(QStringLiteral("#³Eve³#"));
    EXPECT_FALSE(s.people().isIgnored(QStringLiteral("Eve")));

    s.people().setDiaIgnoreList(QStringLiteral("#zora#"));
    EXPECT_TRUE(s.people().isDiaIgnore(QStringLiteral("Zora")));
    s.people().DiaIgnoreDel(QStringLiteral("zora"));
    EXPECT_FALSE(s.people().isDiaIgnore(QStringLiteral("Zora")));
}

TEST_F(SrvTest, TheOnlineListGainsAndLosesFriendsAsItsTextWouldSay)
{
    Srv &s = srv();
    struct Row
    {
        const char *list;
        const char *added;
        const char *removed;
        const char *after;
    };
    // Adding appends the nick and a closing "#", with an opening "#" if the list was empty.
    // Removing drops every entry of that nick in any case, and leaves surplus "#" signs alone:
    // "##bert##" becomes "##bert##Carl#" and then "###Carl#". Without a closing "#", "#Anna" plus
    // "Carl" runs together to "#AnnaCarl#", so Anna is no longer found but AnnaCarl is.
    const Row rows[] = {
        {"", "Anna", "bert", "#Anna#"},
        {"#Anna#bert#", "Carl", "BERT", "#Anna#Carl#"},
        {"#Anna#BERT#bert#", "Carl", "Bert", "#Anna#Carl#"},
        {"##bert##", "Carl", "bert", "###Carl#"},
        // As the list of friends online arrives it has no closing "#".
        {"#Anna", "Carl", "Anna", "#AnnaCarl#"},
        {"#Anna", "Carl", "AnnaCarl", "#"},
    };
    for (const Row &row : rows) {
        s.people().setOnlineFriendList(QLatin1String(row.list));
        EXPECT_FALSE(s.people().isOnlineFriend(QLatin1String(row.added))) << row.list;
        s.people().AddOnlineFriend(QLatin1String(row.added));
        // The text is kept before the removal so that RemoveListNick can work on the same input
        // and serve as the reference result.
        const QString added = s.people().onlineFriendList();
        s.people().RemoveOnlineFriend(QLatin1String(row.removed));
        EXPECT_EQ(s.people().onlineFriendList(), RemoveListNick(added, QLatin1String(row.removed)))
            << row.list;
        EXPECT_EQ(s.people().onlineFriendList(), QLatin1String(row.after)) << row.list;
        EXPECT_FALSE(s.people().isOnlineFriend(QLatin1String(row.removed))) << row.list;
        // Empty parts come from doubled "#" signs and are no nicks. Each remaining nick must still
        // be found, whatever its case.
        const QStringList left = s.people().onlineFriendList().split(u'#', Qt::SkipEmptyParts);
        for (const QString &nick : left)
            EXPECT_TRUE(s.people().isOnlineFriend(nick.toUpper())) << row.list << " " << nick.toStdString();
    }
}
