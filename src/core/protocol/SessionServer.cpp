// SPDX-License-Identifier: GPL-2.0-or-later
// The session's server object and its connection keeper are made here, beside the protocol, so
// the session's own unit needs no protocol header.
#include "core/Session.h"

#include "core/chat/TaskTable.h"
#include "core/protocol/ConnectionKeeper.h"
#include "core/protocol/Srv.h"

void Session::CreateServerObject()
{
    if (m_srv)
        return;
    m_srv = {new Srv(*this), [](Srv *srv) { delete srv; }};
    m_tasks->sameName = [s = m_srv.get()](const QString &a, const QString &b) { return s->isGleich(a, b); };
    // The connection tells the keeper of its events itself, before the windows hear of them.
    keeper();
}

ConnectionKeeper &Session::keeper()
{
    if (!m_keeper)
        m_keeper = {new ConnectionKeeper(*this), [](ConnectionKeeper *keeper) { delete keeper; }};
    return *m_keeper;
}

void Session::endServer()
{
    m_tasks->sameName = nullptr;
    if (m_keeper)
        m_keeper->stopAll();
    m_srv.reset();
}
