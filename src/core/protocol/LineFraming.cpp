// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/LineFraming.h"

void LineFraming::feed(const QByteArray &data)
{
    m_buffer.append(data);
    // A handler that lets the event loop run ends up here again; the running drain takes the
    // new data once it gets back, so the order of lines holds.
    if (m_busy)
        return;
    m_busy = true;
    drain();
    m_busy = false;
}

void LineFraming::clear()
{
    m_buffer.clear();
    m_pos = 0;
    m_scan = 0;
    m_discarding = false;
    m_proxyPending = false;
    m_backlog = false;
}

void LineFraming::drain()
{
    m_backlog = false;
    for (;;) {
        if (m_proxyPending) {
            if (m_buffer.size() - m_pos < kProxyReplySize)
                break;
            const QByteArray reply = m_buffer.mid(m_pos, kProxyReplySize);
            m_pos += kProxyReplySize;
            m_scan = m_pos;
            m_proxyPending = false;
            if (onProxyReply)
                onProxyReply(reply);
            continue;
        }
        const qsizetype lf = m_buffer.indexOf('\n', std::max(m_pos, m_scan));
        if (lf < 0) {
            m_scan = m_buffer.size();
            break;
        }
        const qsizetype start = m_pos;
        m_pos = lf + 1;
        m_scan = m_pos;
        if (m_discarding) {
            m_discarding = false;
            continue;
        }
        if (lf - start > kMaxLine) {
            if (onOverlong)
                onOverlong();
            continue;
        }
        if (onLine)
            onLine(m_buffer.mid(start, lf - start));
        if (stepOver && stepOver()) {
            m_backlog = m_proxyPending ? m_buffer.size() - m_pos >= kProxyReplySize
                                       : m_buffer.indexOf('\n', m_pos) >= 0;
            if (m_backlog)
                break;
        }
    }
    // A line that grows past the limit without its LF is given up now, not kept growing.
    if (!m_backlog && !m_proxyPending && m_buffer.size() - m_pos > kMaxLine) {
        const bool report = !m_discarding;
        m_pos = m_buffer.size();
        m_discarding = true;
        if (report && onOverlong)
            onOverlong();
    }
    compact();
}

void LineFraming::compact()
{
    if (m_pos == 0)
        return;
    m_buffer.remove(0, m_pos);
    m_scan = std::max<qsizetype>(0, m_scan - m_pos);
    m_pos = 0;
}
