// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/WidgetSessionUi.h"

#include "chat/ChatSlots.h"
#include "chat/Userliste.h"
#include "chat/VexButton.h"
#include "chat/VexRichText.h"
#include "chat/WindowMode.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "common/ConsoleLine.h"
#include "common/MsgBox.h"
#include "common/RemoteServices.h"
#include "common/StatusHistory.h"
#include "common/TextServices.h"
#include "common/TrayAndSounds.h"
#include "common/nStatus.h"
#include "core/protocol/Srv.h"
#include "mainwin/MainMdi.h"
#include "options/aOptionen.h"
#include "tools/Channelliste.h"
#include "tools/Kovys.h"
#include "tools/Matrix.h"
#include "tools/Vormeldung.h"
#include "tools/nChannelliste.h"

// ---- the console and the connection ----
void WidgetSessionUi::consoleLine(const QString &text)
{
    GetCanvas(text);
}

void WidgetSessionUi::playSound(int event)
{
    PlaySoundEvent(m_session, event);
}

void WidgetSessionUi::askBox(const MsgRequest &request, std::function<void(const MsgResult &)> done)
{
    // MsgBoxY hands back its result directly, so `done` runs before askBox returns and the caller
    // must be ready for its callback inside its own call.
    const MsgResult result = MsgBoxY(request.kind, request.icon, request.bar, request.title, request.text,
                                     request.defaultText, request.list);
    // Calling an empty std::function throws, so a caller that has no use for the answer may pass
    // one without a target.
    if (done)
        done(result);
}

void WidgetSessionUi::nickColourChanged(const QString &nick, int removed)
{
    ForAllWindows(nick, removed, QString(), false);
}

void WidgetSessionUi::taskActivity(int task)
{
    // The session can report activity while there is no main window; the report is then dropped,
    // not kept for later.
    if (hasMainMdi()) {
        mainMdi().RePrint(task);
        mainMdi().WakeMasterTick();
    }
}
// ---- end console ----

// ---- channel windows ----
void WidgetSessionUi::channelLine(int slot, const QString &text, int colour)
{
    // A slot without a window yields null, and the line is dropped here. channelText, dialogLine,
    // dialogText and dialogTitle treat a missing window the same way.
    if (mChannel *window = ChannelWindow(slot))
        window->GetCanvas(text, colour);
}

void WidgetSessionUi::showChannel(const QString &channel)
{
    OpenChannel(m_session, channel);
}

void WidgetSessionUi::channelText(int slot, const ChatLine &line)
{
    if (mChannel *window = ChannelWindow(slot))
        window->PrintText(line);
}

void WidgetSessionUi::nickListChanged(int slot, const NickListChange &change)
{
    // Joined takes a path of its own, through VexRTF() with the text of the change. Every other
    // kind ends in modelChanged, whose argument is true only for Fill.
    mChannel *window = ChannelWindow(slot);
    if (!window)
        return;
    // The session changed the slot's users already; the list paints them.
    if (change.kind == NickListChange::Joined)
        window->VexRTF()->UserJoin(change.text);
    else
        window->Userliste()->modelChanged(change.kind == NickListChange::Fill);
}

// Levels count from 0 and button modes from 1: level 0 becomes mode 1 (no rights), level 2 becomes
// mode 3 (temporary operator).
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

void WidgetSessionUi::dialogText(int slot, const ChatLine &line)
{
    if (mDialog *window = DialogWindow(slot))
        window->PrintText(line);
}

void WidgetSessionUi::showDialog(const QString &nick, bool activate)
{
    OpenDialog(m_session, nick, activate);
}

void WidgetSessionUi::dialogTitle(int slot, const QString &title)
{
    // Qt gives the sequence [*] in a window title a meaning of its own, so the title goes through
    // EscapeWindowTitle before it is set.
    if (mDialog *window = DialogWindow(slot))
        window->setWindowTitle(EscapeWindowTitle(title));
}

void WidgetSessionUi::peopleListsChanged(bool online)
{
    // The lists window redraws its friends or ignore tab, whichever is selected; a hidden one only
    // when a friend came or went.
    if (hasKovys()) {
        // kovys() makes the window when there is none, so it may only be called after hasKovys();
        // otherwise a change of the lists would create the window as a side effect.
        Kovys &lists = kovys();
        if (online || lists.isVisible()) {
            if (lists.SelectedTab() == Kovys::TabFriends)
                lists.PrintFriends();
            else if (lists.SelectedTab() == Kovys::TabIgnore)
                lists.PrintIgnore();
        }
    }
    // The channel list window is touched only when a friend came or went; a mere change of the
    // lists ends here.
    if (!online)
        return;
    if (nChannelliste *window = ChannelListWindow())
        window->PrintFriends();
}

void WidgetSessionUi::preDialogQueued(const QString &nick, const QString &text)
{
    // Unlike the guarded calls around it, this one makes the window if needed, so the waiting text
    // has a place to go. The first call also installs the hook that passes waiting lines to a
    // newly opened dialog.
    vormeldung().Adding(nick, text, 0);
}

void WidgetSessionUi::statusMessage(const QString &text, const StatusTag &tag)
{
    StatusMessageAdd(text, tag);
}

// ---- end dialog windows ----

// ---- the server's lists and the tool windows ----
void WidgetSessionUi::channelListChanged(const ChannelListUpdate &update)
{
    // Only Rows may open the list window, and it does so before filling it. Users and Removed
    // change a window that is already there and otherwise do nothing.
    switch (update.kind) {
    case ChannelListUpdate::Rows:
        OpenChannelList(m_session);
        FillChannelList(m_session, update.text);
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
    // A caller cannot tell a closed list window from one whose selection is empty text; both give
    // an empty string.
    if (nChannelliste *window = ChannelListWindow())
        return window->Channelliste()->pSelected();
    return QString();
}

void WidgetSessionUi::banListChanged(int, bool refetch)
{
    // hasMatrix() has to come first, because matrix() would create the window just to ask whether
    // it is visible. A hidden window is not refreshed, whichever slot changed.
    if (hasMatrix() && matrix().isVisible())
        matrix().ReFRESHitNOW(refetch);
}
// ---- end lists ----

// ---- what event scripts run in a window ----
void WidgetSessionUi::runInChannel(int slot, const QString &line, const ValueText &values, bool asTyped)
{
    mChannel *window = ChannelWindow(slot);
    if (!window)
        return;
    // A line that counts as typed goes through AllroundCommand, any other through RunLine; both
    // receive the same values. Without a window for the slot the line is not run at all.
    if (asTyped)
        window->AllroundCommand(line, false, values);
    else
        window->RunLine(line, values);
}

void WidgetSessionUi::runInDialog(int slot, const QString &line, const ValueText &values)
{
    if (mDialog *window = DialogWindow(slot))
        window->AllroundCommand(line, values);
}

void WidgetSessionUi::runConsoleCommand(const QString &line)
{
    console().Verarbeite(line);
}
// ---- end script actions ----

// ---- the away mode ----
void WidgetSessionUi::awayModeShown(bool on)
{
    mainMdi().SetAwayButton(on);
}

void WidgetSessionUi::awayTextChanged(const QString &text)
{
    // Only the field changes: the page is rebuilt from it when the dialog saves.
    if (hasOptionsDialog())
        optionsDialog().Pending.PersonalsTable[4].Text = text;
}
// ---- end away mode ----

// ---- the connection's events ----
void WidgetSessionUi::connectedChanged(bool connected)
{
    // The event methods from here to lineQueued pass their arguments on unchanged. Over direct
    // connections, Qt's default within one thread, the receivers have finished when the emit
    // returns; with no receiver the event has no effect.
    emit m_events.connectedChanged(connected);
}

void WidgetSessionUi::disconnected(bool byUser)
{
    emit m_events.disconnected(byUser);
}

void WidgetSessionUi::reconnectRequested()
{
    emit m_events.reconnectRequested();
}

void WidgetSessionUi::askConnect()
{
    emit m_events.askConnect();
}

void WidgetSessionUi::loginAccepted()
{
    emit m_events.loginAccepted();
}

void WidgetSessionUi::panelText(int panel, const QString &text)
{
    emit m_events.panelText(panel, text);
}

void WidgetSessionUi::diaIgnoreListChanged()
{
    emit m_events.diaIgnoreListChanged();
}

void WidgetSessionUi::userInfoRequested(const QString &nick)
{
    emit m_events.userInfoRequested(nick);
}

void WidgetSessionUi::browserRequested(const QString &url)
{
    emit m_events.browserRequested(url);
}

void WidgetSessionUi::urlOpenRequested(const QString &url)
{
    emit m_events.urlOpenRequested(url);
}

void WidgetSessionUi::lineQueued(const QString &line)
{
    emit m_events.lineQueued(line);
}

std::optional<LoginFields> WidgetSessionUi::loginFields()
{
    // Calling an unset source would throw. The empty optional tells the session that there are no
    // fields from outside, which differs from fields that were left blank.
    if (!loginFieldsSource)
        return std::nullopt;
    return loginFieldsSource();
}

std::optional<QString> WidgetSessionUi::channelListText()
{
    return ChannelListChannelText();
}
// ---- end connection's events ----

// ---- the outgoing-text macros ----
QStringList WidgetSessionUi::markedNicks(int slot)
{
    mChannel *window = ChannelWindow(slot);
    // The marked nicks arrive as one text separated by '#'. Empty parts are dropped, so "#A##B#"
    // gives A and B, and an empty text gives an empty list, as does a slot without a window.
    return window ? window->Userliste()->GetMark().split(u'#', Qt::SkipEmptyParts) : QStringList();
}

QString WidgetSessionUi::mediaTitle()
{
    return WinampKnownTitle();
}
// ---- end outgoing-text macros ----
