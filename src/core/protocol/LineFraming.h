// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>

#include <functional>

// Cuts the bytes received from the server into LF-terminated lines. The LF is removed, a CR
// before it stays. While a SOCKS4 reply is awaited, the next 8 bytes are that reply, whatever
// they hold. A handler may receive further data (a nested event loop) or clear the buffer
// (a new connection) while it runs: lines still come out once each and in order.
class LineFraming
{
public:
    // A line longer than this is dropped.
    static constexpr qsizetype kMaxLine = qsizetype(1) << 20;
    static constexpr qsizetype kProxyReplySize = 8;

    std::function<void(const QByteArray &line)> onLine;
    // Once for every dropped over-long line.
    std::function<void()> onOverlong;
    std::function<void(const QByteArray &reply)> onProxyReply;
    // Asked after each line handed out: true ends the step, and the lines left wait for resume().
    std::function<bool()> stepOver;

    void feed(const QByteArray &data);
    // Hands out the lines a step left behind.
    void resume() { feed(QByteArray()); }
    // Whole lines wait that a step left behind.
    bool hasBacklog() const { return m_backlog; }
    // Forgets everything received, the awaited proxy reply included.
    void clear();

    void expectProxyReply() { m_proxyPending = true; }
    bool proxyReplyPending() const { return m_proxyPending; }
    // The bytes received and not yet handed out.
    QByteArray pending() const { return m_buffer.mid(m_pos); }

private:
    void drain();
    void compact();

    QByteArray m_buffer;
    qsizetype m_pos = 0;  // start of the unread part
    qsizetype m_scan = 0; // no LF before this position
    bool m_busy = false;
    bool m_discarding = false; // inside an over-long line, up to its LF
    bool m_proxyPending = false;
    bool m_backlog = false;
};
