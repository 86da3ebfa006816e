// SPDX-License-Identifier: GPL-2.0-or-later
// The receive path of a fully loaded, logged-in program with the channel "Lobby" and a dialog with
// "anna" open, so that server lines reach real windows, the task bar, nick lists and views. Takes
// the receive target's inputs: data[0] holds flags (1 dialog open, 2 case-sensitive nicks,
// 4 the debug nick), the rest is cut into chunks as the socket would deliver them.

#include "FuzzChunks.h"
#include "FuzzProgram.h"

#include "core/protocol/Srv.h"
#include "mainwin/Program.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Program &p = fuzzProgram("fuzz_receive_loaded", FuzzStart::LoggedIn);
    if (size == 0)
        return 0;
    Srv &srv = p.srv();
    fuzzStartInput(srv, 1 | (data[0] & 2));
    srv.Nickname = QStringLiteral("Tester");
    (void)fuzzLobby();
    if (data[0] & 1)
        (void)fuzzDialog();
    if (data[0] & 4)
        srv.Nickname = QStringLiteral("rcmzxxjor");
    forEachChunk(data, size, [&srv](const QByteArray &chunk) { srv.receiveData(chunk); });
    fuzzEndInput(srv);
    return 0;
}
