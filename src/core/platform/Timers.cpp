// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/platform/Timers.h"

#include <QTimer>

// Sets up a QTimer without starting it, so callers can connect its timeout first.
QTimer *Timers::make(QObject *parent, int intervalMs, bool singleShot)
{
    auto *timer = new QTimer(parent);
    timer->setInterval(intervalMs);
    timer->setSingleShot(singleShot);
    return timer;
}
