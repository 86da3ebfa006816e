// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

// The handlers of the server's lines, one per code (the dispatch table is in InData.cpp).

// Login and server events (HandlersServer.cpp).
void HandleHandshake(const QString &challenge);
void HandleNewVersion(const QString &version);
void HandleServerName(const QString &name);
void HandleServerError(int code, const QString &f1, const QString &f2);
void HandlePasswordRequest();
void ShowLoginMessage(const QString &f1, const QString &rest1);
void HandleChannelList(const QString &answer);
void HandleUserNumber(const QString &online, const QString &ours);
void HandleServerInfo(const QString &text);
void HandleServerTime(const QString &serverTime);
void ShowCaseMode(bool flag);
void ShowAccountKind(const QString &kind);
void StoreSessionId(const QString &id);
void HandleLoginAccepted();
void RemoveChannelFromList(const QString &name);
// The text of a refusal code ("" for an unknown code).
QString ServerErrorText(int code, const QString &f1);

// Channel membership, messages and operator events (HandlersChannel.cpp).
void HandleJoinRefused(const QString &channel, qint64 reason);
void HandleOwnJoin(const QString &channel, const QString &users);
void HandleChannelData(const QString &channel, const QString &topic);
void HandleChannelUsers(const QString &channel, const QString &users);
void HandleJoin(const QString &channel, const QString &nick, const QString &flags);
void HandleLeave(const QString &channel, const QString &nick);
void HandleChannelMessage(const QString &channel, const QString &nick, const QString &text);
void HandleWarnMe(const QString &channel, const QString &op, const QString &text);
void HandleWarnOther(const QString &channel, const QString &nick, const QString &op);
void HandleBanList(const QString &channel, const QString &list);
void HandleBan(const QString &channel, const QString &nick, const QString &op, const QString &address);
void HandleDeban(const QString &channel, const QString &target, const QString &op);
void HandleKick(const QString &channel, const QString &nick, const QString &op, const QString &reason);
void HandleOp(const QString &channel, const QString &nick, const QString &op, bool temporary,
              const QString &flags);
void HandleDeop(const QString &channel, const QString &nick, const QString &op);
void HandleMute(const QString &channel, const QString &nick, const QString &op);
void HandleUnmute(const QString &channel, const QString &nick, const QString &op);
void HandleChannelLock(const QString &channel, const QString &password);
void HandleChannelVisibility(const QString &channel, const QString &user, bool visible);

// Friends, ignore, mail and private messages (HandlersUser.cpp).
void HandleFriendStatus(qint32 kind, const QString &text);
void HandleFriendAdded(const QString &nick);
void HandleFriendRemoved(const QString &nick);
void HandleFriendList(const QString &list);
void HandleIgnore(const QString &nick);
void HandleUnignore(const QString &nick);
void HandleMailCount(const QString &count);
void HandleNewMail(const QString &from, const QString &subject);
void HandlePrivateMessage(const QString &nick, const QString &text);
void HandleAwayNote(const QString &nick, const QString &text);
void HandleUserOffline(const QString &nick);
void HandleUserInfo(const QString &f0, const QString &f1, const QString &f2, const QString &f3,
                    const QString &f4);
void HandleOpenDialog(const QString &nick);
