// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/common/ValueText.h"

#include <QString>

class Session;

// The outgoing-text macros: short keywords in a typed text are replaced by current values, and
// a first word "vex", "ooc", "think" or "th" (after any first character) turns the line into an
// action line with a fixed frame around the rest. Each value goes in as a mark kept in `values`,
// to be filled in after the caller has taken its command word and asked for "/input" in the own
// text.

// A text for channel slot `slot` (0..8).
QString ChannelTextMacros(Session &session, const QString &text, int slot, ValueText &values);
// A text for dialog slot `slot` (0..16, or -1 for none: /uu is then empty).
QString DialogTextMacros(Session &session, const QString &text, int slot, ValueText &values);
// The same with the values filled in, for a text that is shown or sent as it is.
QString ChannelTextMacros(Session &session, const QString &text, int slot);
QString DialogTextMacros(Session &session, const QString &text, int slot);
