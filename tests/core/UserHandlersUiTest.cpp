// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/chat/Slots.h"
#include "core/chat/TaskTable.h"

#include <QRegularExpression>

#include <functional>

// What the user handlers ask of the windows, recorded without any window: the decisions are the
// core's, the windows only show them.
class UserHandlersUiTest : public LoggedInSession
{
protected:
    // Logs in through the base, then sets the server name and a friend list that holds just
    // Freund, the state the rows below start from.
    void SetUp() override
    {
        LoggedInSession::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // lines below would run on a session that is not logged in.
        if (HasFatalFailure())
            return;
        srv().account().setServerName(QStringLiteral("Talkoria"));
        srv().people().setFriendList(QStringLiteral("#Freund#"));
        // The tick count is global and outlives a test, so it is reset here for each one.
        TickCount::resetForTest();
        installUi();
    }

    // A dialog with the nick in slot `slot`, as its window would register it, in front: its lines
    // mark no task button.
    void openDialogSlot(int slot, const QString &nick)
    {
        ChatSlot &s = session().chatSlots().DialogSlot[size_t(slot)];
        s.Busy = true;
        s.Name = nick;
        // The slot and its task entry have to refer to each other: the slot keeps the task number,
        // the entry keeps the slot.
        s.TaskNumber = session().tasks().AddTaskEntry(1, 2, nick, TaskDialog, slot);
        // The active value is a position in the task list, not the slot number, so it has to be
        // looked up after the entry was added.
        session().tasks().active = qint16(session().tasks().FindTaskByIndex(TaskDialog, slot));
    }
    // A channel whose window is open in slot `slot`, with the users of `users` ("nick#flags#...").
    void openChannelSlot(int slot, const QString &users)
    {
        session().chatSlots().ChannelSlot[size_t(slot)].Busy = true;
        // Both parts are needed, the busy flag for the open window and the nick list in which the
        // channel switch looks for the sender.
        session().chatSlots().ChannelNicks[size_t(slot)].fill(users, true);
    }
    // Each row of a table starts without dialogs and channels.
    void closeDialogSlots()
    {
        for (int slot = 0; slot < kChannelSlotCount; ++slot) {
            session().chatSlots().ChannelSlot[size_t(slot)].Busy = false;
            session().chatSlots().ChannelNicks[size_t(slot)].clear();
        }
        // Nicks left on the queue would change how the next row's line is handled, since a queued
        // nick stays queued.
        session().chatSlots().PreDialogs = {};
        for (int slot = 0; slot < kDialogSlotCount; ++slot) {
            // Only busy slots have a task entry to remove; slot and entry go together so that
            // neither outlives the other.
            if (session().chatSlots().isDialogBusy(slot)) {
                session().chatSlots().DialogSlot[size_t(slot)] = {};
                session().tasks().RemoveTaskEntry(TaskDialog, slot);
            }
        }
        session().tasks().active = -1;
    }
    // The calls of one server line, the clock's times as "hh:mm:ss".
    QStringList callsOf(const QString &line)
    {
        // Drops the calls made by the setup or an earlier line, so the result belongs to this one
        // line.
        m_ui->calls.clear();
        receive(line + u'\n');
        QStringList calls = m_ui->calls;
        // Works on a copy of the calls. The handlers stamp lines with the running clock, so the
        // expected lists can only name the form of the time.
        calls.replaceInStrings(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d")),
                               QStringLiteral("hh:mm:ss"));
        return calls;
    }
};

// A private line goes to the dialog, the pre-dialog queue or is refused; the core decides that from
// its own state and the few window answers it still asks for.
TEST_F(UserHandlersUiTest, PrivateMessagesReachDialogQueueOrRefusal)
{
    struct Row
    {
        const char *name;
        bool sameChannel, friends, others, confirm; // the menu "Dialoge annehmen"
        std::function<void(FakeSessionUi &)> setup;
        const char *line;
        // Calls are compared as a complete list, so an extra call, a missing one or a changed
        // order fails the row.
        QStringList calls;
        QStringList sent;
    };
    // The loop calls setup for each row without a check, and calling an empty std::function
    // throws, so rows without preparation use this one.
    const auto none = [](FakeSessionUi &) {};
    // An incoming line is "us", the nick, # and the text; "uS" marks the user's own line to that
    // nick. An open dialog or a queue entry takes the line even with all switches off. Otherwise
    // the switches decide, and a reject word refuses even a sender they would let in; it ignores
    // case, so "kaufe" matches "Kaufe jetzt". An accepted line is queued right after showDialog,
    // because the recorded window never registers a dialog.
    const Row rows[] = {
        {"a nick on the pre-dialog queue stays queued, whatever the menu says",
         false,
         false,
         false,
         false,
         [this](FakeSessionUi &) {
             // All four switches are off in this row, so only the queue entry keeps the nick from
             // being refused.
             session().chatSlots().PreDialogs.append({QStringLiteral("fremd"), {}, 0});
         },
         "usfremd#noch da",
         {"preDialogQueued fremd noch da"},
         {}},
        {"a request the menu accepts opens a dialog; without its window the line waits",
         false,
         false,
         true,
         false,
         none,
         "usfremd#hallo",
         {"showDialog fremd", "preDialogQueued fremd hallo"},
         {}},
        {"a request to confirm first waits",
         false,
         false,
         true,
         true,
         none,
         "usfremd#hallo",
         {"preDialogQueued fremd hallo"},
         {}},
        {"a refused request: console notice, sound and the note",
         false,
         false,
         false,
         false,
         [this](FakeSessionUi &) {
             // This text is sent back to the refused nick after "NOTE: ". In the refusal rows that
             // leave the entry empty, nothing is sent.
             session().tables().PersonalsTable[5] = {true, QStringLiteral("bin weg")};
         },
         "usfremd#hallo",
         {"consoleLine (Dia) User fremd abgewiesen.", "statusMessage 5 fremd (Dia) User fremd abgewiesen.",
          "playSound 7"},
         {"usfremd#NOTE: bin weg"}},
        {"a reject word refuses a stranger",
         false,
         false,
         true,
         false,
         [this](FakeSessionUi &) { session().tables().Reject = {QStringLiteral("kaufe")}; },
         "usfremd#Kaufe jetzt",
         {"consoleLine (Dia) User fremd abgewiesen.", "statusMessage 5 fremd (Dia) User fremd abgewiesen.",
          "playSound 7"},
         {}},
        {"a nick of an open channel's list is accepted by the channel switch",
         true,
         false,
         false,
         false,
         [this](FakeSessionUi &) { openChannelSlot(0, QStringLiteral("anna#0#")); },
         "usanna#hallo",
         {"showDialog anna", "preDialogQueued anna hallo"},
         {}},
        {"the channel switch refuses a nick of no channel list",
         true,
         false,
         false,
         false,
         none,
         "usanna#hallo",
         {"consoleLine (Dia) User anna abgewiesen.", "statusMessage 5 anna (Dia) User anna abgewiesen.",
          "playSound 7"},
         {}},
        {"an open dialog gets the line",
         false,
         false,
         false,
         false,
         [this](FakeSessionUi &) { openDialogSlot(3, QStringLiteral("anna")); },
         "usanna#hallo du",
         {"dialogText 3 anna hallo du"},
         {}},
        {"the own line of an away note goes into an open dialog as the own nick",
         false,
         false,
         false,
         false,
         [this](FakeSessionUi &) { openDialogSlot(3, QStringLiteral("anna")); },
         "uSanna#bin gleich da",
         {"dialogText 3 Tester bin gleich da"},
         {}},
        {"an away note to a nick without dialog opens one",
         false,
         false,
         false,
         false,
         none,
         "uSanna#bin gleich da",
         {"showDialog anna activate"},
         {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The switches are read from options 15 to 18, in the order of the four bools of the row.
        auto &f = session().tables().OptionFlags;
        f[15] = row.sameChannel;
        f[16] = row.friends;
        f[17] = row.others;
        f[18] = row.confirm;
        installUi();
        // Runs after installUi so that it is handed the recorder this row uses, and before the
        // line is received, because the decision reads the state it prepares.
        row.setup(*m_ui);
        EXPECT_EQ(callsOf(QString::fromUtf8(row.line)), row.calls);
        // Other traffic may have gone out as well, so only private lines count here; the pattern
        // is case-sensitive.
        EXPECT_EQ(sent().filter(QRegularExpression(QStringLiteral("^us"))), row.sent);
        closeDialogSlots();
        // Undoes what a setup may have left: a remaining reject word would refuse later lines, and
        // a remaining note would be sent where a row expects nothing.
        session().tables().Reject.clear();
        session().tables().PersonalsTable[5] = {};
        TickCount::resetForTest();
    }
}

// The console's flood filter: five refusals of one nick are reported, the sixth says the filter
// took over, later ones are silent; another nick is reported as before.
TEST_F(UserHandlersUiTest, RefusalsOfOneNickStopAtTheFloodFilter)
{
    // The reject word refuses each of these lines whatever the dialog switches say, so the filter
    // is the only thing that can change the console output.
    session().tables().Reject = {QStringLiteral("kaufe")};
    QStringList console;
    // Seven lines give six console entries: five refusals, the filter's notice, and nothing for
    // the seventh. The status message and sound of each refusal are left out.
    for (int i = 0; i < 7; ++i)
        console += callsOf(QStringLiteral("usfremd#kaufe")).filter(QStringLiteral("consoleLine"));
    // The filter counts per nick, so this first refusal of another nick is still reported while
    // fremd is silenced.
    console += callsOf(QStringLiteral("usandere#kaufe")).filter(QStringLiteral("consoleLine"));
    QStringList expected(5, QStringLiteral("consoleLine (Dia) User fremd abgewiesen."));
    expected << QStringLiteral("consoleLine ") + ConsoleState::floodFilterLine()
             << QStringLiteral("consoleLine (Dia) User andere abgewiesen.");
    EXPECT_EQ(console, expected);
}

// Lines for an inactive dialog are counted and mark its task button; the active one stays unmarked.
TEST_F(UserHandlersUiTest, UnreadLinesAreCountedOnlyForAnInactiveDialog)
{
    openDialogSlot(4, QStringLiteral("anna"));
    const int position = session().tasks().FindTaskByIndex(TaskDialog, 4);
    // With the dialog in front, the line counts as read and the count stays at 0.
    session().tasks().active = qint16(position);
    callsOf(QStringLiteral("usanna#eins"));
    EXPECT_EQ(session().chatSlots().DialogSlot[4].LineCount, 0);
    // -1 means that no task is active, so the same dialog now counts the next line as unread.
    session().tasks().active = -1;
    callsOf(QStringLiteral("usanna#zwei"));
    EXPECT_EQ(session().chatSlots().DialogSlot[4].LineCount, 1);
}

TEST_F(UserHandlersUiTest, FriendsIgnoreMailAndUserEvents)
{
    struct Row
    {
        const char *name;
        std::function<void(FakeSessionUi &)> setup;
        const char *line;
        QStringList calls;
    };
    const auto none = [](FakeSessionUi &) {};
    const auto dialog = [this](FakeSessionUi &) { openDialogSlot(2, QStringLiteral("Freund")); };
    // Each row sends one server line and lists the calls it causes. Freund is already on the
    // friend list, Dora is not. Some events depend on the dialog: a nick leaving the chat is
    // reported in its open dialog, otherwise on the console. Unread mail gives a sound and a
    // status message, and a count of 0 gives no call at all.
    const Row rows[] = {
        {"a friend added",
         none,
         "byDora",
         {"statusMessage 5 Dora Dora wurde zu deiner Freundesliste hinzugefügt", "peopleListsChanged "}},
        {"a friend removed",
         none,
         "bzFreund",
         {"statusMessage 0  Freund wurde von deiner Freundesliste entfernt", "peopleListsChanged "}},
        {"the friend list loaded", none, "bxFreund#Dora", {"consoleLine ...Freundesliste wurde geladen"}},
        {"a friend online, with the dialog open and its notice on (option 12)",
         [this](FakeSessionUi &) {
             openDialogSlot(2, QStringLiteral("Freund"));
             // With option 12 on, the online notice also goes into the partner's dialog, in
             // addition to the console and the status line. The offline row has a dialog too but
             // leaves the option off, so no dialogLine appears there.
             session().tables().OptionFlags[12] = true;
         },
         "bbFreund",
         {"dialogLine 2 27 Freund ist online hh:mm:ss", "consoleLine Freund ist online hh:mm:ss",
          "statusMessage 5 Freund Freund ist online hh:mm:ss", "peopleListsChanged online"}},
        {"a friend offline, the dialog's notice off",
         dialog,
         "bcFreund",
         {"consoleLine Freund geht offline hh:mm:ss", "statusMessage 5 Freund Freund geht offline hh:mm:ss",
          "peopleListsChanged online"}},
        {"ignored",
         none,
         "uiTroll",
         {"statusMessage 3  Der User Troll wird jetzt ignoriert. hh:mm:ss", "peopleListsChanged "}},
        {"mail", none, "mu3", {"playSound 8", "statusMessage 4 0 Sie haben 3 ungelesene Mails - hh:mm:ss"}},
        {"no unread mail", none, "mu0", {}},
        {"a partner leaves the chat: into the dialog",
         dialog,
         "uxFreund",
         {"dialogLine 2 27 [Der User Freund befindet sich nicht mehr im Chat]"}},
        {"a nick without dialog leaves: the console",
         none,
         "uxFreund",
         {"consoleLine (User) Freund offline!\r\n"}},
        {"the address asked for by the area command runs it in the shown dialog and titles it",
         [this](FakeSessionUi &) {
             openDialogSlot(2, QStringLiteral("Freund"));
             // The tag names the command that is waiting for the address, and it comes back as
             // ".area" in the runInDialog call. The dialog must also be shown; the next row sends
             // the same line with neither set and expects no call.
             session().chatSlots().DialogSlot[2].RequestTag = QStringLiteral("area");
             session().chatSlots().DialogSlot[2].Shown = true;
         },
         "uwFreund#x#y#10.0.0.5#Kovra 1.0",
         {"runInDialog 2 .area", "dialogTitle 2 Freund - 10.0.0.5"}},
        {"a hidden dialog gets neither", dialog, "uwFreund#x#y#10.0.0.5#Kovra 1.0", {}},
        {"the server opens a dialog", none, "!dFreund", {"showDialog Freund activate"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        installUi();
        row.setup(*m_ui);
        EXPECT_EQ(callsOf(QString::fromUtf8(row.line)), row.calls);
        closeDialogSlots();
        // Back to off, because the offline row after it expects no line in the dialog.
        session().tables().OptionFlags[12] = false;
        // The rows that add, remove and load friends change this list, while later rows rely on
        // Freund being in it, so it is restored each time.
        srv().people().setFriendList(QStringLiteral("#Freund#"));
    }
}
