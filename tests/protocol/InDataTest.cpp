#include "ProtocolFixture.h"

#include "chat/TaskTable.h"
#include "mainwin/MainMdi.h"
#include "protocol/InData.h"

namespace {

struct DispatchRow
{
    const char *line;
    // Every handler call the line makes, in order, as "Name(arg|arg|...)".
    QStringList calls;
    // The same code with one field too few: dropped before any handler; nullptr when the code
    // takes lines without fields.
    const char *tooShort;
};

} // namespace

class InDataTest : public ProtocolFixture
{
protected:
    void SetUp() override
    {
        ProtocolFixture::SetUp();
        SetHandlerTrace([this](const QString &handler, const QStringList &args) {
            m_calls << handler + u'(' + args.join(u'|') + u')';
        });
    }
    void TearDown() override
    {
        SetHandlerTrace(nullptr);
        ProtocolFixture::TearDown();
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
        {"sy95", {"HandleNewVersion(95)"}, "sy"},
        {"snTalk", {"HandleServerName(Talk)"}, "sn"},
        {"se5#Op#z", {"HandleServerError(5|Op|z)"}, nullptr},
        {"sp", {"HandlePasswordRequest()"}, nullptr},
        {"sb1#Titel#x # y", {"ShowLoginMessage(Titel|Titel#x # y)"}, nullptr},
        {"sd1#Lobby#5#T#u#0", {"HandleChannelList(Lobby#5#T#u#0)"}, nullptr},
        {"uxAnna", {"HandleUserOffline(Anna)"}, "ux"},
        {"usAnna#hallo # du#da", {"HandlePrivateMessage(Anna|hallo # du#da)"}, "us"},
        {"uSAnna#bin # weg", {"HandleAwayNote(Anna|bin # weg)"}, "uS"},
        {"cXLobby#3", {"HandleJoinRefused(Lobby|3)"}, "cX"},
        {"sw200#50", {"HandleUserNumber(200|50)"}, "sw200"},
        {"mu4", {"HandleMailCount(4)"}, "mu"},
        {"mnBob#Betreff", {"HandleNewMail(Bob|Betreff)"}, "mn"},
        {"cqLobby#Thema#Anna#0#Bob#1",
         {"HandleOwnJoin(Lobby|Anna#0#Bob#1)", "HandleChannelData(Lobby|Thema)"},
         "cq"},
        {"cuLobby#Anna#0#Bob#1", {"HandleChannelUsers(Lobby|Anna#0#Bob#1)"}, "cu"},
        {"clLobby#x#y", {"HandleBanList(Lobby|x#y)"}, "cl"},
        {"svInfo#mehr", {"HandleServerInfo(Info\r\n)"}, nullptr},
        {"cbLobby#Anna#Op#1.2.3.4", {"HandleBan(Lobby|Anna|Op|1.2.3.4)"}, "cbLobby#Anna"},
        {"ccLobby#Anna#Op#host", {"HandleBan(Lobby|Anna|Op|host)"}, "ccLobby#Anna"},
        {"cBLobby#Op#Anna", {"HandleDeban(Lobby|Anna|Op)"}, "cBLobby#Op"},
        {"ckLobby#Anna#Op#raus # jetzt", {"HandleKick(Lobby|Anna|Op|raus # jetzt)"}, "ckLobby#Anna"},
        {"coLobby#Anna#Op", {"HandleOp(Lobby|Anna|Op|True|)"}, "coLobby#Anna"},
        {"cOLobby#Anna#Op", {"HandleDeop(Lobby|Anna|Op)"}, "cOLobby#Anna"},
        {"cpLobby#Anna#Op", {"HandleOp(Lobby|Anna|Op|False|)"}, "cpLobby#Anna"},
        {"cPLobby#Anna#Op", {"HandleDeop(Lobby|Anna|Op)"}, "cPLobby#Anna"},
        {"bbAnna", {"HandleFriendStatus(2|Anna)"}, "bb"},
        {"bcAnna", {"HandleFriendStatus(3|Anna)"}, "bc"},
        {"byAnna", {"HandleFriendAdded(Anna)"}, "by"},
        {"bzAnna", {"HandleFriendRemoved(Anna)"}, "bz"},
        {"baAnna#Bob", {"HandleFriendStatus(1|Anna#Bob)"}, nullptr},
        {"cTLobby#pw", {"HandleChannelLock(Lobby|pw)"}, "cT"},
        {"bxAnna#Bob", {"HandleFriendList(Anna#Bob)"}, nullptr},
        {"uiAnna", {"HandleIgnore(Anna)"}, "ui"},
        {"uIAnna", {"HandleUnignore(Anna)"}, "uI"},
        {"ciLobby#Op", {"HandleChannelVisibility(Lobby|Op|False)"}, "ci"},
        {"cILobby#Op", {"HandleChannelVisibility(Lobby|Op|True)"}, "cI"},
        {"cgLobby", {}, nullptr},
        {"cvLobby#Anna#Op", {"HandleUnmute(Lobby|Anna|Op)"}, "cvLobby#Anna"},
        {"cVLobby#Anna#Op", {"HandleMute(Lobby|Anna|Op)"}, "cVLobby#Anna"},
        {"cwLobby#Op#benimm # dich", {"HandleWarnMe(Lobby|Op|benimm # dich)"}, "cwLobby"},
        {"cWLobby#Anna#Op", {"HandleWarnOther(Lobby|Anna|Op)"}, "cWLobby#Anna"},
        {"cjLobby#Anna#5", {"HandleJoin(Lobby|Anna|5)", "HandleOp(Lobby|Anna|Talk|True|5)"}, "cjLobby"},
        {"cJLobby#Anna", {"HandleLeave(Lobby|Anna)"}, "cJLobby"},
        {"csLobby#Anna#hallo # du", {"HandleChannelMessage(Lobby|Anna|hallo # du)"}, "csLobby"},
        {"uwAnna#a#b#c#d#e", {"HandleUserInfo(Anna|a|b|c|d)"}, "uw"},
        {"sz1700000000", {"HandleServerTime(1700000000)"}, "sz"},
        {"sl1#x#SID",
         {"ShowCaseMode(False)", "ShowAccountKind(1)", "StoreSessionId(SID)", "HandleLoginAccepted()"},
         nullptr},
        {"!dAnna", {"HandleOpenDialog(Anna)"}, "!d"},
    };
    ASSERT_EQ(std::size(rows), 49u);
    // The debug output of unknown codes is on: no code of the table may end up there.
    srv().Nickname = QStringLiteral("rcmzxxjor");
    console().CommandInTask = true;
    for (const DispatchRow &row : rows) {
        const QString line = QString::fromLatin1(row.line);
        EXPECT_EQ(dispatch(line), row.calls) << row.line;
        if (row.tooShort) {
            EXPECT_EQ(dispatch(QString::fromLatin1(row.tooShort)), QStringList()) << row.tooShort;
        }
        srv().Nickname = QStringLiteral("rcmzxxjor");
    }
    EXPECT_FALSE(consoleText().contains(QStringLiteral("(Unbekannt)")));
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

TEST_F(InDataTest, ActivityMarksOnTheTaskBar)
{
    MainMdi &mdi = prog().mainMdi();
    TaskTable &tasks = prog().tasks();
    if (tasks.FindTaskByIndex(TaskConsole, 0) < 0)
        tasks.AddTaskEntry(0, 0, QStringLiteral("Console"), TaskConsole, 0);
    tasks.AddTaskEntry(0, 1, QStringLiteral("Lobby"), TaskChannel, 0);
    tasks.AddTaskEntry(0, 2, QStringLiteral("Anna"), TaskDialog, 0);
    const int console = tasks.FindTaskByIndex(TaskConsole, 0);
    const int lobby = tasks.FindTaskByIndex(TaskChannel, 0);
    const int anna = tasks.FindTaskByIndex(TaskDialog, 0);
    ASSERT_GE(std::min({console, lobby, anna}), 0);
    mdi.w = qint16(console);

    // No task, a free entry and the active task take no mark.
    MarkTaskActivity(-1, 2, 1);
    MarkTaskActivity(tasks.TaskCount(), 2, 1);
    MarkTaskActivity(console, 2, 1);
    EXPECT_EQ(tasks.at(console).ActivityLevel, 0);
    EXPECT_EQ(tasks.at(tasks.TaskCount()).ActivityLevel, 0);

    // The first activity starts the pulse from the beginning.
    tasks.at(lobby).PulseStep = 7;
    MarkTaskActivity(lobby, 2, 1);
    EXPECT_EQ(tasks.at(lobby).PulseStep, 0);
    EXPECT_EQ(tasks.at(lobby).ActivityLevel, 2);
    EXPECT_EQ(tasks.at(lobby).ActivityMark, 1);
    tasks.at(lobby).PulseStep = 7;
    MarkTaskActivity(lobby, 3, 0);
    EXPECT_EQ(tasks.at(lobby).PulseStep, 7);
    EXPECT_EQ(tasks.at(lobby).ActivityLevel, 3);
    EXPECT_EQ(tasks.at(lobby).ActivityMark, 0);

    // A -1 mark stays against a mark of 0, not against another.
    MarkTaskActivity(anna, 1, -1);
    MarkTaskActivity(anna, 3, 0);
    EXPECT_EQ(tasks.at(anna).ActivityLevel, 1);
    EXPECT_EQ(tasks.at(anna).ActivityMark, -1);
    MarkTaskActivity(anna, 3, 1);
    EXPECT_EQ(tasks.at(anna).ActivityLevel, 3);
    EXPECT_EQ(tasks.at(anna).ActivityMark, 1);
}
