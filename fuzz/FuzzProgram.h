// SPDX-License-Identifier: GPL-2.0-or-later
// The program a fuzz target drives: one QApplication and one Program in a temporary program
// folder, made on the first input and kept for the whole run. Its boxes are answered as
// fuzzSetAnswers says; the automatic logs of closed chat windows go to fuzzLogFolder().
#pragma once

#include "FuzzSession.h"

#include <QString>

#include <cstdint>

class Program;
class Srv;
class mChannel;
class mDialog;

enum class FuzzStart {
    Bare,     // the program object only, no window loaded
    Loaded,   // the main window loaded as at start-up
    LoggedIn, // loaded, and logged in as "Tester"
};

Program &fuzzProgram(const char *name, FuzzStart start);

// The channel "Lobby" (with "anna" and "bert" in it) and the dialog with "anna", opened again
// whenever an input has closed them.
mChannel *fuzzLobby();
mDialog *fuzzDialog();

// Where the automatic logs of closed chat windows go; emptied by fuzzEndProgramInput.
QString fuzzLogFolder();

// After an input: the clock runs as `schedule` says (see fuzzRunClock), with the master timer's
// count of ticks one short of the keep-alive; then the chat windows that `close` names are
// closed (bit 0 the channels, bit 1 the dialogs) and deleted, and the logs they left removed.
void fuzzEndProgramInput(unsigned schedule, unsigned close);

// Typed commands the harnesses leave out: they wait on a name look-up, end the program or
// connect somewhere.
bool fuzzSkipsCommand(const QString &line);
