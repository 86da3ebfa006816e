// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/AwayMode.h"

#include "core/platform/TickCount.h"
#include "core/protocol/Srv.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"

#include <QPointer>

namespace {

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

bool IsAway()
{
    Program *p = Program::current();
    return p && p->hasSrv() && p->srv().isAway();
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
