// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionUi.h"

StatusTag StatusTag::fromSrv(const QString &tag)
{
    if (tag.isEmpty())
        return none();
    if (tag.startsWith(QLatin1String("http://")) || tag.startsWith(QLatin1String("https://")))
        return url(tag);
    return nick(tag);
}
