// SPDX-License-Identifier: GPL-2.0-or-later
#include "protocol/ProtocolFixture.h"
#include "support/MainLoadedFixture.h"
#include "support/MenuEntries.h"

#include "chat/ChatSlots.h"
#include "chat/mChannel.h"
#include "common/SystemServices.h"
#include "core/chat/TaskTable.h"
#include "core/common/Settings.h"
#include "core/protocol/ServerConnection.h"
#include "mainwin/MainMdi.h"
#include "options/OptionsPages.h"
#include "options/aOptionen.h"
#include "platform/FileDialogs.h"
#include "platform/Printer.h"
#include "platform/WebView.h"
#include "tools/Kovys.h"
#include "tools/Matrix.h"
#include "tools/Vormeldung.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>

namespace {

using Slot = QAction *MainMdi::*;

// One expected prompt, compared field by field with the entry of m_boxes at the same position.
// Icon and button bar have no field here because the loop expects Icon4 and BarOkCancel for each
// row.
struct Box
{
    int kind;
    const char *title;
    const char *text;
    // The expected choices, each closed by '#', or "" for a text input. The value "*nicks" is a
    // marker rather than a list: the loop then sorts the offered names and compares them with the
    // nicks of the channel, so their order does not matter.
    const char *list;
};

// One menu command with its expected dialogue. Keep one answer per box: the cancel loop plays the
// first n answers and then cancels box n, so a missing answer would shift the cancel to the wrong
// prompt.
struct PromptedRow
{
    const char *name;
    // A pointer to member, resolved with main().*entry at the moment of the trigger, so the table
    // holds no pointer to an action itself.
    Slot entry;
    QStringList answers;
    std::vector<Box> boxes; // the prompts, in order
    QStringList wire;       // what the server gets
};

const QString kRefusal =
    QStringLiteral("Die Aktion wird abgebrochen, Du befindest dich NICHT in diesem Channel.");

} // namespace

// The main window loaded and logged in as "Tester", in the channel "Lobby" with anna, anton and
// bert; the friends are "Freund" and "Fritz", one user is ignored.
class MenuBarTest : public MainLoadedFixture<ProtocolFixture>
{
protected:
    // Brings the window to the state the tests count on. The order matters: the login comes before
    // the account and channel data, and the recorded traffic is dropped last so that each test
    // sees its own lines and prompts only.
    void SetUp() override
    {
        MainLoadedFixture<ProtocolFixture>::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so this one has to
        // look for it before it touches the window.
        if (HasFatalFailure())
            return;
        main().show();
        ASSERT_TRUE(connectLoggedIn());
        srv().account().setNickname(QStringLiteral("Tester"));
        // The names sit between '#' signs. The friend prompts are later expected to show
        // "Freund#Fritz#", without the leading sign.
        srv().people().setFriendList(QStringLiteral("#Freund#Fritz#"));
        // Ignored names are stored between ³ marks. The unignore row expects "Stoerer#", so the
        // marks must be gone from the list the user picks from.
        srv().people().setIgnoreList(QStringLiteral("#³Stoerer³#"));
        // The channel line as the server would send it: name, topic, then each nick followed by a
        // 0. It opens the channel window and supplies the three nicks that the pick lists are
        // checked against.
        receive(QStringLiteral("cqLobby#Thema#anna#0#anton#0#bert#0#\n"));
        m_lobby = ChannelWindow(program().session().ChannelIndexOf(QStringLiteral("Lobby")));
        ASSERT_NE(m_lobby, nullptr);
        // Reading the sent lines also empties the record. Without this the lines of the login
        // would turn up in the first comparison of a test.
        sent();
        m_boxes.clear();
    }
    // The handlers go before the base is torn down. Those set by the shortcut test capture local
    // counters by reference, and these are gone once the test body has returned.
    void TearDown() override
    {
        FileDialogs::setHandler({});
        Printer::setHandler({});
        MainLoadedFixture<ProtocolFixture>::TearDown();
    }

    // Queues the answers before the command runs. The prompts take them in the same order while
    // trigger() is still executing, so nothing can be answered afterwards.
    void answerAll(const QStringList &answers)
    {
        for (const QString &a : answers)
            answerText(a);
    }

    // Found anew in each SetUp; as a QPointer it turns null if the window is destroyed during a
    // test.
    QPointer<mChannel> m_lobby;
};

// Each expected row gives the text with its mnemonic, the shortcut and whether the entry is
// enabled. Moving, renaming or adding an entry therefore needs the same change here.
TEST_F(MenuBarTest, MenusHoldTheirEntriesInOrder)
{
    QStringList titles;
    for (const QAction *menu : main().menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{"&Datei", "&Ansicht", "&Kommandos", "&Fenster", "&Hilfe"}));

    // The channel window is active: the file commands are on.
    expectEntries(main().hDatei, {
                                     {"&Verbinden", {}, true},
                                     {"&Trennen", {}, true},
                                     {"&Neu", {}, true},
                                     {"&Speichern", QKeySequence(Qt::CTRL | Qt::Key_S), true},
                                     {"Speichern &unter...", {}, true},
                                     {"&Drucken...", QKeySequence(Qt::CTRL | Qt::Key_P), true},
                                     {"&Optionen...", {}, true},
                                     {"&Beenden", {}, true},
                                 });
    expectEntries(main().Neu, {{"&Dialog...", QKeySequence(Qt::CTRL | Qt::Key_D), true},
                               {"&Channel...", QKeySequence(Qt::CTRL | Qt::Key_U), true}});
    // Sends the signal an opening menu would send, so that whatever is connected to it runs before
    // the entries are compared, without a popup on the screen.
    emit main().hAnzeigen->aboutToShow();
    // The browser entry depends on the build: it is expected to be enabled exactly when
    // Web::isBuilt() says so.
    expectEntries(main().hAnzeigen, {
                                        {"&Dialoge annehmen", {}, true},
                                        {"&Module annehmen", {}, false},
                                        {"&Channels", QKeySequence(Qt::CTRL | Qt::Key_L), true},
                                        {"&Browser", QKeySequence(Qt::CTRL | Qt::Key_R), Web::isBuilt()},
                                        {"&Userliste", {}, true},
                                        {"&Vormeldungs Assistent", {}, true},
                                        {"Chann&elexplorer", {}, true},
                                        {"&Webkatalog", {}, true},
                                        {"&Kovra Home", {}, true},
                                        {"&Talkoria", {}, true},
                                    });
    // Both acceptance submenus hold the same four entries. The separator in front of the last one
    // is not listed here, although it takes up index 3 in hva.
    const std::vector<MenuEntry> accept = {{"aus &gleichem Channel", {}, true},
                                           {"von &Freunden", {}, true},
                                           {"von &Sonstigen", {}, true},
                                           {"Nur mit &Bestätigung", {}, true}};
    expectEntries(main().hDialoge, accept);
    expectEntries(main().spielean, accept);
    expectEntries(main().hCommands, {
                                        {"&Channeltext senden", QKeySequence(Qt::CTRL | Qt::Key_T), true},
                                        {"&Topic festlegen", {}, true},
                                        {"&URL festlegen", {}, true},
                                        {"Kick&ban", {}, true},
                                        {"&Kick", {}, true},
                                        {"&Mute", {}, true},
                                        {"&Op", {}, true},
                                        {"&Deop", {}, true},
                                        {"&Freund hinzufügen", {}, true},
                                        {"Freund &entfernen", {}, true},
                                        {"User &Informationen", {}, true},
                                        {"I&gnore", {}, true},
                                        {"&Unignore", {}, true},
                                        {"Autokorrektur", QKeySequence(Qt::Key_F5), true},
                                    });
    expectEntries(main().Hilfe, {{"Kovra &Homepage", {}, true},
                                 {"&Inhalt", {}, true},
                                 {"&Der Entwickler", {}, true},
                                 {"&Credits", {}, true}});
}

// Kinds 4 and 5 turn the three file commands on, the other kinds from 0 to 6 turn them off. The
// rows start with off and put an off kind between the two on kinds, so each of these has to switch
// the commands on itself.
TEST_F(MenuBarTest, FileCommandsFollowTheKindOfTheActiveWindow)
{
    const struct
    {
        int typ;
        bool enabled;
    } rows[] = {{1, false}, {5, true}, {2, false}, {4, true}, {3, false}, {0, false}, {6, false}};
    for (const auto &row : rows) {
        main().SetMenüTyp(row.typ);
        for (QAction *entry : {main().Speichern, main().Speichernunter, main().Drucken})
            EXPECT_EQ(entry->isEnabled(), row.enabled) << row.typ << entry->text().toStdString();
    }
    // Activating a window sets the kind: the console turns them off, the channel on again.
    main().setForeGround(0, true, false, TaskConsole, 0);
    EXPECT_FALSE(main().Speichern->isEnabled());
    // The first argument is a position in the task table, not the channel's own index, so it is
    // looked up from the kind and index. Position 0 above is the console.
    main().setForeGround(prog().tasks().FindTaskByIndex(TaskChannel, m_lobby->ChannelIndex), true, false,
                         TaskChannel, m_lobby->ChannelIndex);
    EXPECT_TRUE(main().Drucken->isEnabled());
}

// Covers the commands that ask nothing: they send a line, show a window or open a page. The
// disconnect comes last because it ends the login the steps before it run under.
TEST_F(MenuBarTest, SimpleEntriesReachTheirTargets)
{
    main().GetList->trigger();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("sd1")});

    main().KovsX->trigger();
    // Asserted rather than expected, so that the lines below do not reach for a window that was
    // never made.
    ASSERT_TRUE(hasKovys());
    EXPECT_TRUE(kovys().isVisible());
    EXPECT_EQ(kovys().SelectedTab(), Kovys::TabFriends);
    main().VormeldungX->trigger();
    EXPECT_TRUE(vormeldung().isVisible());
    main().Chanexplore->trigger();
    EXPECT_TRUE(matrix().isVisible());
    // Hidden first, so that the check after the trigger proves that the entry showed it.
    prog().options().hide();
    main().Optionenchan->trigger();
    EXPECT_TRUE(prog().options().isVisible());

    const struct
    {
        Slot entry;
        const char *address;
    } pages[] = {
        {&MainMdi::Hoov, "https://webkatalog.example/"},
        {&MainMdi::KovraHome, "https://kovra.example/"},
        {&MainMdi::Suchmaschine, "https://talkoria.example/"},
        {&MainMdi::OnWeb, "https://quelmo.example/"},
        {&MainMdi::FAQ, "https://kovra.example/faq.htm"},
        {&MainMdi::Vex, "https://kovra.example/info.htm"},
        {&MainMdi::hInfo, "https://kovra.example/danke.htm"},
    };
    for (const auto &page : pages) {
        // Cleared for each page, so that a size of 1 means this entry opened exactly one address.
        m_opened.clear();
        (main().*page.entry)->trigger();
        ASSERT_EQ(m_opened.size(), 1);
        // Pages off the community's host go through its redirect page.
        const QString opened = m_opened.constFirst();
        // A redirected address carries its target, percent-encoded, behind "url=". Skipping these
        // 4 characters and decoding the rest gives the target; with no "url=" in it, at is -1 and
        // the opened address is compared as it stands.
        const qsizetype at = opened.indexOf(QStringLiteral("url="));
        const QString address = at < 0 ? opened : QUrl::fromPercentEncoding(opened.mid(at + 4).toLatin1());
        EXPECT_EQ(address, QString::fromUtf8(page.address));
    }

    main().hTrennen->trigger();
    // "se" is the log-off line, the same one that ends the quit sequence further down.
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("se")));
    EXPECT_TRUE(srv().account().endRequested());
}

// Runs each command once with full answers and then once per prompt with a cancel. This shows that
// the line goes out after the last answer and that no earlier step has sent anything.
TEST_F(MenuBarTest, PromptedCommandsSendTheirLinesAndCancelledOnesNothing)
{
    const QString channels = QStringLiteral("Lobby#");
    const QString nicks = QStringLiteral("anna#anton#bert");
    // The list is "Lobby#" because SetUp opened that channel and no other.
    const auto pickChannel = [](const char *title) { return Box{KindList, title, "Channelname:", "Lobby#"}; };
    const auto pickNick = [](const char *title) { return Box{KindList, title, "Username:", "*nicks"}; };
    // The wire column fixes the order of the lines as well as their text. Kickban, for example,
    // sends "cbLobby#anna" before "ckLobby#anna", while a plain kick sends just the ck line. The
    // unignore row also shows that its list comes from the ignored users and not from the friends.
    const std::vector<PromptedRow> rows = {
        {"channel text",
         &MainMdi::SChantext,
         {"Lobby", "hallo"},
         {pickChannel("Channelmessage"), {KindInput, "Channelmessage", "Text:", ""}},
         {"csLobby#hallo"}},
        {"topic",
         &MainMdi::SetTopic,
         {"Lobby", "Neues Thema"},
         {pickChannel("Channel Topic"), {KindInput, "Channel Topic", "Topic:", ""}},
         {"ctLobby#Neues Thema"}},
        {"address",
         &MainMdi::SetUrl,
         {"Lobby", "www.x.de"},
         {pickChannel("ChannelURL"), {KindInput, "ChannelURL", "URL:", ""}},
         {"chLobby#www.x.de"}},
        {"kickban",
         &MainMdi::hKickban,
         {"Lobby", "anna"},
         {pickChannel("Kickban"), pickNick("Kickban")},
         {"cbLobby#anna", "ckLobby#anna"}},
        {"kick",
         &MainMdi::hKick,
         {"Lobby", "anton"},
         {pickChannel("Kick"), pickNick("Kick")},
         {"ckLobby#anton"}},
        {"mute",
         &MainMdi::hMute,
         {"Lobby", "bert"},
         {pickChannel("Mute"), pickNick("Mute")},
         {"cVLobby#bert"}},
        {"op",
         &MainMdi::hOp,
         {"Lobby", "anna"},
         {pickChannel("Kickban"), pickNick("Kickban")},
         {"coLobby#anna"}},
        {"deop",
         &MainMdi::hDeop,
         {"Lobby", "anna"},
         {pickChannel("Kickban"), pickNick("Kickban")},
         {"cOLobby#anna"}},
        {"add friend",
         &MainMdi::AddBuddy,
         {"bert"},
         {{KindInput, "AddBuddy", "Zur Buddyliste hinzufügen:", ""}},
         {"bybert"}},
        {"remove friend",
         &MainMdi::DelBuddy,
         {"Fritz"},
         {{KindList, "DelBuddy", "Von Buddyliste löschen:", "Freund#Fritz#"}},
         {"bzFritz"}},
        {"ignore",
         &MainMdi::hIgnore,
         {"Freund"},
         {{KindList, "User ignorieren", "Username:", "Freund#Fritz#"}},
         {"uiFreund"}},
        {"unignore offers the ignored",
         &MainMdi::hUnignore,
         {"Stoerer"},
         {{KindList, "User wird nicht weiter ignoriert", "Username:", "Stoerer#"}},
         {"uIStoerer"}},
        {"new channel",
         &MainMdi::hChannel,
         {"Treff"},
         {{KindInput, "Neuen Channel erstellen", "Name Ihres neuen Channels eingeben:", ""}},
         {"cjTreff"}},
    };
    for (const PromptedRow &row : rows) {
        // Puts the row's name into each failure message, since the same checks run for each row.
        SCOPED_TRACE(row.name);
        // Answered: the prompts as listed, then the exact lines.
        m_boxes.clear();
        // The prompts run inside trigger(), so their answers have to be waiting before it is
        // called.
        answerAll(row.answers);
        (main().*row.entry)->trigger();
        // Must stop the test on a mismatch, because the loop below indexes m_boxes by the row's
        // boxes.
        ASSERT_EQ(m_boxes.size(), row.boxes.size());
        for (size_t i = 0; i < row.boxes.size(); ++i) {
            const Box &box = row.boxes[i];
            EXPECT_EQ(m_boxes[i].kind, box.kind);
            EXPECT_EQ(m_boxes[i].icon, Icon4);
            EXPECT_EQ(m_boxes[i].bar, BarOkCancel);
            EXPECT_EQ(m_boxes[i].title, QString::fromUtf8(box.title));
            EXPECT_EQ(m_boxes[i].text, QString::fromUtf8(box.text));
            const QString list = QString::fromUtf8(box.list);
            if (list == u"*nicks") {
                // The list closes each name with '#', which would leave an empty last part;
                // skipping empty parts leaves just the names. Sorted and joined they must give
                // "anna#anton#bert".
                QStringList got = m_boxes[i].list.split(u'#', Qt::SkipEmptyParts);
                got.sort();
                EXPECT_EQ(got.join(u'#'), nicks);
            } else
                EXPECT_EQ(m_boxes[i].list, list);
        }
        // Also empties the record, so the cancelled runs below start from nothing.
        EXPECT_EQ(sent(), row.wire);

        // Each prompt cancelled in turn: nothing goes out.
        for (int cancelAt = 0; cancelAt < int(row.boxes.size()); ++cancelAt) {
            m_boxes.clear();
            // With cancelAt 1 the kick row answers "Lobby" and then cancels the nick prompt: two
            // boxes are shown and no line is sent. With cancelAt 0 the part is empty and the first
            // prompt is cancelled.
            answerAll(row.answers.mid(0, cancelAt));
            answerButton(BtnCancel);
            (main().*row.entry)->trigger();
            // The prompts up to and including the cancelled one were shown, and none after it.
            EXPECT_EQ(int(m_boxes.size()), cancelAt + 1);
            EXPECT_EQ(sent(), QStringList{});
        }
    }
    (void)channels;
}

// These two commands end in the program itself, so the test looks at the task table and at a
// signal instead of the sent lines.
TEST_F(MenuBarTest, DialogAndUserInformationOpenTheirTargets)
{
    answerText(QStringLiteral("Freund"));
    main().hDialog->trigger();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Neuen Dialog öffnen"));
    EXPECT_EQ(m_boxes[0].list, QStringLiteral("Freund#Fritz#"));
    // The search gives a position in the task table, so 0 or more means that the dialog was
    // opened.
    EXPECT_GE(prog().tasks().FindTaskByName(QStringLiteral("Freund"), TaskDialog), 0);

    // The information window is not part of the program yet, but the command asks for it.
    QSignalSpy asked(&program().widgetUi().events(), &SessionEvents::userInfoRequested);
    answerText(QStringLiteral("Fritz"));
    main().friendCommand(1);
    // Asserted because the next line reads the arguments of the first signal.
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.at(0).at(0).toString(), QStringLiteral("Fritz"));
    answerButton(BtnCancel);
    main().friendCommand(1);
    // The spy keeps counting, so a count still at 1 means the cancelled prompt asked for nothing.
    EXPECT_EQ(asked.count(), 1);
}

// Separates three cases that look alike: an empty name ends the command, a name of blanks counts
// as empty, and a text such as "1" is sent as it was typed.
TEST_F(MenuBarTest, EmptyNamesEndTheCommandAndATypedOneIsText)
{
    // No channel picked (none open, or confirmed empty): nothing goes out with an empty channel.
    for (const Slot entry : {&MainMdi::hKick, &MainMdi::SetTopic}) {
        // One empty answer is enough, since the command must end at the channel prompt and never
        // come to its second question.
        answerText(QString());
        (main().*entry)->trigger();
        EXPECT_EQ(sent(), QStringList{});
    }
    answerText(QStringLiteral("Lobby"));
    // The channel is valid here, so it is the nick of two spaces alone that has to stop the kick.
    answerText(QStringLiteral("  "));
    main().hKick->trigger();
    EXPECT_EQ(sent(), QStringList{});
    answerText(QString());
    main().AddBuddy->trigger();
    EXPECT_EQ(sent(), QStringList{});

    // "1" is a nick like any other, not a cancel.
    answerText(QStringLiteral("1"));
    main().AddBuddy->trigger();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("by1")});

    // A channel without a window: the channel text is refused with a notice.
    m_boxes.clear();
    answerText(QStringLiteral("Anderswo"));
    main().SChantext->trigger();
    // The channel prompt and the notice. The question for the text is not among them, so the
    // channel is checked before the user types a message.
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[1].title, QStringLiteral("ACHTUNG"));
    EXPECT_EQ(m_boxes[1].text, kRefusal);
    EXPECT_EQ(sent(), QStringList{});
}

// The eight boxes of the page stand for OptionFlags 15 to 22: box i is flag 15 + i. Boxes 0 to 3
// belong to the hva menu and 4 to 7 to hvb. A change has to reach the menu, the box, the pending
// flags, the active flags and the file.
TEST_F(MenuBarTest, AcceptanceMenusAndTheDialogPageMirrorEachOther)
{
    aOptionen &options = prog().options();
    // The pages have to exist before Optionen[7] can be cast and its boxes read.
    options.buildAllPages();
    auto *page = dynamic_cast<PageDialog *>(options.Optionen[7]);
    ASSERT_NE(page, nullptr);
    const QString file = prog().paths().OptionsPfad;
    // Reads the ini file anew at each call, so it shows what has been written and not what the
    // program holds in memory.
    const auto stored = [&](int i) {
        return ReadIni(file, QStringLiteral("Optionen"), QStringLiteral("Optionen") + QString::number(i));
    };

    // Menu to box: "Nur mit Bestätigung" (entry 4) is box 3, applied and stored at once.
    const bool before = main().hva[4]->isChecked();
    main().hva[4]->trigger();
    // Flag 18 is 15 + 3, the box of the menu entry at index 4.
    EXPECT_EQ(options.Pending.OptionFlags[18], !before);
    EXPECT_EQ(page->StatusE[3]->isChecked(), !before);
    EXPECT_EQ(stored(18), before ? QStringLiteral("0") : QStringLiteral("1"));
    EXPECT_EQ(prog().tables().OptionFlags[18], !before);
    // The change is already applied and stored, so this button must not become enabled by it.
    EXPECT_FALSE(options.OButton[2]->isEnabled());
    // It shares the array with the real entries, so triggering it must not be taken for a box and
    // flip a flag.
    main().hva[3]->trigger(); // the separator
    EXPECT_EQ(options.Pending.OptionFlags[18], !before);

    // Box to menu: one click copies all eight boxes into both menus.
    options.show();
    int row = 9;
    options.SetFrame(row);
    // Flag 20 is 15 + 5, so box 5 and the entry hvb[1]. Setting the flag directly leaves the menu
    // behind until the click below copies the flags.
    options.Pending.OptionFlags[20] = true; // as a reload would have left it
    // Clicks near the left edge at half height, where the check mark sits.
    QTest::mouseClick(page->StatusE[0], Qt::LeftButton, {}, QPoint(6, page->StatusE[0]->height() / 2));
    EXPECT_EQ(main().hva[0]->isChecked(), options.Pending.OptionFlags[15]);
    // The click went to box 0, so this entry can only be checked because the whole set was copied.
    EXPECT_TRUE(main().hvb[1]->isChecked());
    for (int i = 0; i < 8; ++i) {
        // Maps a box to its entry and steps over the separator at index 3. Box 5 gives hvb[1]; box
        // 7 gives 7 % 4 = 3 and so hvb[4], compared with flag 22.
        const QAction *entry = (i < 4 ? main().hva : main().hvb)[size_t(i % 4 == 3 ? 4 : i % 4)];
        EXPECT_EQ(entry->isChecked(), options.Pending.OptionFlags[size_t(15 + i)]) << i;
    }
}

// Flag 4 is followed through the active table, the file and the entry's check mark, in both
// directions, so the test does not depend on the value it starts with.
TEST_F(MenuBarTest, AutocorrectionIsStoredAtOnceWithoutMarkingTheOptions)
{
    const QString file = prog().paths().OptionsPfad;
    const bool before = prog().tables().OptionFlags[4];
    main().Autokorrekt->trigger();
    EXPECT_EQ(prog().tables().OptionFlags[4], !before);
    EXPECT_EQ(ReadIni(file, QStringLiteral("Optionen"), QStringLiteral("Optionen4")),
              before ? QStringLiteral("0") : QStringLiteral("1"));
    EXPECT_FALSE(prog().options().OButton[2]->isEnabled());
    // Loading the options again must leave the check mark on the new value.
    main().LoadOptionen();
    EXPECT_EQ(main().Autokorrekt->isChecked(), !before);

    main().Autokorrekt->trigger();
    EXPECT_EQ(prog().tables().OptionFlags[4], before);
    EXPECT_EQ(ReadIni(file, QStringLiteral("Optionen"), QStringLiteral("Optionen4")),
              before ? QStringLiteral("1") : QStringLiteral("0"));
}

TEST_F(MenuBarTest, ShortcutsWorkWhileTheChatInputHasTheFocus)
{
    // The shortcuts are sent to this line edit, which gets each key event first and could use it
    // for its own editing.
    QLineEdit *input = m_lobby->Text1();
    main().activateWindow();
    input->setFocus();
    // The focus arrives through the event loop, so it has to be waited for before keys are sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return input->hasFocus(); }));
    QTest::keyClicks(input, QStringLiteral("halb getippt"));

    // Queued before the key, because Ctrl+U opens a prompt that has to be answered before the key
    // click returns.
    answerButton(BtnCancel);
    QTest::keyClick(input, Qt::Key_U, Qt::ControlModifier);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Neuen Channel erstellen"));
    // On X11 Qt uses Ctrl+U in a line edit to delete the line, so the text left intact shows that
    // the menu got the key.
    EXPECT_EQ(input->text(), QStringLiteral("halb getippt"));

    int saveAsked = 0;
    // Counts the request and returns an empty answer, so no real dialog opens and the test names
    // no file.
    FileDialogs::setHandler([&](const FileDialogs::Request &) {
        ++saveAsked;
        return FileDialogs::Answer{};
    });
    QTest::keyClick(input, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saveAsked, 1);

    int printAsked = 0;
    // Returns no printer, so the request is counted without anything being printed.
    Printer::setHandler([&] {
        ++printAsked;
        return std::unique_ptr<QPrinter>();
    });
    QTest::keyClick(input, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printAsked, 1);

    const bool before = prog().tables().OptionFlags[4];
    QTest::keyClick(input, Qt::Key_F5);
    EXPECT_EQ(prog().tables().OptionFlags[4], !before);
    EXPECT_EQ(input->text(), QStringLiteral("halb getippt"));
}

// "Beenden" leaves every open channel at the server's pace and logs off before the program ends.
TEST_F(MenuBarTest, QuittingLeavesEveryChannelThenLogsOffBeforeTheEnd)
{
    receive(QStringLiteral("cqTestraum#Thema#anna#0#\n"));
    receive(QStringLiteral("cqDritter#Thema#bert#0#\n"));
    ASSERT_NE(ChannelWindow(program().session().ChannelIndexOf(QStringLiteral("Dritter"))), nullptr);
    sent();
    // With the clock stopped, the pace of the queue depends on the steps the test takes and not on
    // the speed of the machine.
    TickCount::freezeForTest();
    // The number of lines the server has read so far; the lines of the quit start at this index.
    const int from = int(m_server.lines().size());
    main().bBeenden->trigger();
    EXPECT_TRUE(prog().session().Quitting);
    // A second end (a signal, the window's close box) while the lines go out changes nothing.
    EndProgram(program().session());
    // One line at a time: the log-off is queued only once the leave lines are out.
    std::vector<std::pair<QString, qint64>> stamped;
    for (int i = 0; i < 4 && !HasFailure(); ++i) {
        const auto next = driveClockUntilLines(from + i + 1, 10, from + i);
        stamped.insert(stamped.end(), next.begin(), next.end());
    }
    // Guards the comparison by index below, as expected holds four lines.
    ASSERT_EQ(stamped.size(), 4u);
    // The windows close slot by slot; a channel opened later holds a lower slot.
    const QStringList expected{QStringLiteral("cJDritter"), QStringLiteral("cJTestraum"),
                               QStringLiteral("cJLobby"), QStringLiteral("se")};
    for (size_t i = 0; i < stamped.size(); ++i) {
        EXPECT_EQ(stamped[i].first, expected[qsizetype(i)]);
        // A line is stamped when the server has read it; on a loaded machine that can be one clock
        // step after it left, so a gap may look one step shorter than it was.
        if (i > 0) {
            // The pace is 60 and one clock step of 10 is allowed for, so with the factor for the
            // unit of the stamps a gap must be at least 50000000.
            EXPECT_GE(stamped[i].second - stamped[i - 1].second, qint64(60 - 10) * 1000000) << i;
        }
    }
    EXPECT_TRUE(m_server.waitForDisconnect());
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_ends == 1; }));
    // Together with the second EndProgram above, this shows that two requests lead to one end.
    EXPECT_EQ(m_ends, 1);
    EXPECT_FALSE(options().isVisible());
}

// Lines that do not leave hold the end back for a bounded time only.
TEST_F(MenuBarTest, QuittingWaitsForTheLastLinesABoundedTimeOnly)
{
    receive(QStringLiteral("cqTestraum#Thema#anna#0#\n"));
    sent();
    // The clock stands still, so the queued lines are still waiting when the end is checked.
    TickCount::freezeForTest();
    main().bBeenden->trigger();
    // A precondition: with an empty queue there would be nothing to wait for and the test would
    // prove nothing.
    ASSERT_GT(srv().connection().queuedLines(), 0);
    // Gives an end that comes too early the chance to happen before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_ends, 0);
    // After a jump of 5000 the program must end, so the wait may not be longer than that.
    TickCount::advanceForTest(5000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_ends == 1; }));
}
