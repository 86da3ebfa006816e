// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/TextServices.h"

#include "chat/ChatSlots.h"
#include "chat/VexRichText.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "core/protocol/Srv.h"
#include "mainwin/Program.h"
#include "options/aOptionen.h"
#include "tools/Kovys.h"
#include "tools/Vormeldung.h"
#include "tools/nChannelliste.h"
#include "tools/nReader.h"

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

// Without a running Program no channel counts as open, so the nickname rule in CheckWordEntry does
// not apply.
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

// The checks run in a fixed order and the first that fails supplies the message. The length checks
// come before the search for forbidden pieces, which therefore sees only words of 2 to 50
// characters.
QString CheckWordEntry(const QString &word)
{
    const QString ownNick = program().hasSrv() ? program().srv().account().nickname() : QString();
    if (anyChannelOpen() && ownNick.contains(word, Qt::CaseInsensitive))
        return QStringLiteral(
            "Das eingegebene Wort darf keinen Teil des eigenen Nicknamen beinhalten, solange du "
            "dich in einem Channel befindest.");
    if (word.size() < 2)
        return QStringLiteral("Das eingegebene Wort ist zu kurz. Mindestens 2 Zeichen!");
    if (word.size() > 50)
        return QStringLiteral("Das eingegebene Wort ist zu lang. Maximal 50 Zeichen!");
    for (const QString &piece : forbiddenPieces()) {
        // The test runs both ways and respects case. "lain" is refused because it is part of
        // "\plain", and "a{b" because it contains "{"; "CF" passes although "cf" does not.
        if (piece.contains(word))
            return QStringLiteral("Verbotene Zeichenkette im Satz (") + piece + u')';
        if (word.contains(piece))
            return QStringLiteral("Das Zeichen '") + piece + QStringLiteral("' ist verbotenes!");
    }
    for (const QString &entry : std::as_const(program().tables().WordMatch)) {
        if (entry.compare(word, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Doppelter Eintrag!");
    }
    return QString();
}

// Callers get the list itself, not a copy. Whoever changes it directly must keep the form
// "#nick#number ", since ListRemoveWord finds entries by it.
QString &NickNumberList()
{
    return g_nickNumberList;
}

// There is no check for duplicates: adding the same nick twice gives two entries, and one call of
// ListRemoveWord takes out only the first.
void ListAddWord(const QString &nick, qint64 number)
{
    g_nickNumberList += u'#' + nick + u'#' + QString::number(number) + u' ';
}

bool ListRemoveWord(const QString &nick)
{
    // With "#" on both sides only the whole nick matches, so removing "Ann" leaves "#Anna#42 "
    // alone. The search respects case.
    const QString head = u'#' + nick + u'#';
    const qsizetype p = g_nickNumberList.indexOf(head);
    if (p < 0)
        return false;
    // The blank after the number ends the entry; one inside the nick does not.
    const qsizetype b = g_nickNumberList.indexOf(u' ', p + head.size());
    // In "#Anna#42 #Bo#7 " the entry for Anna has p = 0 and b = 8, so 9 characters go, including
    // the blank, and "#Bo#7 " remains. Without a closing blank everything up to the end is
    // removed.
    g_nickNumberList.remove(p, b < 0 ? g_nickNumberList.size() - p : b - p + 1);
    return true;
}

// Slots without a window, and windows without a text view, are skipped.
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
    // RestoreMainWindow maximises the frame on the same value 2; every other state is passed on as
    // 1.
    const int mode = frameState().LastChildState == 2 ? 2 : 1;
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
    // These two are asked for with their has-function first, so a refresh reaches them only when
    // they exist.
    if (hasKovys())
        kovys().NeueWerte();
    if (hasVormeldung())
        vormeldung().NeueWerte();
}
