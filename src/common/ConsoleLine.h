// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

// Appends one line to the status console of the running program; does nothing without one.
// Apart from the console window, so code that only reports a line needs no widget header.
void GetCanvas(const QString &text);
