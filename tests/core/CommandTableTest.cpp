// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/chat/CommandTable.h"
#include "core/chat/Slots.h"

#include <set>

namespace {

constexpr int kChannelSlot = 0;
constexpr int kDialogSlot = 3;
const QString kChannel = QStringLiteral("Lobby");
const QString kPartner = QStringLiteral("Bert");

// A line as typed in one window; "@" in it stands for the mark of `value` (a value from outside).
struct Typed
{
    CommandWindow window;
    const char *text;
    const char *value = nullptr;
};

const char *windowName(CommandWindow window)
{
    return window == InChannel ? "channel" : window == InDialog ? "dialog" : "console";
}

// The call the window makes of the typed line: the channel "Lobby" in slot 0, the dialog with
// "Bert" in slot 3, the console's word (lower case) and parameter.
CommandCall callOf(const Typed &t)
{
    ValueText values;
    QString text = QString::fromUtf8(t.text);
    if (t.value)
        text.replace(u'@', values.add(QString::fromUtf8(t.value)));
    CommandCall call;
    switch (t.window) {
    case InChannel:
        call = ChannelCommandCall(text, kChannel, values, {});
        call.slot = kChannelSlot;
        break;
    case InDialog:
        call = DialogCommandCall(text, kPartner, values);
        call.slot = kDialogSlot;
        break;
    case InConsole: {
        const qsizetype blank = text.indexOf(u' ');
        call = ConsoleCommandCall(text.left(blank).toLower(), blank < 0 ? QString() : text.mid(blank + 1));
        break;
    }
    }
    return call;
}

QStringList list(std::initializer_list<const char *> texts)
{
    QStringList l;
    for (const char *t : texts)
        l << QString::fromUtf8(t);
    return l;
}

// What a window-side handler was last called with.
QStringList g_windowCalls;

void recordWindowCall(const CommandCall &c)
{
    g_windowCalls
        << QStringLiteral("%1 %2 %3 ").arg(QLatin1String(windowName(c.window)), c.word).arg(c.slot) + c.rest;
}

} // namespace

// The one command table of the channel, dialog and console lines, run by a session with no
// window: the wire lines and what is asked of the windows.
class CommandTableTest : public LoggedInSession
{
protected:
    // Runs the typed line; false when it is no command in its window.
    bool run(const Typed &t)
    {
        m_ui->calls.clear();
        return RunCommand(session(), callOf(t));
    }
};

// The table itself: a word names at most one command per window, and a word is core-side or
// window-side in every window it applies to.
TEST_F(CommandTableTest, EachWordIsOneCommandPerWindow)
{
    for (const unsigned window : {unsigned(InChannel), unsigned(InDialog), unsigned(InConsole)}) {
        std::set<QString> seen;
        for (const CommandRow &row : CommandTable()) {
            if (!(row.windows & window))
                continue;
            for (const char *word : row.words) {
                if (word) {
                    EXPECT_TRUE(seen.insert(QLatin1String(word)).second) << word << " twice in " << window;
                }
            }
        }
    }
    // 9 commands in all three windows, the chat windows' 23 shared ones among them.
    int all = 0, chat = 0;
    for (const CommandRow &row : CommandTable()) {
        all += (row.windows & (InChannel | InDialog | InConsole)) == (InChannel | InDialog | InConsole);
        chat += (row.windows & (InChannel | InDialog)) == (InChannel | InDialog);
    }
    EXPECT_EQ(all, 9);
    EXPECT_EQ(chat, 22); // 23 words: "msg" and "dia" are one command
}

// The commands every window has, in each window, and the commands of one window; the same
// command answers where it was typed.
TEST_F(CommandTableTest, SharedCommandsInEachWindow)
{
    session().tables().PersonalsTable[0].Enabled = false; // no greeting behind a join
    struct Row
    {
        Typed typed;
        QStringList wire;
        QStringList ui;
    };
    const Row rows[] = {
        {{InChannel, "/join"}, list({"cjLobby"}), {}},
        {{InDialog, "/join"}, list({"cjBert"}), {}},
        {{InConsole, "join Keller"}, list({"cjKeller"}), list({"consoleLine Join Channel Keller\r\n"})},
        {{InConsole, "join Keller#pw"}, list({"cjKeller#pw"}), list({"consoleLine Join Channel Keller\r\n"})},
        {{InChannel, "/sk anna"}, list({"ukanna"}), list({"channelLine 0 16 Serverkick: anna"})},
        {{InDialog, "/sk anna"}, list({"ukanna"}), list({"dialogLine 3 16 Serverkick: anna"})},
        {{InConsole, "sk anna"}, list({"ukanna"}), list({"consoleLine Serverkick: anna\r\n"})},
        {{InChannel, "/sb anna"}, list({"ubanna", "ukanna"}), list({"channelLine 0 16 Ban Nickname: anna"})},
        {{InDialog, "/sb anna"},
         list({"ubanna", "ukanna"}),
         list({"dialogLine 3 16 Kickban Nickname: anna"})},
        {{InConsole, "sb anna"}, list({"ubanna", "ukanna"}), list({"consoleLine Ban Nickname: anna\r\n"})},
        {{InChannel, "/sm anna"}, list({"umanna"}), list({"channelLine 0 16 Mute Nickname: anna"})},
        {{InDialog, "/sm anna"}, list({"umanna"}), list({"dialogLine 3 16 Mute Nickname: anna"})},
        {{InConsole, "sm anna"}, list({"umanna"}), list({"consoleLine Mute Nickname: anna\r\n"})},
        {{InChannel, "/talk Keller hallo du"}, list({"csKeller# hallo du"}), {}},
        {{InDialog, "/talk Keller hallo du"}, list({"csKeller# hallo du"}), {}},
        {{InChannel, "/msg anna hallo"}, list({"usanna# hallo"}), {}},
        {{InDialog, "/dia anna hallo"}, list({"usanna# hallo"}), {}},
        {{InChannel, "/msg anna"}, {}, list({"showDialog anna activate"})},
        {{InDialog, "/msg"}, {}, list({"showDialog Bert activate"})},
        {{InChannel, "/ignore anna"}, list({"uianna"}), {}},
        {{InDialog, "/ignore"}, list({"uiBert"}), {}},
        {{InChannel, "/unignore anna"}, list({"uIanna"}), {}},
        {{InDialog, "/UNIGNORE anna"}, list({"uIanna"}), {}},
        // One window's own commands.
        {{InDialog, "/rejoin Keller#pw"}, list({"cJKeller", "cjKeller#pw"}), {}},
        {{InChannel, "/kick anna"}, list({"ckLobby#anna"}), {}},
        {{InChannel, "/deban alle"}, list({"cBLobby#*"}), {}},
        {{InChannel, "/key geheim"}, list({"cTLobby#geheim"}), {}},
        {{InChannel, "/warn anna"}, {}, {}}, // no operator rights here
        {{InConsole, "nick"}, {}, list({"consoleLine Nickname = Tester\r\n"})},
        {{InConsole, "kovra"}, {}, list({"consoleLine Kovra: 0\r\n"})},
        {{InConsole, "get channels"}, list({"sd1"}), list({"consoleLine channels will create...\r\n"})},
        {{InConsole, "get"}, {}, list({"consoleLine Get [Channels] [Kovra] [Ignore]\r\n"})},
        {{InConsole, "leave Lobby"}, {}, list({"consoleLine (Sorry) Dieser Befehl wurde deaktiviert.\r\n"})},
        {{InConsole, "trigger nix"},
         {},
         list({"consoleLine [nix] ist kein Trigger, der über die Console aufgerufen werden kann.\r\n"})},
    };
    for (const Row &row : rows) {
        const std::string where = std::string(windowName(row.typed.window)) + ' ' + row.typed.text;
        EXPECT_TRUE(run(row.typed)) << where;
        EXPECT_EQ(sentLines(), row.wire) << where;
        EXPECT_EQ(m_ui->calls, row.ui) << where;
    }
}

// A key without a password asks for one and locks the room with the answer.
TEST_F(CommandTableTest, KeyWithoutPasswordAsksForIt)
{
    MsgResult typed;
    typed.button = BtnOk;
    typed.accepted = true;
    typed.text = QStringLiteral("geheim");
    m_ui->answerBox = [typed](const MsgRequest &) { return typed; };
    EXPECT_TRUE(run({InChannel, "/key   "}));
    showPendingBoxes();
    EXPECT_EQ(m_ui->calls, list({"askBox 2 4 0 Raum abschließen: Kennwort:"}));
    EXPECT_EQ(sentLines(), list({"cTLobby#geheim"}));
}

// The console switches are off only for "false", in any case; the answer says how they stand.
TEST_F(CommandTableTest, ConsoleSwitchesSetTheSessionsState)
{
    ConsoleState &state = session().consoleState();
    EXPECT_TRUE(run({InConsole, "flood"}));
    EXPECT_TRUE(state.AntiFlood);
    EXPECT_TRUE(run({InConsole, "flood FALSE"}));
    EXPECT_FALSE(state.AntiFlood);
    EXPECT_EQ(m_ui->calls, list({"consoleLine Set AntiFlood: False\r\n"}));
    EXPECT_TRUE(run({InConsole, "cit no"}));
    EXPECT_TRUE(state.CommandInTask);
    EXPECT_EQ(m_ui->calls, list({"consoleLine Set CommandInTask: True\r\n"}));
    EXPECT_TRUE(run({InConsole, "mcon"}));
    EXPECT_TRUE(state.MConsole);
    state.MConsole = false;
}

// A word of one window is no command in another: the window then gives its own answer.
TEST_F(CommandTableTest, AWordOfAnotherWindowIsNoCommand)
{
    const Typed rows[] = {
        {InChannel, "/rejoin Keller"}, {InChannel, "/nick"},    {InChannel, "/area"},
        {InDialog, "/kick anna"},      {InDialog, "/max"},      {InDialog, "/nick"},
        {InConsole, "kick anna"},      {InConsole, "msg anna"}, {InConsole, "talk Lobby hallo"},
        {InChannel, "/wort"},          {InDialog, "/"},         {InConsole, "quit"},
    };
    for (const Typed &t : rows) {
        EXPECT_FALSE(run(t)) << windowName(t.window) << ' ' << t.text;
        EXPECT_TRUE(m_ui->calls.isEmpty()) << t.text;
    }
    EXPECT_TRUE(sentLines().isEmpty());
}

// Empty arguments, blanks only, a long argument and values from outside, as each window takes them.
TEST_F(CommandTableTest, OddArguments)
{
    const QString longNick(600, u'x');
    struct Row
    {
        Typed typed;
        QStringList wire;
    };
    const Row rows[] = {
        // No argument: the channel or the partner; the console passes what it got.
        {{InChannel, "/kick"}, list({"ckLobby#Lobby"})},
        {{InChannel, "/kick     "}, list({"ckLobby#Lobby"})},
        {{InChannel, "/KICK   anna  "}, list({"ckLobby#anna"})},
        {{InDialog, "/ignore     "}, list({"uiBert"})},
        {{InDialog, "/sm"}, list({"umBert"})},
        {{InConsole, "sm"}, list({"um"})},
        {{InConsole, "sm  anna "}, list({"um anna "})},
        // A value is put in whole, after the words were taken: its blanks split nothing.
        {{InChannel, "/kick @", "anna"}, list({"ckLobby#anna"})},
        {{InChannel, "/talk @ hallo", "Keller x"}, list({"csKeller x# hallo"})},
        {{InDialog, "/msg @ hallo", "an na"}, list({"usan na# hallo"})},
        {{InDialog, "/ignore @", "/quit"}, list({"ui/quit"})},
    };
    for (const Row &row : rows) {
        EXPECT_TRUE(run(row.typed)) << row.typed.text;
        EXPECT_EQ(sentLines(), row.wire) << row.typed.text;
    }
    // A long argument goes out as it came.
    EXPECT_TRUE(RunCommand(session(), ConsoleCommandCall(QStringLiteral("sk"), longNick)));
    EXPECT_EQ(sentLines(), QStringList{QStringLiteral("uk") + longNick});

    // A value never picks the command: the word holding it is no command.
    for (const CommandWindow window : {InChannel, InDialog}) {
        EXPECT_FALSE(run({window, "/@ anna", "kick"})) << windowName(window);
        EXPECT_FALSE(run({window, "/@", "quit"})) << windowName(window);
    }
    EXPECT_TRUE(sentLines().isEmpty());
}

// The dialog asks for its own text's macros only when it sends the text.
TEST_F(CommandTableTest, DialogMacrosAreAskedOnlyBySendingCommands)
{
    QStringList asked;
    const auto callWith = [&asked](const char *text) {
        CommandCall call = DialogCommandCall(QString::fromUtf8(text), kPartner, {});
        call.slot = kDialogSlot;
        call.ownMacros = [&asked](const QString &own, ValueText &values) {
            asked << own;
            return own + u' ' + values.add(QStringLiteral("(Wert)"));
        };
        return call;
    };
    EXPECT_TRUE(RunCommand(session(), callWith("/ignore anna /input")));
    EXPECT_TRUE(RunCommand(session(), callWith("/msg anna")));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(RunCommand(session(), callWith("/msg anna hallo")));
    EXPECT_TRUE(RunCommand(session(), callWith("/talk Keller hallo")));
    EXPECT_EQ(asked, list({" hallo", " hallo"}));
    EXPECT_EQ(sentLines(), list({"uianna /input", "usanna# hallo (Wert)", "csKeller# hallo (Wert)"}));
}

// A window-side command runs the handler the windows set, with the window it was typed in; a
// core-side word or a word of another window takes no handler.
TEST_F(CommandTableTest, WindowSideCommandsRunTheWindowsHandler)
{
    EXPECT_FALSE(SetWindowCommand("kick", InChannel, recordWindowCall));
    EXPECT_FALSE(SetWindowCommand("area", InChannel, recordWindowCall));
    EXPECT_FALSE(SetWindowCommand("nochnie", InConsole, recordWindowCall));
    ASSERT_TRUE(SetWindowCommand("cls", InChannel | InDialog | InConsole, recordWindowCall));
    EXPECT_FALSE(MissingWindowCommands().contains(QStringLiteral("cls in 1")));
    EXPECT_TRUE(MissingWindowCommands().contains(QStringLiteral("area in 2")));

    g_windowCalls.clear();
    EXPECT_TRUE(run({InChannel, "/CLS"}));
    EXPECT_TRUE(run({InDialog, ".cls x"}));
    EXPECT_TRUE(run({InConsole, "cls"}));
    EXPECT_EQ(g_windowCalls, list({"channel cls 0 Lobby", "dialog cls 3 x", "console cls -1 "}));
    EXPECT_TRUE(m_ui->calls.isEmpty());
    EXPECT_TRUE(sentLines().isEmpty());
}
