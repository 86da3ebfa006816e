// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

// The release as the user and the server see it, "0.95"; the login announces it as well.
inline QString ProgramVersion()
{
    return QString::number(KOVRA_VERSION_MAJOR) + u'.' + QString::number(KOVRA_VERSION_MINOR);
}
