// SPDX-License-Identifier: GPL-2.0-or-later
#include "protocol/ProtocolFixture.h"

#include "chat/ChatSlots.h"
#include "chat/Userliste.h"
#include "chat/VexRichText.h"
#include "chat/mDialog.h"
#include "common/StatusHistory.h"
#include "core/chat/TaskTable.h"
#include "tools/Kovys.h"

#include <QRegularExpression>

namespace {

// Matches only the shape of a time, three pairs of digits, so the tests need no fixed clock. It is
// a piece of a regular expression: text joined to it must have its special characters escaped.
const QString kTime = QStringLiteral("\\d\\d:\\d\\d:\\d\\d");

QStringList shownNicks(const Userliste &list)
{
    // The list counts its items from 1, so the loop includes Listcount() itself.
    QStringList nicks;
    for (int i = 1; i <= list.Listcount(); ++i)
        nicks.append(list.Item(i));
    return nicks;
}

} // namespace

// Friend, ignore and mail events from the server and the lists they keep.
class UserEventsTest : public ProtocolFixture
{
protected:
    void SetUp() override
    {
        // The base must be set up first, as the nickname is stored in the session it prepares. No
        // connection is made; the tests feed server lines in through line().
        ProtocolFixture::SetUp();
        srv().account().setNickname(QStringLiteral("Tester"));
    }

    // The LF ends the protocol line, so each call delivers one complete event.
    void line(const QString &text) { receive(text + u'\n'); }
    StatusHistory &history() { return prog().statusHistory(); }
    // latest() is 0 while nothing has been shown, which gives an empty string here instead of a
    // lookup of message 0.
    QString lastMessage() { return history().latest() ? history().text(history().latest()) : QString(); }
    bool matches(const QString &text, const QString &pattern)
    {
        // The anchors make the pattern cover the whole text. It is not put in a group, so an
        // alternative at its top level would escape them.
        return QRegularExpression(u'^' + pattern + u'$').match(text).hasMatch();
    }
    QStringList dialogLines(const QString &nick)
    {
        // A missing window and an empty one both give an empty list, so a test that expects no
        // lines has to open the dialog itself.
        mDialog *w = DialogWindow(prog().tasks().FindTaskByName(nick, TaskDialog));
        return w ? w->VexRTF()->plainText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts) : QStringList();
    }
};

TEST_F(UserEventsTest, FriendListIsLoadedAddedToAndRemovedFrom)
{
    line(QStringLiteral("bxAnna#bert#Carl"));
    // The server sends the nicks without outer marks; the stored list has a # at both ends, so
    // every nick, the first and last included, stands between two of them.
    EXPECT_EQ(srv().people().friendList(), QStringLiteral("#Anna#bert#Carl#"));
    EXPECT_TRUE(consoleText().contains(QStringLiteral("...Freundesliste wurde geladen")));
    EXPECT_EQ(history().latest(), 0) << "loading the list shows no message";

    line(QStringLiteral("byDora"));
    EXPECT_EQ(srv().people().friendList(), QStringLiteral("#Anna#bert#Carl#Dora#"));
    EXPECT_EQ(lastMessage(), QStringLiteral("Dora wurde zu deiner Freundesliste hinzugefügt"));
    EXPECT_EQ(history().shownTag(), StatusTag::nick(QStringLiteral("Dora")));

    // Already a friend (in another case): nothing changes, nothing is shown.
    const int messages = history().latest();
    line(QStringLiteral("byANNA"));
    EXPECT_EQ(srv().people().friendList(), QStringLiteral("#Anna#bert#Carl#Dora#"));
    EXPECT_EQ(history().latest(), messages);

    // Removal ignores case and keeps the others as they were.
    line(QStringLiteral("bzBERT"));
    EXPECT_EQ(srv().people().friendList(), QStringLiteral("#Anna#Carl#Dora#"));
    // The message repeats the nick as the server wrote it, not as the list had it: "BERT",
    // although "bert" was stored.
    EXPECT_EQ(lastMessage(), QStringLiteral("BERT wurde von deiner Freundesliste entfernt"));
    EXPECT_EQ(history().shownTag(), StatusTag::none());
    // Removing a nick that is not in the list leaves the list unchanged.
    line(QStringLiteral("bzniemand"));
    EXPECT_EQ(srv().people().friendList(), QStringLiteral("#Anna#Carl#Dora#"));
}

TEST_F(UserEventsTest, OnlineFriendsAreNoticedWhereTheyShouldBe)
{
    srv().people().setFriendList(QStringLiteral("#Anna#bert#"));
    line(QStringLiteral("baAnna#"));
    EXPECT_EQ(srv().people().onlineFriendList(), QStringLiteral("#Anna#"));
    EXPECT_EQ(history().latest(), 0);

    OpenDialog(program().session(), QStringLiteral("bert"), true);
    // With this option off the open dialog stays empty, while the console and the status history
    // still report the friend.
    prog().tables().OptionFlags[12] = false;
    line(QStringLiteral("bbbert"));
    EXPECT_EQ(srv().people().onlineFriendList(), QStringLiteral("#Anna#bert#"));
    EXPECT_TRUE(dialogLines(QStringLiteral("bert")).isEmpty());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("bert ist online ") + kTime).match(consoleText()).hasMatch());
    EXPECT_TRUE(matches(lastMessage(), QStringLiteral("bert ist online ") + kTime));
    EXPECT_EQ(history().shownTag(), StatusTag::nick(QStringLiteral("bert")));

    // With the option on, the same kind of notice also appears in the dialog.
    prog().tables().OptionFlags[12] = true;
    line(QStringLiteral("bcBERT"));
    EXPECT_EQ(srv().people().onlineFriendList(), QStringLiteral("#Anna#"));
    const QStringList shown = dialogLines(QStringLiteral("bert"));
    // Has to stop the test on a mismatch, because shown[0] is read next.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(matches(shown[0], QStringLiteral("BERT geht offline ") + kTime)) << shown[0].toStdString();

    // Not a friend: nothing is shown anywhere, but the nick leaves the online list.
    srv().people().setOnlineFriendList(QStringLiteral("#Anna#fremd#"));
    const QString console = consoleText();
    const int messages = history().latest();
    line(QStringLiteral("bcfremd"));
    EXPECT_EQ(srv().people().onlineFriendList(), QStringLiteral("#Anna#"));
    EXPECT_EQ(consoleText(), console);
    EXPECT_EQ(history().latest(), messages);

    // A nick that looks like a placeholder is shown as it stands.
    srv().people().setFriendList(QStringLiteral("#Anna#%time%#"));
    // Were the nick put in before placeholders are replaced, %time% would turn into a time of day
    // and the nick would be lost.
    line(QStringLiteral("bb%time%"));
    EXPECT_TRUE(matches(lastMessage(), QStringLiteral("%time% ist online ") + kTime))
        << lastMessage().toStdString();
}

TEST_F(UserEventsTest, IgnoreListKeepsOneExactEntryPerNick)
{
    line(QStringLiteral("uiAnna"));
    line(QStringLiteral("uiAnna"));
    line(QStringLiteral("uibert"));
    // Each entry carries its own pair of #, so two neighbours meet as "##". The second "uiAnna"
    // added nothing, yet it counts among the three messages below.
    EXPECT_EQ(srv().people().ignoreList(), QStringLiteral("#³Anna³##³bert³#"));
    EXPECT_TRUE(matches(lastMessage(), QStringLiteral("Der User bert wird jetzt ignoriert\\. ") + kTime));
    EXPECT_EQ(history().shownTag(), StatusTag::ignoreList());
    EXPECT_EQ(history().latest(), 3) << "every line shows its message";

    // Unlike the friend list, this one compares case exactly: "anna" does not remove "Anna". The
    // code itself depends on case too, "ui" adding and "uI" removing.
    line(QStringLiteral("uIanna"));
    EXPECT_EQ(srv().people().ignoreList(), QStringLiteral("#³Anna³##³bert³#"));
    line(QStringLiteral("uIAnna"));
    EXPECT_EQ(srv().people().ignoreList(), QStringLiteral("#³bert³#"));
    EXPECT_TRUE(matches(lastMessage(),
                        QStringLiteral("Der User Anna wird jetzt _nicht_ mehr ignoriert\\. ") + kTime));
}

TEST_F(UserEventsTest, ListsWindowFollowsTheListsAndEmptiesWithThem)
{
    Kovys &lists = kovys();
    srv().people().setFriendList(QStringLiteral("#Anna#"));
    // The tab is shown after the list was set, so Anna is already there when Bert is added by an
    // event.
    lists.ShowTab(Kovys::TabFriends);
    line(QStringLiteral("byBert"));
    EXPECT_EQ(shownNicks(*lists.Userliste1), (QStringList{QStringLiteral("Anna"), QStringLiteral("Bert")}));
    line(QStringLiteral("bzanna"));
    line(QStringLiteral("bzbert"));
    // Removing the last friend must clear the window as well, not leave the old row standing.
    EXPECT_TRUE(shownNicks(*lists.Userliste1).isEmpty());

    lists.ShowTab(Kovys::TabIgnore);
    line(QStringLiteral("uiZora"));
    EXPECT_EQ(shownNicks(*lists.Userliste1), QStringList{QStringLiteral("Zora")});
    line(QStringLiteral("uIZora"));
    EXPECT_TRUE(shownNicks(*lists.Userliste1).isEmpty());

    // A hidden window is left alone until it is shown again.
    lists.hide();
    line(QStringLiteral("uiOtto"));
    // The list was empty before hiding, so Otto's absence shows that the event did not refill the
    // hidden window.
    EXPECT_TRUE(shownNicks(*lists.Userliste1).isEmpty());
}

struct MailRow
{
    const char *line;
    const char *message; // pattern; "" for none
    StatusTag tag;
};

TEST_F(UserEventsTest, MailNotices)
{
    // The count is inserted as sent, so "mu 2" with its blank gives two blanks after "haben",
    // while "mu3" gives one. A count of zero shows nothing.
    const std::vector<MailRow> rows = {
        {"mu 0 ", "", {}},
        {"mu3", "Sie haben 3 ungelesene Mails - %t", StatusTag::mail()},
        {"mu 2", "Sie haben  2 ungelesene Mails - %t", StatusTag::mail()},
        {"mnAnna#Betreff", "Du hast eine Mail von Anna erhalten %t", StatusTag::mail(QStringLiteral("Anna"))},
    };
    for (const MailRow &row : rows) {
        SCOPED_TRACE(row.line);
        const int before = history().latest();
        line(QString::fromUtf8(row.line));
        // Split at %t first, so that escaping touches only the fixed text and the time pattern
        // joined in afterwards keeps its meaning. "Mails - %t" becomes the escaped "Mails - "
        // followed by kTime.
        QStringList parts = QString::fromUtf8(row.message).split(QStringLiteral("%t"));
        for (QString &part : parts)
            part = QRegularExpression::escape(part);
        const QString pattern = parts.join(kTime);
        // An empty message splits into one empty part, so the joined pattern is empty too and the
        // row expects the history not to grow.
        if (pattern.isEmpty()) {
            EXPECT_EQ(history().latest(), before);
            continue;
        }
        EXPECT_EQ(history().latest(), before + 1);
        // The history keeps messages trimmed; the count comes as it was sent.
        EXPECT_TRUE(matches(lastMessage(), pattern)) << lastMessage().toStdString();
        EXPECT_EQ(history().shownTag(), row.tag);
    }
}
