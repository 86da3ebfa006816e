// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ChatFixtures.h"

#include "chat/ChatSlots.h"
#include "chat/ShortTexte.h"
#include "chat/Userliste.h"
#include "chat/VexButton.h"
#include "chat/VexRichText.h"
#include "chat/mChannel.h"
#include "core/protocol/ServerConnection.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "tools/Matrix.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>

// The operator bar and the quick-text bar of the channel window.
class ChannelOperatorTest : public ChannelFixture
{
protected:
    // Fills the quick-text table the tests below read from; a window shows these entries as its
    // category tabs and button captions.
    void beforeJoin() override
    {
        // The first index is the category, the second the entry. Entry 0 holds only the category's
        // name and entries from 1 on hold a caption and its text, so in category 1 button 1 is
        // "Hi" and button 2 runs "/kick bert".
        auto &table = prog().tables().ShortTextTable;
        table[1][0].Name1 = QStringLiteral("Gruss");
        table[1][1] = {QStringLiteral("Hi"), QStringLiteral("Hallo /me hier"), {}, {}};
        table[1][2] = {QStringLiteral("Befehl"), QStringLiteral("/kick bert"), {}, {}};
        table[2][0].Name1 = QStringLiteral("Zweite");
        table[2][1] = {QStringLiteral("Tschau"), QStringLiteral("Bis bald"), {}, {}};
    }
    // Each nick is followed by a second field, here 0 for all four. The order gives the list
    // positions that mark() uses: 1 anna, 2 anton, 3 bert, 4 carl.
    QString lobbyNicks() const override { return QStringLiteral("anna#0#anton#0#bert#0#carl#0#"); }

    // Marks the nicks at these list positions (1-based), as Ctrl-clicks would.
    void mark(std::initializer_list<int> positions)
    {
        // A failed ASSERT in here leaves only this helper, not the test that called it.
        Userliste *list = m_window->Userliste();
        list->window()->show();
        list->show();
        // Ten rows are more than the four nicks need, so each position clicked below lies inside
        // the widget.
        list->resize(160, 10 * list->RowHeight());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        bool first = true;
        for (int r : positions) {
            // Aims at the middle of the row so that the click cannot land on a neighbour: with
            // rows 16 high, position 3 gives y = 2 * 16 + 8 = 40.
            const QPoint at(40, (r - 1) * list->RowHeight() + list->RowHeight() / 2);
            // The first click is plain and the later ones carry Ctrl, so each of them adds to the
            // marking instead of replacing it.
            QTest::mouseClick(list, Qt::LeftButton, first ? Qt::KeyboardModifiers{} : Qt::ControlModifier,
                              at);
            first = false;
        }
    }
};

TEST_F(ChannelOperatorTest, ButtonsActOnEveryMarkedNickInOrder)
{
    mark({1, 2, 4}); // anna, anton, carl
    ASSERT_EQ(m_window->Userliste()->GetMark(), QStringLiteral("anna#anton#carl#"));
    m_window->OperatorAction(4);
    EXPECT_EQ(sentLines(), (QStringList{QStringLiteral("ckLobby#anna"), QStringLiteral("ckLobby#anton"),
                                        QStringLiteral("ckLobby#carl")}));
    // Action 0 sends two lines per nick and finishes the pair before it turns to the next nick.
    // The lines of action 4 are not in this list, because sentLines() hands out only what was sent
    // since its last call.
    m_window->OperatorAction(0);
    EXPECT_EQ(sentLines(), (QStringList{QStringLiteral("cbLobby#anna"), QStringLiteral("ckLobby#anna"),
                                        QStringLiteral("cbLobby#anton"), QStringLiteral("ckLobby#anton"),
                                        QStringLiteral("cbLobby#carl"), QStringLiteral("ckLobby#carl")}));
}

struct ButtonCase
{
    // The argument for OperatorAction() and the lines it must send, in order; an empty list means
    // that nothing may go out.
    int index;
    std::vector<const char *> sent;
};

TEST_F(ChannelOperatorTest, EachButtonSendsItsCommand)
{
    mark({3}); // bert
    // Action 5 appends this text as its last field, which gives "cwLobby#bert#Ruhe".
    prog().tables().PersonalsTable[6].Text = QStringLiteral("Ruhe");
    const ButtonCase cases[] = {
        {0, {"cbLobby#bert", "ckLobby#bert"}},
        {1, {"clLobby"}}, // the explorer shows the ban list afresh
        {2, {"cVLobby#bert"}},
        {3, {"cvLobby#bert"}},
        {4, {"ckLobby#bert"}},
        {5, {"cwLobby#bert#Ruhe"}},
        {6, {"coLobby#bert"}},
        {7, {"cOLobby#bert"}},
        {8, {"uibert"}},
        {9, {"uwbert#test"}}, // the profile option is off
        {10, {}},
        {-1, {}},
    };
    // Bert is marked once and stays marked through all rounds, so every action here works on the
    // same nick. The indices 10 and -1 lie outside the bar and must stay silent.
    for (const ButtonCase &c : cases) {
        m_window->OperatorAction(c.index);
        QStringList expected;
        for (const char *line : c.sent)
            expected << QString::fromUtf8(line);
        EXPECT_EQ(sentLines(), expected) << c.index;
    }
}

TEST_F(ChannelOperatorTest, ABarClickWithNothingMarkedActsOnceWithAnEmptyNick)
{
    // This action concerns the channel and not a nick, so it works without a marking: the explorer
    // opens with Lobby selected and one line asks for the list.
    m_window->OperatorAction(1);
    EXPECT_TRUE(matrix().isVisible());
    EXPECT_EQ(matrix().GetSelectText(), QStringLiteral("Lobby"));
    EXPECT_EQ(sentLines(), QStringList{QStringLiteral("clLobby")});
    // Goes through the bar's signal to cover the connection to the window as well. With nothing
    // marked the action still runs once, and nothing follows the last # of the line.
    emit m_window->ShortButton()->OperatorClick(6);
    EXPECT_EQ(sentLines(), QStringList{QStringLiteral("coLobby#")});
}

TEST_F(ChannelOperatorTest, CategoryTabsAndCaptionsComeFromTheTable)
{
    // Tab i stands for table row i + 1, and caption i for entry i + 1 of that row.
    QTabBar *tabs = m_window->ShortWahl();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Gruss"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Zweite"));
    // A new window starts on the second category.
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(m_window->ShortTexte()->Captions()[0], QStringLiteral("Tschau"));
    EXPECT_TRUE(m_window->ShortTexte()->Captions()[1].isEmpty());
    tabs->setCurrentIndex(0);
    EXPECT_EQ(m_window->ShortTexte()->Captions()[0], QStringLiteral("Hi"));
    EXPECT_EQ(m_window->ShortTexte()->Captions()[1], QStringLiteral("Befehl"));

    // No categories: no tabs, and a click finds no text.
    prog().tables().ShortTextTable[1][0].Name1.clear();
    // SetNewAreas() builds the tabs anew from the table. Row 2 still has its name, yet no tab is
    // left: the empty name in row 1 ends the list.
    m_window->SetNewAreas();
    EXPECT_EQ(tabs->count(), 0);
    m_window->QuickTextClick(1);
    EXPECT_TRUE(sentLines().isEmpty());
}

TEST_F(ChannelOperatorTest, QuickTextClickRunsTheTextAndASecondClickSoonAfterWaits)
{
    // The window starts on the second category, which has no button 2, so the first one must be
    // chosen before the click.
    m_window->ShortWahl()->setCurrentIndex(0);
    emit m_window->ShortTexte()->MouseClick(2);
    // The button's text is run like a typed line: the command is carried out, and the text lands
    // in the input history.
    EXPECT_EQ(sentLines(), QStringList{QStringLiteral("ckLobby#bert")});
    EXPECT_EQ(m_window->InputHistory()[1], QStringLiteral("/kick bert"));
    // This click falls into the waiting time started by the first one. Its text is dropped, and
    // the notice is printed in the window instead.
    emit m_window->ShortTexte()->MouseClick(1);
    EXPECT_TRUE(sentLines().isEmpty());
    EXPECT_EQ(shown(), QStringList{QStringLiteral(
                           "Bitte warte noch einen Moment, bis du die Buttons das Nächstemal einsetzt.")});
}

TEST_F(ChannelOperatorTest, ActionButtonAsksForTheEmote)
{
    // The answer has to be ready before the click, because the box opens and is answered inside
    // QuickTextClick(). Button 0 has no text in the table; it asks for one and puts "/me " in
    // front.
    answerText(QStringLiteral("winkt"));
    m_window->QuickTextClick(0);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Emote Text"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Bitte Emote eingeben"));
    EXPECT_EQ(sentLines(), QStringList{QStringLiteral("csLobby#/me winkt")});
}

TEST_F(ChannelOperatorTest, CancelledEmoteSendsNothing)
{
    // A cancelled box must not leave a bare "/me" on the wire.
    answerNext({BtnCancel, false, {}});
    m_window->QuickTextClick(0);
    EXPECT_TRUE(sentLines().isEmpty());
}

TEST_F(ChannelOperatorTest, HoverShowsTheTextWithTheOwnNick)
{
    m_window->ShortWahl()->setCurrentIndex(0);
    QLabel *panel = prog().mainMdi().statusPanel(1);
    // The preview puts the own nick in place of "/me" within the text, so "Hallo /me hier" reads
    // "Hallo Tester hier". Button 0 has no table text and shows a fixed hint.
    emit m_window->ShortTexte()->HoverButton(1);
    EXPECT_EQ(panel->text(), QStringLiteral("Hallo Tester hier"));
    emit m_window->ShortTexte()->HoverButton(0);
    EXPECT_EQ(panel->text(), QStringLiteral("Aktion ausführen"));
}

TEST_F(ChannelOperatorTest, DisconnectGreysTheOperatorBar)
{
    // Brings button 4 to State 0 first; without that start, the State 1 expected after the
    // disconnect would prove nothing.
    prog().chatSlots().ChannelSlot[size_t(m_window->ChannelIndex)].OwnLevel = 2;
    m_window->ShortButton()->Disable(3);
    ASSERT_EQ(m_window->ShortButton()->Buttons()[4].State, 0);
    prog().tables().OptionFlags[2] = false;
    srv().connection().Ende();
    // Button 4 is greyed while button 8 remains usable, and the level held in the channel is gone
    // with the connection.
    EXPECT_EQ(m_window->ShortButton()->Buttons()[4].State, 1);
    EXPECT_EQ(m_window->ShortButton()->Buttons()[8].State, 0);
    EXPECT_EQ(prog().chatSlots().ChannelSlot[size_t(m_window->ChannelIndex)].OwnLevel, 0);
    EXPECT_TRUE(shown().contains(QStringLiteral("[Verbindung zum Server wurde getrennt]")));
}

TEST_F(ChannelOperatorTest, QuickTextBarsShowOnlyWithTheirOption)
{
    m_window->resize(600, 400);
    prog().tables().OptionFlags[9] = true;
    // Changing the flag moves nothing by itself; the layout reads it when FormResize() runs.
    m_window->FormResize(1);
    // isVisibleTo() asks whether the control would show along with its window, so the result does
    // not depend on the window being on screen.
    EXPECT_TRUE(m_window->ShortWahl()->isVisibleTo(m_window));
    EXPECT_TRUE(m_window->ShortTexte()->isVisibleTo(m_window));
    // From top to bottom: input line, category tabs, quick-text buttons. QRect::bottom() is the
    // last row inside the rectangle, hence the + 1 further down where two controls must touch.
    EXPECT_GE(m_window->ShortWahl()->y(), m_window->Text1()->geometry().bottom());
    EXPECT_GE(m_window->ShortTexte()->y(), m_window->ShortWahl()->geometry().bottom());
    EXPECT_LE(m_window->ShortTexte()->geometry().bottom(), m_window->height());
    // The operator bar sits right below the nick list.
    EXPECT_EQ(m_window->ShortButton()->y(), m_window->Userliste()->geometry().bottom() + 1);
    EXPECT_EQ(m_window->ShortButton()->x(), m_window->Userliste()->x());

    prog().tables().OptionFlags[9] = false;
    m_window->FormResize(1);
    EXPECT_FALSE(m_window->ShortWahl()->isVisibleTo(m_window));
    EXPECT_FALSE(m_window->ShortTexte()->isVisibleTo(m_window));
    // Without the bars the input line moves down to the last pixel row, 399 in a window 400 high.
    EXPECT_EQ(m_window->Text1()->geometry().bottom(), m_window->height() - 1);
}
