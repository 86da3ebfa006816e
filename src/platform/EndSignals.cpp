// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/EndSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};
// [0] is written by the handler, [1] read by the event loop.
int g_pipe[2] = {-1, -1};

extern "C" void onSignal(int signal)
{
    // A signal can arrive between a failed call and the interrupted code's look at errno, so the
    // write below must not leave its own value there.
    const int saved = errno;
    const char number = char(signal);
    // A full pipe already holds an end request; losing this one changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &number, 1);
    errno = saved;
}

} // namespace

EndSignals::EndSignals(QObject *parent) : QObject(parent)
{
    Q_ASSERT(g_pipe[0] < 0);
    // Non-blocking at both ends: the handler cannot stall on a full buffer, and the read loop
    // below ends once the buffer is drained.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char number = 0;
        while (::read(g_pipe[1], &number, 1) == 1)
            emit received(int(number));
    });
    // The handlers go in only after the pipe exists, since onSignal writes to it unconditionally.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

EndSignals::~EndSignals()
{
    // Without a pipe the constructor installed no handlers.
    if (g_pipe[0] < 0)
        return;
    // The default actions come back first, so that onSignal no longer runs when its descriptor is
    // closed.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    // The notifier must go before the descriptor it watches.
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}
