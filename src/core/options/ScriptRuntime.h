// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

class Session;

// The event-script runtime: the chat events call RunTriggers, which tests the compiled triggers
// of the event's kind and runs the statements of every trigger whose conditions hold.

// The values an event passes to its triggers.
struct ScriptValues
{
    QString aktiv;
    QString passiv;
    QString channel;
};

// Fires the triggers of a kind. `windowIndex` is the event's channel slot, the dialog slot of a
// [user] "dia" event, or -1. The values are never changed.
void RunTriggers(Session &session, int kind, const QString &channel, const QString &aktiv,
                 const QString &passiv, int windowIndex);

// True when the condition FAILS. Nick patterns (aktiv, passiv) read "/me" as the own nickname.
bool MatchTriggerPattern(Session &session, bool nickFlag, const QString &pattern, const QString &value,
                         int op);

// Runs each line of an action with the event's values.
void RunTriggerAction(Session &session, int kind, const QString &action, int windowIndex,
                      const ScriptValues &values);

// Runs one script line: its statements are split from the script's own text first, and only then
// are the values filled into each statement's argument, so remote text never adds a statement.
void RunScriptLine(Session &session, const QString &line, int windowIndex, int kind,
                   const ScriptValues &values);
