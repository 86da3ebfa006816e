// SPDX-License-Identifier: GPL-2.0-or-later
// Other people's nicks and chat lines against a fixed set of everyday event scripts (greeting,
// echo, word match, dialog), with an oracle: the wire may only carry what the scripts' own text
// commands. A kick, ban, op, perm, join or ignore line, a line to another channel or partner, or
// the own host name or address that no remote text brought along, aborts the run. Any text of an
// input may also be compiled as a script of its own, which checks the compiler's limits.
//
// Input: records separated by NUL bytes (Windows-1252 text). A record's first byte picks the
// event, the rest is its remote text: 0 a user joins "Lobby" (the nick), 1 a chat line in
// "Lobby" ("nick#line"), 2 a user leaves "Lobby" (the nick), 3 a dialog opens (the partner's
// nick), 4 the text is compiled as a script (and the fixed scripts come back afterwards).

#include "FuzzProgram.h"

#include "chat/ChatSlots.h"
#include "chat/mDialog.h"
#include "common/nStatus.h"
#include "core/chat/TaskTable.h"
#include "core/options/KovScript.h"
#include "core/options/ScriptRuntime.h"
#include "core/platform/Ansi.h"
#include "core/platform/Winsock.h"
#include "core/protocol/Srv.h"
#include "mainwin/Program.h"

#include <QObject>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int kMaxRecords = 16;

// What a channel administrator of "Lobby" might well have written. Every statement's own text
// is chat text for "Lobby" or the dialog partner, a local line, or a harmless console command.
const char *const kScripts = "[join]\r\n"
                             "if channel(\"Lobby\") then send /aktiv willkommen\r\n"
                             "if channel(\"Lobby\") then send Hallo /aktiv, willkommen in /channel!\r\n"
                             "[leave]\r\n"
                             "if channel(\"Lobby\") then write /aktiv ist gegangen\r\n"
                             "[wordmatch]\r\n"
                             "if passiv(\"hallo\") then send /passiv\r\n"
                             "if passiv(\"zitat#\") then send Zitat: /passiv\r\n"
                             "if passiv(\"echo#\") then variant /passiv\"; cout /aktiv sagt /passiv\r\n"
                             "if passiv(\"befehl#\") then console /passiv\"; send /console /passiv\r\n"
                             "if passiv(\"uhr#\") then console time /passiv\r\n"
                             "if aktiv(\"bot#\") then send /ooc /aktiv: /passiv\r\n"
                             "[user]\r\n"
                             "if passiv(\"dia\") then dialog Hallo /aktiv, ich bin gleich da\r\n"
                             "if passiv(\"dia\") then dialog /aktiv\"; variant /aktiv\r\n";

// Lines no statement above commands, whatever the values.
const char *const kForbiddenCodes[] = {"ck", "cb", "co", "cp", "cj", "ui", "uk", "ub", "um", "cJ"};

const QString kChannel = QStringLiteral("Lobby");

struct Oracle
{
    QStringList partners; // dialog partners a chat line may go to
    QString remote;       // all remote text of the input, for the address check
    QStringList wire;
};

[[noreturn]] void fail(const char *why, const QString &line)
{
    std::fprintf(stderr, "script oracle: %s: %s\n", why, line.toUtf8().constData());
    __builtin_trap();
}

// The local name and address only leave when a remote text brought them along.
void checkAddress(const QString &line, const QString &local, const QString &remote)
{
    if (local.size() >= 3 && line.contains(local) && !remote.contains(local))
        fail("local address", line);
}

void check(const Oracle &oracle)
{
    Srv &srv = program().srv();
    const QString host = srv.socket().LocalHostName();
    const QString address = srv.socket().LocalIP();
    for (const QString &line : oracle.wire) {
        const QString code = line.left(2);
        for (const char *forbidden : kForbiddenCodes) {
            if (code == QLatin1String(forbidden))
                fail("command line", line);
        }
        const QString target = line.mid(2).section(u'#', 0, 0);
        if (code.startsWith(u'c') && target != kChannel)
            fail("line to another channel", line);
        if (code == u"us" && !oracle.partners.contains(target))
            fail("line to another partner", line);
        checkAddress(line, host, oracle.remote);
        checkAddress(line, address, oracle.remote);
    }
}

// The next NUL-separated record of the input.
QByteArray nextRecord(const std::uint8_t *&at, const std::uint8_t *end)
{
    const std::uint8_t *stop = at;
    while (stop < end && *stop != 0)
        ++stop;
    QByteArray record(reinterpret_cast<const char *>(at), qsizetype(stop - at));
    at = stop < end ? stop + 1 : stop;
    return record;
}

void compileFixed(KovScript &compiler)
{
    compiler.Compile(QString::fromLatin1(kScripts));
    if (!compiler.SectionErrors.isEmpty())
        __builtin_trap();
}

void compileOwn(KovScript &compiler, const QString &script)
{
    compiler.Compile(script);
    // The stored entries keep the table's limits.
    for (const TriggerBlock &block : compiler.Table) {
        if (block.Count < 0 || block.Count > kMaxTriggerEntries)
            __builtin_trap();
    }
    compileFixed(compiler);
}

// One remote event; the text has no line break, as the server's framing guarantees.
void runEvent(int type, const QString &text, Oracle &oracle)
{
    Srv &srv = program().srv();
    const QString prefix =
        QStringList{QStringLiteral("cj"), QStringLiteral("cs"), QStringLiteral("cJ")}.value(type);
    if (!prefix.isEmpty()) {
        const QString suffix = type == 0 ? QStringLiteral("#0") : QString();
        srv.receiveData(Ansi::encode(prefix + kChannel + u'#' + text + suffix + u'\n'));
        return;
    }
    // A dialog opened in front fires the [user] "dia" event; it is closed again at once, so the
    // dialog slots never run out.
    QString nick = text;
    if (const qsizetype hash = nick.indexOf(u'#'); hash >= 0)
        nick.truncate(hash);
    if (nick.isEmpty() || srv.isGleich(nick, srv.Nickname))
        return;
    oracle.partners.append(nick);
    const bool open = program().tasks().FindTaskByName(nick, TaskDialog) >= 0;
    OpenDialog(nick, true);
    if (mDialog *d = DialogWindow(program().tasks().FindTaskByName(nick, TaskDialog)); d && !open)
        d->close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Program &p = fuzzProgram("fuzz_script", FuzzStart::LoggedIn);
    static const bool compiled = [&p] {
        compileFixed(p.kovScript());
        return true;
    }();
    (void)compiled;
    p.session().Quitting = false;
    p.consoleState().MConsole = false;
    fuzzLobby();
    fuzzDialog();
    const int lobby = ChannelIndexOf(kChannel);
    if (lobby < 0)
        __builtin_trap();
    p.chatSlots().ChannelSlot[size_t(lobby)].OwnLevel = 1;

    Oracle oracle;
    oracle.partners = {QStringLiteral("anna")};
    const QMetaObject::Connection recording = QObject::connect(
        &p.srv(), &Srv::lineQueued, [&oracle](const QString &line) { oracle.wire.append(line); });

    const std::uint8_t *at = data;
    const std::uint8_t *end = data + size;
    for (int n = 0; n < kMaxRecords && at < end; ++n) {
        const QByteArray record = nextRecord(at, end);
        if (record.isEmpty())
            continue;
        QString text = Ansi::decode(record.mid(1));
        const int type = std::uint8_t(record.at(0)) % 5;
        if (type == 4) {
            compileOwn(p.kovScript(), text);
            continue;
        }
        text.remove(u'\r');
        text.remove(u'\n');
        oracle.remote += text + u'\n';
        runEvent(type, text, oracle);
        if (p.kovScript().Depth != 0)
            __builtin_trap();
    }
    QObject::disconnect(recording);
    check(oracle);

    // Queued script boxes are answered and the lines sent leave; what is left is dropped.
    fuzzSetAnswers(size ? data[size - 1] : 0, QString());
    fuzzEndProgramInput(size ? data[0] >> 4 : 0, 0);
    p.kovScript().BoxOpen = false;
    return 0;
}
