// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/TextMacros.h"

#include "core/Session.h"
#include "core/SessionUi.h"
#include "core/chat/Slots.h"
#include "core/common/LocalClock.h"
#include "core/common/TextCore.h"
#include "core/common/Version.h"
#include "core/platform/Winsock.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"

#include <QLocale>
#include <QStringList>

namespace {

// Replaces keywords such as /time in a typed text with current values, or turns a line with a
// decoration word at its start into a framed action line. The ValueText versions gather the values
// in the order of their keyword string, and expand puts each one in as a mark kept in the caller's
// ValueText. The shorter versions fill those marks from the same object before they return.
// Keywords and values are paired by position alone, so a keyword added or moved here needs the
// same change in the value list.
const QString kChannelKeywords = QStringLiteral("/tabs#/time#/date#/name#/last#/select#/random#/version#/"
                                                "kovis#/usermaxt#/uu#/np#/ip#/host#/now#/insert#");
const QString kDialogKeywords =
    QStringLiteral("/tabs#/time#/date#/random#/version#/uu#/np#/ip#/host#/now#/insert#");

// The frame of a "vex" line; it carries a grave accent and other characters of the code page.
const QString kVexOpen = QString::fromUtf16(u"/me _\u00B8,o*\u00BA\u00B0`\u00B0\u00BA*o,\u00B8,o*>");
const QString kVexClose = QString::fromUtf16(u"<*o,\u00B8,o*\u00BA\u00B0`\u00B0\u00BA*o,\u00B8_");

// The values every text can use, read once per text.
struct Common
{
    QString now;
    QString date;
    QString random;
    QString ip;
    QString host;
    QString title;
};

Common common(Session &session)
{
    const LocalClock &clock = session.clock();
    // Read once, so that /time, /now and /random in one text rest on the same moment.
    const QTime time = clock.time();
    Common c;
    c.now = time.toString(QStringLiteral("HH:mm:ss"));
    c.date = QLocale().toString(clock.date(), QLocale::ShortFormat);
    // A random share of the seconds since midnight.
    const float seconds = float(QTime(0, 0).secsTo(time));
    // At 01:00:00 there are 3600 seconds, so a draw of 0.5 gives 1800.
    c.random = LocaleNumber(double(float(clock.random()) * seconds), 2);
    // Without a server object there is no socket to ask, and /ip and /host become empty.
    if (session.hasSrv()) {
        c.ip = session.srv().connection().socket().LocalIP();
        c.host = session.srv().connection().socket().LocalHostName();
    }
    c.title = session.ui().mediaTitle();
    return c;
}

// Steps 4 and 5: a decoration word makes the whole line, built from the text as typed.
bool decorate(const QString &text, QString &line)
{
    const qsizetype blank = text.indexOf(u' ');
    const qsizetype w = blank < 0 ? text.size() : blank;
    // An empty text or one with a leading blank has no first word.
    if (w < 1)
        return false;
    // The first character is skipped whatever it is: "/ooc brb" has w = 4, cmd "ooc" and rest
    // "brb", which gives "/me [brb]".
    const QString cmd = text.mid(1, w - 1).toLower();
    const QString rest = TrimBlanks(text.mid(cmd.size() + 1));
    if (cmd == u"vex")
        line = kVexOpen + rest + kVexClose;
    else if (cmd == u"ooc")
        line = QStringLiteral("/me [") + rest + u']';
    else if (cmd == u"think" || cmd == u"th")
        line = QStringLiteral("/me .oO( ") + rest + QStringLiteral(" )");
    else
        return false;
    return true;
}

QString expand(const QString &text, const QString &keywords, const QStringList &values, ValueText &out)
{
    // One pass: a value put in (a nick, a media title) is never searched for another keyword. Each
    // value goes in as a mark, so nothing after this reads it as the line's own text.
    const QStringList finds = keywords.split(u'#', Qt::SkipEmptyParts);
    QStringList marks;
    for (qsizetype k = 0; k < finds.size(); ++k) {
        // /insert stands last in both keyword strings and has no entry in either value list, so it
        // becomes "n".
        const QString value = k < values.size() ? values.at(k) : QStringLiteral("n");
        // Only keywords that occur in the text store a value; the others keep an empty place so
        // that marks stays aligned with finds.
        marks.append(text.contains(finds.at(k)) ? out.add(value) : QString());
    }
    QString t = ReplaceEachOnce(text, finds, marks);
    // A decorated line overwrites t with its marks, so keywords in it stay as typed: "/think
    // /time" gives "/me .oO( /time )".
    decorate(text, t);
    return t;
}

} // namespace

QString ChannelTextMacros(Session &session, const QString &text, int slot, ValueText &values)
{
    const bool known = slot >= 0 && slot < kChannelSlotCount;
    // Stays null for a slot out of range, which leaves /name and /last empty.
    const ChatSlot *s = known ? &session.chatSlots().ChannelSlot[size_t(slot)] : nullptr;
    const QString marked = session.ui().markedNicks(slot).join(QStringLiteral(", "));
    const Common c = common(session);
    const bool server = session.hasSrv();
    const QStringList list = {
        QString(17, u'\t'),
        c.now,
        c.date,
        s ? s->Name : QString(),
        s ? s->LastJoined : QString(),
        marked,
        c.random,
        ProgramVersion(),
        server ? QString::number(session.srv().account().clientShare()) : QString(),
        server ? QString::number(session.srv().account().statusValue()) : QString(),
        marked,
        c.title,
        c.ip,
        c.host,
        c.now + QStringLiteral(" - ") + c.date,
    };
    return expand(text, kChannelKeywords, list, values);
}

QString DialogTextMacros(Session &session, const QString &text, int slot, ValueText &values)
{
    const bool known = slot >= 0 && slot < kDialogSlotCount;
    const Common c = common(session);
    // Follows the order of kDialogKeywords, where /uu is the dialog slot's name and not the marked
    // nicks.
    const QStringList list = {
        QString(17, u'\t'),
        c.now,
        c.date,
        c.random,
        ProgramVersion(),
        known ? session.chatSlots().DialogSlot[size_t(slot)].Name : QString(),
        c.title,
        c.ip,
        c.host,
        c.now + QStringLiteral(" - ") + c.date,
    };
    return expand(text, kDialogKeywords, list, values);
}

QString ChannelTextMacros(Session &session, const QString &text, int slot)
{
    // The marks refer to this object, so the same one must collect the values and fill them in.
    ValueText values;
    return values.fill(ChannelTextMacros(session, text, slot, values));
}

QString DialogTextMacros(Session &session, const QString &text, int slot)
{
    ValueText values;
    return values.fill(DialogTextMacros(session, text, slot, values));
}
