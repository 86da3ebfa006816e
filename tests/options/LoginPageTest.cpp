// SPDX-License-Identifier: GPL-2.0-or-later
#include "protocol/ProtocolFixture.h"
#include "support/MainLoadedFixture.h"
#include "testserver/ChatServer.h"

#include "chat/ChatSlots.h"
#include "common/WebOpen.h"
#include "core/chat/Slots.h"
#include "core/common/Settings.h"
#include "core/options/SettingsTables.h"
#include "core/platform/Files.h"
#include "core/platform/Registry.h"
#include "core/protocol/ConnectionKeeper.h"
#include "core/protocol/Handshake.h"
#include "mainwin/MainMdi.h"
#include "options/aOptionen.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The result of QString::count is narrowed to int so that it can be subtracted from and compared
// with plain ints.
int countOf(const QString &text, const QString &part)
{
    return int(text.count(part));
}

} // namespace

// Drives the login page of the options dialog with real key and mouse events and watches both
// ends: the page's widgets and console on one side, the lines arriving at a scripted server on the
// other. A test normally writes a server list, loads it, types nick and password and then triggers
// the login. The server list file is only read by LoadServerList, so writing it has no effect
// until that is called.
class LoginPageTest : public MainLoadedFixture<ProtocolFixture>
{
protected:
    QComboBox *nickBox() { return options().Com2[0]; }
    QComboBox *serverBox() { return options().Com2[1]; }

    // Each line of the text is host, port and name, separated by semicolons.
    void writeServerText(const QByteArray &text)
    {
        ASSERT_TRUE(Files::writeAll(path(QStringLiteral("inis/server.txt")), text));
    }
    // The scripted server as the only entry of the server list.
    void useScriptedServer()
    {
        // The port is asked from the running server, so no fixed port has to be free on the
        // machine.
        writeServerText("127.0.0.1;" + QByteArray::number(m_server.port()) + ";Testserver");
        options().LoadServerList();
    }
    // Nick, Enter (on to the password box), password.
    void typeLogin(const QString &nick, const QString &password)
    {
        // Key clicks insert into what is already there, so the old nick has to go first.
        nickBox()->setEditText(QString());
        QTest::keyClicks(nickBox()->lineEdit(), nick);
        QTest::keyClick(nickBox()->lineEdit(), Qt::Key_Return);
        // Cleared only after the nick is complete, because a nick that matches a stored profile
        // fills in that profile's password.
        options().Com3->clear();
        QTest::keyClicks(options().Com3, password);
    }
    QStringList serverRows()
    {
        QStringList rows;
        for (int i = 0; i < serverBox()->count(); ++i)
            rows << serverBox()->itemText(i);
        return rows;
    }
};

TEST_F(LoginPageTest, EnterInThePasswordBoxLogsInWithHandshakeAndPassword)
{
    useScriptedServer();
    typeLogin(QStringLiteral("Tester"), QStringLiteral("geheim"));
    // Enter in the nickname box only moved on to the password box.
    EXPECT_FALSE(m_server.waitForClient(100));
    // By default an editable Qt combo box adds its text as an item on Enter. The page must not let
    // that happen, or nicks without a profile would appear in the list.
    EXPECT_EQ(nickBox()->count(), 0);

    QTest::keyClick(options().Com3, Qt::Key_Return);
    EXPECT_TRUE(consoleText().contains(QStringLiteral(":::Verbindung zum Server Testserver\r\n")));
    EXPECT_FALSE(options().isVisible());
    ASSERT_TRUE(m_server.waitForClient());
    // The client opens the talk by itself with these four lines, in this order, before the server
    // has said anything.
    for (const QString &line :
         {QStringLiteral("s#1"), clientInfoLine(), QStringLiteral("sn"), QStringLiteral("suTester")})
        EXPECT_TRUE(m_server.expectLine(line));
    EXPECT_EQ(options().com1[0]->text(), QStringLiteral("Vom Server &trennen"));
    EXPECT_FALSE(nickBox()->isEnabled());
    EXPECT_FALSE(serverBox()->isEnabled());
    EXPECT_FALSE(options().Com3->isEnabled());

    // The text after "sh" is the server's challenge. The client answers with the digest of that
    // text and its key, again behind "sh".
    m_server.sendLine(QStringLiteral("shAbCdEf0123"));
    EXPECT_TRUE(
        m_server.expectLine(QStringLiteral("sh") + HandshakeDigest(QStringLiteral("AbCdEf0123"), ClientKey)));
    // "sp" asks for the password, which comes back directly behind the same two letters.
    m_server.sendLine(QStringLiteral("sp"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("spgeheim")));
    m_server.sendLine(QStringLiteral("sl1#Tester#0123456789abcdef"));
    // These five lines are the client's reaction to the accepted login and are expected in exactly
    // this order.
    for (const char *line : {"bx", "sw", "sv", "sz", "sd1"})
        EXPECT_TRUE(m_server.expectLine(QString::fromLatin1(line)));

    const QString console = consoleText();
    qsizetype at = 0;
    for (const char *line :
         {"...Verbindung aufgebaut", "...Userlisten vorbereitet", "...Handshake senden", "...Sende Kennwort",
          "...Registrierter Benutzer", "...Login bestätigt und akzeptiert"}) {
        // Each search starts at the hit before it, so the lines must appear in the listed order. A
        // missing line gives -1 and fails the check, and the maximum below keeps the position so
        // that the remaining lines are still tested properly.
        const qsizetype next = console.indexOf(QString::fromUtf8(line) + QStringLiteral("\r\n"), at);
        EXPECT_GE(next, at) << line;
        at = std::max(at, next);
    }
    // The accepted login is remembered as the last used profile.
    EXPECT_EQ(ReadIni(prog().paths().UsersPfad, QStringLiteral("Profil"), QStringLiteral("Nick0")),
              QStringLiteral("Tester"));

    // The server hangs up and no reconnect is wanted: the page is back, ready for the next login.
    prog().tables().OptionFlags[2] = false;
    m_server.dropConnection();
    ASSERT_TRUE(waitForConsole(QStringLiteral("---Verbindung getrennt")));
    EXPECT_EQ(options().com1[0]->text(), QStringLiteral("Zum Server &verbinden"));
    EXPECT_TRUE(nickBox()->isEnabled());
    EXPECT_TRUE(serverBox()->isEnabled());
    EXPECT_TRUE(options().Com3->isEnabled());
    EXPECT_TRUE(options().isVisible());
    // Frame 0 has to be the one shown, so that the user lands on the login page and not on the
    // page last visited.
    EXPECT_EQ(options().currentFrame(), 0);
}

TEST_F(LoginPageTest, TheConnectButtonLogsInAndThenDisconnects)
{
    useScriptedServer();
    typeLogin(QStringLiteral("Bea"), QStringLiteral("pw"));
    QTest::mouseClick(options().com1[0], Qt::LeftButton);
    ASSERT_TRUE(m_server.waitForClient());
    for (const QString &line :
         {QStringLiteral("s#1"), clientInfoLine(), QStringLiteral("sn"), QStringLiteral("suBea")})
        EXPECT_TRUE(m_server.expectLine(line));

    // The same button now disconnects, because the page is in its connected state. The client says
    // goodbye with "se" before it closes the connection.
    QTest::mouseClick(options().com1[0], Qt::LeftButton);
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("se")));
    EXPECT_TRUE(m_server.waitForDisconnect());
    EXPECT_EQ(options().com1[0]->text(), QStringLiteral("Zum Server &verbinden"));
}

// Connected, neither the options dialog's first key nor "Verbinden" drops the connection unasked.
TEST_F(LoginPageTest, WhileConnectedNoSingleKeyOrMenuEntryDisconnects)
{
    useScriptedServer();
    typeLogin(QStringLiteral("Bea"), QStringLiteral("pw"));
    QTest::keyClick(options().Com3, Qt::Key_Return);
    ASSERT_TRUE(m_server.waitForClient());
    ASSERT_TRUE(m_server.nextLineStartingWith(QStringLiteral("su")));
    // Arrival of the nick at the server does not mean the page has caught up. The locked nick box
    // is the sign that it has switched to its connected state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !nickBox()->isEnabled(); }));
    // With this option set and a channel open, the question asked further down has to mention the
    // chat windows.
    prog().tables().OptionFlags[OptionCloseOnConnect] = true;
    OpenChannel(program().session(), QStringLiteral("Lobby"));
    // Without an open channel window the later check that "Nein" keeps it would prove nothing.
    ASSERT_NE(ChannelWindow(program().session().ChannelIndexOf(QStringLiteral("Lobby"))), nullptr);

    // The login hid the dialog, so it has to be shown again before it can take focus.
    options().show();
    options().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&options()));
    // The dialog's own focus: the offscreen platform may leave no window of the program active.
    QWidget *focus = options().focusWidget();
    EXPECT_EQ(focus, options().List1);
    ASSERT_NE(focus, nullptr);
    // Space and Enter are the keys that would press a focused or default button. With the focus on
    // the list neither may reach the disconnect button.
    QTest::keyClick(focus, Qt::Key_Space);
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_TRUE(srv().account().isConnected());

    // "Verbinden" asks first, saying the windows go; "Nein" keeps connection and windows.
    m_boxes.clear();
    // The answer has to be queued before the menu entry is triggered, as the question is already
    // answered when trigger() returns.
    answerNext({BtnNo, true, QString()});
    main().hVerbinden->trigger();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].text.contains(QStringLiteral("Chatfenster geschlossen")));
    EXPECT_TRUE(srv().account().isConnected());
    EXPECT_EQ(m_server.connectionCount(), 1);
    EXPECT_NE(ChannelWindow(program().session().ChannelIndexOf(QStringLiteral("Lobby"))), nullptr);

    // "Ja" connects anew.
    answerNext({BtnYes, true, QString()});
    main().hVerbinden->trigger();
    // The count covers every connection the server has accepted, so 2 means a new one was made and
    // not that the old one lived on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_server.connectionCount() == 2; }));
}

TEST_F(LoginPageTest, ForbiddenAndEmptyNicknamesAreRefusedWithTheirBoxAndSendNothing)
{
    useScriptedServer();
    struct Case
    {
        const char *nick;
        const char *text;
    };
    // The word is refused in either case, inside a longer name, and with a sign standing in for a
    // letter. The empty nick has a message of its own.
    const Case cases[] = {
        {"Sexy", "Dieser Nickname ist verboten!"}, {"SEXY", "Dieser Nickname ist verboten!"},
        {"x$ex", "Dieser Nickname ist verboten!"}, {"Hitlerfan", "Dieser Nickname ist verboten!"},
        {"", "Gib einen Nicknamen ein!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nick);
        m_boxes.clear();
        // Hidden before each attempt, so that finding the dialog visible afterwards shows that the
        // refusal brought it back.
        options().hide();
        typeLogin(QString::fromUtf8(c.nick), QStringLiteral("pw"));
        QTest::keyClick(options().Com3, Qt::Key_Return);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(m_boxes[0].title, QStringLiteral("ERROR"));
        EXPECT_EQ(m_boxes[0].kind, int(KindMessage));
        EXPECT_EQ(m_boxes[0].icon, int(Icon2));
        EXPECT_EQ(m_boxes[0].bar, int(BarOk));
        EXPECT_TRUE(options().isVisible());
    }
    EXPECT_FALSE(m_server.waitForClient(200));
    // The refusal has to come before the console announces a connection, and not just before the
    // socket is opened.
    EXPECT_FALSE(consoleText().contains(QStringLiteral(":::Verbindung zum Server")));
}

TEST_F(LoginPageTest, NicknameFilter)
{
    // "Essex-Fan" is the one name of this loop that is refused, since "sex" sits inside it. The
    // empty nick passes the filter; it is turned down elsewhere with another message.
    for (const char *nick : {"Alex", "Bea", "", "Essex-Fan"})
        EXPECT_EQ(aOptionen::Erlaubt(QString::fromUtf8(nick)),
                  QString::fromUtf8(nick) != QLatin1String("Essex-Fan"))
            << nick;
    for (const char *nick : {"Sexy", "gEiLer", "se><y", "Idiot", "slut"})
        EXPECT_FALSE(aOptionen::Erlaubt(QString::fromUtf8(nick))) << nick;
}

// No server file is written here, so the page falls back to the built-in text.
TEST_F(LoginPageTest, BuiltInServerTextGivesOneRow)
{
    EXPECT_EQ(serverRows(), QStringList{QStringLiteral("Talkoria")});
    EXPECT_EQ(serverBox()->currentIndex(), 0);
    const ServerEntry &e = prog().tables().ServerTable[0];
    EXPECT_EQ(e.Name, QStringLiteral("Talkoria"));
    EXPECT_EQ(e.Host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(e.Port, 7000);
    // These two look up the selected row, so they must agree with entry 0 of the table.
    EXPECT_EQ(GetServerHost(prog().session()), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(GetServerPort(prog().session()), 7000);
    EXPECT_TRUE(consoleText().contains(
        QStringLiteral(":::Lade Parameter vom Quelmo-Server\r\n:::Parameter verarbeitet\r\n")));
}

TEST_F(LoginPageTest, RememberedServerIsSelectedIgnoringCase)
{
    writeServerText("10.0.0.1;7001;Eins\r\n10.0.0.2;7002;Zwei\r\n10.0.0.3;7003;Drei\r\n");
    struct Case
    {
        const char *remembered;
        int row;
    };
    for (const Case &c : {Case{"ZWEI", 1}, Case{"drei", 2}, Case{"Nirgends", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.remembered);
        // Set before loading, because the row is chosen while the list is being filled. A name
        // that is not in the list, or none at all, selects row 0.
        main().ServernameX = QString::fromUtf8(c.remembered);
        options().LoadServerList();
        EXPECT_EQ(serverRows(), QStringList({"Eins", "Zwei", "Drei"}));
        EXPECT_EQ(serverBox()->currentIndex(), c.row);
    }
    EXPECT_EQ(prog().tables().ServerTable[2].Host, QStringLiteral("10.0.0.3"));
    EXPECT_EQ(prog().tables().ServerTable[2].Port, 7003);
}

TEST_F(LoginPageTest, BadServerTextIsReportedAndRetriedTwelvePassesInAll)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        const char *error; // "" for a text too short to hold a server
        QStringList rows;
    };
    QByteArray twelve;
    QStringList eleven;
    for (int i = 1; i <= 12; ++i) {
        // Twelve valid lines, one more than the list takes. S1 to S11 are kept and the twelfth is
        // reported as an error.
        twelve += "10.0.0." + QByteArray::number(i) + ";7000;S" + QByteArray::number(i) + "\n";
        if (i <= 11)
            eleven << QStringLiteral("S%1").arg(i);
    }
    // Rows read before the faulty line stay in the list: "Gut" survives the bad port after it.
    // 70000 is above 65535, the highest port number, and so gives no row.
    const Case cases[] = {
        {"port not a number", "10.0.0.1;7000;Gut\n10.0.0.2;x;Schlecht", "---Parameter Error 13", {"Gut"}},
        {"port beyond 16 bits", "10.0.0.1;70000;Weit", "---Parameter Error 6", {}},
        {"one field only", "nur ein Feld", "---Parameter Error 9", {}},
        {"twelve servers", twelve, "---Parameter Error 9", eleven},
        {"empty text", "", "", {"Talkoria"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the built-in list.
        QFile::remove(path(QStringLiteral("inis/server.txt")));
        options().LoadServerList();
        writeServerText(c.text);
        // Taken after the built-in list was loaded, so the lines of that load do not count for the
        // case.
        const QString before = consoleText();
        options().LoadServerList();
        const QString after = consoleText();
        // The console only grows, so the number of new lines is the count afterwards minus the
        // count before. Including the line end keeps longer lines with the same beginning out of
        // the count.
        const auto added = [&](const QString &line) {
            return countOf(after, line + QStringLiteral("\r\n")) -
                   countOf(before, line + QStringLiteral("\r\n"));
        };
        EXPECT_EQ(added(QStringLiteral(":::Lade Parameter vom Quelmo-Server")), 12);
        EXPECT_EQ(added(QStringLiteral(":::Parameter verarbeitet")), 12);
        if (*c.error) {
            // One less than the number of passes: 12 loads are announced and 12 are reported as
            // processed, but only 11 carry the error line.
            EXPECT_EQ(added(QString::fromLatin1(c.error)), 11);
        }
        EXPECT_EQ(serverRows(), c.rows);
    }
}

TEST_F(LoginPageTest, WithoutAServerListTheLoginIsNotStarted)
{
    // The state before any server list is loaded: the server box holds only "Serverliste...".
    serverBox()->clear();
    // The table is emptied along with the box, so no host from the list loaded at start can be
    // used for a connection.
    prog().tables().ServerTable = {};
    options().ServerCombo.append(QStringLiteral("Serverliste..."));
    options().ServerComboText = options().ServerCombo.constFirst();
    EXPECT_EQ(QString(options().ServerComboText), QStringLiteral("Serverliste..."));
    options().hide();
    typeLogin(QStringLiteral("Tester"), QStringLiteral("pw"));
    options().TryConnection();
    // The announcement ends without a server name, since no row is chosen, and the complaint
    // follows directly after it.
    EXPECT_TRUE(consoleText().contains(
        QStringLiteral(":::Verbindung zum Server \r\n---Serverliste wurde noch nicht geladen !\r\n")));
    EXPECT_TRUE(options().isVisible());
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(m_server.waitForClient(200));
}

TEST_F(LoginPageTest, ChoosingAServerRemembersItUnlessItsNameEndsWithADot)
{
    writeServerText("10.0.0.1;7001;Eins\n10.0.0.2;7002;Wartung.\n10.0.0.3;7003;Drei\n");
    options().LoadServerList();
    // The order of the picks matters. "Wartung." is chosen after "Drei", so an unchanged registry
    // value shows that the name with the dot was skipped.
    for (const auto &[row, remembered] : {std::pair{2, "Drei"}, std::pair{1, "Drei"}, std::pair{0, "Eins"}}) {
        serverBox()->setCurrentIndex(row);
        // QComboBox emits activated() only for a choice by the user, not for setCurrentIndex(), so
        // the test has to send it.
        emit serverBox()->activated(row);
        EXPECT_EQ(program().registry().getValue(QStringLiteral("ServernameX")),
                  QString::fromUtf8(remembered));
    }
    // The main window's copy is read at the next start only.
    EXPECT_EQ(main().ServernameX, QString());
}

TEST_F(LoginPageTest, ChoosingASavedNickFillsPasswordAndSaveFlag)
{
    // A reference, because the test later reads a flag which the page changes in this very table.
    auto &table = prog().tables().ProfileTable;
    table[1] = {QStringLiteral("Bea"), QStringLiteral("pw1"), false};
    table[2] = {QStringLiteral("Carl"), QStringLiteral("pw2"), true};
    // Profiles count from 1 and rows from 0: row 0 belongs to table[1] and row 1 to table[2].
    options().SetNickList({QStringLiteral("Bea"), QStringLiteral("Carl")});

    nickBox()->setCurrentIndex(0);
    emit nickBox()->activated(0);
    EXPECT_EQ(options().Com3->text(), QStringLiteral("pw1"));
    EXPECT_FALSE(options().Check3->isChecked());
    EXPECT_TRUE(options().Command8->isEnabled());

    // A nick that is no profile takes back the profile's password and ticks the save flag; a
    // password typed after that stays, whatever keys reach the nick box.
    nickBox()->setEditText(QString());
    QTest::keyClicks(nickBox()->lineEdit(), QStringLiteral("Neu"));
    EXPECT_EQ(options().Com3->text(), QString());
    EXPECT_TRUE(options().Check3->isChecked());
    EXPECT_FALSE(options().Command8->isEnabled());
    options().Com3->setText(QStringLiteral("getippt"));
    // End and Shift+Tab reach the nick box without changing its text, so they must not be taken
    // for a new nick that resets the password.
    QTest::keyClick(nickBox()->lineEdit(), Qt::Key_End);
    QTest::keyClick(nickBox()->lineEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(options().Com3->text(), QStringLiteral("getippt"));
    // This does change the text, from "Neu" to "Neue". As neither is a profile, there is no
    // profile password to take back and the typed one stays.
    QTest::keyClicks(nickBox()->lineEdit(), QStringLiteral("e"));
    EXPECT_EQ(options().Com3->text(), QStringLiteral("getippt"));

    // Typed in other case, the profile still fills the boxes; the delete button wants the exact nick.
    nickBox()->setEditText(QString());
    QTest::keyClicks(nickBox()->lineEdit(), QStringLiteral("carl"));
    EXPECT_EQ(options().Com3->text(), QStringLiteral("pw2"));
    EXPECT_TRUE(options().Check3->isChecked());
    EXPECT_FALSE(options().Command8->isEnabled());

    // Unticking "Kennwort speichern" changes the profile's flag, not the file.
    nickBox()->setEditText(QStringLiteral("Carl"));
    // On the box itself: a wide check box takes clicks only on its box and caption.
    QTest::mouseClick(options().Check3, Qt::LeftButton, {}, QPoint(8, options().Check3->height() / 2));
    EXPECT_FALSE(table[2].KSav);
    // The profile file must not even exist yet, which shows that the click changed only the table
    // in memory.
    EXPECT_FALSE(Files::fileLength(prog().paths().UsersPfad));
}

// However nick and password were typed, the login sends what the password box shows.
TEST_F(LoginPageTest, TheLoginSendsThePasswordTheBoxShowsWhateverTheKeyOrder)
{
    enum class Finish { BackToNickThenButton, AltVInTheNickBox, EnterInThePasswordBox };
    struct Case
    {
        const char *name;
        const char *nick;
        const char *typedPassword; // nullptr: the profile's password is kept
        Finish finish;
        const char *sent;
    };
    // The typed nick "bea" has to find the profile "Bea" and send its password. With "anders"
    // typed over it, the stored password must not come back when the focus returns to the nick
    // box.
    const Case cases[] = {
        {"new nick, Shift+Tab back to the nick", "Neu", "geheim", Finish::BackToNickThenButton, "spgeheim"},
        {"new nick, Alt+V in the nick box", "Neu", "geheim", Finish::AltVInTheNickBox, "spgeheim"},
        {"stored nick, own password typed over it", "Bea", "anders", Finish::BackToNickThenButton,
         "spanders"},
        {"stored nick, its password", "bea", nullptr, Finish::AltVInTheNickBox, "sppw1"},
        {"stored nick, Enter in the password box", "Bea", nullptr, Finish::EnterInThePasswordBox, "sppw1"},
    };
    prog().tables().ProfileTable[1] = {QStringLiteral("Bea"), QStringLiteral("pw1"), true};
    options().SetNickList({QStringLiteral("Bea")});
    useScriptedServer();
    // The console keeps the lines of earlier passes, so each pass waits until the number of
    // disconnect lines has reached the number of logins ended so far.
    int ended = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        options().show();
        options().activateWindow();
        QLineEdit *nickLine = nickBox()->lineEdit();
        nickBox()->setEditText(QString());
        options().Com3->clear();
        QTest::keyClicks(nickLine, QString::fromUtf8(c.nick));
        QTest::keyClick(nickLine, Qt::Key_Tab);
        if (c.typedPassword) {
            // The stored nick has filled the box already, and typing would add to that password
            // instead of replacing it.
            options().Com3->clear();
            QTest::keyClicks(options().Com3, QString::fromUtf8(c.typedPassword));
        }
        // Shift+Tab is let go in the nick box it moved to.
        QTest::keyPress(options().Com3, Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyRelease(nickLine, Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyRelease(nickLine, Qt::Key_Shift);
        const QString shown = options().Com3->text();
        // Checked before the login, so that a failure tells a wrong box content apart from a wrong
        // transmission.
        EXPECT_EQ(QStringLiteral("sp") + shown, QString::fromUtf8(c.sent));
        switch (c.finish) {
        case Finish::BackToNickThenButton:
            QTest::mouseClick(options().com1[0], Qt::LeftButton);
            break;
        case Finish::AltVInTheNickBox:
            // Alt+V is the shortcut of the button's caption, "Zum Server &verbinden", so it works
            // without the focus leaving the nick box.
            QTest::keyClick(nickLine, Qt::Key_V, Qt::AltModifier);
            break;
        case Finish::EnterInThePasswordBox:
            QTest::keyClick(options().Com3, Qt::Key_Return);
            break;
        }
        ASSERT_TRUE(m_server.waitForClient());
        ASSERT_TRUE(m_server.nextLineStartingWith(QStringLiteral("su")));
        // The scripted server asks for the password at once. The handshake is left out, as only
        // the answer to this request matters here.
        m_server.sendLine(QStringLiteral("sp"));
        EXPECT_TRUE(m_server.expectLine(QString::fromUtf8(c.sent)));
        m_server.dropConnection();
        prog().tables().OptionFlags[2] = false;
        ++ended;
        // The next pass can type only once the page has noticed the disconnect, because the boxes
        // are locked while connected.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return countOf(consoleText(), QStringLiteral("---Verbindung getrennt")) >= ended; }));
    }
}

// A login without a password waits for the server's decision: the console says so.
TEST_F(LoginPageTest, ALoginWithoutPasswordSaysWhyItWaits)
{
    useScriptedServer();
    typeLogin(QStringLiteral("Gast"), QString());
    QTest::keyClick(options().Com3, Qt::Key_Return);
    ASSERT_TRUE(m_server.waitForClient());
    ASSERT_TRUE(m_server.nextLineStartingWith(QStringLiteral("su")));
    m_server.sendLine(QStringLiteral("sp"));
    ASSERT_TRUE(waitForConsole(QStringLiteral("---Kein Kennwort eingegeben")));
    EXPECT_FALSE(consoleText().contains(QStringLiteral("...Sende Kennwort")));
    // Nothing may follow the request, not even an "sp" with nothing behind it.
    EXPECT_FALSE(m_server.nextLine(200));
}

TEST_F(LoginPageTest, DeletingAProfileMovesTheLaterOnesUp)
{
    auto &table = prog().tables().ProfileTable;
    const QStringList nicks = {"Anna", "Bea", "Carl", "Dora", "Emil"};
    for (int i = 0; i < nicks.size(); ++i)
        table[i + 1] = {nicks[i], QStringLiteral("pw") + nicks[i], true};
    // Entry 0 holds the last used profile, here a copy of Emil from entry 5.
    table[0] = table[5];
    options().SetNickList(nicks);
    nickBox()->setEditText(QStringLiteral("Carl"));
    EXPECT_TRUE(options().Command8->isEnabled());

    QTest::mouseClick(options().Command8, Qt::LeftButton);
    // Carl was entry 3. Dora moves from 4 to 3, Emil from 5 to 4, and entry 5 is emptied so that
    // Emil is not listed twice.
    EXPECT_EQ(table[3].Nick, QStringLiteral("Dora"));
    EXPECT_EQ(table[3].Kenn, QStringLiteral("pwDora"));
    EXPECT_EQ(table[4].Nick, QStringLiteral("Emil"));
    EXPECT_EQ(table[5].Nick, QString());
    QStringList listed;
    for (int i = 0; i < nickBox()->count(); ++i)
        listed << nickBox()->itemText(i);
    EXPECT_EQ(listed, QStringList({"Anna", "Bea", "Dora", "Emil"}));
    EXPECT_EQ(nickBox()->currentText(), QStringLiteral("Anna"));
    // The button stays usable because the nick now shown, Anna, is itself a stored profile.
    EXPECT_TRUE(options().Command8->isEnabled());
    const QString file = prog().paths().UsersPfad;
    EXPECT_EQ(ReadIni(file, QStringLiteral("Profil"), QStringLiteral("Nick3")), QStringLiteral("Dora"));
    EXPECT_EQ(ReadIni(file, QStringLiteral("Profil"), QStringLiteral("Nick5")), QString());
    // The last-used profile is kept, unless it is the one deleted.
    EXPECT_EQ(ReadIni(file, QStringLiteral("Profil"), QStringLiteral("Nick0")), QStringLiteral("Emil"));
    // Emil is now entry 4 and also the last used profile, so this delete has to clear both Nick4
    // and Nick0.
    nickBox()->setEditText(QStringLiteral("Emil"));
    QTest::mouseClick(options().Command8, Qt::LeftButton);
    EXPECT_EQ(ReadIni(file, QStringLiteral("Profil"), QStringLiteral("Nick0")), QString());
    EXPECT_EQ(ReadIni(file, QStringLiteral("Profil"), QStringLiteral("Nick4")), QString());
}

// The whole road against the local chat server: handshake digest and password are checked there.
TEST_F(LoginPageTest, LogsInAtTheLocalChatServer)
{
    testserver::ServerConfig config = testserver::ServerConfig::standard();
    config.botIntervalMs = 0;
    testserver::ChatServer server(config);
    // Port 0 lets the system pick a free port. The real number is known only after this call, so
    // the server list is written afterwards.
    ASSERT_TRUE(server.listen(0));
    writeServerText("127.0.0.1;" + QByteArray::number(server.serverPort()) + ";Lokal");
    options().LoadServerList();
    typeLogin(QStringLiteral("Tester"), QStringLiteral("test"));
    QTest::keyClick(options().Com3, Qt::Key_Return);
    ASSERT_TRUE(waitForConsole(QStringLiteral("...Login bestätigt und akzeptiert")));
    EXPECT_TRUE(srv().account().isLoggedIn());
    // The server's own list is checked as well as the client's state, so both ends have to agree
    // that the login took place.
    EXPECT_EQ(server.onlineNicks(), QStringList{QStringLiteral("Tester")});
    EXPECT_EQ(srv().account().nickname(), QStringLiteral("Tester"));
}

TEST_F(LoginPageTest, TheProtectButtonAndTheTermsNoticeOpenTheirPages)
{
    prog().tables().OptionFlags[26] = false; // the desktop's browser
    QPushButton *protect = options().com1[12];
    ASSERT_NE(protect, nullptr);
    EXPECT_EQ(protect->text(), QStringLiteral("Usernamen &schützen"));
    QLabel *notice = nullptr;
    // The notice is found by the beginning of its text, among the labels on the same page as the
    // nick box.
    for (QLabel *label : nickBox()->parentWidget()->findChildren<QLabel *>()) {
        if (label->text().startsWith(QStringLiteral("! Sie erkennen unsere Nutzungsbedingungen an")))
            notice = label;
    }
    ASSERT_NE(notice, nullptr);
    QTest::mouseClick(protect, Qt::LeftButton);
    QTest::mouseClick(notice, Qt::LeftButton);
    // The addresses are compared in the order of the clicks, each wrapped by RedirectAddress
    // instead of being opened directly.
    EXPECT_EQ(m_opened,
              (QStringList{RedirectAddress(kCommunityHost + QStringLiteral("/ext/registrieren.php")),
                           RedirectAddress(kCommunityHost + QStringLiteral("/hilfe/agb.php"))}));
}

// The automatic reconnect goes to the server the box shows: the page tells the keeper when the
// list is loaded, at each pick, and when a reload gives the picked row other values.
TEST_F(LoginPageTest, TheReconnectGoesToTheServerTheBoxShows)
{
    // Reads the keeper anew at each call, so every check below sees the address it would use at
    // that moment.
    const auto chosen = [this] {
        const ServerAddress &a = prog().session().keeper().chosenServer;
        return a.host + u':' + QString::number(a.port);
    };
    writeServerText("10.0.0.1;7001;Eins\n10.0.0.2;7002;Zwei\n");
    options().LoadServerList();
    EXPECT_EQ(chosen(), QStringLiteral("10.0.0.1:7001"));
    serverBox()->setCurrentIndex(1);
    emit serverBox()->activated(1);
    EXPECT_EQ(chosen(), QStringLiteral("10.0.0.2:7002"));
    // The new list has a single row, so the row picked before no longer exists. The keeper must
    // follow to the row now shown and not hold on to 10.0.0.2.
    writeServerText("10.0.0.9;7009;Neu\n");
    options().LoadServerList();
    EXPECT_EQ(chosen(), QStringLiteral("10.0.0.9:7009"));
    // The page's own lookup and the keeper's copy must name the same server, or a reconnect would
    // go elsewhere than a login by hand.
    EXPECT_EQ(chosen(),
              GetServerHost(prog().session()) + u':' + QString::number(GetServerPort(prog().session())));
}
