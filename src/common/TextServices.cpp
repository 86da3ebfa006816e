// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/TextServices.h"

#include "chat/ChatSlots.h"
#include "chat/VexRichText.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "mainwin/Program.h"
#include "options/aOptionen.h"
#include "platform/Ansi.h"
#include "platform/Files.h"
#include "protocol/Srv.h"
#include "tools/Kovys.h"
#include "tools/Vormeldung.h"
#include "tools/nChannelliste.h"
#include "tools/nReader.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// Pieces that would break the stored RTF of a chat line or the "#"-framed lists.
const std::array<QString, 11> &forbiddenPieces()
{
    static const std::array<QString, 11> pieces = {
        QStringLiteral("\\cf"), QStringLiteral("\\fs"), QStringLiteral("\\plain"), QStringLiteral("\\b"),
        QStringLiteral("\\i"),  QStringLiteral("\\ul"), QStringLiteral("\\fc"),    QString(QChar(1)),
        QStringLiteral("#"),    QStringLiteral("{"),    QStringLiteral("}")};
    return pieces;
}

// The items of a "#"-list; a missing final "#" is implied.
QStringList hashItems(const QString &list)
{
    QStringList items = list.split(u'#');
    if (list.endsWith(u'#'))
        items.removeLast();
    return items;
}

bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 48 && u <= 122 && !(u >= 58 && u <= 63);
}

bool anyChannelOpen()
{
    Program *p = Program::current();
    if (!p)
        return false;
    const auto &channels = p->chatSlots().ChannelSlot;
    return std::any_of(channels.cbegin(), channels.cend(), [](const ChatSlot &slot) { return slot.Busy; });
}

QString g_nickNumberList;

} // namespace

QString ReplaceList(const QString &text, const QString &findList, const QString &valueList)
{
    const QStringList finds = hashItems(findList);
    const QStringList values = hashItems(valueList);
    QString out = text;
    const qsizetype n = std::min(finds.size(), values.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (!finds.at(i).isEmpty())
            out.replace(finds.at(i), values.at(i), Qt::CaseSensitive);
    }
    return out;
}

QString ReplaceEachOnce(const QString &text, const QStringList &finds, const QStringList &values)
{
    const qsizetype n = std::min(finds.size(), values.size());
    QString out;
    out.reserve(text.size());
    const QStringView view(text);
    for (qsizetype i = 0; i < text.size();) {
        qsizetype hit = -1;
        for (qsizetype k = 0; k < n && hit < 0; ++k) {
            if (!finds.at(k).isEmpty() && view.mid(i).startsWith(finds.at(k)))
                hit = k;
        }
        if (hit < 0) {
            out.append(text.at(i++));
            continue;
        }
        out.append(values.at(hit));
        i += finds.at(hit).size();
    }
    return out;
}

QString URLEncode(const QString &text)
{
    QString out;
    out.reserve(text.size() * 3);
    for (const QChar c : text) {
        const uchar b = Ansi::toByte(c);
        if (c == u' ')
            out.append(u'+');
        else if (b == '?' && c != u'?')
            out.append(c); // no Windows-1252 code
        else if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
            out.append(c);
        else
            out.append(u'%' + Hex2(b));
    }
    return out;
}

QString URLEncodeText(const QString &text)
{
    return URLEncode(text);
}

QString TrimLeadingBlanks(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    return text.mid(i);
}

QStringView TrimBlanks(QStringView text)
{
    while (!text.isEmpty() && text.front() == u' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

QString TrimBlanks(const QString &text)
{
    const QStringView kept = TrimBlanks(QStringView(text));
    return kept.size() == text.size() ? text : kept.toString();
}

QString DauerText(qint64 end, qint64 start)
{
    const qint64 d = std::max<qint64>(end - start, 0);
    return QString::number(d / 3600000) + QStringLiteral(" std. ") + QString::number(d / 60000 % 60) +
           QStringLiteral(" min. ") + QString::number(d / 1000 % 60) + QStringLiteral(" sek. ");
}

void ReplaceAll(QString &text, const QString &find, const QString &replacement, Qt::CaseSensitivity cs)
{
    // An empty search text would match everywhere.
    if (find.isEmpty())
        return;
    qsizetype from = 0;
    for (;;) {
        const qsizetype hit = text.indexOf(find, from, cs);
        if (hit < 0)
            return;
        text.replace(hit, find.size(), replacement);
        from = hit + replacement.size();
    }
}

QString Hex2(qint64 number)
{
    const QString hex = number < 0 ? QString::number(quint32(number), 16) : QString::number(number, 16);
    return hex.toUpper().rightJustified(2, u'0');
}

QString ZahlZuBuchstaben(qint64 number)
{
    QString out;
    for (const QChar d : QString::number(number)) {
        if (d.isDigit())
            out.append(QChar(u'A' + d.digitValue()));
    }
    return out;
}

QString FindWholeWord(const QString &text, const QString &word, const QString &replacement, bool wholeWord)
{
    if (word.isEmpty())
        return text;
    const qsizetype p = text.indexOf(word, 0, Qt::CaseInsensitive);
    if (p < 0)
        return text;
    const qsizetype after = p + word.size();
    if (wholeWord) {
        if (p > 0 && isWordChar(text.at(p - 1)))
            return text;
        if (after < text.size() && isWordChar(text.at(after)))
            return text;
    }
    return text.left(p) + replacement + text.mid(after);
}

QString CheckWordEntry(const QString &word)
{
    const QString ownNick = program().hasSrv() ? program().srv().OwnNick : QString();
    if (anyChannelOpen() && ownNick.contains(word, Qt::CaseInsensitive))
        return QStringLiteral(
            "Das eingegebene Wort darf keinen Teil des eigenen Nicknamen beinhalten, solange du "
            "dich in einem Channel befindest.");
    if (word.size() < 2)
        return QStringLiteral("Das eingegebene Wort ist zu kurz. Mindestens 2 Zeichen!");
    if (word.size() > 50)
        return QStringLiteral("Das eingegebene Wort ist zu lang. Maximal 50 Zeichen!");
    for (const QString &piece : forbiddenPieces()) {
        if (piece.contains(word))
            return QStringLiteral("Verbotene Zeichenkette im Satz (") + piece + u')';
        if (word.contains(piece))
            return QStringLiteral("Das Zeichen '") + piece + QStringLiteral("' ist verbotenes!");
    }
    if (program().hasOptions()) {
        for (const QString &entry : std::as_const(program().options().WordMatch)) {
            if (entry.compare(word, Qt::CaseInsensitive) == 0)
                return QStringLiteral("Doppelter Eintrag!");
        }
    }
    return QString();
}

bool FileLength(const QString &path)
{
    return Files::fileLength(path);
}

QString &NickNumberList()
{
    return g_nickNumberList;
}

void ListAddWord(const QString &nick, qint64 number)
{
    g_nickNumberList += u'#' + nick + u'#' + QString::number(number) + u' ';
}

bool ListRemoveWord(const QString &nick)
{
    const QString head = u'#' + nick + u'#';
    const qsizetype p = g_nickNumberList.indexOf(head);
    if (p < 0)
        return false;
    // The blank after the number ends the entry; one inside the nick does not.
    const qsizetype b = g_nickNumberList.indexOf(u' ', p + head.size());
    g_nickNumberList.remove(p, b < 0 ? g_nickNumberList.size() - p : b - p + 1);
    return true;
}

void ForAllWindows(const QString &nick, qint64 colour, const QString &word, bool flag)
{
    // Channels first, then dialogs, as the slots are numbered.
    for (int i = 0; i < kChannelSlotCount; ++i) {
        if (mChannel *w = ChannelWindow(i); w && w->VexRTF())
            w->VexRTF()->REFRESHit(nick, colour, word, flag);
    }
    for (int i = 0; i < kDialogSlotCount; ++i) {
        if (mDialog *w = DialogWindow(i); w && w->VexRTF())
            w->VexRTF()->REFRESHit(nick, colour, word, flag);
    }
}

void NeueWerteAll()
{
    Program &p = program();
    const int mode = p.LastChildState == 2 ? 2 : 1;
    for (int i = 0; i < kChannelSlotCount; ++i) {
        if (mChannel *w = ChannelWindow(i)) {
            w->FormResize(mode);
            w->NeueWerte();
        }
    }
    for (int i = 0; i < kDialogSlotCount; ++i) {
        if (mDialog *w = DialogWindow(i)) {
            w->FormResize(mode);
            w->NeueWerte();
        }
    }
    if (nChannelliste *list = ChannelListWindow())
        list->NeueWerte();
    if (nReader *reader = ReaderWindow())
        reader->NeueWerte();
    if (p.hasKovys())
        p.kovys().NeueWerte();
    if (p.hasVormeldung())
        p.vormeldung().NeueWerte();
}
