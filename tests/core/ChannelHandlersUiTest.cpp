// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/chat/Slots.h"
#include "core/chat/TaskTable.h"

#include "core/common/TextCore.h"

#include <QRegularExpression>

#include <functional>

#include <vector>

namespace {

// The channel Lobby is open in slot 3; Keller's window was closed (its slot keeps the name).
constexpr int kLobby = 3;
constexpr int kKeller = 5;

struct HandlerCase
{
    const char *line;
    std::vector<const char *> calls; // "<t>" stands for the time of day
    std::vector<const char *> wire;
    bool greet = false;
};

} // namespace

// What the channel handlers ask of the windows, and what they send, for a line fed to the
// receive path, with no window at all: the core's slot records alone decide what reaches a window.
class ChannelHandlersUiTest : public LoggedInSession
{
protected:
    void SetUp() override
    {
        LoggedInSession::SetUp();
        if (HasFatalFailure())
            return;
        srv().account().setServerName(QStringLiteral("Hauptserver"));
        session().tables().OptionFlags[OptionJoinLeaveMessages] = true;
        session().tables().OptionFlags[OptionOpMessages] = true;
        session().tables().PersonalsTable[1].Text = QStringLiteral("Willkommen!");
        session().tables().PersonalsTable[2] = {true, QStringLiteral("Danke, /user!")};
        ChatSlot &lobby = session().chatSlots().ChannelSlot[kLobby];
        lobby.Busy = true;
        lobby.Name = QStringLiteral("Lobby");
        lobby.Topic = QStringLiteral("Thema");
        // The user looks at Lobby: its lines mark no task button.
        session().tasks().AddTaskEntry(1, 1, lobby.Name, TaskChannel, kLobby);
        session().tasks().active = qint16(session().tasks().FindTaskByIndex(TaskChannel, kLobby));
        session().chatSlots().ChannelSlot[kKeller].Name = QStringLiteral("Keller");
        // The calls from here on.
        installUi();
    }

    QStringList calls() const
    {
        QStringList out;
        static const QRegularExpression time(QStringLiteral("\\d\\d:\\d\\d:\\d\\d"));
        for (QString call : m_ui->calls)
            out << call.replace(time, QStringLiteral("<t>"));
        return out;
    }

    static QStringList strings(const std::vector<const char *> &texts)
    {
        QStringList out;
        for (const char *text : texts)
            out << QString::fromUtf8(text);
        return out;
    }
};

TEST_F(ChannelHandlersUiTest, EachChannelEventAsksTheWindowsAndTheServer)
{
    const std::vector<HandlerCase> cases = {
        {"cjLobby#anna#0",
         {"nickListChanged 3 joined anna", "channelLine 3 5 anna betritt Lobby. <t>",
          "nickListChanged 3 add anna#0"},
         {}},
        {"cjLobby#anna#0",
         {"nickListChanged 3 joined anna", "channelLine 3 5 anna betritt Lobby. <t>",
          "nickListChanged 3 add anna#0"},
         {"csLobby#Willkommen!"},
         true},
        // Our own join: the buttons lose their rights and the topic follows the join line.
        {"cjLobby#tester#0",
         {"nickListChanged 3 joined tester", "ownLevelChanged 3 0",
          "channelLine 3 5 tester betritt Lobby. <t>", "nickListChanged 3 add tester#0",
          "channelLine 3 6 Thema"},
         {}},
        // The operator bits of a join line make the user an operator.
        {"cjLobby#anna#4",
         {"nickListChanged 3 joined anna", "channelLine 3 5 anna betritt Lobby. <t>",
          "nickListChanged 3 add anna#4", "nickListChanged 3 level anna 2",
          "channelLine 3 7 anna wurde von Hauptserver geoppt. <t>."},
         {}},
        {"cJLobby#anna", {"channelLine 3 18 anna verlässt Lobby. <t>", "nickListChanged 3 remove anna"}, {}},
        {"csLobby#anna#hallo #Tester", {"channelText 3 anna hallo #Tester"}, {}},
        {"coLobby#anna#bert",
         {"nickListChanged 3 level anna 2", "channelLine 3 7 anna wurde von bert geoppt. <t>."},
         {}},
        // Our own temporary rights: the thanks, a sound, and the users are asked for again.
        {"coLobby#Tester#bert",
         {"ownLevelChanged 3 2", "playSound 3", "nickListChanged 3 level Tester 2",
          "channelLine 3 7 Tester wurde von bert geoppt. <t>."},
         {"csLobby#Danke, Tester!", "cuLobby"}},
        {"cpLobby#Tester#bert",
         {"ownLevelChanged 3 1", "nickListChanged 3 level Tester 1",
          "channelLine 3 7 Tester wurde von bert geoppt. <t>."},
         {}},
        {"cOLobby#Tester#bert",
         {"playSound 5", "ownLevelChanged 3 0", "nickListChanged 3 level Tester 0",
          "channelLine 3 8 Tester wurde von bert deoppt. <t>."},
         {"cuLobby"}},
        {"cPLobby#anna#bert",
         {"nickListChanged 3 level anna 0", "channelLine 3 8 anna wurde von bert deoppt. <t>."},
         {}},
        {"ckLobby#anna#bert#Spam #2",
         {"channelLine 3 9 anna wurde von bert gekickt. <t>", "channelLine 3 9 [Spam #2]",
          "nickListChanged 3 remove anna"},
         {}},
        {"cVLobby#anna#bert",
         {"channelLine 3 10 anna wurde stummgestellt von bert. <t>", "nickListChanged 3 level anna -1"},
         {}},
        {"cvLobby#anna#bert",
         {"channelLine 3 10 Die Stummschaltung von anna wurde durch bert aufgehoben. <t>",
          "nickListChanged 3 level anna -2"},
         {}},
        {"cTLobby#geheim", {"channelLine 3 9 Channel wurde verschlossen Kennwort: 'geheim'. <t>"}, {}},
        {"cTLobby", {"channelLine 3 9 Der Channel ist jetzt geöffnet. <t>"}, {}},
        {"cwLobby#bert#Lass das", {"channelLine 3 9 Warnung von bert: Lass das. <t>"}, {}},
        {"cWLobby#anna#bert", {"channelLine 3 9 anna wurde von bert verwarnt. <t>"}, {}},
        {"cILobby#bert",
         {"channelLine 3 16 Dieser Channel wurde von bert in der Liste sichtbar gemacht. <t>"},
         {}},
        {"cbLobby#anna#bert#1.2.3.4", {"channelLine 3 9 anna (1.2.3.4) wurde von bert gebannt. <t>"}, {}},
        {"cBLobby#bert#1.2.3.4", {"channelLine 3 9 1.2.3.4 wurde von bert debannt. <t>"}, {}},
        // Every ban lifted: the explorer asks for the list again.
        {"cBLobby#bert#*",
         {"channelLine 3 9 Alle User wurden von bert debannt. <t>", "banListChanged 3 refetch"},
         {}},
        {"clLobby#1.2.3.4#1600000000#Spam#", {"banListChanged 3 shown"}, {}},
        {"clLobby", {}, {}},
        // A second confirmation of our join fills the list again, in the open window.
        {"cqLobby#Neues Thema#anna#0#bert#0#", {"nickListChanged 3 fill anna#0#bert#0#"}, {}},
        // The users of a channel go to the channel-list window, open or not.
        {"cuKeller#anna#0#", {"channelListChanged users Keller anna#0#"}, {}},
        // A channel without its window: the window is asked to open; a window that did not open
        // gets nothing (here none does).
        {"cqKeller#Thema#anna#0#", {"showChannel Keller"}, {}},
        // Events of a channel whose window is closed are dropped.
        {"cjKeller#anna#0", {}, {}},
        {"coKeller#Tester#bert", {}, {}},
        {"csKeller#anna#hallo", {}, {}},
        {"cBKeller#bert#*", {}, {}},
    };
    sentLines();
    for (const HandlerCase &c : cases) {
        SCOPED_TRACE(c.line);
        ChatSlot &lobby = session().chatSlots().ChannelSlot[kLobby];
        lobby.Greet = c.greet;
        lobby.OwnLevel = 0;
        m_ui->calls.clear();
        receive(QString::fromUtf8(c.line) + u'\n');
        EXPECT_EQ(calls(), strings(c.calls));
        EXPECT_EQ(sentLines(), strings(c.wire));
    }
    // The slot records follow, with no window to hold them.
    const ChatSlot &lobby = session().chatSlots().ChannelSlot[kLobby];
    EXPECT_EQ(lobby.Topic, QStringLiteral("Neues Thema"));
    EXPECT_TRUE(lobby.BanList.isEmpty());
    EXPECT_FALSE(session().chatSlots().ChannelSlot[kKeller].Busy);
}

// The own nick in the thanks for operator rights is a value: an "/input" in it asks nothing.
TEST_F(ChannelHandlersUiTest, TheNickInTheThanksForRightsIsAValue)
{
    srv().account().setNickname(QStringLiteral("x/input"));
    sentLines();
    m_ui->calls.clear();
    receive(QStringLiteral("coLobby#x/input#bert\n"));
    showPendingBoxes();
    EXPECT_EQ(calls().filter(QStringLiteral("askBox")), QStringList());
    EXPECT_EQ(sentLines(),
              (QStringList{QStringLiteral("csLobby#Danke, x/input!"), QStringLiteral("cuLobby")}));
}

// A value that a macro puts into a line (here the newest nick of a channel, which a stranger
// chooses) is never asked for as "/input" and goes in whole, after the question; the own text's
// "/input" still asks, and what the user answers is not read for macros again. The same for every
// sender: the newcomer greeting, the greeting on joining, the thanks for rights, a typed line.
TEST_F(ChannelHandlersUiTest, MacroValuesAreNeverAskedForAndGoInLast)
{
    // "/last" is the channel's newest nick. The greeting on joining goes out before the channel has
    // a slot, so it names the nick marked in the nick list ("/select"), as a stranger chose it.
    m_ui->marked = QStringList{QStringLiteral("/input")};
    PersonalEntry &join = session().tables().PersonalsTable[0];
    PersonalEntry &greeting = session().tables().PersonalsTable[1];
    PersonalEntry &thanks = session().tables().PersonalsTable[2];
    struct Row
    {
        const char *name;
        std::function<void()> send;
        std::vector<const char *> wire;
        int boxes;
    };
    const Row rows[] = {
        {"newcomer greeting",
         [&] {
             greeting.Text = QStringLiteral("Hallo /last, willkommen!");
             session().chatSlots().ChannelSlot[kLobby].Greet = true;
             receive(QStringLiteral("cjLobby#/input#0\n"));
             session().chatSlots().ChannelSlot[kLobby].Greet = false;
         },
         {"csLobby#Hallo /input, willkommen!"},
         0},
        {"greeting on joining",
         [&] {
             join = {true, QStringLiteral("Hallo /select!")};
             srv().JoinChannel(QStringLiteral("Keller"));
             join.Enabled = false;
         },
         {"cjKeller", "csKeller#Hallo /input!"},
         0},
        {"thanks for rights",
         [&] {
             thanks = {true, QStringLiteral("Danke, /user! Gruss an /last")};
             receive(QStringLiteral("coLobby#Tester#bert\n"));
         },
         {"csLobby#Danke, Tester! Gruss an /input", "cuLobby"},
         0},
        {"typed line",
         [&] { srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("Neu: /last"), {}, kLobby); },
         {"csLobby#Neu: /input"},
         0},
        {"the own text's /input asks, the answer is text",
         [&] {
             answerText(QStringLiteral("/last"));
             srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("/input und /last"), {}, kLobby);
         },
         {"csLobby#/last und /input"},
         1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        sentLines();
        m_boxes.clear();
        session().chatSlots().ChannelSlot[kLobby].OwnLevel = 0;
        row.send();
        showPendingBoxes();
        EXPECT_EQ(int(m_boxes.size()), row.boxes);
        EXPECT_EQ(sentLines(), strings(row.wire));
    }
}

TEST_F(ChannelHandlersUiTest, TheChannelListAnswerAsksForTheUsersOfTheSelectedChannel)
{
    sentLines();
    receive(QStringLiteral("sd0#Lobby#12#Thema#\n"));
    EXPECT_EQ(calls(), QStringList{QStringLiteral("channelListChanged rows Lobby#12#Thema#")});
    EXPECT_EQ(sentLines(), QStringList());

    m_ui->listSelection = QStringLiteral("Lobby");
    m_ui->calls.clear();
    receive(QStringLiteral("sd0#Lobby#12#Thema#\n"));
    EXPECT_EQ(calls(), QStringList{QStringLiteral("channelListChanged rows Lobby#12#Thema#")});
    EXPECT_EQ(sentLines(), QStringList{QStringLiteral("cuLobby")});
}
