// SPDX-License-Identifier: GPL-2.0-or-later
// The session a fuzz target of the widget-free core drives: one QCoreApplication and one Session
// in a temporary program folder, made on the first input and kept for the whole run.
#pragma once

#include <QString>

#include <cstdint>

class Session;
class Srv;

// The temporary folder of this run (its files are removed at exit).
QString fuzzFolder();

Session &fuzzSession(const char *name);

// Each input starts from a fresh connection: nothing half-received, nothing waiting to be sent.
// The flags come from the input's first byte: 1 logged in, 2 case-sensitive nicks.
void fuzzStartInput(Srv &srv, std::uint8_t flags);
// What an input left behind is dropped before the next.
void fuzzEndInput(Srv &srv);
