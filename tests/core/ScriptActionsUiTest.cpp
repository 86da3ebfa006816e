// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/chat/Slots.h"
#include "core/chat/TaskTable.h"
#include "core/options/KovScript.h"
#include "core/options/ScriptRuntime.h"

// Which window a script's statement is run in, recorded without any window: the slot comes from
// the event, the command word from the script.
class ScriptActionsUiTest : public SessionBase
{
protected:
    void SetUp() override
    {
        SessionBase::SetUp();
        if (HasFatalFailure())
            return;
        session().chatSlots().ChannelSlot[2] = {};
        session().chatSlots().ChannelSlot[2].Busy = true;
        session().chatSlots().ChannelSlot[2].OwnLevel = 1;
        session().chatSlots().DialogSlot[5].Busy = true;
    }

    // The calls of one event of a script written with "\n".
    QStringList callsOf(const char *script, int kind, const QString &aktiv, int window)
    {
        session().kovScript().Compile(QString::fromUtf8(script).replace(u'\n', QLatin1String("\r\n")));
        EXPECT_TRUE(session().kovScript().SectionErrors.isEmpty());
        m_ui->calls.clear();
        RunTriggers(kind, QStringLiteral("Lobby"), aktiv, QStringLiteral("dia"), window);
        return m_ui->calls;
    }
};

TEST_F(ScriptActionsUiTest, StatementsReachTheEventsWindow)
{
    const QString blocked =
        QStringLiteral("consoleLine [Kovra] Sicherheitskonventionen: Ein Befehl wurde deaktiviert.");
    struct Row
    {
        const char *name;
        const char *script;
        int kind;
        const char *aktiv;
        int window;
        QStringList calls;
    };
    const Row rows[] = {
        {"a [user] event's dialog statement runs in its dialog slot",
         "[user]\ndialog hallo /aktiv\n",
         TriggerUser,
         "anna",
         5,
         {"runInDialog 5 hallo anna"}},
        {"a dialog command of the script's own",
         "[user]\ndialog /ig /aktiv\n",
         TriggerUser,
         "anna",
         5,
         {"runInDialog 5 /ig anna"}},
        {"a closed dialog is no target",
         "[user]\ndialog hallo\"; cout weiter\n",
         TriggerUser,
         "anna",
         6,
         {"consoleLine [Script] weiter"}},
        {"a [user] event's slot is no channel",
         "[user]\nsend hallo\"; cout weiter\n",
         TriggerUser,
         "anna",
         2,
         {}},
        {"send runs in the channel slot, not as typed",
         "[join]\nsend hallo /aktiv\n",
         TriggerJoin,
         "anna",
         2,
         {"runInChannel 2 hallo anna"}},
        {"write shows in the channel",
         "[join]\nwrite da ist /aktiv\n",
         TriggerJoin,
         "anna",
         2,
         {"channelLine 2 16 (Script) da ist anna"}},
        {"a refused command never reaches the window",
         "[join]\nsend /msg x\n",
         TriggerJoin,
         "anna",
         2,
         {blocked}},
        {"console runs the line in the console",
         "[join]\nconsole /away\n",
         TriggerJoin,
         "anna",
         2,
         {"consoleLine [Script] /away", "runConsoleCommand /away"}},
        {"a value never picks the console's command",
         "[join]\nconsole /aktiv\n",
         TriggerJoin,
         "mcon",
         2,
         {blocked}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(callsOf(row.script, row.kind, QString::fromUtf8(row.aktiv), row.window), row.calls);
    }
}

// "variant" runs in the active task's window as if typed there.
TEST_F(ScriptActionsUiTest, VariantRunsInTheActiveWindowAsTyped)
{
    ASSERT_GT(session().tasks().AddTaskEntry(1, 1, QStringLiteral("Lobby"), TaskChannel, 2), 0);
    ASSERT_GT(session().tasks().AddTaskEntry(1, 2, QStringLiteral("anna"), TaskDialog, 5), 0);
    session().tasks().active = qint16(session().tasks().FindTaskByIndex(TaskChannel, 2));
    EXPECT_EQ(callsOf("[join]\nvariant hallo /aktiv\n", TriggerJoin, QStringLiteral("anna"), 2),
              QStringList{QStringLiteral("runInChannel 2 hallo anna (typed)")});
    session().tasks().active = qint16(session().tasks().FindTaskByIndex(TaskDialog, 5));
    EXPECT_EQ(callsOf("[join]\nvariant /away\n", TriggerJoin, QStringLiteral("anna"), 2),
              QStringList{QStringLiteral("runInDialog 5 /away")});
    session().tasks().active = -1;
    EXPECT_EQ(callsOf("[join]\nvariant hallo\n", TriggerJoin, QStringLiteral("anna"), 2), QStringList{});
}
