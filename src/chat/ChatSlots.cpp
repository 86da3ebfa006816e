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
#include "core/chat/TaskTable.h"
#include "core/common/Settings.h"
#include "core/options/KovScript.h"
#include "core/options/ScriptRuntime.h"
#include "core/protocol/ConnectionKeeper.h"
#include "core/protocol/Srv.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "tools/Matrix.h"
#include "tools/nChannelliste.h"
#include "tools/nReader.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTimer>

namespace {

const QString kLimitTitle = QStringLiteral("Begrenzung");

void consoleLine(const QString &text)
{
    if (Program *p = Program::current(); p && p->hasConsole())
        p->console().GetCanvas(text);
}

void setForeGround(int position, bool activate, int wTyp, int wIndex)
{
    Program &p = program();
    if (p.hasMainMdi())
        p.mainMdi().setForeGround(position, activate, false, wTyp, wIndex);
}

// A new child window goes into the frame, or stands on its own in the detached mode.
void showChild(QWidget *window)
{
    Program &p = program();
    QMdiSubWindow *sub = p.mainMdi().addChild(window);
    sub->show();
    window->show();
    if (frameState().SdiMode)
        SetSdiWindow(window);
}

// Activates the window of a kind that its task entry names (-1: none).
void activateTask(int wTyp, const QString &name, const char *error)
{
    const int w = program().tasks().FindTaskByName(name, wTyp);
    if (w == -1)
        consoleLine(QLatin1String(error) + QStringLiteral("\r\n"));
    setForeGround(program().tasks().FindTaskByIndex(wTyp, w), true, wTyp, w);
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
    QString text = QStringLiteral("Es können maximal ") + QString::number(limit) + what;
    if (count > 1)
        text += u' ' + QString::number(count) + turnedAway;
    return text;
}

void callNeueWerte(QWidget *window)
{
    if (window && window->metaObject()->indexOfMethod("NeueWerte()") >= 0)
        QMetaObject::invokeMethod(window, "NeueWerte");
}

} // namespace

mChannel *ChannelWindow(int slot)
{
    Program &p = program();
    if (!p.chatSlots().isChannelBusy(slot))
        return nullptr;
    return qobject_cast<mChannel *>(p.taskWindows().window(TaskChannel, slot));
}

mDialog *DialogWindow(int slot)
{
    Program &p = program();
    if (!p.chatSlots().isDialogBusy(slot))
        return nullptr;
    return qobject_cast<mDialog *>(p.taskWindows().window(TaskDialog, slot));
}

int FindChannelSlot(const QString &name)
{
    int result = -1;
    ChatSlots &table = program().chatSlots();
    for (int i = 0; i < kChannelSlotCount; ++i) {
        const ChatSlot &slot = table.ChannelSlot[size_t(i)];
        if (slot.Busy && slot.Name == name) {
            if (QWidget *window = program().taskWindows().window(TaskChannel, i))
                window->setFocus();
            return -2;
        }
        if (!slot.Busy)
            result = i;
    }
    return result;
}

void OpenChannel(const QString &name)
{
    Program &p = program();
    const int s = FindChannelSlot(name);
    if (s == -1) {
        // The server put us into one channel too many: it is left at once, and a burst of them
        // gives one notice after the receive handler has returned.
        p.srv().LeaveChannel(name);
        p.srv().NoticeLater(QStringLiteral("channel limit"), kLimitTitle, [](int count) {
            return limitText(kChannelSlotCount, QStringLiteral(" Channels geöffnet werden!"), count,
                             QStringLiteral(" Channels wurden wieder verlassen."));
        });
        return;
    }
    if (s == -2) {
        activateTask(TaskChannel, name, "(Error) Create Channel");
        return;
    }

    PlaySoundEvent(1);
    frameState().PendingLayout = true;
    ChatSlot &slot = p.chatSlots().ChannelSlot[size_t(s)];
    slot.TaskNumber = p.tasks().AddTaskEntry(1, 1, name, TaskChannel, s);
    slot.Name = name;
    const int w = p.tasks().FindTaskByName(name, TaskChannel);
    if (w == -1)
        consoleLine(QStringLiteral("(Error) Create Channel\r\n"));
    setForeGround(p.tasks().FindTaskByIndex(TaskChannel, w), false, TaskChannel, w);
    slot.Busy = true;
    // The users of the channel come with the join; none are left from the slot's last channel.
    NickList &users = p.chatSlots().ChannelNicks[size_t(s)];
    users.clear();

    auto *window = new mChannel(program().session());
    window->ChannelIndex = s;
    window->Userliste()->setModel(&users);
    p.taskWindows().setWindow(TaskChannel, s, window);
    window->setWindowTitle(EscapeWindowTitle(name));
    showChild(window);
    window->NeueWerte();
    window->SetNewAreas();
    selectSecondCategory(window->ShortWahl());
    AddRecentChannel(name);
    matrix().AddChannel(name);
}

void OpenDialog(QString &nick, bool activate)
{
    const qsizetype hash = nick.indexOf(u'#');
    if (hash >= 0)
        nick.truncate(hash);
    if (nick.isEmpty())
        return;
    Program &p = program();
    const int s = program().session().FindDialogSlot(nick);
    if (s == -1) {
        if (activate) {
            p.srv().NoticeLater(QStringLiteral("dialog limit"), kLimitTitle, [](int count) {
                return limitText(kDialogSlotCount, QStringLiteral(" Dialoge geöffnet werden!"), count,
                                 QStringLiteral(" Dialoge wurden nicht geöffnet."));
            });
        }
        return;
    }
    if (s == -2) {
        activateTask(TaskDialog, nick, "(Error) Create Dialog");
        return;
    }

    const int remembered = p.hasMainMdi() ? p.mainMdi().w : 0;
    p.srv().GetUserIP(nick);
    frameState().PendingLayout = true;
    ChatSlot &slot = p.chatSlots().DialogSlot[size_t(s)];
    slot.Busy = true;

    auto *window = new mDialog(program().session());
    window->DialogIndex = s;
    p.taskWindows().setWindow(TaskDialog, s, window);
    window->setWindowTitle(EscapeWindowTitle(nick));
    showChild(window);
    window->NeueWerte();
    window->SetNewAreas();
    selectSecondCategory(window->ShortWahl());

    slot.TaskNumber = p.tasks().AddTaskEntry(1, 2, nick, TaskDialog, s);
    slot.Name = nick;
    if (slot.TaskNumber < 0)
        consoleLine(QStringLiteral("(Error) Create Dialog\r\n"));
    if (p.chatSlots().hooks.PreDialogPrint)
        p.chatSlots().hooks.PreDialogPrint(nick, s);

    if (activate || p.tables().OptionFlags[OptionNewWindowToFront]) {
        setForeGround(slot.TaskNumber - 1, true, TaskDialog, s);
        RunTriggers(program().session(), TriggerUser, QString(), nick, QStringLiteral("dia"), s);
        return;
    }
    // The window that was in front stays there, once the new one has been shown.
    if (!TaskTable::isPosition(remembered))
        return;
    const TaskEntry &front = p.tasks().at(remembered);
    QTimer::singleShot(0, window, [remembered, typ = front.WTyp, index = front.WIndex] {
        const TaskEntry &e = program().tasks().at(remembered);
        if (e.WTyp == typ && e.WIndex == index)
            setForeGround(remembered, true, typ, index);
    });
}

void OpenDialog(const QString &nick, bool activate)
{
    QString copy = nick;
    OpenDialog(copy, activate);
}

void OpenChannelList()
{
    Program &p = program();
    TaskTable &tasks = p.tasks();
    if (tasks.ChannelListTask >= 1) {
        setForeGround(1, true, TaskChannelList, 1);
        return;
    }
    frameState().PendingLayout = true;
    QWidget *window = new nChannelliste(program().session());
    p.taskWindows().setWindow(TaskChannelList, 1, window);
    // Registered before it is shown: the activation that showing brings finds its task entry.
    tasks.ChannelListTask =
        tasks.AddTaskEntry(RGB(0, 10, 50), 3, QStringLiteral("Channelliste"), TaskChannelList, 1);
    showChild(window);
    FillRecentChannels();
    callNeueWerte(window);
}

void OpenBrowser()
{
    Program &p = program();
    TaskTable &tasks = p.tasks();
    if (tasks.ReaderTask >= 1) {
        if (QWidget *window = TaskWindow(TaskReader, 1))
            window->setFocus();
        return;
    }
    frameState().PendingLayout = true;
    auto *window = new nReader(program().session());
    p.taskWindows().setWindow(TaskReader, 1, window);
    tasks.ReaderTask = tasks.AddTaskEntry(RGB(0, 0, 0), 4, QStringLiteral("Browser"), TaskReader, 1);
    showChild(window);
}

void JoinChannelWin(const QString &name)
{
    Program &p = program();
    const Srv::RoomAndPassword join = Srv::SplitRoom(name);
    const int w = p.tasks().FindTaskByName(join.room, TaskChannel);
    if (w >= 0)
        setForeGround(p.tasks().FindTaskByIndex(TaskChannel, w), true, TaskChannel, w);
    else
        p.srv().JoinChannel(join.room, join.password);
}

void RejoinAllChannels()
{
    program().session().keeper().RejoinAllChannels();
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

void AddRecentChannel(const QString &name)
{
    std::array<QString, 6> &recent = program().tables().FAVChan;
    for (size_t i = 0; i < recent.size(); ++i) {
        if (recent[i] == name) {
            std::swap(recent[0], recent[i]);
            SaveRecentChannels();
            return;
        }
    }
    for (size_t i = recent.size() - 1; i > 0; --i)
        recent[i] = recent[i - 1];
    recent[0] = name;
    SaveRecentChannels();
}

void SaveRecentChannels()
{
    Program &p = program();
    const QString file = p.hasMainMdi() ? p.paths().OptionsPfad : QString();
    if (!file.isEmpty()) {
        const std::array<QString, 6> &recent = p.tables().FAVChan;
        for (size_t i = 0; i < recent.size(); ++i)
            WriteIni(file, QStringLiteral("Optionen"), QStringLiteral("FAVChan") + QString::number(i),
                     recent[i]);
    }
    FillRecentChannels();
}

void FillRecentChannels()
{
    Program &p = program();
    nChannelliste *window = ChannelListWindow();
    if (!window)
        return;
    QComboBox *box = window->Channelname();
    const std::array<QString, 6> &recent = p.tables().FAVChan;
    for (int i = 0; i < int(recent.size()); ++i) {
        const QString &name = recent[size_t(i)];
        if (name.isEmpty())
            continue;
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
