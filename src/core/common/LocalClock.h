// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QDate>
#include <QTime>

// The local time, date and a random number as the session reads them; a test puts in its own.
class LocalClock
{
public:
    virtual ~LocalClock() = default;
    virtual QTime time() const;
    virtual QDate date() const;
    // A random number in [0, 1).
    virtual double random() const;
};
