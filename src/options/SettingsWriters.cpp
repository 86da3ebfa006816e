// SPDX-License-Identifier: GPL-2.0-or-later
#include "options/aOptionen.h"

#include "chat/ChatSlots.h"
#include "chat/ChatWindow.h"
#include "chat/WindowMode.h"
#include "common/MsgBox.h"
#include "common/TextServices.h"
#include "core/chat/TaskTable.h"
#include "core/common/Settings.h"
#include "core/protocol/Srv.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "options/IniWriter.h"

#include <QAction>

namespace {

QString wortKey(int n)
{
    return QStringLiteral("Wort") + QString::number(n);
}

// One "Wort"n per item, then the empty end marker; keys behind it stay in the file.
void saveWordList(const QString &file, const QString &section, const QStringList &items)
{
    IniWriter ini(file);
    for (int n = 1; n <= items.size(); ++n)
        ini.put(section, wortKey(n), items.at(n - 1));
    ini.put(section, wortKey(int(items.size()) + 1), QString());
}

// Every open window of the kind lays itself out again (a button bar came or went).
void relayout(int wTyp)
{
    const int count = wTyp == TaskChannel ? kChannelSlotCount : kDialogSlotCount;
    for (int slot = 0; slot < count; ++slot) {
        if (auto *window = qobject_cast<ChatWindow *>(TaskWindow(wTyp, slot)))
            window->FormResize(1);
    }
}

} // namespace

void aOptionen::SaveOptions()
{
    SettingsTables &t = program().tables();
    MainMdi &main = program().mainMdi();
    // The options whose change the open windows must follow at once.
    const bool taskbarTop = t.OptionFlags[OptionTaskbarTop];
    const bool autocorrect = t.OptionFlags[OptionAutocorrect];
    const bool channelButtons = t.OptionFlags[OptionChannelButtons];
    const bool ownNickHighlighted = t.OptionFlags[OptionOwnNickHighlighted];
    const bool dialogButtons = t.OptionFlags[OptionDialogButtons];
    const bool boldStatusBar = t.OptionFlags[OptionBoldStatusBar];

    const QString section = QStringLiteral("Optionen");
    IniWriter ini(program().paths().OptionsPfad);
    for (int i = 0; i < int(OptionChecks.size()); ++i) {
        const QString value = QString::number(OptionChecks[i]);
        ini.put(section, QStringLiteral("Optionen") + QString::number(i), value);
        t.OptionFlags[i] = IsTrue(value);
    }
    t.AutoLogPfad = Text5;
    ini.put(section, QStringLiteral("AutoLogPfad"), Text5);
    ini.save();

    if (t.OptionFlags[OptionTaskbarTop] != taskbarTop)
        main.AlignTaskbar(t.OptionFlags[OptionTaskbarTop]);
    if (t.OptionFlags[OptionAutocorrect] != autocorrect) {
        main.Autokorrekt->setChecked(t.OptionFlags[OptionAutocorrect]);
        SetKorrekturAll();
    }
    if (t.OptionFlags[OptionChannelButtons] != channelButtons)
        relayout(TaskChannel);
    if (t.OptionFlags[OptionOwnNickHighlighted] != ownNickHighlighted && program().hasSrv() &&
        program().srv().Connected)
        ForAllWindows(program().srv().Nickname, -1, QString(), t.OptionFlags[OptionOwnNickHighlighted]);
    if (t.OptionFlags[OptionDialogButtons] != dialogButtons)
        relayout(TaskDialog);
    if (t.OptionFlags[OptionBoldStatusBar] != boldStatusBar)
        main.SetStatusBarFont(t.OptionFlags[OptionBoldStatusBar] ? QStringLiteral("Arial Black")
                                                                 : QStringLiteral("Arial"));
}

void aOptionen::SaveProxy()
{
    const ProxySettings &proxy = program().tables().Proxy;
    const QString section = QStringLiteral("Proxy");
    const auto flag = [](bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); };
    IniWriter ini(program().paths().ProxyPfad);
    ini.put(section, QStringLiteral("Host"), proxy.Host);
    ini.put(section, QStringLiteral("ID"), proxy.ID);
    ini.put(section, QStringLiteral("Port"), QString::number(proxy.Port));
    ini.put(section, QStringLiteral("Verwenden"), flag(proxy.Verwenden));
    ini.put(section, QStringLiteral("LokalVerwenden"), flag(proxy.LokalVerwenden));
}

void aOptionen::SaveSound()
{
    // The row's own event number: a section without a name leaves no row, so rows and events can differ.
    if (Combo3Index < 0 || Combo3Index >= Combo3Events.size())
        return;
    const int event = Combo3Events.at(Combo3Index);
    const QString section = QString::number(event);
    IniWriter ini(program().paths().SoundsPfad);
    ini.put(section, QStringLiteral("Enable"), QString::number(Check4));
    ini.put(section, QStringLiteral("Syntax"), Text1);
    SoundEntry &entry = program().tables().SoundTable[event];
    entry.File = Text1;
    entry.Enabled = Check4 != 0;
}

void aOptionen::SaveShortTexts()
{
    const auto &table = program().tables().ShortTextTable;
    IniWriter ini(program().paths().FixTextsPfad);
    const int channelCount = GetMax(true);
    const int dialogCount = GetMax(false);
    ini.put(QStringLiteral("Max"), QStringLiteral("Max1"), QString::number(channelCount));
    ini.put(QStringLiteral("Max"), QStringLiteral("Max2"), QString::number(dialogCount));
    for (int kind = 1; kind <= 2; ++kind) {
        const int count = kind == 1 ? channelCount : dialogCount;
        for (int c = 1; c <= count; ++c) {
            const QString section = QString::number(kind == 1 ? c : c + 10);
            const ShortTextRecord &head = table[c][0];
            ini.put(section, QStringLiteral("0"), kind == 1 ? head.Name1 : head.Name2);
            for (int e = 1; e <= 9; ++e) {
                const ShortTextRecord &r = table[c][e];
                ini.put(section, QString::number(e),
                        kind == 1 ? r.Name1 + u'#' + r.Content1 : r.Name2 + u'#' + r.Content2);
            }
        }
    }
    if (!ini.save())
        MsgBoxY(KindMessage, Icon3, BarOk, QStringLiteral("ACHTUNG!"),
                QStringLiteral("Fehler beim Speichern der ShortTexte!!"));
}

void aOptionen::RefreshPersonals()
{
    auto &table = program().tables().PersonalsTable;
    IniWriter ini(program().paths().PersonalsPfad);
    for (int i = 0; i < int(table.size()); ++i) {
        const QString check = QString::number(PerCheck[i]);
        ini.put(QString::number(i), QStringLiteral("0"), check + PersonalsText[i]);
        table[i].Enabled = IsTrue(check);
        table[i].Text = PersonalsText[i];
    }
}

void aOptionen::SaveAutokorrektur()
{
    QStringList items;
    for (QString line : std::as_const(program().tables().Autocorrect))
        items.append(line.replace(kAutocorrectSeparator, QStringLiteral("#")));
    saveWordList(program().paths().TextbasePfad, QStringLiteral("Autokorrektur"), items);
}

void aOptionen::SaveWordmatch()
{
    saveWordList(program().paths().TextbasePfad, QStringLiteral("Wordmatch"), program().tables().WordMatch);
}

void aOptionen::SaveReject()
{
    saveWordList(program().paths().TextbasePfad, QStringLiteral("Reject"), program().tables().Reject);
}
