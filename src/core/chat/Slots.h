// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/chat/NickList.h"
#include "core/chat/PreDialogQueue.h"

#include <QString>

#include <array>
#include <functional>

class Session;

// The records of the chat windows' slots, without the windows (those are in the task windows,
// under the kind and the slot's index): what the server's lines read and change.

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
constexpr int ColourDiaOwn = 20;
constexpr int ColourDiaOwnAction = 21;
constexpr int ColourDiaPartner = 22;
constexpr int ColourDiaPartnerAction = 23;
constexpr int ColourDiaReply = 26;  // away and note replies
constexpr int ColourDiaSystem = 27; // the partner came, went or left the chat
constexpr int ColourDiaResult = 28; // results and hints

// The state of one channel or dialog window; channel and dialog slots share the layout, and a
// dialog uses only Busy, TaskNumber, Name, RequestTag, LineCount and AutoSave.
struct ChatSlot
{
    // Own operator level in the channel: 0 none, 1 permanent, 2 temporary.
    qint16 OwnLevel = 0;
    qint16 OpPending = 0;
    QString Topic;
    // True while the slot's window is open.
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
    // True while the slot's window is shown (not hidden); the window reports it.
    bool Shown = false;
};

// The slots of the chat windows (the same index selects the window among the task windows).
class ChatSlots
{
public:
    std::array<ChatSlot, kChannelSlotCount> ChannelSlot;
    std::array<ChatSlot, kDialogSlotCount> DialogSlot;

    // True when the slot is in range and busy: its window is open.
    bool isChannelBusy(int slot) const
    {
        return slot >= 0 && slot < kChannelSlotCount && ChannelSlot[size_t(slot)].Busy;
    }
    bool isDialogBusy(int slot) const
    {
        return slot >= 0 && slot < kDialogSlotCount && DialogSlot[size_t(slot)].Busy;
    }

    // Units that come with other windows; an unset entry is skipped.
    struct Hooks
    {
        // The pre-dialog queue writes its waiting lines of the nick into the new dialog.
        std::function<void(const QString &nick, int dialogIndex)> PreDialogPrint;
    };
    Hooks hooks;

    // The users of each channel slot, as the server's lines left them; the channel window paints
    // them. Refilled when the slot's channel is joined, kept after its window closed.
    std::array<NickList, kChannelSlotCount> ChannelNicks;
    // True when the nick (compared by `same`) is in the users of a channel whose window is open.
    bool inChannelNickList(const QString &nick, const NickList::SameNick &same) const
    {
        for (int i = 0; i < kChannelSlotCount; ++i) {
            if (isChannelBusy(i) && ChannelNicks[size_t(i)].contains(nick, same))
                return true;
        }
        return false;
    }
    // The private messages waiting for a dialog window.
    PreDialogQueue PreDialogs;
};

// How the session compares nicks (Session::isGleich), for the users and the pre-dialog queue;
// defined in Session.cpp, since the chat records do not include the session.
NickList::SameNick SessionNickRule(Session &session);
// Kinds 1..6: StatSetOP, StatDelOP, StatJoin, StatLeave, StatMsg, StatKicks.
void CountChannelStat(ChatSlots &chatSlots, int slot, int kind);

// A channel keeps at most this many collected links, and this many characters of them: the
// oldest go first.
constexpr int kMaxCollectedLinks = 500;
constexpr qsizetype kMaxCollectedLinkChars = 64 * 1024;
// Adds a link found in the channel text with its companion text to the slot's UrlList, unless
// the link is there already.
void CollectLink(ChatSlot &slot, const QString &link, const QString &companion);
