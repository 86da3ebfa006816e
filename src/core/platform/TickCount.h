// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QtGlobal>

// Milliseconds from a monotonic clock, as the old tick counter gave them. Tests may shift the
// clock forward to run timers' elapsed-time checks without waiting, or stop it so that it moves
// only when they shift it.
namespace TickCount {

qint64 now();
// The same clock in nanoseconds, for gaps that must hold to the last millisecond.
qint64 nowNs();
void advanceForTest(qint64 ms);
void freezeForTest();
// Back to the running clock, unshifted.
void resetForTest();

} // namespace TickCount
