// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/Macros.h"

#include "core/protocol/TextMacros.h"
#include "mainwin/Program.h"

QString ReplaceMacros(const QString &text, int slot, int)
{
    ValueText values;
    // The inner call is the overload taking ValueText; it finishes before fill runs, so fill finds
    // the value of each mark it left in the text.
    return values.fill(ReplaceMacros(text, slot, values));
}

QString ReplaceMacrosDia(const QString &text, int slot)
{
    ValueText values;
    return values.fill(ReplaceMacrosDia(text, slot, values));
}

QString ReplaceMacros(const QString &text, int slot, ValueText &values)
{
    // The result may still hold marks, which only this same `values` can fill.
    return ChannelTextMacros(program().session(), text, slot, values);
}

QString ReplaceMacrosDia(const QString &text, int slot, ValueText &values)
{
    return DialogTextMacros(program().session(), text, slot, values);
}
