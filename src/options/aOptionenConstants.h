// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "common/MsgBox.h"

// Constants that hold from the program's start: the message-box values callers pass to MsgBoxY,
// and the chat style codes (each the index of a text style and the number of a colour marker).

constexpr int MbKindMessage = KindMessage;
constexpr int MbKindList = KindList;
constexpr int MbKindInput = KindInput;
constexpr int MbBarOkCancel = BarOkCancel;
constexpr int MbBarOk = BarOk;
constexpr int MbBarYesNoCancel = BarYesNoCancel;
constexpr int MbBarYesNo = BarYesNo;
constexpr int MbIcon0 = Icon0;
constexpr int MbIcon1 = Icon1;
constexpr int MbIcon2 = Icon2;
constexpr int MbIcon3 = Icon3;
constexpr int MbIcon4 = Icon4;

// Channel windows.
constexpr quint8 StyleJoin = 5;
constexpr quint8 StyleTopic = 6;
constexpr quint8 StyleOp = 7;
constexpr quint8 StyleDeop = 8;
constexpr quint8 StyleKick = 9;
constexpr quint8 StyleMute = 10;
constexpr quint8 StyleText = 11;
constexpr quint8 StyleWordmatch = 12;
constexpr quint8 StyleLink = 13;
constexpr quint8 StyleAction = 14;
constexpr quint8 StyleFriend = 15;
constexpr quint8 StyleServer = 16;
constexpr quint8 StyleSystem = 17;
constexpr quint8 StyleLeave = 18;
// Dialog windows.
constexpr quint8 StyleDiaOwnText = 20;
constexpr quint8 StyleDiaOwnAction = 21;
constexpr quint8 StyleDiaText = 22;
constexpr quint8 StyleDiaAction = 23;
constexpr quint8 StyleDiaBuffer = 24;
constexpr quint8 StyleDiaLink = 25;
constexpr quint8 StyleDiaAuto = 26;
constexpr quint8 StyleDiaServer = 27;
constexpr quint8 StyleDiaSystem = 28;
