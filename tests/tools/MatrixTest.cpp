// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ChatFixtures.h"

#include "chat/ChatSlots.h"
#include "chat/mChannel.h"
#include "core/protocol/Srv.h"
#include "mainwin/MainMdi.h"
#include "tools/Matrix.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>

TEST(MatrixLinesTest, BanRowsComeOnlyFromCompleteTriples)
{
    struct Case
    {
        const char *list;
        QStringList lines;
    };
    // The expected times go through the program's own conversion, so the cases check how the list
    // is split and not how a date is written.
    const QString t1 = Srv::Unix2Normal(QStringLiteral("1700000000"));
    const QString t2 = Srv::Unix2Normal(QStringLiteral("1700003600"));
    // Three fields make a ban: who, time and reason. The second case has five fields, so only its
    // first triple gives a line; the fourth is complete but has an empty first field and gives
    // none.
    const Case cases[] = {
        {"1.2.3.4#1700000000#Spam#anna#1700003600#Flood#",
         {QStringLiteral("1.2.3.4\t") + t1 + QStringLiteral("\tSpam"),
          QStringLiteral("anna\t") + t2 + QStringLiteral("\tFlood")}},
        {"1.2.3.4#1700000000#Spam#anna#1700003600",
         {QStringLiteral("1.2.3.4\t") + t1 + QStringLiteral("\tSpam")}},
        {"1.2.3.4#1700000000", {}},
        {"#1700000000#leer#", {}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MatrixLines::bans(QString::fromUtf8(c.list)), c.lines) << c.list;
}

TEST(MatrixLinesTest, PageTextIsCutAfter42Characters)
{
    // The limit is tested on both sides: 42 characters stay as they are, while 43 become the first
    // 42 and three dots, 45 in all.
    const QString exact(42, u'x');
    EXPECT_EQ(MatrixLines::pageText(exact), exact);
    EXPECT_EQ(MatrixLines::pageText(exact + u'y'), exact + QStringLiteral("..."));
    EXPECT_EQ(MatrixLines::pageText(QString()), QString());
}

TEST(MatrixLinesTest, AddressPairsWithAFirstFieldGiveLines)
{
    EXPECT_EQ(
        MatrixLines::addresses(QStringLiteral("anna#http://a.example/#b#bert@example.org#")),
        (QStringList{QStringLiteral("anna\thttp://a.example/"), QStringLiteral("b\tbert@example.org")}));
    // The first pair has an empty first field and is dropped whole. The pairing must not shift by
    // it, so "x" still goes with "y".
    EXPECT_EQ(MatrixLines::addresses(QStringLiteral("#http://a.example/#x#y#")),
              QStringList{QStringLiteral("x\ty")});
    EXPECT_EQ(MatrixLines::addresses(QString()), QStringList{});
}

TEST(MatrixLinesTest, StatisticsListTheCountersInOrder)
{
    // Each counter gets its own value, so two of them swapped would show. The number of users is
    // not read from the slot but passed as the second argument, here 7.
    ChatSlot slot;
    slot.Name = QStringLiteral("Lobby");
    slot.StatJoin = 1;
    slot.StatLeave = 2;
    slot.StatSetOP = 3;
    slot.StatDelOP = 4;
    slot.StatMsg = 5;
    slot.StatKicks = 6;
    EXPECT_EQ(MatrixLines::statistics(slot, 7),
              (QStringList{"Lobby", "User:  7", "Join:  1", "Leave: 2", "SetOP: 3", "DelOP: 4", "Msg:   5",
                           "Kicks: 6"}));
}

class MatrixTest : public ChannelFixture
{
protected:
    Matrix &explorer() { return matrix(); }
    QStringList listed()
    {
        QStringList lines;
        for (int i = 0; i < explorer().List1->count(); ++i)
            lines << explorer().List1->item(i)->text();
        return lines;
    }
    // The channel's own view is the top node and the other views are its children, numbered from
    // 2: view 2 is the child at index 0, view 3 the one at index 1. It looks at the first channel
    // only, which is enough while the Lobby is the only one.
    QTreeWidgetItem *node(int view)
    {
        QTreeWidgetItem *channel = explorer().Explore->topLevelItem(0);
        return view == Matrix::ViewChannel ? channel : channel->child(view - 2);
    }
    // The ban view of the Lobby, with the server's answer listed.
    void showBans(const QString &answer)
    {
        explorer().ShowChannel(QStringLiteral("Lobby"));
        // Choosing the channel sends the request. Reading the sent lines also empties them, so a
        // test that goes on from here sees only what it causes itself.
        ASSERT_EQ(sentLines(), QStringList{QStringLiteral("clLobby")});
        // The answer repeats the command and the channel before the triples, and the line feed
        // ends the line.
        receive(QStringLiteral("clLobby#") + answer + u'\n');
    }
};

TEST_F(MatrixTest, AChannelWindowBringsItsNodeAndTakesItAway)
{
    // The fixture has already opened the Lobby's window, so its node is there before the test does
    // anything.
    ASSERT_EQ(explorer().Explore->topLevelItemCount(), 1);
    QTreeWidgetItem *lobby = node(Matrix::ViewChannel);
    EXPECT_EQ(lobby->text(0), QStringLiteral("Lobby"));
    QStringList children;
    for (int i = 0; i < lobby->childCount(); ++i)
        children << lobby->child(i)->text(0);
    EXPECT_EQ(children, (QStringList{"Banliste", "Statistiken", "Https & eMails", "Sonstiges"}));
    m_window->close();
    EXPECT_EQ(explorer().Explore->topLevelItemCount(), 0);
}

TEST_F(MatrixTest, SelectingTheChannelFetchesItsBanListButActivationDoesNot)
{
    showBans(QStringLiteral("1.2.3.4#1700000000#Spam#"));
    EXPECT_EQ(explorer().Label1->text(), QStringLiteral("Ban: Lobby"));
    EXPECT_EQ(listed(),
              QStringList{QStringLiteral("1.2.3.4\t") + Srv::Unix2Normal(QStringLiteral("1700000000")) +
                          QStringLiteral("\tSpam")});
    // The event is sent by hand, so the result does not depend on a window manager. Activation
    // must neither ask the server again nor clear the rows; the button below does ask again.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&explorer(), &activate);
    EXPECT_EQ(sentLines(), QStringList{});
    EXPECT_EQ(listed().size(), 1);
    explorer().Command1->click();
    EXPECT_EQ(sentLines(), QStringList{QStringLiteral("clLobby")});
}

TEST_F(MatrixTest, BanColumnsLineUpWhateverTheNickLengths)
{
    showBans(QStringLiteral("Stoerenfried#1700000000#Admin#Bo#1700003600#Admin#"));
    // The columns are made only when a line is drawn. The longest nick has 12 characters and two
    // blanks follow it, so "Bo" is filled up with 12 blanks to the same width of 14.
    const auto *delegate = qobject_cast<QStyledItemDelegate *>(explorer().List1->itemDelegate());
    ASSERT_TRUE(delegate);
    QStringList shown;
    for (int i = 0; i < explorer().List1->count(); ++i)
        shown << delegate->displayText(explorer().List1->item(i)->text(), QLocale());
    const QString t1 = Srv::Unix2Normal(QStringLiteral("1700000000"));
    const QString t2 = Srv::Unix2Normal(QStringLiteral("1700003600"));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Stoerenfried  ") + t1 + QStringLiteral("  Admin"),
                                  QStringLiteral("Bo            ") + t2 + QStringLiteral("  Admin")}));
    // The lines themselves keep their tabs: the actions read the nick from them.
    EXPECT_EQ(listed().value(1), QStringLiteral("Bo\t") + t2 + QStringLiteral("\tAdmin"));
}

TEST_F(MatrixTest, ViewsShowCountersAddressesAndPageText)
{
    // One character over the limit, so the view has to show the cut form.
    slot().Topic = QString(43, u'a');
    slot().UrlList = QStringLiteral("anna#http://a.example/#");
    explorer().show();
    explorer().Explore->setCurrentItem(node(Matrix::ViewPageText));
    EXPECT_EQ(explorer().Label1->text(), QStringLiteral("Snt: Lobby"));
    EXPECT_EQ(listed(), QStringList{QString(42, u'a') + QStringLiteral("...")});
    explorer().Explore->setCurrentItem(node(Matrix::ViewAddresses));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("anna\thttp://a.example/")});
    explorer().Explore->setCurrentItem(node(Matrix::ViewStatistics));
    // The three users are those of the fixture's Lobby; the test adds none.
    EXPECT_EQ(listed().value(1), QStringLiteral("User:  3"));
    // These views are drawn from the slot alone, so changing between them costs no request.
    EXPECT_EQ(sentLines(), QStringList{});
}

TEST_F(MatrixTest, BansAreLiftedOneOrAll)
{
    showBans(QStringLiteral("1.2.3.4#1700000000#Spam#"));
    // DebanMark works on the current row, so one has to be chosen first.
    explorer().List1->setCurrentRow(0);
    explorer().DebanMark();
    // The ban is lifted by the first field of the row, and the list is then fetched again, so the
    // window shows the server's state and not its own guess. DebanAll does the same with "*" in
    // place of the name.
    EXPECT_EQ(sentLines(), (QStringList{QStringLiteral("cBLobby#1.2.3.4"), QStringLiteral("clLobby")}));
    explorer().DebanAll();
    EXPECT_EQ(sentLines(), (QStringList{QStringLiteral("cBLobby#*"), QStringLiteral("clLobby")}));
    // Outside the ban view nothing is lifted.
    explorer().Explore->setCurrentItem(node(Matrix::ViewStatistics));
    explorer().DebanAll();
    EXPECT_EQ(sentLines(), QStringList{});
}

TEST_F(MatrixTest, NsLookupOfANickReportsTheFailureWithoutTheQuestion)
{
    showBans(QStringLiteral("anna#1700000000#Spam#"));
    explorer().List1->setCurrentRow(0);
    // The row holds a nick and no address, so the lookup ends with a line in the console and opens
    // no box.
    explorer().nslook();
    EXPECT_TRUE(consoleText().contains(QStringLiteral("\"anna\" ist keine gültige IP-Adresse.")));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(MatrixTest, AddressLinesOpenOnlyWebAndMailAddresses)
{
    // Three lines are listed, but only the last has an address that may be opened. The other two
    // stay visible and do nothing.
    slot().UrlList = QStringLiteral("a#javascript:alert(1)#b#file:///etc/passwd#c#http://a.example/#");
    explorer().show();
    explorer().Explore->setCurrentItem(node(Matrix::ViewAddresses));
    ASSERT_EQ(explorer().List1->count(), 3);
    for (int row = 0; row < 3; ++row) {
        QListWidgetItem *item = explorer().List1->item(row);
        explorer().List1->setCurrentItem(item);
        emit explorer().List1->itemDoubleClicked(item);
    }
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(
        m_opened.constFirst().contains(QStringLiteral("redirect.php?url=http%3A%2F%2Fa%2Eexample%2F")));
}

TEST_F(MatrixTest, OpensOverTheProgramsWindowAndThenStaysWhereItWasLeft)
{
    QWidget &frame = prog().mainMdi();
    frame.setGeometry(100, 80, 600, 450);
    frame.show();
    explorer().ShowChannel(QStringLiteral("Lobby"));
    // The centres may differ by a few pixels, for example from rounding when a size is odd.
    EXPECT_LE((explorer().geometry().center() - frame.geometry().center()).manhattanLength(), 4);
    explorer().move(10, 20);
    explorer().hide();
    // Only the first showing places the window over the frame. A second centring here would undo
    // the move to 10, 20.
    explorer().ShowChannel(QStringLiteral("Lobby"));
    EXPECT_EQ(explorer().pos(), QPoint(10, 20));
}

TEST_F(MatrixTest, ClosingOnlyHides)
{
    explorer().show();
    explorer().close();
    EXPECT_FALSE(explorer().isVisible());
    // The node outlives the closing, so the tree is complete when the window is shown again.
    EXPECT_EQ(explorer().Explore->topLevelItemCount(), 1);
}
