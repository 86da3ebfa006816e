// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <ostream>

// Readable QString values in failed assertions.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
