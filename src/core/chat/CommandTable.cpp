// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/chat/CommandTable.h"

#include "core/Session.h"
#include "core/SessionUi.h"
#include "core/chat/Slots.h"
#include "core/chat/TaskTable.h"
#include "core/common/TextCore.h"
#include "core/common/Version.h"
#include "core/options/ScriptRuntime.h"
#include "core/platform/Winsock.h"
#include "core/protocol/AwayMode.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <map>

namespace {

// The window values are single bits, so a table row can name several windows in one mask and a
// lookup tests its own window with &. A command in kChat is unknown in the console, however it is
// typed there.
constexpr unsigned kChat = InChannel | InDialog;
constexpr unsigned kAll = InChannel | InDialog | InConsole;

const QString kCrLf = QStringLiteral("\r\n");

// One text per window, where the windows answer the same command differently.
struct WindowTexts
{
    QString channel, dialog, console;

    // Returns a reference into this object, so the WindowTexts must outlive the use of the result.
    // A value that is neither InChannel nor InDialog gets the console text.
    const QString &in(CommandWindow window) const
    {
        return window == InChannel ? channel : window == InDialog ? dialog : console;
    }
};

const WindowTexts kServerBan = {QStringLiteral("Ban Nickname: "), QStringLiteral("Kickban Nickname: "),
                                QStringLiteral("Ban Nickname: ")};

Srv &srv(Session &s)
{
    return s.srv();
}

// The whole parameter goes to the server object, while the notice shows just the room part that
// SplitRoom takes from it. Typed in a channel without a parameter, rest is that channel's own
// name. Only the console gets a line of its own here.
void join(Session &s, const CommandCall &c)
{
    srv(s).JoinChannel(c.rest);
    if (c.window == InConsole)
        CommandNotice(s, c, QStringLiteral("Join Channel ") + Srv::SplitRoom(c.rest).room);
}

// The leave request takes the room name alone, but the join gets the full parameter, so whatever
// stands beside the room in it still reaches JoinChannel. Leaving has to come first, or the join
// would be undone by the leave that follows it.
void rejoin(Session &s, const CommandCall &c)
{
    srv(s).LeaveChannel(Srv::SplitRoom(c.rest).room);
    srv(s).JoinChannel(c.rest);
}

void key(Session &s, const CommandCall &c)
{
    // Reads after and not rest: for a bare "/key" ChannelCommandCall puts the channel's name into
    // rest, which would then be set as the password. after has no such default, so it is empty
    // here and the box below asks instead.
    const QString password = TrimBlanks(c.after);
    if (!password.isEmpty())
        return srv(s).ChannelToken(c.target, password);
    // The answer comes later: the server object of that moment sends it.
    srv(s).MsgBoxThen(KindInput, Icon4, BarOkCancel, QStringLiteral("Raum abschließen"),
                      QStringLiteral("Kennwort:"), [&s, channel = c.target](const MsgResult &answer) {
                          // The callback runs after this call has returned, so it holds its own
                          // copy of the channel name and nothing of c. The session is held by
                          // reference and must still exist when the answer arrives. A cancelled or
                          // empty answer changes nothing.
                          if (answer.accepted && !answer.text.isEmpty())
                              s.srv().ChannelToken(channel, answer.text);
                      });
}

// The channel's text to another channel: "/input" is asked for in the text as written, then the
// values are filled in, so a value never asks for anything.
void talk(Session &s, const CommandCall &c)
{
    // A copy, because ownMacros adds the values of the macros it expands and the call itself is
    // const. kMacrosDone goes along since the macros have been expanded at this point; own and the
    // values travel separately, unfilled.
    ValueText all = c.values;
    const QString own = c.ownMacros ? c.ownMacros(c.ownArg2, all) : c.ownArg2;
    srv(s).SendChannel(c.arg1, own, all, Srv::kMacrosDone);
}

// A private text to a nick, or its dialog window when there is no text. In the dialog the text's
// macros are expanded only now, and the partner is the default nick.
void msg(Session &s, const CommandCall &c)
{
    // The channel branch further down can use arg2 as it is, because ChannelCommandCall has
    // expanded its macros already. DialogCommandCall has not, so this branch works from ownArg2.
    if (c.window == InDialog) {
        // arg1 stays empty when the command had no parameter, and rest then holds the partner's
        // name. So a bare "/msg" shows the partner's dialog, and "/msg Bob" shows Bob's.
        if (c.arg2.trimmed().isEmpty())
            return s.ui().showDialog(c.arg1.isEmpty() ? c.rest : c.arg1, true);
        // Collects the values of the macros expanded on the next line. Without ownMacros the text
        // is taken as written and just the call's own values are filled in.
        ValueText own;
        const QString text = c.ownMacros ? own.fill(c.ownMacros(c.ownArg2, own)) : c.ownArg2;
        return srv(s).SendUser(c.arg1, c.values.fill(text));
    }
    if (TrimBlanks(c.arg2).isEmpty())
        s.ui().showDialog(c.arg1, true);
    else
        srv(s).SendUser(c.arg1, c.arg2);
}

// Uses c.slot as an index into ChannelSlot without a range check, so the caller must have set it
// to the channel's slot; ChannelCommandCall leaves it alone. With an OwnLevel of 0 the command
// ends silently, without a notice.
void warn(Session &s, const CommandCall &c)
{
    // Only an operator of the channel warns; the server would refuse anyone else.
    if (s.chatSlots().ChannelSlot[size_t(c.slot)].OwnLevel != 0)
        srv(s).Warn(c.rest, c.target, c.slot);
}

void serverKick(Session &s, const CommandCall &c)
{
    srv(s).SOPKick(c.rest);
    CommandNotice(s, c, QStringLiteral("Serverkick: ") + c.rest);
}

// The ban is requested before the kick, so the nick is not put out first and left free to return
// before the ban is asked for. The notice follows both requests at once and does not depend on an
// answer from the server.
void serverBan(Session &s, const CommandCall &c)
{
    srv(s).SOPBan(c.rest);
    srv(s).SOPKick(c.rest);
    CommandNotice(s, c, kServerBan.in(c.window) + c.rest);
}

void serverMute(Session &s, const CommandCall &c)
{
    srv(s).SOPMute(c.rest);
    CommandNotice(s, c, QStringLiteral("Mute Nickname: ") + c.rest);
}

// ---- the console's own commands ----
const QString kProductTitle = QStringLiteral("Kovra");
const QString kCompanyName = QStringLiteral("Quelmo");
const QString kNoTrigger = QStringLiteral(" ist kein Trigger, der über die Console aufgerufen werden kann.");
const QString kAsdf = QStringLiteral("--- asdf");

// These texts contain umlauts and are turned into QString with fromUtf8 in listLines; reading them
// as Latin-1 would garble them.
const char *const kFlagHelp[] = {
    "predia - Pre Dialog - Vormeldungsassistent wird geschlossen",
    "sdi - SDI Modus - Fenster werden extern geladen",
    "cit - Cmd in Task - Native Kommandos in der Console angezeigen",
    "text - Textmodus - Zeigt Texte auch bei Ablehnung",
    "flood - Flood Protect - Channelmessages verzögert senden",
    "timestamp - Zeitanzeige - Zeit hinter Messages anzeigen",
};

// Plain output for "dir", with no link to kTable: a line here does not make a command work, and a
// new row in kTable is not listed until a line is added here too.
const char *const kCommandList[] = {
    "nick - Return nickname   - 0.8",  "con - Set conmode        - 0.8",  "get - Get array          - 0.8",
    "version - Return version - 0.8",  "join - Join channel      - 0.8",  "leave - Leave channel    - 0.8",
    "date - Return date       - 0.8",  "time - Return time       - 0.8",  "connect - Open Socket    - 0.81",
    "close - Close Socket     - 0.8",  "winstate - Return IDs    - 0.8",  "help - Go to quelmo faq  - 0.8",
    "how - Developer Mdi tool - 0.8",  "kovra - Return Kovra     - 0.8",  "pow - Developer Zoz      - 0.8",
    "overwrite - Overwrite VM - 0.8",  "dir - This output        - 0.82", "cls - Clear Console      - 0.8",
    "copy - Copy to Clipboard - 0.83", "np - Return Winamp       - 0.83", "play - Play Title        - 0.83",
    "terminate - End Vovediv  - 0.9",  "game - Send Ping2VOvediv - 0.9",  "sk - ServerKick (nur SOP)- 0.94",
    "sb - Nick Kickban   (SOP)- 0.94", "sm - ServerMute (SOP)    - 0.94", "sound - Play Soundfile   - 0.91",
    "away - Away aktivieren   - 0.91", "re - Away deaktiveren    - 0.91", "timestamp - Show Time Txt- 0.91",
    "flags - Help for KovFlags- 0.94",
};

// The trigger kinds that can be fired by hand, numbered from 1.
const char *const kTriggerKinds[] = {
    "[login]", "[join]", "[leave]",     "[ban]",     "[deban]",  "[kick]", "[mute]",
    "[op]",    "[deop]", "[wordmatch]", "[trigger]", "[demute]", "[warn]", "[compile]",
};

// One line in the console the command was typed in; a finished message (say) has an empty line
// after it.
void line(Session &s, const CommandCall &c, const QString &text)
{
    // A call that brings its own consoleOut gets its output there; otherwise the line goes to the
    // session's console. The console output of the handlers here runs through this function, so
    // they need not know which of the two it is.
    if (c.consoleOut)
        return c.consoleOut(text);
    s.ui().consoleLine(text);
}

// In the console this ends in line() with a line break appended, which makes the empty line. A
// handler with several lines of output therefore uses line() for the first ones and say() for the
// last, so the block is closed by one gap.
void say(Session &s, const CommandCall &c, const QString &text)
{
    CommandNotice(s, c, text);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The switches are off for "false" in any case and on for anything else, empty included.
void setSwitch(Session &s, const CommandCall &c, bool &flag, const QString &label)
{
    // "False" and "FALSE" switch off, but "0", "off" and "no" switch on, as does the bare word.
    // The answer is built from the stored flag, so it shows what was really set.
    flag = c.rest.toLower() != u"false";
    say(s, c, label + boolText(flag));
}

// The console switches, each set by its word.
void consoleSwitch(Session &s, const CommandCall &c)
{
    // One handler serves five rows of kTable and tells them apart by c.word. The pointer to member
    // picks the bool in ConsoleState that setSwitch then changes in place. A new switch needs an
    // entry here as well as a row in kTable; with the row alone the command would be accepted and
    // do nothing.
    struct Switch
    {
        const char *word;
        bool ConsoleState::*flag;
        const char *label;
    };
    static const Switch switches[] = {
        {"text", &ConsoleState::TextMode, "Set Textmode: "},
        {"flood", &ConsoleState::AntiFlood, "Set AntiFlood: "},
        {"timestamp", &ConsoleState::TimeStamp, "Set TimeStamp: "},
        {"predia", &ConsoleState::PreDiaFlag, "Set PreDiaFlag: "},
        {"cit", &ConsoleState::CommandInTask, "Set CommandInTask: "},
    };
    for (const Switch &w : switches) {
        if (c.word == QLatin1String(w.word))
            return setSwitch(s, c, s.consoleState().*w.flag, QString::fromUtf8(w.label));
    }
}

// Takes the array by reference, so std::size sees its true length; a plain pointer would not
// compile. The array must have at least one entry. For the 6 lines of kFlagHelp, last is 5:
// indexes 0 to 4 go through line() and index 5 through say(), which adds the closing gap.
void listLines(Session &s, const CommandCall &c, const auto &lines)
{
    const int last = int(std::size(lines)) - 1;
    for (int i = 0; i < last; ++i)
        line(s, c, QString::fromUtf8(lines[i]));
    say(s, c, QString::fromUtf8(lines[last]));
}

void get(Session &s, const CommandCall &c)
{
    // Lower-cased for the comparisons only; the closing message repeats the word as it was typed.
    // "kovra" is accepted but triggers nothing apart from that message, and an unknown word
    // returns early with the list of choices.
    const QString what = c.rest.toLower();
    if (what == u"channels") {
        srv(s).GetChannelList();
    } else if (what == u"ignore") {
        // ignoreList separates its names with "³". replace changes the string it is called on, so
        // it works on a temporary copy and leaves the list itself untouched.
        say(s, c,
            QStringLiteral("Ignore: ") +
                QString(srv(s).people().ignoreList()).replace(u'³', QStringLiteral(", ")));
    } else if (what != u"kovra") {
        say(s, c, QStringLiteral("Get [Channels] [Kovra] [Ignore]"));
        return;
    }
    say(s, c, c.rest + QStringLiteral(" will create..."));
}

void how(Session &s, const CommandCall &c)
{
    const TaskTable &tasks = s.tasks();
    for (int i = 0; i < tasks.TaskCount(); ++i) {
        const TaskEntry &t = tasks.at(i);
        line(s, c,
             QStringLiteral("Busy: ") + boolText(t.Busy) + QStringLiteral("  Taskname: ") + t.Taskname +
                 QStringLiteral("  WTyp: ") + QString::number(t.WTyp) + QStringLiteral("  WIndex: ") +
                 QString::number(t.WIndex));
    }
    say(s, c, QStringLiteral("--- End how"));
}

void trigger(Session &s, const CommandCall &c)
{
    // Kind up to the first blank, then channel, aktiv and passiv separated by ",".
    const QString &param = c.rest;
    // For "join a,b" blank is 4 and p is 5: kind becomes "join" once trimmed, the rest is "a,b",
    // and the fields are "a", "b" and empty. Without a blank p is the full length, so the whole
    // parameter is the kind and all three fields are empty.
    const qsizetype blank = param.indexOf(u' ');
    const qsizetype p = blank < 0 ? param.size() : blank + 1;
    QString kind = param.left(p).trimmed();
    const QString rest = param.mid(p);
    std::array<QString, 3> fields{rest, QString(), QString()};
    // split returns at least one part even for an empty string, so the first field is always set
    // from here. Parts beyond the third are dropped, and each part loses the blanks around it.
    const QStringList parts = rest.split(u',');
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        fields[i] = parts[i].trimmed();
    // The brackets are optional when typing: "join", "[join" and "[join]" all end up as "[join]",
    // the form kTriggerKinds uses. Case is not adjusted, so "Join" matches no kind.
    if (!kind.startsWith(u'['))
        kind.prepend(u'[');
    if (!kind.endsWith(u']'))
        kind.append(u']');

    // 0 stands for "not found", which is why the kinds count from 1: "[join]" at index 1 gives 2.
    // The number goes to RunTriggers, so moving or inserting an entry in kTriggerKinds changes
    // which triggers a word fires.
    int number = 0;
    for (int i = 0; i < int(std::size(kTriggerKinds)); ++i) {
        if (kind == QLatin1String(kTriggerKinds[i]))
            number = i + 1;
    }
    if (number == 0) {
        say(s, c, kind + kNoTrigger);
        return;
    }
    const int window = s.tasks().FindTaskByName(fields[0], TaskChannel);
    line(s, c,
         kind + QStringLiteral("> aktiv: ") + fields[0] + QStringLiteral(", passiv: ") + fields[1] +
             QStringLiteral(", channel: ") + fields[2]);
    RunTriggers(s, number, fields[0], fields[1], fields[2], window);
    say(s, c, kind + QStringLiteral(" wurde über die Console aufgerufen."));
}

void away(Session &s, const CommandCall &c)
{
    // A reference into the session's table, so the assignment below replaces the stored text and
    // the notice at the end prints the one now in force. From a dialog or the console the stored
    // text is used unchanged and any parameter is ignored.
    PersonalEntry &text = s.tables().PersonalsTable[4];
    // Only the channel takes a new away text; its own name (the default) is none.
    if (c.window == InChannel && !c.rest.isEmpty() && !s.isGleich(c.target, c.rest)) {
        // The text is replaced before away mode is switched on, so the mode never starts with the
        // previous one.
        text.Text = c.rest;
        s.ui().awayTextChanged(c.rest);
    }
    s.away().set(true);
    CommandNotice(s, c, QStringLiteral("(Kovra) Awaymodus wurde aktiviert. (") + text.Text + u')');
}

// The rows in no particular order: a word names one command per window.
const std::vector<CommandRow> kTable = {
    // ---- run by the windows: they show, open or ask something of their own ----
    {{"leo"}, kChat, nullptr},
    {{"google"}, kChat, nullptr},
    {{"translate"}, kChat, nullptr},
    {{"manometer"}, InChannel, nullptr},
    {{"dns"}, InChannel, nullptr},
    {{"dnsprint"}, InChannel, nullptr},
    {{"area"}, InDialog, nullptr},
    {{"play"}, kAll, nullptr},
    {{"quit"}, kChat, nullptr},
    {{"add"}, InChannel, nullptr},
    {{"del"}, InChannel, nullptr},
    {{"console"}, kChat, nullptr},
    {{"cls"}, kAll, nullptr},
    {{"scroll"}, InChannel, nullptr},
    {{"p"}, kChat, nullptr},
    {{"s"}, InChannel, nullptr},
    {{"max"}, InChannel, nullptr},
    // ---- run by the session ----
    {{"join"}, kAll, join},
    {{"rejoin"}, InDialog, rejoin},
    {{"key", "kennwort"}, InChannel, key},
    {{"open"}, InChannel, [](Session &s, const CommandCall &c) { srv(s).ChannelDeToken(c.target); }},
    {{"visible", "show"},
     InChannel,
     [](Session &s, const CommandCall &c) { srv(s).ChannelVisible(c.target); }},
    {{"invisible", "hide"},
     InChannel,
     [](Session &s, const CommandCall &c) { srv(s).ChannelInvisible(c.target); }},
    {{"demute"}, InChannel, [](Session &s, const CommandCall &c) { srv(s).DeMuteUser(c.rest, c.target); }},
    {{"op"}, InChannel, [](Session &s, const CommandCall &c) { srv(s).SetOp(c.rest, c.target); }},
    {{"deop"}, InChannel, [](Session &s, const CommandCall &c) { srv(s).DelOp(c.rest, c.target); }},
    {{"kick"}, InChannel, [](Session &s, const CommandCall &c) { srv(s).KickUser(c.rest, c.target); }},
    {{"mute"}, InChannel, [](Session &s, const CommandCall &c) { srv(s).MuteUser(c.rest, c.target); }},
    {{"talk"}, kChat, talk},
    {{"msg", "dia"}, kChat, msg},
    {{"whois"}, kChat, [](Session &s, const CommandCall &c) { srv(s).GetUserinfo(c.rest); }},
    {{"info"}, kChat, [](Session &s, const CommandCall &c) { srv(s).GetUserinfo(c.rest); }},
    {{"ignore"}, kChat, [](Session &s, const CommandCall &c) { srv(s).IgnoreUser(c.rest); }},
    {{"unignore"}, kChat, [](Session &s, const CommandCall &c) { srv(s).DeIgnore(c.rest); }},
    {{"mail"}, kChat, [](Session &s, const CommandCall &c) { srv(s).SendMail(c.rest); }},
    {{"warn"}, InChannel, warn},
    {{"banliste"}, InChannel, [](Session &s, const CommandCall &c) { srv(s).GetBanliste(c.target); }},
    {{"ban"}, InChannel, [](Session &s, const CommandCall &c) { srv(s).BanUser(c.rest, c.target); }},
    {{"kickban"}, InChannel, [](Session &s, const CommandCall &c) { srv(s).Kickban(c.rest, c.target); }},
    {{"unban", "deban"},
     InChannel,
     [](Session &s, const CommandCall &c) { srv(s).DeBanUser(c.rest, c.target); }},
    {{"perm"}, InChannel, [](Session &s, const CommandCall &c) { srv(s).ChannelOpAdmin(c.target, c.rest); }},
    {{"deperm"},
     InChannel,
     [](Session &s, const CommandCall &c) { srv(s).ChannelDeopAdmin(c.target, c.rest); }},
    {{"sk"}, kAll, serverKick},
    {{"sb"}, kAll, serverBan},
    {{"sm"}, kAll, serverMute},
    {{"diaignore"}, kAll, [](Session &s, const CommandCall &c) { srv(s).people().DiaIgnoreSet(c.rest); }},
    // ---- the console's own, run by the windows ----
    {{"copy"}, InConsole, nullptr},
    {{"connect"}, InConsole, nullptr},
    {{"sound"}, InConsole, nullptr},
    {{"help"}, InConsole, nullptr},
    {{"sdi"}, InConsole, nullptr},
    {{"mdi"}, InConsole, nullptr},
    {{"np"}, InConsole, nullptr},
    {{"reset"}, InConsole, nullptr},
    {{"pow"}, InConsole, nullptr},
    {{"trick17"}, InConsole, nullptr},
    // ---- the console's own, run by the session ----
    {{"nick"},
     InConsole,
     [](Session &s, const CommandCall &c) {
         say(s, c, QStringLiteral("Nickname = ") + srv(s).account().nickname());
     }},
    {{"con"},
     InConsole,
     [](Session &s, const CommandCall &c) { say(s, c, QStringLiteral("Already in use.")); }},
    {{"mcon"},
     InConsole,
     [](Session &s, const CommandCall &c) {
         s.consoleState().MConsole = true;
         say(s, c, QStringLiteral("Set Console to mconsole."));
     }},
    {{"get"}, InConsole, get},
    {{"version"},
     InConsole,
     [](Session &s, const CommandCall &c) {
         say(s, c, kProductTitle + u' ' + ProgramVersion() + QStringLiteral(" - ") + kCompanyName);
     }},
    {{"time"},
     InConsole,
     [](Session &s, const CommandCall &c) {
         line(s, c, QStringLiteral("Server Time: ") + srv(s).sTime(true));
         say(s, c,
             QStringLiteral("Local Time: ") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
     }},
    {{"leave"},
     InConsole,
     [](Session &s, const CommandCall &c) {
         say(s, c, QStringLiteral("(Sorry) Dieser Befehl wurde deaktiviert."));
     }},
    {{"date"},
     InConsole,
     [](Session &s, const CommandCall &c) {
         // The date follows the short format of the default locale, unlike the local time in
         // "time", which has a fixed pattern.
         say(s, c,
             QStringLiteral("Local Date: ") + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
     }},
    {{"close"},
     InConsole,
     [](Session &s, const CommandCall &c) {
         srv(s).connection().Ende();
         srv(s).connection().socket().Close();
         say(s, c, QStringLiteral("Verbindung geschlossen"));
     }},
    {{"state"},
     InConsole,
     [](Session &s, const CommandCall &c) {
         Winsock &w = srv(s).connection().socket();
         line(s, c,
              QStringLiteral("Server1: ") + w.RemoteHostIP() + QStringLiteral(" | ") +
                  QString::number(w.State()) + QStringLiteral(" | ") + QString::number(w.RemotePort()));
     }},
    {{"winstate"},
     InConsole,
     [](Session &s, const CommandCall &c) {
         Winsock &w = srv(s).connection().socket();
         line(s, c,
              QStringLiteral("Localhost: ") + w.LocalHostName() + QStringLiteral("  IP: ") + w.LocalIP());
         say(s, c,
             QStringLiteral("Remotehost: ") + w.RemoteHost() + QStringLiteral("  IP: ") + w.RemoteHostIP());
     }},
    {{"text"}, InConsole, consoleSwitch},
    {{"flood"}, InConsole, consoleSwitch},
    {{"timestamp"}, InConsole, consoleSwitch},
    {{"predia"}, InConsole, consoleSwitch},
    {{"cit"}, InConsole, consoleSwitch},
    {{"flags"}, InConsole, [](Session &s, const CommandCall &c) { listLines(s, c, kFlagHelp); }},
    {{"dir"}, InConsole, [](Session &s, const CommandCall &c) { listLines(s, c, kCommandList); }},
    {{"how"}, InConsole, how},
    {{"trigger"}, InConsole, trigger},
    {{"kovra"},
     InConsole,
     [](Session &s, const CommandCall &c) {
         say(s, c, QStringLiteral("Kovra: ") + QString::number(srv(s).account().statusValue()));
     }},
    {{"game"}, InConsole, [](Session &s, const CommandCall &c) { say(s, c, kAsdf); }},
    {{"overwrite"}, InConsole, [](Session &s, const CommandCall &c) { say(s, c, kAsdf); }},
    {{"terminate"}, InConsole, [](Session &s, const CommandCall &c) { say(s, c, kAsdf); }},
    {{"away"}, kAll, away},
    {{"re"},
     kAll,
     [](Session &s, const CommandCall &c) {
         s.away().set(false);
         CommandNotice(s, c, QStringLiteral("(Kovra) Awaymodus wurde deaktiviert."));
     }},
};

// Compares exactly, case included, so the word must arrive in lower case. The two chat parsers see
// to that themselves. Null entries in words are skipped, and a row's further names, such as
// "kennwort" beside "key", count the same as its first.
bool names(const CommandRow &row, const QString &word)
{
    for (const char *w : row.words) {
        if (w && word == QLatin1String(w))
            return true;
    }
    return false;
}

// The windows' handlers, by row and window bit.
std::map<std::pair<const CommandRow *, unsigned>, WindowCommandRun> &windowRuns()
{
    // The key is the row's address plus one window bit, so "play" can have a different handler in
    // channel, dialog and console. The addresses stay valid because kTable is constant and never
    // grows. As a local static the map is created on first use.
    static std::map<std::pair<const CommandRow *, unsigned>, WindowCommandRun> runs;
    return runs;
}

} // namespace

// Builds the call for a line typed in a channel. In "/talk Lobby hello all" the word is "talk",
// arg1 is "Lobby" and arg2 is " hello all", with its leading blank kept. The own... fields hold
// the text before the values are filled in, for handlers that still have to work on it. slot,
// ownMacros and consoleOut are not set here and remain the caller's task.
CommandCall ChannelCommandCall(const QString &text, const QString &channel, const ValueText &values,
                               const std::function<QString(const QString &, ValueText &)> &macros)
{
    // The first character is the command sign and is dropped without being checked. With no blank
    // the whole text is the word and the parameter is empty.
    const qsizetype blank = text.indexOf(u' ');
    const qsizetype n = blank < 0 ? text.size() : blank;
    CommandCall c;
    c.window = InChannel;
    c.word = text.mid(1, n - 1).toLower();
    c.target = channel;
    // The macros' values are marked as well, and filled in with the others.
    c.values = values;
    // Filled with the caller's values alone and before the macros run, so after keeps macros as
    // typed and gets no default. "key" relies on this to see whether a password was given.
    c.after = values.fill(text.mid(n));
    // macros receives c.values by reference and may add to it, so c.values must be set before this
    // line, and rest, arg1 and arg2 may be filled only after it. Filling them from the values
    // parameter would leave the macros' marks unresolved.
    const QString own = macros ? macros(TrimBlanks(text.mid(n)), c.values) : TrimBlanks(text.mid(n));
    c.ownRest = own;
    c.rest = c.values.fill(own);
    // A command without a parameter applies to the channel it was typed in. arg1 and arg2 stay
    // empty in that case, which lets a handler tell the default from a name that was typed.
    if (c.rest.isEmpty()) {
        c.rest = channel;
    } else {
        // The split is made on the unfilled text. If a marked value contains a blank, such as "two
        // words", it stays whole inside arg1; splitting after the fill would push "words" into
        // arg2.
        const qsizetype space = own.indexOf(u' ');
        c.arg1 = c.values.fill(space < 0 ? own : own.left(space));
        c.ownArg2 = space < 0 ? QString() : own.mid(space);
        c.arg2 = c.values.fill(c.ownArg2);
    }
    return c;
}

// Like ChannelCommandCall, but with the partner as default and without expanding macros: ownRest
// and ownArg2 still contain them, and a handler such as msg expands them through ownMacros when it
// runs. after is not set, so a command offered in dialogs cannot rely on it.
CommandCall DialogCommandCall(const QString &text, const QString &partner, const ValueText &values)
{
    const qsizetype blank = text.indexOf(u' ');
    const qsizetype end = blank < 0 ? text.size() : blank;
    CommandCall c;
    c.window = InDialog;
    // end is 0 when the text is empty or starts with a blank. The length would then be -1, which
    // mid reads as "up to the end"; the lower limit of 0 makes the word empty instead, and no
    // command matches it.
    c.word = text.mid(1, std::max<qsizetype>(end - 1, 0)).toLower();
    c.target = partner;
    c.values = values;
    // Skips the command sign and the word. In "/msg Bob hi" the word has 3 characters, so the
    // parameter is cut from position 4 and trimmed to "Bob hi".
    const QString rest = TrimBlanks(text.mid(1 + c.word.size()));
    c.ownRest = rest;
    // Tests the filled text, so a parameter made up of values that turn out empty also falls back
    // to the partner.
    if (values.fill(rest).isEmpty()) {
        c.rest = partner;
    } else {
        c.rest = values.fill(rest);
        const qsizetype split = rest.indexOf(u' ');
        c.arg1 = values.fill(split < 0 ? rest : rest.left(split));
        c.ownArg2 = split < 0 ? QString() : rest.mid(split);
        c.arg2 = values.fill(c.ownArg2);
    }
    return c;
}

// Takes word and parameter already separated and does not lower-case the word, so the caller must.
// An empty parameter stays empty, as the console has no default target. Handlers that run in the
// console have to read rest, since target, after, arg1 and arg2 are left unset.
CommandCall ConsoleCommandCall(const QString &word, const QString &param)
{
    CommandCall c;
    c.window = InConsole;
    c.word = word;
    c.rest = param;
    return c;
}

const std::vector<CommandRow> &CommandTable()
{
    return kTable;
}

// The first row with both the word and the window bit wins, so two rows may share a word only if
// their windows do not overlap. The pointer leads into kTable and stays valid; it is nullptr for
// an unknown word and for one that belongs to another window.
const CommandRow *FindCommand(const QString &word, CommandWindow window)
{
    for (const CommandRow &row : kTable) {
        if ((row.windows & window) && names(row, word))
            return &row;
    }
    return nullptr;
}

// The result says whether the word is a command in this window, not whether it succeeded. It is
// true as well for a row that leaves the work to the window while no handler is registered;
// nothing happens then, and MissingWindowCommands reports that gap. On false the caller still has
// the text to deal with.
bool RunCommand(Session &session, const CommandCall &call)
{
    const CommandRow *row = FindCommand(call.word, call.window);
    if (!row)
        return false;
    // A row's own function gets the session. A null run marks a command the windows carry out, and
    // their handler gets the call alone.
    if (row->run) {
        row->run(session, call);
    } else {
        // Looked up with find, because operator[] would insert an empty handler, and
        // MissingWindowCommands would then count the command as registered.
        const auto it = windowRuns().find({row, unsigned(call.window)});
        if (it != windowRuns().end())
            it->second(call);
    }
    return true;
}

// Registers one handler for each window bit given. It returns false at the first window where the
// word has no row or where the session runs the command; windows handled before that in the loop
// keep the new handler. A mask without a known bit also gives false. Registering again replaces
// the earlier handler.
bool SetWindowCommand(const char *word, unsigned windows, WindowCommandRun run)
{
    const QString w = QLatin1String(word);
    bool set = false;
    for (const unsigned window : {unsigned(InChannel), unsigned(InDialog), unsigned(InConsole)}) {
        if (!(windows & window))
            continue;
        const CommandRow *row = FindCommand(w, CommandWindow(window));
        if (!row || row->run)
            return false;
        windowRuns()[{row, window}] = run;
        set = true;
    }
    return set;
}

// Gives one entry per command and window that still lacks a handler, so an empty list means the
// windows have registered everything kTable leaves to them. The result makes sense only after all
// windows have called SetWindowCommand. An entry names the row's first word and the window's
// numeric bit.
QStringList MissingWindowCommands()
{
    QStringList missing;
    for (const CommandRow &row : kTable) {
        for (const unsigned window : {unsigned(InChannel), unsigned(InDialog), unsigned(InConsole)}) {
            if (!row.run && (row.windows & window) && !windowRuns().count({&row, window}))
                missing << QStringLiteral("%1 in %2").arg(QLatin1String(row.words[0])).arg(window);
        }
    }
    return missing;
}

// Answers in the window the command came from. Channel and dialog need call.slot to find their
// window, so it must be set before the command runs; the console does not use it.
void CommandNotice(Session &session, const CommandCall &call, const QString &text)
{
    switch (call.window) {
    case InChannel:
        return session.ui().channelLine(call.slot, text, ColourNotice);
    case InDialog:
        return session.ui().dialogLine(call.slot, text, ColourNotice);
    case InConsole:
        // line() ends the text's own line, and the extra line break adds the empty one that sets
        // finished messages apart.
        return line(session, call, text + kCrLf);
    }
}
