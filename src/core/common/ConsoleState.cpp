// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/common/ConsoleState.h"

// Counts refusals per nick in a fixed array, with the latest newcomer in front and a count of 0
// marking an unused place.
bool ConsoleState::AddUserAblehnen(const QString &nick, bool *filterStarts)
{
    for (FloodReject &r : m_floodRejects) {
        if (r.count == 0 || r.nick != nick)
            continue;
        if (r.count < 5) {
            ++r.count;
            return true;
        }
        if (r.count == 5) {
            if (filterStarts)
                *filterStarts = true;
            // 6 marks the filter as announced, so later refusals return false without setting
            // filterStarts again.
            r.count = 6;
        }
        return false;
    }
    // Drops the oldest nick, whose count starts over at 1 if it returns.
    for (int i = int(m_floodRejects.size()) - 1; i > 0; --i)
        m_floodRejects[i] = m_floodRejects[i - 1];
    m_floodRejects[0] = {nick, 1};
    return true;
}

QString ConsoleState::floodFilterLine()
{
    return QStringLiteral("(Dia) Floodfilter aktiviert. Keine weiteren Statusmeldungen von diesem User.");
}
