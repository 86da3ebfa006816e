// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/ProgramIcon.h"

QIcon ProgramIcon()
{
    // Pictures rather than the drawing: Qt reads SVG only with a plug-in that may not be installed.
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/kovra-%1.png").arg(size), QSize(size, size));
    return icon;
}
