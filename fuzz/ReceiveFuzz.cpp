// Feeds arbitrary bytes, cut into arbitrary chunks, through the client's receive path: line
// framing, the SOCKS4 reply check, the split into fields and the dispatch to every handler.

#include "common/nStatus.h"
#include "mainwin/Program.h"
#include "protocol/InData.h"
#include "protocol/LineFraming.h"
#include "protocol/Srv.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct Harness
{
    std::unique_ptr<QApplication> app;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Program> program;
};

// The temporary program folder, removed at exit.
std::string g_folder;

Harness &harness()
{
    // Never destroyed: at exit Qt's own statics are gone before ours, and windows cannot be torn
    // down after them. Only the temporary folder goes.
    static Harness &h = *[] {
        auto *s = new Harness;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_receive";
        static char *argv[] = {name, nullptr};
        s->app = std::make_unique<QApplication>(argc, argv);
        s->dir = std::make_unique<QTemporaryDir>();
        const QString folder = s->dir->filePath(QStringLiteral("kovra"));
        Program::seedFolder(folder);
        s->program = std::make_unique<Program>(folder, s->dir->filePath(QStringLiteral("registry.ini")));
        s->program->msgBoxHandler = [](const MsgRequest &) { return MsgResult{BtnOkOnly, true, {}}; };
        nStatus &console = s->program->console();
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
        s->dir->setAutoRemove(false);
        g_folder = s->dir->path().toStdString();
        std::atexit([] { std::filesystem::remove_all(g_folder); });
        return s;
    }();
    return h;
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
    Harness &h = harness();
    Srv &srv = h.program->srv();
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
