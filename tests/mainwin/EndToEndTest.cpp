// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/EndToEndFixture.h"

#include "chat/WindowMode.h"
#include "tools/Channelliste.h"
#include "tools/nChannelliste.h"

#include <QLabel>
#include <QPushButton>

// Plays the user in the client's windows while WireClient objects act as other people on the same
// server, so that an action is checked at both ends: as raw lines on the wire and as text, nicks
// and titles in the windows. The tests mostly open a window, wait for it and go on with typed text
// or mouse clicks. What the server causes in a window arrives through the event loop, so such
// checks poll for up to kWaitMs instead of reading once. Server and client keep the same members
// in different orders, join order on the server and alphabetical in the window, and the expected
// strings differ accordingly.
TEST_F(EndToEndTest, ChannelChatGoesBothWays)
{
    typeInConsole(QStringLiteral("join Lobby"));
    // The QPointer becomes null by itself if the window is destroyed while events run. The fatal
    // check after it is needed because the rest of the test dereferences the window.
    QPointer<mChannel> lobby = waitForChannel(QStringLiteral("Lobby"));
    ASSERT_NE(lobby, nullptr) << consoleText().toStdString();
    EXPECT_EQ(lobby->windowTitle(), QStringLiteral("Lobby"));
    EXPECT_TRUE(waitForLine(lobby->VexRTF(), QStringLiteral("[Topic] Willkommen bei Talkoria!")))
        << str(shownIn(lobby->VexRTF()));
    // Lotte is on the server before anybody joins, so the client makes two.
    EXPECT_TRUE(QTest::qWaitFor([&] { return nicksOf(lobby).size() == 2; }, kWaitMs));
    EXPECT_EQ(str(nicksOf(lobby)), "Lotte|Tester");

    WireClient &bea = person(QStringLiteral("Bea"));
    bea.send(QStringLiteral("cjLobby"));
    // The answer to a join holds the channel, its topic and then nick and digit pairs for those
    // already there. Bea is not among them; she learns of herself from the separate cj line.
    EXPECT_TRUE(bea.expect(QStringLiteral("cqLobby#Willkommen bei Talkoria!#Lotte#3#Tester#3")));
    EXPECT_TRUE(bea.expect(QStringLiteral("cjLobby#Bea#3")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return nicksOf(lobby).size() == 3; }, kWaitMs));
    EXPECT_EQ(str(nicksOf(lobby)), "Bea|Lotte|Tester");

    // A "#" in a line is text, not a field separator.
    bea.send(QStringLiteral("csLobby#Wer hat #3 und 50# gesehen?"));
    // The server puts the speaker's nick in as the second field and sends the line to the speaker
    // too: "csLobby#text" comes back as "csLobby#Bea#text". Whatever follows the second "#"
    // belongs to the text.
    EXPECT_TRUE(bea.expect(QStringLiteral("csLobby#Bea#Wer hat #3 und 50# gesehen?")));
    EXPECT_TRUE(waitForLine(lobby->VexRTF(), QStringLiteral("Bea: Wer hat #3 und 50# gesehen?")))
        << str(shownIn(lobby->VexRTF()));

    // The umlaut and the ß also check that the encoding is kept from the input box to the wire and
    // back into the window.
    typeInto(lobby->Text1(), QStringLiteral("Grüße an #alle"));
    EXPECT_TRUE(bea.expect(QStringLiteral("csLobby#Tester#Grüße an #alle")));
    EXPECT_TRUE(waitForLine(lobby->VexRTF(), QStringLiteral("Tester: Grüße an #alle")))
        << str(shownIn(lobby->VexRTF()));
    EXPECT_TRUE(lobby->Text1()->text().isEmpty());
    // Catches surplus lines, such as a message sent twice, which the single expectations above
    // would not notice.
    EXPECT_TRUE(bea.expectNothingPending());
}

TEST_F(EndToEndTest, PrivateDialogGoesBothWays)
{
    WireClient &bea = person(QStringLiteral("Bea"));
    // In a "us" line the nick is the addressee when sent and the speaker when received, so Bea
    // both sends and later gets "usTester#". The copy that confirms her own line differs only in
    // the capital S.
    bea.send(QStringLiteral("usTester#Hast du #5 gelesen?"));
    EXPECT_TRUE(bea.expect(QStringLiteral("uSTester#Hast du #5 gelesen?")));

    // The shipped options accept dialogs from everybody: the window opens, nothing waits in the
    // pre-dialog queue.
    QPointer<mDialog> dialog;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The lookup gives a negative index as long as there is no dialog task for Bea. It
            // runs again on every poll, and a task whose window does not exist yet simply keeps
            // the wait going.
            const int idx = prog().tasks().FindTaskByName(QStringLiteral("Bea"), TaskDialog);
            dialog = idx < 0 ? nullptr : DialogWindow(idx);
            return dialog != nullptr;
        },
        kWaitMs))
        << consoleText().toStdString();
    EXPECT_TRUE(waitForLine(dialog->VexRTF(), QStringLiteral("Bea: Hast du #5 gelesen?")))
        << str(shownIn(dialog->VexRTF()));
    EXPECT_EQ(vormeldung().ListCount(), 0);

    typeInto(dialog->Text1(), QStringLiteral("Ja, #5 ist gut – und #6?"));
    EXPECT_TRUE(bea.expect(QStringLiteral("usTester#Ja, #5 ist gut – und #6?")));
    EXPECT_TRUE(waitForLine(dialog->VexRTF(), QStringLiteral("Tester: Ja, #5 ist gut – und #6?")))
        << str(shownIn(dialog->VexRTF()));
    // Comparing the whole content proves that each line is shown once and in order; waitForLine
    // alone would also be content with a doubled line.
    EXPECT_EQ(str(shownIn(dialog->VexRTF())), "Bea: Hast du #5 gelesen?|Tester: Ja, #5 ist gut – und #6?");
    // The client asked the server about the partner when the window opened.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->windowTitle() == u"Bea - 127.0.0.1"; }, kWaitMs))
        << dialog->windowTitle().toStdString();
    EXPECT_TRUE(bea.expectNothingPending());
}

// Three wire clients are needed: two to be kicked and Dora, who stays and sees both kicks as a
// bystander.
TEST_F(EndToEndTest, AnOperatorKicksTwoMarkedUsersWithTheBar)
{
    typeInConsole(QStringLiteral("join Treff"));
    QPointer<mChannel> treff = waitForChannel(QStringLiteral("Treff"));
    ASSERT_NE(treff, nullptr) << consoleText().toStdString();
    WireClient &bea = person(QStringLiteral("Bea"));
    WireClient &carl = person(QStringLiteral("Carl"));
    WireClient &dora = person(QStringLiteral("Dora"));
    joins(bea, QStringLiteral("Bea"), QStringLiteral("Treff"));
    joins(carl, QStringLiteral("Carl"), QStringLiteral("Treff"));
    joins(dora, QStringLiteral("Dora"), QStringLiteral("Treff"));
    // All four must be listed before anything is clicked, since a nick sorted in later would shift
    // the rows the clicks are aimed at.
    ASSERT_TRUE(QTest::qWaitFor([&] { return nicksOf(treff).size() == 4; }, kWaitMs)) << str(nicksOf(treff));

    // The opener moderates the channel: the kick button is usable.
    VexButton *bar = treff->ShortButton();
    // The button is picked by position, so the caption is checked first; with another order of
    // buttons the test stops here instead of clicking the wrong one. The reference lets the poll
    // below read the current State.
    const VexButtonEntry &kick = bar->Buttons()[4];
    ASSERT_EQ(kick.Caption, QStringLiteral("Kick"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return kick.State == 0; }, kWaitMs));

    Userliste *list = treff->Userliste();
    // Gives the list room for ten rows so that each of the four nicks lies in the visible part and
    // can be hit.
    list->resize(160, 10 * list->RowHeight());
    // Item numbers start at 1, so the row's top is (r - 1) row heights down and half a height more
    // is its middle. With rows 20 pixels high, item 2 is clicked at y = 20 + 10 = 30.
    const auto rowOf = [&](const QString &nick) {
        const int r = list->GetItemID(nick);
        return QPoint(40, (r - 1) * list->RowHeight() + list->RowHeight() / 2);
    };
    QTest::mouseClick(list, Qt::LeftButton, {}, rowOf(QStringLiteral("Bea")));
    // Ctrl adds Carl to the selection instead of replacing Bea. Every marked nick in GetMark ends
    // with "#", the last one too.
    QTest::mouseClick(list, Qt::LeftButton, Qt::ControlModifier, rowOf(QStringLiteral("Carl")));
    ASSERT_EQ(list->GetMark(), QStringLiteral("Bea#Carl#"));

    // The buttons are areas inside one widget, so the click goes to the middle of the kick
    // button's rectangle.
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      QPoint((kick.Left + kick.Right) / 2, (kick.Top + kick.Bottom) / 2));
    // One click sends a separate kick for each marked nick, with the fields channel, kicked nick
    // and kicking nick.
    EXPECT_TRUE(dora.expect(QStringLiteral("ckTreff#Bea#Tester")));
    EXPECT_TRUE(dora.expect(QStringLiteral("ckTreff#Carl#Tester")));
    EXPECT_TRUE(bea.nextStartingWith(QStringLiteral("ckTreff#Bea#Tester")));
    EXPECT_TRUE(carl.nextStartingWith(QStringLiteral("ckTreff#Carl#Tester")));
    EXPECT_EQ(str(m_chat->channelMembers(QStringLiteral("Treff"))), "Tester|Dora");
    EXPECT_TRUE(QTest::qWaitFor([&] { return nicksOf(treff).size() == 2; }, kWaitMs)) << str(nicksOf(treff));
    EXPECT_EQ(str(nicksOf(treff)), "Dora|Tester");
    EXPECT_TRUE(waitForLineStarting(treff->VexRTF(), QStringLiteral("Bea wurde von Tester gekickt. ")))
        << str(shownIn(treff->VexRTF()));
    EXPECT_TRUE(waitForLineStarting(treff->VexRTF(), QStringLiteral("Carl wurde von Tester gekickt. ")));
    EXPECT_TRUE(dora.expectNothingPending());
}

// The channel window must outlive the server: it shows the loss, and the rejoin goes into the same
// window.
TEST_F(EndToEndTest, ALostConnectionIsRebuiltAndTheChannelsJoinedAgain)
{
    ASSERT_TRUE(prog().tables().OptionFlags[2]); // reconnect is on in the shipped options
    typeInConsole(QStringLiteral("join Lobby"));
    QPointer<mChannel> lobby = waitForChannel(QStringLiteral("Lobby"));
    ASSERT_NE(lobby, nullptr) << consoleText().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return nicksOf(lobby).contains(u"Tester"); }, kWaitMs));

    // The server goes away and at once comes back on the same port, with nobody logged in.
    const quint16 port = m_port;
    // The old server has to be gone before the new one starts, because both use the same port and
    // the client reconnects to that port.
    m_chat.reset();
    startServer(port);
    // A fatal assertion inside a helper only leaves the helper, so the test has to ask for it and
    // stop by itself.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(m_port, port);
    EXPECT_TRUE(waitForLine(lobby->VexRTF(), QStringLiteral("[Verbindung zum Server wurde getrennt]")))
        << str(shownIn(lobby->VexRTF()));
    EXPECT_TRUE(waitForLine(lobby->VexRTF(), QStringLiteral("[Du wirst in 15 Sekunden wiederverbunden]")));
    EXPECT_TRUE(
        consoleText().contains(QStringLiteral(":::Automatisches wiederverbinden eingeleitet (15 sek.)")));
    EXPECT_FALSE(srv().account().isConnected());
    ASSERT_TRUE(main().Timer3->isActive());
    EXPECT_EQ(main().ToolButton(QStringLiteral("1"))->text(), QStringLiteral("Verbinden"));
    // Bea joins while the client is still away. That makes her a witness of its return and puts
    // her before Tester in the server's member list.
    WireClient &bea = person(QStringLiteral("Bea"));
    joins(bea, QStringLiteral("Bea"), QStringLiteral("Lobby"));

    // The reconnect timer runs out.
    main().Timer3->stop();
    // Calling the handler directly saves the 15 seconds, and the timer was stopped first so that
    // it cannot fire a second time on its own.
    main().Timer3_Timer();
    ASSERT_TRUE(QTest::qWaitFor([this] { return srv().account().isLoggedIn(); }, kWaitMs))
        << consoleText().toStdString();
    EXPECT_TRUE(bea.expect(QStringLiteral("cjLobby#Tester#3")));
    EXPECT_EQ(str(m_chat->channelMembers(QStringLiteral("Lobby"))), "Lotte|Bea|Tester");
    // The rejoin must reuse the open window, not create a second one for Lobby.
    EXPECT_EQ(channelWindow(QStringLiteral("Lobby")), lobby.data());
    EXPECT_EQ(main().ToolButton(QStringLiteral("1"))->text(), QStringLiteral("Trennen"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return nicksOf(lobby).size() == 3; }, kWaitMs)) << str(nicksOf(lobby));
    EXPECT_EQ(str(nicksOf(lobby)), "Bea|Lotte|Tester");
    const QStringList shown = shownIn(lobby->VexRTF());
    const qsizetype lost = shown.indexOf(QStringLiteral("[Verbindung zum Server wurde getrennt]"));
    ASSERT_GE(lost, 0);
    // Protects the index accesses below, which reach up to lost + 4: with the loss at index 3, at
    // least eight lines must be there.
    ASSERT_GT(shown.size(), lost + 4) << str(shown);
    EXPECT_EQ(shown[lost + 1], QStringLiteral("[Du wirst in 15 Sekunden wiederverbunden]"));
    EXPECT_EQ(shown[lost + 2], QStringLiteral("[Verbindung zum Server wurde wieder aufgebaut]"));
    EXPECT_TRUE(shown[lost + 3].startsWith(u"Tester betritt Lobby. ")) << str(shown);
    EXPECT_EQ(shown[lost + 4], QStringLiteral("[Topic] Willkommen bei Talkoria!"));
    EXPECT_TRUE(bea.expectNothingPending());
}

// The channel list opens by itself after the login; the toolbar asks for it again, sorted by the
// stored column; a selection asks once for the channel's users and shows them with the friends
// among them; a double click, "&Join" and Enter in the name box join.
TEST_F(EndToEndTest, TheChannelListShowsTheChannelsAndJoinsTheChosenOne)
{
    ASSERT_TRUE(QTest::qWaitFor([] { return ChannelListWindow() != nullptr; }, kWaitMs));
    ASSERT_TRUE(
        QTest::qWaitFor([] { return ChannelListWindow()->Channelliste()->model().Count() == 3; }, kWaitMs));
    // The window that opened by itself is closed first, so that the one found later can only come
    // from the toolbar button.
    CloseChildWindow(ChannelListWindow());
    QApplication::processEvents();
    ASSERT_EQ(ChannelListWindow(), nullptr);

    // Sort settings and friends are set before the list is requested. Key 1 with order 0 gives the
    // names in ascending order.
    prog().tables().SortKeyS = 1;
    prog().tables().SortOrderS = 0;
    srv().people().setFriendList(QStringLiteral("#Lotte#"));
    prog().consoleState().MConsole = true; // the console shows every sent line
    main().ToolButton(QStringLiteral("2"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return ChannelListWindow() && ChannelListWindow()->Channelliste()->model().Count() == 3; },
        kWaitMs));
    nChannelliste *window = ChannelListWindow();
    Channelliste *list = window->Channelliste();
    EXPECT_EQ(list->model().pGetItemX(0, 0), QStringLiteral("Hilfe"));
    EXPECT_EQ(list->model().pGetItemX(1, 0), QStringLiteral("Lobby"));
    EXPECT_EQ(list->model().pGetItemX(2, 0), QStringLiteral("Plauderecke"));

    // Lobby is model row 1, but its row starts two row heights and 5 pixels down. With rows 20
    // pixels high the click lands at y = 40 + 5 + 10 = 55.
    const QPoint lobbyRow(30, 2 * list->RowHeight() + 5 + list->RowHeight() / 2);
    QTest::mouseClick(list, Qt::LeftButton, {}, lobbyRow);
    EXPECT_EQ(window->Topic()->toPlainText(), QStringLiteral("Willkommen bei Talkoria!"));
    // The users come from the server only after the click, hence the wait. Items in this list
    // count from 1, whereas the rows of the channel model count from 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Userliste()->Listcount() == 1; }, kWaitMs));
    EXPECT_EQ(window->Userliste()->Item(1), QStringLiteral("Lotte"));
    EXPECT_EQ(window->Label1()->text(), QStringLiteral("Lobby"));
    EXPECT_EQ(window->FriendsHere(), QStringLiteral("Lotte#"));
    EXPECT_EQ(list->model().pGetItemX(1, 5), QStringLiteral("001"));
    // Relies on MConsole, set above: each sent line appears in the console, so counting there
    // shows how often the server was asked.
    EXPECT_EQ(consoleText().count(QStringLiteral("[Client:] cuLobby")), 1);

    QTest::mouseDClick(list, Qt::LeftButton, {}, lobbyRow);
    QPointer<mChannel> lobby = waitForChannel(QStringLiteral("Lobby"));
    ASSERT_NE(lobby, nullptr) << consoleText().toStdString();
    window->Channelname()->setEditText(QStringLiteral("Hilfe"));
    window->Join()->click();
    ASSERT_NE(waitForChannel(QStringLiteral("Hilfe")), nullptr);
    // Neuland is not among the three listed channels, so this also covers joining by a name that
    // the list does not offer. The key goes to the combo box's line edit, where typing takes
    // place.
    window->Channelname()->setEditText(QStringLiteral("Neuland"));
    QTest::keyClick(window->Channelname()->lineEdit(), Qt::Key_Return);
    EXPECT_NE(waitForChannel(QStringLiteral("Neuland")), nullptr);
}
