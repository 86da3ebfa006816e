// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/Session.h"

#include "core/chat/LineClassifier.h"
#include "core/chat/TaskTable.h"
#include "core/options/KovScript.h"
#include "core/platform/Registry.h"
#include "core/protocol/Srv.h"

namespace {
Session *g_session = nullptr;
}

Session::Session(const QString &folder, const QString &registryFile)
    : m_folder(folder), m_registry(std::make_unique<Registry>(registryFile)),
      m_tasks(std::make_unique<TaskTable>())
{
    Q_ASSERT(!g_session);
    g_session = this;
}

Session::~Session()
{
    endServer();
    g_session = nullptr;
}

Session *Session::current()
{
    return g_session;
}

Session &session()
{
    Q_ASSERT(g_session);
    return *g_session;
}

KovScript &Session::kovScript()
{
    if (!m_kovScript)
        m_kovScript = std::make_unique<KovScript>();
    return *m_kovScript;
}

LineClassifier &Session::lineClassifier()
{
    if (!m_lineClassifier)
        m_lineClassifier = std::make_unique<LineClassifier>(*this);
    return *m_lineClassifier;
}

void Session::CreateServerObject()
{
    if (m_srv)
        return;
    m_srv = std::make_unique<Srv>();
    m_tasks->sameName = [s = m_srv.get()](const QString &a, const QString &b) { return s->isGleich(a, b); };
    if (serverMade)
        serverMade(*m_srv);
}

Srv &Session::srv()
{
    CreateServerObject();
    return *m_srv;
}

bool Session::isGleich(const QString &a, const QString &b)
{
    CreateServerObject();
    return m_tasks->sameName(a, b);
}

void Session::endServer()
{
    m_tasks->sameName = nullptr;
    m_srv.reset();
}
