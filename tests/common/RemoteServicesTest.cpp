// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ChatFixtures.h"
#include "support/PrivateBus.h"
#include "support/ProgramFixture.h"

#include "common/RemoteServices.h"
#include "common/nStatus.h"
#include "core/platform/HostLookup.h"
#include "core/protocol/TextMacros.h"
#include "platform/MediaPlayer.h"

#include <QHostInfo>
#include <QTest>

// Checks the media player commands and the "/np" macro against test players on a private D-Bus,
// and the lookup of a host name from an IP address. The first fixture calls the title and play
// functions directly; the second types lines into a channel and looks at what reaches the test
// server. Both set the base fixture up before they point MediaPlayer at the private bus, and clear
// that static setting before the base is torn down. The lookup tests need no bus and cover refused
// input, late answers and answers whose receiver is gone.
class MediaPlayerTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // A skip here leaves out the test body, but TearDown still runs, so it must cope with a
        // bus that never started.
        if (!m_bus.start())
            GTEST_SKIP() << "no D-Bus daemon";
        MediaPlayer::useBus(m_bus.address());
    }
    void TearDown() override
    {
        MediaPlayer::useBus(QString());
        ProgramFixture::TearDown();
    }
    PrivateBus m_bus;
};

// The bus runs but holds no player. The two texts differ on purpose: the title has the "(Winamp)
// Status: " prefix and a full stop, the play answer has neither.
TEST_F(MediaPlayerTest, NoPlayerGivesTheNotActiveTexts)
{
    EXPECT_EQ(WinampTitle(), QStringLiteral("(Winamp) Status: Winamp ist nicht aktiv."));
    EXPECT_EQ(WinampPlay(), QStringLiteral("Winamp ist nicht aktiv"));
    EXPECT_FALSE(MediaPlayer::found());
}

// An entry is "artists|title". A comma on the left separates artists and comes out as ", ", and an
// empty left side also drops the " - ", so "|Nur der Titel" gives just the title.
TEST_F(MediaPlayerTest, TitlesAreBuiltFromTheMetadata)
{
    struct Case
    {
        const char *entry;
        const char *title;
    };
    const Case cases[] = {
        {"Anna,Bert|Lied", "Anna, Bert - Lied"},
        {"Solo|Song. Mit Punkt", "Solo - Song. Mit Punkt"},
        {"|Nur der Titel", "Nur der Titel"},
    };
    // Each new player sorts before the earlier ones, so it is the one chosen.
    char name[] = "p9";
    for (const Case &c : cases) {
        ASSERT_TRUE(m_bus.addPlayer(QString::fromLatin1(name), QStringLiteral("Playing"),
                                    {QString::fromUtf8(c.entry)}));
        EXPECT_EQ(WinampTitle(), QString::fromUtf8(c.title)) << c.entry;
        // Counts p9, p8, p7 in place, which is why the name is a char array. All the players say
        // "Playing", so only the name decides. The digit lasts for ten cases; an eleventh would
        // turn it into '/'.
        --name[1];
    }
}

TEST_F(MediaPlayerTest, ThePlayingPlayerIsPreferredElseTheFirstByName)
{
    ASSERT_TRUE(
        m_bus.addPlayer(QStringLiteral("zulu"), QStringLiteral("Paused"), {QStringLiteral("Z|Pause")}));
    ASSERT_TRUE(
        m_bus.addPlayer(QStringLiteral("bravo"), QStringLiteral("Stopped"), {QStringLiteral("B|Stop")}));
    // Nobody plays yet, so the name decides: bravo comes before zulu although it was added later
    // and is stopped rather than paused.
    EXPECT_EQ(WinampTitle(), QStringLiteral("B - Stop"));
    ASSERT_TRUE(
        m_bus.addPlayer(QStringLiteral("mike"), QStringLiteral("Playing"), {QStringLiteral("M|Spielt")}));
    // mike sorts after bravo, so only its "Playing" state can have put it first.
    EXPECT_EQ(WinampTitle(), QStringLiteral("M - Spielt"));
}

TEST_F(MediaPlayerTest, PlaySkipsToTheNextTitle)
{
    ASSERT_TRUE(m_bus.addPlayer(QStringLiteral("one"), QStringLiteral("Playing"),
                                {QStringLiteral("A|Erstes"), QStringLiteral("B|Zweites")}));
    prog().console().Verarbeite(QStringLiteral("play"));
    EXPECT_TRUE(consoleText().contains(QStringLiteral("(Winamp) Play: B - Zweites\r\n")))
        << consoleText().toStdString();
    prog().console().Verarbeite(QStringLiteral("np"));
    // The leading line break asks for a line holding the title alone. Without it the earlier
    // "(Winamp) Play: B - Zweites" line would already match.
    EXPECT_TRUE(consoleText().contains(QStringLiteral("\r\nB - Zweites\r\n"))) << consoleText().toStdString();
}

// The player is on the bus and says it is playing, yet the call has to come back by itself with
// the same text as when there is no player.
TEST_F(MediaPlayerTest, AHungPlayerCostsATimeOutNotTheWindow)
{
    ASSERT_TRUE(m_bus.addPlayer(QStringLiteral("hung"), QStringLiteral("Playing"),
                                {QStringLiteral("H|Haengt")}, true));
    EXPECT_EQ(WinampPlay(), QStringLiteral("Winamp ist nicht aktiv"));
}

// The "/np" macro in the lines a user sends, with the title followed in the background.
class PlayerTitleInLinesTest : public ChannelFixture
{
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        // A fatal failure in the base set-up only leaves that function, so it has to be asked for
        // here before going on.
        if (HasFatalFailure())
            return;
        if (!m_bus.start())
            GTEST_SKIP() << "no D-Bus daemon";
        MediaPlayer::useBus(m_bus.address());
    }
    void TearDown() override
    {
        MediaPlayer::useBus(QString());
        ChannelFixture::TearDown();
    }
    // Expands a line that is nothing but the macro, so the result is the title as it is known at
    // this moment.
    QString np() { return ChannelTextMacros(program().session(), QStringLiteral("/np"), 0); }
    // The bus answers in the background; a loaded machine may take its time.
    ::testing::AssertionResult npBecomes(const QString &title)
    {
        // qWaitFor keeps the event loop running between the checks, which the background answers
        // need to get in. A plain sleep would never see the title change.
        if (QTest::qWaitFor([&] { return np() == title; }, 20000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "/np gives \"" << np().toStdString() << '"';
    }

    PrivateBus m_bus;
};

TEST_F(PlayerTitleInLinesTest, TheTitleFollowsThePlayersComingChangingAndGoing)
{
    // Watching starts before there is a player, so the first title has to come from noticing its
    // arrival. Each step below waits for its text before the next change, or a state could be
    // passed over unseen.
    MediaPlayer::watch();
    ASSERT_TRUE(npBecomes(QStringLiteral("(Winamp) Status: Winamp ist nicht aktiv.")));
    ASSERT_TRUE(m_bus.addPlayer(QStringLiteral("one"), QStringLiteral("Playing"),
                                {QStringLiteral("A|Erstes"), QStringLiteral("B|Zweites")}));
    ASSERT_TRUE(npBecomes(QStringLiteral("A - Erstes")));
    m_bus.next(QStringLiteral("one"));
    ASSERT_TRUE(npBecomes(QStringLiteral("B - Zweites")));
    m_bus.quit(QStringLiteral("one"));
    ASSERT_TRUE(npBecomes(QStringLiteral("(Winamp) Status: Winamp ist nicht aktiv.")));
}

TEST_F(PlayerTitleInLinesTest, AHungPlayerIsNeverAskedWhileLinesAreSent)
{
    ASSERT_TRUE(
        m_bus.addPlayer(QStringLiteral("slow"), QStringLiteral("Playing"), {QStringLiteral("A|Erstes")}));
    MediaPlayer::watch();
    ASSERT_TRUE(npBecomes(QStringLiteral("A - Erstes")));
    // Taken once the title has arrived, so the questions needed to learn it are already in the
    // count.
    const int asked = m_bus.questions(QStringLiteral("slow"));

    m_bus.pause(QStringLiteral("slow"));
    type(QStringLiteral("Hallo"));
    type(QStringLiteral("es laeuft: /np"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csLobby#Hallo")));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csLobby#es laeuft: A - Erstes")));
    // "/uu" expands to nothing here, which leaves the blank after "und" at the end.
    EXPECT_EQ(DialogTextMacros(program().session(), QStringLiteral("/np und /uu"), -1),
              QStringLiteral("A - Erstes und "));
    // The player has to run again before the count is read, or questions still waiting for it
    // would be missed.
    m_bus.resume(QStringLiteral("slow"));

    // Every question sent while it hung reaches the player once it runs again.
    EXPECT_EQ(m_bus.questions(QStringLiteral("slow")), asked);
}

TEST_F(PlayerTitleInLinesTest, PlayShowsTheNewTitleAndTheMacroFollows)
{
    ASSERT_TRUE(m_bus.addPlayer(QStringLiteral("one"), QStringLiteral("Playing"),
                                {QStringLiteral("A|Erstes"), QStringLiteral("B|Zweites")}));
    MediaPlayer::watch();
    ASSERT_TRUE(npBecomes(QStringLiteral("A - Erstes")));
    type(QStringLiteral("/play"));
    EXPECT_TRUE(shown().contains(QStringLiteral("(Winamp) Play: B - Zweites")))
        << shown().join(u'|').toStdString();
    // There is no wait between the two lines: the skip itself must already have updated the title
    // that "/np" uses.
    type(QStringLiteral("jetzt /np"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csLobby#jetzt B - Zweites")));
}

// A title is text from outside: its "/input" asks nothing, and "/console /np" never runs it as
// a console command.
TEST_F(PlayerTitleInLinesTest, ATitleIsNeverAskedForNorRunAsACommand)
{
    // With no artist the title is the whole text, so the macro yields exactly "/input Song" and
    // later "sk anna", which look like a macro and a command.
    ASSERT_TRUE(m_bus.addPlayer(QStringLiteral("one"), QStringLiteral("Playing"),
                                {QStringLiteral("|/input Song"), QStringLiteral("|sk anna")}));
    MediaPlayer::watch();
    ASSERT_TRUE(npBecomes(QStringLiteral("/input Song")));
    type(QStringLiteral("Ich hoere /np"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csLobby#Ich hoere /input Song")));
    m_bus.next(QStringLiteral("one"));
    ASSERT_TRUE(npBecomes(QStringLiteral("sk anna")));
    type(QStringLiteral("/console /np"));
    type(QStringLiteral("/talk Keller /np"));
    // The whole list is compared, so it also shows that the "/console" line sent nothing. In the
    // "/talk" line the same title is plain text.
    EXPECT_EQ(sentLines(), QStringList{QStringLiteral("csKeller# sk anna")});
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(
        consoleText().contains(QStringLiteral("Sicherheitskonventionen: Ein Befehl wurde deaktiviert.")));
}

// The noncharacters that stand for filled-in values never come in with a title.
TEST(MediaPlayerTitleTest, ATitleCannotPoseAsFilledInValues)
{
    // The marks are removed, not replaced by blanks: "Lied" and "Ende" keep the four blanks that
    // stood around the three marks, and "B" and "b" close up.
    const QVariantMap metadata = {
        {QStringLiteral("xesam:artist"), QStringList{QString::fromUtf16(u"B\uFDD2b")}},
        {QStringLiteral("xesam:title"), QString::fromUtf16(u"Lied \uFDD0 \uFDD1 \uFDEF Ende")}};
    EXPECT_EQ(MediaPlayer::titleFromMetadata(metadata), QStringLiteral("Bb - Lied    Ende"));
}

// A name a lookup found comes from outside: it cannot pose as the marks of filled-in values.
TEST(HostLookupAnswerTest, AFoundNameCannotPoseAsFilledInValues)
{
    // The answer is built by hand, so no name server is involved. The marks sit on both sides of
    // the dot, and the name must come out joined without them.
    QHostInfo info;
    info.setHostName(QString::fromUtf16(u"rechner\uFDD0.\uFDEFbeispiel.de"));
    const auto [result, host] = HostLookup::answer(QStringLiteral("10.0.0.1"), info);
    EXPECT_EQ(result, HostLookup::Result::Found);
    EXPECT_EQ(host, QStringLiteral("rechner.beispiel.de"));
}

using HostLookupTest = ProgramFixture;

TEST_F(HostLookupTest, FailuresAreReportedOnTheConsoleInGerman)
{
    QObject context;
    bool called = false;
    // A word, too few parts, a part above 255 and an empty text. The message quotes the address,
    // so one case cannot pass on the message of an earlier one, and it must be there without the
    // event loop having run.
    for (const char *address : {"nick", "1.2.3", "300.1.1.1", ""}) {
        GetHostFromIP(QString::fromLatin1(address), &context, [&](const QString &) { called = true; });
        EXPECT_TRUE(consoleText().contains(
            QStringLiteral("\"%1\" ist keine gültige IP-Adresse.").arg(QString::fromLatin1(address))))
            << address;
    }
    EXPECT_FALSE(called);
}

TEST_F(HostLookupTest, TheLoopbackAddressResolvesAsynchronously)
{
    QObject context;
    QString host;
    bool done = false;
    GetHostFromIP(QStringLiteral("127.0.0.1"), &context, [&](const QString &h) {
        host = h;
        done = true;
    });
    EXPECT_FALSE(done); // the answer comes later, from the event loop
    // Without a name for the loopback address the failure line comes instead.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return done || consoleText().contains(QStringLiteral("NS-Lookup")); }, 20000));
    // Either outcome passes, as it depends on the machine: a callback with a name that is not
    // empty, or the failure line on the console.
    if (done) {
        EXPECT_FALSE(host.isEmpty());
    }
}

TEST_F(HostLookupTest, AnAnswerForAClosedWindowIsDropped)
{
    bool called = false;
    {
        // The context dies at the end of this block, before the event loop has run. The flag lives
        // outside it because the callback holds a reference to it.
        QObject context;
        GetHostFromIP(QStringLiteral("127.0.0.1"), &context, [&](const QString &) { called = true; });
    }
    // Gives a late answer the chance to arrive; without running the event loop the check below
    // would prove nothing.
    QTest::qWait(200);
    EXPECT_FALSE(called);
}
