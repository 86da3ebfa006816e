// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/common/LocalClock.h"

#include <QRandomGenerator>

// Reads the system clock and Qt's global random generator anew on each call, without keeping any
// state.
QTime LocalClock::time() const
{
    return QTime::currentTime();
}

QDate LocalClock::date() const
{
    return QDate::currentDate();
}

double LocalClock::random() const
{
    return QRandomGenerator::global()->generateDouble();
}
