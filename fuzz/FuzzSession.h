// SPDX-License-Identifier: GPL-2.0-or-later
// The session a fuzz target of the widget-free core drives: one QCoreApplication and one Session
// in a temporary program folder, made on the first input and kept for the whole run.
#pragma once

#include "core/SessionUi.h"

#include <QString>

#include <cstdint>
#include <functional>

class Session;
class Srv;

// The temporary folder of this run (its files are removed at exit).
QString fuzzFolder();

// Its boxes are answered as fuzzSetAnswers says.
Session &fuzzSession(const char *name);

// Each input starts from a fresh connection: nothing half-received, nothing waiting to be sent.
// The flags come from the input's first byte: 1 logged in, 2 case-sensitive nicks.
void fuzzStartInput(Srv &srv, std::uint8_t flags);
// What an input left behind is dropped before the next: lines waiting to be sent, and what the
// event loop still holds (boxes, queued calls, objects to delete) runs to its end.
void fuzzEndInput(Srv &srv);

// The process's monotonic clock (what Qt's timers, the event loop and the tick count read) runs
// ahead of the system's by what the harness moved it on, so timers come due without waiting.
void fuzzAdvanceClock(qint64 ms);
// Runs the event loop until it has nothing left to do now, deferred deletions included.
void fuzzDrainEvents();
// Lets the clock run after an input, as `schedule` picks: bits 0-1 a few steps of the send
// queue's pace (0, 1, 4 or 24 of them), bit 2 a jump past the reconnect and the flood hold
// (12 s), bit 3 a jump past the automatic away time (6 min). The event loop is drained after
// every step.
void fuzzRunClock(unsigned schedule);

// Runs the event loop, waiting for events, until `done` holds; a wait of more than 30 s stops the
// run as a hang.
void fuzzWaitFor(const std::function<bool()> &done);

// How the boxes of an input are answered: box n is accepted when bit n % 8 of `pattern` is set,
// else cancelled; an accepted input box takes `text` (its default when `text` is empty), an
// accepted list box the entry n of its list.
void fuzzSetAnswers(std::uint8_t pattern, const QString &text);
MsgResult fuzzAnswer(const MsgRequest &request);
