// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/platform/Winsock.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

// A flood from the server arrives in bounded steps and whole, also when the server hangs up
// right after writing it.
TEST(WinsockTest, ReadsAFloodInBoundedStepsAndLosesNothing)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    Winsock socket;
    QByteArray received;
    qsizetype largest = 0;
    bool closed = false;
    QObject::connect(&socket, &Winsock::dataArrival, [&] {
        const QByteArray step = socket.GetData();
        largest = std::max(largest, step.size());
        received += step;
    });
    QObject::connect(&socket, &Winsock::closedByPeer, [&] { closed = true; });
    socket.Connect(QStringLiteral("127.0.0.1"), server.serverPort());
    ASSERT_TRUE(server.waitForNewConnection(10000));
    QTcpSocket *peer = server.nextPendingConnection();

    // Grows line by line to at least 4 MiB. The running number makes each line different, so a
    // lost, doubled or swapped block shows in the final comparison.
    QByteArray flood;
    for (int i = 0; flood.size() < 4 * 1024 * 1024; ++i)
        flood += "cmbench\x02nick" + QByteArray::number(i) + "\x02" + QByteArray(70, 'x') + '\n';
    peer->write(flood);
    // disconnectFromHost() closes only after the bytes still waiting have been written, so the
    // hang-up follows the whole flood.
    peer->disconnectFromHost();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed && received.size() == flood.size(); }, 30000))
        << received.size() << " of " << flood.size();
    EXPECT_EQ(received, flood);
    // With at most 65536 bytes a step, the flood of at least 4194304 bytes takes 64 steps or more.
    EXPECT_LE(largest, 64 * 1024);
}
