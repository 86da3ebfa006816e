// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/MainMdi.h"

#include "chat/ChatSlots.h"
#include "chat/Userliste.h"
#include "chat/mChannel.h"
#include "common/MsgBox.h"
#include "common/SystemServices.h"
#include "common/WebOpen.h"
#include "core/chat/TaskTable.h"
#include "core/options/SettingsTables.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"
#include "mainwin/Program.h"
#include "options/IniWriter.h"
#include "options/aOptionen.h"
#include "platform/WebView.h"
#include "tools/Kovys.h"
#include "tools/Matrix.h"
#include "tools/Vormeldung.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <optional>

namespace {

// The hosts carry no trailing slash; each use adds its own path, so the start page needs the slash
// appended.
const QString kProductHost = QStringLiteral("https://kovra.example");
const QString kMakerHost = QStringLiteral("https://quelmo.example");
const QString kPartnerHost = QStringLiteral("https://webkatalog.example");

const QString kChannelPrompt = QStringLiteral("Channelname:");
const QString kNickPrompt = QStringLiteral("Username:");

QAction *addItem(QMenu *menu, const char *text, const QKeySequence &shortcut = {})
{
    // The captions are UTF-8 literals with umlauts, hence the explicit conversion. An empty key
    // sequence leaves the entry without a shortcut.
    QAction *action = menu->addAction(QString::fromUtf8(text));
    action->setShortcut(shortcut);
    // The shortcuts work wherever the focus is in the frame, also in a chat window's input line.
    action->setShortcutContext(Qt::ApplicationShortcut);
    return action;
}

// One prompt of the menu's commands: the entered or picked text, nothing when cancelled.
std::optional<QString> ask(int kind, const QString &title, const QString &text, const QString &list = {})
{
    // The list matters for the pick prompts; the input prompts leave it empty.
    const MsgResult r = MsgBoxY(kind, Icon4, BarOkCancel, title, text, QString(), list);
    if (!r.accepted)
        return std::nullopt;
    // An accepted but empty text is still a value here, so callers that need a name must test for
    // it or use pick.
    return r.text;
}

// A pick prompt whose answer has to name something: an empty pick ends the command too.
std::optional<QString> pick(const QString &title, const QString &text, const QString &list)
{
    // Trimming serves only the test for blanks; the answer goes back to the caller exactly as
    // picked.
    std::optional<QString> answer = ask(KindList, title, text, list);
    if (answer && answer->trimmed().isEmpty())
        return std::nullopt;
    return answer;
}

QString friendChoices()
{
    // Leaves out the first character of the friend list; an empty list stays empty.
    return program().srv().people().friendList().mid(1);
}

// The operator commands: both prompts carry the title; the second picks a nick of the channel.
struct ChannelCommand
{
    const char *title;
    // Takes the nick first and the channel second, the reverse of ChannelSetting, where the
    // channel leads. Both are plain strings, so the compiler would not notice a swap.
    void (Srv::*action)(const QString &nick, const QString &channel);
};
// The row number is the command number: the order must match operatorEntries in setupMenuBar,
// where entry 0 is hKickban and entry 4 is hDeop.
const ChannelCommand kChannelCommands[] = {
    {"Kickban", &Srv::Kickban}, {"Kick", &Srv::KickUser}, {"Mute", &Srv::MuteUser},
    {"Kickban", &Srv::SetOp},   {"Kickban", &Srv::DelOp},
};

// The channel settings: the second prompt asks for a text.
struct ChannelSetting
{
    const char *title;
    const char *prompt;
    void (Srv::*action)(const QString &channel, const QString &text);
};
// Reached with negative commands: -1 is row 0, the topic, and -2 is row 1, the address.
const ChannelSetting kChannelSettings[] = {
    {"Channel Topic", "Topic:", &Srv::SetChannelTopic},
    {"ChannelURL", "URL:", &Srv::SetChannelPage},
};

// The commands on one nick of the friend list (the ignore list for "&Unignore").
enum FriendCommand { CmdDelBuddy, CmdUserinfo, CmdIgnore, CmdUnignore, CmdDialog };
struct FriendPrompt
{
    const char *title;
    const char *prompt;
};
// Indexed by FriendCommand, so the rows have to stay in the order of the enum and a new command
// needs a row at its own place.
const FriendPrompt kFriendPrompts[] = {
    {"DelBuddy", "Von Buddyliste löschen:"}, {"Neuen Dialog öffnen", "Username:"},
    {"User ignorieren", "Username:"},        {"User wird nicht weiter ignoriert", "Username:"},
    {"Neuen Dialog öffnen", "Username:"},
};

// A line edit claims some keys for itself (Ctrl+U deletes the line on X11); the menu bar's
// shortcuts win over that, so they work while a chat input line has the focus.
class MenuShortcutGuard : public QObject
{
public:
    // The filter sits on the application, so it sees the events of line edits in every window,
    // including those created later. As a child of the bar it is deleted with it.
    MenuShortcutGuard(QMenuBar *bar) : QObject(bar), m_bar(bar) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends ShortcutOverride ahead of the key press to ask whether the focused widget wants
        // the key. Other events and other widgets pass through untouched.
        if (event->type() != QEvent::ShortcutOverride || !qobject_cast<QLineEdit *>(watched))
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        // True keeps the event from the line edit, which then cannot claim the key; false lets it
        // decide as usual.
        return isMenuShortcut(m_bar->actions(), pressed);
    }

private:
    static bool isMenuShortcut(const QList<QAction *> &actions, const QKeySequence &pressed)
    {
        // Searches the menus depth first. Ctrl+U, for instance, is found by way of hDatei and its
        // submenu Neu at hChannel. A disabled entry does not count, so Ctrl+S stays with the line
        // edit while Speichern is switched off.
        for (const QAction *a : actions) {
            if (a->menu() && isMenuShortcut(a->menu()->actions(), pressed))
                return true;
            if (!a->shortcut().isEmpty() && a->shortcut() == pressed && a->isEnabled())
                return true;
        }
        return false;
    }
    QMenuBar *m_bar;
};

} // namespace

// Builds the menus first and connects them afterwards. Most commands run through friendCommand,
// channelCommand or a slot of their own; the rest are short lambdas that fetch their window or
// connection through program() or an accessor at the time of the click. Everything that marks or
// enables entries, such as LoadOptionen, MirrorAcceptance and SetMenüTyp, relies on this having
// run.
void MainMdi::setupMenuBar()
{
    QMenuBar *bar = menuBar();
    // Fenster must already exist. Each menu made by addMenu goes directly in front of it, so they
    // appear in the order of the calls.
    QAction *before = Fenster->menuAction();
    const auto addMenu = [&](const char *title) {
        auto *menu = new QMenu(QString::fromUtf8(title), this);
        bar->insertMenu(before, menu);
        return menu;
    };

    hDatei = addMenu("&Datei");
    hVerbinden = addItem(hDatei, "&Verbinden");
    hTrennen = addItem(hDatei, "&Trennen");
    hDatei->addSeparator();
    Neu = hDatei->addMenu(QStringLiteral("&Neu"));
    hDialog = addItem(Neu, "&Dialog...", Qt::CTRL | Qt::Key_D);
    hChannel = addItem(Neu, "&Channel...", Qt::CTRL | Qt::Key_U);
    hDatei->addSeparator();
    Speichern = addItem(hDatei, "&Speichern", Qt::CTRL | Qt::Key_S);
    Speichernunter = addItem(hDatei, "Speichern &unter...");
    Drucken = addItem(hDatei, "&Drucken...", Qt::CTRL | Qt::Key_P);
    hDatei->addSeparator();
    Optionenchan = addItem(hDatei, "&Optionen...");
    hDatei->addSeparator();
    bBeenden = addItem(hDatei, "&Beenden");

    hAnzeigen = addMenu("&Ansicht");
    hDialoge = hAnzeigen->addMenu(QStringLiteral("&Dialoge annehmen"));
    spielean = hAnzeigen->addMenu(QStringLiteral("&Module annehmen"));
    // The null caption at index 3 marks the separator. It takes a place in hva and hvb like an
    // entry, so the last caption has index 4; hva_Click and MirrorAcceptance both skip over 3.
    const char *const acceptCaptions[5] = {"aus &gleichem Channel", "von &Freunden", "von &Sonstigen",
                                           nullptr, "Nur mit &Bestätigung"};
    for (int i = 0; i < 5; ++i) {
        // The same entries are made for both menus, with game choosing spielean and hvb over
        // hDialoge and hva.
        for (const bool game : {false, true}) {
            QMenu *menu = game ? spielean : hDialoge;
            QAction *entry = acceptCaptions[i] ? addItem(menu, acceptCaptions[i]) : menu->addSeparator();
            entry->setCheckable(acceptCaptions[i] != nullptr);
            (game ? hvb : hva)[size_t(i)] = entry;
            // Connected to triggered and not toggled, so marks set by MirrorAcceptance do not come
            // back as clicks.
            connect(entry, &QAction::triggered, this, [this, i, game] { hva_Click(i, game); });
        }
    }
    // No game module exists to accept.
    spielean->setEnabled(false);
    hAnzeigen->addSeparator();
    GetList = addItem(hAnzeigen, "&Channels", Qt::CTRL | Qt::Key_L);
    Reader = addItem(hAnzeigen, "&Browser", Qt::CTRL | Qt::Key_R);
    // Without a web view the entry stays visible but disabled, which also switches off Ctrl+R. The
    // reason is shown as a tooltip, and a menu shows those only when told to.
    if (!Web::isBuilt()) {
        Reader->setEnabled(false);
        Reader->setToolTip(Web::notBuiltReason());
        hAnzeigen->setToolTipsVisible(true);
    }
    KovsX = addItem(hAnzeigen, "&Userliste");
    hAnzeigen->addSeparator();
    VormeldungX = addItem(hAnzeigen, "&Vormeldungs Assistent");
    Chanexplore = addItem(hAnzeigen, "Chann&elexplorer");
    hAnzeigen->addSeparator();
    Hoov = addItem(hAnzeigen, "&Webkatalog");
    KovraHome = addItem(hAnzeigen, "&Kovra Home");
    Suchmaschine = addItem(hAnzeigen, "&Talkoria");

    hCommands = addMenu("&Kommandos");
    SChantext = addItem(hCommands, "&Channeltext senden", Qt::CTRL | Qt::Key_T);
    SetTopic = addItem(hCommands, "&Topic festlegen");
    SetUrl = addItem(hCommands, "&URL festlegen");
    hCommands->addSeparator();
    hKickban = addItem(hCommands, "Kick&ban");
    hKick = addItem(hCommands, "&Kick");
    hMute = addItem(hCommands, "&Mute");
    hOp = addItem(hCommands, "&Op");
    hDeop = addItem(hCommands, "&Deop");
    hCommands->addSeparator();
    AddBuddy = addItem(hCommands, "&Freund hinzufügen");
    DelBuddy = addItem(hCommands, "Freund &entfernen");
    GetUserinfo = addItem(hCommands, "User &Informationen");
    hCommands->addSeparator();
    hIgnore = addItem(hCommands, "I&gnore");
    hUnignore = addItem(hCommands, "&Unignore");
    hCommands->addSeparator();
    Autokorrekt = addItem(hCommands, "Autokorrektur", Qt::Key_F5);
    Autokorrekt->setCheckable(true);

    // Appended instead of inserted before Fenster, which puts the help menu behind it.
    Hilfe = new QMenu(QStringLiteral("&Hilfe"), this);
    bar->addMenu(Hilfe);
    OnWeb = addItem(Hilfe, "Kovra &Homepage");
    FAQ = addItem(Hilfe, "&Inhalt");
    Hilfe->addSeparator();
    Vex = addItem(Hilfe, "&Der Entwickler");
    hInfo = addItem(Hilfe, "&Credits");

    connect(hVerbinden, &QAction::triggered, this, &MainMdi::Verbinden);
    connect(hTrennen, &QAction::triggered, this, [] { program().srv().connection().Ende(); });
    connect(hDialog, &QAction::triggered, this, [this] { friendCommand(CmdDialog); });
    connect(hChannel, &QAction::triggered, this, &MainMdi::hChannel_Click);
    connect(Speichern, &QAction::triggered, this, &MainMdi::DoSave);
    connect(Speichernunter, &QAction::triggered, this, &MainMdi::SaveChatText);
    connect(Drucken, &QAction::triggered, this, &MainMdi::DoPrint);
    connect(Optionenchan, &QAction::triggered, this, [] {
        aOptionen &options = program().options();
        options.show();
        options.raise();
    });
    connect(bBeenden, &QAction::triggered, this, &MainMdi::bBeenden_Click);

    connect(GetList, &QAction::triggered, this, [] { program().srv().GetChannelList(); });
    connect(Reader, &QAction::triggered, this, [] { OpenBrowser(); });
    connect(KovsX, &QAction::triggered, this, [] { kovys().ShowTab(Kovys::TabFriends); });
    connect(VormeldungX, &QAction::triggered, this, [] {
        Vormeldung &queue = vormeldung();
        queue.show();
        queue.raise();
    });
    connect(Chanexplore, &QAction::triggered, this, [] {
        Matrix &explorer = matrix();
        explorer.show();
        explorer.raise();
    });
    const auto openPage = [this](QAction *entry, const QString &address) {
        // The address is captured by value, since the parameter is gone by the time the entry is
        // clicked.
        connect(entry, &QAction::triggered, this, [address] { OpenURL(address); });
    };
    openPage(Hoov, kPartnerHost + u'/');
    openPage(KovraHome, kProductHost + u'/');
    openPage(Suchmaschine, kCommunityHost + u'/');
    openPage(OnWeb, kMakerHost + u'/');
    openPage(FAQ, kProductHost + QStringLiteral("/faq.htm"));
    openPage(Vex, kProductHost + QStringLiteral("/info.htm"));
    openPage(hInfo, kProductHost + QStringLiteral("/danke.htm"));

    connect(SChantext, &QAction::triggered, this, &MainMdi::SChantext_Click);
    connect(SetTopic, &QAction::triggered, this, [this] { channelCommand(-1); });
    connect(SetUrl, &QAction::triggered, this, [this] { channelCommand(-2); });
    // The position in this array is the command number given to channelCommand, and so the row in
    // kChannelCommands.
    const std::array<QAction *, 5> operatorEntries = {hKickban, hKick, hMute, hOp, hDeop};
    for (int i = 0; i < int(operatorEntries.size()); ++i)
        connect(operatorEntries[size_t(i)], &QAction::triggered, this, [this, i] { channelCommand(i); });
    // A new friend is typed in and not picked from a list, so this one does not go through
    // friendCommand. A blank name is dropped.
    connect(AddBuddy, &QAction::triggered, this, [] {
        const std::optional<QString> nick =
            ask(KindInput, QStringLiteral("AddBuddy"), QStringLiteral("Zur Buddyliste hinzufügen:"));
        if (nick && !nick->trimmed().isEmpty())
            program().srv().AddFriend(*nick);
    });
    connect(DelBuddy, &QAction::triggered, this, [this] { friendCommand(CmdDelBuddy); });
    connect(GetUserinfo, &QAction::triggered, this, [this] { friendCommand(CmdUserinfo); });
    connect(hIgnore, &QAction::triggered, this, [this] { friendCommand(CmdIgnore); });
    connect(hUnignore, &QAction::triggered, this, [this] { friendCommand(CmdUnignore); });
    connect(Autokorrekt, &QAction::triggered, this, &MainMdi::Autokorrekt_Click);

    // No pointer is kept: the guard installs itself and belongs to the bar.
    new MenuShortcutGuard(bar);
    // Until a chat window is active there is nothing to save or print.
    SetMenüTyp(1);
}

// Translates a task's kind into the number SetMenüTyp expects. An unknown kind gives 0, which
// SetMenüTyp ignores, so the menu then stays as it was.
int MainMdi::menuTypeOfTask(int wTyp)
{
    switch (wTyp) {
    case TaskConsole:
        return 1;
    case TaskChannelList:
        return 2;
    case TaskReader:
        return 3;
    case TaskDialog:
        return 4;
    case TaskChannel:
        return 5;
    default:
        return 0;
    }
}

void MainMdi::SetMenüTyp(int Typ)
{
    if (Typ < 1 || Typ > 5)
        return;
    // Types 4 and 5 are dialog and channel, the two kinds of window whose text can be saved or
    // printed; console, channel list and reader switch the entries off.
    const bool chat = Typ >= 4;
    for (QAction *entry : {Speichern, Speichernunter, Drucken})
        entry->setEnabled(chat);
}

// Carries a click on an acceptance entry into the options dialog's Pending flags; MirrorAcceptance
// does the reverse.
void MainMdi::hva_Click(int Index, bool game)
{
    // Index 3 is the separator and has no flag.
    if (Index < 0 || Index > 4 || Index == 3)
        return;
    QAction *entry = (game ? hvb : hva)[size_t(Index)];
    // A triggered checkable entry has already changed its mark.
    const bool checked = entry->isChecked();
    // Closes the gap the separator leaves, then puts the module flags behind the four dialog
    // flags. Index 4 in the dialog menu gives 3 and flag 18; the same entry in the module menu
    // gives 7 and flag 22.
    const int k = (Index == 4 ? 3 : Index) + (game ? 4 : 0);
    aOptionen &options = program().options();
    options.Pending.OptionFlags[size_t(15 + k)] = checked;
    // The flag is already in Pending at this point, so the calls from here on work with the new
    // choice.
    options.SetChanged(4);
    options.FillPages();
    options.CaseZwei();
}

// Sets the marks of both menus from the Pending flags 15 to 22. setChecked does not emit
// triggered, so hva_Click is not called in turn.
void MainMdi::MirrorAcceptance()
{
    const aOptionen &options = program().options();
    for (int i = 0; i < 8; ++i) {
        const bool game = i >= 4;
        // Undoes the packing of hva_Click: flags 3 and 7 of the row belong to entry 4, behind the
        // separator. For i = 6 the entry is 2 in the module menu and the flag is 21.
        const int entry = i % 4 == 3 ? 4 : i % 4;
        (game ? hvb : hva)[size_t(entry)]->setChecked(options.Pending.OptionFlags[size_t(15 + i)]);
    }
}

void MainMdi::Autokorrekt_Click()
{
    Program &p = program();
    // The entry is checkable and has already switched over, so this is the new choice.
    const bool on = Autokorrekt->isChecked();
    p.tables().OptionFlags[OptionAutocorrect] = on;
    // The flag is held twice, in the live tables and in the dialog's Pending copy. Both must
    // change together, or the dialog would go on showing and holding the old value.
    p.options().Pending.OptionFlags[OptionAutocorrect] = on;
    p.options().FillPages();
    // Runs after the live flag is set, so the new choice is in the tables when this is called.
    SetKorrekturAll();
    // The choice is stored at once, so that it survives the next start.
    IniWriter ini(program().paths().OptionsPfad);
    ini.put(QStringLiteral("Optionen"), QStringLiteral("Optionen4"),
            on ? QStringLiteral("1") : QStringLiteral("0"));
}

// Lists the channels for the pick prompts, each name closed by a '#': two channels Lobby and Musik
// give "Lobby#Musik#", and none gives an empty text.
QString MainMdi::GetChannelNames() const
{
    const TaskTable &tasks = program().tasks();
    const ChatSlots &chats = program().chatSlots();
    QString names;
    for (int i = 0; i < tasks.TaskCount(); ++i) {
        // The task table is only the guide; its index is checked against the slot range before
        // use, and a slot that is not Busy is left out.
        const TaskEntry &e = tasks.at(i);
        if (e.WTyp == TaskChannel && e.WIndex >= 0 && e.WIndex < kChannelSlotCount &&
            chats.ChannelSlot[size_t(e.WIndex)].Busy)
            names += chats.ChannelSlot[size_t(e.WIndex)].Name + u'#';
    }
    return names;
}

QString MainMdi::GetChannelSelectedNick(const QString &Channel) const
{
    // Looks the window up by the channel's name. Without one the list is empty, so the nick prompt
    // has nothing to offer.
    const mChannel *window = ChannelWindow(program().tasks().FindTaskByName(Channel, TaskChannel));
    return window ? window->Userliste()->GetList() : QString();
}

void MainMdi::SChantext_Click()
{
    const QString title = QStringLiteral("Channelmessage");
    // Uses ask and not pick, so an empty answer does not end the command quietly but goes on to
    // the window lookup.
    const std::optional<QString> channel = ask(KindList, title, kChannelPrompt, GetChannelNames());
    if (!channel)
        return;
    // Looks the window up afresh at each call instead of keeping a pointer, because a prompt
    // stands between the two uses.
    const auto window = [&] {
        return ChannelWindow(program().tasks().FindTaskByName(*channel, TaskChannel));
    };
    if (window()) {
        const std::optional<QString> text = ask(KindInput, title, QStringLiteral("Text:"));
        if (!text)
            return;
        // The window may have closed while the prompt was open.
        if (mChannel *target = window()) {
            target->AllroundCommand(*text, false);
            return;
        }
    }
    // Reached in two cases: no window was found for the channel, or it closed while the text was
    // being entered. Cancelling either prompt returns earlier and shows nothing.
    MsgBoxY(KindMessage, Icon3, BarOk, QStringLiteral("ACHTUNG"),
            QStringLiteral("Die Aktion wird abgebrochen, Du befindest dich NICHT in diesem Channel."));
}

void MainMdi::channelCommand(int command)
{
    // -1 topic, -2 address; 0.. the operator commands.
    const bool setting = command < 0;
    // Negative commands count from -1, so -command - 1 turns -1 into row 0 and -2 into row 1. The
    // command is not range-checked; the callers in setupMenuBar pass -2 to 4.
    const char *title = setting ? kChannelSettings[-command - 1].title : kChannelCommands[command].title;
    const QString caption = QString::fromUtf8(title);
    const std::optional<QString> channel = pick(caption, kChannelPrompt, GetChannelNames());
    if (!channel)
        return;
    Srv &srv = program().srv();
    if (setting) {
        const ChannelSetting &s = kChannelSettings[-command - 1];
        // Only cancelling stops the command here. An empty text is passed on as it is, unlike an
        // empty channel or nick, which pick turns away.
        if (const std::optional<QString> text = ask(KindInput, caption, QString::fromUtf8(s.prompt)))
            (srv.*s.action)(*channel, *text);
        return;
    }
    // The nicks on offer come from the window of the channel just picked, so the channel prompt
    // has to come first.
    if (const std::optional<QString> nick = pick(caption, kNickPrompt, GetChannelSelectedNick(*channel)))
        (srv.*kChannelCommands[command].action)(*nick, *channel);
}

// Serves all commands on a single nick: the number selects the prompt, the list to pick from and
// the action.
void MainMdi::friendCommand(int command)
{
    Srv &srv = program().srv();
    const FriendPrompt &prompt = kFriendPrompts[command];
    // Only a nick that is being ignored can be released, so this command offers the ignore list in
    // place of the friends.
    const QString choices =
        command == CmdUnignore ? UnwrapIgnoreList(srv.people().ignoreList()) : friendChoices();
    const std::optional<QString> nick =
        pick(QString::fromUtf8(prompt.title), QString::fromUtf8(prompt.prompt), choices);
    // Covers a cancelled prompt as well as an empty pick, so the actions below get a name that is
    // not blank.
    if (!nick)
        return;
    switch (command) {
    case CmdDelBuddy:
        srv.DelFriend(*nick);
        break;
    case CmdUserinfo:
        srv.GetUserinfo(*nick);
        break;
    case CmdIgnore:
        srv.IgnoreUser(*nick);
        break;
    case CmdUnignore:
        srv.DeIgnore(*nick);
        break;
    case CmdDialog:
        OpenDialog(*nick, true);
        break;
    default:
        break;
    }
}

void MainMdi::hChannel_Click()
{
    const std::optional<QString> name = ask(KindInput, QStringLiteral("Neuen Channel erstellen"),
                                            QStringLiteral("Name Ihres neuen Channels eingeben:"));
    // A blank name ends the command without a message; otherwise the name is handed on untrimmed.
    if (name && !name->trimmed().isEmpty())
        JoinChannelWin(*name);
}
