// SPDX-License-Identifier: GPL-2.0-or-later
#include "testserver/ServerConfig.h"

namespace testserver {

// Builds the ready-to-use setup on top of the defaults in the header: two nicks that need a
// password, three channels and two bots. Bots name their channel by text, so renaming Lobby or
// Plauderecke means changing both lists.
ServerConfig ServerConfig::standard()
{
    ServerConfig c;
    // Kind 3 passes the accountKind > 2 test of the server kick, ban and mute handlers; kind 1
    // does not.
    c.users = {{QStringLiteral("Admin"), QStringLiteral("geheim"), 3},
               {QStringLiteral("Tester"), QStringLiteral("test"), 1}};
    c.channels = {{QStringLiteral("Lobby"), QStringLiteral("Willkommen bei Talkoria!"), QString()},
                  {QStringLiteral("Plauderecke"), QStringLiteral("Hier wird geplaudert."), QString()},
                  {QStringLiteral("Hilfe"), QStringLiteral("Fragen rund um Kovra"), QString()}};
    c.bots = {{QStringLiteral("Lotte"),
               QStringLiteral("Lobby"),
               {QStringLiteral("Hallo zusammen!"), QStringLiteral("Was gibt es Neues bei euch?"),
                QStringLiteral("Ich hole mir schnell einen Kaffee."), QStringLiteral("Bin wieder da."),
                QStringLiteral("Das Wetter ist heute herrlich.")}},
              {QStringLiteral("Bernd"),
               QStringLiteral("Plauderecke"),
               {QStringLiteral("Moin moin!"), QStringLiteral("Hat jemand den Film gestern gesehen?"),
                QStringLiteral("Ich sag mal so: läuft."), QStringLiteral("Wer kommt nachher noch vorbei?")}}};
    // The default of 0 would keep the bots silent; 60000 ms allows one line a minute.
    c.botIntervalMs = 60000;
    return c;
}

} // namespace testserver
