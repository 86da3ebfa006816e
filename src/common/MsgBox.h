// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/SessionUi.h"

#include <QString>

#include <functional>

// The program's own message, pick-from-list and input box. Every question and notice goes
// through MsgBoxY; the box window itself is nMsgbox. What a box asks and answers (MsgRequest,
// MsgResult) is in SessionUi.h, through which the connection asks for its boxes.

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
