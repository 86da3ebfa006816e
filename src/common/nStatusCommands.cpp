// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/RemoteServices.h"
#include "common/SystemServices.h"
#include "common/TrayAndSounds.h"
#include "common/nStatus.h"

#include "chat/WindowCommands.h"
#include "chat/WindowMode.h"
#include "core/chat/CommandTable.h"
#include "core/common/TextCore.h"
#include "mainwin/FrameState.h"
#include "mainwin/MainMdi.h"
#include "options/aOptionen.h"
#include "tools/nChannelliste.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kHelpPage = QString(kCommunityHost) + QStringLiteral("/faq");
// runCommand puts the command word in place of %befehl%.
const QString kUnknownCommand = QStringLiteral("Der Befehl '%befehl%' konnte nicht gefunden werden.");

// A finished message: the console shows an empty line after it.
void say(nStatus &c, const QString &text)
{
    c.GetCanvas(text + kCrLf);
}

// A length of 0 counts as not found: the name is reported and nothing is played.
void sound(Session &session, nStatus &c, const QString &param)
{
    // Checked where it will be played from, so a name inside the program folder is found too.
    if (!FileLength(SoundFilePath(session, param))) {
        say(c, QStringLiteral("(PlaySound) ") + param + QStringLiteral(" wurde nicht gefunden."));
        return;
    }
    PlaySoundFile(session, param);
    say(c, QStringLiteral("(PlaySound) ") + param);
}

void sdi(nStatus &c)
{
    // The mode flag is read first, so repeating the command only prints a line and does not switch
    // the windows again.
    if (frameState().SdiMode) {
        say(c, QStringLiteral("SDI-Mode already in use"));
        return;
    }
    SwitchToSdi(c.session());
    say(c, QStringLiteral("Set SDI-Mode (Betatest)"));
}

void mdi(nStatus &c)
{
    if (!frameState().SdiMode) {
        say(c, QStringLiteral("MDI-Mode already in use"));
        return;
    }
    SwitchToMdi(c.session());
    say(c, QStringLiteral("Set MDI-Mode (Betatest)"));
}

void pow(nStatus &c)
{
    // All nine slots are listed, used or not. While the ChannelSlotName hook is unset, the name
    // stays empty and slot 3 prints as "3 - ".
    for (int i = 0; i <= 8; ++i) {
        const QString name = c.hooks.ChannelSlotName ? c.hooks.ChannelSlotName(i) : QString();
        c.GetCanvas(QString::number(i) + QStringLiteral(" - ") + name);
    }
    say(c, QStringLiteral("--- End pow"));
}

} // namespace

// The console's own commands that need its window, the program's windows or the desktop.
struct ConsoleCommandTable
{
    // The cast is unchecked: it relies on runCommand having stored the console in view. Inside
    // this struct the name hides the global console(), so the rows answer in the console that ran
    // the command.
    static nStatus &console(const CommandCall &c) { return *static_cast<nStatus *>(c.view); }

    static void registerRows()
    {
        SetWindowCommand("copy", InConsole, [](const CommandCall &c) { CopyToClipboard(c.rest); });
        SetWindowCommand("connect", InConsole, [](const CommandCall &) { mainMdi().GoConnect(); });
        SetWindowCommand("sound", InConsole,
                         [](const CommandCall &c) { sound(*c.session, console(c), c.rest); });
        // The message comes before the hook is tested, so it appears even when no OpenURL is set.
        SetWindowCommand("help", InConsole, [](const CommandCall &c) {
            say(console(c), QStringLiteral("Öffne Kovra-Hilfe"));
            if (console(c).hooks.OpenURL)
                console(c).hooks.OpenURL(kHelpPage);
        });
        SetWindowCommand("sdi", InConsole, [](const CommandCall &c) { sdi(console(c)); });
        SetWindowCommand("mdi", InConsole, [](const CommandCall &c) { mdi(console(c)); });
        SetWindowCommand("np", InConsole, [](const CommandCall &c) { say(console(c), WinampTitle()); });
        SetWindowCommand("reset", InConsole, [](const CommandCall &c) { ChannelListReSet(c.rest); });
        SetWindowCommand("pow", InConsole, [](const CommandCall &c) { pow(console(c)); });
        SetWindowCommand("trick17", InConsole, [](const CommandCall &c) {
            console(c).GetCanvas(QStringLiteral("System: Trick 17 läd die Serverliste..."));
            optionsDialog().LoadServerList();
        });
        // ClearConsole is private; the row may call it because nStatus names this struct a friend.
        // A typed "cls" also wipes its own echo, which enterPressed printed before running the
        // command.
        SetWindowCommand("cls", InConsole, [](const CommandCall &c) { console(c).ClearConsole(); });
    }
};

void RegisterConsoleCommands()
{
    ConsoleCommandTable::registerRows();
}

// Expects the word as Verarbeite prepares it, in lower case and without one leading slash. The
// rows above use view and session unchecked, so both must be set before RunCommand.
void nStatus::runCommand(const QString &word, const QString &param)
{
    // Runs again with each command line, so the rows are in place before the word is looked up.
    RegisterWindowCommands();
    CommandCall call = ConsoleCommandCall(word, param);
    call.view = this;
    call.session = &m_session;
    // Holds a bare pointer to this console, so a copy of the function must not be called after the
    // window is gone.
    call.consoleOut = [this](const QString &text) { GetCanvas(text); };
    // For "/Foo bar" the word arrives as "foo", and if no command takes it the console shows "Der
    // Befehl 'foo' konnte nicht gefunden werden."
    if (!RunCommand(m_session, call))
        say(*this, QString(kUnknownCommand).replace(QStringLiteral("%befehl%"), word));
}
