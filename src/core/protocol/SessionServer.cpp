// SPDX-License-Identifier: GPL-2.0-or-later
// The session's server object is made here, beside the protocol, so the session's own unit
// needs no protocol header.
#include "core/Session.h"

#include "core/chat/TaskTable.h"
#include "core/protocol/Srv.h"

void Session::CreateServerObject()
{
    if (m_srv)
        return;
    m_srv = {new Srv(*this), [](Srv *srv) { delete srv; }};
    m_tasks->sameName = [s = m_srv.get()](const QString &a, const QString &b) { return s->isGleich(a, b); };
    if (serverMade)
        serverMade(*m_srv);
}
