// SPDX-License-Identifier: GPL-2.0-or-later
#include "protocol/Srv.h"

#include "common/nStatus.h"
#include "mainwin/Program.h"
#include "platform/TickCount.h"
#include "platform/Winsock.h"

namespace {

constexpr qsizetype kMaxLineLength = 999;
// The server's flood protection wants at least this much between two lines.
constexpr int kGapMs = 60;
constexpr qint64 kGapNs = qint64(kGapMs) * 1000000;

// A line break inside a field would end the line early and make the rest a line of its own.
QString withoutLineBreaks(QString msg)
{
    for (QChar &c : msg) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return msg;
}

bool consoleTraces()
{
    Program *p = Program::current();
    return p && p->hasConsole() && p->console().MConsole;
}

} // namespace

void Srv::Senddata(const QString &msg)
{
    enqueue(msg, false);
}

void Srv::enqueue(const QString &raw, bool floodHold)
{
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
                if (word != u"away" && word != u"note" && !AwayStart.isEmpty())
                    emit awayModeChanged(false);
            }
        }
    } else if (LastSentLetter != u's') {
        // Before login only the login's own "s" lines may leave.
        if (head != u"cJ")
            emit askConnect();
        return;
    }
    m_queue.push_back({msg, floodHold ? m_clock.elapsed() + NoFloodFilter.interval() : 0});
    drainQueue();
}

void Srv::drainQueue()
{
    while (!m_queue.empty() && !SrvTrigger.isActive()) {
        // The timer never fires early, but the gap is what the server counts: check it.
        const qint64 gapNs = m_clock.nsecsElapsed() - m_lastTransmitNs;
        if (m_lastTransmitNs >= 0 && gapNs < kGapNs) {
            SrvTrigger.start(int((kGapNs - gapNs + 999999) / 1000000));
            return;
        }
        const qint64 wait = m_queue.front().readyAt - m_clock.elapsed();
        if (wait > 0) {
            if (!NoFloodFilter.isActive())
                NoFloodFilter.start(int(wait));
            return;
        }
        const QString line = m_queue.front().text;
        m_queue.pop_front();
        SrvTrigger.start(kGapMs);
        transmit(line);
    }
}

void Srv::transmit(const QString &msg)
{
    if (consoleTraces())
        GetCanvas(QStringLiteral("[Client:] ") + msg);
    SendReal(msg);
}

void Srv::SendReal(const QString &msg)
{
    QString line = withoutLineBreaks(msg).left(kMaxLineLength);
    if (m_socket->State() == Winsock::sckClosed)
        return;
    line += u'\n';
    // The gap the server counts runs from when a line left, so every line, the raw ones too,
    // is written out at once and stamped after that.
    m_socket->SendData(line);
    m_lastTransmitNs = m_clock.nsecsElapsed();
}
