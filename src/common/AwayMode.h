// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "common/FlagBits.h"

#include <QString>

// DecodeFlagNumber, with the last text decoded remembered by the program, since a user list
// repeats the same few values.
UserFlagBits DecodeFlagBits(const QString &text);

// True while away mode is on.
bool IsAway();
// Switches away mode on or off; switching to the state it is in changes nothing. Nothing goes to
// the server from here: the away notices are the callers' business.
void SetAwayMode(bool on);
