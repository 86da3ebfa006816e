// SPDX-License-Identifier: GPL-2.0-or-later
// How late a key press is handled while a burst of friend on-/offline lines arrives, with a friend
// list and a list of friends online of 40,000 names each. The lines come through the real socket
// from a local server; another thread "presses a key" every 10 ms (a key event posted to a line
// edit) and the time from the press until the line edit gets it is taken. Prints figures only.
#include "core/platform/TickCount.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"
#include "mainwin/Program.h"
#include "mainwin/ProgramFolder.h"
#include "mainwin/WidgetSessionUi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDevice>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kNames = 40000;
constexpr int kBurstLines = 1000;
constexpr int kPressEveryMs = 10;

QString friendName(int i)
{
    return QStringLiteral("Freund%1").arg(i, 5, 10, QChar(u'0'));
}

// Key presses posted from another thread, each with the moment it was made.
class KeyWatch : public QObject
{
public:
    explicit KeyWatch(const QElapsedTimer &clock) : m_clock(clock) {}

    void pressed(qint64 atNs)
    {
        const std::lock_guard lock(m_mutex);
        m_pressed.push_back(atNs);
    }
    std::vector<double> latenciesMs;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const std::lock_guard lock(m_mutex);
            if (!m_pressed.empty()) {
                latenciesMs.push_back(double(m_clock.nsecsElapsed() - m_pressed.front()) / 1e6);
                m_pressed.pop_front();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer &m_clock;
    std::mutex m_mutex;
    std::deque<qint64> m_pressed;
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("kovra"));
    seedProgramFolder(folder);
    auto program = std::make_unique<Program>(folder, dir.filePath(QStringLiteral("registry.ini")));
    Srv &srv = program->srv();

    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "cannot listen on the loopback\n");
        return 1;
    }
    program->widgetUi().loginFieldsSource = [] { return LoginFields{QStringLiteral("Bench"), QString()}; };
    srv.connection().GoConnect(QStringLiteral("127.0.0.1"), server.serverPort(), ProxySettings{});
    if (!server.waitForNewConnection(5000)) {
        std::fprintf(stderr, "the client did not connect\n");
        return 1;
    }
    QTcpSocket *peer = server.nextPendingConnection();
    while (!srv.account().isConnected())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    srv.account().setLoggedIn(true);

    QStringList names;
    for (int i = 0; i < kNames; ++i)
        names << friendName(i);
    srv.people().setFriendList(u'#' + names.join(u'#') + u'#');
    srv.people().setOnlineFriendList(srv.people().friendList());
    // Friends go off and come back, spread over the list.
    QByteArray burst;
    for (int i = 0; i < kBurstLines; ++i) {
        const QString nick = friendName((i / 2 * 7919) % kNames);
        burst += (i % 2 == 0 ? "bc" : "bb") + nick.toLatin1() + '\n';
    }
    burst += "snBurstDone\n";

    QLineEdit input;
    input.show();
    QElapsedTimer clock;
    clock.start();
    KeyWatch watch(clock);
    input.installEventFilter(&watch);

    // Made here: the key events the other thread builds ask for it.
    QInputDevice::primaryKeyboard();
    std::atomic<bool> stop = false;
    const qint64 startNs = clock.nsecsElapsed();
    peer->write(burst);
    peer->flush();
    std::thread presser([&] {
        while (!stop) {
            watch.pressed(clock.nsecsElapsed());
            QCoreApplication::postEvent(
                &input, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
            std::this_thread::sleep_for(std::chrono::milliseconds(kPressEveryMs));
        }
    });
    while (srv.account().serverName() != u"BurstDone")
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double burstMs = double(clock.nsecsElapsed() - startNs) / 1e6;
    stop = true;
    presser.join();
    QCoreApplication::processEvents();

    std::printf("names_per_list %d\nburst_lines %d\nburst_ms %.1f\nkeys_handled %zu\n", kNames, kBurstLines,
                burstMs, watch.latenciesMs.size());
    std::printf("key_latency_ms_median %.1f\nkey_latency_ms_p99 %.1f\nkey_latency_ms_max %.1f\n",
                percentile(watch.latenciesMs, 0.5), percentile(watch.latenciesMs, 0.99),
                percentile(watch.latenciesMs, 1.0));
    srv.connection().Ende();
    return 0;
}
