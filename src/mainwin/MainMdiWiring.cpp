// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/MainMdi.h"

#include "chat/ChatSlots.h"
#include "chat/Userliste.h"
#include "common/WebOpen.h"
#include "common/nStatus.h"
#include "core/protocol/Srv.h"
#include "mainwin/Program.h"
#include "mainwin/WidgetSessionUi.h"
#include "tools/Info.h"
#include "tools/Kovys.h"
#include "tools/nReader.h"

void MainMdi::ConnectUnits()
{
    Program &p = program();
    SessionEvents &events = p.widgetUi().events();
    connect(&events, &SessionEvents::urlOpenRequested, this, [](const QString &url) { OpenURL(url); });
    connect(&events, &SessionEvents::browserRequested, this, &OpenInReader);
    connect(&events, &SessionEvents::userInfoRequested, this,
            [](const QString &nick) { infoWindow().GetUserinfo(nick); });

    connect(this, &MainMdi::statusUrlRequested, this, [](const QString &url) { OpenURL(url); });
    connect(this, &MainMdi::statusDialogRequested, this, [](const QString &nick) { OpenDialog(nick, true); });
    connect(this, &MainMdi::statusListsRequested, this, [](int tab) { kovys().ShowTab(tab); });
    // A new connection starts with empty friend and ignore lists; the window shows them empty too.
    connect(&events, &SessionEvents::connectedChanged, this, [](bool connected) {
        if (connected && hasKovys())
            kovys().Userliste1->Clear();
    });
    connect(this, &MainMdi::statusReaderRequested, this, &OpenInReader);

    nStatus::Hooks &hooks = p.console().hooks;
    hooks.OpenURL = [](const QString &address) { OpenURL(address); };
    hooks.ChannelSlotName = [&p](int slot) {
        if (slot < 0 || slot >= kChannelSlotCount)
            return QString();
        return p.chatSlots().ChannelSlot[size_t(slot)].Name;
    };
}
