// SPDX-License-Identifier: GPL-2.0-or-later
// The socket under the receive path: the server's bytes reach the client through a real loopback
// connection and the client's read loop, in the steps the system hands them over, and the
// connection may end anywhere in them. data[0] holds flags: 1 logged in, 2 case-sensitive nicks;
// bits 2-3 how the connection ends: 0 it stays open for the next input, 1 the server closes it
// after the bytes, 2 it drops it at once (unread lines of the client reset it), 3 it closes it
// in the middle of the bytes; the high bits say how the clock runs on (see fuzzRunClock). The
// rest is written as the chunks a server might send; the last byte says how the boxes are
// answered.

#include "FuzzChunks.h"
#include "FuzzSession.h"

#include "core/Session.h"
#include "core/platform/Winsock.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstddef>
#include <cstdint>

namespace {

struct Harness
{
    Session *session = nullptr;
    QTcpServer server;
    QPointer<QTcpSocket> peer;
};

Harness &harness()
{
    static Harness &h = *[] {
        Session &session = fuzzSession("fuzz_socket");
        auto *made = new Harness;
        made->session = &session;
        if (!made->server.listen(QHostAddress::LocalHost))
            __builtin_trap();
        return made;
    }();
    return h;
}

// The connection from the client to the server, made again after an input ended it.
QTcpSocket *connection(Srv &srv)
{
    Harness &h = harness();
    if (h.peer && h.peer->state() == QAbstractSocket::ConnectedState &&
        srv.connection().socket().State() == Winsock::sckConnected)
        return h.peer;
    if (h.peer)
        h.peer->abort();
    delete h.peer;
    srv.connection().GoConnect(QStringLiteral("127.0.0.1"), h.server.serverPort(), ProxySettings{});
    fuzzWaitFor([&] { return h.server.hasPendingConnections() && srv.account().isConnected(); });
    h.peer = h.server.nextPendingConnection();
    return h.peer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Harness &h = harness();
    Srv &srv = h.session->srv();
    if (size == 0)
        return 0;
    fuzzStartInput(srv, data[0]);
    QTcpSocket *peer = connection(srv);
    if (!peer)
        __builtin_trap();
    srv.account().setLoggedIn((data[0] & 1) != 0);
    srv.account().setCaseSensitive((data[0] & 2) != 0);
    fuzzSetAnswers(data[size - 1], QString());
    // What the client sent so far is read, so that only the drop below resets the connection.
    peer->readAll();

    const int ending = (data[0] >> 2) & 3;
    const qint64 start = srv.connection().TrafficTotal;
    qint64 written = 0;
    const std::size_t cut = ending == 3 ? size / 2 : size;
    forEachChunk(data, cut, [&](const QByteArray &chunk) {
        written += peer->write(chunk);
        peer->flush();
    });
    switch (ending) {
    case 0:
        fuzzWaitFor(
            [&] { return srv.connection().TrafficTotal - start >= written || !srv.account().isConnected(); });
        break;
    case 1:
    case 3:
        peer->disconnectFromHost();
        fuzzWaitFor([&] { return !srv.account().isConnected(); });
        break;
    case 2:
        peer->abort();
        fuzzWaitFor([&] { return !srv.account().isConnected(); });
        break;
    }
    fuzzRunClock(data[0] >> 4);
    fuzzEndInput(srv);
    return 0;
}
