// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/TickCount.h"

#include <QElapsedTimer>

namespace {

QElapsedTimer &monotonicClock()
{
    // The timer starts on the first call, so now() counts from there.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

qint64 g_offset = 0;

} // namespace

namespace TickCount {

qint64 now()
{
    return monotonicClock().elapsed() + g_offset;
}

void advanceForTest(qint64 ms)
{
    g_offset += ms;
}

void resetForTest()
{
    // After shifts of 100 and 50, now() falls back by 150 ms here.
    g_offset = 0;
}

} // namespace TickCount
