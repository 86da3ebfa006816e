// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/ChatSlots.h"

#include "chat/TaskWindows.h"
#include "chat/Userliste.h"
#include "chat/WindowMode.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "common/RemoteServices.h"
#include "common/TrayAndSounds.h"
#include "common/nStatus.h"
#include "core/Session.h"
#include "core/chat/TaskTable.h"
#include "core/options/KovScript.h"
#include "core/options/ScriptRuntime.h"
#include "core/options/SettingsStore.h"
#include "core/protocol/ConnectionKeeper.h"
#include "core/protocol/Srv.h"
#include "mainwin/FrameState.h"
#include "mainwin/MainMdi.h"
#include "tools/Matrix.h"
#include "tools/nChannelliste.h"
#include "tools/nReader.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTimer>

namespace {

// Opens, finds and activates the program's child windows and keeps the list of recent channels. A
// chat window is known in three places that share one slot number: the session's slot table holds
// name and busy flag, the task table its entry, and taskWindows() the widget. The openers first
// ask for a slot; -1 and -2 end there, while a real number is filled into all three places before
// the function returns. ChannelWindow and DialogWindow need both the busy flag and the registered
// widget. The recent channels live in the session's tables and are copied from there into the
// channel list's combo box.
const QString kLimitTitle = QStringLiteral("Begrenzung");

void consoleLine(const QString &text)
{
    if (hasConsole())
        console().GetCanvas(text);
}

void setForeGround(int position, bool activate, int wTyp, int wIndex)
{
    if (hasMainMdi())
        mainMdi().setForeGround(position, activate, false, wTyp, wIndex);
}

// A new child window goes into the frame, or stands on its own in the detached mode.
void showChild(QWidget *window)
{
    QMdiSubWindow *sub = mainMdi().addChild(window);
    sub->show();
    window->show();
    if (frameState().SdiMode)
        SetSdiWindow(window);
}

// Activates the window of a kind that its task entry names (-1: none).
void activateTask(Session &session, int wTyp, const QString &name, const char *error)
{
    // The name gives the window's number within its kind, and that number in turn gives the task's
    // position, which is what setForeGround takes first.
    const int w = session.tasks().FindTaskByName(name, wTyp);
    if (w == -1)
        consoleLine(QLatin1String(error) + QStringLiteral("\r\n"));
    setForeGround(session.tasks().FindTaskByIndex(wTyp, w), true, wTyp, w);
}

// A new chat window starts on the second quick-text category when there is one.
void selectSecondCategory(QTabBar *tabs)
{
    if (tabs->count() >= 2)
        tabs->setCurrentIndex(1);
}

// The notice of a full window table; a burst names how many were turned away.
QString limitText(int limit, const QString &what, int count, const QString &turnedAway)
{
    // `what` and `turnedAway` bring their own leading space. A count of 1 gives the first sentence
    // alone; a count of 3 adds " 3 Channels wurden wieder verlassen." behind it.
    QString text = QStringLiteral("Es können maximal ") + QString::number(limit) + what;
    if (count > 1)
        text += u' ' + QString::number(count) + turnedAway;
    return text;
}

// Looks the method up by name at run time, so a window held as a plain QWidget can be passed;
// null, or a class without an invokable NeueWerte(), is passed over.
void callNeueWerte(QWidget *window)
{
    if (window && window->metaObject()->indexOfMethod("NeueWerte()") >= 0)
        QMetaObject::invokeMethod(window, "NeueWerte");
}

} // namespace

// The slot's busy flag is read from the session the window was made with.
mChannel *ChannelWindow(int slot)
{
    // The cast gives null for an unregistered slot as well as for a widget of another class, so
    // the session is asked only through a real channel window.
    auto *window = qobject_cast<mChannel *>(taskWindows().window(TaskChannel, slot));
    return window && window->session().chatSlots().isChannelBusy(slot) ? window : nullptr;
}

mDialog *DialogWindow(int slot)
{
    auto *window = qobject_cast<mDialog *>(taskWindows().window(TaskDialog, slot));
    return window && window->session().chatSlots().isDialogBusy(slot) ? window : nullptr;
}

int FindChannelSlot(Session &session, const QString &name)
{
    int result = -1;
    ChatSlots &table = session.chatSlots();
    // The scan goes on after a free slot is found, because the channel may be open in a later one,
    // and a second window for it must not be made. With slots 0 and 2 free and the name nowhere, 2
    // overwrites 0 in `result`. Names compare exactly, case included.
    for (int i = 0; i < kChannelSlotCount; ++i) {
        const ChatSlot &slot = table.ChannelSlot[size_t(i)];
        if (slot.Busy && slot.Name == name) {
            if (QWidget *window = taskWindows().window(TaskChannel, i))
                window->setFocus();
            return -2;
        }
        if (!slot.Busy)
            result = i;
    }
    return result;
}

void OpenChannel(Session &session, const QString &name)
{
    const int s = FindChannelSlot(session, name);
    if (s == -1) {
        // The server put us into one channel too many: it is left at once, and a burst of them
        // gives one notice after the receive handler has returned.
        session.srv().LeaveChannel(name);
        session.srv().NoticeLater(QStringLiteral("channel limit"), kLimitTitle, [](int count) {
            return limitText(kChannelSlotCount, QStringLiteral(" Channels geöffnet werden!"), count,
                             QStringLiteral(" Channels wurden wieder verlassen."));
        });
        return;
    }
    if (s == -2) {
        activateTask(session, TaskChannel, name, "(Error) Create Channel");
        return;
    }

    // Reached only for a new window: a refused channel or one already open makes no sound here.
    PlaySoundEvent(session, 1);
    frameState().PendingLayout = true;
    ChatSlot &slot = session.chatSlots().ChannelSlot[size_t(s)];
    slot.TaskNumber = session.tasks().AddTaskEntry(1, 1, name, TaskChannel, s);
    slot.Name = name;
    const int w = session.tasks().FindTaskByName(name, TaskChannel);
    if (w == -1)
        consoleLine(QStringLiteral("(Error) Create Channel\r\n"));
    setForeGround(session.tasks().FindTaskByIndex(TaskChannel, w), false, TaskChannel, w);
    // From here the slot counts as taken, but ChannelWindow(s) still gives null until setWindow
    // below has registered the widget.
    slot.Busy = true;
    // The users of the channel come with the join; none are left from the slot's last channel.
    NickList &users = session.chatSlots().ChannelNicks[size_t(s)];
    users.clear();

    auto *window = new mChannel(session);
    window->ChannelIndex = s;
    // The window is given the address of the session's own list for this slot, not a copy.
    window->Userliste()->setModel(&users);
    taskWindows().setWindow(TaskChannel, s, window);
    // Only the title gets the escaped form; slot, task entry and recent list keep the plain name,
    // which the lookups compare.
    window->setWindowTitle(EscapeWindowTitle(name));
    showChild(window);
    window->NeueWerte();
    window->SetNewAreas();
    selectSecondCategory(window->ShortWahl());
    AddRecentChannel(session, name);
    matrix().AddChannel(name);
}

void OpenDialog(Session &session, QString &nick, bool activate)
{
    // Cuts in place, so the slot, the task and the hook below see the short form: "Anna#12"
    // becomes "Anna", and "#12" becomes empty and opens nothing.
    const qsizetype hash = nick.indexOf(u'#');
    if (hash >= 0)
        nick.truncate(hash);
    if (nick.isEmpty())
        return;
    const int s = session.FindDialogSlot(nick);
    if (s == -1) {
        // With every slot taken, a dialog that was not to be activated is dropped without a
        // notice.
        if (activate) {
            session.srv().NoticeLater(QStringLiteral("dialog limit"), kLimitTitle, [](int count) {
                return limitText(kDialogSlotCount, QStringLiteral(" Dialoge geöffnet werden!"), count,
                                 QStringLiteral(" Dialoge wurden nicht geöffnet."));
            });
        }
        return;
    }
    if (s == -2) {
        activateTask(session, TaskDialog, nick, "(Error) Create Dialog");
        return;
    }

    // Read before the new window is shown, as showing it can change which one is in front; the end
    // of the function needs the earlier position.
    const int remembered = hasMainMdi() ? mainMdi().w : 0;
    session.srv().GetUserIP(nick);
    frameState().PendingLayout = true;
    ChatSlot &slot = session.chatSlots().DialogSlot[size_t(s)];
    slot.Busy = true;

    auto *window = new mDialog(session);
    window->DialogIndex = s;
    taskWindows().setWindow(TaskDialog, s, window);
    window->setWindowTitle(EscapeWindowTitle(nick));
    showChild(window);
    window->NeueWerte();
    window->SetNewAreas();
    selectSecondCategory(window->ShortWahl());

    slot.TaskNumber = session.tasks().AddTaskEntry(1, 2, nick, TaskDialog, s);
    slot.Name = nick;
    if (slot.TaskNumber < 0)
        consoleLine(QStringLiteral("(Error) Create Dialog\r\n"));
    // The hook is optional. It runs when the slot already has its name and task number, and before
    // the triggers.
    if (session.chatSlots().hooks.PreDialogPrint)
        session.chatSlots().hooks.PreDialogPrint(nick, s);

    if (activate || session.tables().OptionFlags[OptionNewWindowToFront]) {
        // The task number is one above the position: number 4 stands for position 3.
        setForeGround(slot.TaskNumber - 1, true, TaskDialog, s);
        RunTriggers(session, TriggerUser, QString(), nick, QStringLiteral("dia"), s);
        return;
    }
    // The window that was in front stays there, once the new one has been shown.
    if (!TaskTable::isPosition(remembered))
        return;
    const TaskEntry &front = session.tasks().at(remembered);
    // Type and index are captured by value because the table may have changed by the time the
    // timer fires; the position is activated only if it still holds the same window. With the new
    // dialog as context object, the call is dropped if that dialog is destroyed first.
    QTimer::singleShot(0, window, [&session, remembered, typ = front.WTyp, index = front.WIndex] {
        const TaskEntry &e = session.tasks().at(remembered);
        if (e.WTyp == typ && e.WIndex == index)
            setForeGround(remembered, true, typ, index);
    });
}

void OpenDialog(Session &session, const QString &nick, bool activate)
{
    // Lets constant and temporary strings be passed: the cut at "#" happens in the copy.
    QString copy = nick;
    OpenDialog(session, copy, activate);
}

void OpenChannelList(Session &session)
{
    TaskTable &tasks = session.tasks();
    // A task number of 1 or more means the list is open. The session has one such window, always
    // under index 1.
    if (tasks.ChannelListTask >= 1) {
        setForeGround(1, true, TaskChannelList, 1);
        return;
    }
    frameState().PendingLayout = true;
    QWidget *window = new nChannelliste(session);
    taskWindows().setWindow(TaskChannelList, 1, window);
    // Registered before it is shown: the activation that showing brings finds its task entry.
    tasks.ChannelListTask =
        tasks.AddTaskEntry(RGB(0, 10, 50), 3, QStringLiteral("Channelliste"), TaskChannelList, 1);
    showChild(window);
    // Does nothing while there is no list window, so it has to come after the window was
    // registered.
    FillRecentChannels(session);
    callNeueWerte(window);
}

void OpenBrowser(Session &session)
{
    TaskTable &tasks = session.tasks();
    // An open browser just gets the focus; no second one is made.
    if (tasks.ReaderTask >= 1) {
        if (QWidget *window = TaskWindow(TaskReader, 1))
            window->setFocus();
        return;
    }
    frameState().PendingLayout = true;
    auto *window = new nReader(session);
    taskWindows().setWindow(TaskReader, 1, window);
    tasks.ReaderTask = tasks.AddTaskEntry(RGB(0, 0, 0), 4, QStringLiteral("Browser"), TaskReader, 1);
    showChild(window);
}

void JoinChannelWin(Session &session, const QString &name)
{
    const Srv::RoomAndPassword join = Srv::SplitRoom(name);
    // The search uses the room without its password, so a password given for a channel that is
    // already open is ignored. Otherwise only the request goes out, and no window is made here.
    const int w = session.tasks().FindTaskByName(join.room, TaskChannel);
    if (w >= 0)
        setForeGround(session.tasks().FindTaskByIndex(TaskChannel, w), true, TaskChannel, w);
    else
        session.srv().JoinChannel(join.room, join.password);
}

void RejoinAllChannels(Session &session)
{
    session.keeper().RejoinAllChannels();
}

void SetKorrekturAll()
{
    for (int i = 0; i < kChannelSlotCount; ++i) {
        if (mChannel *window = ChannelWindow(i))
            window->IsKorrektur();
    }
    for (int i = 0; i < kDialogSlotCount; ++i) {
        if (mDialog *window = DialogWindow(i))
            window->IsKorrektur();
    }
}

void AddRecentChannel(Session &session, const QString &name)
{
    std::array<QString, 6> &recent = session.tables().FAVChan;
    for (size_t i = 0; i < recent.size(); ++i) {
        if (recent[i] == name) {
            // A known name trades places with the first one, and the others stay put: adding C to
            // A, B, C gives C, B, A.
            std::swap(recent[0], recent[i]);
            SaveRecentChannels(session);
            return;
        }
    }
    // Runs from the end so that each name is copied on before its place is overwritten. Adding G
    // to A, B, C, D, E, F gives G, A, B, C, D, E, and F drops out.
    for (size_t i = recent.size() - 1; i > 0; --i)
        recent[i] = recent[i - 1];
    recent[0] = name;
    SaveRecentChannels(session);
}

void SaveRecentChannels(Session &session)
{
    // Without a frame or an options path nothing is stored, but the combo box is still refreshed
    // below.
    if (hasMainMdi() && !session.paths().OptionsPfad.isEmpty())
        session.settings().saveRecentChannels();
    FillRecentChannels(session);
}

void FillRecentChannels(Session &session)
{
    nChannelliste *window = ChannelListWindow();
    if (!window)
        return;
    QComboBox *box = window->Channelname();
    const std::array<QString, 6> &recent = session.tables().FAVChan;
    for (int i = 0; i < int(recent.size()); ++i) {
        const QString &name = recent[size_t(i)];
        if (name.isEmpty())
            continue;
        // Entries are changed in place instead of clearing the box, so its selected index survives
        // a refresh. Empty names add nothing and leave an existing entry as it is.
        if (box->count() <= i)
            box->addItem(name);
        else if (box->itemText(i) != name)
            box->setItemText(i, name);
    }
}

QString WinampPlayLine()
{
    return QStringLiteral("(Winamp) Play: ") + WinampPlay();
}
