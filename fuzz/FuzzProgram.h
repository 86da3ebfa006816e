// SPDX-License-Identifier: GPL-2.0-or-later
// The program a fuzz target drives: one QApplication and one Program in a temporary program
// folder, made on the first input and kept for the whole run.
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

// Typed commands the harnesses leave out: they wait on a name look-up, end the program or
// connect somewhere.
bool fuzzSkipsCommand(const QString &line);
