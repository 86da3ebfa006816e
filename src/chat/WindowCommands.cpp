// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/WindowCommands.h"

#include "chat/ChatSlots.h"
#include "common/RemoteServices.h"
#include "common/WebOpen.h"
#include "common/nStatus.h"
#include "core/chat/CommandTable.h"
#include "core/protocol/Srv.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"

#include <QTimer>

namespace {

const QString kCommandFromValue =
    QStringLiteral("[Kovra] Sicherheitskonventionen: Ein Befehl wurde deaktiviert.");

void play(const CommandCall &c)
{
    // The dialog shows it as a result, the others as a notice.
    if (c.window == InDialog)
        return program().session().ui().dialogLine(c.slot, WinampPlayLine(), ColourDiaResult);
    CommandNotice(program().session(), c, WinampPlayLine());
}

// Runs a console command from a chat window. Only the channel names itself in the console.
void console(const CommandCall &c)
{
    Program &p = program();
    if (!p.hasConsole())
        return;
    // The console's command word must be the user's own: a macro's value never picks one.
    if (c.values.hasMark(c.ownRest.section(u' ', 0, 0)))
        return p.console().GetCanvas(kCommandFromValue);
    if (c.window == InChannel)
        p.console().GetCanvas(QStringLiteral("[Channel] ") + c.rest);
    p.console().Verarbeite(c.rest);
}

} // namespace

void RegisterWindowCommands()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    for (const char *word : {"leo", "google", "translate"}) {
        SetWindowCommand(word, InChannel | InDialog, [](const CommandCall &c) {
            OpenURL(program().session(), SearchPageAddress(c.word, c.rest));
        });
    }
    SetWindowCommand("play", InChannel | InDialog | InConsole, play);
    SetWindowCommand("quit", InChannel | InDialog, [](const CommandCall &) {
        // A script that a server line fired may send this: the prompt comes after its handler.
        if (program().hasMainMdi())
            QTimer::singleShot(0, &program().mainMdi(), &QWidget::close);
    });
    SetWindowCommand("console", InChannel | InDialog, console);

    RegisterChannelCommands();
    RegisterDialogCommands();
    RegisterConsoleCommands();
}
