// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/WidgetSessionUi.h"

#include "chat/ChatSlots.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "common/ConsoleLine.h"
#include "common/TrayAndSounds.h"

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
// ---- end channel windows ----

// ---- dialog windows, friends and ignore lists, the pre-dialog queue ----
void WidgetSessionUi::dialogLine(int slot, const QString &text, int colour)
{
    if (mDialog *window = DialogWindow(slot))
        window->GetCanvas(text, colour);
}
// ---- end dialog windows ----

// ---- the server's lists and the tool windows ----
// ---- end lists ----

// ---- what event scripts run in a window ----
// ---- end script actions ----
