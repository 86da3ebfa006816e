// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

class QObject;
class QTimer;

namespace Timers {

// A stopped timer owned by `parent`, with its interval and whether it fires once.
QTimer *make(QObject *parent, int intervalMs, bool singleShot);

} // namespace Timers
