// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/common/ValueText.h"

#include <QString>

// The outgoing-text macros of the program's session (core/protocol/TextMacros.h) for the windows.

// A text for channel slot `slot` (0..8); `flag` is the caller's and changes nothing here.
QString ReplaceMacros(const QString &text, int slot, int flag);
// A text for dialog slot `slot` (0..16, or -1 for none: /uu is then empty).
QString ReplaceMacrosDia(const QString &text, int slot);
// The same, each value put in as a mark kept in `values`, to be filled in after the caller has
// taken its command word and asked for "/input" in the own text.
QString ReplaceMacros(const QString &text, int slot, ValueText &values);
QString ReplaceMacrosDia(const QString &text, int slot, ValueText &values);
