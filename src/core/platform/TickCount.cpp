// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/platform/TickCount.h"

#include <QElapsedTimer>

#include <optional>

namespace {

// Gives the time since this timer's first use, in nanoseconds that now() cuts down to
// milliseconds; tests act on it through a shared offset and an optional frozen reading.
QElapsedTimer &monotonicClock()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

qint64 g_offsetNs = 0;
std::optional<qint64> g_frozenNs;

} // namespace

namespace TickCount {

qint64 now()
{
    return nowNs() / 1000000;
}

qint64 nowNs()
{
    return (g_frozenNs ? *g_frozenNs : monotonicClock().nsecsElapsed()) + g_offsetNs;
}

void advanceForTest(qint64 ms)
{
    g_offsetNs += ms * 1000000;
}

void freezeForTest()
{
    // Taken without the offset, which nowNs() adds itself.
    g_frozenNs = monotonicClock().nsecsElapsed();
}

void resetForTest()
{
    g_offsetNs = 0;
    g_frozenNs.reset();
}

} // namespace TickCount
