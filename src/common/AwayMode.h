// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/common/FlagBits.h"

#include <QString>

// The windows' shorthand for the session's away mode (core/protocol/AwayMode.h).
// True while away mode is on.
bool IsAway();
// Switches away mode on or off; switching to the state it is in changes nothing.
void SetAwayMode(bool on);
