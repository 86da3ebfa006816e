// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/MsgBox.h"

#include "core/platform/NoWait.h"
#include "mainwin/Program.h"
#include "tools/nMsgbox.h"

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

MsgResult MsgBoxY(int kind, int icon, int bar, const QString &title, const QString &text,
                  const QString &defaultText, const QString &list)
{
    if (kind < KindMessage || kind > KindInput)
        return {};
    NoWait::check("a message box");
    const MsgRequest request{kind, icon, bar, title, text, defaultText, list};
    if (Program *p = Program::current(); p && p->msgBoxHandler)
        return p->msgBoxHandler(request);
    return nMsgbox::ask(request);
}
