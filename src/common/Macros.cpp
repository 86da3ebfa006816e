// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/Macros.h"

#include "chat/ChatSlots.h"
#include "chat/Userliste.h"
#include "chat/mChannel.h"
#include "common/RemoteServices.h"
#include "common/nStatus.h"
#include "core/common/TextCore.h"
#include "core/common/Version.h"
#include "core/platform/Winsock.h"
#include "core/protocol/Srv.h"
#include "mainwin/Program.h"

#include <QDate>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringList>
#include <QTime>

namespace {

const QString kChannelKeywords = QStringLiteral("/tabs#/time#/date#/name#/last#/select#/random#/version#/"
                                                "kovis#/usermaxt#/uu#/np#/ip#/host#/now#/insert#");
const QString kDialogKeywords =
    QStringLiteral("/tabs#/time#/date#/random#/version#/uu#/np#/ip#/host#/now#/insert#");

// The frame of a "vex" line; it carries a grave accent and other characters of the code page.
const QString kVexOpen = QString::fromUtf16(u"/me _\u00B8,o*\u00BA\u00B0`\u00B0\u00BA*o,\u00B8,o*>");
const QString kVexClose = QString::fromUtf16(u"<*o,\u00B8,o*\u00BA\u00B0`\u00B0\u00BA*o,\u00B8_");

QString timeText()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

QString dateText()
{
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

QString randomText()
{
    const float seconds = float(QTime(0, 0).secsTo(QTime::currentTime()));
    const float value = float(QRandomGenerator::global()->generateDouble()) * seconds;
    return LocaleNumber(double(value), 2);
}

QString localIp()
{
    Program &p = program();
    return p.hasSrv() ? p.srv().socket().LocalIP() : QString();
}

QString localHost()
{
    Program &p = program();
    return p.hasSrv() ? p.srv().socket().LocalHostName() : QString();
}

// The marked nicks of a channel window's nick list, separated by ", ".
QString markedNicks(int slot)
{
    mChannel *window = ChannelWindow(slot);
    if (!window)
        return QString();
    QString marked = window->Userliste()->GetMark();
    marked.replace(u'#', QStringLiteral(", "));
    if (marked.endsWith(QStringLiteral(", ")))
        marked.chop(2);
    return marked;
}

// Steps 4 and 5: a decoration word makes the whole line, built from the text as typed.
bool decorate(const QString &text, QString &line)
{
    const qsizetype blank = text.indexOf(u' ');
    const qsizetype w = blank < 0 ? text.size() : blank;
    if (w < 1)
        return false;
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
        const QString value = k < values.size() ? values.at(k) : QStringLiteral("n");
        marks.append(text.contains(finds.at(k)) ? out.add(value) : QString());
    }
    QString t = ReplaceEachOnce(text, finds, marks);
    decorate(text, t);
    return t;
}

QString filled(const QString &text, int slot, QString (*replace)(const QString &, int, ValueText &))
{
    ValueText values;
    return values.fill(replace(text, slot, values));
}

} // namespace

QString ReplaceMacros(const QString &text, int slot, int)
{
    return filled(text, slot, ReplaceMacros);
}

QString ReplaceMacrosDia(const QString &text, int slot)
{
    return filled(text, slot, ReplaceMacrosDia);
}

QString ReplaceMacros(const QString &text, int slot, ValueText &out)
{
    const bool known = slot >= 0 && slot < kChannelSlotCount;
    const ChatSlot *s = known ? &program().chatSlots().ChannelSlot[size_t(slot)] : nullptr;
    const QString marked = markedNicks(slot);
    const QString now = timeText();
    const QString date = dateText();
    Program &p = program();
    const QStringList values = {
        QString(17, u'\t'),
        now,
        date,
        s ? s->Name : QString(),
        s ? s->LastJoined : QString(),
        marked,
        randomText(),
        ProgramVersion(),
        p.hasSrv() ? QString::number(p.srv().ClientShare) : QString(),
        p.hasSrv() ? QString::number(p.srv().StatusValue) : QString(),
        marked,
        WinampKnownTitle(),
        localIp(),
        localHost(),
        now + QStringLiteral(" - ") + date,
    };
    return expand(text, kChannelKeywords, values, out);
}

QString ReplaceMacrosDia(const QString &text, int slot, ValueText &out)
{
    const bool known = slot >= 0 && slot < kDialogSlotCount;
    const QString now = timeText();
    const QString date = dateText();
    const QStringList values = {
        QString(17, u'\t'),
        now,
        date,
        randomText(),
        ProgramVersion(),
        known ? program().chatSlots().DialogSlot[size_t(slot)].Name : QString(),
        WinampKnownTitle(),
        localIp(),
        localHost(),
        now + QStringLiteral(" - ") + date,
    };
    return expand(text, kDialogKeywords, values, out);
}

void InstallMacros(Srv &srv)
{
    srv.replaceMacros = [](const QString &text, int slot, ValueText &values) {
        return ReplaceMacros(text, slot, values);
    };
    srv.replaceDialogMacros = [](const QString &text, int slot, ValueText &values) {
        return ReplaceMacrosDia(text, slot, values);
    };
}
