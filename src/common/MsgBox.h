// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/MsgBoxBars.h"
#include "core/SessionUi.h"

#include <QString>

#include <functional>

// The program's own message, pick-from-list and input box. Every question and notice goes
// through MsgBoxY; the box window itself is nMsgbox. What a box asks and answers (MsgRequest,
// MsgResult) is in SessionUi.h, through which the connection asks for its boxes.

// Shows one box and waits for its answer while other events go on. A kind outside 0..2 shows
// nothing and gives an empty result (button -1).
MsgResult MsgBoxY(int kind, int icon, int bar, const QString &title, const QString &text,
                  const QString &defaultText = QString(), const QString &list = QString());

// Tests answer boxes without showing them: the handler gets each request in turn.
using MsgBoxHandler = std::function<MsgResult(const MsgRequest &)>;
// The handler MsgBoxY asks first while one is set (the program installs its own for its
// lifetime); null or an empty handler shows the box.
void SetMsgBoxHandler(const MsgBoxHandler *handler);
