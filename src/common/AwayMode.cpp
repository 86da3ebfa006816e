// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/AwayMode.h"

#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "platform/TickCount.h"
#include "protocol/Srv.h"

#include <QPointer>

namespace {

UserFlagBits decode(const QString &text)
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

// A text the user sends ends away mode (the send path reports it); listen once per server object.
void followSentTexts(Srv &srv)
{
    static QPointer<Srv> watched;
    if (watched == &srv)
        return;
    watched = &srv;
    QObject::connect(&srv, &Srv::awayModeChanged, &srv, [](bool on) { SetAwayMode(on); });
}

} // namespace

UserFlagBits DecodeFlagBits(const QString &text)
{
    Program *p = Program::current();
    if (!p)
        return decode(text);
    if (text == p->FlagBitsCacheText)
        return p->FlagBitsCache;
    p->FlagBitsCache = decode(text);
    p->FlagBitsCacheText = text;
    return p->FlagBitsCache;
}

bool IsAway()
{
    Program *p = Program::current();
    return p && p->hasSrv() && !p->srv().AwayStart.isEmpty();
}

void SetAwayMode(bool on)
{
    Program &p = program();
    Srv &srv = p.srv();
    followSentTexts(srv);
    if (on == !srv.AwayStart.isEmpty())
        return;
    p.mainMdi().SetAwayButton(on);
    if (on) {
        srv.AwayStart = QString::number(TickCount::now());
        return;
    }
    srv.AwayStart.clear();
    // Counts as input, so the automatic switch waits its full time again.
    srv.LastActivity = TimerText();
    srv.LastActivityTick = TickCount::now();
}
