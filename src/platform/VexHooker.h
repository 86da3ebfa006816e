// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QtGlobal>

#include <cstdlib>

// The mouse wheel of the list controls. Qt delivers wheel events directly; this only adds up
// their angle deltas into whole notches of 120 (touchpads send many small deltas) and can be
// stopped when the owning window closes.
class VexHooker
{
public:
    static constexpr int kNotch = 120;

    void Start()
    {
        m_running = true;
        m_rest = 0;
    }
    void Stop() { m_running = false; }
    bool running() const { return m_running; }

    // Adds one event's vertical angle delta; returns the whole notches it completes, positive
    // when the wheel turned away from the user (towards the top of a list).
    int notches(int angleDelta)
    {
        if (!m_running)
            return 0;
        m_rest += angleDelta;
        const int whole = m_rest / kNotch;
        m_rest -= whole * kNotch;
        return whole;
    }

private:
    bool m_running = true;
    int m_rest = 0;
};
