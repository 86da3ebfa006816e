// SPDX-License-Identifier: GPL-2.0-or-later
#include "options/aOptionen.h"

#include "chat/ChatSlots.h"
#include "chat/ChatWindow.h"
#include "chat/WindowMode.h"
#include "common/MsgBox.h"
#include "common/TextServices.h"
#include "core/Session.h"
#include "core/chat/TaskTable.h"
#include "core/common/Settings.h"
#include "core/protocol/Srv.h"
#include "mainwin/MainMdi.h"
#include "options/IniWriter.h"

#include <QAction>

#include <algorithm>

namespace {

// Every open window of the kind lays itself out again (a button bar came or went).
void relayout(int wTyp)
{
    const int count = wTyp == TaskChannel ? kChannelSlotCount : kDialogSlotCount;
    for (int slot = 0; slot < count; ++slot) {
        // A slot without a chat window gives null here and is skipped.
        if (auto *window = qobject_cast<ChatWindow *>(TaskWindow(wTyp, slot)))
            window->FormResize(1);
    }
}

} // namespace

// The old flags are read first because t refers to the live tables, which the copy overwrites.
// After the save, old and new are compared, and an update of the windows runs just where its flag
// has flipped.
void aOptionen::SaveOptions()
{
    SettingsTables &t = m_session.tables();
    MainMdi &main = mainMdi();
    // The options whose change the open windows must follow at once.
    const bool taskbarTop = t.OptionFlags[OptionTaskbarTop];
    const bool autocorrect = t.OptionFlags[OptionAutocorrect];
    const bool channelButtons = t.OptionFlags[OptionChannelButtons];
    const bool ownNickHighlighted = t.OptionFlags[OptionOwnNickHighlighted];
    const bool dialogButtons = t.OptionFlags[OptionDialogButtons];
    const bool boldStatusBar = t.OptionFlags[OptionBoldStatusBar];

    // Flags past the check boxes are not the dialog's: they stay as the session has them.
    std::copy_n(Pending.OptionFlags.cbegin(), kOptionCheckCount, t.OptionFlags.begin());
    t.AutoLogPfad = Text5;
    m_session.settings().saveOptions();

    if (t.OptionFlags[OptionTaskbarTop] != taskbarTop)
        main.AlignTaskbar(t.OptionFlags[OptionTaskbarTop]);
    if (t.OptionFlags[OptionAutocorrect] != autocorrect) {
        main.Autokorrekt->setChecked(t.OptionFlags[OptionAutocorrect]);
        SetKorrekturAll();
    }
    if (t.OptionFlags[OptionChannelButtons] != channelButtons)
        relayout(TaskChannel);
    // The nickname comes from the connection, so hasSrv is asked before srv is used, and nothing
    // is done unless the account is connected.
    if (t.OptionFlags[OptionOwnNickHighlighted] != ownNickHighlighted && m_session.hasSrv() &&
        m_session.srv().account().isConnected())
        ForAllWindows(m_session.srv().account().nickname(), -1, QString(),
                      t.OptionFlags[OptionOwnNickHighlighted]);
    if (t.OptionFlags[OptionDialogButtons] != dialogButtons)
        relayout(TaskDialog);
    if (t.OptionFlags[OptionBoldStatusBar] != boldStatusBar)
        main.SetStatusBarFont(t.OptionFlags[OptionBoldStatusBar] ? QStringLiteral("Arial Black")
                                                                 : QStringLiteral("Arial"));
}

// Takes nothing from the page: ProxyFromDialog must have copied the values into the proxy settings
// before this.
void aOptionen::SaveProxy()
{
    m_session.settings().saveProxy();
}

void aOptionen::SaveSound()
{
    // The row's own event number: a section without a name leaves no row, so rows and events can differ.
    if (Combo3Index < 0 || Combo3Index >= Combo3Events.size())
        return;
    // If event 2 has no row, Combo3Events is 0, 1, 3 and row 2 writes event 3.
    SoundEntry &entry = m_session.tables().SoundTable[Combo3Events.at(Combo3Index)];
    entry.File = Text1;
    entry.Enabled = Check4 != 0;
    m_session.settings().saveSound(Combo3Events.at(Combo3Index));
}

// Saves the quick-text table as it stands; text still in the entry boxes has to be stored by
// RefreshShortTexts first.
void aOptionen::SaveShortTexts()
{
    if (!m_session.settings().saveShortTexts())
        MsgBoxY(KindMessage, Icon3, BarOk, QStringLiteral("ACHTUNG!"),
                QStringLiteral("Fehler beim Speichern der ShortTexte!!"));
}

// Copies just the text of an entry, so its other fields keep the session's values; the switches go
// to the writer directly from PerCheck. The loop follows the session's table, which must not be
// longer than the seven entries of Pending.
void aOptionen::RefreshPersonals()
{
    auto &table = m_session.tables().PersonalsTable;
    for (int i = 0; i < int(table.size()); ++i)
        table[i].Text = Pending.PersonalsTable[i].Text;
    m_session.settings().savePersonals(PerCheck);
}

// Pending holds no autocorrect pairs, so there is nothing to copy back before saving. The same
// goes for the word-match and reject lists below.
void aOptionen::SaveAutokorrektur()
{
    m_session.settings().saveAutocorrect();
}

void aOptionen::SaveWordmatch()
{
    m_session.settings().saveWordMatch();
}

void aOptionen::SaveReject()
{
    m_session.settings().saveReject();
}

// Overwrites edits not yet applied. All flags are copied in, while SaveOptions puts back just the
// first kOptionCheckCount of them.
void aOptionen::TakeOptionFlags()
{
    const SettingsTables &t = m_session.tables();
    Pending.OptionFlags = t.OptionFlags;
    Text5 = t.AutoLogPfad;
}

// Changes the members alone; the boxes show the values after the next fill. The port becomes text,
// 1080 giving "1080", because the page edits it as a string.
void aOptionen::TakeProxy()
{
    const ProxySettings &proxy = m_session.tables().Proxy;
    txtProxyHost = proxy.Host;
    txtProxyPort = QString::number(proxy.Port);
    txtProxyID = proxy.ID;
    cProxy1 = proxy.Verwenden ? 1 : 0;
    cProxy2 = proxy.LokalVerwenden ? 1 : 0;
}
