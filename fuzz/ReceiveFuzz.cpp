// SPDX-License-Identifier: GPL-2.0-or-later
// Feeds arbitrary bytes, cut into arbitrary chunks, through the client's receive path: line
// framing, the SOCKS4 reply check, the split into fields and the dispatch to every handler, then
// what the lines set going: the boxes they ask for (answered as the input's last byte says, an
// input box with the input's last line), the lines they send on the send queue's pace, and the
// timers, with the clock run on as the first byte's high bits say (see fuzzRunClock).

#include "FuzzChunks.h"
#include "FuzzSession.h"

#include "core/Session.h"
#include "core/platform/Ansi.h"
#include "core/protocol/InData.h"
#include "core/protocol/LineFraming.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"

#include <cstddef>
#include <cstdint>

namespace {

// The core alone, with no window: what the handlers ask of the windows is dropped, their boxes
// answered.
Session &harness()
{
    static Session &s = []() -> Session & {
        Session &session = fuzzSession("fuzz_receive");
        session.consoleState().MConsole = true;
        session.consoleState().CommandInTask = true;
        // No handler may ever see a line break inside its arguments: the LF ends every line.
        SetHandlerTrace([](const QString &, const QStringList &args) {
            for (const QString &arg : args) {
                // "sv" alone gets a CR LF appended.
                if (arg.count(u'\n') > (arg.endsWith(QLatin1String("\r\n")) ? 1 : 0))
                    __builtin_trap();
            }
        });
        return session;
    }();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Srv &srv = harness().srv();
    if (size == 0)
        return 0;
    fuzzStartInput(srv, data[0]);
    srv.account().setNickname((data[0] & 4) ? QStringLiteral("rcmzxxjor") : QStringLiteral("Tester"));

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
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    fuzzSetAnswers(data[size - 1], Ansi::decode(bytes.mid(bytes.lastIndexOf('\n') + 1).left(64)));

    forEachChunk(data, size, [&](const QByteArray &chunk) {
        srv.connection().receiveData(chunk);
        framing.feed(chunk);
    });
    fuzzRunClock(data[0] >> 4);
    fuzzEndInput(srv);
    return 0;
}
