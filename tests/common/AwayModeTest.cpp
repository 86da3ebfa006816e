// SPDX-License-Identifier: GPL-2.0-or-later
#include "protocol/ProtocolFixture.h"

#include "core/platform/TickCount.h"
#include "core/protocol/AwayMode.h"
#include "mainwin/MainMdi.h"

// Exercises the flag text cache and the away mode of a session, from direct calls up to console
// commands and outgoing messages. The tests put known values into session or activity state, make
// a change and check which values moved. Time is moved by hand through TickCount, and teardown
// puts that clock back before the base fixture is taken down. The last test adds a logged-in
// connection, so it can tell lines sent to the server from text that is only printed.
class AwayModeTest : public ProtocolFixture
{
protected:
    void TearDown() override
    {
        // The clock is reached through static functions, so an advance made in one test would
        // otherwise carry over into the next.
        TickCount::resetForTest();
        ProtocolFixture::TearDown();
    }
};

TEST_F(AwayModeTest, TheLastDecodedTextIsRemembered)
{
    // Bits 0 and 2.
    UserFlagBits five{};
    five[0] = five[2] = true;
    EXPECT_EQ(program().session().DecodeFlagBits(QStringLiteral("5")), five);
    EXPECT_EQ(prog().session().FlagBitsCacheText, QStringLiteral("5"));
    // The same text again is answered from the cache, without converting it a second time.
    prog().session().FlagBitsCache[7] = true;
    // Bit 7 is not part of "5" (binary 101), so finding it in the answer proves that the altered
    // cache was returned.
    UserFlagBits fromCache = five;
    fromCache[7] = true;
    EXPECT_EQ(program().session().DecodeFlagBits(QStringLiteral("5")), fromCache);
    // A different text replaces the cache entry; the comparison is exact.
    EXPECT_EQ(program().session().DecodeFlagBits(QStringLiteral(" 5")), five);
    EXPECT_EQ(prog().session().FlagBitsCacheText, QStringLiteral(" 5"));
    // At start the cache holds the empty text with every bit off.
    prog().session().FlagBitsCacheText.clear();
    prog().session().FlagBitsCache = {};
    EXPECT_EQ(program().session().DecodeFlagBits(QString()), UserFlagBits{});
}

TEST_F(AwayModeTest, SwitchingOnKeepsTheFirstStartTime)
{
    EXPECT_FALSE(program().session().away().isAway());
    program().session().away().set(true);
    EXPECT_TRUE(program().session().away().isAway());
    const qint64 start = prog().session().away().since();
    // Without this step a second start that overwrote the first would give the same tick and go
    // unnoticed.
    TickCount::advanceForTest(5000);
    program().session().away().set(true);
    EXPECT_EQ(prog().session().away().since(), start);
    EXPECT_TRUE(prog().mainMdi().AwayButtonPressed());
}

TEST_F(AwayModeTest, SwitchingOffCountsAsInputOnlyWhenAway)
{
    // Marker values: switching off while not away has to leave both untouched.
    srv().activity().setLastActivity(QStringLiteral("100"));
    srv().activity().setLastActivityTick(7);
    program().session().away().set(false);
    EXPECT_EQ(srv().activity().lastActivity(), QStringLiteral("100"));
    EXPECT_EQ(srv().activity().lastActivityTick(), 7);

    program().session().away().set(true);
    TickCount::advanceForTest(400000);
    program().session().away().set(false);
    EXPECT_FALSE(program().session().away().isAway());
    EXPECT_EQ(prog().session().away().since(), 0);
    EXPECT_NE(srv().activity().lastActivity(), QStringLiteral("100"));
    EXPECT_EQ(srv().activity().lastActivityTick(), TickCount::now());
    EXPECT_FALSE(prog().mainMdi().AwayButtonPressed());
}

// The console's away and back commands print their lines and send nothing; the user's own text
// ends away mode, an away or note reply does not.
TEST_F(AwayModeTest, AwayOnAndOffLines)
{
    ASSERT_TRUE(connectLoggedIn());
    prog().tables().PersonalsTable[4].Text = QStringLiteral("Essen");
    console().Verarbeite(QStringLiteral("away"));
    EXPECT_TRUE(program().session().away().isAway());
    EXPECT_TRUE(consoleText().contains(QStringLiteral("(Kovra) Awaymodus wurde aktiviert. (Essen)\r\n\r\n")));

    srv().SendUser(QStringLiteral("Anna"), QStringLiteral("Away seit 5 Minuten"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("usAnna#Away seit 5 Minuten")));
    srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("note: gleich da"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csLobby#note: gleich da")));
    EXPECT_TRUE(program().session().away().isAway());

    // The two texts before left away mode on, so this one alone accounts for the change.
    srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("bin wieder da"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csLobby#bin wieder da")));
    EXPECT_FALSE(program().session().away().isAway());

    console().Verarbeite(QStringLiteral("away"));
    console().Verarbeite(QStringLiteral("RE"));
    EXPECT_FALSE(program().session().away().isAway());
    EXPECT_TRUE(
        consoleText().endsWith(QStringLiteral("(Kovra) Awaymodus wurde deaktiviert.\r\n\r\nH:\\Quelmo\\>")));
    // The expected lines were taken by expectLine above, so an empty rest shows that the console
    // commands sent nothing.
    EXPECT_EQ(linesUntil(QStringLiteral("sMarke")), QStringList());
}
