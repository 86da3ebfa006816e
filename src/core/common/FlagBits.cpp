// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/common/FlagBits.h"

UserFlagBits DecodeFlagNumber(const QString &text)
{
    UserFlagBits bits{};
    bool ok = false;
    qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok)
        return bits;
    // Greedy from the top bit: 0..8191 gives the binary digits, larger values fill every bit.
    for (int e = 12; e >= 0; --e) {
        const qint64 weight = qint64(1) << e;
        if (n - weight >= 0) {
            n -= weight;
            bits[e] = true;
        }
    }
    return bits;
}
