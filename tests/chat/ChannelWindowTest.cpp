// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ChatFixtures.h"

#include "chat/ChatSlots.h"
#include "chat/ChatWindow.h"
#include "chat/ShortTexte.h"
#include "chat/Userliste.h"
#include "chat/VexButton.h"
#include "chat/VexRichText.h"
#include "chat/WindowMode.h"
#include "chat/mChannel.h"
#include "core/chat/TaskTable.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabBar>

// The channel window: typed lines, printed lines, closing.
class ChannelWindowTest : public ChannelFixture
{
};

TEST_F(ChannelWindowTest, TypedTextGoesOutThroughTheMacros)
{
    // A # inside the text is sent as it is, and a macro in the middle of the line is replaced by
    // its value.
    type(QStringLiteral("hallo # /version"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csLobby#hallo # ") +
                                    QString::number(KOVRA_VERSION_MAJOR) + u'.' +
                                    QString::number(KOVRA_VERSION_MINOR)));
    // "/ooc" wraps the whole rest of the line in brackets behind "/me"; the "/time" within it
    // stays plain text and is not expanded.
    type(QStringLiteral("/ooc bin gleich /time da"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csLobby#/me [bin gleich /time da]")));
    // An unknown command word is sent with its prefix.
    type(QStringLiteral(".wort"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csLobby#.wort")));
    EXPECT_TRUE(m_window->Text1()->text().isEmpty());
}

TEST_F(ChannelWindowTest, BlankLinesAreNeitherSentNorKept)
{
    // InputHistory()[1] is the newest line. If the blanks had been kept, they would stand in [2]
    // behind "echt".
    type(QStringLiteral("   "));
    type(QStringLiteral("echt"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csLobby#echt")));
    EXPECT_EQ(m_window->InputHistory()[1], QStringLiteral("echt"));
    EXPECT_TRUE(m_window->InputHistory()[2].isEmpty());
}

TEST_F(ChannelWindowTest, HistoryKeepsThirtyLinesOnceEach)
{
    QLineEdit *input = m_window->Text1();
    // The repeated "eins" takes one place only, so three typed lines leave two entries: [1] "zwei"
    // and [2] "eins".
    type(QStringLiteral("eins"));
    type(QStringLiteral("eins"));
    type(QStringLiteral("zwei"));
    EXPECT_EQ(m_window->InputHistory()[1], QStringLiteral("zwei"));
    EXPECT_EQ(m_window->InputHistory()[2], QStringLiteral("eins"));
    EXPECT_TRUE(m_window->InputHistory()[3].isEmpty());

    // Up walks towards older lines, starting with the newest, and Down walks back.
    QTest::keyClick(input, Qt::Key_Up);
    EXPECT_EQ(input->text(), QStringLiteral("zwei"));
    QTest::keyClick(input, Qt::Key_Up);
    QTest::keyClick(input, Qt::Key_Up); // beyond the last one stays there
    EXPECT_EQ(input->text(), QStringLiteral("eins"));
    // The caret goes to the end of the recalled line, behind the four letters of "eins", ready for
    // typing on.
    EXPECT_EQ(input->cursorPosition(), 4);
    QTest::keyClick(input, Qt::Key_Down);
    EXPECT_EQ(input->text(), QStringLiteral("zwei"));
    // Going down past the newest entry leaves the history and empties the input line.
    QTest::keyClick(input, Qt::Key_Down);
    EXPECT_TRUE(input->text().isEmpty());

    // The list has 30 places, so 31 new lines push out everything before z2: place k holds z(32 -
    // k), which makes [1] z31 and [30] z2.
    for (int i = 1; i <= 31; ++i)
        m_window->AllroundCommand(QStringLiteral("z") + QString::number(i), false);
    EXPECT_EQ(m_window->InputHistory()[1], QStringLiteral("z31"));
    EXPECT_EQ(m_window->InputHistory()[30], QStringLiteral("z2"));
}

// Completion changes the input line only: a completed command line waits for Enter, and no key
// but Tab completes (a stranger's nick must never turn a paste or a colon into a sent line).
TEST_F(ChannelWindowTest, TabCompletesANickAndOnlyEnterSends)
{
    QLineEdit *input = m_window->Text1();
    // Only the last word before the caret is completed: "ber" becomes "bert", what stands before
    // it is kept, and the caret ends up behind the nick, at 3 + 4 = 7.
    QTest::keyClicks(input, QStringLiteral("hi ber"));
    QTest::keyClick(input, Qt::Key_Tab);
    EXPECT_EQ(input->text(), QStringLiteral("hi bert"));
    EXPECT_EQ(input->cursorPosition(), 7);

    input->clear();
    QTest::keyClicks(input, QStringLiteral("/me an"));
    QTest::keyClick(input, Qt::Key_Tab);
    EXPECT_EQ(input->text(), QStringLiteral("/me anna"));

    input->clear();
    // The risky case: this line would kick somebody if completing it also sent it. It has to sit
    // in the input until Return is pressed.
    QTest::keyClicks(input, QStringLiteral("/kick an"));
    QTest::keyClick(input, Qt::Key_Tab);
    EXPECT_EQ(input->text(), QStringLiteral("/kick anna"));
    EXPECT_TRUE(sentLines().isEmpty());
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("ckLobby#anna")));

    // Keys pressed for something else never complete.
    QGuiApplication::clipboard()->clear();
    struct OtherKey
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Ctrl+V is a real paste, so the clipboard is emptied beforehand; otherwise foreign text could
    // get into the line and upset the checks.
    for (const OtherKey k :
         {OtherKey{Qt::Key_Control, Qt::ControlModifier}, OtherKey{Qt::Key_V, Qt::ControlModifier},
          OtherKey{Qt::Key_Colon, Qt::ShiftModifier}, OtherKey{Qt::Key_Period, Qt::ShiftModifier}}) {
        // setText() puts the caret at the end, so every round starts with "an" ready to be
        // completed, and only the key decides whether it is.
        input->setText(QStringLiteral("/msg an"));
        QTest::keyClick(input, k.key, k.modifiers);
        // The colon and the period may add their own character, so the line is compared by its
        // beginning.
        EXPECT_TRUE(input->text().startsWith(QStringLiteral("/msg an"))) << input->text().toStdString();
        EXPECT_FALSE(input->text().contains(QStringLiteral("anna"))) << int(k.key);
    }
    EXPECT_TRUE(sentLines().isEmpty());

    // A blank before the caret leaves the line as it is.
    input->clear();
    // The word before the caret is empty here, and an empty word must not match the first nick in
    // the list.
    QTest::keyClicks(input, QStringLiteral("an "));
    QTest::keyClick(input, Qt::Key_Tab);
    EXPECT_EQ(input->text(), QStringLiteral("an "));
}

TEST_F(ChannelWindowTest, PrintedLinesTakeTheirForms)
{
    // Puts one nick of the table on the friend list, to show that a friend's line is printed in
    // the same plain form as others.
    prog().srv().people().setFriendList(QStringLiteral("#freund#"));
    struct Row
    {
        QString text;
        QString nick;
        QString line;
        QString left; // what the caller's text becomes
    };
    // The command word is matched without regard to case and cut off when text follows it. With
    // nothing behind it, "/me" or "/echo" stays and serves as the text itself, though the line
    // still takes the form of that command.
    const Row rows[] = {
        {QStringLiteral("/me"), QStringLiteral("anna"), QStringLiteral("anna /me"), QStringLiteral("/me")},
        {QStringLiteral("/ME lacht"), QStringLiteral("anna"), QStringLiteral("anna lacht"),
         QStringLiteral("lacht")},
        {QStringLiteral("/echo x"), QStringLiteral("anna"), QStringLiteral("[>>] x (by anna)"),
         QStringLiteral("x")},
        {QStringLiteral("/echo"), QStringLiteral("anna"), QStringLiteral("[>>] /echo (by anna)"),
         QStringLiteral("/echo")},
        {QStringLiteral("hallo"), QStringLiteral("freund"), QStringLiteral("freund: hallo"),
         QStringLiteral("hallo")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        // Empties the view, so that shown() returns this row's line alone.
        m_window->CLSs();
        // PrintText() changes the string it is given, so it gets a copy and the row stays intact
        // for the comparison.
        QString text = row.text;
        m_window->PrintText(text, row.nick);
        EXPECT_EQ(shown(), QStringList{row.line});
        EXPECT_EQ(text, row.left);
    }
}

TEST_F(ChannelWindowTest, TopicLineFollowsOptionSeven)
{
    // With the flag set an empty topic prints nothing. With it cleared even an empty topic adds a
    // line, so the count goes from 1 for "Thema" to 2.
    prog().tables().OptionFlags[7] = true;
    m_window->GetCanvas(QString(), ColourTopic);
    EXPECT_EQ(m_window->VexRTF()->lineCount(), 0);
    m_window->GetCanvas(QStringLiteral("Thema"), ColourTopic);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("[Topic] Thema")});
    prog().tables().OptionFlags[7] = false;
    m_window->GetCanvas(QString(), ColourTopic);
    EXPECT_EQ(m_window->VexRTF()->lineCount(), 2);
}

TEST_F(ChannelWindowTest, ClosingLeavesTheChannelAndFreesTheSlotOnce)
{
    // Read before closing, since the slot is examined after the window has given it up.
    const int index = m_window->ChannelIndex;
    // Gives the fields values that differ from an empty slot, to tell what closing wipes from what
    // it keeps: SntList survives, while UrlList, Topic and the counter are reset.
    slot().SntList = QStringLiteral("#bleibt#");
    slot().UrlList = QStringLiteral("x#y#");
    slot().StatMsg = 5;
    CloseChildWindow(m_window);
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("cJLobby")));
    ChatSlot &s = prog().chatSlots().ChannelSlot[size_t(index)];
    EXPECT_FALSE(s.Busy);
    EXPECT_EQ(s.SntList, QStringLiteral("#bleibt#"));
    EXPECT_TRUE(s.UrlList.isEmpty());
    EXPECT_TRUE(s.Topic.isEmpty());
    EXPECT_EQ(s.StatMsg, 0);
    // The window's entry in the task table goes together with the slot, and the lookup by index no
    // longer finds a window.
    EXPECT_EQ(prog().tasks().FindTaskByIndex(TaskChannel, index), -1);
    EXPECT_EQ(ChannelWindow(index), nullptr);

    // The slot goes to the next channel before the old window is gone; its end touches nothing.
    receive(QStringLiteral("cqNeu#x#\n"));
    // Closing has freed the slot although the old window object still exists, so the new channel
    // gets the same index.
    EXPECT_EQ(program().session().ChannelIndexOf(QStringLiteral("Neu")), index);
    // m_window turns null once the old window is destroyed. Only then do the checks below mean
    // something: its end must not free the slot or remove the task entry a second time, as both
    // now belong to "Neu".
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_window.isNull(); }));
    EXPECT_TRUE(prog().chatSlots().ChannelSlot[size_t(index)].Busy);
    EXPECT_NE(prog().tasks().FindTaskByIndex(TaskChannel, index), -1);
    srv().SendChannel(QStringLiteral("Neu"), QStringLiteral("marker"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csNeu#marker")));
}

TEST_F(ChannelWindowTest, NickListTargetAndCollectedLinks)
{
    // The list already delivers its nicks in the nick#nick# form, so they become the popup target
    // unchanged.
    emit m_window->Userliste()->popupTargetChanged(QStringLiteral("anna#bert#"));
    EXPECT_EQ(frameState().PopupTarget, QStringLiteral("anna#bert#"));
    emit m_window->VexRTF()->MatrixFound(QStringLiteral("http://a.example"), QStringLiteral("anna"));
    // The same link from a second nick is not collected again; the entry keeps the nick that sent
    // it first.
    emit m_window->VexRTF()->MatrixFound(QStringLiteral("http://a.example"), QStringLiteral("bert"));
    EXPECT_EQ(slot().UrlList, QStringLiteral("anna#http://a.example#"));
    // The signal brings text reaching back over a line break. Only the last line counts: "anna:"
    // loses its colon and gets the closing #.
    emit m_window->VexRTF()->USERMouseR(QStringLiteral("xx\r\nanna:"));
    EXPECT_EQ(frameState().PopupTarget, QStringLiteral("anna#"));
}

TEST_F(ChannelWindowTest, ActivationMakesTheChannelCurrent)
{
    receive(QStringLiteral("cqAnders#x#\n"));
    mChannel *other = ChannelWindow(program().session().ChannelIndexOf(QStringLiteral("Anders")));
    ASSERT_NE(other, nullptr);
    // Cleared so that "Lobby" can only come from the activation below and not from an earlier
    // step.
    frameState().CurrentChannelName.clear();
    // Inside the frame the window's parent is its QMdiSubWindow, and that is what the MDI area
    // activates.
    auto *sub = qobject_cast<QMdiSubWindow *>(m_window->parentWidget());
    ASSERT_NE(sub, nullptr);
    prog().mainMdi().mdiArea()->setActiveSubWindow(sub);
    EXPECT_EQ(frameState().CurrentChannelName, QStringLiteral("Lobby"));
    EXPECT_EQ(prog().mainMdi().w, prog().tasks().FindTaskByIndex(TaskChannel, m_window->ChannelIndex));
}

TEST_F(ChannelWindowTest, FrameClosesChannelWindowsThroughTheirRelease)
{
    const int index = m_window->ChannelIndex;
    // Closing from the frame must do the same as closing a single window: leave the channel on the
    // server, free the slot and remove the task entry.
    prog().mainMdi().CloseWindows(false);
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("cJLobby")));
    EXPECT_FALSE(prog().chatSlots().ChannelSlot[size_t(index)].Busy);
    EXPECT_EQ(prog().tasks().TaskCount(), 0);
}

// A window too small for every control gives up the nick list in width and the button bars in
// height first, so a line of text and the input line stay as long as the window allows.
TEST_F(ChannelWindowTest, ASmallWindowKeepsALineOfTextAndTheInputLine)
{
    // The bars take part in the layout only with this option on; otherwise the cases could not
    // tell a missing option from a lack of room.
    prog().tables().OptionFlags[9] = true;
    // All sizes are taken from the live controls, so the cases stay at the edge whatever font is
    // in use.
    const QSize readable = ReadableViewSize(m_window->VexRTF());
    const int listWidth = m_window->Userliste()->width();
    const int input = m_window->Text1()->sizeHint().height();
    const int bars = m_window->ShortWahl()->sizeHint().height() + m_window->ShortTexte()->sizeHint().height();
    struct Case
    {
        const char *name;
        QSize size;
        bool list;
        bool bars;
    };
    // Each case sits just above or below a limit. With a list 120 wide and a readable width of
    // 200, the second case is 120 + 200 - 10 = 310 wide: ten too few for both, so the list goes
    // and the text has room again. The third does the same in height, 4 pixels short, and gives up
    // the bars.
    const Case cases[] = {
        {"room for everything",
         {listWidth + readable.width() + 40, input + bars + readable.height() + 40},
         true,
         true},
        {"too narrow for the nick list", {listWidth + readable.width() - 10, 400}, false, true},
        {"too low for the button bars", {600, input + bars + readable.height() - 4}, true, false},
        {"too small for both", {listWidth, input + bars}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_window->resize(c.size);
        m_window->FormResize(1);
        EXPECT_EQ(m_window->Userliste()->isVisibleTo(m_window), c.list);
        // The operator bar sits below the nick list and disappears with it.
        EXPECT_EQ(m_window->ShortButton()->isVisibleTo(m_window), c.list);
        EXPECT_EQ(m_window->ShortTexte()->isVisibleTo(m_window), c.bars);
        const QRect view = m_window->VexRTF()->geometry();
        // The readable size is promised only where the window can hold it at all, even with the
        // list and the bars gone; the smallest case may fall short of that.
        if (c.size.width() >= readable.width() && c.size.height() >= input + readable.height()) {
            EXPECT_GE(view.width(), readable.width());
            EXPECT_GE(view.height(), readable.height());
        }
        // The input line sits right below the text, whole and inside the window.
        const QRect line = m_window->Text1()->geometry();
        EXPECT_EQ(line.top(), view.bottom() + 1);
        EXPECT_EQ(line.height(), input);
        EXPECT_LE(line.bottom(), c.size.height() - 1);
        // Overlap matters only while the list is shown; the geometry of a hidden control says
        // nothing about the layout.
        if (c.list) {
            EXPECT_FALSE(view.intersects(m_window->Userliste()->geometry()));
        }
    }
}
