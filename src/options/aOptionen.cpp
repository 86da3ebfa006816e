// SPDX-License-Identifier: GPL-2.0-or-later
#include "options/aOptionen.h"

#include "common/Teardown.h"
#include "core/Session.h"
#include "mainwin/FrameState.h"

// Sets the dialog up, tracks which pages are changed and reads the quick-text categories out of
// the session's table. In that table index c from 1 to 10 is a category, entry 0 holds its name
// and entries 1 to 8 its texts; Combo1Index picks the channel or dialog half of a record. FjnHalt
// rebuilds the category list and then has ShowCategoryEntries fill the eight boxes. While
// FillingPage is set, SetChanged marks nothing.
aOptionen::aOptionen(Session &session, QWidget *parent) : QDialog(parent), m_session(session)
{
    setWindowTitle(QStringLiteral("Quelmo Kovra"));
    // Shown beside the main window, not over it.
    setModal(false);
    buildFrame();
    InitDesignDefaults();
    wireConnection();
}

aOptionen::~aOptionen()
{
    // The login page's boxes signal while Qt deletes them, after this destructor; their slots read
    // this dialog and the main window, which may be going as well.
    DetachChildren(this);
}

void aOptionen::SetChanged(int index)
{
    if (!frameState().LoadComplete || FillingPage || index < 0 || index >= int(PageChanged.size()))
        return;
    PageChanged[index] = -1;
    setApplyEnabled(true);
}

void aOptionen::FjnHalt()
{
    const auto &table = m_session.tables().ShortTextTable;
    Combo2.clear();
    Combo2Index = -1;
    for (int c = 1; c <= 10; ++c) {
        const QString &name = Combo1Index == 0 ? table[c][0].Name1 : table[c][0].Name2;
        // Stopping at the first unnamed category keeps row k equal to category k + 1, which
        // ShowCategoryEntries relies on.
        if (name.isEmpty())
            break;
        Combo2.append(name);
    }
    Combo2Text = Combo2.isEmpty() ? QString() : Combo2.constFirst();
    ShowCategoryEntries();
}

void aOptionen::ShowCategoryEntries()
{
    const auto &table = m_session.tables().ShortTextTable;
    // The old value is put back at the end, so a fill inside another one does not end the outer
    // one early.
    const bool wasFilling = FillingPage;
    FillingPage = true;
    if (Combo2Index < 0 && !Combo2.isEmpty())
        Combo2Index = 0;
    const int c = Combo2Index + 1;
    for (int i = 0; i < 8; ++i) {
        // Row 2 is category 3, and box 0 shows entry 1. With no row selected c is 0 and the boxes
        // become blank.
        const ShortTextRecord r = c >= 1 && c <= 10 ? table[c][i + 1] : ShortTextRecord();
        nName[i] = Combo1Index == 0 ? r.Name1 : r.Name2;
        nInhalt[i] = Combo1Index == 0 ? r.Content1 : r.Content2;
    }
    FillingPage = wasFilling;
}

int aOptionen::GetMax(bool channelKind) const
{
    const auto &table = m_session.tables().ShortTextTable;
    int count = 0;
    for (int c = 1; c <= 10; ++c) {
        if (!(channelKind ? table[c][0].Name1 : table[c][0].Name2).isEmpty())
            ++count;
    }
    return count;
}
