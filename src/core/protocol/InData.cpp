// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/InData.h"

#include "core/Session.h"
#include "core/SessionUi.h"
#include "core/chat/TaskTable.h"
#include "core/protocol/Handlers.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"

#include <climits>
#include <iterator>
#include <type_traits>

namespace {

using Handler = void (*)(Session &, const ServerMessage &);

// The fields of a row that name a channel or a user (bit i: field i). A missing field arrives
// as "", except that a line leaving one of these empty is ignored: it names nobody to act on,
// and an empty name would enter the nick, friend and ignore lists as an entry of its own.
enum Named : quint8 { None = 0, F0 = 1, F1 = 2, F2 = 4, F01 = F0 | F1, F02 = F0 | F2 };

struct DispatchRow
{
    const char *code;
    quint8 named;
    Handler handler;
};

bool namesPresent(const ServerMessage &m, quint8 named)
{
    for (int i = 0; i < 3; ++i) {
        if ((named & (1u << i)) && m.f[i].isEmpty())
            return false;
    }
    return true;
}

HandlerTrace &handlerTrace()
{
    static HandlerTrace trace;
    return trace;
}

QString argText(const QString &text)
{
    return text;
}
QString argText(bool flag)
{
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}
template <typename T>
requires std::is_integral_v<T> QString argText(T number)
{
    return QString::number(number);
}

// Calls one handler with the session, and shows the call with its other arguments to the trace
// when there is one.
template <typename... Params, typename... Args>
void call(const char *name, void (*handler)(Session &, Params...), Session &session, const Args &...args)
{
    if (const HandlerTrace &trace = handlerTrace())
        trace(QLatin1String(name), QStringList{argText(args)...});
    handler(session, args...);
}
#define CALL(handler, ...) call(#handler, handler, session __VA_OPT__(, ) __VA_ARGS__)

// A refusal or reason code; a field that is no number (or none that fits) is the invalid case.
int codeField(const QString &field, int invalid)
{
    const qint64 n = FieldNumber(field, invalid);
    return n < INT_MIN || n > INT_MAX ? invalid : int(n);
}

// "sl": the login is accepted; the channel list follows unless the user switched that off.
void loginAccepted(Session &session, const ServerMessage &m)
{
    CALL(ShowCaseMode, false);
    CALL(ShowAccountKind, m.f[0]);
    CALL(StoreSessionId, m.f[2]);
    CALL(HandleLoginAccepted);
    // A channel list asked for while the login ran has just gone out with the held lines.
    if (!session.tables().OptionFlags[OptionNoChannelListLoad] &&
        !session.srv().connection().heldForLogin(QStringLiteral("sd1")))
        session.srv().GetChannelList();
}

// Every code the server sends, in the order they are matched (comparison is case-sensitive).
// clang-format off
const DispatchRow kDispatch[] = {
    {"sh", None, [](Session &session, const ServerMessage &m) { CALL(HandleHandshake, m.f[0]); }},                 // login challenge
    {"sy", None, [](Session &session, const ServerMessage &m) { CALL(HandleNewVersion, m.f[0]); }},                // current client version
    {"sn", None, [](Session &session, const ServerMessage &m) { CALL(HandleServerName, m.f[0]); }},                // server name
    {"se", None, [](Session &session, const ServerMessage &m) {                                                    // refusal or end, with a reason
         CALL(HandleServerError, codeField(m.f[0], -1), m.f[1], m.f[2]); }},
    {"sp", None, [](Session &session, const ServerMessage &) { CALL(HandlePasswordRequest); }},                    // password wanted
    {"sb", None, [](Session &session, const ServerMessage &m) { CALL(ShowLoginMessage, m.f[1], m.rest1); }},       // login notice in a box
    {"sd", None, [](Session &session, const ServerMessage &m) { CALL(HandleChannelList, m.rest1); }},              // channel list
    {"ux", F0, [](Session &session, const ServerMessage &m) { CALL(HandleUserOffline, m.f[0]); }},               // dialog partner left
    {"us", F0, [](Session &session, const ServerMessage &m) { CALL(HandlePrivateMessage, m.f[0], m.rest1); }},   // private message
    {"uS", F0, [](Session &session, const ServerMessage &m) { CALL(HandleAwayNote, m.f[0], m.rest1); }},         // own private line echoed
    {"cX", F0, [](Session &session, const ServerMessage &m) {                                                    // join refused, with a reason
         CALL(HandleJoinRefused, m.f[0], qint64(codeField(m.f[1], 0))); }},
    {"sw", None, [](Session &session, const ServerMessage &m) { CALL(HandleUserNumber, m.f[0], m.f[1]); }},        // users online
    {"mu", None, [](Session &session, const ServerMessage &m) { CALL(HandleMailCount, m.f[0]); }},                 // unread mails
    {"mn", None, [](Session &session, const ServerMessage &m) { CALL(HandleNewMail, m.f[0], m.f[1]); }},           // new mail
    {"cq", F0, [](Session &session, const ServerMessage &m) {                                                    // own join confirmed
         CALL(HandleOwnJoin, m.f[0], m.rest2);
         CALL(HandleChannelData, m.f[0], m.f[1]); }},
    {"cu", F0, [](Session &session, const ServerMessage &m) { CALL(HandleChannelUsers, m.f[0], m.rest1); }},     // users of a channel
    {"cl", F0, [](Session &session, const ServerMessage &m) { CALL(HandleBanList, m.f[0], m.rest1); }},          // ban list
    {"sv", None, [](Session &session, const ServerMessage &m) {                                                    // server info
         CALL(HandleServerInfo, m.f[0] + QStringLiteral("\r\n")); }},
    {"cb", F01, [](Session &session, const ServerMessage &m) { CALL(HandleBan, m.f[0], m.f[1], m.f[2], m.f[3]); }}, // ban
    {"cc", F01, [](Session &session, const ServerMessage &m) { CALL(HandleBan, m.f[0], m.f[1], m.f[2], m.f[3]); }}, // ban
    {"cB", F02, [](Session &session, const ServerMessage &m) { CALL(HandleDeban, m.f[0], m.f[2], m.f[1]); }},     // ban lifted
    {"ck", F01, [](Session &session, const ServerMessage &m) { CALL(HandleKick, m.f[0], m.f[1], m.f[2], m.rest3); }}, // kick with reason
    {"co", F01, [](Session &session, const ServerMessage &m) { CALL(HandleOp, m.f[0], m.f[1], m.f[2], true, QString()); }},  // temporary op
    {"cO", F01, [](Session &session, const ServerMessage &m) { CALL(HandleDeop, m.f[0], m.f[1], m.f[2]); }},      // temporary op taken
    {"cp", F01, [](Session &session, const ServerMessage &m) { CALL(HandleOp, m.f[0], m.f[1], m.f[2], false, QString()); }}, // permanent op
    {"cP", F01, [](Session &session, const ServerMessage &m) { CALL(HandleDeop, m.f[0], m.f[1], m.f[2]); }},      // permanent op taken
    {"bb", F0, [](Session &session, const ServerMessage &m) { CALL(HandleFriendStatus, qint32(2), m.f[0]); }},   // friend online
    {"bc", F0, [](Session &session, const ServerMessage &m) { CALL(HandleFriendStatus, qint32(3), m.f[0]); }},   // friend offline
    {"by", F0, [](Session &session, const ServerMessage &m) { CALL(HandleFriendAdded, m.f[0]); }},               // friend added
    {"bz", F0, [](Session &session, const ServerMessage &m) { CALL(HandleFriendRemoved, m.f[0]); }},             // friend removed
    {"ba", None, [](Session &session, const ServerMessage &m) { CALL(HandleFriendStatus, qint32(1), m.rest); }},   // friends online
    {"cT", F0, [](Session &session, const ServerMessage &m) { CALL(HandleChannelLock, m.f[0], m.f[1]); }},       // channel locked or opened
    {"bx", None, [](Session &session, const ServerMessage &m) { CALL(HandleFriendList, m.rest); }},                // friend list
    {"ui", F0, [](Session &session, const ServerMessage &m) { CALL(HandleIgnore, m.f[0]); }},                    // user ignored
    {"uI", F0, [](Session &session, const ServerMessage &m) { CALL(HandleUnignore, m.f[0]); }},                  // user no longer ignored
    {"ci", F0, [](Session &session, const ServerMessage &m) { CALL(HandleChannelVisibility, m.f[0], m.f[1], false); }}, // channel hidden
    {"cI", F0, [](Session &session, const ServerMessage &m) { CALL(HandleChannelVisibility, m.f[0], m.f[1], true); }},  // channel shown
    {"cg", None, [](Session &, const ServerMessage &) {}},                                                  // known, nothing to do
    {"cv", F01, [](Session &session, const ServerMessage &m) { CALL(HandleUnmute, m.f[0], m.f[1], m.f[2]); }},    // may speak again
    {"cV", F01, [](Session &session, const ServerMessage &m) { CALL(HandleMute, m.f[0], m.f[1], m.f[2]); }},      // muted
    {"cw", F0, [](Session &session, const ServerMessage &m) { CALL(HandleWarnMe, m.f[0], m.f[1], m.rest2); }},   // own user warned
    {"cW", F01, [](Session &session, const ServerMessage &m) { CALL(HandleWarnOther, m.f[0], m.f[1], m.f[2]); }}, // other user warned
    {"cj", F01, [](Session &session, const ServerMessage &m) {                                                    // user joined
         CALL(HandleJoin, m.f[0], m.f[1], m.f[2]);
         CALL(HandleOp, m.f[0], m.f[1], session.srv().account().serverName(), true, m.f[2]); }},
    {"cJ", F01, [](Session &session, const ServerMessage &m) { CALL(HandleLeave, m.f[0], m.f[1]); }},             // user left
    {"cs", F0, [](Session &session, const ServerMessage &m) { CALL(HandleChannelMessage, m.f[0], m.f[1], m.rest2); }}, // channel message
    {"uw", F0, [](Session &session, const ServerMessage &m) {                                                    // user information
         CALL(HandleUserInfo, m.f[0], m.f[1], m.f[2], m.f[3], m.f[4]); }},
    {"sz", None, [](Session &session, const ServerMessage &m) { CALL(HandleServerTime, m.f[0]); }},                // server clock
    {"sl", None, loginAccepted},                                                                 // login accepted
    {"!d", F0, [](Session &session, const ServerMessage &m) { CALL(HandleOpenDialog, m.f[0]); }},                // open a dialog window
};
// clang-format on
static_assert(std::size(kDispatch) == 49);

#undef CALL

// The first row of a code, looked up by its two characters instead of going down the table; -1
// when no row has the code.
int dispatchRow(const QString &code)
{
    constexpr int kAscii = 128;
    static const auto table = [] {
        std::array<qint8, kAscii * kAscii> rows;
        rows.fill(-1);
        for (int i = int(std::size(kDispatch)) - 1; i >= 0; --i)
            rows[size_t(uchar(kDispatch[i].code[0]) * kAscii + uchar(kDispatch[i].code[1]))] = qint8(i);
        return rows;
    }();
    if (code.size() != 2 || code[0].unicode() >= kAscii || code[1].unicode() >= kAscii)
        return -1;
    return table[size_t(code[0].unicode() * kAscii + code[1].unicode())];
}

const QString kDebugNick = QStringLiteral("rcmzxxjor");

void UnknownCode(Session &session, const ServerMessage &m)
{
    Srv &srv = session.srv();
    const auto tail = [&srv] { return QStringLiteral("  ") + srv.sTime(false) + QStringLiteral("\r\n"); };
    if (srv.isGleich(srv.account().nickname(), kDebugNick))
        session.ui().consoleLine(QStringLiteral("(Unbekannt) ") + m.code + m.rest + tail());
    if (session.consoleState().CommandInTask)
        session.ui().consoleLine(QStringLiteral("(Unbekannt) ") + m.rest + tail());
}

} // namespace

void SetHandlerTrace(HandlerTrace trace)
{
    handlerTrace() = std::move(trace);
}

void HandleServerMessage(Session &session, const QString &line)
{
    if (line.size() < 2)
        return;
    const ServerMessage m = ParseServerMessage(line);
    session.srv().connection().UpdateLagMeter(m.code);
    if (session.consoleState().MConsole)
        session.ui().consoleLine(QStringLiteral("[Server:] ") + m.code + m.rest);
    const int row = dispatchRow(m.code);
    if (row < 0)
        UnknownCode(session, m);
    else if (namesPresent(m, kDispatch[row].named))
        kDispatch[row].handler(session, m);
}

void MarkTaskActivity(Session &session, int task, int level, int mark)
{
    TaskTable &tasks = session.tasks();
    if (!TaskTable::isPosition(task))
        return;
    TaskEntry &entry = tasks.at(task);
    if (task == tasks.active || !entry.Busy)
        return;
    const auto repaint = [&session, task] { session.ui().taskActivity(task); };
    if (entry.ActivityLevel == 0) {
        entry.PulseStep = 0;
        entry.ActivityLevel = quint8(level);
        entry.ActivityMark = qint16(mark);
        repaint();
    }
    if (mark == 0 && entry.ActivityMark == -1)
        return;
    entry.ActivityLevel = quint8(level);
    entry.ActivityMark = qint16(mark);
    repaint();
}
