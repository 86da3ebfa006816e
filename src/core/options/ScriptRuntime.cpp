// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/options/ScriptRuntime.h"

#include "core/Session.h"
#include "core/SessionUi.h"
#include "core/chat/Slots.h"
#include "core/chat/TaskTable.h"
#include "core/common/TextCore.h"
#include "core/common/ValueText.h"
#include "core/options/KovScript.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"

#include <QPointer>
#include <QTimer>

#include <optional>
#include <vector>

namespace {

const QString kCommandBlocked =
    QStringLiteral("[Kovra] Sicherheitskonventionen: Ein Befehl wurde deaktiviert.");
const QString kJoinBlocked =
    QStringLiteral("[Script] Sicherheitskonventionen: Der Join-Befehl wurde deaktiviert.");
const QString kTooMany = QStringLiteral(
    "---Kovra-Script: Zu viele Trigger oder Anweisungen in einem Ereignis, der Rest wurde abgebrochen.");
const QString kBoxDropped =
    QStringLiteral("---Kovra-Script: Es ist schon eine Script-Meldung offen, diese wurde verworfen: ");
const QString kBoxTitle = QStringLiteral("[Script]");
const QString kVariantElsewhere = QStringLiteral(
    "---Kovra-Script: variant wirkt nur im Fenster des Ereignisses; die Zeile wurde nicht ausgeführt.");

// Triggers that fire triggers again (a console "trigger" statement) stop at this depth, and after
// this many runs inside one event: a section of such lines fires them in every branch. One event
// runs at most so many statements.
constexpr int kMaxDepth = 8;
constexpr int kMaxNestedRuns = 32;
constexpr int kMaxStatements = 500;

// Counts a run or a statement of the current event; false, reported once, when over its limit.
bool withinLimits(Session &session, KovScript &script, bool overLimit)
{
    if (!overLimit)
        return true;
    if (!script.LimitReported)
        session.ui().consoleLine(kTooMany);
    script.LimitReported = true;
    return false;
}

const QStringList kPlaceholders = {QStringLiteral("/aktiv"), QStringLiteral("/passiv"),
                                   QStringLiteral("/channel")};

// Why the console must not run a script's command; "" when it may. The command word must be the
// script's own: a value never picks one.
QString consoleRefusal(Session &session, const QString &command, int kind, const ValueText &values)
{
    const QString lower = command.toLower();
    if (kind != TriggerLogin && (lower.startsWith(QLatin1String("join")) || lower.mid(1, 4) == u"join"))
        return kJoinBlocked;
    QString word = lower.section(u' ', 0, 0);
    if (word.startsWith(u'/'))
        word.remove(0, 1);
    // In raw mode every console line goes to the server as it stands.
    if (word == u"mcon" || session.consoleState().MConsole || values.hasMark(word))
        return kCommandBlocked;
    return QString();
}

// Why a chat window's command interpreter must not run the text; "" when it may. A text that
// starts with neither "/" nor "." of its own (a value's do not count) is chat text and always may.
QString chatCommandRefusal(Session &session, const QString &text, int kind, const ValueText &values)
{
    if (!text.startsWith(u'/') && !text.startsWith(u'.'))
        return QString();
    const qsizetype blank = text.indexOf(u' ');
    const qsizetype end = blank < 0 ? text.size() : blank;
    const QString word = text.mid(1, end - 1).toLower();
    for (const char *blocked : {"dia", "msg", "rejoin"}) {
        if (word.startsWith(QLatin1String(blocked)))
            return kCommandBlocked;
    }
    if (word == u"console")
        return consoleRefusal(session, TrimBlanks(text.mid(end)), kind, values);
    return QString();
}

// Statements act on a channel event only where the user is channel administrator. The index of
// a [user] event is a dialog slot and is not gated.
bool gated(Session &session, int kind, int windowIndex)
{
    if (kind == TriggerUser || windowIndex < 0)
        return false;
    if (windowIndex >= kChannelSlotCount)
        return true;
    return session.chatSlots().ChannelSlot[size_t(windowIndex)].OwnLevel != 1;
}

// The channel a statement acts on: a channel event's slot. A [user] event's index is a dialog
// slot, never a channel's.
int channelTarget(int kind, int windowIndex)
{
    return kind == TriggerUser ? -1 : windowIndex;
}

// The dialog a statement acts on: only a [user] event names one.
int dialogTarget(int kind, int windowIndex)
{
    return kind == TriggerUser ? windowIndex : -1;
}

// One script box at a time, shown once the event that fired it has been handled.
void showScriptBox(Session &session, const QString &text)
{
    KovScript &script = session.kovScript();
    if (script.BoxOpen) {
        session.ui().consoleLine(kBoxDropped + text);
        return;
    }
    script.BoxOpen = true;
    QTimer::singleShot(0, &script, [&session, guard = QPointer<KovScript>(&script), text] {
        const auto closed = [guard](const MsgResult &) {
            if (guard)
                guard->BoxOpen = false;
        };
        if (session.Quitting)
            closed({});
        else
            session.srv().MsgBoxThen(KindMessage, Icon4, BarOk, kBoxTitle, text, closed);
    });
}

void refuse(Session &session, const QString &message)
{
    session.ui().consoleLine(message);
}

// Events that a server line set off; the user's own (login, compile, a console "trigger") are not.
bool remoteEvent(int kind)
{
    return kind != TriggerLogin && kind != TriggerCompile && kind != TriggerTrigger;
}

// The active task's window runs the text as typed into it. A remote event's line never goes to a
// window other than the event's own (its channel, or for a [user] event its dialog): someone
// else's line would otherwise reach whatever partner the user looks at.
void runVariant(Session &session, const QString &argument, int kind, int windowIndex, const ValueText &values)
{
    Session &p = session;
    const int w = session.tasks().active;
    const TaskTable &tasks = p.tasks();
    if (w < 0 || w >= tasks.TaskCount() || !tasks.at(w).Busy)
        return;
    const TaskEntry &task = tasks.at(w);
    if (task.WTyp != TaskChannel && task.WTyp != TaskDialog)
        return;
    const int ownType = kind == TriggerUser ? TaskDialog : TaskChannel;
    // A console "trigger" inside a remote event is as remote as the event.
    const bool remote = remoteEvent(kind) || (p.hasSrv() && p.srv().connection().autoLines().remoteActive());
    if (remote && (task.WTyp != ownType || task.WIndex != windowIndex)) {
        KovScript &script = p.kovScript();
        if (!script.VariantReported)
            session.ui().consoleLine(kVariantElsewhere);
        script.VariantReported = true;
        return;
    }
    if (const QString why = chatCommandRefusal(session, argument, kind, values); !why.isEmpty())
        return refuse(session, why);
    if (task.WTyp == TaskChannel)
        session.ui().runInChannel(task.WIndex, argument, values, true);
    else
        session.ui().runInDialog(task.WIndex, argument, values);
}

// Runs one statement; false ends the line. The argument carries its values as marks, so the
// interpreters take the command word and the macros from the script's own text only.
bool runStatement(Session &session, const QString &verb, const QString &argument, int windowIndex, int kind,
                  const ValueText &values)
{
    if (verb == u"send" || verb == u"write") {
        const int target = channelTarget(kind, windowIndex);
        if (target < 0 || target >= kChannelSlotCount)
            return false;
        // The window is looked up again for every statement: it may have closed meanwhile.
        if (!session.chatSlots().isChannelBusy(target))
            return true;
        if (verb == u"write")
            session.ui().channelLine(target, QStringLiteral("(Script) ") + values.fill(argument),
                                     ColourNotice);
        else if (const QString why = chatCommandRefusal(session, argument, kind, values); !why.isEmpty())
            refuse(session, why);
        else
            session.ui().runInChannel(target, argument, values, false);
    } else if (verb == u"cout") {
        session.ui().consoleLine(QStringLiteral("[Script] ") + values.fill(argument));
    } else if (verb == u"variant") {
        runVariant(session, argument, kind, windowIndex, values);
    } else if (verb == u"dialog") {
        const int target = dialogTarget(kind, windowIndex);
        if (target < 0 || target >= kDialogSlotCount)
            return false;
        if (!session.chatSlots().isDialogBusy(target))
            return true;
        if (const QString why = chatCommandRefusal(session, argument, kind, values); !why.isEmpty())
            refuse(session, why);
        else
            session.ui().runInDialog(target, argument, values);
    } else if (verb == u"console") {
        if (const QString why = consoleRefusal(session, argument, kind, values); !why.isEmpty()) {
            refuse(session, why);
        } else {
            const QString line = values.fill(argument);
            session.ui().consoleLine(QStringLiteral("[Script] ") + line);
            session.ui().runConsoleCommand(line);
        }
    } else if (verb == u"msgbox" || verb == u"msg") {
        showScriptBox(session, values.fill(argument));
    }
    return true;
}

// Counts the triggers running inside each other for as long as one runs.
class DepthGuard
{
public:
    explicit DepthGuard(KovScript &script) : m_script(&script) { ++script.Depth; }
    ~DepthGuard()
    {
        if (m_script)
            --m_script->Depth;
    }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;

private:
    QPointer<KovScript> m_script;
};

} // namespace

void RunTriggers(Session &session, int kind, const QString &channel, const QString &aktiv,
                 const QString &passiv, int windowIndex)
{
    Session &p = session;
    if (kind < 1 || kind >= kTriggerKindCount || p.Quitting)
        return;
    KovScript &script = p.kovScript();
    if (script.Observer)
        script.Observer(kind, channel, aktiv, passiv, windowIndex);
    if (script.Depth == 0) {
        script.NestedRuns = 0;
        script.Statements = 0;
        script.LimitReported = false;
        script.VariantReported = false;
    }
    if (!withinLimits(session, script, script.Depth >= kMaxDepth || ++script.NestedRuns > kMaxNestedRuns))
        return;
    const DepthGuard depth(script);
    // What a stranger's line sets off is sent within the budget of automatic lines.
    // The [login] section's lines are sent on the session's own too, within the same budget.
    std::optional<AutoLineBudget::Scope> automatic;
    if (remoteEvent(kind) && p.hasSrv())
        automatic.emplace(p.srv().connection().autoLines());
    else if (kind == TriggerLogin && p.hasSrv())
        automatic.emplace(p.srv().connection().autoLines(), AutoLineBudget::Own);
    const TriggerBlock &block = script.Table[size_t(kind)];
    if (kind == TriggerLogin) {
        // The login section runs without conditions; its placeholders stay as written.
        const QString action = block.Entries[1].Action;
        RunTriggerAction(session, kind, action, windowIndex,
                         {QStringLiteral("/aktiv"), QStringLiteral("/passiv"), QStringLiteral("/channel")});
        return;
    }
    // A snapshot: a compile while a statement runs must not change the entries being walked.
    const std::vector<TriggerEntry> entries(block.Entries.begin() + 1,
                                            block.Entries.begin() + 1 + block.Count);
    const QString lowAktiv = aktiv.toLower();
    const QString lowPassiv = passiv.toLower();
    const ScriptValues values{aktiv, passiv, channel};
    for (const TriggerEntry &e : entries) {
        if (p.Quitting)
            return;
        if (MatchTriggerPattern(session, false, e.ChannelPattern, channel, e.ChannelOperator))
            continue;
        if (MatchTriggerPattern(session, true, e.AktivPattern.toLower(), lowAktiv, e.AktivOperator))
            continue;
        if (MatchTriggerPattern(session, true, e.PassivPattern.toLower(), lowPassiv, e.PassivOperator))
            continue;
        RunTriggerAction(session, kind, e.Action, windowIndex, values);
    }
}

bool MatchTriggerPattern(Session &session, bool nickFlag, const QString &pattern, const QString &value,
                         int op)
{
    if (pattern.isEmpty())
        return false;
    bool holds = true;
    if (pattern != u"*") {
        QString parts = pattern;
        if (nickFlag) {
            const Session &p = session;
            parts.replace(QLatin1String("/me"),
                          p.hasSrv() ? session.srv().account().nickname().toLower() : QString());
        }
        if (!parts.contains(u'#')) {
            // One part matches at the end of the value only, where it first occurs.
            const qsizetype at = value.indexOf(parts);
            holds = at >= 0 && at + parts.size() == value.size();
        } else {
            // Parts in order; an empty part matches anywhere.
            qsizetype from = 0;
            for (const QString &part : parts.split(u'#')) {
                if (part.isEmpty())
                    continue;
                const qsizetype at = value.indexOf(part, from);
                if (at < 0) {
                    holds = false;
                    break;
                }
                from = at + part.size();
            }
        }
    }
    if (op == 0)
        holds = !holds;
    return !holds;
}

void RunTriggerAction(Session &session, int kind, const QString &action, int windowIndex,
                      const ScriptValues &values)
{
    for (const QString &line : action.split(QLatin1String("\r\n"))) {
        if (session.Quitting)
            return;
        RunScriptLine(session, line, windowIndex, kind, values);
    }
}

void RunScriptLine(Session &session, const QString &line, int windowIndex, int kind,
                   const ScriptValues &values)
{
    // "then" and "than" are filler words of the script, never taken out of a value.
    QString script = line;
    script.remove(QLatin1String("than"));
    script.remove(QLatin1String("then"));
    for (const QString &raw : script.split(QLatin1String("\";"))) {
        if (session.Quitting)
            return;
        const QString statement = raw.trimmed();
        if (statement.isEmpty())
            return;
        const qsizetype blank = statement.indexOf(u' ');
        const QString verb = (blank < 0 ? statement : statement.left(blank)).toLower();
        QString argument = blank < 0 ? QString() : statement.mid(blank + 1).trimmed();
        if (argument.startsWith(u'"'))
            argument.remove(0, 1);
        if (argument.endsWith(u'"'))
            argument.chop(1);
        // The login section's placeholders stay as written: there they are the script's own text.
        ValueText filled;
        if (kind != TriggerLogin)
            argument = ValueText::mark(argument, kPlaceholders, {values.aktiv, values.passiv, values.channel},
                                       filled);
        if (gated(session, kind, windowIndex))
            return;
        KovScript &state = session.kovScript();
        if (!withinLimits(session, state, ++state.Statements > kMaxStatements))
            return;
        if (!runStatement(session, verb, argument, windowIndex, kind, filled))
            return;
    }
}
