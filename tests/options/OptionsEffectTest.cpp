// SPDX-License-Identifier: GPL-2.0-or-later
#include "protocol/ProtocolFixture.h"
#include "support/MainLoadedFixture.h"
#include "support/OptionBoxes.h"

#include "core/chat/TaskTable.h"
#include "mainwin/MainMdi.h"
#include "options/OptionsPages.h"
#include "options/aOptionen.h"
#include "tools/Vormeldung.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

// Options changed on their pages and confirmed with OK change what the program does.
class OptionsEffectTest : public MainLoadedFixture<ProtocolFixture>
{
protected:
    void SetUp() override
    {
        MainLoadedFixture<ProtocolFixture>::SetUp();
        // A fatal assertion in the base set-up leaves only that function, so without this check
        // the lines below would run on a half-started program.
        if (HasFatalFailure())
            return;
        options().show();
        ASSERT_TRUE(connectLoggedIn());
        srv().account().setNickname(QStringLiteral("Tester"));
    }

    // Sets the option box of `flag` on its page and presses OK.
    void setOption(int flag, bool on)
    {
        QCheckBox *box = showOptionBox(options(), flag);
        ASSERT_NE(box, nullptr) << "no box for option " << flag;
        // A click toggles the box, so it is sent only when the state differs. The point near the
        // left edge lands on the indicator even if the box is far wider than its caption.
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QTest::mouseClick(options().OButton[1], Qt::LeftButton);
        // OK hides the dialog, so it is shown again for the next call.
        options().show();
    }
};

TEST_F(OptionsEffectTest, ReconnectingFollowsTheGlobalPage)
{
    setOption(2, false);
    ASSERT_FALSE(prog().tables().OptionFlags[2]);
    m_server.dropConnection();
    ASSERT_TRUE(waitForConsole(QStringLiteral("---Verbindung getrennt")));
    EXPECT_FALSE(consoleText().contains(QStringLiteral("Automatisches wiederverbinden")));
    EXPECT_FALSE(main().Timer3->isActive());

    // The drop above ended the session, so a new login is needed before the second drop can be
    // tested.
    ASSERT_TRUE(connectLoggedIn());
    setOption(2, true);
    m_server.dropConnection();
    ASSERT_TRUE(waitForConsole(QStringLiteral(":::Automatisches wiederverbinden eingeleitet (15 sek.)")));
    EXPECT_TRUE(main().Timer3->isActive());
}

TEST_F(OptionsEffectTest, AcceptanceBoxesDecideAStrangersDialog)
{
    // Delivers a message from `nick` and tells whether a dialog task of that name now exists. Each
    // call below uses a new nickname, so a dialog opened earlier cannot satisfy the lookup.
    const auto request = [this](const QString &nick) {
        receive(QStringLiteral("us") + nick + QStringLiteral("#hallo\n"));
        return prog().tasks().FindTaskByName(nick, TaskDialog) >= 0;
    };
    // Flag 18 diverts strangers to the queue, so it is off while flag 17 alone decides.
    setOption(18, false);
    setOption(17, false);
    EXPECT_FALSE(request(QStringLiteral("fremd1")));
    EXPECT_TRUE(consoleText().contains(QStringLiteral("(Dia) User fremd1 abgewiesen.")));

    setOption(17, true);
    EXPECT_TRUE(request(QStringLiteral("fremd2")));
    EXPECT_TRUE(main().hva[2]->isChecked());

    // "Nur mit Bestätigung" puts the stranger in the queue instead.
    setOption(18, true);
    EXPECT_FALSE(request(QStringLiteral("fremd3")));
    EXPECT_TRUE(vormeldung().isEntry(QStringLiteral("fremd3")));
}
