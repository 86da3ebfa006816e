// SPDX-License-Identifier: GPL-2.0-or-later
// Compiles an arbitrary event script and fires one event with arbitrary remote values at it:
// the compiler, the pattern matcher and the statement runner with their blocks and limits.
//
// Input: kind byte, window-index byte, own-level byte, then the script, the channel, the aktiv
// and the passiv value, separated by NUL bytes (Windows-1252 text).

#include "FuzzProgram.h"

#include "chat/ChatSlots.h"
#include "common/nStatus.h"
#include "mainwin/Program.h"
#include "options/KovScript.h"
#include "options/ScriptRuntime.h"
#include "platform/Ansi.h"
#include "protocol/Srv.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace {

// Statements reach the interpreters with their text and the values filled in; commands that wait
// on a look-up, end the program or connect somewhere are left out, wherever they come from.
bool skipped(const QString &text)
{
    const QString lower = text.toLower();
    for (const char *word : {"dns", "quit", "connect", "sdi", "mdi"}) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

// The next NUL-separated part of the input.
QString nextPart(const std::uint8_t *&at, const std::uint8_t *end)
{
    const std::uint8_t *stop = at;
    while (stop < end && *stop != 0)
        ++stop;
    const QString part = Ansi::decode(QByteArray(reinterpret_cast<const char *>(at), qsizetype(stop - at)));
    at = stop < end ? stop + 1 : stop;
    return part;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    Program &p = fuzzProgram("fuzz_script", FuzzStart::LoggedIn);
    p.Quitting = false;
    fuzzLobby();
    fuzzDialog();
    p.console().MConsole = false;

    const int kind = data[0] % kTriggerKindCount;
    const int window = int(std::int8_t(data[1])) % 20;
    for (ChatSlot &slot : p.chatSlots().ChannelSlot)
        slot.OwnLevel = qint16(data[2] % 3);
    const std::uint8_t *at = data + 3;
    const std::uint8_t *end = data + size;
    const QString script = nextPart(at, end);
    const QString channel = nextPart(at, end);
    const QString aktiv = nextPart(at, end);
    const QString passiv = nextPart(at, end);
    if (skipped(script) || skipped(channel) || skipped(aktiv) || skipped(passiv))
        return 0;

    KovScript &compiler = p.kovScript();
    compiler.Compile(script);
    // The stored entries keep the table's limits.
    for (const TriggerBlock &block : compiler.Table) {
        if (block.Count < 0 || block.Count > kMaxTriggerEntries)
            __builtin_trap();
    }
    RunTriggers(kind, channel, aktiv, passiv, window);
    if (compiler.Depth != 0)
        __builtin_trap();
    // Queued script boxes and sent lines are dropped before the next input.
    QCoreApplication::processEvents();
    compiler.BoxOpen = false;
    p.srv().DropQueuedLines();
    return 0;
}
