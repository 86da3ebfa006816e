// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <array>

// The thirteen bits of a user's decimal flag number, bit 0 first. Bit 0: active; bit 1: may
// speak; bit 2: temporary operator; bits 3 and 4: permanent operator; 5..12 are not read.
using UserFlagBits = std::array<bool, 13>;

// Decodes the flag number the server sends with a user. Text that is no number gives all bits
// off.
UserFlagBits DecodeFlagNumber(const QString &text);
// (Session::DecodeFlagBits remembers the last text decoded.)
