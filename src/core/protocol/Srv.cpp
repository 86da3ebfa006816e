// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/Srv.h"

#include "core/Session.h"
#include "core/SessionUi.h"
#include "core/common/Settings.h"
#include "core/common/TextCore.h"
#include "core/common/UnixTime.h"
#include "core/platform/Winsock.h"
#include "core/protocol/ServerConnection.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

// Provides the server object's helpers beside the connection it owns: number and time texts, name
// comparison, nick colours and autocorrection. Nick colours live in two parallel lists of the
// session's tables, where one index joins a nick to its colour; a change updates the lists, then
// tells the views, then rewrites the ini entries. The clock functions share TimeOffset, which is
// set from the server's time and added to the local clock for display.
const QString Srv::UpdatePage = kCommunityHost + QStringLiteral("/download/");
const QString Srv::SupportAddress = QStringLiteral("feedback@kovra.example");

namespace {

const QString kUserColorKey = QStringLiteral("Usercolor");

// Unix seconds of the local wall clock taken as UTC, as the server's time difference is kept.
qint64 localUnixTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    UnixTimeRecord r;
    r.seconds = now.time().second();
    r.minutes = now.time().minute();
    r.hours = now.time().hour();
    r.day = now.date().day();
    r.month = now.date().month();
    // The record counts years from 1900, so 2024 goes in as 124.
    r.year = now.date().year() - 1900;
    return UnixFromDate(r);
}

QString optionsFile(Session &p)
{
    // The fallback path is appended without a separator, so the folder has to end in one.
    const QString file = p.paths().OptionsPfad;
    return file.isEmpty() ? p.folder() + QStringLiteral("inis/optionen.ini") : file;
}

// One RTF colour table entry. Red is the lowest byte, so 255 is pure red and 65280 pure green;
// bits above the third byte are ignored.
QString rgbPiece(qint64 c)
{
    return QStringLiteral("\\red") + QString::number(c & 0xFF) + QStringLiteral("\\green") +
           QString::number((c & 0xFF00) >> 8) + QStringLiteral("\\blue") +
           QString::number((c & 0xFF0000) >> 16) + u';';
}

} // namespace

// Seconds since midnight with seven significant digits: 12:34:56.789 gives 45296.79, with the
// locale's decimal sign.
QString TimerText()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(QTime::currentTime().msecsSinceStartOfDay() / 1000.0, 'g', 7);
}

QString LocaleNumber(double value, int decimals)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const double scale = std::pow(10.0, decimals);
    // With the default rounding mode a tie goes to the even digit: 0.125 with two decimals gives
    // 0.12. Trailing zeros are not shown.
    return locale.toString(std::nearbyint(value * scale) / scale, 'g', 15);
}

// The connection receives this object while it is still being built; its constructor only stores
// the reference.
Srv::Srv(Session &session, QObject *parent)
    : QObject(parent), m_people(session), m_session(session),
      m_connection(std::make_unique<ServerConnection>(session, *this))
{
}

Srv::~Srv() = default;

bool Srv::isGleich(const QString &a, const QString &b) const
{
    if (account().isCaseSensitive())
        return a == b;
    // Only this branch ignores outer blanks and case; case-sensitive accounts need an exact match.
    return TrimBlanks(QStringView(a)).compare(TrimBlanks(QStringView(b)), Qt::CaseInsensitive) == 0;
}

int Srv::ZähleRaute(const QString &text)
{
    return int(text.count(u'#'));
}

// Keeps server time minus local time, so 1000 against 940 stores 60. An unreadable or overflowing
// value leaves the former offset in place.
void Srv::DifferenzCalc(const QString &serverTime)
{
    bool ok = false;
    const qint64 server = serverTime.trimmed().toLongLong(&ok);
    qint64 offset = 0;
    if (!ok || __builtin_sub_overflow(server, localUnixTime(), &offset))
        return;
    TimeOffset = QString::number(offset);
}

QString Srv::sTime(bool server) const
{
    // The remainder keeps its sign: 90000 adds 3600 seconds, -90000 takes 3600 away.
    if (server || m_session.tables().OptionFlags[OptionServerTime])
        // Only the time of day is shown, so whole days of the offset may go (no overflow then).
        return DateFromUnix(localUnixTime() + TimeOffset.toLongLong() % 86400);
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

QString Srv::Unix2Normal(const QString &text)
{
    bool ok = false;
    const qint64 t = text.trimmed().toLongLong(&ok);
    return ok ? DateFromUnix(t) : QString();
}

// The first match wins, ignoring case whatever the account's setting. The index also applies to
// the colour list, which may be shorter.
int Srv::UserColorStr(const QString &nick) const
{
    const QStringList &nicks = m_session.tables().UsercolorsA;
    const QString wanted = nick.toLower();
    for (int i = 0; i < nicks.size(); ++i) {
        if (nicks.at(i).toLower() == wanted)
            return i;
    }
    return -1;
}

// 0 means no colour: unknown nick, missing or empty entry, or unreadable number. A stored 0
// therefore reads as none as well.
qint64 Srv::UserColorGet(const QString &nick) const
{
    const int i = UserColorStr(nick);
    const QStringList &colours = m_session.tables().UsercolorsB;
    if (i < 0 || i >= colours.size() || colours.at(i).isEmpty())
        return 0;
    bool ok = false;
    const qint64 colour = colours.at(i).trimmed().toLongLong(&ok);
    if (!ok) {
        m_session.ui().consoleLine(QStringLiteral("(Error) Typen unverträglich"));
        return 0;
    }
    return colour;
}

void Srv::UserColorSet(const QString &nick, qint64 colour)
{
    SettingsTables &t = m_session.tables();
    const int i = UserColorStr(nick);
    if (i == -1) {
        t.UsercolorsA.append(nick);
        // Fills a shorter colour list so the new colour lands on its nick's index: with three
        // nicks and one colour before, two blanks go in and the colour gets index 3.
        while (t.UsercolorsB.size() < t.UsercolorsA.size() - 1)
            t.UsercolorsB.append(QString());
        t.UsercolorsB.append(QString::number(colour));
    } else {
        while (t.UsercolorsB.size() <= i)
            t.UsercolorsB.append(QString());
        t.UsercolorsB[i] = QString::number(colour);
    }
    // -1 says that no entry was removed; UserColorDel passes the removed index instead.
    m_session.ui().nickColourChanged(nick, -1);
    saveUserColors();
}

void Srv::UserColorDel(const QString &nick)
{
    SettingsTables &t = m_session.tables();
    const int i = UserColorStr(nick);
    if (i < 0)
        return;
    // Both lists lose the same index, or the later nicks would take over their neighbours'
    // colours.
    t.UsercolorsA.removeAt(i);
    if (i < t.UsercolorsB.size())
        t.UsercolorsB.removeAt(i);
    // The views drop colour i and move the later ones down.
    m_session.ui().nickColourChanged(nick, i);
    saveUserColors();
}

void Srv::saveUserColors() const
{
    const SettingsTables &t = m_session.tables();
    const QString file = optionsFile(m_session);
    const QString section = QStringLiteral("Optionen");
    // Keys count from 1. After a deletion from three nicks to two, Usercolor1 and Usercolor2 are
    // rewritten and Usercolor3 is emptied.
    const int count = int(t.UsercolorsA.size());
    for (int i = 0; i < count; ++i) {
        const QString colour = i < t.UsercolorsB.size() ? t.UsercolorsB.at(i) : QString();
        WriteIni(file, section, kUserColorKey + QString::number(i + 1), t.UsercolorsA.at(i) + u'#' + colour);
    }
    // The loader stops at the first empty value.
    WriteIni(file, section, kUserColorKey + QString::number(count + 1), QString());
}

QString Srv::UserColorRGB(const QString &nick) const
{
    const qint64 c = UserColorGet(nick);
    return c == 0 ? QString() : rgbPiece(c);
}

QString Srv::UserColorMatrix() const
{
    QString matrix;
    // An empty or unreadable colour still adds a black entry, so table positions keep matching the
    // list's indexes.
    for (const QString &colour : m_session.tables().UsercolorsB)
        matrix += rgbPiece(colour.trimmed().toLongLong());
    return matrix;
}

// Changes the caller's text in place and also returns it. Entries run in list order, so a later
// one can act on what an earlier one put in.
QString Srv::Verbes2(QString &text) const
{
    Session &p = m_session;
    if (!p.tables().OptionFlags[OptionAutocorrect])
        return text;
    const QString separator = kAutocorrectSeparator;
    for (const QString &line : p.tables().Autocorrect) {
        if (line.isEmpty())
            continue;
        const qsizetype at = line.indexOf(separator);
        const QString word = at < 0 ? line : line.left(at);
        // An entry without a separator is all search word, with an empty replacement.
        const QString replacement = at < 0 ? QString() : line.mid(at + separator.size());
        text = FindWholeWord(text, word, replacement, true);
    }
    return text;
}
