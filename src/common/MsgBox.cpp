// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/MsgBox.h"

#include "core/platform/NoWait.h"
#include "tools/nMsgbox.h"

namespace {
// Borrowed, not copied: the handler object must stay alive until another one or null is set.
const MsgBoxHandler *g_handler = nullptr;
} // namespace

void SetMsgBoxHandler(const MsgBoxHandler *handler)
{
    g_handler = handler;
}

MsgResult MsgBoxY(int kind, int icon, int bar, const QString &title, const QString &text,
                  const QString &defaultText, const QString &list)
{
    if (kind < KindMessage || kind > KindInput)
        return {};
    NoWait::check("a message box");
    const MsgRequest request{kind, icon, bar, title, text, defaultText, list};
    // Both tests are needed: the pointer may be set while its std::function is empty, and calling
    // that would throw.
    if (g_handler && *g_handler)
        return (*g_handler)(request);
    return nMsgbox::ask(request);
}
