// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/MsgBoxBars.h"

#include "core/SessionUi.h"

// Brings a bar number into range and derives the closing button from it: bar 9 counts as BarOk, so
// cancelIndexOfBar(9) gives BtnOkOnly.
int shownBar(int bar)
{
    return bar >= BarOkCancel && bar <= BarYesNo ? bar : int(BarOk);
}

int cancelIndexOfBar(int bar)
{
    switch (shownBar(bar)) {
    case BarOkCancel:
        return BtnCancel;
    case BarYesNoCancel:
        return BtnCancel3;
    case BarYesNo:
        return BtnNo;
    default:
        return BtnOkOnly;
    }
}

bool isAcceptingButton(int index)
{
    return index == BtnOk || index == BtnOkOnly || index == BtnYes3 || index == BtnYes;
}
