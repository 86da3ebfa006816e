// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// One line from the server: a two-character code and the rest, read as "#"-separated fields
// and as the free texts after the first, second and third "#".
struct ServerMessage
{
    QString code;
    QString rest;
    // The first six fields; a missing one is "".
    std::array<QString, 6> f;
    QString rest1;
    QString rest2;
    QString rest3;
    // How many fields the rest holds (0 when it is empty).
    qsizetype fieldCount = 0;
};

// Splits a line of at least two characters.
ServerMessage ParseServerMessage(const QString &line);

// Dispatches one received line (without its LF) to the handler of its code.
void HandleServerMessage(const QString &line);

// The number in a field, or `invalid` when the field holds none.
qint64 FieldNumber(const QString &field, qint64 invalid);

// Flags a task-bar entry with new activity: level and mark as the handlers pass them. Nothing for
// no task (-1), the active task or a free entry; a mark of -1 is not replaced by a mark of 0.
void MarkTaskActivity(int task, int level, int mark);

// Sees every handler call of the dispatcher with its arguments as text (numbers in decimal,
// flags as "True"/"False"), before the handler runs; for tests and protocol debugging.
using HandlerTrace = std::function<void(const QString &handler, const QStringList &args)>;
void SetHandlerTrace(HandlerTrace trace);
