// SPDX-License-Identifier: GPL-2.0-or-later
#include "ProtocolFixture.h"

#include "tools/Channelliste.h"
#include "tools/nChannelliste.h"

class ReceivePathTest : public ProtocolFixture
{
};

// A channel list of 5,000 channels (one line of about 300 KiB, to a list window already open) and a
// burst behind it, then silence: what is left after each read step is read in steps of its own,
// never left in the socket until the server sends again.
TEST_F(ReceivePathTest, ABurstAndTheProbeBehindItAreReadWithoutFurtherData)
{
    ASSERT_TRUE(connectLoggedIn());
    receive(QStringLiteral("sd1#Lobby#1#5#Thema#\n"));
    ASSERT_NE(ChannelListWindow(), nullptr);
    QByteArray burst = "sd5000#";
    for (int i = 0; i < 5000; ++i)
        burst += "Raum" + QByteArray::number(i) + "#1#12#Ein Thema fuer diesen Raum hier#http://x/" +
                 QByteArray::number(i) + '#';
    burst += '\n';
    while (burst.size() < 400 * 1024)
        burst += "cgLobby#" + QByteArray(100, 'x') + '\n';
    m_server.sendRaw(burst + "snProbe\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return srv().account().serverName() == u"Probe"; }, 5000));
    EXPECT_EQ(ChannelListWindow()->Channelliste()->model().Count(), 5000);
}
