// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/AwayMode.h"
#include "common/RemoteServices.h"
#include "common/SystemServices.h"
#include "common/TrayAndSounds.h"
#include "common/nStatus.h"
#include "core/common/TextCore.h"
#include "core/common/Version.h"

#include "chat/ChatSlots.h"
#include "chat/WindowMode.h"
#include "core/chat/TaskTable.h"
#include "core/options/ScriptRuntime.h"
#include "core/platform/Winsock.h"
#include "core/protocol/Srv.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "options/aOptionen.h"
#include "tools/nChannelliste.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kProductTitle = QStringLiteral("Kovra");
const QString kCompanyName = QStringLiteral("Quelmo");
const QString kHelpPage = QString(kCommunityHost) + QStringLiteral("/faq");
const QString kUnknownCommand = QStringLiteral("Der Befehl '%befehl%' konnte nicht gefunden werden.");
const QString kNoTrigger = QStringLiteral(" ist kein Trigger, der über die Console aufgerufen werden kann.");
const QString kAsdf = QStringLiteral("--- asdf");

const char *const kFlagHelp[] = {
    "predia - Pre Dialog - Vormeldungsassistent wird geschlossen",
    "sdi - SDI Modus - Fenster werden extern geladen",
    "cit - Cmd in Task - Native Kommandos in der Console angezeigen",
    "text - Textmodus - Zeigt Texte auch bei Ablehnung",
    "flood - Flood Protect - Channelmessages verzögert senden",
    "timestamp - Zeitanzeige - Zeit hinter Messages anzeigen",
};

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

// A finished message: the console shows an empty line after it.
void say(nStatus &c, const QString &text)
{
    c.GetCanvas(text + kCrLf);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The switches are off for "false" in any case and on for anything else, empty included.
void setSwitch(nStatus &c, bool &flag, const QString &param, const QString &label)
{
    flag = param.toLower() != u"false";
    say(c, label + boolText(flag));
}

QString localTime()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

Srv &srv()
{
    return program().srv();
}

void get(nStatus &c, const QString &param)
{
    const QString what = param.toLower();
    if (what == u"channels") {
        srv().GetChannelList();
    } else if (what == u"ignore") {
        say(c, QStringLiteral("Ignore: ") + QString(srv().IgnoreList).replace(u'³', QStringLiteral(", ")));
    } else if (what != u"kovra") {
        say(c, QStringLiteral("Get [Channels] [Kovra] [Ignore]"));
        return;
    }
    say(c, param + QStringLiteral(" will create..."));
}

void sound(nStatus &c, const QString &param)
{
    // Checked where it will be played from, so a name inside the program folder is found too.
    if (!FileLength(SoundFilePath(param))) {
        say(c, QStringLiteral("(PlaySound) ") + param + QStringLiteral(" wurde nicht gefunden."));
        return;
    }
    PlaySoundFile(param);
    say(c, QStringLiteral("(PlaySound) ") + param);
}

void sdi(nStatus &c, const QString &)
{
    if (program().SdiMode) {
        say(c, QStringLiteral("SDI-Mode already in use"));
        return;
    }
    SwitchToSdi();
    say(c, QStringLiteral("Set SDI-Mode (Betatest)"));
}

void mdi(nStatus &c, const QString &)
{
    if (!program().SdiMode) {
        say(c, QStringLiteral("MDI-Mode already in use"));
        return;
    }
    SwitchToMdi();
    say(c, QStringLiteral("Set MDI-Mode (Betatest)"));
}

void how(nStatus &c, const QString &)
{
    const TaskTable &tasks = program().tasks();
    for (int i = 0; i < tasks.TaskCount(); ++i) {
        const TaskEntry &t = tasks.at(i);
        c.GetCanvas(QStringLiteral("Busy: ") + boolText(t.Busy) + QStringLiteral("  Taskname: ") +
                    t.Taskname + QStringLiteral("  WTyp: ") + QString::number(t.WTyp) +
                    QStringLiteral("  WIndex: ") + QString::number(t.WIndex));
    }
    say(c, QStringLiteral("--- End how"));
}

void pow(nStatus &c, const QString &)
{
    for (int i = 0; i <= 8; ++i) {
        const QString name = c.hooks.ChannelSlotName ? c.hooks.ChannelSlotName(i) : QString();
        c.GetCanvas(QString::number(i) + QStringLiteral(" - ") + name);
    }
    say(c, QStringLiteral("--- End pow"));
}

void listLines(nStatus &c, const auto &lines)
{
    const int last = int(std::size(lines)) - 1;
    for (int i = 0; i < last; ++i)
        c.GetCanvas(QString::fromUtf8(lines[i]));
    say(c, QString::fromUtf8(lines[last]));
}

} // namespace

const std::vector<nStatus::Command> &nStatus::commands()
{
    static const std::vector<Command> table = {
        {"away",
         [](nStatus &c, const QString &) {
             SetAwayMode(true);
             say(c, QStringLiteral("(Kovra) Awaymodus wurde aktiviert. (") +
                        program().tables().PersonalsTable[4].Text + u')');
         }},
        {"re",
         [](nStatus &c, const QString &) {
             SetAwayMode(false);
             say(c, QStringLiteral("(Kovra) Awaymodus wurde deaktiviert."));
         }},
        {"nick", [](nStatus &c, const QString &) { say(c, QStringLiteral("Nickname = ") + srv().Nickname); }},
        {"con", [](nStatus &c, const QString &) { say(c, QStringLiteral("Already in use.")); }},
        {"mcon",
         [](nStatus &c, const QString &) {
             c.state().MConsole = true;
             say(c, QStringLiteral("Set Console to mconsole."));
         }},
        {"get", get},
        {"version",
         [](nStatus &c, const QString &) {
             say(c, kProductTitle + u' ' + ProgramVersion() + QStringLiteral(" - ") + kCompanyName);
         }},
        {"time",
         [](nStatus &c, const QString &) {
             c.GetCanvas(QStringLiteral("Server Time: ") + srv().sTime(true));
             say(c, QStringLiteral("Local Time: ") + localTime());
         }},
        {"join",
         [](nStatus &c, const QString &param) {
             srv().JoinChannel(param);
             say(c, QStringLiteral("Join Channel ") + Srv::SplitRoom(param).room);
         }},
        {"copy", [](nStatus &, const QString &param) { CopyToClipboard(param); }},
        {"leave",
         [](nStatus &c, const QString &) {
             say(c, QStringLiteral("(Sorry) Dieser Befehl wurde deaktiviert."));
         }},
        {"date",
         [](nStatus &c, const QString &) {
             say(c, QStringLiteral("Local Date: ") +
                        QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
         }},
        {"connect", [](nStatus &, const QString &) { program().mainMdi().GoConnect(); }},
        {"close",
         [](nStatus &c, const QString &) {
             srv().Ende();
             srv().socket().Close();
             say(c, QStringLiteral("Verbindung geschlossen"));
         }},
        {"state",
         [](nStatus &c, const QString &) {
             Winsock &s = srv().socket();
             c.GetCanvas(QStringLiteral("Server1: ") + s.RemoteHostIP() + QStringLiteral(" | ") +
                         QString::number(s.State()) + QStringLiteral(" | ") +
                         QString::number(s.RemotePort()));
         }},
        {"winstate",
         [](nStatus &c, const QString &) {
             Winsock &s = srv().socket();
             c.GetCanvas(QStringLiteral("Localhost: ") + s.LocalHostName() + QStringLiteral("  IP: ") +
                         s.LocalIP());
             say(c, QStringLiteral("Remotehost: ") + s.RemoteHost() + QStringLiteral("  IP: ") +
                        s.RemoteHostIP());
         }},
        {"sound", sound},
        {"text",
         [](nStatus &c, const QString &p) {
             setSwitch(c, c.state().TextMode, p, QStringLiteral("Set Textmode: "));
         }},
        {"flood",
         [](nStatus &c, const QString &p) {
             setSwitch(c, c.state().AntiFlood, p, QStringLiteral("Set AntiFlood: "));
         }},
        {"timestamp",
         [](nStatus &c, const QString &p) {
             setSwitch(c, c.state().TimeStamp, p, QStringLiteral("Set TimeStamp: "));
         }},
        {"sk",
         [](nStatus &c, const QString &param) {
             srv().SOPKick(param);
             say(c, QStringLiteral("Serverkick: ") + param);
         }},
        {"sb",
         [](nStatus &c, const QString &param) {
             srv().SOPBan(param);
             srv().SOPKick(param);
             say(c, QStringLiteral("Ban Nickname: ") + param);
         }},
        {"sm",
         [](nStatus &c, const QString &param) {
             srv().SOPMute(param);
             say(c, QStringLiteral("Mute Nickname: ") + param);
         }},
        {"help",
         [](nStatus &c, const QString &) {
             say(c, QStringLiteral("Öffne Kovra-Hilfe"));
             if (c.hooks.OpenURL)
                 c.hooks.OpenURL(kHelpPage);
         }},
        {"flags", [](nStatus &c, const QString &) { listLines(c, kFlagHelp); }},
        {"predia",
         [](nStatus &c, const QString &p) {
             setSwitch(c, c.state().PreDiaFlag, p, QStringLiteral("Set PreDiaFlag: "));
         }},
        {"cit",
         [](nStatus &c, const QString &p) {
             setSwitch(c, c.state().CommandInTask, p, QStringLiteral("Set CommandInTask: "));
         }},
        {"sdi", sdi},
        {"mdi", mdi},
        {"trigger", [](nStatus &c, const QString &param) { c.Trigger(param); }},
        {"dir", [](nStatus &c, const QString &) { listLines(c, kCommandList); }},
        {"how", how},
        {"diaignore", [](nStatus &, const QString &param) { srv().DiaIgnoreSet(param); }},
        {"kovra",
         [](nStatus &c, const QString &) {
             say(c, QStringLiteral("Kovra: ") + QString::number(srv().StatusValue));
         }},
        {"np", [](nStatus &c, const QString &) { say(c, WinampTitle()); }},
        {"play", [](nStatus &c, const QString &) { say(c, WinampPlayLine()); }},
        {"reset", [](nStatus &, const QString &param) { ChannelListReSet(param); }},
        {"pow", pow},
        {"game", [](nStatus &c, const QString &) { say(c, kAsdf); }},
        {"overwrite", [](nStatus &c, const QString &) { say(c, kAsdf); }},
        {"terminate", [](nStatus &c, const QString &) { say(c, kAsdf); }},
        {"trick17",
         [](nStatus &c, const QString &) {
             c.GetCanvas(QStringLiteral("System: Trick 17 läd die Serverliste..."));
             program().options().LoadServerList();
         }},
        {"cls", [](nStatus &c, const QString &) { c.ClearConsole(); }},
    };
    return table;
}

void nStatus::runCommand(const QString &word, const QString &param)
{
    for (const Command &command : commands()) {
        if (word == QLatin1String(command.word)) {
            command.run(*this, param);
            return;
        }
    }
    say(*this, QString(kUnknownCommand).replace(QStringLiteral("%befehl%"), word));
}

void nStatus::Trigger(const QString &param)
{
    // Kind up to the first blank, then channel, aktiv and passiv separated by ",".
    const qsizetype blank = param.indexOf(u' ');
    const qsizetype p = blank < 0 ? param.size() : blank + 1;
    QString kind = param.left(p).trimmed();
    const QString rest = param.mid(p);
    std::array<QString, 3> fields{rest, QString(), QString()};
    const QStringList parts = rest.split(u',');
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        fields[i] = parts[i].trimmed();
    if (!kind.startsWith(u'['))
        kind.prepend(u'[');
    if (!kind.endsWith(u']'))
        kind.append(u']');

    int number = 0;
    for (int i = 0; i < int(std::size(kTriggerKinds)); ++i) {
        if (kind == QLatin1String(kTriggerKinds[i]))
            number = i + 1;
    }
    if (number == 0) {
        say(*this, kind + kNoTrigger);
        return;
    }
    const int window = program().tasks().FindTaskByName(fields[0], TaskChannel);
    GetCanvas(kind + QStringLiteral("> aktiv: ") + fields[0] + QStringLiteral(", passiv: ") + fields[1] +
              QStringLiteral(", channel: ") + fields[2]);
    RunTriggers(program().session(), number, fields[0], fields[1], fields[2], window);
    say(*this, kind + QStringLiteral(" wurde über die Console aufgerufen."));
}
