// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/WindowCommands.h"

#include "chat/ChatSlots.h"
#include "common/RemoteServices.h"
#include "common/WebOpen.h"
#include "common/nStatus.h"
#include "core/Session.h"
#include "core/SessionUi.h"
#include "core/chat/CommandTable.h"
#include "core/protocol/Srv.h"
#include "mainwin/MainMdi.h"

#include <QTimer>

namespace {

const QString kCommandFromValue =
    QStringLiteral("[Kovra] Sicherheitskonventionen: Ein Befehl wurde deaktiviert.");

void play(const CommandCall &c)
{
    // The dialog shows it as a result, the others as a notice.
    if (c.window == InDialog)
        return c.session->ui().dialogLine(c.slot, WinampPlayLine(), ColourDiaResult);
    CommandNotice(*c.session, c, WinampPlayLine());
}

// Runs a console command from a chat window. Only the channel names itself in the console.
void runInConsole(const CommandCall &c)
{
    if (!hasConsole())
        return;
    // The console's command word must be the user's own: a macro's value never picks one.
    if (c.values.hasMark(c.ownRest.section(u' ', 0, 0)))
        return console().GetCanvas(kCommandFromValue);
    if (c.window == InChannel)
        console().GetCanvas(QStringLiteral("[Channel] ") + c.rest);
    console().Verarbeite(c.rest);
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
            OpenURL(*c.session, SearchPageAddress(c.word, c.rest));
        });
    }
    SetWindowCommand("play", InChannel | InDialog | InConsole, play);
    SetWindowCommand("quit", InChannel | InDialog, [](const CommandCall &) {
        // A script that a server line fired may send this: the prompt comes after its handler.
        if (hasMainMdi())
            QTimer::singleShot(0, &mainMdi(), &QWidget::close);
    });
    SetWindowCommand("console", InChannel | InDialog, runInConsole);

    RegisterChannelCommands();
    RegisterDialogCommands();
    RegisterConsoleCommands();
}
