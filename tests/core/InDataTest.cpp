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
        {"shCh4ll#x", {"HandleHandshake(Ch4ll)"}, nullptr},
        {"sy95", {"HandleNewVersion(95)"}, nullptr},
        {"snTalk", {"HandleServerName(Talk)"}, nullptr},
        {"se5#Op#z", {"HandleServerError(5|Op|z)"}, nullptr},
        {"sp", {"HandlePasswordRequest()"}, nullptr},
        {"sb1#Titel#x # y", {"ShowLoginMessage(Titel|Titel#x # y)"}, nullptr},
        {"sd1#Lobby#5#T#u#0", {"HandleChannelList(Lobby#5#T#u#0)"}, nullptr},
        {"uxAnna", {"HandleUserOffline(Anna)"}, "ux"},
        {"usAnna#hallo # du#da", {"HandlePrivateMessage(Anna|hallo # du#da)"}, "us#hallo"},
        {"uSAnna#bin # weg", {"HandleAwayNote(Anna|bin # weg)"}, "uS#x"},
        {"cXLobby#3", {"HandleJoinRefused(Lobby|3)"}, "cX#3"},
        {"sw200#50", {"HandleUserNumber(200|50)"}, nullptr},
        {"mu4", {"HandleMailCount(4)"}, nullptr},
        {"mnBob#Betreff", {"HandleNewMail(Bob|Betreff)"}, nullptr},
        {"cqLobby#Thema#Anna#0#Bob#1",
         {"HandleOwnJoin(Lobby|Anna#0#Bob#1)", "HandleChannelData(Lobby|Thema)"},
         "cq"},
        {"cuLobby#Anna#0#Bob#1", {"HandleChannelUsers(Lobby|Anna#0#Bob#1)"}, "cu#Anna"},
        {"clLobby#x#y", {"HandleBanList(Lobby|x#y)"}, "cl#x"},
        {"svInfo#mehr", {"HandleServerInfo(Info\r\n)"}, nullptr},
        {"cbLobby#Anna#Op#1.2.3.4", {"HandleBan(Lobby|Anna|Op|1.2.3.4)"}, "cbLobby##Op"},
        {"ccLobby#Anna#Op#host", {"HandleBan(Lobby|Anna|Op|host)"}, "cc#Anna#Op"},
        {"cBLobby#Op#Anna", {"HandleDeban(Lobby|Anna|Op)"}, "cBLobby#Op"},
        {"ckLobby#Anna#Op#raus # jetzt", {"HandleKick(Lobby|Anna|Op|raus # jetzt)"}, "ckLobby##Op"},
        {"coLobby#Anna#Op", {"HandleOp(Lobby|Anna|Op|True|)"}, "co#Anna#Op"},
        {"cOLobby#Anna#Op", {"HandleDeop(Lobby|Anna|Op)"}, "cOLobby##Op"},
        {"cpLobby#Anna#Op", {"HandleOp(Lobby|Anna|Op|False|)"}, "cpLobby"},
        {"cPLobby#Anna#Op", {"HandleDeop(Lobby|Anna|Op)"}, "cP#Anna"},
        {"bbAnna", {"HandleFriendStatus(2|Anna)"}, "bb"},
        {"bcAnna", {"HandleFriendStatus(3|Anna)"}, "bc#x"},
        {"byAnna", {"HandleFriendAdded(Anna)"}, "by"},
        {"bzAnna", {"HandleFriendRemoved(Anna)"}, "bz"},
        {"baAnna#Bob", {"HandleFriendStatus(1|Anna#Bob)"}, nullptr},
        {"cTLobby#pw", {"HandleChannelLock(Lobby|pw)"}, "cT#pw"},
        {"bxAnna#Bob", {"HandleFriendList(Anna#Bob)"}, nullptr},
        {"uiAnna", {"HandleIgnore(Anna)"}, "ui"},
        {"uIAnna", {"HandleUnignore(Anna)"}, "uI"},
        {"ciLobby#Op", {"HandleChannelVisibility(Lobby|Op|False)"}, "ci#Op"},
        {"cILobby#Op", {"HandleChannelVisibility(Lobby|Op|True)"}, "cI"},
        {"cgLobby", {}, nullptr},
        {"cvLobby#Anna#Op", {"HandleUnmute(Lobby|Anna|Op)"}, "cvLobby##Op"},
        {"cVLobby#Anna#Op", {"HandleMute(Lobby|Anna|Op)"}, "cV#Anna#Op"},
        {"cwLobby#Op#benimm # dich", {"HandleWarnMe(Lobby|Op|benimm # dich)"}, "cw#Op#x"},
        {"cWLobby#Anna#Op", {"HandleWarnOther(Lobby|Anna|Op)"}, "cWLobby##Op"},
        {"cjLobby#Anna#5", {"HandleJoin(Lobby|Anna|5)", "HandleOp(Lobby|Anna|Talk|True|5)"}, "cjLobby"},
        {"cJLobby#Anna", {"HandleLeave(Lobby|Anna)"}, "cJ#Anna"},
        {"csLobby#Anna#hallo # du", {"HandleChannelMessage(Lobby|Anna|hallo # du)"}, "cs#Anna#x"},
        {"uwAnna#a#b#c#d#e", {"HandleUserInfo(Anna|a|b|c|d)"}, "uw#a"},
        {"sz1700000000", {"HandleServerTime(1700000000)"}, nullptr},
        {"sl1#x#SID",
         {"ShowCaseMode(False)", "ShowAccountKind(1)", "StoreSessionId(SID)", "HandleLoginAccepted()"},
         nullptr},
        {"!dAnna", {"HandleOpenDialog(Anna)"}, "!d"},
    };
    ASSERT_EQ(std::size(rows), 49u);
    // The debug output of unknown codes is on: no code of the table may end up there.
    srv().account().setNickname(QStringLiteral("rcmzxxjor"));
    session().consoleState().CommandInTask = true;
    for (const DispatchRow &row : rows) {
        const QString line = QString::fromLatin1(row.line);
        EXPECT_EQ(dispatch(line), row.calls) << row.line;
        if (row.nameless) {
            EXPECT_EQ(dispatch(QString::fromLatin1(row.nameless)), QStringList()) << row.nameless;
        }
        srv().account().setNickname(QStringLiteral("rcmzxxjor"));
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
        {"cjLobby#Anna", {"HandleJoin(Lobby|Anna|)", "HandleOp(Lobby|Anna||True|)"}},
        {"csLobby#Anna#Hallo\r", {"HandleChannelMessage(Lobby|Anna|Hallo\r)"}},
        {"ckLobby#Anna#Op", {"HandleKick(Lobby|Anna|Op|)"}},
        {"ckLobby#Anna#Op#", {"HandleKick(Lobby|Anna|Op|)"}},
        {"sh", {"HandleHandshake()"}},
        {"usAnna", {"HandlePrivateMessage(Anna|)"}},
        // Only names must be there: an operator line without the operator's name still counts.
        {"coLobby#Anna", {"HandleOp(Lobby|Anna||True|)"}},
        {"cBLobby##Anna", {"HandleDeban(Lobby|Anna|)"}},
        {"sy", {"HandleNewVersion()"}},
        {"sw200", {"HandleUserNumber(200|)"}},
        // Reason and code fields that are no number are the invalid case.
        {"cXLobby#viel", {"HandleJoinRefused(Lobby|0)"}},
        {"cXLobby#99999999999999", {"HandleJoinRefused(Lobby|0)"}},
        {"se#Op", {"HandleServerError(-1|Op|)"}},
        {"se4294967301", {"HandleServerError(-1||)"}},
        // Case matters: "CS" is no code.
        {"CSLobby#Anna#x", {}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(dispatch(QString::fromLatin1(row.line)), row.calls) << row.line;
}

TEST_F(InDataTest, ALineWithoutItsNameChangesNoList)
{
    srv().people().setFriendList(QStringLiteral("#Bea#"));
    srv().people().setIgnoreList(QString());
    const int tasks = session().tasks().TaskCount();
    for (const char *line : {"by", "ui", "!d", "us#hallo", "bb"})
        receive(QLatin1String(line) + u'\n');
    EXPECT_EQ(srv().people().friendList(), QStringLiteral("#Bea#"));
    EXPECT_TRUE(srv().people().ignoreList().isEmpty());
    EXPECT_TRUE(srv().people().onlineFriendList().isEmpty());
    EXPECT_EQ(session().tasks().TaskCount(), tasks); // no dialog window for nobody
    // Why: the handlers would take the empty name as a nick of its own.
    HandleFriendAdded(session(), QString());
    EXPECT_EQ(srv().people().friendList(), QStringLiteral("#Bea##"));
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
