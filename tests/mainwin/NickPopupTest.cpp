// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ChatFixtures.h"

#include "chat/ChatSlots.h"
#include "chat/TaskWindows.h"
#include "chat/Userliste.h"
#include "chat/VexRichText.h"
#include "chat/mChannel.h"
#include "core/chat/TaskTable.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "mainwin/WidgetSessionUi.h"
#include "platform/Clipboard.h"
#include "platform/ColorDialogs.h"
#include "tools/Kovys.h"
#include "tools/Matrix.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The nick popup and the dialog-partner entries of the text popup, opened from a real channel
// window with the nicks anna, anton and bert.
class NickPopupTest : public ChannelFixture
{
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        // A failed ASSERT inside ChannelFixture::SetUp leaves that function alone, not this one.
        // Without the check the setup would carry on with a program or channel window that may not
        // be there.
        if (HasFatalFailure())
            return;
        m_answers.clear();
        // Stands in for the colour dialog. It records the preset colour it was offered and returns
        // m_colourAnswer as it is at that moment, so a test sets the answer before picking the
        // entry and reads m_colourPresets afterwards.
        ColorDialogs::setHandler([this](qint64 preset) {
            m_colourPresets.push_back(preset);
            return m_colourAnswer;
        });
    }

    void TearDown() override
    {
        // The handler installed in SetUp captured this fixture by pointer, so it is replaced
        // before the fixture object goes away.
        ColorDialogs::setHandler({});
        // The views in these windows were built with a pointer to the program's session, so the
        // windows go before the base fixture is torn down.
        m_dialogWindows.clear();
        ChannelFixture::TearDown();
    }

    MainMdi &main() { return prog().mainMdi(); }
    // Looks the slot up through the window's ChannelIndex and returns a reference, so writing
    // OwnLevel, Greet or SavedOps through it changes the program's own state.
    ChatSlot &lobby() { return prog().chatSlots().ChannelSlot[size_t(m_window->ChannelIndex)]; }

    // A right click on the marked nicks of the Lobby's nick list, as the list reports it.
    void rightClickNickList(const QString &marked, int ownLevel = 2)
    {
        // The order matters. The level goes into the slot before the popup opens, and the marked
        // nicks are announced before the click, because the click signal carries a button and a
        // position but no nicks. The marked text puts a "#" after each nick, as in "anna#bert#".
        lobby().OwnLevel = qint16(ownLevel);
        emit m_window->Userliste()->popupTargetChanged(marked);
        emit m_window->Userliste()->contextMenuRequested(Qt::RightButton, QPoint());
    }

    // Picks an entry from the open nick popup.
    void pick(QAction *entry)
    {
        // Checks that the menu is open, not that the entry is shown in it: with the default level
        // 2 the Ban entry is hidden, yet the table of entries still triggers it here. If the check
        // fails, this helper returns without triggering, and the calling test goes on to its next
        // expectation.
        ASSERT_TRUE(main().popuser->isVisible());
        main().popuser->hide();
        entry->trigger();
    }

    // The lines the client sends next: everything up to a marker line sent after them.
    QStringList sentLines() { return linesUntil(QStringLiteral("zz-marker")); }

    // Captions of the visible entries of a menu, separators as "-".
    static QStringList shownEntries(const QMenu *menu)
    {
        QStringList captions;
        for (const QAction *a : menu->actions()) {
            // Hidden separators are left out like hidden entries, so the result also tells which
            // groups are divided. The captions keep their "&" mnemonic marks, which is why the
            // expected lists contain them.
            if (a->isVisible())
                captions.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        }
        return captions;
    }

    // A dialog window stood in for by a widget with a text view, made the active task.
    VexRichText *openDialogTask(int index, const QString &partner)
    {
        auto window = std::make_unique<QWidget>();
        // The view is a child of the window and is deleted with it. The pointer returned to the
        // caller is therefore valid until m_dialogWindows is cleared.
        auto *view = new VexRichText(window.get(), &prog().session());
        ChatSlot &slot = prog().chatSlots().DialogSlot[size_t(index)];
        // Busy marks the slot as in use. TextPopupActsOnTheDialogPartner clears it again to show
        // that the partner's entries then do nothing.
        slot.Busy = true;
        slot.Name = partner;
        prog().tasks().AddTaskEntry(1, TaskDialog, partner, TaskDialog, index);
        // The program is given a plain pointer here; ownership stays with the test, through
        // m_dialogWindows.
        prog().taskWindows().setWindow(TaskDialog, index, window.get());
        window->show();
        m_dialogWindows.push_back(std::move(window));
        // Comes last because activateTask searches the task table for the entry added above.
        activateTask(TaskDialog, index);
        return view;
    }
    // The lookup goes by task kind and slot index, so the task has to be in the table before this
    // is called.
    void activateTask(int wTyp, int index) { main().w = qint16(prog().tasks().FindTaskByIndex(wTyp, index)); }

    // Presets in the order the dialog was asked for. The list grows over a whole test, so a case
    // that compares it clears it first.
    std::vector<qint64> m_colourPresets;
    // The flag tells whether the colour was accepted, followed by the colour itself: {true,
    // 0xFF8000} picks that colour, {false, 0x123456} is a cancelled dialog.
    ColorDialogs::Answer m_colourAnswer;
    std::vector<std::unique_ptr<QWidget>> m_dialogWindows;
};

// Every entry of the nick popup: its wire lines, or its change of the local lists.
TEST_F(NickPopupTest, EachEntrySendsItsLinesOrChangesItsList)
{
    // One row of the table. `before` prepares the state ahead of the right click, `wire` is the
    // exact list of lines the entry must send, and `check` looks at local effects afterwards. Both
    // functions may be left empty, and an empty `wire` means that nothing may be sent.
    struct Case
    {
        const char *name;
        QString marked;
        std::function<QAction *()> entry;
        std::function<void()> before;
        QStringList wire;
        std::function<void()> check;
    };
    MainMdi &m = main();
    // Both spies live through the whole table and keep collecting, so the cases that count signals
    // clear their spy in `before`.
    QSignalSpy infos(&program().widgetUi().events(), &SessionEvents::userInfoRequested);
    QSignalSpy pages(&program().widgetUi().events(), &SessionEvents::browserRequested);
    const QString anna = QStringLiteral("anna#");
    const auto userColour = [this](const QString &nick) { return srv().UserColorGet(nick); };
    // A wire line is a two-letter code followed by the nick, as in "byanna", or by channel, "#"
    // and nick, as in "cbLobby#anna". The case of the second letter carries meaning: "co" gives
    // operator status and "cO" takes it, "cV" mutes and "cv" demutes, "ui" ignores and "uI" lifts
    // the ignore. The lambdas capture locals of this test by reference, which works because the
    // table is used up inside it.
    const std::vector<Case> cases = {
        {"add friend", anna, [&] { return m.AddFriend; }, {}, {QStringLiteral("byanna")}, {}},
        {"remove friend", anna, [&] { return m.DelFriend; }, {}, {QStringLiteral("bzanna")}, {}},
        {"kickban: ban first",
         anna,
         [&] { return m.Kickban; },
         {},
         {QStringLiteral("cbLobby#anna"), QStringLiteral("ckLobby#anna")},
         {}},
        {"ban", anna, [&] { return m.Ban; }, {}, {QStringLiteral("cbLobby#anna")}, {}},
        {"mute", anna, [&] { return m.Mute; }, {}, {QStringLiteral("cVLobby#anna")}, {}},
        {"demute", anna, [&] { return m.DeMute; }, {}, {QStringLiteral("cvLobby#anna")}, {}},
        {"kick", anna, [&] { return m.Kick; }, {}, {QStringLiteral("ckLobby#anna")}, {}},
        {"op", anna, [&] { return m.oppen; }, {}, {QStringLiteral("coLobby#anna")}, {}},
        {"deop", anna, [&] { return m.deopen; }, {}, {QStringLiteral("cOLobby#anna")}, {}},
        {"ignore", anna, [&] { return m.Ignore; }, {}, {QStringLiteral("uianna")}, {}},
        {"unignore", anna, [&] { return m.Unignore; }, {}, {QStringLiteral("uIanna")}, {}},
        {"user information",
         QStringLiteral("anna#bert#"),
         [&] { return m.Informationen; },
         [&] { infos.clear(); },
         {},
         [&] {
             // Two marked nicks give two requests, in marking order. The ASSERT guards the at()
             // calls below, which need an existing element.
             ASSERT_EQ(infos.size(), 2);
             EXPECT_EQ(infos.at(0).at(0).toString(), QStringLiteral("anna"));
             EXPECT_EQ(infos.at(1).at(0).toString(), QStringLiteral("bert"));
         }},
        {"localizer does nothing", anna, [&] { return m.Localizer; }, {}, {}, {}},
        {"mail page",
         anna,
         [&] { return m.myMail; },
         [&] { pages.clear(); },
         {},
         [&] {
             ASSERT_EQ(pages.size(), 1);
             // Compares the end of the address alone, so the test does not depend on the server
             // part in front of "/ext".
             EXPECT_TRUE(pages.at(0).at(0).toString().endsWith(QStringLiteral("/ext/sendmail.php?&sid=") +
                                                               srv().account().sessionId() +
                                                               QStringLiteral("&user=anna")));
         }},
        {"dialog ignore",
         anna,
         [&] { return m.DiaIgnore; },
         [&] { srv().people().setDiaIgnoreList(QStringLiteral("#")); },
         {},
         [&] { EXPECT_EQ(srv().people().diaIgnoreList(), QStringLiteral("#anna#")); }},
        {"dialog unignore by its caption",
         anna,
         [&] { return m.DiaIgnore; },
         [&] { srv().people().setDiaIgnoreList(QStringLiteral("#bert#anna#")); },
         {},
         [&] {
             // One entry serves for both directions. Its caption was set when the popup opened,
             // while anna was still on the list, and it keeps that caption after the trigger.
             // Removing anna from "#bert#anna#" leaves "#bert#"; the list keeps its leading and
             // its closing "#".
             EXPECT_EQ(m.DiaIgnore->text(), QStringLiteral("DiaUnIgnore"));
             EXPECT_EQ(srv().people().diaIgnoreList(), QStringLiteral("#bert#"));
         }},
        {"standard colour",
         QStringLiteral("anna#bert#"),
         [&] { return m.Standard; },
         [&] {
             // The check compares the whole of UsercolorsA, so a colour left by another case would
             // make it fail.
             prog().tables().UsercolorsA.clear();
             prog().tables().UsercolorsB.clear();
             srv().UserColorSet(QStringLiteral("anna"), 255);
             srv().UserColorSet(QStringLiteral("anton"), 65280);
         },
         {},
         [&] {
             // anna had a colour and loses it, bert had none and causes no trouble, and anton was
             // not marked and keeps 65280.
             EXPECT_EQ(prog().tables().UsercolorsA, QStringList({QStringLiteral("anton")}));
             EXPECT_EQ(userColour(QStringLiteral("anton")), 65280);
         }},
        {"new colour for every nick, preset from the first",
         QStringLiteral("anna#bert#"),
         [&] { return m.NewColor; },
         [&] {
             srv().UserColorSet(QStringLiteral("anna"), 255);
             m_colourPresets.clear();
             m_colourAnswer = {true, 0xFF8000};
         },
         {},
         [&] {
             // A single preset although two nicks were marked: the dialog is asked once, starting
             // from anna's 255, and its answer then goes to both nicks.
             EXPECT_EQ(m_colourPresets, std::vector<qint64>({255}));
             EXPECT_EQ(userColour(QStringLiteral("anna")), 0xFF8000);
             EXPECT_EQ(userColour(QStringLiteral("bert")), 0xFF8000);
             EXPECT_EQ(m.PickedColour, 0xFF8000);
         }},
        {"cancelled colour changes nothing",
         anna,
         [&] { return m.NewColor; },
         [&] {
             srv().UserColorSet(QStringLiteral("anna"), 255);
             // The refused answer still carries a colour, so code that overlooked the flag would
             // show up as 0x123456 in the check.
             m_colourAnswer = {false, 0x123456};
         },
         {},
         [&] {
             EXPECT_EQ(userColour(QStringLiteral("anna")), 255);
             // The case before this one left 0xFF8000 here, so -1 shows that cancelling resets the
             // value instead of leaving the last pick.
             EXPECT_EQ(m.PickedColour, -1);
         }},
        {"friends get operator status, any case",
         anna,
         [&] { return m.Friendop; },
         [&] { srv().people().setFriendList(QStringLiteral("#zoe#BERT#Anton#")); },
         {QStringLiteral("coLobby#anton"), QStringLiteral("coLobby#bert")},
         {}},
        {"saved operators restored, the others lose it",
         anna,
         [&] { return m.ReSet; },
         [&] {
             // Traced: anna and anton are saved and get "co", anton although the list already has
             // him at status 2. bert has status 1 but is not saved, so he gets "cO". The nick that
             // was marked plays no part in the result.
             lobby().SavedOps = QStringLiteral("anna#anton#");
             m_window->Userliste()->ReItem(QStringLiteral("anton"), 2);
             m_window->Userliste()->ReItem(QStringLiteral("bert"), 1);
         },
         {QStringLiteral("coLobby#anna"), QStringLiteral("coLobby#anton"), QStringLiteral("cOLobby#bert")},
         [&] {
             EXPECT_TRUE(m_window->VexRTF()->plainText().contains(
                 QStringLiteral("Operator wurden wiederhergestellt")));
         }},
        {"restore with nothing saved takes every operator's status",
         anna,
         [&] { return m.ReSet; },
         [&] {
             // With an empty saved list nobody is to keep the status. anton at 2 and bert at 1
             // both count as operators and lose it, while anna at 0 gets no line.
             lobby().SavedOps.clear();
             m_window->Userliste()->ReItem(QStringLiteral("anna"), 0);
             m_window->Userliste()->ReItem(QStringLiteral("anton"), 2);
             m_window->Userliste()->ReItem(QStringLiteral("bert"), 1);
         },
         {QStringLiteral("cOLobby#anton"), QStringLiteral("cOLobby#bert")},
         {}},
        {"restore compares case-sensitively",
         anna,
         [&] { return m.ReSet; },
         [&] {
             // "BERT" does not match bert here, so bert counts as not saved and loses his status.
             // The friend list behaves differently: there BERT does match bert.
             lobby().SavedOps = QStringLiteral("BERT#");
             // Status 0 keeps anton out of the result, so the one expected line can come from bert
             // alone.
             m_window->Userliste()->ReItem(QStringLiteral("anton"), 0);
             m_window->Userliste()->ReItem(QStringLiteral("bert"), 1);
         },
         {QStringLiteral("cOLobby#bert")},
         {}},
        {"save operators",
         anna,
         [&] { return m.Opssave; },
         [&] {
             m_window->Userliste()->ReItem(QStringLiteral("anton"), 2);
             m_window->Userliste()->ReItem(QStringLiteral("bert"), 1);
         },
         {},
         [&] {
             // Status 2 and status 1 are both saved, in nick list order and with "#" after each
             // nick. This is the form that the restore cases put into SavedOps by hand.
             EXPECT_EQ(lobby().SavedOps, QStringLiteral("anton#bert#"));
             EXPECT_TRUE(
                 m_window->VexRTF()->plainText().contains(QStringLiteral("Operator wurden gespeichert")));
         }},
        {"copy nicks, one per line",
         QStringLiteral("anna#bert#"),
         [&] { return m.Nickcopy; },
         {},
         {},
         [&] { EXPECT_EQ(Clipboard::text(), QStringLiteral("anna\r\nbert\r\n")); }},
    };
    // The steps have a fixed order: reset shared state, run `before`, open the popup, pick, read
    // the wire, run `check`. `before` has to precede the right click because captions such as
    // DiaIgnore are chosen while the popup opens. The cases share one program, so a new case
    // should set whatever state it relies on.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_window->Userliste()->ClearMatrix();
        // Reset ahead of `before`, since the friend operator case sets its own list there. In that
        // case "#zoe#BERT#Anton#" gives lines for anton and then bert: order and spelling come
        // from the channel, zoe is not in it, and the marked anna is no friend.
        srv().people().setFriendList(QStringLiteral("#"));
        if (c.before)
            c.before();
        rightClickNickList(c.marked);
        pick(c.entry());
        // Compares the complete list, so a surplus line or a changed order fails as well. For
        // kickban the ban line has to come before the kick line.
        EXPECT_EQ(sentLines(), c.wire);
        if (c.check)
            c.check();
    }
}

TEST_F(NickPopupTest, MarkedNicksAreKickedInOrderOnTheWindowsChannel)
{
    // Brings up a second channel, Treff; the ASSERT below makes sure that its window exists before
    // the test relies on it.
    receive(QStringLiteral("cqTreff#x#\n"));
    ASSERT_NE(ChannelWindow(program().session().ChannelIndexOf(QStringLiteral("Treff"))), nullptr);
    // Makes Treff the current channel while the click still comes from the Lobby's list. The
    // expected lines name Lobby, so the window the popup was opened from wins over the current
    // channel.
    frameState().CurrentChannelName = QStringLiteral("Treff");
    rightClickNickList(QStringLiteral("bert#anna#anton#"));
    pick(main().Kick);
    // The lines follow the marking order bert, anna, anton and not the order of the nick list.
    EXPECT_EQ(sentLines(), QStringList({QStringLiteral("ckLobby#bert"), QStringLiteral("ckLobby#anna"),
                                        QStringLiteral("ckLobby#anton")}));
}

// From a list that belongs to no channel window the channel activated last is the one.
TEST_F(NickPopupTest, TargetWithoutFinalHashAndBlankNicks)
{
    // ShowNickPopup is called directly here, without a click in a channel window, so the channel
    // in the lines has to come from this name.
    frameState().CurrentChannelName = QStringLiteral("Lobby");
    // The three spellings come down to the same nick. " # bert # #" splits at "#" into blank
    // pieces and " bert "; the blanks are dropped and the nick is trimmed.
    for (const QString &target :
         {QStringLiteral("bert"), QStringLiteral("bert#"), QStringLiteral(" # bert # #")}) {
        SCOPED_TRACE(target.toStdString());
        main().ShowNickPopup(1, 1, target);
        pick(main().Kick);
        EXPECT_EQ(sentLines(), QStringList({QStringLiteral("ckLobby#bert")}));
    }
    // A target without a nick still opens the popup, but the kick finds nobody and sends nothing.
    main().ShowNickPopup(1, 1, QStringLiteral("#"));
    pick(main().Kick);
    EXPECT_TRUE(sentLines().isEmpty());
}

TEST_F(NickPopupTest, EntriesShownPerModeAndStatus)
{
    // The parts are put together below in menu order, so the comparison covers the order of the
    // entries and the place of the separators as well as their visibility.
    const QStringList head = {QStringLiteral("&Dialog mit..."), QStringLiteral("Mail &zusenden")};
    const QStringList copy = {QStringLiteral("-"), QStringLiteral("Nicknamen &kopieren")};
    const QStringList tail = {QStringLiteral("-"), QStringLiteral("DiaIgnore"), QStringLiteral("I&gnore"),
                              QStringLiteral("&Unignore"), QStringLiteral("-")};
    const QString colour = QStringLiteral("&Userfarbe");
    const QString info = QStringLiteral("&Informationen...");
    const QString add = QStringLiteral("Buddy &hinzufügen");
    const QString del = QStringLiteral("Buddy &entfernen");
    const QString extras = QStringLiteral("&Extras..");
    const QStringList banPart = {QStringLiteral("-"), QStringLiteral("K&ickban"), QStringLiteral("&Ban"),
                                 QStringLiteral("&Mute"), QStringLiteral("DeM&ute")};
    const QStringList kickPart = {QStringLiteral("-"), QStringLiteral("&Kick"), QStringLiteral("&Op"),
                                  QStringLiteral("&Deop")};
    // By the case names, mode 1 is a nick in a channel, 2 the user list and 3 the friend list;
    // status 1 is the administrator, 2 the operator and 0 somebody without rights. The target is
    // the text handed to the popup, with its "#".
    struct Case
    {
        const char *name;
        QString target;
        int mode;
        int status;
        QStringList shown;
    };
    // For the operator, DeMute follows Extras directly because the separator in front of the ban
    // group is hidden along with that group. Modes 2 and 3 drop the colour entry. The friend list
    // row must stay last, since the end of the test takes its expectation from it.
    const std::vector<Case> cases = {
        {"administrator sees everything", QStringLiteral("anna#"), 1, 1,
         head + QStringList{add} + copy + QStringList{extras} + banPart + kickPart + tail +
             QStringList{colour, info}},
        {"operator: no kickban, ban, mute", QStringLiteral("anna#"), 1, 2,
         head + QStringList{add} + copy + QStringList{extras, QStringLiteral("DeM&ute")} + kickPart + tail +
             QStringList{colour, info}},
        {"no rights: only the colours", QStringLiteral("anna#"), 1, 0,
         head + QStringList{add} + copy + tail + QStringList{colour, info}},
        {"friend", QStringLiteral("Bert#"), 1, 0,
         head + QStringList{del} + copy + tail + QStringList{colour, info}},
        {"several nicks test the whole text", QStringLiteral("bert#anna#"), 1, 0,
         head + QStringList{add} + copy + tail + QStringList{colour, info}},
        {"user list without a channel", QStringLiteral("bert#"), 2, 0,
         head + QStringList{del} + copy + tail + QStringList{info}},
        {"friend list removes even a stranger", QStringLiteral("anna#"), 3, 0,
         head + QStringList{del} + copy + tail + QStringList{info}},
    };
    // Against this list "Bert#" counts as a friend despite its capital letter. "bert#anna#" does
    // not, because the whole text is looked up and not each nick, so the entry offered is adding
    // rather than removing.
    srv().people().setFriendList(QStringLiteral("#bert#"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Start from the fullest menu so that every hiding shows.
        main().ShowNickPopup(1, 1, QStringLiteral("x#"));
        main().ShowNickPopup(c.mode, c.status, c.target);
        EXPECT_EQ(shownEntries(main().popuser), c.shown);
        main().popuser->hide();
    }
    // Other modes leave the entries as they were and only name the dialog-ignore entry.
    srv().people().setDiaIgnoreList(QStringLiteral("#anna#"));
    // Puts the friend list's entries in place with a nick that is not dialog-ignored. The changed
    // caption in the next comparison can then only come from the call with mode 7.
    main().ShowNickPopup(3, 0, QStringLiteral("x#"));
    main().ShowNickPopup(7, 0, QStringLiteral("anna"));
    // anna is on the dialog-ignore list now, so the expected entries are those of the last row
    // with that one caption exchanged. The target "anna" is recognised without a closing "#".
    QStringList friendList = cases.back().shown;
    friendList.replaceInStrings(QStringLiteral("DiaIgnore"), QStringLiteral("DiaUnIgnore"));
    EXPECT_EQ(shownEntries(main().popuser), friendList);
    main().popuser->hide();
}

TEST_F(NickPopupTest, RightClicksOnNicksOpenThePopup)
{
    lobby().OwnLevel = 2;
    // A nick in the text that is in the nick list: the channel's entries for an operator.
    emit m_window->VexRTF()->USERMouseR(QStringLiteral("anna:"));
    ASSERT_TRUE(main().popuser->isVisible());
    // The text view reports the nick with the colon that follows it in the channel text. The popup
    // target drops the colon and gets the closing "#" of the nick list form.
    EXPECT_EQ(frameState().PopupTarget, QStringLiteral("anna#"));
    EXPECT_TRUE(main().Kick->isVisible());
    EXPECT_FALSE(main().Ban->isVisible());
    main().popuser->hide();
    // Not in the list: no channel entries at all.
    emit m_window->VexRTF()->USERMouseR(QStringLiteral("zoe:"));
    ASSERT_TRUE(main().popuser->isVisible());
    EXPECT_FALSE(main().Kick->isVisible());
    // A submenu's entry is shown or hidden through its menuAction(). Asking the submenu itself
    // would tell whether it is open at the moment.
    EXPECT_FALSE(main().SetColor->menuAction()->isVisible());
    main().popuser->hide();
    // Only the right button opens it from the nick list.
    emit m_window->Userliste()->contextMenuRequested(Qt::MiddleButton, QPoint());
    // This check relies on the hide() before it; a popup still open from the previous step would
    // look like a reaction to the middle button.
    EXPECT_FALSE(main().popuser->isVisible());

    // The friends window asks for it with mode 1 and no rights.
    emit kovys().nickPopupRequested(1, 0, QStringLiteral("bert#"), QPoint(5, 5));
    ASSERT_TRUE(main().popuser->isVisible());
    EXPECT_EQ(frameState().PopupTarget, QStringLiteral("bert#"));
    EXPECT_FALSE(main().Kick->isVisible());
    // Mode 1 keeps the colour submenu even with status 0. The friend list mode 3 in the table
    // above would have hidden it.
    EXPECT_TRUE(main().SetColor->menuAction()->isVisible());
    main().popuser->hide();
}

// Remote nicks are data: an "&" neither becomes a mnemonic nor changes a caption.
TEST_F(NickPopupTest, NickWithAmpersandStaysLiteral)
{
    // Level 1 is the administrator's. The popup is opened again before each pick because pick()
    // closes it.
    rightClickNickList(QStringLiteral("a&b#"), 1);
    EXPECT_EQ(main().DiaIgnore->text(), QStringLiteral("DiaIgnore"));
    pick(main().Kick);
    // The "&" goes out once, as received. Doubling it for display would show up here, and likewise
    // in the clipboard and in the dialog-ignore list below.
    EXPECT_EQ(sentLines(), QStringList({QStringLiteral("ckLobby#a&b")}));
    rightClickNickList(QStringLiteral("a&b#"), 1);
    pick(main().Nickcopy);
    EXPECT_EQ(Clipboard::text(), QStringLiteral("a&b\r\n"));
    rightClickNickList(QStringLiteral("a&b#"), 1);
    pick(main().DiaIgnore);
    EXPECT_EQ(srv().people().diaIgnoreList(), QStringLiteral("#a&b#"));
    for (QAction *a : main().popuser->actions())
        EXPECT_FALSE(a->text().contains(QStringLiteral("a&b")));
}

TEST_F(NickPopupTest, ChannelExplorerEntryShowsTheActiveChannel)
{
    MainMdi &m = main();
    activateTask(TaskChannel, m_window->ChannelIndex);
    // The tests here pass -1 when a channel window is the active task and 0 for a dialog. The task
    // has to be made active first, because the entries act on it.
    m.SetPopupModeDia(-1);
    m.Kovat->trigger();
    EXPECT_TRUE(matrix().isVisible());
    // The explorer opens with the active task's channel already selected, although no nick or
    // channel was passed along.
    EXPECT_EQ(matrix().GetSelectText(), QStringLiteral("Lobby"));
}

TEST_F(NickPopupTest, TextPopupForAChannelWindow)
{
    MainMdi &m = main();
    // Set before the menu is prepared, so that the check mark seen below comes from the slot.
    lobby().Greet = true;
    activateTask(TaskChannel, m_window->ChannelIndex);
    m.SetPopupModeDia(-1);
    EXPECT_EQ(
        shownEntries(m.PopupChanneltext),
        QStringList({QStringLiteral("Channel&explorer"), QStringLiteral("Ben&utzer begrüßen"),
                     QStringLiteral("-"), QStringLiteral("&Kopieren"), QStringLiteral("&Einfügen"),
                     QStringLiteral("&Speichern"), QStringLiteral("A&utosave"), QStringLiteral("&Clear"),
                     QStringLiteral("Autoscroll blockieren"), QStringLiteral("-"), QStringLiteral("&Rejoin"),
                     QStringLiteral("&Optionen"), QStringLiteral("-"), QStringLiteral("S&chließen")}));
    EXPECT_TRUE(m.Greet->isChecked());
    EXPECT_FALSE(m.scrollblock->isChecked());

    // The scroll block toggles the view's halt and shows it on the next opening.
    m.scrollblock->trigger();
    EXPECT_TRUE(m_window->VexRTF()->scrollHalted());
    lobby().Greet = false;
    // Opened again without another SetPopupModeDia call: the check marks are read afresh when the
    // menu is shown, so the cleared Greet and the halted view both appear.
    m.PopupChanneltext->popup(QPoint());
    EXPECT_TRUE(m.scrollblock->isChecked());
    EXPECT_FALSE(m.Greet->isChecked());
    m.PopupChanneltext->hide();
    // The same entry lifts the halt again, so it works as a switch.
    m.scrollblock->trigger();
    EXPECT_FALSE(m_window->VexRTF()->scrollHalted());
}

TEST_F(NickPopupTest, TextPopupActsOnTheDialogPartner)
{
    MainMdi &m = main();
    // The capital A separates what keeps the partner's spelling, namely wire lines, clipboard and
    // mail page, from what is stored in lower case, namely the dialog-ignore list.
    openDialogTask(4, QStringLiteral("Anna"));
    m.SetPopupModeDia(0);
    EXPECT_EQ(
        shownEntries(m.PopupChanneltext),
        QStringList({QStringLiteral("Mail &zusenden"), QStringLiteral("Buddy &hinzufügen"),
                     QStringLiteral("Spiele..."), QStringLiteral("Nicknamen kopieren"), QStringLiteral("-"),
                     QStringLiteral("&Kopieren"), QStringLiteral("&Einfügen"), QStringLiteral("&Speichern"),
                     QStringLiteral("A&utosave"), QStringLiteral("&Clear"),
                     QStringLiteral("Autoscroll blockieren"), QStringLiteral("-"), QStringLiteral("Ignore"),
                     QStringLiteral("DiaIgnore"), QStringLiteral("&Optionen"),
                     QStringLiteral("&Informationen"), QStringLiteral("-"), QStringLiteral("S&chließen")}));

    // The lines sent by this entry are not read here. They stay queued and are compared together
    // with the later ones after the Ignore entry.
    m.BuddyAdd->trigger();
    m.DiaIgnore2->trigger();
    EXPECT_EQ(srv().people().diaIgnoreList(), QStringLiteral("#anna#"));
    m.Nickcopy2->trigger();
    // Copies the bare name, without the line end that the nick popup puts after each copied nick.
    EXPECT_EQ(Clipboard::text(), QStringLiteral("Anna"));

    srv().people().setFriendList(QStringLiteral("#anna#"));
    // The friend list and the ignore list changed after the menu was prepared, so it is prepared
    // again; the captions and the buddy entries are chosen in this call.
    m.SetPopupModeDia(0);
    EXPECT_EQ(m.DiaIgnore2->text(), QStringLiteral("DiaUnIgnore"));
    EXPECT_TRUE(m.BuddyDel->isVisible());
    EXPECT_FALSE(m.BuddyAdd->isVisible());
    m.BuddyDel->trigger();
    m.DiaIgnore2->trigger();
    // With its one nick removed the list is a single "#", which is the form of an empty list.
    EXPECT_EQ(srv().people().diaIgnoreList(), QStringLiteral("#"));
    QSignalSpy pages(&program().widgetUi().events(), &SessionEvents::browserRequested);
    m.myMail2->trigger();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.at(0).at(0).toString().endsWith(QStringLiteral("&user=Anna")));

    QPointer<QWidget> window = m_dialogWindows.back().get();
    m.Ignr->trigger();
    // The three lines belong to BuddyAdd, BuddyDel and Ignr in the order they were triggered. The
    // dialog-ignore, copy and mail entries in between sent nothing. Ignoring the partner also
    // takes the dialog window off the screen.
    EXPECT_EQ(sentLines(),
              QStringList({QStringLiteral("byAnna"), QStringLiteral("bzAnna"), QStringLiteral("uiAnna")}));
    EXPECT_FALSE(window->isVisible());

    // Nothing for a partner whose slot is no longer in use.
    prog().chatSlots().DialogSlot[4].Busy = false;
    m.BuddyAdd->trigger();
    m.Ignr->trigger();
    EXPECT_TRUE(sentLines().isEmpty());
}

// Without the window it was opened from, the operator entries take the active task's channel
// window, and do nothing when the active task is no channel window.
TEST_F(NickPopupTest, OperatorEntriesNeedAChannelWindow)
{
    // Gives the restore entry something to take away. Otherwise the silence in the first half of
    // the test could simply mean that there was no operator.
    m_window->Userliste()->ReItem(QStringLiteral("bert"), 1);
    activateTask(TaskConsole, 0);
    main().ShowNickPopup(2, 0, QStringLiteral("anna#"));
    pick(main().ReSet);
    main().ShowNickPopup(2, 0, QStringLiteral("anna#"));
    pick(main().Opssave);
    EXPECT_TRUE(sentLines().isEmpty());
    // Saving would have stored "bert#" here, so an empty text shows that the entry found no
    // channel to work on.
    EXPECT_TRUE(lobby().SavedOps.isEmpty());

    activateTask(TaskChannel, m_window->ChannelIndex);
    main().ShowNickPopup(2, 0, QStringLiteral("anna#"));
    pick(main().ReSet);
    // The same status and the same empty saved list as before now produce a line, so the active
    // task alone makes the difference.
    EXPECT_EQ(sentLines(), QStringList({QStringLiteral("cOLobby#bert")}));
}

TEST_F(NickPopupTest, DialogEntryOpensTheFirstNick)
{
    rightClickNickList(QStringLiteral("bert#anna#"));
    pick(main().diastart);
    QStringList partners;
    // Looks through the whole slot array instead of one index, so a second dialog opened for anna
    // would be noticed as well.
    for (const ChatSlot &slot : prog().chatSlots().DialogSlot) {
        if (slot.Busy)
            partners.append(slot.Name);
    }
    EXPECT_EQ(partners, QStringList({QStringLiteral("bert")}));
}
