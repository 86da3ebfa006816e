// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class mChannel;
class mDialog;
class QComboBox;
class QWidget;

constexpr int kChannelSlotCount = 9;
constexpr int kDialogSlotCount = 17;

// Style codes of the chat lines the channel and dialog windows print.
constexpr int ColourJoin = 5;
constexpr int ColourTopic = 6;
constexpr int ColourOp = 7;
constexpr int ColourDeop = 8;
constexpr int ColourKick = 9;
constexpr int ColourMute = 10;
constexpr int ColourNormal = 11;
constexpr int ColourAction = 14;
constexpr int ColourFriend = 15;
constexpr int ColourNotice = 16;
constexpr int ColourLeave = 18;

// The state of one channel or dialog window; channel and dialog slots share the layout, and a
// dialog uses only Busy, TaskNumber, Name, RequestTag, LineCount and AutoSave.
struct ChatSlot
{
    // Own operator level in the channel: 0 none, 1 permanent, 2 temporary.
    qint16 OwnLevel = 0;
    qint16 OpPending = 0;
    QString Topic;
    bool Busy = false;
    int TaskNumber = 0;
    // Channel name, or the dialog partner's nick; kept after the window closed.
    QString Name;
    QString RequestTag;
    int LineCount = 0;
    QString BanList;
    QString CssList;
    // Collected links: pairs of companion text and link, each followed by "#".
    QString UrlList;
    QString SntList;
    QString Spare;
    QString LastJoined;
    bool Greet = false;
    QString SavedOps;
    bool AutoSave = false;
    int Spare2 = 0;
    qint16 StatSetOP = 0;
    qint16 StatDelOP = 0;
    qint16 StatJoin = 0;
    qint16 StatLeave = 0;
    qint16 StatMsg = 0;
    qint16 StatKicks = 0;
};

// The slots of the chat windows and the windows that own them (the same index selects both).
class ChatSlots
{
public:
    std::array<ChatSlot, kChannelSlotCount> ChannelSlot;
    std::array<ChatSlot, kDialogSlotCount> DialogSlot;
    std::array<QPointer<mChannel>, kChannelSlotCount> channels;
    std::array<QPointer<mDialog>, kDialogSlotCount> dialogs;

    // Units that come with other windows; an unset entry is skipped.
    struct Hooks
    {
        // The pre-dialog queue writes its waiting lines of the nick into the new dialog.
        std::function<void(const QString &nick, int dialogIndex)> PreDialogPrint;
    };
    Hooks hooks;
};

// The window of a busy slot, nullptr otherwise.
mChannel *ChannelWindow(int slot);
mDialog *DialogWindow(int slot);

// The slot of the channel's open window (the window table's entry, else a busy slot of that
// name, for a window that opened while the table was full); -1 when none.
int ChannelIndexOf(const QString &channel);

// A free slot for the channel (the highest free index), -2 when its window is open (that window
// gets the focus), -1 when all are in use.
int FindChannelSlot(const QString &name);
// The same for a dialog partner, compared as nicks; -2 changes no focus.
int FindDialogSlot(const QString &nick);

// Opens the window of a channel whose join the server confirmed.
void OpenChannel(const QString &name);
// Opens or activates the dialog with the nick (cut at "#"; the caller's text is cut too).
void OpenDialog(QString &nick, bool activate);
void OpenDialog(const QString &nick, bool activate);
void OpenChannelList();
void OpenBrowser();
// Activates the channel's window, or asks the server to join it.
void JoinChannelWin(const QString &name);
// Joins every open channel again (after a reconnect).
void RejoinAllChannels();
// Kinds 1..6: StatSetOP, StatDelOP, StatJoin, StatLeave, StatMsg, StatKicks.
void CountChannelStat(int slot, int kind);
// The auto-correction indicator of every open chat window.
void SetKorrekturAll();
void AddRecentChannel(const QString &name);
void SaveRecentChannels();
void FillRecentChannels();
// The "(Winamp) Play: " line of the /play command, with the player's title or the note that none runs.
QString WinampPlayLine();
