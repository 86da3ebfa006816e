// SPDX-License-Identifier: GPL-2.0-or-later
//
// The wire transcript: one long session of the whole program (offscreen, its real windows) at the
// local chat server, driven as a user drives it, with other people played by bare protocol
// clients. Every line the client sends (as the server receives it) and every file the session
// writes (program folder and registry file, path and content) are written out as one text and
// compared with the stored transcript, tests/data/wire-transcript.txt. A change of behaviour on
// the wire or in the files shows as a unified diff.
//
// To regenerate the stored transcript after a deliberate change (say why in the commit):
//     KOVRA_TRANSCRIPT_UPDATE=1 build/tests/tests_mainwin --gtest_filter='WireTranscript*'
//
// Waits are for states (a line at the server, a window, a shown line), never for time. Each step
// ends with a marker line sent through the client and awaited at the server, so whatever the
// step made the client send is in before the next step starts; the markers become the step
// headers of the transcript. People answer only what they have read, so no line of theirs can
// overtake one of the client's. What varies between runs is normalised: handshake digests, times,
// dates, durations, the build's version, the temporary folder, port numbers.
#include "support/WireTranscript.h"
#include "support/EndToEndFixture.h"
#include "support/OptionBoxes.h"

#include "core/platform/TickCount.h"
#include "core/protocol/AwayMode.h"
#include "core/protocol/ServerConnection.h"
#include "tools/Channelliste.h"
#include "tools/nChannelliste.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>

namespace {

using transcript::kUpdateVariable;
using transcript::readText;
using transcript::RecordingProxy;
using transcript::unifiedDiff;

const QString kMarker = transcript::marker();
// The stored transcript's first lines.
const QStringList kTranscriptHeader{
    QStringLiteral("# Wire transcript of the scripted session in tests/mainwin/WireTranscriptTest.cpp:"),
    QStringLiteral("# every line the client sent, as the server received it, under the step that made"),
    QStringLiteral("# it send them, then every file the session wrote or changed (path, content)."),
    QStringLiteral("# Times, dates, durations, handshake digests, the version, temporary paths and ports"),
    QStringLiteral("# are normalised; the RTF of a chat log is shown one paragraph (\\par) a line."),
    QStringLiteral("# Regenerate after a deliberate change (and say why in the commit):"),
    QStringLiteral(
        "#     KOVRA_TRANSCRIPT_UPDATE=1 build/tests/tests_mainwin --gtest_filter='WireTranscript*'")};

// The option boxes of the automatic logs.
constexpr int kLogDialogs = 28;
constexpr int kLogChannels = 29;

QString storedTranscriptPath()
{
    return QStringLiteral(KOVRA_TEST_DATA "/wire-transcript.txt");
}

} // namespace

class WireTranscriptTest : public EndToEndTest
{
protected:
    // The client goes through the recording proxy; the program folder's state before the login is
    // kept, so the files the session writes can be told from the seeded ones.
    void beforeLogIn() override
    {
        m_proxy = std::make_unique<RecordingProxy>(m_port);
        ASSERT_TRUE(m_proxy->listen());
        ASSERT_TRUE(Files::writeAll(path(QStringLiteral("inis/server.txt")),
                                    "127.0.0.1;" + QByteArray::number(m_proxy->port()) + ";Lokal"));
        options().LoadServerList();
        m_before = snapshot();
    }

    // Every file of the program folder and the registry file, by path relative to the temporary
    // folder.
    transcript::Files snapshot() const { return transcript::snapshot(m_dir->path()); }

    // The lines of the current step are in: the marker sent behind them has reached the server.
    void endStep(const QString &nextStep)
    {
        srv().connection().Senddata(kMarker);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_proxy->lines().count(kMarker) > m_steps; }, kWaitMs))
            << "step marker never reached the server before: " << nextStep.toStdString();
        ++m_steps;
        m_stepNames << nextStep;
        m_stepStart = int(m_proxy->lines().size());
    }

    // Waits until the line has reached the server in the current step.
    ::testing::AssertionResult serverGot(const QString &line)
    {
        if (QTest::qWaitFor([&] { return m_proxy->lines().indexOf(line, m_stepStart) >= 0; }, kWaitMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the server got, last:\n"
               << m_proxy->lines().mid(m_proxy->lines().size() - 10).join(u'\n').toStdString();
    }

    // The reconnect, keep-alive and automatic away run on the main window's timers; the test
    // stops them after each login and fires them itself, so their real intervals (11 s, 27.5 s,
    // 6 min) never decide the transcript. Wherever those timers live, these four are the places
    // that reach them.
    void holdTimers()
    {
        main().KeepAlive->stop();
        main().AutoAway->stop();
    }
    void fireReconnect()
    {
        main().Timer3->stop();
        main().Timer3_Timer();
    }
    void fireKeepAlive() { main().KeepAlive_Timer(); }
    void fireAutoAway() { main().AutoAway_Timer(); }

    void typeInChannel(const QString &channel, const QString &text)
    {
        mChannel *window = channelWindow(channel);
        ASSERT_NE(window, nullptr) << channel.toStdString();
        typeInto(window->Text1(), text);
    }

    // Shows the option box's page, sets the box as the user clicks it.
    void setOptionBox(int flag, bool on)
    {
        QCheckBox *box = showOptionBox(options(), flag);
        ASSERT_NE(box, nullptr) << "no box for option " << flag;
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        ASSERT_EQ(box->isChecked(), on) << flag;
    }
    // The line edit on the options pages that shows the value.
    QLineEdit *optionsField(const QString &value)
    {
        for (QWidget *page : options().Optionen) {
            for (QLineEdit *field : page->findChildren<QLineEdit *>()) {
                if (field->text() == value)
                    return field;
            }
        }
        return nullptr;
    }

    mDialog *dialogWith(const QString &nick)
    {
        const int idx = prog().tasks().FindTaskByName(nick, TaskDialog);
        return idx < 0 ? nullptr : DialogWindow(idx);
    }
    QPointer<mDialog> waitForDialog(const QString &nick)
    {
        return QTest::qWaitFor([&] { return dialogWith(nick) != nullptr; }, kWaitMs) ? dialogWith(nick)
                                                                                     : nullptr;
    }

    bool isMember(const QString &channel, const QString &nick)
    {
        return m_chat->channelMembers(channel).contains(nick);
    }

    // The client's lines under their step headers, then the files the session wrote.
    QString transcript(const transcript::Files &after) const
    {
        QStringList out;
        for (const QString &line : kTranscriptHeader)
            out << line;
        out << QString() << QStringLiteral("== lines the client sent ==");
        out << transcript::stepLines(m_proxy->lines(), m_firstStep, m_stepNames, m_dir->path());
        out << QString() << QStringLiteral("== files the session wrote ==");
        out << transcript::writtenFiles(m_before, after, m_dir->path());
        return out.join(u'\n') + u'\n';
    }

    std::unique_ptr<RecordingProxy> m_proxy;
    transcript::Files m_before;
    const QString m_firstStep = QStringLiteral("login from the login page");
    QStringList m_stepNames;
    int m_steps = 0;
    // Where the lines of the current step begin.
    int m_stepStart = 0;
};

TEST_F(WireTranscriptTest, ALongSessionSendsAndWritesWhatTheTranscriptHolds)
{
    // ---- login: the channel list opens by itself once it is through
    holdTimers();
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return ChannelListWindow() && ChannelListWindow()->Channelliste()->model().Count() == 3; },
        kWaitMs));
    endStep(QStringLiteral("options: channel and dialog logs into the program folder, automatic away; OK"));

    main().Optionenchan->trigger();
    ASSERT_TRUE(options().isVisible());
    setOptionBox(OptionAutoAway, true);
    setOptionBox(kLogDialogs, true);
    setOptionBox(kLogChannels, true);
    QLineEdit *logFolder = optionsField(options().Text5);
    ASSERT_NE(logFolder, nullptr);
    logFolder->selectAll();
    QTest::keyClicks(logFolder, path(QStringLiteral("Logs/")));
    QTest::mouseClick(options().OButton[1], Qt::LeftButton);
    ASSERT_EQ(prog().tables().AutoLogPfad, path(QStringLiteral("Logs/")));
    ASSERT_TRUE(prog().tables().OptionFlags[kLogChannels]);
    endStep(QStringLiteral("join Lobby from the console"));

    typeInConsole(QStringLiteral("join Lobby"));
    QPointer<mChannel> lobby = waitForChannel(QStringLiteral("Lobby"));
    ASSERT_NE(lobby, nullptr) << consoleText().toStdString();
    ASSERT_TRUE(waitForLine(lobby->VexRTF(), QStringLiteral("[Topic] Willkommen bei Talkoria!")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return nicksOf(lobby).size() == 2; }, kWaitMs));
    endStep(QStringLiteral("join Treff (new, own operator) from the Lobby's input"));

    typeInChannel(QStringLiteral("Lobby"), QStringLiteral("/join Treff"));
    QPointer<mChannel> treff = waitForChannel(QStringLiteral("Treff"));
    ASSERT_NE(treff, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return nicksOf(treff).size() == 1; }, kWaitMs));
    // The opener is made operator; the client asks for the user list again at that line.
    ASSERT_TRUE(waitForLineStarting(treff->VexRTF(), QStringLiteral("Tester wurde von Talkoria geoppt.")))
        << str(shownIn(treff->VexRTF()));
    endStep(QStringLiteral("Bea joins Lobby and Treff, Carl and Dora join Treff"));

    WireClient &bea = person(QStringLiteral("Bea"));
    WireClient &carl = person(QStringLiteral("Carl"));
    WireClient &dora = person(QStringLiteral("Dora"));
    const std::pair<WireClient *, const char *> joinsInOrder[] = {
        {&bea, "Lobby"}, {&bea, "Treff"}, {&carl, "Treff"}, {&dora, "Treff"}};
    for (const auto &[who, channel] : joinsInOrder)
        joins(*who,
              who == &bea    ? QStringLiteral("Bea")
              : who == &carl ? QStringLiteral("Carl")
                             : QStringLiteral("Dora"),
              QString::fromLatin1(channel));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return nicksOf(lobby).size() == 3 && nicksOf(treff).size() == 4; }, kWaitMs))
        << str(nicksOf(lobby)) << " / " << str(nicksOf(treff));
    endStep(QStringLiteral("chat both ways in Lobby and Treff"));

    bea.send(QStringLiteral("csLobby#Hallo Tester, alles klar?"));
    ASSERT_TRUE(waitForLine(lobby->VexRTF(), QStringLiteral("Bea: Hallo Tester, alles klar?")))
        << str(shownIn(lobby->VexRTF()));
    typeInChannel(QStringLiteral("Lobby"), QStringLiteral("Ja, danke – und bei dir?"));
    ASSERT_TRUE(serverGot(QStringLiteral("csLobby#Ja, danke – und bei dir?")));
    typeInChannel(QStringLiteral("Treff"), QStringLiteral("/me winkt allen zu"));
    typeInChannel(QStringLiteral("Treff"), QStringLiteral("Willkommen im Treff!"));
    ASSERT_TRUE(serverGot(QStringLiteral("csTreff#Willkommen im Treff!")));
    // People answer what they read: Carl's line can never overtake Tester's at the server.
    ASSERT_TRUE(carl.nextStartingWith(QStringLiteral("csTreff#Tester#Willkommen im Treff!")));
    carl.send(QStringLiteral("csTreff#Danke!"));
    ASSERT_TRUE(waitForLine(treff->VexRTF(), QStringLiteral("Carl: Danke!")))
        << str(shownIn(treff->VexRTF()));
    endStep(QStringLiteral("operator commands typed in Treff"));

    for (const QString &command :
         {QStringLiteral("/op Bea"), QStringLiteral("/deop Bea"), QStringLiteral("/mute Carl"),
          QStringLiteral("/demute Carl"), QStringLiteral("/kick Carl"), QStringLiteral("/ban Carl"),
          QStringLiteral("/banliste")})
        typeInChannel(QStringLiteral("Treff"), command);
    // The ban list is the last answer.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return prog()
                .chatSlots()
                .ChannelSlot[size_t(prog().session().ChannelIndexOf(QStringLiteral("Treff")))]
                .BanList.contains(u"Carl");
        },
        kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return nicksOf(treff).size() == 3; }, kWaitMs)) << str(nicksOf(treff));
    endStep(QStringLiteral("operator events from the server: Admin deops and ops Tester, mutes Dora"));

    WireClient &admin = person(QStringLiteral("Admin"), QStringLiteral("geheim"));
    joins(admin, QStringLiteral("Admin"), QStringLiteral("Treff"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return nicksOf(treff).size() == 4; }, kWaitMs)) << str(nicksOf(treff));
    for (const QString &line :
         {QStringLiteral("cOTreff#Tester"), QStringLiteral("coTreff#Tester"), QStringLiteral("cVTreff#Dora")})
        admin.send(line);
    // The server answers in order; Dora's mute reaching Dora means Tester got all three.
    ASSERT_TRUE(dora.nextStartingWith(QStringLiteral("cVTreff#Dora")));
    admin.send(QStringLiteral("csTreff#Erledigt."));
    ASSERT_TRUE(waitForLine(treff->VexRTF(), QStringLiteral("Admin: Erledigt.")))
        << str(shownIn(treff->VexRTF()));
    endStep(QStringLiteral("private dialog: Bea writes first, Tester answers"));

    bea.send(QStringLiteral("usTester#Hast du kurz Zeit?"));
    QPointer<mDialog> beaDialog = waitForDialog(QStringLiteral("Bea"));
    ASSERT_NE(beaDialog, nullptr) << consoleText().toStdString();
    ASSERT_TRUE(waitForLine(beaDialog->VexRTF(), QStringLiteral("Bea: Hast du kurz Zeit?")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return beaDialog->windowTitle() == u"Bea - 127.0.0.1"; }, kWaitMs))
        << beaDialog->windowTitle().toStdString();
    typeInto(beaDialog->Text1(), QStringLiteral("Klar, worum geht's?"));
    ASSERT_TRUE(serverGot(QStringLiteral("usBea#Klar, worum geht's?")));
    endStep(QStringLiteral("private dialog: Tester writes first to Dora from Treff"));

    typeInChannel(QStringLiteral("Treff"), QStringLiteral("/msg Dora Tut mir leid wegen eben."));
    // The text keeps the blank after the nick, as the channel command hands it on.
    ASSERT_TRUE(serverGot(QStringLiteral("usDora# Tut mir leid wegen eben.")));
    ASSERT_TRUE(dora.nextStartingWith(QStringLiteral("usTester# Tut mir leid wegen eben.")));
    dora.send(QStringLiteral("usTester#Schon gut."));
    QPointer<mDialog> doraDialog = waitForDialog(QStringLiteral("Dora"));
    ASSERT_NE(doraDialog, nullptr);
    ASSERT_TRUE(waitForLine(doraDialog->VexRTF(), QStringLiteral("Dora: Schon gut.")))
        << str(shownIn(doraDialog->VexRTF()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return doraDialog->windowTitle() == u"Dora - 127.0.0.1"; }, kWaitMs))
        << doraDialog->windowTitle().toStdString();
    endStep(QStringLiteral("friends: Bea added from the menu; ignore: Carl ignored and let in again"));

    answerText(QStringLiteral("Bea"));
    main().AddBuddy->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return srv().people().friendList().contains(u"#Bea#"); }, kWaitMs))
        << srv().people().friendList().toStdString();
    typeInChannel(QStringLiteral("Lobby"), QStringLiteral("/ignore Carl"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return srv().people().ignoreList().contains(u"Carl"); }, kWaitMs));
    typeInChannel(QStringLiteral("Lobby"), QStringLiteral("/unignore Carl"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !srv().people().ignoreList().contains(u"Carl"); }, kWaitMs));
    endStep(QStringLiteral("away on: Bea's private line gets the away answer; away off"));

    typeInChannel(QStringLiteral("Lobby"), QStringLiteral("/away Bin gleich zurück"));
    bea.send(QStringLiteral("usTester#Bist du noch da?"));
    ASSERT_TRUE(bea.nextStartingWith(QStringLiteral("uSTester#Bist du noch da?")));
    ASSERT_TRUE(waitForLine(beaDialog->VexRTF(), QStringLiteral("Bea: Bist du noch da?")));
    ASSERT_TRUE(bea.nextStartingWith(QStringLiteral("usTester#AWAY: seit ")));
    typeInChannel(QStringLiteral("Lobby"), QStringLiteral("/re"));
    bea.send(QStringLiteral("usTester#Ah, wieder da."));
    ASSERT_TRUE(waitForLine(beaDialog->VexRTF(), QStringLiteral("Bea: Ah, wieder da.")));
    endStep(QStringLiteral("automatic away after six idle minutes: Carl's private line gets the away answer; "
                           "a line typed in Lobby ends it"));

    TickCount::advanceForTest(361 * 1000);
    fireAutoAway();
    holdTimers();
    ASSERT_TRUE(program().session().away().isAway());
    carl.send(QStringLiteral("usTester#Hallo?"));
    QPointer<mDialog> carlDialog = waitForDialog(QStringLiteral("Carl"));
    ASSERT_NE(carlDialog, nullptr);
    ASSERT_TRUE(waitForLine(carlDialog->VexRTF(), QStringLiteral("Carl: Hallo?")));
    ASSERT_TRUE(carl.nextStartingWith(QStringLiteral("usTester#AWAY: seit ")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return carlDialog->windowTitle() == u"Carl - 127.0.0.1"; }, kWaitMs));
    typeInChannel(QStringLiteral("Lobby"), QStringLiteral("Bin wieder am Platz."));
    ASSERT_TRUE(serverGot(QStringLiteral("csLobby#Bin wieder am Platz.")));
    ASSERT_FALSE(program().session().away().isAway());
    endStep(QStringLiteral("the channel list from the toolbar"));

    main().ToolButton(QStringLiteral("2"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return ChannelListWindow() && ChannelListWindow()->Channelliste()->model().Count() == 4; },
        kWaitMs));
    endStep(QStringLiteral("a locked room: the password is asked and given"));

    WireClient &emil = person(QStringLiteral("Emil"));
    joins(emil, QStringLiteral("Emil"), QStringLiteral("Geheim"));
    emil.send(QStringLiteral("cTGeheim#sesam"));
    ASSERT_TRUE(emil.nextStartingWith(QStringLiteral("cT")));
    const size_t boxesBefore = m_boxes.size();
    answerText(QStringLiteral("sesam"));
    typeInChannel(QStringLiteral("Lobby"), QStringLiteral("/join Geheim"));
    QPointer<mChannel> geheim = waitForChannel(QStringLiteral("Geheim"));
    ASSERT_NE(geheim, nullptr) << consoleText().toStdString();
    ASSERT_EQ(m_boxes.size(), boxesBefore + 1);
    EXPECT_EQ(m_boxes.back().title, QStringLiteral("Geschlossener Raum"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return nicksOf(geheim).size() == 2; }, kWaitMs));
    endStep(QStringLiteral("the server drops the connection; the reconnect rejoins the open channels"));

    // The locked room is rejoined with the password it was joined with: no box asks for it again.
    m_proxy->drop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !srv().account().isConnected(); }, kWaitMs));
    ASSERT_TRUE(waitForLine(lobby->VexRTF(), QStringLiteral("[Verbindung zum Server wurde getrennt]")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !isMember(QStringLiteral("Lobby"), QStringLiteral("Tester")); },
                                kWaitMs));
    fireReconnect();
    ASSERT_TRUE(QTest::qWaitFor([this] { return srv().account().isLoggedIn(); }, kWaitMs))
        << consoleText().toStdString();
    holdTimers();
    ASSERT_EQ(m_proxy->connections(), 2);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return isMember(QStringLiteral("Lobby"), QStringLiteral("Tester")) &&
                   isMember(QStringLiteral("Treff"), QStringLiteral("Tester")) &&
                   isMember(QStringLiteral("Geheim"), QStringLiteral("Tester"));
        },
        kWaitMs));
    ASSERT_TRUE(
        waitForLine(lobby->VexRTF(), QStringLiteral("[Verbindung zum Server wurde wieder aufgebaut]")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return nicksOf(lobby).size() == 3 && nicksOf(treff).size() == 4 && nicksOf(geheim).size() == 2;
        },
        kWaitMs))
        << str(nicksOf(lobby)) << " / " << str(nicksOf(treff)) << " / " << str(nicksOf(geheim));
    ASSERT_EQ(m_boxes.size(), boxesBefore + 1);
    endStep(QStringLiteral("the keep-alive; the friend list after the reconnect; Bea removed from the menu"));

    fireKeepAlive();
    ASSERT_TRUE(serverGot(QStringLiteral("sw")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return srv().people().friendList().contains(u"#Bea#"); }, kWaitMs));
    answerText(QStringLiteral("Bea"));
    main().DelBuddy->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !srv().people().friendList().contains(u"#Bea#"); }, kWaitMs))
        << srv().people().friendList().toStdString();
    endStep(QStringLiteral("quit typed in Lobby"));

    typeInChannel(QStringLiteral("Lobby"), QStringLiteral("/quit"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_ends == 1; }, 3 * kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_proxy->clientConnected(); }, kWaitMs));
    // The program as it ends: whatever it writes on its way out belongs to the session.
    m_program.reset();

    const QString now = transcript(snapshot());
    const QString stored = readText(storedTranscriptPath());
    if (qEnvironmentVariableIsSet(kUpdateVariable)) {
        QFile file(storedTranscriptPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            << storedTranscriptPath().toStdString();
        file.write(now.toUtf8());
        return;
    }
    EXPECT_TRUE(now == stored) << "the session differs from " << storedTranscriptPath().toStdString()
                               << " (regenerate with " << kUpdateVariable
                               << "=1 after a deliberate change):\n"
                               << unifiedDiff(stored, now).toStdString();
}
