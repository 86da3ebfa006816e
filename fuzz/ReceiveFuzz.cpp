// Feeds arbitrary bytes, cut into arbitrary chunks, through the client's receive path: line
// framing, the SOCKS4 reply check, the split into fields and the dispatch to every handler.

#include "FuzzProgram.h"

#include "common/nStatus.h"
#include "protocol/InData.h"
#include "protocol/LineFraming.h"
#include "protocol/Srv.h"

#include <cstddef>
#include <cstdint>

namespace {

Program &harness()
{
    static Program &p = []() -> Program & {
        Program &program = fuzzProgram("fuzz_receive");
        nStatus &console = program.console();
        console.MConsole = true;
        console.CommandInTask = true;
        // No handler may ever see a line break inside its arguments: the LF ends every line.
        SetHandlerTrace([](const QString &, const QStringList &args) {
            for (const QString &arg : args) {
                // "sv" alone gets a CR LF appended.
                if (arg.count(u'\n') > (arg.endsWith(QLatin1String("\r\n")) ? 1 : 0))
                    __builtin_trap();
            }
        });
        return program;
    }();
    return p;
}

// Chunk lengths from a small generator seeded by the input, so one input always splits alike.
std::size_t nextChunk(std::uint32_t &state, std::size_t left)
{
    state = state * 1103515245u + 12345u;
    return std::min<std::size_t>(left, 1 + (state >> 16) % 97);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Srv &srv = harness().srv();
    if (size == 0)
        return 0;
    // Each input starts from a fresh connection's state.
    srv.ClearReceiveBuffer();
    srv.DropQueuedLines();
    srv.LoggedIn = (data[0] & 1) != 0;
    srv.CaseSensitive = (data[0] & 2) != 0;
    srv.Nickname = (data[0] & 4) ? QStringLiteral("rcmzxxjor") : QStringLiteral("Tester");

    LineFraming framing;
    std::size_t lines = 0;
    framing.onLine = [&lines](const QByteArray &line) {
        if (line.contains('\n'))
            __builtin_trap();
        ++lines;
    };
    framing.onProxyReply = [&framing](const QByteArray &reply) {
        if (reply.size() != LineFraming::kProxyReplySize)
            __builtin_trap();
        framing.expectProxyReply();
    };
    if (data[0] & 8)
        framing.expectProxyReply();

    std::uint32_t state = data[0];
    std::size_t at = 1;
    while (at < size) {
        const std::size_t n = nextChunk(state, size - at);
        const QByteArray chunk(reinterpret_cast<const char *>(data + at), qsizetype(n));
        srv.receiveData(chunk);
        framing.feed(chunk);
        at += n;
    }
    srv.DropQueuedLines();
    return 0;
}
