// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/AwayMode.h"

#include "core/Session.h"
#include "core/protocol/AwayMode.h"
#include "mainwin/Program.h"

bool IsAway()
{
    // Without a running program there is no session to ask, so the answer is false.
    Program *p = Program::current();
    return p && p->session().away().isAway();
}

void SetAwayMode(bool on)
{
    program().session().away().set(on);
}
