// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (logout, shutdown, kill, Ctrl+C in a terminal) become a Qt signal in
// the event loop, so the program can end as it does from its menu. The handler only writes the
// signal's number into a pipe, which is all a signal handler may safely do.
class EndSignals : public QObject
{
    Q_OBJECT

public:
    // One per process; the signals get their default action back when it is destroyed.
    explicit EndSignals(QObject *parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals &) = delete;
    EndSignals &operator=(const EndSignals &) = delete;

signals:
    void received(int signal);

private:
    QSocketNotifier *m_notifier = nullptr;
};
