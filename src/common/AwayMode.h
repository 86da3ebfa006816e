// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/common/FlagBits.h"

#include <QString>

// True while away mode is on.
bool IsAway();
// Switches away mode on or off; switching to the state it is in changes nothing. Nothing goes to
// the server from here: the away notices are the callers' business.
void SetAwayMode(bool on);
