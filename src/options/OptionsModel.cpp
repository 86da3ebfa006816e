// SPDX-License-Identifier: GPL-2.0-or-later
#include "options/aOptionen.h"

#include "chat/ChatSlots.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "common/MsgBox.h"
#include "common/TextServices.h"
#include "core/Session.h"
#include "core/protocol/Srv.h"
#include "options/OptionsPages.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Carries out what the user does on the options pages: it builds a page for a frame number,
// refills the pages built so far, and edits the word lists, quick texts, proxy settings and sound
// choice. Word-list changes go straight into the session's tables and are saved at once. Quick
// texts are first held in the dialog's members (Combo2Text, nName, nInhalt), and
// storeCategoryBoxes copies them into ShortTextTable. It has to run before the selected kind or
// category changes, because both indices decide where the boxes are stored.
QString &nameOf(ShortTextRecord &r, int kind)
{
    return kind == 0 ? r.Name1 : r.Name2;
}

QString &contentOf(ShortTextRecord &r, int kind)
{
    return kind == 0 ? r.Content1 : r.Content2;
}

constexpr int kMaxCategories = 10;

} // namespace

// A page with a case here is remembered in m_filledPages, which is how FillPages reaches it later;
// a placeholder page is returned without being remembered. The page belongs to the dialog as its
// QWidget parent and comes back unfilled.
QWidget *aOptionen::buildPage(int frame)
{
    OptionsPage *page = nullptr;
    switch (frame) {
    case 1:
        page = new PageProxy(*this);
        break;
    case 3:
        page = new PageMessages(*this);
        break;
    case 4:
        page = new PageButtonTexts(*this);
        break;
    case 5:
        page = new PageSounds(*this);
        break;
    case 6:
        page = new PageChannel(*this);
        break;
    case 7:
        page = new PageDialog(*this);
        break;
    case 8:
        page = new PageGlobal(*this);
        break;
    case 9:
        page = new PageOther(*this);
        break;
    default:
        return buildPlaceholderPage(frame);
    }
    m_filledPages.push_back(page);
    return page;
}

// The probe page lives for this call only and is not entered in m_filledPages, so FillPages is
// left with no pointer to it.
int aOptionen::dialogPageWidth()
{
    const PageDialog probe(*this);
    return probe.sizeHint().width();
}

void aOptionen::FillPages()
{
    // The earlier value is put back instead of false, so a refill inside a longer filling step
    // does not end that step.
    const bool wasFilling = FillingPage;
    FillingPage = true;
    for (OptionsPage *page : m_filledPages)
        page->fill();
    FillingPage = wasFilling;
}

// ---- word lists: each change is written at once ----

void aOptionen::AddMatch(const QString &word)
{
    const QString refused = CheckWordEntry(m_session, word);
    if (!refused.isEmpty()) {
        // "/add" may come from a script that a server line fired.
        m_session.srv().MsgBoxThen(KindMessage, Icon1, BarOk, QStringLiteral("Fehler!"), refused);
        return;
    }
    // The open views highlight the word at once.
    ForAllWindows(QString(), -1, word, true);
    m_session.tables().WordMatch.append(word);
    SaveWordmatch();
    FillPages();
}

// Compares in lower case and removes the first match only: with "Foo" and "foo" stored, "FOO"
// removes index 0 and leaves the second entry.
void aOptionen::RemoveWordString(const QString &word)
{
    const QString wanted = word.toLower();
    const QStringList &words = m_session.tables().WordMatch;
    for (int i = 0; i < words.size(); ++i) {
        if (words.at(i).toLower() == wanted) {
            RemoveWordAt(i);
            return;
        }
    }
}

void aOptionen::RemoveWordAt(int index)
{
    QStringList &words = m_session.tables().WordMatch;
    if (index < 0 || index >= words.size())
        return;
    // The views are told before the removal, because the word is still read from the list by its
    // index.
    ForAllWindows(QString(), -1, words.at(index), false);
    words.removeAt(index);
    SaveWordmatch();
    FillPages();
}

void aOptionen::AddReject(const QString &word)
{
    if (word.isEmpty())
        return;
    m_session.tables().Reject.append(word);
    SaveReject();
}

void aOptionen::RemoveRejectAt(int index)
{
    QStringList &words = m_session.tables().Reject;
    if (index < 0 || index >= words.size())
        return;
    words.removeAt(index);
    SaveReject();
}

// Returns the refusal to show, or an empty string. The empty string also stands for a pair that
// was skipped because one half is empty, so a caller that must tell the two apart checks for empty
// halves first.
QString aOptionen::AddCorrection(const QString &word, const QString &replacement)
{
    // The file keeps word "#" replacement: a "#" in the word would cut it at the next start.
    if (word.contains(u'#'))
        return QStringLiteral("Das Wort darf kein \"#\" enthalten.");
    if (word.isEmpty() || replacement.isEmpty())
        return QString();
    m_session.tables().Autocorrect.append(word + kAutocorrectSeparator + replacement);
    SaveAutokorrektur();
    return QString();
}

void aOptionen::RemoveCorrectionAt(int index)
{
    QStringList &lines = m_session.tables().Autocorrect;
    if (index >= 0 && index < lines.size())
        lines.removeAt(index);
    SaveAutokorrektur();
}

// ---- quick texts ----

void aOptionen::storeCategoryBoxes()
{
    if (Combo2Index < 0 || Combo2Index >= Combo2.size() || Combo2Index >= kMaxCategories)
        return;
    // Combo2Index counts from 0 but the table's categories from 1; entry 0 holds the category's
    // name and entries 1 to 8 the boxes. With Combo2Index 2, the first box goes to
    // ShortTextTable[3][1].
    auto &category = m_session.tables().ShortTextTable[size_t(Combo2Index + 1)];
    // A category in the middle must keep a name: the writer stops at the first unnamed one.
    const bool last = Combo2Index == Combo2.size() - 1;
    if (!Combo2Text.trimmed().isEmpty() || last) {
        Combo2[Combo2Index] = Combo2Text;
        nameOf(category[0], Combo1Index) = Combo2Text;
    } else {
        Combo2Text = Combo2.at(Combo2Index);
    }
    for (int i = 0; i < 8; ++i) {
        nameOf(category[size_t(i + 1)], Combo1Index) = nName[size_t(i)];
        contentOf(category[size_t(i + 1)], Combo1Index) = nInhalt[size_t(i)];
    }
}

void aOptionen::RefreshShortTexts()
{
    storeCategoryBoxes();
    for (int slot = 0; slot < kChannelSlotCount; ++slot) {
        if (mChannel *window = ChannelWindow(slot))
            window->SetNewAreas();
    }
}

void aOptionen::SelectKind(int kind)
{
    if (kind < 0 || kind > 1)
        return;
    storeCategoryBoxes();
    Combo1Index = kind;
    FjnHalt();
}

void aOptionen::SelectCategory(int index)
{
    if (index < 0 || index >= Combo2.size())
        return;
    storeCategoryBoxes();
    Combo2Index = index;
    // Read after the store, which may just have put a newly typed name into Combo2.
    Combo2Text = Combo2.at(index);
    ShowCategoryEntries();
}

void aOptionen::AddCategory()
{
    if (Combo2.size() >= kMaxCategories) {
        MsgBoxY(KindMessage, Icon2, BarOk, QStringLiteral("Listcound"),
                QStringLiteral("Du kannst nicht mehr als 10 Kategorien erstellen."));
        return;
    }
    // Stored first, so that a name just typed counts in the check below; that check keeps a second
    // unnamed category from being added.
    storeCategoryBoxes();
    for (const QString &name : std::as_const(Combo2)) {
        if (name.trimmed().isEmpty())
            return;
    }
    Combo2.append(QString());
    Combo2Text.clear();
    // RefreshShortTexts writes the boxes into the new category, so they are emptied first;
    // otherwise it would take over the texts shown before.
    nName.fill(QString());
    nInhalt.fill(QString());
    Combo2Index = int(Combo2.size()) - 1;
    RefreshShortTexts();
    SetChanged(0);
}

void aOptionen::RemoveCategory()
{
    if (Combo2Index >= 0 && Combo2Index < Combo2.size()) {
        auto &table = m_session.tables().ShortTextTable;
        // With three categories and the first one removed, table slot 2 moves to 1, slot 3 to 2,
        // and slot 3 is then cleared. Only the fields of the selected kind move; the other kind
        // keeps its texts.
        const int count = int(Combo2.size());
        // Every entry of the categories behind moves up by one, the ninth and tenth too.
        for (int c = Combo2Index + 1; c < count; ++c) {
            for (int e = 0; e <= 10; ++e) {
                nameOf(table[size_t(c)][size_t(e)], Combo1Index) =
                    nameOf(table[size_t(c + 1)][size_t(e)], Combo1Index);
                contentOf(table[size_t(c)][size_t(e)], Combo1Index) =
                    contentOf(table[size_t(c + 1)][size_t(e)], Combo1Index);
            }
        }
        for (int e = 0; e <= 10; ++e) {
            nameOf(table[size_t(count)][size_t(e)], Combo1Index).clear();
            contentOf(table[size_t(count)][size_t(e)], Combo1Index).clear();
        }
        Combo2.removeAt(Combo2Index);
        Combo2Index = Combo2.isEmpty() ? -1 : 0;
        Combo2Text = Combo2.isEmpty() ? QString() : Combo2.constFirst();
        // Has to come before RefreshShortTexts, which writes the boxes back into the table under
        // the new index.
        ShowCategoryEntries();
    }
    RefreshShortTexts();
    SetChanged(0);
}

// ---- proxy and sounds ----

void aOptionen::ProxyFromDialog()
{
    ProxySettings &proxy = m_session.tables().Proxy;
    proxy.Host = txtProxyHost;
    // A number above 16 bits is refused; the stored value stays.
    const auto number = [](const QString &text, quint16 *out) {
        if (text.trimmed().isEmpty()) {
            *out = 0;
            return true;
        }
        bool ok = false;
        const uint value = text.trimmed().toUInt(&ok);
        if (!ok || value > 65535)
            return false;
        *out = quint16(value);
        return true;
    };
    // Port text "70000" is refused and keeps the stored port, while an empty box sets 0. The ID is
    // kept as text but passes through the number, so "007" is stored as "7".
    quint16 value = 0;
    if (number(txtProxyPort, &value))
        proxy.Port = value;
    if (number(txtProxyID, &value))
        proxy.ID = QString::number(value);
    proxy.Verwenden = cProxy1 != 0;
    proxy.LokalVerwenden = cProxy2 != 0;
}

void aOptionen::SelectSoundEvent(int row)
{
    if (row < 0 || row >= Combo3Events.size())
        return;
    const bool wasFilling = FillingPage;
    FillingPage = true;
    Combo3Index = row;
    // The row is a position in Combo3Events, whose value at that place is the index into
    // SoundTable.
    const SoundEntry &entry = m_session.tables().SoundTable[size_t(Combo3Events.at(row))];
    Text1 = entry.File;
    Check4 = entry.Enabled ? 1 : 0;
    FillingPage = wasFilling;
}
