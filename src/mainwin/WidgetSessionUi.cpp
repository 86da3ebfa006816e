// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/WidgetSessionUi.h"

#include "chat/ChatSlots.h"
#include "chat/Userliste.h"
#include "chat/VexButton.h"
#include "chat/VexRichText.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "common/ConsoleLine.h"
#include "common/TrayAndSounds.h"
#include "mainwin/Program.h"
#include "tools/Channelliste.h"
#include "tools/Matrix.h"
#include "tools/nChannelliste.h"

// ---- the console and the connection ----
void WidgetSessionUi::consoleLine(const QString &text)
{
    GetCanvas(text);
}

void WidgetSessionUi::playSound(int event)
{
    PlaySoundEvent(event);
}
// ---- end console ----

// ---- channel windows ----
void WidgetSessionUi::channelLine(int slot, const QString &text, int colour)
{
    if (mChannel *window = ChannelWindow(slot))
        window->GetCanvas(text, colour);
}

void WidgetSessionUi::showChannel(const QString &channel)
{
    OpenChannel(channel);
}

void WidgetSessionUi::channelText(int slot, const QString &nick, const QString &text)
{
    if (mChannel *window = ChannelWindow(slot))
        window->PrintText(text, nick);
}

void WidgetSessionUi::nickListChanged(int slot, const NickListChange &change)
{
    mChannel *window = ChannelWindow(slot);
    if (!window)
        return;
    switch (change.kind) {
    case NickListChange::Fill:
        window->Userliste()->AddList(change.text, true);
        break;
    case NickListChange::Joined:
        window->VexRTF()->UserJoin(change.text);
        break;
    case NickListChange::Add:
        window->Userliste()->AddItem(change.text);
        break;
    case NickListChange::Remove:
        window->Userliste()->KillItem(change.text);
        break;
    case NickListChange::Level:
        window->Userliste()->ReItem(change.text, change.level);
        break;
    }
}

void WidgetSessionUi::ownLevelChanged(int slot, int level)
{
    // The button modes are 1 (no rights), 2 (permanent) and 3 (temporary operator).
    if (mChannel *window = ChannelWindow(slot))
        window->ShortButton()->Disable(level + 1);
}
// ---- end channel windows ----

// ---- dialog windows, friends and ignore lists, the pre-dialog queue ----
void WidgetSessionUi::dialogLine(int slot, const QString &text, int colour)
{
    if (mDialog *window = DialogWindow(slot))
        window->GetCanvas(text, colour);
}
// ---- end dialog windows ----

// ---- the server's lists and the tool windows ----
void WidgetSessionUi::channelListChanged(const ChannelListUpdate &update)
{
    switch (update.kind) {
    case ChannelListUpdate::Rows:
        OpenChannelList();
        FillChannelList(update.text);
        break;
    case ChannelListUpdate::Users:
        if (nChannelliste *window = ChannelListWindow())
            window->ShowChannelUsers(update.channel, update.text);
        break;
    case ChannelListUpdate::Removed:
        if (nChannelliste *window = ChannelListWindow())
            window->Channelliste()->RemoveItemByName(update.channel);
        break;
    }
}

QString WidgetSessionUi::channelListSelection()
{
    if (nChannelliste *window = ChannelListWindow())
        return window->Channelliste()->pSelected();
    return QString();
}

void WidgetSessionUi::banListChanged(int, bool refetch)
{
    Program &p = program();
    if (p.hasMatrix() && p.matrix().isVisible())
        p.matrix().ReFRESHitNOW(refetch);
}
// ---- end lists ----

// ---- what event scripts run in a window ----
// ---- end script actions ----
