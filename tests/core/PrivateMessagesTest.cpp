// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

// Private lines from the server, with no window: the replies they get on the wire.
class PrivateMessagesTest : public LoggedInSession
{
protected:
    void SetUp() override
    {
        LoggedInSession::SetUp();
        if (HasFatalFailure())
            return;
        srv().account().setServerName(QStringLiteral("Talkoria"));
        TickCount::resetForTest();
    }

    void line(const QString &text) { receive(text + u'\n'); }
};

TEST_F(PrivateMessagesTest, NotesToManySendersArePacedEachOnItsOwn)
{
    session().tables().PersonalsTable[5] = {true, QStringLiteral("nein")};
    for (int i = 0; i < 5; ++i) {
        line(QStringLiteral("usanna#hi"));
        line(QStringLiteral("usbert#hi"));
    }
    EXPECT_EQ(sent(),
              (QStringList{QStringLiteral("usanna#NOTE: nein"), QStringLiteral("usbert#NOTE: nein")}));
}
