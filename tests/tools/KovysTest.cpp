// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ProgramFixture.h"

#include "chat/Userliste.h"
#include "core/common/TextCore.h"
#include "core/protocol/Srv.h"
#include "tools/Kovys.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <functional>

namespace {

// Reads back what the window displays, in row order, so a comparison covers sorting and unwrapping
// as well as content.
QStringList shown(const Userliste &list)
{
    QStringList nicks;
    // Rows of Userliste count from 1, so the last index is Listcount() itself; an empty list gives
    // no pass and an empty result.
    for (int i = 1; i <= list.Listcount(); ++i)
        nicks.append(list.Item(i));
    return nicks;
}

struct ListRow
{
    const char *name;
    // Called inside the loop and not while the table is built, so a row changes the program's
    // lists only when its turn comes.
    std::function<void(Srv &)> fill;
    int tab;
    QStringList expected;
};

} // namespace

// win() asks for the window on each call instead of keeping a reference: a closed window is
// destroyed, and the next call makes a new one.
class KovysTest : public ProgramFixture
{
protected:
    Srv &srv() { return prog().srv(); }
    Kovys &win() { return kovys(); }
};

// Each tab shows its own source in its own form.
TEST_F(KovysTest, EachTabShowsItsList)
{
    // The rows share one program, so the online list "#Bert#" of the first row still stands in the
    // last one. A nick that is online but no longer a friend must not appear there.
    const std::vector<ListRow> rows = {
        {"friends, online first",
         [](Srv &s) {
             s.people().setFriendList(QStringLiteral("#Anna#Bert#carl#"));
             s.people().setOnlineFriendList(QStringLiteral("#Bert#"));
         },
         Kovys::TabFriends,
         {"Bert", "Anna", "carl"}},
        {"two wrapped ignored nicks",
         [](Srv &s) { s.people().setIgnoreList(QStringLiteral("#³Anna³##³Bo b³#")); },
         Kovys::TabIgnore,
         {"Anna", "Bo b"}},
        {"refused dialogs",
         [](Srv &s) { s.people().setDiaIgnoreList(QStringLiteral("#zora#anna#")); },
         Kovys::TabDiaIgnore,
         {"anna", "zora"}},
        {"markup stays text",
         [](Srv &s) { s.people().setFriendList(QStringLiteral("#<b>Fett</b>#")); },
         Kovys::TabFriends,
         {"<b>Fett</b>"}},
    };
    for (const ListRow &row : rows) {
        SCOPED_TRACE(row.name);
        row.fill(srv());
        win().ShowTab(row.tab);
        EXPECT_EQ(win().SelectedTab(), row.tab);
        EXPECT_TRUE(win().isVisible());
        EXPECT_EQ(shown(*win().Userliste1), row.expected);
    }
    // The friend online is marked; the others are not.
    win().ShowTab(Kovys::TabFriends);
    // The online list is still "#Bert#" from the table above; that is where Bert's mark and his
    // first place come from.
    srv().people().setFriendList(QStringLiteral("#Anna#Bert#"));
    // The tab is already in sight, so the changed list is drawn by a direct call instead of
    // another ShowTab.
    win().PrintFriends();
    EXPECT_EQ(win().Userliste1->entry(1).Nick, QStringLiteral("Bert"));
    EXPECT_EQ(win().Userliste1->entry(1).Rank, 1);
    EXPECT_EQ(win().Userliste1->entry(2).Rank, 0);
}

// A list that lost its last entry is shown empty, whichever form "empty" has.
TEST_F(KovysTest, ListThatBecameEmptyIsCleared)
{
    const std::vector<ListRow> rows = {
        {"friends #", [](Srv &s) { s.people().setFriendList(QStringLiteral("#")); }, Kovys::TabFriends, {}},
        {"friends before the list came",
         [](Srv &s) { s.people().setFriendList(QString()); },
         Kovys::TabFriends,
         {}},
        {"ignore", [](Srv &s) { s.people().setIgnoreList(QString()); }, Kovys::TabIgnore, {}},
        {"refused dialogs",
         [](Srv &s) { s.people().setDiaIgnoreList(QStringLiteral("#")); },
         Kovys::TabDiaIgnore,
         {}},
    };
    for (const ListRow &row : rows) {
        SCOPED_TRACE(row.name);
        // All three lists are filled again for each row, because the row before has just emptied
        // one of them.
        srv().people().setFriendList(QStringLiteral("#Anna#"));
        srv().people().setIgnoreList(QStringLiteral("#³Anna³#"));
        srv().people().setDiaIgnoreList(QStringLiteral("#anna#"));
        win().ShowTab(row.tab);
        // The list behind the third tab is filled in lower case above, so its nick is expected in
        // that form.
        const QString before =
            row.tab == Kovys::TabDiaIgnore ? QStringLiteral("anna") : QStringLiteral("Anna");
        // One entry must be in sight first; otherwise the empty list at the end would prove
        // nothing.
        ASSERT_EQ(shown(*win().Userliste1), QStringList{before});
        row.fill(srv());
        // The tab is not chosen again: the refresh alone has to drop the old row.
        win().RefreshShown(true);
        EXPECT_EQ(shown(*win().Userliste1), row.expected);
    }
}

// Removing a friend matches the nick ignoring case and leaves the other entries as they were.
TEST_F(KovysTest, RemovingFriendIgnoresCaseAndKeepsOthers)
{
    struct Row
    {
        const char *list;
        const char *nick;
        const char *result;
    };
    // Whole entries are compared, so "anna" leaves "Annabel" alone. Each match goes:
    // "#Anna#bert#Bert#" without "Bert" is "#Anna#". Removing the only entry leaves "#", not an
    // empty string, and an unknown nick changes nothing.
    const Row rows[] = {
        {"#Anna#Bert#Carl#", "BERT", "#Anna#Carl#"}, {"#Anna#", "anna", "#"},
        {"#Anna#Annabel#", "anna", "#Annabel#"},     {"#Anna#Bert#", "Zed", "#Anna#Bert#"},
        {"#Anna#bert#Bert#", "Bert", "#Anna#"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.list);
        EXPECT_EQ(RemoveListNick(QString::fromUtf8(r.list), QString::fromUtf8(r.nick)),
                  QString::fromUtf8(r.result));
    }
    srv().people().setFriendList(RemoveListNick(QStringLiteral("#Anna#Bert#Carl#"), QStringLiteral("bert")));
    win().ShowTab(Kovys::TabFriends);
    EXPECT_EQ(shown(*win().Userliste1), (QStringList{"Anna", "Carl"}));
    EXPECT_TRUE(srv().people().isFiend(QStringLiteral("anna")));
}

// A double click opens the dialog of the first marked nick; with nothing marked it does nothing.
TEST_F(KovysTest, DoubleClickOpensDialogOfFirstMarkedNick)
{
    QStringList opened;
    // Takes the place of the real dialog and notes the nick, with " +" when the dialog is to be
    // activated and " -" when not.
    win().openDialog = [&](const QString &nick, bool activate) {
        opened.append(nick + (activate ? QStringLiteral(" +") : QStringLiteral(" -")));
    };
    srv().people().setFriendList(QStringLiteral("#Anna#Bert#"));
    win().ShowTab(Kovys::TabFriends);

    emit win().Userliste1->activated();
    EXPECT_TRUE(opened.isEmpty());

    win().Userliste1->SelectItem(QStringLiteral("Bert"));
    // The space key takes the same way as the double click. The single entry expected below also
    // shows that the signal sent with nothing marked left no trace.
    QTest::keyClick(win().Userliste1, Qt::Key_Space);
    EXPECT_EQ(opened, QStringList{"Bert +"});
}

// The right button asks the main window for its nick popup, mode 1, status 0.
TEST_F(KovysTest, RightButtonAsksForNickPopup)
{
    QSignalSpy popup(&win(), &Kovys::nickPopupRequested);
    srv().people().setFriendList(QStringLiteral("#Anna#Bert#"));
    win().ShowTab(Kovys::TabFriends);
    win().Userliste1->SelectItem(QStringLiteral("Anna"));

    // The signal carries the button, and the window has to sort out the others itself.
    emit win().Userliste1->contextMenuRequested(Qt::MiddleButton, QPoint());
    EXPECT_EQ(popup.count(), 0);
    emit win().Userliste1->contextMenuRequested(Qt::RightButton, QPoint());
    ASSERT_EQ(popup.count(), 1);
    // The marked nick is handed on with a closing "#", as in the lists. Only the first three
    // arguments are compared.
    EXPECT_EQ(popup.at(0).mid(0, 3), (QVariantList{1, 0, QStringLiteral("Anna#")}));
}

// Refusing or allowing dialogs redraws the third tab while it is in sight, and only then.
TEST_F(KovysTest, DialogIgnoreChangesRedrawTheShownTab)
{
    win().ShowTab(Kovys::TabDiaIgnore);
    // No refresh is called here; the change itself has to redraw the tab. The nick is kept in
    // lower case, which is why "ANNA" below removes the entry made as "Anna".
    srv().people().DiaIgnoreSet(QStringLiteral("Anna"));
    EXPECT_EQ(shown(*win().Userliste1), QStringList{"anna"});
    srv().people().DiaIgnoreSet(QStringLiteral("Bert"));
    srv().people().DiaIgnoreDel(QStringLiteral("ANNA"));
    EXPECT_EQ(shown(*win().Userliste1), QStringList{"bert"});

    win().ShowTab(Kovys::TabIgnore);
    // The ignore tab is now in sight and its list is empty, so a row here could only be Carl,
    // drawn into the wrong tab.
    srv().people().DiaIgnoreSet(QStringLiteral("Carl"));
    EXPECT_TRUE(shown(*win().Userliste1).isEmpty());
}

// Closing really closes the window; the next use makes a new one.
TEST_F(KovysTest, ClosingEndsTheWindowAndNextUseMakesANewOne)
{
    win().ShowTab(Kovys::TabFriends);
    // The pointer turns null when the window is destroyed, which tells a real end from mere
    // hiding.
    QPointer<Kovys> first = &win();
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Userliste"));
    EXPECT_EQ(first->TabStrip1->tabText(2), QStringLiteral("Dia-Ignore User"));
    first->close();
    // The deletion is only posted by the close, and no event loop runs here, so it has to be
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // This must be asked before win() is called again, since that call makes the next window. The
    // new one stays hidden until a tab is shown.
    EXPECT_FALSE(hasKovys());
    EXPECT_FALSE(win().isVisible());
    EXPECT_TRUE(hasKovys());
}
