// SPDX-License-Identifier: GPL-2.0-or-later
//
// The wire transcript of the session with no window: the core's own session logs in to the local
// chat server and plays, step by step, what the program's scripted session does (see
// tests/mainwin/WireTranscriptTest.cpp) as far as it needs no window. What the user types goes
// through the core's command table as the windows hand it on; other people are bare protocol
// clients. Every line the client sends and every file the session writes are compared with
// tests/data/core-transcript.txt.
//
// To regenerate the stored transcript after a deliberate change (say why in the commit):
//     KOVRA_TRANSCRIPT_UPDATE=1 build/tests/tests_core --gtest_filter='CoreTranscript*'
//
// Only a window's bookkeeping is stood in for: a channel or dialog the session shows gets its
// slot and task entry, as the window that opens for it makes them. Waits are for states (a line at
// the server or at a person, a call to the windows' side), never for time; the keeper's timers
// are stopped after each login and fired by hand.
//
// Where the program's transcript differs, the windows do it:
// - a dialog window asks for the partner's address when it opens ("uw<nick>#test");
// - the reconnect's login asks for the users of the room in the channel-list window's box
//   ("cu<room>"), which only that window fills;
// - leaving the chat leaves each open channel as its window closes ("cJ<channel>"); the session's
//   own end sends only "se";
// - the chat logs are written by the chat views, the login profiles (Users.ini) by the login
//   page, the recent channels and window places in the options file by the main window;
// - friends are added and removed from the main window's menu only (no command does it), the
//   channel list is asked for from the console here, from the toolbar there.
#include "core/SessionFixture.h"
#include "support/WireClient.h"
#include "support/WireTranscript.h"
#include "testserver/ChatServer.h"

#include "core/chat/CommandTable.h"
#include "core/chat/NickList.h"
#include "core/chat/TaskTable.h"
#include "core/protocol/AwayMode.h"
#include "core/protocol/ConnectionKeeper.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/TextMacros.h"

#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

using testserver::ChatServer;
using testserver::ServerConfig;

namespace {

constexpr int kWaitMs = WireClient::kWaitMs;

const QStringList kTranscriptHeader{
    QStringLiteral("# Wire transcript of the session with no window in tests/core/CoreTranscriptTest.cpp:"),
    QStringLiteral("# every line the client sent, as the server received it, under the step that made"),
    QStringLiteral("# it send them, then every file the session wrote or changed (path, content)."),
    QStringLiteral("# Times, dates, durations, handshake digests, the version, temporary paths and ports"),
    QStringLiteral("# are normalised. Regenerate after a deliberate change (and say why in the commit):"),
    QStringLiteral(
        "#     KOVRA_TRANSCRIPT_UPDATE=1 build/tests/tests_core --gtest_filter='CoreTranscript*'")};

// The option boxes of the automatic logs.
constexpr int kLogDialogs = 28;
constexpr int kLogChannels = 29;

std::string str(const QStringList &list)
{
    return list.join(u'\n').toStdString();
}

QString storedTranscriptPath()
{
    return QStringLiteral(KOVRA_TEST_DATA "/core-transcript.txt");
}

// The client lines of a stored transcript, without their step headers.
QStringList sentLines(const QString &storedPath)
{
    const QString text = transcript::readText(storedPath);
    const qsizetype begin = text.indexOf(QStringLiteral("== lines the client sent =="));
    const qsizetype end = text.indexOf(QStringLiteral("== files the session wrote =="));
    QStringList lines;
    if (begin < 0 || end < begin)
        return lines;
    for (const QString &line : text.mid(begin, end - begin).split(u'\n'))
        if (line.startsWith(QLatin1String("> ")))
            lines << line.mid(2);
    return lines;
}

// The windows' side of a session with no window: records every call, and keeps the slot and task
// entry of each channel and dialog the session shows, as the window opened for it would.
class HeadlessUi : public FakeSessionUi
{
public:
    explicit HeadlessUi(Session &session) : FakeSessionUi(session), m_session(session) {}

    void showChannel(const QString &channel) override
    {
        FakeSessionUi::showChannel(channel);
        if (m_session.ChannelIndexOf(channel) >= 0)
            return;
        // The highest free slot, as the windows take it.
        int free = -1;
        for (int i = 0; i < kChannelSlotCount; ++i)
            if (!m_session.chatSlots().ChannelSlot[size_t(i)].Busy)
                free = i;
        if (free < 0)
            return;
        ChatSlot &slot = m_session.chatSlots().ChannelSlot[size_t(free)];
        slot.TaskNumber = m_session.tasks().AddTaskEntry(1, 1, channel, TaskChannel, free);
        slot.Name = channel;
        slot.Busy = true;
        m_session.chatSlots().ChannelNicks[size_t(free)].clear();
    }
    void showDialog(const QString &nick, bool activate) override
    {
        FakeSessionUi::showDialog(nick, activate);
        const QString name = nick.section(u'#', 0, 0);
        const int free = name.isEmpty() ? -1 : m_session.FindDialogSlot(name);
        if (free < 0)
            return;
        ChatSlot &slot = m_session.chatSlots().DialogSlot[size_t(free)];
        slot.Busy = true;
        slot.TaskNumber = m_session.tasks().AddTaskEntry(1, 2, name, TaskDialog, free);
        slot.Name = name;
    }

private:
    Session &m_session;
};

} // namespace

class CoreTranscriptTest : public SessionBase
{
protected:
    void SetUp() override
    {
        SessionBase::SetUp();
        if (HasFatalFailure())
            return;
        m_ui.reset();
        m_headless.emplace(session());
        m_headless->answerBox = [this](const MsgRequest &request) { return answerBox(request); };

        ServerConfig config = ServerConfig::standard();
        config.botIntervalMs = 0;
        m_chat = std::make_unique<ChatServer>(config);
        ASSERT_TRUE(m_chat->listen(0)) << m_chat->errorString().toStdString();
        m_proxy = std::make_unique<transcript::RecordingProxy>(m_chat->serverPort());
        ASSERT_TRUE(m_proxy->listen());

        // What the program sets up at its start: the settings files' paths and their values.
        const QString folder = session().folder();
        Paths &paths = session().paths();
        paths.UsersPfad = folder + QStringLiteral("Users.ini");
        paths.PersonalsPfad = folder + QStringLiteral("inis/personals.ini");
        paths.TextbasePfad = folder + QStringLiteral("inis/textbase.ini");
        paths.OptionsPfad = folder + QStringLiteral("inis/optionen.ini");
        paths.ProxyPfad = folder + QStringLiteral("inis/proxy.ini");
        session().settings().loadOptions(QStringLiteral(KOVRA_SHIPPED_DATA "/inis/optionen.ini"),
                                         folder + QStringLiteral("Logs/"));
        session().settings().loadPersonals();
        m_before = transcript::snapshot(m_dir.path());

        // The login dialog's choices: the local server (through the proxy), nick and password.
        session().keeper().chosenServer = {QStringLiteral("127.0.0.1"), m_proxy->port()};
        m_headless->login = LoginFields{QStringLiteral("Tester"), QStringLiteral("test")};
    }
    void TearDown() override
    {
        m_people.clear();
        m_headless.reset();
        SessionBase::TearDown();
    }

    Srv &srv() { return session().srv(); }
    ConnectionKeeper &keeper() { return session().keeper(); }
    HeadlessUi &ui() { return *m_headless; }

    // A second person, logged in at the chat server.
    WireClient &person(const QString &nick, const QString &password = QStringLiteral("egal"))
    {
        auto &c = m_people.emplace_back(std::make_unique<WireClient>());
        EXPECT_TRUE(c->connectTo(m_chat->serverPort()));
        EXPECT_TRUE(runLogin(*c, {wireClientInfo(), nick, password}).startsWith(u"sl"));
        return *c;
    }
    // The person joins the channel and reads the join's answer up to the own join line.
    static void joins(WireClient &c, const QString &nick, const QString &channel)
    {
        c.send(QStringLiteral("cj") + channel);
        EXPECT_TRUE(c.nextStartingWith(QStringLiteral("cj") + channel + u'#' + nick + u'#'));
    }

    // The timers with real intervals (27.5 s, 6 min) never decide the transcript: they are stopped
    // after each login and fired by hand.
    void holdTimers()
    {
        keeper().KeepAlive->stop();
        keeper().AutoAway->stop();
    }

    // A line typed in the channel's input: a command word runs from the command table, anything
    // else is chat text, as the channel window hands it on.
    void typeInChannel(const QString &channel, const QString &text)
    {
        const int slot = session().ChannelIndexOf(channel);
        ASSERT_GE(slot, 0) << channel.toStdString();
        if (text.startsWith(u'/') || text.startsWith(u'.')) {
            CommandCall call = ChannelCommandCall(text, channel, {}, [&](const QString &own, ValueText &all) {
                return ChannelTextMacros(session(), own, slot, all);
            });
            call.slot = slot;
            if (RunCommand(session(), call))
                return;
        }
        srv().SendChannel(channel, text, {}, slot);
    }
    // A line typed in the dialog with the partner: chat text to the partner.
    void typeInDialog(const QString &partner, const QString &text)
    {
        const int slot = session().tasks().FindTaskByName(partner, TaskDialog);
        ASSERT_GE(slot, 0) << partner.toStdString();
        ValueText values;
        const QString own = DialogTextMacros(session(), text, slot, values);
        srv().SendUser(partner, values.fill(own));
    }
    // A console command: the word and its parameter.
    void typeInConsole(const QString &word, const QString &param)
    {
        ASSERT_TRUE(RunCommand(session(), ConsoleCommandCall(word, param))) << word.toStdString();
    }

    // The lines of the current step are in: the marker sent behind them has reached the server.
    void endStep(const QString &nextStep)
    {
        srv().connection().Senddata(transcript::marker());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return m_proxy->lines().count(transcript::marker()) > m_steps; }, kWaitMs))
            << "step marker never reached the server before: " << nextStep.toStdString();
        ++m_steps;
        m_stepNames << nextStep;
        m_stepStart = int(m_proxy->lines().size());
        m_callStart = int(ui().calls.size());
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
    // Waits until the windows' side was called so in the current step ("channelText 7 Carl Danke!").
    ::testing::AssertionResult called(const QString &call)
    {
        if (QTest::qWaitFor([&] { return ui().calls.indexOf(call, m_callStart) >= 0; }, kWaitMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "never called: " << call.toStdString() << "\nlast calls:\n"
               << ui().calls.mid(ui().calls.size() - 10).join(u'\n').toStdString();
    }

    // The same for a call that starts so.
    ::testing::AssertionResult calledStarting(const QString &start)
    {
        const auto found = [&] {
            const QStringList &calls = ui().calls;
            return std::any_of(calls.begin() + m_callStart, calls.end(),
                               [&](const QString &call) { return call.startsWith(start); });
        };
        if (QTest::qWaitFor(found, kWaitMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "never called: " << start.toStdString() << "...";
    }

    // The logins the server accepted so far.
    qsizetype logins() { return ui().events.count(QStringLiteral("loginAccepted")); }

    int channelSlot(const QString &channel) { return session().ChannelIndexOf(channel); }
    int dialogSlot(const QString &nick) { return session().tasks().FindTaskByName(nick, TaskDialog); }
    // The number of people the channel's nick list holds; -1 while the channel is not open.
    int nickCount(const QString &channel)
    {
        const int slot = channelSlot(channel);
        return slot < 0 ? -1 : session().chatSlots().ChannelNicks[size_t(slot)].count();
    }
    ::testing::AssertionResult nickCounts(const std::vector<std::pair<QString, int>> &expected)
    {
        const auto all = [&] {
            for (const auto &[channel, count] : expected)
                if (nickCount(channel) != count)
                    return false;
            return true;
        };
        if (QTest::qWaitFor(all, kWaitMs))
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure();
        for (const auto &[channel, count] : expected)
            failure << channel.toStdString() << ": " << nickCount(channel) << " (want " << count << ") ";
        return failure;
    }
    bool isMember(const QString &channel, const QString &nick)
    {
        return m_chat->channelMembers(channel).contains(nick);
    }

    QString transcriptText() const
    {
        QStringList out = kTranscriptHeader;
        out << QString() << QStringLiteral("== lines the client sent ==");
        out << transcript::stepLines(m_proxy->lines(), m_firstStep, m_stepNames, m_dir.path());
        out << QString() << QStringLiteral("== files the session wrote ==");
        out << transcript::writtenFiles(m_before, transcript::snapshot(m_dir.path()), m_dir.path());
        return out.join(u'\n') + u'\n';
    }

    std::optional<HeadlessUi> m_headless;
    std::unique_ptr<ChatServer> m_chat;
    std::unique_ptr<transcript::RecordingProxy> m_proxy;
    std::vector<std::unique_ptr<WireClient>> m_people;
    transcript::Files m_before;
    const QString m_firstStep = QStringLiteral("login");
    QStringList m_stepNames;
    int m_steps = 0;
    // Where the current step's lines at the server and calls to the windows' side begin.
    int m_stepStart = 0;
    int m_callStart = 0;
};

TEST_F(CoreTranscriptTest, ALongSessionWithNoWindowSendsAndWritesWhatTheTranscriptHolds)
{
    // ---- login: challenge and answer, then the channel list comes by itself
    srv().connection().GoConnect(QStringLiteral("127.0.0.1"), m_proxy->port(), ProxySettings{});
    ASSERT_TRUE(QTest::qWaitFor([this] { return logins() == 1; }, kWaitMs))
        << str(ui().calls.mid(m_callStart));
    holdTimers();
    ASSERT_TRUE(calledStarting(QStringLiteral("channelListChanged rows ")));
    endStep(
        QStringLiteral("options: channel and dialog logs into the program folder, automatic away; saved"));

    SettingsTables &tables = session().tables();
    tables.OptionFlags[OptionAutoAway] = true;
    tables.OptionFlags[kLogDialogs] = true;
    tables.OptionFlags[kLogChannels] = true;
    tables.AutoLogPfad = path(QStringLiteral("Logs/"));
    ASSERT_TRUE(session().settings().saveOptions());
    endStep(QStringLiteral("join Lobby from the console"));

    typeInConsole(QStringLiteral("join"), QStringLiteral("Lobby"));
    ASSERT_TRUE(nickCounts({{QStringLiteral("Lobby"), 2}}));
    endStep(QStringLiteral("join Treff (new, own operator) from the Lobby's input"));

    typeInChannel(QStringLiteral("Lobby"), QStringLiteral("/join Treff"));
    ASSERT_TRUE(nickCounts({{QStringLiteral("Treff"), 1}}));
    // The opener is made operator; the client asks for the user list again at that line.
    ASSERT_TRUE(serverGot(QStringLiteral("cuTreff")));
    endStep(QStringLiteral("Bea joins Lobby and Treff, Carl and Dora join Treff"));

    WireClient &bea = person(QStringLiteral("Bea"));
    WireClient &carl = person(QStringLiteral("Carl"));
    WireClient &dora = person(QStringLiteral("Dora"));
    joins(bea, QStringLiteral("Bea"), QStringLiteral("Lobby"));
    joins(bea, QStringLiteral("Bea"), QStringLiteral("Treff"));
    joins(carl, QStringLiteral("Carl"), QStringLiteral("Treff"));
    joins(dora, QStringLiteral("Dora"), QStringLiteral("Treff"));
    ASSERT_TRUE(nickCounts({{QStringLiteral("Lobby"), 3}, {QStringLiteral("Treff"), 4}}));
    endStep(QStringLiteral("chat both ways in Lobby and Treff"));

    const int lobby = channelSlot(QStringLiteral("Lobby"));
    const int treff = channelSlot(QStringLiteral("Treff"));
    bea.send(QStringLiteral("csLobby#Hallo Tester, alles klar?"));
    ASSERT_TRUE(called(QStringLiteral("channelText %1 Bea Hallo Tester, alles klar?").arg(lobby)));
    typeInChannel(QStringLiteral("Lobby"), QStringLiteral("Ja, danke – und bei dir?"));
    ASSERT_TRUE(serverGot(QStringLiteral("csLobby#Ja, danke – und bei dir?")));
    typeInChannel(QStringLiteral("Treff"), QStringLiteral("/me winkt allen zu"));
    typeInChannel(QStringLiteral("Treff"), QStringLiteral("Willkommen im Treff!"));
    ASSERT_TRUE(serverGot(QStringLiteral("csTreff#Willkommen im Treff!")));
    // People answer what they read: Carl's line can never overtake Tester's at the server.
    ASSERT_TRUE(carl.nextStartingWith(QStringLiteral("csTreff#Tester#Willkommen im Treff!")));
    carl.send(QStringLiteral("csTreff#Danke!"));
    ASSERT_TRUE(called(QStringLiteral("channelText %1 Carl Danke!").arg(treff)));
    endStep(QStringLiteral("operator commands typed in Treff"));

    for (const QString &command :
         {QStringLiteral("/op Bea"), QStringLiteral("/deop Bea"), QStringLiteral("/mute Carl"),
          QStringLiteral("/demute Carl"), QStringLiteral("/kick Carl"), QStringLiteral("/ban Carl"),
          QStringLiteral("/banliste")})
        typeInChannel(QStringLiteral("Treff"), command);
    // The ban list is the last answer.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session().chatSlots().ChannelSlot[size_t(treff)].BanList.contains(u"Carl"); }, kWaitMs));
    ASSERT_TRUE(nickCounts({{QStringLiteral("Treff"), 3}}));
    endStep(QStringLiteral("operator events from the server: Admin deops and ops Tester, mutes Dora"));

    WireClient &admin = person(QStringLiteral("Admin"), QStringLiteral("geheim"));
    joins(admin, QStringLiteral("Admin"), QStringLiteral("Treff"));
    ASSERT_TRUE(nickCounts({{QStringLiteral("Treff"), 4}}));
    for (const QString &line :
         {QStringLiteral("cOTreff#Tester"), QStringLiteral("coTreff#Tester"), QStringLiteral("cVTreff#Dora")})
        admin.send(line);
    // The server answers in order; Dora's mute reaching Dora means Tester got all three.
    ASSERT_TRUE(dora.nextStartingWith(QStringLiteral("cVTreff#Dora")));
    admin.send(QStringLiteral("csTreff#Erledigt."));
    ASSERT_TRUE(called(QStringLiteral("channelText %1 Admin Erledigt.").arg(treff)));
    endStep(QStringLiteral("private dialog: Bea writes first, Tester answers"));

    bea.send(QStringLiteral("usTester#Hast du kurz Zeit?"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogSlot(QStringLiteral("Bea")) >= 0; }, kWaitMs));
    ASSERT_TRUE(called(
        QStringLiteral("dialogText %1 Bea Hast du kurz Zeit?").arg(dialogSlot(QStringLiteral("Bea")))));
    typeInDialog(QStringLiteral("Bea"), QStringLiteral("Klar, worum geht's?"));
    ASSERT_TRUE(serverGot(QStringLiteral("usBea#Klar, worum geht's?")));
    endStep(QStringLiteral("private dialog: Tester writes first to Dora from Treff"));

    typeInChannel(QStringLiteral("Treff"), QStringLiteral("/msg Dora Tut mir leid wegen eben."));
    // The text keeps the blank after the nick, as the channel command hands it on.
    ASSERT_TRUE(serverGot(QStringLiteral("usDora# Tut mir leid wegen eben.")));
    ASSERT_TRUE(dora.nextStartingWith(QStringLiteral("usTester# Tut mir leid wegen eben.")));
    dora.send(QStringLiteral("usTester#Schon gut."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogSlot(QStringLiteral("Dora")) >= 0; }, kWaitMs));
    ASSERT_TRUE(
        called(QStringLiteral("dialogText %1 Dora Schon gut.").arg(dialogSlot(QStringLiteral("Dora")))));
    endStep(QStringLiteral("friends: Bea added; ignore: Carl ignored and let in again"));

    // Friends are added and removed from the main window's menu only: its entry calls these.
    srv().AddFriend(QStringLiteral("Bea"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return srv().people().friendList().contains(u"#Bea#"); }, kWaitMs))
        << srv().people().friendList().toStdString();
    typeInChannel(QStringLiteral("Lobby"), QStringLiteral("/ignore Carl"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return srv().people().ignoreList().contains(u"Carl"); }, kWaitMs));
    typeInChannel(QStringLiteral("Lobby"), QStringLiteral("/unignore Carl"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !srv().people().ignoreList().contains(u"Carl"); }, kWaitMs));
    endStep(QStringLiteral("away on: Bea's private line gets the away answer; away off"));

    const int beaDialog = dialogSlot(QStringLiteral("Bea"));
    typeInChannel(QStringLiteral("Lobby"), QStringLiteral("/away Bin gleich zurück"));
    bea.send(QStringLiteral("usTester#Bist du noch da?"));
    ASSERT_TRUE(bea.nextStartingWith(QStringLiteral("uSTester#Bist du noch da?")));
    ASSERT_TRUE(called(QStringLiteral("dialogText %1 Bea Bist du noch da?").arg(beaDialog)));
    ASSERT_TRUE(bea.nextStartingWith(QStringLiteral("usTester#AWAY: seit ")));
    typeInChannel(QStringLiteral("Lobby"), QStringLiteral("/re"));
    bea.send(QStringLiteral("usTester#Ah, wieder da."));
    ASSERT_TRUE(called(QStringLiteral("dialogText %1 Bea Ah, wieder da.").arg(beaDialog)));
    endStep(QStringLiteral("automatic away after six idle minutes: Carl's private line gets the away answer; "
                           "a line typed in Lobby ends it"));

    TickCount::advanceForTest(361 * 1000);
    keeper().AutoAway_Timer();
    holdTimers();
    ASSERT_TRUE(session().away().isAway());
    carl.send(QStringLiteral("usTester#Hallo?"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogSlot(QStringLiteral("Carl")) >= 0; }, kWaitMs));
    ASSERT_TRUE(called(QStringLiteral("dialogText %1 Carl Hallo?").arg(dialogSlot(QStringLiteral("Carl")))));
    ASSERT_TRUE(carl.nextStartingWith(QStringLiteral("usTester#AWAY: seit ")));
    typeInChannel(QStringLiteral("Lobby"), QStringLiteral("Bin wieder am Platz."));
    ASSERT_TRUE(serverGot(QStringLiteral("csLobby#Bin wieder am Platz.")));
    ASSERT_FALSE(session().away().isAway());
    endStep(QStringLiteral("the channel list from the console"));

    typeInConsole(QStringLiteral("get"), QStringLiteral("channels"));
    ASSERT_TRUE(calledStarting(QStringLiteral("channelListChanged rows ")));
    endStep(QStringLiteral("a locked room: the password is asked and given"));

    WireClient &emil = person(QStringLiteral("Emil"));
    joins(emil, QStringLiteral("Emil"), QStringLiteral("Geheim"));
    emil.send(QStringLiteral("cTGeheim#sesam"));
    ASSERT_TRUE(emil.nextStartingWith(QStringLiteral("cT")));
    answerText(QStringLiteral("sesam"));
    typeInChannel(QStringLiteral("Lobby"), QStringLiteral("/join Geheim"));
    ASSERT_TRUE(nickCounts({{QStringLiteral("Geheim"), 2}})) << str(ui().calls.mid(m_callStart));
    ASSERT_EQ(m_boxes.size(), 1U);
    EXPECT_EQ(m_boxes.back().title, QStringLiteral("Geschlossener Raum"));
    endStep(QStringLiteral("the server drops the connection; the reconnect rejoins the open channels"));

    const qsizetype ends = ui().eventsOf(QStringLiteral("disconnected")).size();
    m_proxy->drop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui().eventsOf(QStringLiteral("disconnected")).size() > ends; },
                                kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !isMember(QStringLiteral("Lobby"), QStringLiteral("Tester")); },
                                kWaitMs));
    // The keeper waits 11 s before it connects again: the test fires it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return keeper().Timer3->isActive(); }, kWaitMs));
    keeper().Timer3->stop();
    keeper().Timer3_Timer();
    ASSERT_TRUE(QTest::qWaitFor([this] { return logins() == 2; }, kWaitMs))
        << str(ui().calls.mid(m_callStart));
    holdTimers();
    ASSERT_EQ(m_proxy->connections(), 2);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return isMember(QStringLiteral("Lobby"), QStringLiteral("Tester")) &&
                   isMember(QStringLiteral("Treff"), QStringLiteral("Tester")) &&
                   isMember(QStringLiteral("Geheim"), QStringLiteral("Tester"));
        },
        kWaitMs));
    ASSERT_TRUE(nickCounts(
        {{QStringLiteral("Lobby"), 3}, {QStringLiteral("Treff"), 4}, {QStringLiteral("Geheim"), 2}}));
    // The locked room is rejoined with the password it was joined with: no box is asked again.
    ASSERT_EQ(m_boxes.size(), 1U);
    endStep(QStringLiteral("the keep-alive; the friend list after the reconnect; Bea removed"));

    keeper().KeepAlive_Timer();
    ASSERT_TRUE(serverGot(QStringLiteral("sw")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return srv().people().friendList().contains(u"#Bea#"); }, kWaitMs));
    srv().DelFriend(QStringLiteral("Bea"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !srv().people().friendList().contains(u"#Bea#"); }, kWaitMs))
        << srv().people().friendList().toStdString();
    endStep(QStringLiteral("the connection closed from the console"));

    typeInConsole(QStringLiteral("close"), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_proxy->clientConnected(); }, kWaitMs));
    // The session as it ends: whatever it writes on its way out belongs to it.
    m_headless.reset();
    m_session.reset();

    EXPECT_TRUE(transcript::matchesStored(transcriptText(), storedTranscriptPath()));
}

// The two stored transcripts play the same script: the program's sends what the session with no
// window sends, and besides only the lines its windows send themselves. A behaviour that moves
// from the windows into the session takes its row out of this table.
TEST(CoreTranscriptCompare, TheProgramSendsWhatTheSessionSendsAndOnlyTheWindowsOwnLinesBesides)
{
    const struct
    {
        const char *line;
        const char *why;
    } windowsOwn[] = {
        {"uwBea#test", "a dialog window asks for the partner's address when it opens"},
        {"uwDora#test", "a dialog window asks for the partner's address when it opens"},
        {"uwCarl#test", "a dialog window asks for the partner's address when it opens"},
        {"cuGeheim", "the login asks for the users of the room in the channel-list window's box"},
        {"cJGeheim", "leaving the chat closes each channel window, which leaves its channel"},
        {"cJTreff", "leaving the chat closes each channel window, which leaves its channel"},
        {"cJLobby", "leaving the chat closes each channel window, which leaves its channel"},
    };
    const QStringList core = sentLines(storedTranscriptPath());
    QStringList program = sentLines(QStringLiteral(KOVRA_TEST_DATA "/wire-transcript.txt"));
    ASSERT_FALSE(core.isEmpty());
    for (const auto &own : windowsOwn) {
        SCOPED_TRACE(own.why);
        EXPECT_TRUE(program.removeOne(QString::fromLatin1(own.line))) << own.line;
    }
    EXPECT_EQ(program, core);
}
