// SPDX-License-Identifier: GPL-2.0-or-later
#include "protocol/ProtocolFixture.h"

#include "chat/ChatSlots.h"
#include "core/chat/TaskTable.h"
#include "core/options/KovScript.h"
#include "core/protocol/ServerConnection.h"
#include "options/aOptionen.h"
#include "platform/Clipboard.h"
#include "tools/Channelliste.h"
#include "tools/nChannelliste.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTime>

#include <functional>

namespace {

// Runs console command lines through Verarbeite and checks both effects of a command: the text it
// adds to the console and the lines the test server receives. The run helper compares the console
// text before and after a command and hands back the difference, so a case reads as typed line
// against expected output. In the large command table earlier rows leave state behind for later
// ones, so the order of rows matters. Tests that watch the connection use the fixture's test
// server; the others need only local state such as options, clipboard, tasks or the compiled
// script.
const QString kCrLf = QStringLiteral("\r\n");
// Closes the console text after a command. body() cuts it off by its length, so a prompt of
// another length would shift the comparisons.
const QString kPrompt = QStringLiteral("H:\\Quelmo\\>");

// One typed line with the console text and the server lines it should cause. An empty wire list is
// not checked in the row itself; the linesUntil check after the loop stands for it.
struct CommandRow
{
    const char *typed;
    // What the console shows after the command, lines joined by CR LF; a message passed with
    // CR LF ends in an empty line.
    QString console;
    QStringList wire;
};

// Adds a CR LF after the last line too: {"a", "b"} gives "a\r\nb\r\n", and an empty entry gives a
// blank line. The literals hold umlauts, hence the conversion from UTF-8.
QString lines(std::initializer_list<const char *> texts)
{
    QStringList l;
    for (const char *t : texts)
        l << QString::fromUtf8(t);
    return l.join(kCrLf) + kCrLf;
}

} // namespace

class ConsoleCommandsTest : public ProtocolFixture
{
protected:
    // Runs one command line and returns what it added to the console (without the separator
    // in front and without the prompt).
    QString run(const QString &line)
    {
        const QString before = body();
        console().Verarbeite(line);
        const QString after = body();
        // A command that empties the console breaks the common beginning. The marker then makes a
        // comparison fail with the whole remaining text in view.
        if (!after.startsWith(before))
            return QStringLiteral("<console cleared> ") + after;
        // If the body was "X" and nick makes it "X\r\nNickname = Tester\r\n", cutting "X" and the
        // two separator characters leaves "Nickname = Tester\r\n". When nothing was printed, mid
        // starts at or behind the end and gives an empty string.
        return after.mid(before.size()).mid(2);
    }

    // The console text without the prompt line.
    QString body()
    {
        const QString t = consoleText();
        // The 2 stands for the CR LF in front of the prompt, so "X\r\n" followed by the prompt
        // becomes "X".
        return t.left(t.size() - kPrompt.size() - 2);
    }
};

// Every plain command of the console against what it prints and the lines it sends, in table order.
TEST_F(ConsoleCommandsTest, EveryCommandPrintsAndSendsItsLines)
{
    ASSERT_TRUE(connectLoggedIn());
    srv().account().setNickname(QStringLiteral("Tester"));
    // The ³ marks are printed as comma and blank, which turns this list into the "#, Anna, ##,
    // Bob, #" of the get IGNORE row.
    srv().people().setIgnoreList(QStringLiteral("#³Anna³##³Bob³#"));
    srv().account().setStatusValue(3);
    prog().tables().PersonalsTable[4].Text = QStringLiteral("Bin kurz weg");
    // These two entries are what the how row lists, in the order they are added here.
    prog().tasks().AddTaskEntry(RGB(0, 10, 50), 0, QStringLiteral("Console"), 0, 0);
    prog().tasks().AddTaskEntry(RGB(0, 0, 0), 1, QStringLiteral("Lobby"), 1, 0);
    QStringList opened;
    // Collects the addresses instead of opening them; after the loop exactly one is expected.
    console().hooks.OpenURL = [&](const QString &url) { opened << url; };
    // Only slot 1 has a name, so the pow row shows "1 - Lobby" and nothing behind the other
    // numbers.
    console().hooks.ChannelSlotName = [](int slot) {
        return slot == 1 ? QStringLiteral("Lobby") : QString();
    };
    // Built with the running locale, since the date row has no fixed text that would fit each
    // machine.
    const QString localDate = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);

    // The order of rows counts: re ends what away began, and the second sdi finds the mode set by
    // the first. The closing mdi row brings back the mode that the SdiMode check at the end
    // expects. The last rows pin down the parsing: one leading slash is dropped, so "//nick" looks
    // for "/nick", a leading blank makes the line do nothing, and text behind the command word is
    // ignored by nick.
    const std::vector<CommandRow> rows = {
        {"away", lines({"(Kovra) Awaymodus wurde aktiviert. (Bin kurz weg)"}), {}},
        {"re", lines({"(Kovra) Awaymodus wurde deaktiviert."}), {}},
        {"nick", lines({"Nickname = Tester"}), {}},
        {"con", lines({"Already in use."}), {}},
        {"get Channels", lines({"Channels will create..."}), {"sd1"}},
        {"get Kovra", lines({"Kovra will create..."}), {}},
        {"get IGNORE", lines({"Ignore: #, Anna, ##, Bob, #", "", "IGNORE will create..."}), {}},
        {"get", lines({"Get [Channels] [Kovra] [Ignore]"}), {}},
        {"get users", lines({"Get [Channels] [Kovra] [Ignore]"}), {}},
        {"version", lines({"Kovra 0.95 - Quelmo"}), {}},
        {"join Lobby", lines({"Join Channel Lobby"}), {"cjLobby"}},
        {"join", lines({"Join Channel "}), {"cj"}},
        {"copy", QString(), {}},
        {"leave", lines({"(Sorry) Dieser Befehl wurde deaktiviert."}), {}},
        {"date", QStringLiteral("Local Date: ") + localDate + kCrLf, {}},
        {"sound /gibt/es/nicht.wav", lines({"(PlaySound) /gibt/es/nicht.wav wurde nicht gefunden."}), {}},
        {"sk Anna", lines({"Serverkick: Anna"}), {"ukAnna"}},
        {"sb Anna", lines({"Ban Nickname: Anna"}), {"ubAnna", "ukAnna"}},
        {"sm Anna", lines({"Mute Nickname: Anna"}), {"umAnna"}},
        {"help", lines({"Öffne Kovra-Hilfe"}), {}},
        {"flags",
         lines({"predia - Pre Dialog - Vormeldungsassistent wird geschlossen",
                "sdi - SDI Modus - Fenster werden extern geladen",
                "cit - Cmd in Task - Native Kommandos in der Console angezeigen",
                "text - Textmodus - Zeigt Texte auch bei Ablehnung",
                "flood - Flood Protect - Channelmessages verzögert senden",
                "timestamp - Zeitanzeige - Zeit hinter Messages anzeigen"}),
         {}},
        {"mdi", lines({"MDI-Mode already in use"}), {}},
        {"sdi", lines({"Set SDI-Mode (Betatest)"}), {}},
        {"sdi", lines({"SDI-Mode already in use"}), {}},
        {"mdi", lines({"Set MDI-Mode (Betatest)"}), {}},
        {"how",
         lines({"Busy: True  Taskname: Console  WTyp: 0  WIndex: 0",
                "Busy: True  Taskname: Lobby  WTyp: 1  WIndex: 0", "--- End how"}),
         {}},
        {"diaignore Bob", QString(), {}},
        {"kovra", lines({"Kovra: 3"}), {}},
        {"np", lines({"(Winamp) Status: Winamp ist nicht aktiv."}), {}},
        {"play", lines({"(Winamp) Play: Winamp ist nicht aktiv"}), {}},
        {"pow",
         lines({"0 - ", "1 - Lobby", "2 - ", "3 - ", "4 - ", "5 - ", "6 - ", "7 - ", "8 - ", "--- End pow"}),
         {}},
        {"game", lines({"--- asdf"}), {}},
        {"overwrite", lines({"--- asdf"}), {}},
        {"terminate", lines({"--- asdf"}), {}},
        {"Kovra", lines({"Kovra: 3"}), {}},
        {"/NICK", lines({"Nickname = Tester"}), {}},
        {"/", QString(), {}},
        {" nick", QString(), {}},
        {"nick  mit Parameter", lines({"Nickname = Tester"}), {}},
        {"nickname", lines({"Der Befehl 'nickname' konnte nicht gefunden werden."}), {}},
        {"//nick", lines({"Der Befehl '/nick' konnte nicht gefunden werden."}), {}},
    };
    for (const CommandRow &row : rows) {
        // The typed text is added to the message because the rows share this one line, and a
        // failure would not name its command otherwise.
        EXPECT_EQ(run(QString::fromUtf8(row.typed)), row.console) << row.typed;
        for (const QString &line : row.wire)
            EXPECT_TRUE(m_server.expectLine(line)) << row.typed;
    }
    // Reads what is left up to the marker line; an empty result means that the commands sent
    // nothing beyond their wire lists.
    EXPECT_EQ(linesUntil(QStringLiteral("sMarke")), QStringList());
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://talkoria.example/faq")});
    // "reset" hides the categories in the open channel list.
    OpenChannelList(program().session());
    // Has to stop the test here, because the lines below use the window pointer.
    ASSERT_NE(ChannelListWindow(), nullptr);
    EXPECT_EQ(run(QStringLiteral("reset 1#3#")), QString());
    EXPECT_EQ(ChannelListWindow()->Channelliste()->model().HiddenCategories(), QStringLiteral("1#3#"));
    // The diaignore row printed nothing, so its effect can only be seen in the list itself.
    EXPECT_TRUE(srv().people().isDiaIgnore(QStringLiteral("Bob")));
    EXPECT_FALSE(frameState().SdiMode);
}

TEST_F(ConsoleCommandsTest, CopyPutsTheParameterOnTheClipboardAsTyped)
{
    // A known earlier content, so a copy that does nothing cannot pass by chance.
    Clipboard::setText(QStringLiteral("vorher"));
    // One blank separates the command word from its parameter. The second blank in front and the
    // one at the end belong to the text and must survive.
    EXPECT_EQ(run(QStringLiteral("COPY  Hallo Welt ")), QString());
    EXPECT_EQ(Clipboard::text(), QStringLiteral(" Hallo Welt "));
}

TEST_F(ConsoleCommandsTest, SoundPlaysAFileThatExists)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("sounds"))));
    const QString file = path(QStringLiteral("sounds/klick.wav"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The content does not matter for the printed line. What counts is that the file exists, since
    // a missing one gives the "wurde nicht gefunden" text seen in the command table.
    f.write("RIFF");
    f.close();
    // By its full path, and by a name inside the program folder as the sound settings write it.
    for (const QString &name :
         {file, QStringLiteral("\\sounds\\klick.wav"), QStringLiteral("/sounds/klick.wav")})
        EXPECT_EQ(run(QStringLiteral("sound ") + name), QStringLiteral("(PlaySound) ") + name + kCrLf)
            << name.toStdString();
}

TEST_F(ConsoleCommandsTest, TimePrintsServerAndLocalTime)
{
    const QString out = run(QStringLiteral("time"));
    // Only the local time has a fixed form here; for the server time any text that is not empty
    // will do.
    static const QRegularExpression form(
        QStringLiteral("^Server Time: .+\r\nLocal Time: \\d\\d:\\d\\d:\\d\\d\r\n$"));
    EXPECT_TRUE(form.match(out).hasMatch()) << out.toStdString();
}

TEST_F(ConsoleCommandsTest, SocketCommandsShowTheConnection)
{
    ASSERT_TRUE(connectLoggedIn());
    const QString state = run(QStringLiteral("state"));
    // There is no line break at the end: body() cuts the CR LF in front of the prompt, and this
    // command adds no further one.
    EXPECT_EQ(state, QStringLiteral("Server1: 127.0.0.1 | 7 | ") + QString::number(m_server.port()));
    const QString win = run(QStringLiteral("winstate"));
    // The name of the remote host depends on the machine, so only the beginning and the end of the
    // output are compared.
    EXPECT_TRUE(win.startsWith(QStringLiteral("Localhost: ") + srv().connection().socket().LocalHostName() +
                               QStringLiteral("  IP: 127.0.0.1\r\nRemotehost: ")))
        << win.toStdString();
    EXPECT_TRUE(win.endsWith(QStringLiteral("  IP: 127.0.0.1\r\n"))) << win.toStdString();
}

TEST_F(ConsoleCommandsTest, ConnectOpensTheConnectionToTheChosenServer)
{
    QFile list(path(QStringLiteral("inis/server.txt")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // One entry in the form address;port;name. The port is asked from the test server, as it is
    // not fixed in the test.
    list.write("127.0.0.1;" + QByteArray::number(m_server.port()) + ";Testserver");
    list.close();
    // The list must be read again after the file is written, and before entry 0 can be chosen in
    // the combo box.
    prog().options().LoadServerList();
    prog().options().Com2[1]->setCurrentIndex(0);
    useLoginFields(LoginFields{QStringLiteral("Tester"), QStringLiteral("geheim")});
    // The command prints nothing itself, so success is read on the server's side: a client arrives
    // and sends its first line.
    EXPECT_EQ(run(QStringLiteral("connect")), QString());
    EXPECT_TRUE(m_server.waitForClient());
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("s#1")));
}

TEST_F(ConsoleCommandsTest, CloseLogsOffAndClosesTheSocket)
{
    ASSERT_TRUE(connectLoggedIn());
    const QString out = run(QStringLiteral("close"));
    // The server must get the log-off line although the socket is closed by the same command, so
    // it has to leave before the close.
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("se")));
    EXPECT_TRUE(out.endsWith(QStringLiteral("Verbindung geschlossen\r\n"))) << out.toStdString();
    EXPECT_EQ(srv().connection().socket().State(), Winsock::sckClosed);
    EXPECT_TRUE(m_server.waitForDisconnect());
}

TEST_F(ConsoleCommandsTest, TheSwitchesAreOffOnlyForFalse)
{
    // Ties a command word to its printed label and to the flag it sets. The pointer to member lets
    // one loop read a different flag for each word.
    struct Switch
    {
        const char *word;
        const char *label;
        bool ConsoleState::*flag;
    };
    const Switch switches[] = {
        {"text", "Set Textmode: ", &ConsoleState::TextMode},
        {"flood", "Set AntiFlood: ", &ConsoleState::AntiFlood},
        {"predia", "Set PreDiaFlag: ", &ConsoleState::PreDiaFlag},
        {"cit", "Set CommandInTask: ", &ConsoleState::CommandInTask},
        {"timestamp", "Set TimeStamp: ", &ConsoleState::TimeStamp},
    };
    struct Param
    {
        const char *text;
        bool on;
    };
    // Only the word false switches off, in upper or lower case. A trailing blank makes it another
    // text, so "false " switches on, just like "0" or no parameter at all.
    const Param params[] = {{"", true},       {"false", false}, {"ja", true},
                            {"FaLsE", false}, {"false ", true}, {"0", true}};
    for (const Switch &s : switches) {
        for (const Param &p : params) {
            // The blank is added only in front of a real parameter, so the empty case types the
            // bare command word.
            const QString typed =
                QString::fromUtf8(s.word) + (*p.text ? u' ' + QString::fromUtf8(p.text) : QString());
            const QString out = run(typed);
            EXPECT_EQ(console().state().*s.flag, p.on) << typed.toStdString();
            // With the time stamp on, the line starts with the time.
            const QString expected = QString::fromUtf8(s.label) +
                                     (p.on ? QStringLiteral("True") : QStringLiteral("False")) + kCrLf;
            EXPECT_TRUE(out.endsWith(expected)) << typed.toStdString() << " -> " << out.toStdString();
        }
    }
    // Set outright, so the check below does not depend on which row of the loops ran last.
    console().state().TimeStamp = true;
    static const QRegularExpression stamped(
        QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] Set Textmode: True\r\n$"));
    EXPECT_TRUE(stamped.match(run(QStringLiteral("text"))).hasMatch());
}

TEST_F(ConsoleCommandsTest, DirListsTheCommands)
{
    const QStringList out = run(QStringLiteral("dir")).split(kCrLf);
    // Guards the at() calls below, which must not reach behind the end of the list.
    ASSERT_EQ(out.size(), 32); // 31 lines and the empty line after the last
    // Samples from the beginning, the middle and the end; the blanks that align the columns are
    // part of the text.
    EXPECT_EQ(out.at(0), QStringLiteral("nick - Return nickname   - 0.8"));
    EXPECT_EQ(out.at(3), QStringLiteral("version - Return version - 0.8"));
    EXPECT_EQ(out.at(8), QStringLiteral("connect - Open Socket    - 0.81"));
    EXPECT_EQ(out.at(23), QStringLiteral("sk - ServerKick (nur SOP)- 0.94"));
    EXPECT_EQ(out.at(30), QStringLiteral("flags - Help for KovFlags- 0.94"));
    EXPECT_EQ(out.at(31), QString());
}

TEST_F(ConsoleCommandsTest, ClsLeavesOnlyTheBanner)
{
    // Puts some output on the console, so that there is something to clear.
    run(QStringLiteral("nick"));
    // Called directly, because run() would answer a cleared console with its marker text.
    console().Verarbeite(QStringLiteral("CLS"));
    EXPECT_EQ(consoleText(), QStringLiteral("Kovra Build %1.%2 - vom Kovra-Team\r\n")
                                     .arg(KOVRA_VERSION_MAJOR)
                                     .arg(KOVRA_VERSION_MINOR) +
                                 kPrompt);
}

TEST_F(ConsoleCommandsTest, Trick17ReloadsTheServerList)
{
    const QString out = run(QStringLiteral("trick17"));
    // Only the fixed first line and one later phrase are compared, not the text between them.
    EXPECT_TRUE(out.startsWith(QStringLiteral("System: Trick 17 läd die Serverliste...\r\n")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral(":::Parameter verarbeitet"))) << out.toStdString();
}

TEST_F(ConsoleCommandsTest, TriggerFiresAKindWithItsThreeFields)
{
    prog().tasks().AddTaskEntry(RGB(0, 0, 0), 1, QStringLiteral("Lobby"), 1, 4);
    // The script prints what each section got; the channel of slot 4 lets statements act.
    prog().chatSlots().ChannelSlot[4].OwnLevel = 1;
    // One statement that prints the three placeholders with bars between them. Used in four
    // sections, it shows which values a section was given.
    const QString values = QStringLiteral("\r\ncout /channel|/aktiv|/passiv\r\n");
    prog().kovScript().Compile(QStringLiteral("[join]") + values + QStringLiteral("[compile]") + values +
                               QStringLiteral("[login]") + values + QStringLiteral("[warn]") + values);
    struct Row
    {
        const char *param;
        QString console;
    };
    // Fields are split at commas, trimmed and taken as aktiv, passiv and channel, so "lobby ,
    // Anna,  Bob " gives lobby, Anna and Bob. Missing fields stay empty and a fourth one is
    // dropped, as with "x,y,z,w". A bracket on either side of the kind is optional, but its case
    // counts: join fires and Join is refused.
    const Row rows[] = {
        {"join lobby , Anna,  Bob ",
         lines({"[join]> aktiv: lobby, passiv: Anna, channel: Bob", "[Script] lobby|Anna|Bob",
                "[join] wurde über die Console aufgerufen."})},
        {"[compile]", lines({"[compile]> aktiv: , passiv: , channel: ", "[Script] ||",
                             "[compile] wurde über die Console aufgerufen."})},
        // The login section sees its placeholders as written.
        {"login] x,y,z,w",
         lines({"[login]> aktiv: x, passiv: y, channel: z", "[Script] /channel|/aktiv|/passiv",
                "[login] wurde über die Console aufgerufen."})},
        {"[warn Elsewhere", lines({"[warn]> aktiv: Elsewhere, passiv: , channel: ", "[Script] Elsewhere||",
                                   "[warn] wurde über die Console aufgerufen."})},
        {"foo Lobby", lines({"[foo] ist kein Trigger, der über die Console aufgerufen werden kann."})},
        {"Join Lobby", lines({"[Join] ist kein Trigger, der über die Console aufgerufen werden kann."})},
        {"", lines({"[] ist kein Trigger, der über die Console aufgerufen werden kann."})},
    };
    for (const Row &row : rows)
        EXPECT_EQ(run(QStringLiteral("trigger ") + QString::fromUtf8(row.param)), row.console) << row.param;

    // In a channel where the user is no channel administrator, the statements do not act.
    prog().chatSlots().ChannelSlot[4].OwnLevel = 2;
    // The two messages of the trigger itself remain; only the [Script] line is gone.
    EXPECT_EQ(run(QStringLiteral("trigger join lobby,Anna,Bob")),
              lines({"[join]> aktiv: lobby, passiv: Anna, channel: Bob",
                     "[join] wurde über die Console aufgerufen."}));
}

TEST_F(ConsoleCommandsTest, RawModeSendsTypedLinesAndTracesBothDirections)
{
    ASSERT_TRUE(connectLoggedIn());
    EXPECT_EQ(run(QStringLiteral("mcon")), lines({"Set Console to mconsole."}));
    EXPECT_TRUE(console().state().MConsole);

    // The whole typed line goes out, blanks included, and the trace shows it as it leaves.
    console().Verarbeite(QStringLiteral("csLobby#hallo du da"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csLobby#hallo du da")));
    // The trace is waited for rather than read at once, as it follows the sending of the line.
    EXPECT_TRUE(waitForConsole(QStringLiteral("[Client:] csLobby#hallo du da")));
    receive(QStringLiteral("csLobby#Anna#hi\n"));
    EXPECT_TRUE(consoleText().contains(QStringLiteral("[Server:] csLobby#Anna#hi")));

    // Command words are not commands here, but the two mode words are, in any case.
    console().Verarbeite(QStringLiteral("nick"));
    // Outside raw mode the same word prints the nickname, as it does again further down.
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("nick")));
    EXPECT_EQ(run(QStringLiteral("MCON")), lines({"Already in use."}));
    // A word behind the mode word does not keep it from working, nor is the line sent to the
    // server.
    EXPECT_EQ(run(QStringLiteral("Con egal")), lines({"Set Console normal."}));
    EXPECT_FALSE(console().state().MConsole);

    srv().account().setNickname(QStringLiteral("Tester"));
    EXPECT_EQ(run(QStringLiteral("nick")), lines({"Nickname = Tester"}));
    srv().Ping();
    // The ping is the only line left over, so the mode words and the second nick sent nothing. The
    // next check shows that sending is no longer traced.
    EXPECT_EQ(linesUntil(QStringLiteral("sMarke")), QStringList{QStringLiteral("st")});
    EXPECT_FALSE(consoleText().contains(QStringLiteral("[Client:] st")));
}

TEST_F(ConsoleCommandsTest, EnterRunsTheTypedLineAfterEchoingIt)
{
    srv().account().setNickname(QStringLiteral("Tester"));
    console().show();
    // Typed into the text box instead of passed to Verarbeite, so that reading the line back from
    // behind the prompt and the echo are covered too.
    QTest::keyClicks(console().textBox(), QStringLiteral("/Nick"));
    QTest::keyClick(console().textBox(), Qt::Key_Return);
    EXPECT_TRUE(
        consoleText().endsWith(kPrompt + QStringLiteral("/Nick\r\nNickname = Tester\r\n\r\n") + kPrompt));
}
