// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QtGlobal>

class Session;

// Whether the user is away, and since when (for the automatic away answers). It survives
// reconnections and changes only through set(); the windows show it (SessionUi::awayModeShown).
// Nothing goes to the server from here: the away notices are the callers' business.
class AwayMode
{
public:
    explicit AwayMode(Session &session) : m_session(session) {}
    AwayMode(const AwayMode &) = delete;
    AwayMode &operator=(const AwayMode &) = delete;

    bool isAway() const { return m_away; }
    // The tick count at which away mode began; 0 while not away.
    qint64 since() const { return m_away ? m_since : 0; }
    // Switches away mode on or off; switching to the state it is in changes nothing (the start
    // time is kept). Switching off counts as the user's input.
    void set(bool on);
    // The user has been idle past the automatic away time: away mode starts, unless the away
    // button is down (its box is asking the user for the away text: the user's choice comes).
    void idleTimeReached();
    // The windows report the away button's state.
    void setButtonDown(bool down) { m_buttonDown = down; }

private:
    Session &m_session;
    bool m_away = false;
    qint64 m_since = 0;
    bool m_buttonDown = false;
};
