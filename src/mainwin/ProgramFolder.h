// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

// The program folder of this run: $KOVRA_HOME, else $XDG_DATA_HOME/kovra.
QString defaultProgramFolder();
// Creates the folder from the shipped defaults when it does not exist yet.
bool seedProgramFolder(const QString &folder);
// The shipped defaults for a program in `programDir`: an installed client's share/kovra beside its
// bin/, else the copy built into the program.
QString shippedProgramFolder(const QString &programDir);
