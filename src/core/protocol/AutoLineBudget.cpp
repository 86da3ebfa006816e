// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/AutoLineBudget.h"

#include "core/platform/TickCount.h"

namespace {

// Holds automatic lines to a cap by keeping the tick of each admitted one in a queue. admit()
// first drops expired ticks, then either records a new one or counts a refusal. The count reaches
// the report callback through reportDropped(), called by the timer or by the next admit() that
// finds the queue empty.
const QString kDroppedOne = QStringLiteral("[Kovra] Floodschutz: 1 automatische Zeile wurde nicht gesendet.");
const QString kDroppedMany =
    QStringLiteral("[Kovra] Floodschutz: %1 automatische Zeilen wurden nicht gesendet.");

QString droppedText(int count)
{
    return count == 1 ? kDroppedOne : kDroppedMany.arg(count);
}

} // namespace

AutoLineBudget::AutoLineBudget(std::function<void(const QString &)> report, QObject *parent)
    : QObject(parent), m_report(std::move(report))
{
    m_reportTimer.setSingleShot(true);
    connect(&m_reportTimer, &QTimer::timeout, this, &AutoLineBudget::reportDropped);
}

bool AutoLineBudget::admit()
{
    const qint64 now = TickCount::now();
    while (!m_admitted.empty() && now - m_admitted.front() >= kWindowMs)
        m_admitted.pop_front();
    // A new window: what the last one dropped is told before anything else.
    if (m_admitted.empty())
        reportDropped();
    if (int(m_admitted.size()) < kMaxLines) {
        m_admitted.push_back(now);
        return true;
    }
    // Only the first refusal arms the timer, for the time the oldest tick has left: admitted at
    // 1000, refused at 4000, it waits 10000 - 3000 = 7000 ms.
    if (m_dropped++ == 0)
        m_reportTimer.start(int(kWindowMs - (now - m_admitted.front())));
    return false;
}

void AutoLineBudget::reportDropped()
{
    m_reportTimer.stop();
    if (m_dropped == 0)
        return;
    // Copied and zeroed before the callback runs, so a nested call finds nothing left to report.
    const int count = m_dropped;
    m_dropped = 0;
    if (m_report)
        m_report(droppedText(count));
}
