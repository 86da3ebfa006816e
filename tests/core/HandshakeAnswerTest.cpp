// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

class HandshakeAnswerTest : public SessionFixture
{
};

// The "sh" line from the server is answered with "sh" and the 32 digits, nothing else (the
// digests are worked out in HandshakeTest).
TEST_F(HandshakeAnswerTest, TheServersChallengeIsAnsweredOnTheWire)
{
    ASSERT_TRUE(connectDirect());
    const QStringList challenges = {QStringLiteral("Zx81#ignored"), QString()};
    for (const QString &challenge : challenges)
        m_server.sendLine(QStringLiteral("sh") + challenge);
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("sh774734b188844477e96a5cebed7ed5cd")));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("shd41d8cd98f00b204e9800998ecf8427e")));
    EXPECT_TRUE(consoleHas(QStringLiteral("...Handshake senden")));
}
