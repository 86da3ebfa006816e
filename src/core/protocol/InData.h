// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/protocol/ServerMessage.h"

#include <QString>
#include <QStringList>

#include <functional>

class Session;

// Dispatches one received line (without its LF) to the handler of its code.
void HandleServerMessage(Session &session, const QString &line);

// Flags a task-bar entry with new activity: level and mark as the handlers pass them. Nothing for
// no task (-1), the active task or a free entry; a mark of -1 is not replaced by a mark of 0.
void MarkTaskActivity(Session &session, int task, int level, int mark);

// Sees every handler call of the dispatcher with its arguments as text (numbers in decimal,
// flags as "True"/"False"), before the handler runs; for tests and protocol debugging.
using HandlerTrace = std::function<void(const QString &handler, const QStringList &args)>;
void SetHandlerTrace(HandlerTrace trace);
