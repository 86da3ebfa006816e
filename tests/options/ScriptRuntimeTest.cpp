// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ChatFixtures.h"

#include "core/chat/TaskTable.h"
#include "core/options/KovScript.h"
#include "core/options/ScriptRuntime.h"
#include "core/platform/TickCount.h"
#include "core/platform/Winsock.h"
#include "core/protocol/ServerConnection.h"
#include "mainwin/MainMdi.h"
#include "options/aOptionen.h"

#include <QCoreApplication>

namespace {

// Console lines are compared whole, so both refusals stand here exactly as printed. This one opens
// with "[Kovra]", the one for join with "[Script]".
const QString kCommandBlocked =
    QStringLiteral("[Kovra] Sicherheitskonventionen: Ein Befehl wurde deaktiviert.");
const QString kJoinBlocked =
    QStringLiteral("[Script] Sicherheitskonventionen: Der Join-Befehl wurde deaktiviert.");

} // namespace

// The window of "Lobby", where the user is channel administrator, and the compiled script.
class ScriptRuntimeTest : public ChannelFixture
{
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function. Without this check the
        // lines below would use m_window even if it was never set up.
        if (HasFatalFailure())
            return;
        slot().OwnLevel = 1;
        sentLines();
        m_window->CLSs();
        m_console = promptStart();
    }

    // The script is written with "\n"; its file ends lines in CR LF.
    void compile(const char *script)
    {
        prog().kovScript().Compile(QString::fromUtf8(script).replace(u'\n', QLatin1String("\r\n")));
        ASSERT_TRUE(prog().kovScript().SectionErrors.isEmpty());
    }
    // -2 stands for the fixture's own channel slot, because -1 is taken: login and compile events
    // pass it to say that they have no window.
    void fire(int kind, const QString &aktiv = QString(), const QString &passiv = QString(), int window = -2)
    {
        RunTriggers(program().session(), kind, QStringLiteral("Lobby"), aktiv, passiv,
                    window == -2 ? m_window->ChannelIndex : window);
    }
    // The console lines printed since the last call.
    QStringList newConsoleLines()
    {
        // Cuts out the text between the prompt's old and new place. If the prompt stood at 40 and
        // "[Script] a" is printed, 10 characters and CR LF, it moves to 52 and mid(40, 12) is the
        // new line. The mark then moves along, so a second call returns an empty list until more
        // is printed.
        const QString text = consoleText();
        const qsizetype end = promptStart();
        const QString added = text.mid(m_console, end - m_console);
        m_console = end;
        return added.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // Lines go in front of the prompt, the console's last line.
    qsizetype promptStart() { return consoleText().lastIndexOf(QStringLiteral("\r\n")) + 2; }
    // The channel window is the active task, the target of "variant".
    void activateChannel()
    {
        prog().mainMdi().w = qint16(prog().tasks().FindTaskByIndex(TaskChannel, m_window->ChannelIndex));
    }

    // Offset in the console text where the prompt began at the last reading. It holds as long as
    // text is added in front of the prompt and none before it is removed.
    qsizetype m_console = 0;
};

// Each case runs one event with "Anna" as aktiv and compares three places a statement can write
// to: console, channel window and server. An empty list is a real expectation: nothing may turn up
// there.
TEST_F(ScriptRuntimeTest, StatementEdgeCases)
{
    struct Case
    {
        const char *name;
        const char *script;
        int kind;
        int window; // -2: the channel's slot
        QStringList console, shown, sent;
    };
    // Placeholders are filled after "then" has been taken out. "cout Athen /aktiv then" loses
    // both, even the one inside "Athen", which leaves "A /aktiv" and prints "A Anna". A quote
    // followed by a semicolon separates statements. An empty statement, or a send without a
    // window, stops the rest of its line, so b and z never appear.
    const Case cases[] = {
        {"two entries on one channel both fire, each with the channel",
         "[join]\nif channel(\"Lobby\") then write eins /channel\nif channel(\"Lobby\") then write zwei "
         "/channel\n",
         TriggerJoin,
         -2,
         {},
         {"(Script) eins Lobby", "(Script) zwei Lobby"},
         {}},
        {"a channel pattern keeps its case",
         "[join]\nif channel(\"lobby\") then write x\n",
         TriggerJoin,
         -2,
         {},
         {},
         {}},
        {"cout without argument", "[join]\ncout\n", TriggerJoin, -2, {"[Script] "}, {}, {}},
        {"send and write in one line",
         "[join]\nsend hallo /aktiv\"; write da\n",
         TriggerJoin,
         -2,
         {},
         {"(Script) da"},
         {"csLobby#hallo Anna"}},
        {"an empty statement ends the line",
         "[join]\ncout a\";\";cout b\n",
         TriggerJoin,
         -2,
         {"[Script] a"},
         {},
         {}},
        {"then goes from the script, not from values",
         "[join]\ncout Athen /aktiv then\n",
         TriggerJoin,
         -2,
         {"[Script] A Anna"},
         {},
         {}},
        {"console join is blocked outside the login section",
         "[join]\nconsole /join Keller\n",
         TriggerJoin,
         -2,
         {kJoinBlocked},
         {},
         {}},
        {"console join runs from the login section",
         "[login]\nconsole join Keller\n",
         TriggerLogin,
         -1,
         {"[Script] join Keller", "Join Channel Keller"},
         {},
         {"cjKeller"}},
        {"login placeholders stay as written",
         "[login]\ncout /aktiv /passiv /channel\n",
         TriggerLogin,
         -1,
         {"[Script] /aktiv /passiv /channel"},
         {},
         {}},
        {"without a window send ends the line",
         "[compile]\ncout y\"; send x\"; cout z\n",
         TriggerCompile,
         -1,
         {"[Script] y"},
         {},
         {}},
        {"quotes around the argument go",
         "[join]\nwrite \"in Anf\xC3\xBChrung\"\n",
         TriggerJoin,
         -2,
         {},
         {"(Script) in Anführung"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each event comes long after the last: the budget of automatic lines never drops one.
        TickCount::advanceForTest(AutoLineBudget::kWindowMs);
        compile(c.script);
        fire(c.kind, QStringLiteral("Anna"), QString(), c.window);
        // All three are read in each round, even after a mismatch, since EXPECT does not stop the
        // test. Reading the console moves its mark for the next case; the window is cleared by
        // CLSs() below.
        EXPECT_EQ(newConsoleLines(), c.console);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(sentLines(), c.sent);
        m_window->CLSs();
    }
}

// Level 1 from SetUp lets channel events act, level 2 does not. Dialog events carry an index too,
// and it must not be looked up among the channels: the first one tried is that of "Lobby", where
// the user now has level 2, so a wrong lookup would silence the event.
TEST_F(ScriptRuntimeTest, OnlyAChannelAdministratorsChannelEventsAct)
{
    compile("[join]\ncout hallo /aktiv\n[user]\nif passiv(\"dia\") then cout Dialog mit /aktiv\n");
    slot().OwnLevel = 2;
    fire(TriggerJoin, QStringLiteral("Anna"));
    EXPECT_TRUE(newConsoleLines().isEmpty());
    // A dialog event's index is a dialog slot: no channel level gates it, above 8 neither.
    for (int dialogSlot : {m_window->ChannelIndex, 12}) {
        RunTriggers(program().session(), TriggerUser, QString(), QStringLiteral("anna"),
                    QStringLiteral("dia"), dialogSlot);
        EXPECT_EQ(newConsoleLines(), QStringList{QStringLiteral("[Script] Dialog mit anna")});
    }
}

// The script line has to be split into statements before values are filled in. Here the nick
// itself holds a quote and semicolon followed by "console mcon"; filled in first, it would split
// the line and the second half would run as a command.
TEST_F(ScriptRuntimeTest, RemoteValuesNeverAddStatements)
{
    compile("[join]\nsend Hallo /aktiv\n");
    receive(QStringLiteral("cjLobby#x\";console mcon#0\n"));
    EXPECT_EQ(sentLines(), QStringList{QStringLiteral("csLobby#Hallo x\";console mcon")});
    EXPECT_FALSE(prog().consoleState().MConsole);
}

// Text from other people is filled into the script's own line; only that line may start a
// command or name a macro.
TEST_F(ScriptRuntimeTest, FilledInValuesAreChatText)
{
    activateChannel();
    struct Case
    {
        const char *script;
        const char *received;
        QStringList sent;
    };
    const char *echo = "[wordmatch]\nif passiv(\"hallo\") then send /passiv\n";
    // Here the nick comes first in the line. The nicks below are an X followed by a command word,
    // which would match if the first character were cut off as a prefix without a look at what it
    // is.
    const char *greeting = "[join]\nif channel(\"Lobby\") then send /aktiv willkommen\n";
    // A value with "/kick", ".op" or "/ip" leaves as plain chat. In the last two entries the slash
    // command is the script's own and takes the value as its argument, so "/op /aktiv" with Xkick
    // becomes coLobby#Xkick. The two console cases expect no sent line at all.
    const Case cases[] = {
        {echo, "csLobby#bob#/kick anna hallo", {"csLobby#/kick anna hallo"}},
        {echo, "csLobby#bob#xkick anna hallo", {"csLobby#xkick anna hallo"}},
        {echo, "csLobby#bob#.op bob hallo", {"csLobby#.op bob hallo"}},
        {echo, "csLobby#bob#/talk Keller spam hallo", {"csLobby#/talk Keller spam hallo"}},
        {echo, "csLobby#bob#/console close hallo", {"csLobby#/console close hallo"}},
        {echo, "csLobby#bob#/ooc /time hallo", {"csLobby#/ooc /time hallo"}},
        {echo, "csLobby#bob#Wert /input hallo", {"csLobby#Wert /input hallo"}},
        {"[wordmatch]\nif passiv(\"hallo\") then send Zitat: /passiv\n",
         "csLobby#bob#meine ip ist /ip /host hallo",
         {"csLobby#Zitat: meine ip ist /ip /host hallo"}},
        {"[wordmatch]\nif passiv(\"hallo\") then variant /passiv\n",
         "csLobby#bob#/kick anna hallo",
         {"csLobby#/kick anna hallo"}},
        {"[wordmatch]\nif passiv(\"hallo\") then console /passiv\n", "csLobby#bob#close hallo", {}},
        {"[wordmatch]\nif passiv(\"hallo\") then send /console /passiv\n", "csLobby#bob#close hallo", {}},
        {greeting, "cjLobby#Xkick#0", {"csLobby#Xkick willkommen"}},
        {greeting, "cjLobby#Xban#0", {"csLobby#Xban willkommen"}},
        {greeting, "cjLobby#Xperm#0", {"csLobby#Xperm willkommen"}},
        {greeting, "cjLobby#Xjoin#0", {"csLobby#Xjoin willkommen"}},
        {greeting, "cjLobby#Xignore#0", {"csLobby#Xignore willkommen"}},
        // The script's own text still commands, with the value as its argument.
        {"[join]\nif channel(\"Lobby\") then send /op /aktiv\n", "cjLobby#Xkick#0", {"coLobby#Xkick"}},
        {"[join]\nif channel(\"Lobby\") then send /ooc hallo /aktiv\n",
         "cjLobby#Xip#0",
         {"csLobby#/me [hallo Xip]"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.received);
        SCOPED_TRACE(c.script);
        TickCount::advanceForTest(AutoLineBudget::kWindowMs);
        compile(c.script);
        receive(QString::fromUtf8(c.received) + u'\n');
        EXPECT_EQ(sentLines(), c.sent);
        // The sent lines would not show a value run by the console, so this check and the next
        // look for other traces: a message box, or a connection that "close" has ended.
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_EQ(srv().connection().socket().State(), Winsock::sckConnected);
        receive(QStringLiteral("cJLobby#Xkick\n"));
        sentLines();
        newConsoleLines();
    }
}

// The events of a dialog act on that dialog, never on the channel with the same slot number.
TEST_F(ScriptRuntimeTest, DialogEventsActOnTheirDialogOnly)
{
    // Dialogs take the highest free slot: the ninth one shares its number with "Lobby".
    for (int i = kDialogSlotCount - 1; i > m_window->ChannelIndex; --i)
        OpenDialog(program().session(), QStringLiteral("nick") + QString::number(i), false);
    // With the slots above taken, bert gets the number of the "Lobby" window. A lookup among the
    // channels would then find a valid but wrong target, the situation this test needs.
    OpenDialog(program().session(), QStringLiteral("bert"), true);
    const int dialog = prog().tasks().FindTaskByName(QStringLiteral("bert"), TaskDialog);
    ASSERT_EQ(dialog, m_window->ChannelIndex);
    sentLines();
    // Two lines of two statements each, and two events. The four expected lines are the two dialog
    // statements per event; the line with send and write yields nothing, neither to the channel
    // nor to bert.
    compile("[user]\nif passiv(\"dia\") then send Hallo /aktiv\"; write /aktiv\n"
            "if passiv(\"dia\") then dialog Hallo /aktiv\"; dialog /aktiv\n");
    RunTriggers(program().session(), TriggerUser, QString(), QStringLiteral("bert"), QStringLiteral("dia"),
                dialog);
    // aktiv is now text that looks like a command. The target stays bert, since it comes from the
    // slot number and not from the name, and the text goes out as chat.
    RunTriggers(program().session(), TriggerUser, QString(), QStringLiteral("/kick anna"),
                QStringLiteral("dia"), dialog);
    EXPECT_EQ(sentLines(),
              (QStringList{QStringLiteral("usbert#Hallo bert"), QStringLiteral("usbert#bert"),
                           QStringLiteral("usbert#Hallo /kick anna"), QStringLiteral("usbert#/kick anna")}));
    EXPECT_TRUE(shown().isEmpty());
}

// The check goes by the command word, whatever its case and whether a slash or a dot leads it. A
// blocked word further on, as in "send hallo msg", or without a leading sign, as in "variant msg
// an alle", is plain chat.
TEST_F(ScriptRuntimeTest, BlockedCommandsByTheWordTheInterpreterRuns)
{
    activateChannel();
    struct Case
    {
        const char *statement;
        QString refusal; // "": runs
        QStringList sent;
    };
    // Refusals reach through nesting: "send /console join Keller" is judged as the console's join
    // and gets the join refusal, "send /console mcon" the general one.
    const Case cases[] = {
        {"send /msg anna hi", kCommandBlocked, {}},
        {"send .MSG anna hi", kCommandBlocked, {}},
        {"send xmsg anna hi", "", {"csLobby#xmsg anna hi"}},
        {"send /dialog anna", kCommandBlocked, {}},
        {"send /rejoin Lobby", kCommandBlocked, {}},
        {"send /console mcon", kCommandBlocked, {}},
        {"send /console join Keller", kJoinBlocked, {}},
        {"variant /msg anna hi", kCommandBlocked, {}},
        {"variant .dia anna", kCommandBlocked, {}},
        {"console mcon", kCommandBlocked, {}},
        {"console /MCON", kCommandBlocked, {}},
        {"send hallo msg", "", {"csLobby#hallo msg"}},
        {"variant msg an alle", "", {"csLobby#msg an alle"}},
        {"send /kick bert", "", {"ckLobby#bert"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        TickCount::advanceForTest(AutoLineBudget::kWindowMs);
        compile((QByteArray("[join]\n") + c.statement + '\n').constData());
        fire(TriggerJoin, QStringLiteral("Anna"));
        const QStringList lines = newConsoleLines();
        if (c.refusal.isEmpty())
            EXPECT_TRUE(lines.isEmpty()) << lines.join(u'|').toStdString();
        else
            EXPECT_EQ(lines, QStringList{c.refusal});
        EXPECT_EQ(sentLines(), c.sent);
        // A refusal could be printed and "mcon" run all the same; the flag shows that it was not.
        EXPECT_FALSE(prog().consoleState().MConsole);
    }

    // A dialog window's interpreter gets the same check.
    OpenDialog(program().session(), QStringLiteral("anna"), true);
    const int dialog = prog().tasks().FindTaskByName(QStringLiteral("anna"), TaskDialog);
    ASSERT_GE(dialog, 0);
    sentLines();
    newConsoleLines();
    // No condition stands in front, so the statements run for the user event as such. The refusal
    // skips its own statement only: "hallo" behind it is still sent.
    compile("[user]\ndialog .msg bert hi\"; dialog hallo\n");
    RunTriggers(program().session(), TriggerUser, QString(), QStringLiteral("anna"), QStringLiteral("dia"),
                dialog);
    EXPECT_EQ(newConsoleLines(), QStringList{kCommandBlocked});
    EXPECT_EQ(sentLines(), QStringList{QStringLiteral("usanna#hallo")});
}

// "console trigger trigger a,b,c" raises the trigger event again from inside itself, so nothing in
// the script would ever end it. Three limits are tested in turn: nesting depth, runs per event and
// statements per event.
TEST_F(ScriptRuntimeTest, TriggersFiringTriggersStopAtADepth)
{
    compile("[trigger]\nconsole trigger trigger a,b,c\n");
    RunTriggers(program().session(), TriggerTrigger, QStringLiteral("a"), QStringLiteral("b"),
                QStringLiteral("c"), -1);
    const QStringList lines = newConsoleLines();
    EXPECT_EQ(lines.filter(QStringLiteral("---Kovra-Script")).size(), 1) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("[Script] trigger trigger a,b,c")).size(), 8);
    // The count must be taken back when the chain is cut as well, or later events would start part
    // of the way to the limit.
    EXPECT_EQ(prog().kovScript().Depth, 0);

    // Three such lines would fire 3^8 triggers; one event runs at most 32, of three lines each.
    compile("[trigger]\nconsole trigger trigger a\nconsole trigger trigger b\nconsole trigger trigger c\n");
    RunTriggers(program().session(), TriggerTrigger, QStringLiteral("a"), QStringLiteral("b"),
                QStringLiteral("c"), -1);
    const QStringList branches = newConsoleLines();
    EXPECT_EQ(branches.filter(QStringLiteral("---Kovra-Script")).size(), 1);
    // 3 * 32 = 96 echoed statements. The event itself is the first run, so 31 of them started
    // another and the other 65 were refused, yet one message covers them all.
    EXPECT_EQ(branches.filter(QStringLiteral("[Script] trigger trigger")).size(), 3 * 32);
    // One flat line with too many statements stops too.
    compile(QByteArray("[trigger]\n" + QByteArray("cout x\"; ").repeated(600) + '\n').constData());
    RunTriggers(program().session(), TriggerTrigger, QString(), QString(), QString(), -1);
    const QStringList flat = newConsoleLines();
    EXPECT_EQ(flat.size(), 501);
    EXPECT_TRUE(flat.constLast().startsWith(QStringLiteral("---Kovra-Script")));
    // The next event has its own allowance.
    compile("[trigger]\ncout wieder\n");
    RunTriggers(program().session(), TriggerTrigger, QString(), QString(), QString(), -1);
    EXPECT_EQ(newConsoleLines(), QStringList{QStringLiteral("[Script] wieder")});
}

TEST_F(ScriptRuntimeTest, OneScriptBoxAtATimeShownAfterTheEvent)
{
    // The first msgbox is put aside, the second finds it waiting and is dropped with its text
    // named in the console, and the cout after it still runs.
    compile("[trigger]\nmsgbox eins\"; msgbox zwei\"; cout weiter\n");
    RunTriggers(program().session(), TriggerTrigger, QString(), QString(), QString(), -1);
    // The event is handled before any box shows.
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(
        newConsoleLines(),
        (QStringList{QStringLiteral("---Kovra-Script: Es ist schon eine Script-Meldung offen, diese wurde "
                                    "verworfen: zwei"),
                     QStringLiteral("[Script] weiter")}));
    QCoreApplication::processEvents();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("[Script]"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("eins"));
    EXPECT_EQ(m_boxes[0].icon, Icon4);

    // Once closed, the next box may come.
    RunTriggers(program().session(), TriggerTrigger, QString(), QString(), QString(), -1);
    QCoreApplication::processEvents();
    // Two events asked for four boxes, and "zwei" was dropped both times. A mark left set after
    // closing would keep the count at 1.
    EXPECT_EQ(m_boxes.size(), 2u);
}

// The event must finish with the lines it started with. Going by the newly compiled script it
// would print "anders", or look for a second line where there is now just one.
TEST_F(ScriptRuntimeTest, AWaitingStatementSeesNoRecompile)
{
    activateChannel();
    // "/key" without a password asks for one; meanwhile the user applies a new script.
    compile("[trigger]\nvariant /key\ncout zwei\n");
    prog().msgBoxHandler = [this](const MsgRequest &) {
        compile("[trigger]\ncout anders\n");
        return MsgResult{BtnCancel, false, {}};
    };
    RunTriggers(program().session(), TriggerTrigger, QString(), QString(), QString(), -1);
    EXPECT_EQ(newConsoleLines(), QStringList{QStringLiteral("[Script] zwei")});
}

TEST_F(ScriptRuntimeTest, AWindowClosedMeanwhileIsNoTarget)
{
    activateChannel();
    // Read before the event, as m_window must not be used once the handler has closed it.
    const int channel = m_window->ChannelIndex;
    // "/key" in the event's own channel asks for a password; meanwhile the user closes the channel.
    compile("[join]\nvariant /key\nwrite hallo\"; send hallo\"; variant hallo\"; cout weiter\n");
    prog().msgBoxHandler = [this](const MsgRequest &) {
        m_window->close();
        return MsgResult{BtnCancel, false, {}};
    };
    fire(TriggerJoin, QStringLiteral("Bob"), QString(), channel);
    EXPECT_EQ(ChannelWindow(channel), nullptr);
    // Left, the user is no longer the channel's administrator: the rest of the event does nothing.
    EXPECT_TRUE(newConsoleLines().isEmpty());
    // Closing the channel may send lines of its own, so the list need not be empty; just no text
    // of the script may be in it.
    for (const QString &line : sentLines())
        EXPECT_FALSE(line.contains(QStringLiteral("hallo"))) << line.toStdString();
}

TEST_F(ScriptRuntimeTest, NothingRunsOnceTheProgramEnds)
{
    activateChannel();
    compile("[join]\nvariant /key\ncout danach\n");
    prog().msgBoxHandler = [this](const MsgRequest &) {
        // Set while the first line waits for its answer. The flag has to be looked at again before
        // the next line, not just when the event begins.
        prog().session().Quitting = true;
        return MsgResult{BtnCancel, false, {}};
    };
    fire(TriggerJoin, QStringLiteral("Anna"));
    EXPECT_TRUE(newConsoleLines().isEmpty());
}

TEST_F(ScriptRuntimeTest, WordmatchFiresOncePerLineWithTheLine)
{
    std::vector<QStringList> fired;
    prog().kovScript().Observer = [&](int kind, const QString &channel, const QString &aktiv,
                                      const QString &passiv, int window) {
        if (kind == TriggerWordmatch)
            fired.push_back({channel, aktiv, passiv, QString::number(window)});
    };
    compile(
        "[wordmatch]\nif passiv(\"pizza\") then cout nie\nif passiv(\"kaffee\") then cout /aktiv: /passiv\n");
    prog().tables().WordMatch = {QStringLiteral("und")};

    receive(QStringLiteral("csLobby#bob#pizza und pizza und kaffee\n"));
    // One event, although the line holds three script words and two highlight words. Its passiv is
    // the whole line, not the word found.
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], (QStringList{"Lobby", "bob", "pizza und pizza und kaffee",
                                     QString::number(m_window->ChannelIndex)}));
    // Only the entry for "kaffee" prints; the one for "pizza" stays silent although its word comes
    // twice and earlier.
    EXPECT_EQ(newConsoleLines(), QStringList{QStringLiteral("[Script] bob: pizza und pizza und kaffee")});

    // Highlight words alone, the own lines and a word that is also a highlight word fire nothing.
    receive(QStringLiteral("csLobby#bob#und und\n"));
    receive(QStringLiteral("csLobby#Tester#pizza\n"));
    prog().tables().WordMatch = {QStringLiteral("Pizza")};
    receive(QStringLiteral("csLobby#bob#pizza\n"));
    EXPECT_EQ(fired.size(), 1u);
}
