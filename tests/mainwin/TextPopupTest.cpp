// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/ChatViewFixture.h"

#include "platform/Clipboard.h"

#include <QAction>
#include <QFile>
#include <QMenu>

#include <functional>

// Triggers the entries of the chat text's context menu and checks what they send, copy, save,
// clear or close. SetUp logs in, opens a channel at position 2 and a dialog at position 6 with one
// line of text each, and calls TextPopup, so that each test starts from the same two windows. A
// test picks its target with activate, triggers an action and then compares the lines that reached
// the server, the clipboard, the file questions, the message boxes and the window state.
class TextPopupTest : public ChatViewFixture
{
protected:
    void SetUp() override
    {
        ChatViewFixture::SetUp();
        // Emptied before the first text arrives, so that no entry of this table can act on lines
        // the tests compare word for word.
        prog().tables().WordMatch.clear();
        // A fatal failure in SetUp keeps googletest from running the test body, which would
        // otherwise use the two null views.
        ASSERT_TRUE(connectLoggedIn());
        // The tests repeat the positions 2 and 6 as plain numbers. The order of opening counts
        // too: the channel becomes m_windows[0], the dialog m_windows[1].
        channelView = openChat(TaskChannel, 2, QStringLiteral("#treff"));
        dialogView = openChat(TaskDialog, 6, QStringLiteral("Anna"));
        channelView->text(QStringLiteral("bob: im Channel"), 11);
        dialogView->text(QStringLiteral("Anna: im Dialog"), 20);
        main().TextPopup();
    }

    // The lines the client sends next: everything up to a marker line sent after them.
    QStringList sentLines() { return linesUntil(QStringLiteral("zz-marker")); }

    // Both views are null until SetUp has opened the chats, and this class does not delete them.
    VexRichText *channelView = nullptr;
    VexRichText *dialogView = nullptr;
};

// Separators are skipped, so adding or moving one does not fail this test, while a changed caption
// or order does.
TEST_F(TextPopupTest, EntriesInMenuOrder)
{
    QStringList captions;
    for (const QAction *a : main().PopupChanneltext->actions()) {
        if (!a->isSeparator())
            captions.append(a->text());
    }
    // The ampersands belong to the action's text, so a moved mnemonic letter fails the comparison
    // as well.
    EXPECT_EQ(captions, QStringList({QStringLiteral("Ben&utzer begrüßen"), QStringLiteral("&Kopieren"),
                                     QStringLiteral("&Einfügen"), QStringLiteral("&Speichern"),
                                     QStringLiteral("A&utosave"), QStringLiteral("&Clear"),
                                     QStringLiteral("&Rejoin"), QStringLiteral("&Optionen"),
                                     QStringLiteral("&Informationen"), QStringLiteral("S&chließen")}));
    EXPECT_EQ(main().Saveas->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_EQ(main().Optionen->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));
    EXPECT_EQ(main().Cloose->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    EXPECT_TRUE(main().Greet->isCheckable());
    EXPECT_EQ(main().TextPopup(), main().PopupChanneltext);
}

// Every entry acts on the window of the active task, and only where it fits its kind.
TEST_F(TextPopupTest, EachEntryActsOnTheActiveWindow)
{
    // One row of the table: before prepares the state, entry names the action, wire and check hold
    // the result. An empty before or check is skipped.
    struct Case
    {
        const char *name;
        int wTyp; // the active task's kind
        // Called when its row runs, so the action is read from the window then and not while the
        // table is being built.
        std::function<QAction *()> entry;
        std::function<void()> before;
        // The exact lines in their order; an empty list means that nothing may be sent. Pasting
        // "eins\r\n\r\nzwei\nDrei\r\n" into the channel has to give three lines, one each for
        // eins, zwei and Drei: both kinds of line end split the text and the blank line is
        // dropped.
        QStringList wire;
        std::function<void()> check;
    };
    MainMdi &m = main();
    ChatSlot &channel = slotOf(TaskChannel, 2);
    // The spy collects over the whole table, so a row that expects a signal has to take it out
    // again.
    QSignalSpy infos(&program().widgetUi().events(), &SessionEvents::userInfoRequested);
    // The rows share the windows and run in this order. The copy rows need the text that the clear
    // rows remove later, and each greet row starts from the state the one before it left.
    const std::vector<Case> cases = {
        {"copy channel",
         TaskChannel,
         [&] { return m.Copyin; },
         [&] {
             // A different text goes in first, so the channel's line found afterwards must come
             // from the copy.
             Clipboard::setText(QStringLiteral("vorher"));
             channelView->surface()->selectAll();
         },
         {},
         [&] { EXPECT_EQ(Clipboard::text(), QStringLiteral("bob: im Channel")); }},
        {"copy dialog",
         TaskDialog,
         [&] { return m.Copyin; },
         [&] { dialogView->surface()->selectAll(); },
         {},
         [&] { EXPECT_EQ(Clipboard::text(), QStringLiteral("Anna: im Dialog")); }},
        {"paste channel",
         TaskChannel,
         [&] { return m.Einfügen; },
         [&] { Clipboard::setText(QStringLiteral("eins\r\n\r\nzwei\nDrei\r\n")); },
         {QStringLiteral("cs#treff#eins"), QStringLiteral("cs#treff#zwei"), QStringLiteral("cs#treff#Drei")},
         {}},
        {"paste dialog",
         TaskDialog,
         [&] { return m.Einfügen; },
         [&] { Clipboard::setText(QStringLiteral("\r\nhallo Anna\r\n\r\n")); },
         {QStringLiteral("usAnna#hallo Anna")},
         {}},
        {"pasted text is sent as it stands",
         TaskChannel,
         [&] { return m.Einfügen; },
         [&] { Clipboard::setText(QStringLiteral("Wert /input")); },
         {QStringLiteral("cs#treff#Wert /input")},
         [&] { EXPECT_TRUE(m_boxes.empty()); }},
        {"pasted text loses the marks of filled-in values",
         TaskChannel,
         [&] { return m.Einfügen; },
         [&] { Clipboard::setText(QString::fromUtf16(u"Wert \uFDD0\uFDD1 Ende")); },
         {QStringLiteral("cs#treff#Wert  Ende")},
         {}},
        {"paste empty clipboard",
         TaskChannel,
         [&] { return m.Einfügen; },
         [&] { Clipboard::setText(QString()); },
         {},
         {}},
        {"save",
         TaskChannel,
         [&] { return m.Saveas; },
         [&] { m_fileAnswer = {}; },
         {},
         [&] { EXPECT_EQ(m_fileRequests.size(), 1u); }},
        {"clear channel",
         TaskChannel,
         [&] { return m.Clearit; },
         {},
         {},
         [&] {
             EXPECT_EQ(channelView->lineCount(), 0);
             // The dialog still has its line from SetUp here, because its own clear row comes
             // later.
             EXPECT_EQ(dialogView->lineCount(), 1);
         }},
        {"clear dialog",
         TaskDialog,
         [&] { return m.Clearit; },
         {},
         {},
         [&] { EXPECT_EQ(dialogView->lineCount(), 0); }},
        {"rejoin channel",
         TaskChannel,
         [&] { return m.Rejoinchan; },
         {},
         {QStringLiteral("cJ#treff"), QStringLiteral("cj#treff")},
         {}},
        {"rejoin on a dialog", TaskDialog, [&] { return m.Rejoinchan; }, {}, {}, {}},
        {"greet on",
         TaskChannel,
         [&] { return m.Greet; },
         [&] { channel.Greet = false; },
         {},
         [&] {
             // The flag in the slot and the tick in the menu are two states that have to change
             // together.
             EXPECT_TRUE(channel.Greet);
             EXPECT_TRUE(m.Greet->isChecked());
         }},
        {"greet off again",
         TaskChannel,
         [&] { return m.Greet; },
         {},
         {},
         [&] {
             // This row has no preparation: it relies on the true left by the row before and would
             // switch the flag on if run alone.
             EXPECT_FALSE(channel.Greet);
             EXPECT_FALSE(m.Greet->isChecked());
         }},
        {"greet on a dialog",
         TaskDialog,
         [&] { return m.Greet; },
         {},
         {},
         [&] {
             // The flag was left off by the row before, so a toggle that hit the channel instead
             // of the dialog would show here.
             EXPECT_FALSE(channel.Greet);
             EXPECT_FALSE(slotOf(TaskDialog, 6).Greet);
         }},
        {"user info dialog",
         TaskDialog,
         [&] { return m.Informationen2; },
         {},
         {},
         [&] {
             // Guards takeFirst, which must not be called on an empty list. The assertion leaves
             // just this lambda, and the loop goes on.
             ASSERT_EQ(infos.size(), 1);
             // Taking the signal out leaves the spy empty for the channel row, which expects zero.
             EXPECT_EQ(infos.takeFirst().at(0).toString(), QStringLiteral("Anna"));
         }},
        {"user info on a channel",
         TaskChannel,
         [&] { return m.Informationen2; },
         {},
         {},
         [&] { EXPECT_EQ(infos.size(), 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        activate(c.wTyp, c.wTyp == TaskChannel ? 2 : 6);
        // Cleared for each row so that "save" counts its own request. The message boxes are kept
        // and checked once after the loop.
        m_fileRequests.clear();
        // Calling an empty std::function would throw.
        if (c.before)
            c.before();
        c.entry()->trigger();
        // Read in every row, even where nothing is expected, so that a stray line fails its own
        // row and not the next one.
        EXPECT_EQ(sentLines(), c.wire);
        if (c.check)
            c.check();
    }
    EXPECT_TRUE(m_boxes.empty());
}

// Without a chat window at the active position, or with its slot freed, nothing happens.
TEST_F(TextPopupTest, OtherTasksDoNothing)
{
    // Gives the paste entry something it could send by mistake.
    Clipboard::setText(QStringLiteral("eins"));
    // Optionen is left out because it opens the options dialog whatever window is active.
    const auto everyEntry = [this] {
        for (QAction *a : {main().Copyin, main().Einfügen, main().Saveas, main().Autologing, main().Clearit,
                           main().Rejoinchan, main().Greet, main().Informationen2, main().Cloose})
            a->trigger();
    };
    activate(TaskConsole, 0);
    everyEntry();
    main().w = 21;
    everyEntry();
    activate(TaskChannel, 2);
    // The window and its view still exist; just the slot is marked as free. The entries therefore
    // have to look at the slot and not merely at the window.
    slotOf(TaskChannel, 2).Busy = false;
    channelView->surface()->selectAll();
    Clipboard::setText(QStringLiteral("eins"));
    main().Einfügen->trigger();
    main().Rejoinchan->trigger();
    main().Saveas->trigger();
    main().Autologing->trigger();

    // The first reading of the sent lines in this test, so it covers all the triggers above at
    // once.
    EXPECT_TRUE(sentLines().isEmpty());
    EXPECT_TRUE(m_fileRequests.empty());
    EXPECT_EQ(channelView->lineCount(), 1);
    EXPECT_EQ(dialogView->lineCount(), 1);
    EXPECT_EQ(Clipboard::text(), QStringLiteral("eins"));
    EXPECT_FALSE(channelView->AutoSave);
    EXPECT_FALSE(slotOf(TaskChannel, 2).AutoSave);
    EXPECT_FALSE(dialogView->AutoSave);
    // The close entry was among those triggered, yet both windows have to stay open.
    EXPECT_TRUE(m_windows[0]->isVisible());
    EXPECT_TRUE(m_windows[1]->isVisible());
}

// Switching autosave on for a chat never saved asks for the file; from then on every line
// goes into it, until it is switched off.
TEST_F(TextPopupTest, AutosaveSwitch)
{
    activate(TaskDialog, 6);
    const QString path = m_dir->filePath(QStringLiteral("anna.txt"));
    // The prepared answer to the file question has to be in place before the trigger that asks it.
    m_fileAnswer = {true, path, 3};
    main().Autologing->trigger();
    EXPECT_TRUE(dialogView->AutoSave);
    // The switch is kept in the view and in the slot, and both have to agree.
    EXPECT_TRUE(slotOf(TaskDialog, 6).AutoSave);
    EXPECT_TRUE(main().Autologing->isChecked());
    EXPECT_EQ(m_fileRequests.size(), 1u);
    EXPECT_TRUE(dialogView->storedLine(dialogView->lineCount() - 1)
                    .contains(QStringLiteral("[Kovra] Autosave wurde aktiviert.")));

    dialogView->text(QStringLiteral("Anna: noch was"), 20);
    QCoreApplication::processEvents();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file begins with the line that was there before the switch, so the existing text is
    // written first, then the notice and each new line, all ended by \r\n.
    EXPECT_EQ(f.readAll(),
              QByteArray("Anna: im Dialog\r\n[Kovra] Autosave wurde aktiviert.\r\nAnna: noch was\r\n"));
    // An open QFile cannot be opened again, so it is closed before the next reading.
    f.close();

    main().Autologing->trigger();
    EXPECT_FALSE(dialogView->AutoSave);
    EXPECT_FALSE(slotOf(TaskDialog, 6).AutoSave);
    EXPECT_FALSE(main().Autologing->isChecked());
    EXPECT_TRUE(dialogView->storedLine(dialogView->lineCount() - 1)
                    .contains(QStringLiteral("[Kovra] Autosave wurde deaktiviert.")));
    // Reaches the view but not the file while autosave is off.
    dialogView->text(QStringLiteral("Anna: nicht mehr"), 20);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("nicht mehr"));
    f.close();

    // Switched on again with a file known: written at once, no question.
    main().Autologing->trigger();
    EXPECT_EQ(m_fileRequests.size(), 1u);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The line added while autosave was off is in the file now: switching on writes the text
    // already in the view, not just what follows.
    EXPECT_TRUE(f.readAll().contains("nicht mehr"));
    EXPECT_TRUE(m_boxes.empty());
}

// Optionen works without a chat having been activated, while Cloose hides the window of the active
// task and leaves the other one open.
TEST_F(TextPopupTest, OptionsAndClose)
{
    main().Optionen->trigger();
    EXPECT_TRUE(prog().options().isVisible());
    EXPECT_EQ(prog().options().currentFrame(), aOptionen::DerXTrick(4));

    activate(TaskDialog, 6);
    main().Cloose->trigger();
    EXPECT_FALSE(m_windows[1]->isVisible());
    EXPECT_TRUE(m_windows[0]->isVisible());
}
