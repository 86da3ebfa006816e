// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/AwayMode.h"

#include "core/Session.h"
#include "core/SessionUi.h"
#include "core/platform/TickCount.h"
#include "core/protocol/Srv.h"

// Creates the session's away state on first request and switches it, telling the windows of each
// real change.
AwayMode &Session::away()
{
    // The deleter is supplied here, where AwayMode is a complete type.
    if (!m_away)
        m_away = {new AwayMode(*this), [](AwayMode *a) { delete a; }};
    return *m_away;
}

void AwayMode::set(bool on)
{
    if (on == m_away)
        return;
    m_away = on;
    m_session.ui().awayModeShown(on);
    if (on) {
        m_since = TickCount::now();
        return;
    }
    m_since = 0;
    // Counts as input, so the automatic switch waits its full time again.
    Srv &srv = m_session.srv();
    // Both stamps move together, as text and as tick; the idle check reads the tick.
    srv.activity().setLastActivity(TimerText());
    srv.activity().setLastActivityTick(TickCount::now());
}

void AwayMode::idleTimeReached()
{
    if (m_away || m_buttonDown)
        return;
    set(true);
}
