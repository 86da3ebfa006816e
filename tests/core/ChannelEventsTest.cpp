// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/chat/Slots.h"
#include "core/chat/TaskTable.h"

#include <QRegularExpression>

namespace {

const QString kTime = QStringLiteral("\\d\\d:\\d\\d:\\d\\d");

} // namespace

// Channel events arriving through the receive path, with no window: the task marks, the boxes
// and the lines they send.
class ChannelEventsTest : public LoggedInSession
{
protected:
    void line(const QString &text) { receive(text + u'\n'); }

    // The channel in slot `slot`, as its window registers it when it opens and comes to the front.
    void openChannel(const QString &channel, int slot)
    {
        ChatSlot &s = session().chatSlots().ChannelSlot[size_t(slot)];
        s.Busy = true;
        s.Name = channel;
        session().tasks().AddTaskEntry(1, 1, channel, TaskChannel, slot);
        session().tasks().active = qint16(session().tasks().FindTaskByIndex(TaskChannel, slot));
    }
};

// A greeting that asks for input asks once the join line's handler has returned; the lines
// behind the join are handled meanwhile.
TEST_F(ChannelEventsTest, AGreetingWithInputAsksAfterTheHandler)
{
    session().tables().PersonalsTable[1] = {false, QStringLiteral("Hallo /input")};
    openChannel(QStringLiteral("Lobby"), 0);
    session().chatSlots().ChannelSlot[0].Greet = true;
    answerText(QStringLiteral("carl!"));
    line(QStringLiteral("cjLobby#carl#0\ncsLobby#carl#da bin ich"));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(m_ui->calls.contains(QStringLiteral("channelText 0 carl da bin ich")));
    showPendingBoxes();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Input"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csLobby#Hallo carl!")));
}

TEST_F(ChannelEventsTest, AttentionMarkOnlyForOurNickInSomeoneElsesLine)
{
    openChannel(QStringLiteral("Eins"), 0);
    openChannel(QStringLiteral("Zwei"), 1); // the newer window is the active task
    const int task =
        session().tasks().FindTaskByIndex(TaskChannel, session().ChannelIndexOf(QStringLiteral("Eins")));
    struct Row
    {
        QString line;
        int level;
        int mark;
    };
    const Row rows[] = {
        {QStringLiteral("csEins#anna#hallo tester"), 1, 0},   // other letter case: plain mark
        {QStringLiteral("csEins#Tester#hallo Tester"), 0, 0}, // own line: no mark
        {QStringLiteral("csEins#anna#hallo Tester"), 1, -1},  // attention
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line.toStdString());
        TaskEntry &entry = session().tasks().at(task);
        entry.ActivityLevel = 0;
        entry.ActivityMark = 0;
        line(row.line);
        EXPECT_EQ(entry.ActivityLevel, row.level);
        EXPECT_EQ(entry.ActivityMark, row.mark);
    }
}

TEST_F(ChannelEventsTest, JoinRefusalsShowTheirBoxes)
{
    struct Row
    {
        QString reason;
        QString title;
        QString text;
    };
    const Row rows[] = {
        {QStringLiteral("1"), QStringLiteral("Kein Login"),
         QStringLiteral("^Der Zutritt zu Lobby wurde dir verweigert\\. ")},
        {QStringLiteral("3"), QStringLiteral("Kein Login"),
         QStringLiteral("^Der Zutritt zu Lobby wurde dir verweigert\\. ")},
        {QStringLiteral("2"), QStringLiteral("Kein Login"),
         QStringLiteral("^Lobby ist voll\\. Versuch es später nochmal\\. ")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.reason.toStdString());
        m_boxes.clear();
        line(QStringLiteral("cXLobby#") + row.reason);
        showPendingBoxes();
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].title, row.title);
        EXPECT_EQ(m_boxes[0].bar, BarOk);
        EXPECT_TRUE(QRegularExpression(row.text + kTime + u'$').match(m_boxes[0].text).hasMatch())
            << m_boxes[0].text.toStdString();
    }
    m_boxes.clear();
    line(QStringLiteral("cXLobby#5"));
    line(QStringLiteral("cXLobby#abc"));
    showPendingBoxes();
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ChannelEventsTest, ClosedRoomAsksForThePassword)
{
    answerNext({BtnCancel, false, {}});
    answerText(QString());
    answerText(QStringLiteral("1"));
    answerText(QStringLiteral("geheim#x"));
    for (int i = 0; i < 4; ++i)
        line(QStringLiteral("cXLobby#4"));
    showPendingBoxes();
    ASSERT_EQ(m_boxes.size(), 4u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Geschlossener Raum"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Kennwort:"));
    EXPECT_EQ(m_boxes[0].kind, KindInput);
    // A typed "1" is a password like any other; cancel and an empty answer send nothing.
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("cjLobby#1")));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("cjLobby#geheim#x")));
}
