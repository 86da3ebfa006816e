// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/Srv.h"

#include "core/Session.h"
#include "core/SessionUi.h"
#include "core/chat/AwayMode.h"
#include "core/platform/TickCount.h"
#include "core/platform/Winsock.h"

#include <algorithm>
#include <array>

namespace {

constexpr qsizetype kMaxLineLength = 999;
// The server's flood protection wants at least this much between two lines.
constexpr int kGapMs = 60;
constexpr qint64 kGapNs = qint64(kGapMs) * 1000000;
// With the anti-flood switch a channel line waits this long for its turn.
constexpr qint64 kFloodHoldNs = qint64(1150) * 1000000;

// A line break inside a field would end the line early and make the rest a line of its own.
QString withoutLineBreaks(QString msg)
{
    for (QChar &c : msg) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return msg;
}

// Starts a pacing timer for what is left of a wait, rounded up to whole milliseconds.
void startFor(QTimer &timer, qint64 waitNs)
{
    timer.start(int(std::clamp<qint64>((waitNs + 999999) / 1000000, 1, 60000)));
}

// The lines of the login itself: client information, server name, nick (or the log-off), the
// answer to the challenge and the password.
bool isLoginLine(QStringView head)
{
    static constexpr std::array<QStringView, 6> kCodes = {u"sc", u"sn", u"su", u"se", u"sh", u"sp"};
    return std::find(kCodes.begin(), kCodes.end(), head) != kCodes.end();
}

QString droppedLinesText(qsizetype count)
{
    return count == 1 ? QStringLiteral("---1 wartende Zeile wurde nicht mehr gesendet")
                      : QStringLiteral("---%1 wartende Zeilen wurden nicht mehr gesendet").arg(count);
}

} // namespace

void Srv::Senddata(const QString &msg)
{
    enqueue(msg, LinePlain);
}

void Srv::enqueue(const QString &raw, LineKind kind)
{
    // A line Kovra sends on its own leaves paced as with the anti-flood switch, within its budget.
    if (m_autoLines.active() && kind != LineLast) {
        if (!m_autoLines.admit())
            return;
        kind = LineFloodHeld;
    }
    const QString msg = withoutLineBreaks(raw);
    const QString head = msg.left(2);
    LastSentLetter = msg.left(1);
    LastSentCode = head + TimerText();
    m_lastSentCodeTick = TickCount::now();
    if (LoggedIn) {
        if (LastSentLetter != u's') {
            LastActivity = TimerText();
            LastActivityTick = TickCount::now();
            if (head == u"us" || head == u"cs") {
                const QString word = msg.mid(msg.indexOf(u'#') + 1).left(4).toLower();
                // The user's own text ends away mode; an away or note reply does not.
                if (word != u"away" && word != u"note")
                    m_session.away().set(false);
            }
        }
    } else {
        switch (loginGate(head)) {
        case GatePass:
            break;
        case GateHold:
            m_held.push_back({msg, kind});
            return;
        case GateDrop:
            if (head != u"cJ")
                emit askConnect();
            return;
        }
    }
    emit lineQueued(msg);
    m_queue.push_back({msg, kind});
    drainQueue();
}

Srv::Gate Srv::loginGate(const QString &head) const
{
    // Without a connection only the "s" lines go on (and meet the closed socket); the others are
    // dropped. While a connection is on its way to the login, only the login's own lines leave and
    // the others wait for it, so the server never sees a request before the login.
    if (m_socket->State() == Winsock::sckClosed)
        return head.startsWith(u's') ? GatePass : GateDrop;
    return isLoginLine(head) ? GatePass : GateHold;
}

void Srv::DropQueuedLines()
{
    // The log-off of a connection that is closing still waits for its turn on it.
    const qsizetype dropped = std::erase_if(m_queue, [](const QueuedLine &l) { return l.kind != LineLast; }) +
                              qsizetype(m_held.size());
    m_floodReadyNs.reset();
    m_held.clear();
    // The user typed these lines; they must know that the server never got them.
    if (dropped > 0)
        m_session.ui().consoleLine(droppedLinesText(dropped));
}

void Srv::SendHeldLines()
{
    std::deque<QueuedLine> held;
    held.swap(m_held);
    for (QueuedLine &line : held) {
        emit lineQueued(line.text);
        m_queue.push_back(std::move(line));
    }
    drainQueue();
}

void Srv::drainQueue()
{
    while (!m_queue.empty()) {
        const qint64 now = TickCount::nowNs();
        const QueuedLine &front = m_queue.front();
        // A held channel line waits from when its turn came, so the lines of a burst leave that
        // far apart, not all at once when the first hold ends.
        if (front.kind == LineFloodHeld && !m_floodReadyNs)
            m_floodReadyNs = now + kFloodHoldNs;
        if (m_floodReadyNs && now < *m_floodReadyNs) {
            startFor(NoFloodFilter, *m_floodReadyNs - now);
            return;
        }
        // The gap on the clock decides; the timer only wakes the queue when it may have passed.
        if (m_lastTransmitNs) {
            // The clock never runs back; should it, the gap starts again.
            if (now < *m_lastTransmitNs)
                m_lastTransmitNs = now;
            if (now - *m_lastTransmitNs < kGapNs) {
                startFor(SrvTrigger, kGapNs - (now - *m_lastTransmitNs));
                return;
            }
        }
        const QueuedLine line = m_queue.front();
        m_queue.pop_front();
        m_floodReadyNs.reset();
        transmit(line);
    }
}

void Srv::transmit(const QueuedLine &line)
{
    if (m_session.consoleState().MConsole)
        m_session.ui().consoleLine(QStringLiteral("[Client:] ") + line.text);
    if (line.kind == LineLast) {
        m_socket->SendLast(wireLine(line.text));
        m_lastTransmitNs = TickCount::nowNs();
        return;
    }
    SendReal(line.text);
}

void Srv::SendReal(const QString &msg)
{
    if (m_socket->State() == Winsock::sckClosed)
        return;
    // The gap the server counts runs from when a line left, so every line, the raw ones too,
    // is written out at once and stamped after that.
    m_socket->SendData(wireLine(msg));
    m_lastTransmitNs = TickCount::nowNs();
}

QString Srv::wireLine(const QString &msg)
{
    return withoutLineBreaks(msg).left(kMaxLineLength) + u'\n';
}
