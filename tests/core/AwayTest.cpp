// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/chat/CommandTable.h"
#include "core/options/SettingsTables.h"
#include "core/protocol/AwayMode.h"
#include "core/protocol/ConnectionKeeper.h"

namespace {

const QString kChannel = QStringLiteral("Lobby");
const QString kPartner = QStringLiteral("Bert");

// A command line as the channel "Lobby" (slot 0), the dialog with "Bert" (slot 3) or the console
// takes it apart.
CommandCall typed(CommandWindow window, const QString &text)
{
    CommandCall call;
    if (window == InChannel) {
        call = ChannelCommandCall(text, kChannel, ValueText(), {});
        call.slot = 0;
    } else if (window == InDialog) {
        call = DialogCommandCall(text, kPartner, ValueText());
        call.slot = 3;
    } else {
        const qsizetype blank = text.indexOf(u' ');
        call = ConsoleCommandCall(text.left(blank).toLower(), blank < 0 ? QString() : text.mid(blank + 1));
    }
    return call;
}

} // namespace

// The away mode of a session with no window: the commands, the automatic away after the idle
// time and the own input that ends it.
class AwayTest : public LoggedInSession
{
protected:
    AwayMode &away() { return session().away(); }
};

// "away" and "re" in each window, one after the other: only the channel takes a new away text
// (not its own name, the default), switching to the state it is in shows nothing new, and no line
// goes to the server.
TEST_F(AwayTest, AwayAndBackInEachWindow)
{
    PersonalEntry &text = session().tables().PersonalsTable[4];
    text.Text = QStringLiteral("Essen");
    const QString on = QStringLiteral("(Kovra) Awaymodus wurde aktiviert. (");
    const QString off = QStringLiteral("(Kovra) Awaymodus wurde deaktiviert.");
    struct Row
    {
        CommandWindow window;
        const char *line;
        bool awayAfter;
        QStringList calls;
    };
    const Row rows[] = {
        {InChannel, "/away", true, {"awayModeShown 1", "channelLine 0 16 " + on + "Essen)"}},
        {InChannel, "/away Kino", true, {"awayTextChanged Kino", "channelLine 0 16 " + on + "Kino)"}},
        {InChannel, "/re", false, {"awayModeShown 0", "channelLine 0 16 " + off}},
        {InChannel, "/re", false, {"channelLine 0 16 " + off}},
        {InChannel, "/away LOBBY", true, {"awayModeShown 1", "channelLine 0 16 " + on + "Kino)"}},
        {InDialog, "/re", false, {"awayModeShown 0", "dialogLine 3 16 " + off}},
        {InDialog, "/away Arbeit", true, {"awayModeShown 1", "dialogLine 3 16 " + on + "Kino)"}},
        {InConsole, "RE", false, {"awayModeShown 0", "consoleLine " + off + "\r\n"}},
        {InConsole, "away Arbeit", true, {"awayModeShown 1", "consoleLine " + on + "Kino)\r\n"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        m_ui->calls.clear();
        EXPECT_TRUE(RunCommand(session(), typed(row.window, QString::fromUtf8(row.line))));
        EXPECT_EQ(away().isAway(), row.awayAfter);
        EXPECT_EQ(m_ui->calls, row.calls);
    }
    EXPECT_EQ(text.Text, QStringLiteral("Kino"));
    EXPECT_EQ(sentLines(), QStringList());
}

// Away mode starts when the idle time has passed, unless the away button is down (its box asks
// the user); its start time is kept while it lasts.
TEST_F(AwayTest, IdleTimeStartsAwayUnlessTheButtonIsDown)
{
    session().tables().OptionFlags[OptionAutoAway] = true;
    TickCount::freezeForTest();
    srv().activity().setLastActivityTick(TickCount::now() - 360001);

    away().setButtonDown(true);
    session().keeper().AutoAway_Timer();
    EXPECT_FALSE(away().isAway());
    EXPECT_FALSE(m_ui->calls.contains(QStringLiteral("awayModeShown 1")));

    away().setButtonDown(false);
    session().keeper().AutoAway_Timer();
    EXPECT_TRUE(away().isAway());
    EXPECT_EQ(m_ui->calls.count(QStringLiteral("awayModeShown 1")), 1);
    const qint64 start = TickCount::now();
    EXPECT_EQ(away().since(), start);

    // Still idle later: nothing changes, the start time stays.
    TickCount::advanceForTest(65000);
    session().keeper().AutoAway_Timer();
    away().set(true);
    EXPECT_EQ(away().since(), start);
    EXPECT_EQ(m_ui->calls.count(QStringLiteral("awayModeShown 1")), 1);
}

// The user's own text ends away mode; that counts as input, so the idle time starts again from
// there and the automatic away does not come back at once.
TEST_F(AwayTest, OwnInputEndsAwayAndTheIdleTimeStartsAgain)
{
    session().tables().OptionFlags[OptionAutoAway] = true;
    TickCount::freezeForTest();
    srv().activity().setLastActivityTick(TickCount::now() - 400000);
    session().keeper().AutoAway_Timer();
    ASSERT_TRUE(away().isAway());

    TickCount::advanceForTest(1000);
    m_ui->calls.clear();
    srv().SendChannel(kChannel, QStringLiteral("bin wieder da"));
    EXPECT_FALSE(away().isAway());
    EXPECT_EQ(away().since(), 0);
    EXPECT_EQ(m_ui->calls, QStringList{QStringLiteral("awayModeShown 0")});
    EXPECT_EQ(srv().activity().lastActivityTick(), TickCount::now());

    session().keeper().AutoAway_Timer();
    EXPECT_FALSE(away().isAway());
    EXPECT_EQ(session().keeper().AutoAway->interval(), 360001);
}
