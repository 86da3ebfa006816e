// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QtGlobal>

// Milliseconds from a monotonic clock, as the old tick counter gave them. Tests may shift the
// clock forward to run timers' elapsed-time checks without waiting.
namespace TickCount {

qint64 now();
void advanceForTest(qint64 ms);
void resetForTest();

} // namespace TickCount
