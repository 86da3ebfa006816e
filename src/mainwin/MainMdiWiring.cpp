// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/MainMdi.h"

#include "chat/ChatSlots.h"
#include "chat/Userliste.h"
#include "common/WebOpen.h"
#include "common/nStatus.h"
#include "core/Session.h"
#include "core/protocol/Srv.h"
#include "mainwin/WidgetSessionUi.h"
#include "tools/Info.h"
#include "tools/Kovys.h"
#include "tools/nReader.h"

// Joins the session's events, the main window's own status signals and the console's hooks to the
// windows that answer them. Links, reader addresses and dialogs pass through m_session, while user
// info and list tabs go straight to the tool windows. Call it once Program holds the main window:
// console() makes its window on first use with mainMdi() as parent, and would otherwise build
// another main window.
void MainMdi::ConnectUnits()
{
    SessionEvents &events = *sessionEvents();
    connect(&events, &SessionEvents::urlOpenRequested, this,
            [this](const QString &url) { OpenURL(m_session, url); });
    connect(&events, &SessionEvents::browserRequested, this,
            [this](const QString &address) { OpenInReader(m_session, address); });
    connect(&events, &SessionEvents::userInfoRequested, this,
            [](const QString &nick) { infoWindow().GetUserinfo(nick); });

    connect(this, &MainMdi::statusUrlRequested, this,
            [this](const QString &url) { OpenURL(m_session, url); });
    connect(this, &MainMdi::statusDialogRequested, this,
            [this](const QString &nick) { OpenDialog(m_session, nick, true); });
    connect(this, &MainMdi::statusListsRequested, this, [](int tab) { kovys().ShowTab(tab); });
    // A new connection starts with empty friend and ignore lists; the window shows them empty too.
    connect(&events, &SessionEvents::connectedChanged, this, [](bool connected) {
        // hasKovys() is asked first because kovys() would make the window just to empty it.
        if (connected && hasKovys())
            kovys().Userliste1->Clear();
    });
    connect(this, &MainMdi::statusReaderRequested, this,
            [this](const QString &address) { OpenInReader(m_session, address); });

    nStatus::Hooks &hooks = console().hooks;
    hooks.OpenURL = [this](const QString &address) { OpenURL(m_session, address); };
    hooks.ChannelSlotName = [this](int slot) {
        // A slot outside the array gives an empty name instead of an index past its end.
        if (slot < 0 || slot >= kChannelSlotCount)
            return QString();
        return m_session.chatSlots().ChannelSlot[size_t(slot)].Name;
    };
}
