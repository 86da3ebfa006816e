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
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // lines below would go on with a session that may not be ready.
        if (HasFatalFailure())
            return;
        // Reset first, so that nothing but the two fields set below differs from a default slot.
        // Channel slot 2 and dialog slot 5 are the open windows the rows aim at; dialog slot 6 is
        // not opened here.
        session().chatSlots().ChannelSlot[2] = {};
        session().chatSlots().ChannelSlot[2].Busy = true;
        session().chatSlots().ChannelSlot[2].OwnLevel = 1;
        session().chatSlots().DialogSlot[5].Busy = true;
    }

    // The calls of one event of a script written with "\n".
    QStringList callsOf(const char *script, int kind, const QString &aktiv, int window)
    {
        // Compile gets the script with CR LF line ends; the rows use a bare "\n" to stay readable.
        session().kovScript().Compile(QString::fromUtf8(script).replace(u'\n', QLatin1String("\r\n")));
        EXPECT_TRUE(session().kovScript().SectionErrors.isEmpty());
        // Cleared after compiling, so the returned list holds only what the trigger itself caused.
        m_ui->calls.clear();
        // The meaning of window depends on kind: a dialog slot for TriggerUser, a channel slot for
        // TriggerJoin and TriggerWordmatch, and -1 for TriggerLogin, which belongs to no window.
        RunTriggers(session(), kind, QStringLiteral("Lobby"), aktiv, QStringLiteral("dia"), window);
        return m_ui->calls;
    }
};

TEST_F(ScriptActionsUiTest, StatementsReachTheEventsWindow)
{
    // The one console line that stands in for a refused command; the rows using it expect no
    // window or console command call beside it.
    const QString blocked =
        QStringLiteral("consoleLine [Kovra] Sicherheitskonventionen: Ein Befehl wurde deaktiviert.");
    struct Row
    {
        const char *name;
        const char *script;
        int kind;
        const char *aktiv;
        int window;
        // The complete list in call order: a missing, additional or reordered call fails the row.
        QStringList calls;
    };
    // A quote and semicolon end one statement and start the next on the same line. With dialog
    // slot 6 closed, "hallo" goes nowhere but the cout behind it still prints. In the row with
    // window 2, channel slot 2 is open, yet a [user] event must not reach it by the equal number,
    // and there the cout prints nothing either. "/ig /aktiv" runs because the script itself names
    // the command; "console /aktiv" with the value "mcon" is refused because the value would
    // supply it.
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
        // Names the row in every failure, including the compile check inside callsOf.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(callsOf(row.script, row.kind, QString::fromUtf8(row.aktiv), row.window), row.calls);
    }
}

// "variant" runs in the active task's window as if typed there; what a remote event sets off
// runs only when that window is the event's own, else the console says why, once per event.
TEST_F(ScriptActionsUiTest, VariantRunsInTheActiveWindowAsTypedOnlyWhenItIsTheEventsOwn)
{
    // A second open dialog, so a dialog other than the event's own can be in front.
    session().chatSlots().DialogSlot[6].Busy = true;
    ASSERT_GT(session().tasks().AddTaskEntry(1, 1, QStringLiteral("Lobby"), TaskChannel, 2), 0);
    ASSERT_GT(session().tasks().AddTaskEntry(1, 2, QStringLiteral("anna"), TaskDialog, 5), 0);
    ASSERT_GT(session().tasks().AddTaskEntry(1, 3, QStringLiteral("bert"), TaskDialog, 6), 0);
    const QString elsewhere = QStringLiteral("consoleLine ---Kovra-Script: variant wirkt nur im Fenster des "
                                             "Ereignisses; die Zeile wurde nicht ausgeführt.");
    struct Row
    {
        const char *name;
        const char *script;
        int kind;
        int window;
        // Type and slot index of the window in front; a type of -1 stands for none.
        int activeType;
        int activeIndex;
        QStringList calls;
    };
    // Type and number must both match: a [user] event with window 2 is refused while channel slot
    // 2 is in front, although the numbers agree. The row with two variant statements expects a
    // single notice, not one for each. The login has no window of its own and may act on whatever
    // is in front, here dialog 6. With no window in front nothing happens, and no notice appears.
    // In a channel the call is marked "(typed)", which sets it apart from what send does.
    const Row rows[] = {
        {"a channel event in its channel",
         "[join]\nvariant hallo /aktiv\n",
         TriggerJoin,
         2,
         TaskChannel,
         2,
         {"runInChannel 2 hallo anna (typed)"}},
        {"a channel event with a dialog in front, twice",
         "[join]\nvariant /away\"; variant hallo\n",
         TriggerJoin,
         2,
         TaskDialog,
         5,
         {elsewhere}},
        {"a stranger's chat line with a dialog in front",
         "[wordmatch]\nvariant /passiv\n",
         TriggerWordmatch,
         2,
         TaskDialog,
         5,
         {elsewhere}},
        {"a [user] event in its own dialog",
         "[user]\nvariant hallo /aktiv\n",
         TriggerUser,
         5,
         TaskDialog,
         5,
         {"runInDialog 5 hallo anna"}},
        {"a [user] event with another dialog in front",
         "[user]\nvariant hallo\n",
         TriggerUser,
         5,
         TaskDialog,
         6,
         {elsewhere}},
        {"a [user] event with its channel slot number in front",
         "[user]\nvariant hallo\n",
         TriggerUser,
         2,
         TaskChannel,
         2,
         {elsewhere}},
        {"the own login acts on the window in front",
         "[login]\nvariant hallo\n",
         TriggerLogin,
         -1,
         TaskDialog,
         6,
         {"runInDialog 6 hallo"}},
        {"no window in front", "[join]\nvariant hallo\n", TriggerJoin, 2, -1, -1, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // tasks().active holds a task's position in the table, not a slot number, so the row's
        // window has to be looked up. It is set anew for each row, because the session and its
        // tasks are shared by all of them.
        session().tasks().active =
            row.activeType < 0 ? -1
                               : qint16(session().tasks().FindTaskByIndex(row.activeType, row.activeIndex));
        EXPECT_EQ(callsOf(row.script, row.kind, QStringLiteral("anna"), row.window), row.calls);
    }
}
