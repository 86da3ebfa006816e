// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/chat/TaskTable.h"
#include "core/protocol/Handlers.h"
#include "core/protocol/InData.h"

namespace {

struct DispatchRow
{
    const char *line;
    // Every handler call the line makes, in order, as "Name(arg|arg|...)".
    QStringList calls;
    // The same code with a field that names a channel or user left empty: ignored before any
    // handler; nullptr when the code names nobody.
    const char *nameless;
};

} // namespace

class InDataTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        SetHandlerTrace([this](const QString &handler, const QStringList &args) {
            m_calls << handler + u'(' + args.join(u'|') + u')';
        });
    }
    void TearDown() override
    {
        SetHandlerTrace(nullptr);
        SessionFixture::TearDown();
    }

    // Dispatches one line and returns the handler calls it made.
    QStringList dispatch(const QString &line)
    {
        m_calls.clear();
        receive(line + u'\n');
        return m_calls;
    }

    QStringList m_calls;
};

// All codes in the order they are matched, each with fields that show which one goes where. The
// server name that "cj" passes on is the one the "sn" row set.
TEST_F(InDataTest, EveryCodeReachesItsHandlerWithItsFields)
{
    const DispatchRow rows[] = {
        {"shCh4ll#x", {"HandleHandshake(session(), Ch4ll)"}, nullptr},
        {"sy95", {"HandleNewVersion(session(), 95)"}, nullptr},
        {"snTalk", {"HandleServerName(session(), Talk)"}, nullptr},
        {"se5#Op#z", {"HandleServerError(session(), 5|Op|z)"}, nullptr},
        {"sp", {"HandlePasswordRequest(session())"}, nullptr},
        {"sb1#Titel#x # y", {"ShowLoginMessage(session(), Titel|Titel#x # y)"}, nullptr},
        {"sd1#Lobby#5#T#u#0", {"HandleChannelList(session(), Lobby#5#T#u#0)"}, nullptr},
        {"uxAnna", {"HandleUserOffline(session(), Anna)"}, "ux"},
        {"usAnna#hallo # du#da", {"HandlePrivateMessage(session(), Anna|hallo # du#da)"}, "us#hallo"},
        {"uSAnna#bin # weg", {"HandleAwayNote(session(), Anna|bin # weg)"}, "uS#x"},
        {"cXLobby#3", {"HandleJoinRefused(session(), Lobby|3)"}, "cX#3"},
        {"sw200#50", {"HandleUserNumber(session(), 200|50)"}, nullptr},
        {"mu4", {"HandleMailCount(session(), 4)"}, nullptr},
        {"mnBob#Betreff", {"HandleNewMail(session(), Bob|Betreff)"}, nullptr},
        {"cqLobby#Thema#Anna#0#Bob#1",
         {"HandleOwnJoin(session(), Lobby|Anna#0#Bob#1)", "HandleChannelData(session(), Lobby|Thema)"},
         "cq"},
        {"cuLobby#Anna#0#Bob#1", {"HandleChannelUsers(session(), Lobby|Anna#0#Bob#1)"}, "cu#Anna"},
        {"clLobby#x#y", {"HandleBanList(session(), Lobby|x#y)"}, "cl#x"},
        {"svInfo#mehr", {"HandleServerInfo(session(), Info\r\n)"}, nullptr},
        {"cbLobby#Anna#Op#1.2.3.4", {"HandleBan(session(), Lobby|Anna|Op|1.2.3.4)"}, "cbLobby##Op"},
        {"ccLobby#Anna#Op#host", {"HandleBan(session(), Lobby|Anna|Op|host)"}, "cc#Anna#Op"},
        {"cBLobby#Op#Anna", {"HandleDeban(session(), Lobby|Anna|Op)"}, "cBLobby#Op"},
        {"ckLobby#Anna#Op#raus # jetzt",
         {"HandleKick(session(), Lobby|Anna|Op|raus # jetzt)"},
         "ckLobby##Op"},
        {"coLobby#Anna#Op", {"HandleOp(session(), Lobby|Anna|Op|True|)"}, "co#Anna#Op"},
        {"cOLobby#Anna#Op", {"HandleDeop(session(), Lobby|Anna|Op)"}, "cOLobby##Op"},
        {"cpLobby#Anna#Op", {"HandleOp(session(), Lobby|Anna|Op|False|)"}, "cpLobby"},
        {"cPLobby#Anna#Op", {"HandleDeop(session(), Lobby|Anna|Op)"}, "cP#Anna"},
        {"bbAnna", {"HandleFriendStatus(session(), 2|Anna)"}, "bb"},
        {"bcAnna", {"HandleFriendStatus(session(), 3|Anna)"}, "bc#x"},
        {"byAnna", {"HandleFriendAdded(session(), Anna)"}, "by"},
        {"bzAnna", {"HandleFriendRemoved(session(), Anna)"}, "bz"},
        {"baAnna#Bob", {"HandleFriendStatus(session(), 1|Anna#Bob)"}, nullptr},
        {"cTLobby#pw", {"HandleChannelLock(session(), Lobby|pw)"}, "cT#pw"},
        {"bxAnna#Bob", {"HandleFriendList(session(), Anna#Bob)"}, nullptr},
        {"uiAnna", {"HandleIgnore(session(), Anna)"}, "ui"},
        {"uIAnna", {"HandleUnignore(session(), Anna)"}, "uI"},
        {"ciLobby#Op", {"HandleChannelVisibility(session(), Lobby|Op|False)"}, "ci#Op"},
        {"cILobby#Op", {"HandleChannelVisibility(session(), Lobby|Op|True)"}, "cI"},
        {"cgLobby", {}, nullptr},
        {"cvLobby#Anna#Op", {"HandleUnmute(session(), Lobby|Anna|Op)"}, "cvLobby##Op"},
        {"cVLobby#Anna#Op", {"HandleMute(session(), Lobby|Anna|Op)"}, "cV#Anna#Op"},
        {"cwLobby#Op#benimm # dich", {"HandleWarnMe(session(), Lobby|Op|benimm # dich)"}, "cw#Op#x"},
        {"cWLobby#Anna#Op", {"HandleWarnOther(session(), Lobby|Anna|Op)"}, "cWLobby##Op"},
        {"cjLobby#Anna#5",
         {"HandleJoin(session(), Lobby|Anna|5)", "HandleOp(session(), Lobby|Anna|Talk|True|5)"},
         "cjLobby"},
        {"cJLobby#Anna", {"HandleLeave(session(), Lobby|Anna)"}, "cJ#Anna"},
        {"csLobby#Anna#hallo # du", {"HandleChannelMessage(session(), Lobby|Anna|hallo # du)"}, "cs#Anna#x"},
        {"uwAnna#a#b#c#d#e", {"HandleUserInfo(session(), Anna|a|b|c|d)"}, "uw#a"},
        {"sz1700000000", {"HandleServerTime(session(), 1700000000)"}, nullptr},
        {"sl1#x#SID",
         {"ShowCaseMode(session(), False)", "ShowAccountKind(session(), 1)", "StoreSessionId(session(), SID)",
          "HandleLoginAccepted(session())"},
         nullptr},
        {"!dAnna", {"HandleOpenDialog(session(), Anna)"}, "!d"},
    };
    ASSERT_EQ(std::size(rows), 49u);
    // The debug output of unknown codes is on: no code of the table may end up there.
    srv().Nickname = QStringLiteral("rcmzxxjor");
    session().consoleState().CommandInTask = true;
    for (const DispatchRow &row : rows) {
        const QString line = QString::fromLatin1(row.line);
        EXPECT_EQ(dispatch(line), row.calls) << row.line;
        if (row.nameless) {
            EXPECT_EQ(dispatch(QString::fromLatin1(row.nameless)), QStringList()) << row.nameless;
        }
        srv().Nickname = QStringLiteral("rcmzxxjor");
    }
    EXPECT_FALSE(consoleHas(QStringLiteral("(Unbekannt)")));
}

TEST_F(InDataTest, FieldsAtTheEdges)
{
    struct Row
    {
        const char *line;
        QStringList calls;
    };
    const Row rows[] = {
        // Missing fields arrive empty; the CR of a CR LF line stays in the last field.
        {"cjLobby#Anna", {"HandleJoin(session(), Lobby|Anna|)", "HandleOp(session(), Lobby|Anna||True|)"}},
        {"csLobby#Anna#Hallo\r", {"HandleChannelMessage(session(), Lobby|Anna|Hallo\r)"}},
        {"ckLobby#Anna#Op", {"HandleKick(session(), Lobby|Anna|Op|)"}},
        {"ckLobby#Anna#Op#", {"HandleKick(session(), Lobby|Anna|Op|)"}},
        {"sh", {"HandleHandshake(session())"}},
        {"usAnna", {"HandlePrivateMessage(session(), Anna|)"}},
        // Only names must be there: an operator line without the operator's name still counts.
        {"coLobby#Anna", {"HandleOp(session(), Lobby|Anna||True|)"}},
        {"cBLobby##Anna", {"HandleDeban(session(), Lobby|Anna|)"}},
        {"sy", {"HandleNewVersion(session())"}},
        {"sw200", {"HandleUserNumber(session(), 200|)"}},
        // Reason and code fields that are no number are the invalid case.
        {"cXLobby#viel", {"HandleJoinRefused(session(), Lobby|0)"}},
        {"cXLobby#99999999999999", {"HandleJoinRefused(session(), Lobby|0)"}},
        {"se#Op", {"HandleServerError(session(), -1|Op|)"}},
        {"se4294967301", {"HandleServerError(session(), -1||)"}},
        // Case matters: "CS" is no code.
        {"CSLobby#Anna#x", {}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(dispatch(QString::fromLatin1(row.line)), row.calls) << row.line;
}

TEST_F(InDataTest, ALineWithoutItsNameChangesNoList)
{
    srv().FriendList = QStringLiteral("#Bea#");
    srv().IgnoreList.clear();
    const int tasks = session().tasks().TaskCount();
    for (const char *line : {"by", "ui", "!d", "us#hallo", "bb"})
        receive(QLatin1String(line) + u'\n');
    EXPECT_EQ(srv().FriendList, QStringLiteral("#Bea#"));
    EXPECT_TRUE(srv().IgnoreList.isEmpty());
    EXPECT_TRUE(srv().OnlineFriendList.isEmpty());
    EXPECT_EQ(session().tasks().TaskCount(), tasks); // no dialog window for nobody
    // Why: the handlers would take the empty name as a nick of its own.
    HandleFriendAdded(session(), QString());
    EXPECT_EQ(srv().FriendList, QStringLiteral("#Bea##"));
}

TEST_F(InDataTest, ActivityMarksOnTheTaskBar)
{
    TaskTable &tasks = session().tasks();
    if (tasks.FindTaskByIndex(TaskConsole, 0) < 0)
        tasks.AddTaskEntry(0, 0, QStringLiteral("Console"), TaskConsole, 0);
    tasks.AddTaskEntry(0, 1, QStringLiteral("Lobby"), TaskChannel, 0);
    tasks.AddTaskEntry(0, 2, QStringLiteral("Anna"), TaskDialog, 0);
    const int console = tasks.FindTaskByIndex(TaskConsole, 0);
    const int lobby = tasks.FindTaskByIndex(TaskChannel, 0);
    const int anna = tasks.FindTaskByIndex(TaskDialog, 0);
    ASSERT_GE(std::min({console, lobby, anna}), 0);
    tasks.active = qint16(console);

    // No task, a free entry and the active task take no mark.
    MarkTaskActivity(session(), -1, 2, 1);
    MarkTaskActivity(session(), tasks.TaskCount(), 2, 1);
    MarkTaskActivity(session(), console, 2, 1);
    EXPECT_EQ(tasks.at(console).ActivityLevel, 0);
    EXPECT_EQ(tasks.at(tasks.TaskCount()).ActivityLevel, 0);

    // The first activity starts the pulse from the beginning.
    tasks.at(lobby).PulseStep = 7;
    MarkTaskActivity(session(), lobby, 2, 1);
    EXPECT_EQ(tasks.at(lobby).PulseStep, 0);
    EXPECT_EQ(tasks.at(lobby).ActivityLevel, 2);
    EXPECT_EQ(tasks.at(lobby).ActivityMark, 1);
    tasks.at(lobby).PulseStep = 7;
    MarkTaskActivity(session(), lobby, 3, 0);
    EXPECT_EQ(tasks.at(lobby).PulseStep, 7);
    EXPECT_EQ(tasks.at(lobby).ActivityLevel, 3);
    EXPECT_EQ(tasks.at(lobby).ActivityMark, 0);

    // A -1 mark stays against a mark of 0, not against another.
    MarkTaskActivity(session(), anna, 1, -1);
    MarkTaskActivity(session(), anna, 3, 0);
    EXPECT_EQ(tasks.at(anna).ActivityLevel, 1);
    EXPECT_EQ(tasks.at(anna).ActivityMark, -1);
    MarkTaskActivity(session(), anna, 3, 1);
    EXPECT_EQ(tasks.at(anna).ActivityLevel, 3);
    EXPECT_EQ(tasks.at(anna).ActivityMark, 1);
}

// The core keeps the active task: the task bar is told of the marks of every window but the
// active one, and without a main window of every window.
TEST_F(InDataTest, TheTaskBarIsToldOfTheActivityOfEveryWindowButTheActiveOne)
{
    TaskTable &tasks = session().tasks();
    EXPECT_EQ(tasks.active, -1);
    tasks.AddTaskEntry(0, 1, QStringLiteral("Lobby"), TaskChannel, 0);
    tasks.AddTaskEntry(0, 2, QStringLiteral("Anna"), TaskDialog, 0);
    const int lobby = tasks.FindTaskByIndex(TaskChannel, 0);
    const int anna = tasks.FindTaskByIndex(TaskDialog, 0);
    const int free = tasks.TaskCount();
    FakeSessionUi ui(session());
    struct Row
    {
        const char *name;
        int active;
        int task;
        int level;
        int mark;
        bool told;
        int levelAfter;
    };
    const Row rows[] = {
        {"no main window", -1, lobby, 2, 1, true, 2},
        {"the active window", anna, anna, 2, 1, false, 0},
        {"another window", anna, lobby, 3, 0, true, 3},
        {"a free position", anna, free, 2, 1, false, 0},
        {"a first mark of -1", lobby, anna, 1, -1, true, 1},
        {"a 0 against the kept -1", lobby, anna, 3, 0, false, 1},
    };
    for (const Row &row : rows) {
        tasks.active = qint16(row.active);
        ui.calls.clear();
        MarkTaskActivity(session(), row.task, row.level, row.mark);
        EXPECT_EQ(!ui.calls.isEmpty(), row.told) << row.name;
        for (const QString &call : std::as_const(ui.calls))
            EXPECT_EQ(call, QStringLiteral("taskActivity %1").arg(row.task)) << row.name;
        EXPECT_EQ(tasks.at(row.task).ActivityLevel, row.levelAfter) << row.name;
    }
}
