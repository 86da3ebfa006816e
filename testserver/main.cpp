// SPDX-License-Identifier: GPL-2.0-or-later
#include "testserver/ChatServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// Reads the port from the command line, starts the chat server on it, prints the test logins and
// then runs the event loop until the application quits. A bad port ends with exit code 2, a failed
// listen with 1.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kovra-testserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local Talkoria chat server for trying Kovra out."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1 (default 7000)."),
                                        QStringLiteral("N"), QStringLiteral("7000"));
    parser.addOption(portOption);
    // Exits the process itself for --help or an unknown option, so the code below runs only with
    // arguments that parsed.
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // The range must be checked before the cast to quint16, which would turn 65536 into 0.
    if (!ok || port > 65535) {
        std::fprintf(stderr, "kovra-testserver: invalid port %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    testserver::ChatServer server;
    if (!server.listen(quint16(port))) {
        std::fprintf(stderr, "kovra-testserver: cannot listen on 127.0.0.1:%u: %s\n", port,
                     qPrintable(server.errorString()));
        return 1;
    }
    std::printf("kovra-testserver: listening on 127.0.0.1:%u\n", unsigned(server.serverPort()));
    for (const testserver::TestUser &u : server.config().users)
        std::printf("  test user %s, password %s\n", qPrintable(u.nick), qPrintable(u.password));
    std::printf("  any other nick logs in as a guest with any password\n");
    // Piped output is usually block-buffered and exec() blocks, so without the flush a waiting
    // script might not see the listening line.
    std::fflush(stdout);
    return app.exec();
}
