// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionUi.h"

namespace {
NullSessionUi g_null;
SessionUi *g_installed = nullptr;
} // namespace

StatusTag StatusTag::fromSrv(const QString &tag)
{
    if (tag.isEmpty())
        return none();
    if (tag.startsWith(QLatin1String("http://")) || tag.startsWith(QLatin1String("https://")))
        return url(tag);
    return nick(tag);
}

SessionUi &sessionUi()
{
    return g_installed ? *g_installed : g_null;
}

SessionUi *setSessionUi(SessionUi *ui)
{
    SessionUi *before = g_installed;
    g_installed = ui;
    return before;
}
