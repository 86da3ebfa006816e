// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <functional>

// The program's own message, pick-from-list and input box. Every question and notice goes
// through MsgBoxY; the box window itself is nMsgbox.
enum MsgBoxKind { KindMessage = 0, KindList = 1, KindInput = 2 };
enum MsgBoxIcon { Icon0 = 0, Icon1 = 1, Icon2 = 2, Icon3 = 3, Icon4 = 4 };
enum MsgBoxBar { BarOkCancel = 0, BarOk = 1, BarYesNoCancel = 2, BarYesNo = 3 };

// Button indexes as callers compare them: OK 0 or 3, yes 4 or 7, no 2 or 6, cancel 1 or 5.
enum MsgButton {
    BtnOk = 0,
    BtnCancel = 1,
    BtnNo3 = 2,
    BtnOkOnly = 3,
    BtnYes3 = 4,
    BtnCancel3 = 5,
    BtnNo = 6,
    BtnYes = 7
};

struct MsgRequest
{
    int kind = KindMessage;
    int icon = Icon0;
    int bar = BarOk;
    QString title;
    QString text;
    QString defaultText;
    QString list; // "#"-separated choices for KindList
};

struct MsgResult
{
    int button = -1;       // index of the pressed button; -1 when no box was shown
    bool accepted = false; // an accepting button (0, 3, 4, 7) was pressed
    QString text;          // entered or chosen text of the input kinds when accepted, maybe ""

    bool shown() const { return button >= 0; }
};

// The bar a box shows: a bar outside 0..3 shows as BarOk.
int shownBar(int bar);
// The index that closing the box (or Esc) gives for a bar: its cancel, or its only, button.
int cancelIndexOfBar(int bar);
// OK, yes: the buttons after which an input box answers with its text.
bool isAcceptingButton(int index);

// Shows one box and waits for its answer while other events go on. A kind outside 0..2 shows
// nothing and gives an empty result (button -1).
MsgResult MsgBoxY(int kind, int icon, int bar, const QString &title, const QString &text,
                  const QString &defaultText = QString(), const QString &list = QString());

// Tests answer boxes without showing them: the handler gets each request in turn.
using MsgBoxHandler = std::function<MsgResult(const MsgRequest &)>;
