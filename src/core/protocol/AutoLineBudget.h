// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

// How many lines Kovra may send on its own (greetings, script statements, automatic replies)
// within a time window, so that strangers who join in a burst never get the user removed by the
// server's flood protection. Lines over the cap are dropped; once the window has passed, one
// console line says how many.
class AutoLineBudget : public QObject
{
public:
    static constexpr int kMaxLines = 4;
    static constexpr qint64 kWindowMs = 10000;

    // `report` gets the console line about dropped lines.
    explicit AutoLineBudget(std::function<void(const QString &)> report, QObject *parent = nullptr);

    // True when one more automatic line may leave now (it is counted); false when it is dropped.
    bool admit();
    // Reports the lines dropped so far, if any, and starts counting again.
    void reportDropped();

    // What set the lines off: a server line (someone else's doing) or the session itself (the
    // rejoin's greetings, the [login] section).
    enum Cause { Remote, Own };
    // Marks the lines sent while it lives as Kovra's own; nests.
    class Scope
    {
    public:
        explicit Scope(AutoLineBudget &budget, Cause cause = Remote) : m_budget(budget), m_cause(cause)
        {
            ++m_budget.m_depth;
            if (m_cause == Remote)
                ++m_budget.m_remoteDepth;
        }
        ~Scope()
        {
            --m_budget.m_depth;
            if (m_cause == Remote)
                --m_budget.m_remoteDepth;
        }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        AutoLineBudget &m_budget;
        Cause m_cause;
    };
    bool active() const { return m_depth > 0; }
    // True inside a scope that a server line opened.
    bool remoteActive() const { return m_remoteDepth > 0; }

private:
    std::function<void(const QString &)> m_report;
    // When the lines of the current window were admitted (tick clock, oldest first).
    std::deque<qint64> m_admitted;
    int m_dropped = 0;
    int m_depth = 0;
    int m_remoteDepth = 0;
    QTimer m_reportTimer;
};
