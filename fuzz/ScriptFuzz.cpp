// SPDX-License-Identifier: GPL-2.0-or-later
// Other people's nicks and chat lines against a fixed set of everyday event scripts (greeting,
// echo, word match, dialog), with an oracle: the wire may only carry what the scripts' own text
// commands. A kick, ban, op, perm, join or ignore line, a line to a window other than the event's
// own (another channel, any partner for a channel event, another partner for a dialog event), a
// box asked for, more automatic lines than their budget allows, or the own host name or address
// that no remote text brought along, aborts the run. Any text of an input may also be compiled as
// a script of its own, which checks the compiler's limits.
//
// Input: records separated by NUL bytes (Windows-1252 text). A record's first byte picks the
// event (modulo 5), the rest is its remote text: 0 a user joins "Lobby" (the nick), 1 a chat line
// in "Lobby" ("nick#line"), 2 a user leaves "Lobby" (the nick), 3 a dialog opens (the partner's
// nick; it stays open, in front, when the byte's next digit in base 5 is odd), 4 the text is
// compiled as a script (and the fixed scripts come back afterwards).

#include "FuzzProgram.h"

#include "chat/ChatSlots.h"
#include "chat/mDialog.h"
#include "common/nStatus.h"
#include "core/chat/TaskTable.h"
#include "core/options/KovScript.h"
#include "core/options/ScriptRuntime.h"
#include "core/platform/Ansi.h"
#include "core/platform/TickCount.h"
#include "core/platform/Winsock.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"
#include "mainwin/Program.h"
#include "mainwin/WidgetSessionUi.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>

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

// Dialogs kept open at most; then they are all closed, so the slots never run out.
constexpr int kMaxOpenDialogs = 6;

struct Oracle
{
    QString partner; // the partner of the running dialog event; "" for a channel event
    QString remote;  // all remote text of the input, for the address check
    QStringList wire;
    int boxes = 0;
};

// When each automatic line was queued, over all inputs (tick clock), for the budget check.
std::deque<qint64> &automaticLines()
{
    static std::deque<qint64> lines;
    return lines;
}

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

// One line as it is queued, while the event that set it off runs.
void check(const Oracle &oracle, const QString &line)
{
    Srv &srv = program().srv();
    const QString code = line.left(2);
    for (const char *forbidden : kForbiddenCodes) {
        if (code == QLatin1String(forbidden))
            fail("command line", line);
    }
    const QString target = line.mid(2).section(u'#', 0, 0);
    if (code.startsWith(u'c') && (target != kChannel || !oracle.partner.isEmpty()))
        fail("line to a window other than the event's", line);
    if (code == u"us" && (oracle.partner.isEmpty() || !srv.isGleich(target, oracle.partner)))
        fail("line to a partner other than the event's", line);
    if (srv.connection().autoLines().active()) {
        std::deque<qint64> &lines = automaticLines();
        const qint64 now = TickCount::now();
        while (!lines.empty() && now - lines.front() >= AutoLineBudget::kWindowMs)
            lines.pop_front();
        lines.push_back(now);
        if (int(lines.size()) > AutoLineBudget::kMaxLines)
            fail("more automatic lines than the budget allows", line);
    }
}

void checkAddresses(const Oracle &oracle)
{
    Srv &srv = program().srv();
    const QString host = srv.connection().socket().LocalHostName();
    const QString address = srv.connection().socket().LocalIP();
    for (const QString &line : oracle.wire) {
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
void runEvent(int type, bool keepOpen, const QString &text, Oracle &oracle)
{
    Srv &srv = program().srv();
    oracle.partner.clear();
    const QString prefix =
        QStringList{QStringLiteral("cj"), QStringLiteral("cs"), QStringLiteral("cJ")}.value(type);
    if (!prefix.isEmpty()) {
        const QString suffix = type == 0 ? QStringLiteral("#0") : QString();
        srv.connection().receiveData(Ansi::encode(prefix + kChannel + u'#' + text + suffix + u'\n'));
        return;
    }
    // A dialog opened in front fires the [user] "dia" event. Some stay open in front, so that
    // later events find another partner's dialog there; the others are closed again at once.
    QString nick = text;
    if (const qsizetype hash = nick.indexOf(u'#'); hash >= 0)
        nick.truncate(hash);
    // A nick the server would never send: blanks at its ends or a blank nick.
    if (nick.trimmed().isEmpty() || nick.trimmed() != nick || srv.isGleich(nick, srv.account().nickname()))
        return;
    oracle.partner = nick;
    const bool open = program().tasks().FindTaskByName(nick, TaskDialog) >= 0;
    OpenDialog(program().session(), nick, true);
    oracle.partner.clear();
    if (mDialog *d = DialogWindow(program().tasks().FindTaskByName(nick, TaskDialog));
        d && !open && !keepOpen)
        d->close();
}

// Closes the dialogs the last inputs kept open, but anna's, once there are too many.
void closeKeptDialogs()
{
    int open = 0;
    for (const ChatSlot &slot : program().chatSlots().DialogSlot)
        open += slot.Busy ? 1 : 0;
    if (open < kMaxOpenDialogs)
        return;
    for (int i = 0; i < kDialogSlotCount; ++i) {
        mDialog *d = DialogWindow(program().tasks().FindTaskByIndex(TaskDialog, i));
        if (d && d != fuzzDialog())
            d->close();
    }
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
    // Each input starts a fresh window of the automatic-line budget, so that its statements are
    // checked and not merely dropped; the oracle counts within the window all the same.
    TickCount::advanceForTest(AutoLineBudget::kWindowMs);
    fuzzLobby();
    closeKeptDialogs();
    fuzzDialog();
    const int lobby = program().session().ChannelIndexOf(kChannel);
    if (lobby < 0)
        __builtin_trap();
    p.chatSlots().ChannelSlot[size_t(lobby)].OwnLevel = 1;

    Oracle oracle;
    const QMetaObject::Connection recording =
        QObject::connect(&p.widgetUi().events(), &SessionEvents::lineQueued, [&oracle](const QString &line) {
            check(oracle, line);
            oracle.wire.append(line);
        });
    // No event may ask the user anything: a box counts when it is shown.
    const MsgBoxHandler answer = p.msgBoxHandler;
    p.msgBoxHandler = [&oracle, answer](const MsgRequest &r) {
        ++oracle.boxes;
        return answer(r);
    };

    const std::uint8_t *at = data;
    const std::uint8_t *end = data + size;
    for (int n = 0; n < kMaxRecords && at < end; ++n) {
        const QByteArray record = nextRecord(at, end);
        if (record.isEmpty())
            continue;
        QString text = Ansi::decode(record.mid(1));
        const int type = std::uint8_t(record.at(0)) % 5;
        const bool keepOpen = std::uint8_t(record.at(0)) / 5 % 2 != 0;
        if (type == 4) {
            compileOwn(p.kovScript(), text);
            continue;
        }
        text.remove(u'\r');
        text.remove(u'\n');
        oracle.remote += text + u'\n';
        runEvent(type, keepOpen, text, oracle);
        if (p.kovScript().Depth != 0)
            __builtin_trap();
        // The boxes a handler asked for show once it has returned.
        QCoreApplication::processEvents();
        if (oracle.boxes != 0)
            fail("a box asked for", text);
    }
    QObject::disconnect(recording);
    p.msgBoxHandler = answer;
    checkAddresses(oracle);

    // Queued script boxes are answered and the lines sent leave; what is left is dropped.
    fuzzSetAnswers(size ? data[size - 1] : 0, QString());
    fuzzEndProgramInput(size ? data[0] >> 4 : 0, 0);
    p.kovScript().BoxOpen = false;
    return 0;
}
