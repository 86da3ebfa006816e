// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

// Declares the functions that carry out one server line each, after its code and fields have been
// split off by the caller. They take the session first and reach slots, scripts, windows and the
// send path through it. The handlers return nothing, so a line that does not apply, such as an
// event of a channel with no open window, ends without a sign to the caller. Order between calls
// matters for a join: the window is opened before topic and ranks can be stored.
class Session;

// The handlers of the server's lines, one per code (the dispatch table is in InData.cpp).

// Login and server events (HandlersServer.cpp).
void HandleHandshake(Session &session, const QString &challenge);
void HandleNewVersion(Session &session, const QString &version);
void HandleServerName(Session &session, const QString &name);
void HandleServerError(Session &session, int code, const QString &f1, const QString &f2);
void HandlePasswordRequest(Session &session);
void ShowLoginMessage(Session &session, const QString &f1, const QString &rest1);
void HandleChannelList(Session &session, const QString &answer);
void HandleUserNumber(Session &session, const QString &online, const QString &ours);
void HandleServerInfo(Session &session, const QString &text);
void HandleServerTime(Session &session, const QString &serverTime);
void ShowCaseMode(Session &session, bool flag);
void ShowAccountKind(Session &session, const QString &kind);
void StoreSessionId(Session &session, const QString &id);
void HandleLoginAccepted(Session &session);
void RemoveChannelFromList(Session &session, const QString &name);
// The text of a refusal code ("" for an unknown code).
QString ServerErrorText(int code, const QString &f1);

// Channel membership, messages and operator events (HandlersChannel.cpp).
void HandleJoinRefused(Session &session, const QString &channel, qint64 reason);
// Opens the window if the channel has none, then fills its nick list; the other handlers that work
// on a channel's slot rely on this having run.
void HandleOwnJoin(Session &session, const QString &channel, const QString &users);
// Call it after HandleOwnJoin for the same line: the topic is stored in the slot, and without an
// open window it is lost.
void HandleChannelData(Session &session, const QString &channel, const QString &topic);
void HandleChannelUsers(Session &session, const QString &channel, const QString &users);
// Handles the arrival only; an operator rank contained in the same flags is applied by a separate
// call of HandleOp.
void HandleJoin(Session &session, const QString &channel, const QString &nick, const QString &flags);
void HandleLeave(Session &session, const QString &channel, const QString &nick);
void HandleChannelMessage(Session &session, const QString &channel, const QString &nick, const QString &text);
void HandleWarnMe(Session &session, const QString &channel, const QString &op, const QString &text);
void HandleWarnOther(Session &session, const QString &channel, const QString &nick, const QString &op);
// The list is stored unsplit and replaces the one before, so it has to be passed whole.
void HandleBanList(Session &session, const QString &channel, const QString &list);
void HandleBan(Session &session, const QString &channel, const QString &nick, const QString &op,
               const QString &address);
// The target comes before the operator here, although the server's line names the operator first.
void HandleDeban(Session &session, const QString &channel, const QString &target, const QString &op);
void HandleKick(Session &session, const QString &channel, const QString &nick, const QString &op,
                const QString &reason);
// With flags given, the rank is read from them and `temporary` is ignored; with empty flags,
// `temporary` alone decides between the two ranks.
void HandleOp(Session &session, const QString &channel, const QString &nick, const QString &op,
              bool temporary, const QString &flags);
void HandleDeop(Session &session, const QString &channel, const QString &nick, const QString &op);
void HandleMute(Session &session, const QString &channel, const QString &nick, const QString &op);
void HandleUnmute(Session &session, const QString &channel, const QString &nick, const QString &op);
void HandleChannelLock(Session &session, const QString &channel, const QString &password);
// One handler serves both codes; `visible` only selects the wording.
void HandleChannelVisibility(Session &session, const QString &channel, const QString &user, bool visible);

// Friends, ignore, mail and private messages (HandlersUser.cpp).
void HandleFriendStatus(Session &session, qint32 kind, const QString &text);
void HandleFriendAdded(Session &session, const QString &nick);
void HandleFriendRemoved(Session &session, const QString &nick);
void HandleFriendList(Session &session, const QString &list);
void HandleIgnore(Session &session, const QString &nick);
void HandleUnignore(Session &session, const QString &nick);
void HandleMailCount(Session &session, const QString &count);
void HandleNewMail(Session &session, const QString &from, const QString &subject);
void HandlePrivateMessage(Session &session, const QString &nick, const QString &text);
void HandleAwayNote(Session &session, const QString &nick, const QString &text);
void HandleUserOffline(Session &session, const QString &nick);
void HandleUserInfo(Session &session, const QString &f0, const QString &f1, const QString &f2,
                    const QString &f3, const QString &f4);
void HandleOpenDialog(Session &session, const QString &nick);
