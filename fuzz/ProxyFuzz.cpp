// SPDX-License-Identifier: GPL-2.0-or-later
// The client behind a SOCKS4 proxy: once the connection to the proxy stands, the first 8 bytes
// that come back are its reply, whatever they hold; a refusal ends the session, a grant starts
// the login, and the bytes behind the reply are the server's lines. data[0] holds flags (1 logged
// in before, 2 case-sensitive nicks); the rest is cut into chunks as the socket would deliver them.

#include "FuzzChunks.h"
#include "FuzzProgram.h"

#include "core/platform/Winsock.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"
#include "mainwin/Program.h"

#include <cstddef>
#include <cstdint>

namespace {

Program &harness()
{
    static Program &p = []() -> Program & {
        Program &program = fuzzProgram("fuzz_proxy", FuzzStart::Bare);
        ProxySettings proxy;
        proxy.Verwenden = true;
        proxy.Host = QStringLiteral("127.0.0.1");
        proxy.Port = 9;
        proxy.ID = QStringLiteral("kovra");
        // Nothing listens there, so the connection is refused once the event loop runs; each
        // input plays the connection to the proxy standing instead.
        program.srv().connection().GoConnect(QStringLiteral("10.0.0.1"), 7000, proxy);
        return program;
    }();
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Srv &srv = harness().srv();
    if (size == 0)
        return 0;
    fuzzStartInput(srv, data[0]);
    // The connection to the proxy stands: the request goes out and its reply is awaited.
    emit srv.connection().socket().connected();
    if (!srv.connection().ProxyReplyPending())
        __builtin_trap();
    forEachChunk(data, size, [&srv](const QByteArray &chunk) { srv.connection().receiveData(chunk); });
    fuzzSetAnswers(data[size - 1], QString());
    fuzzRunClock(data[0] >> 4);
    fuzzEndInput(srv);
    return 0;
}
