// SPDX-License-Identifier: GPL-2.0-or-later
#include "testserver/ChatServer.h"

namespace testserver {

// The next bot in turn that still has lines left says its next line, when somebody is there to
// read it: cs<channel>#<bot>#<text>.
void ChatServer::botTick()
{
    const int bots = int(m_config.bots.size());
    for (int tried = 0; tried < bots; ++tried) {
        const int b = m_nextBot;
        m_nextBot = (m_nextBot + 1) % bots;
        const BotSeed &bot = m_config.bots.at(b);
        Channel *c = findChannel(bot.channel);
        if (bot.lines.isEmpty() || m_botLinesLeft[b] <= 0 || !c || !c->hasPeople())
            continue;
        --m_botLinesLeft[b];
        const QString text = bot.lines.at(m_botNextLine[b]);
        m_botNextLine[b] = (m_botNextLine[b] + 1) % int(bot.lines.size());
        sendToChannel(*c, wire("cs", {c->name, bot.nick, text}));
        return;
    }
}

} // namespace testserver
