// SPDX-License-Identifier: GPL-2.0-or-later
#include "FuzzSession.h"

#include "core/Session.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <dlfcn.h>
#include <time.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::atomic<qint64> g_clockAheadNs{0};

using ClockGetTime = int (*)(clockid_t, struct timespec *);

ClockGetTime systemClock()
{
    static const auto real = reinterpret_cast<ClockGetTime>(dlsym(RTLD_NEXT, "clock_gettime"));
    return real;
}

bool isMonotonic(clockid_t id)
{
    return id == CLOCK_MONOTONIC || id == CLOCK_MONOTONIC_RAW || id == CLOCK_MONOTONIC_COARSE ||
           id == CLOCK_BOOTTIME;
}

// The boxes of the running input: the answer pattern, its text and how many were answered.
std::uint8_t g_answerPattern = 0;
QString g_answerText;
unsigned g_answered = 0;

// No window shows a box: the harness answers it.
class AnsweringUi : public NullSessionUi
{
public:
    void askBox(const MsgRequest &request, std::function<void(const MsgResult &)> done) override
    {
        const MsgResult answer = fuzzAnswer(request);
        if (done)
            done(answer);
    }
};

} // namespace

// Stands in for the C library's clock for the whole process: the executable's definition comes
// first for every shared library. The wall clock and libFuzzer's time limits (on the wall clock)
// stay as they are.
extern "C" int clock_gettime(clockid_t id, struct timespec *tp)
{
    const int result = systemClock()(id, tp);
    if (result != 0 || !isMonotonic(id))
        return result;
    const qint64 ns = qint64(tp->tv_sec) * 1000000000 + tp->tv_nsec + g_clockAheadNs.load();
    tp->tv_sec = time_t(ns / 1000000000);
    tp->tv_nsec = long(ns % 1000000000);
    return 0;
}

QString fuzzFolder()
{
    // Removed by a plain file-system call at exit: Qt's own statics are gone before ours.
    static const QString path = [] {
        QTemporaryDir dir;
        dir.setAutoRemove(false);
        static const std::string native = dir.path().toStdString();
        std::atexit([] { std::filesystem::remove_all(native); });
        return dir.path();
    }();
    return path;
}

Session &fuzzSession(const char *name)
{
    // Never destroyed, for the same reason as the folder.
    static Session &s = *[name] {
        static int argc = 1;
        static std::string appName = name;
        static char *argv[] = {appName.data(), nullptr};
        new QCoreApplication(argc, argv);
        const QString folder = fuzzFolder() + QStringLiteral("/kovra/");
        QDir().mkpath(folder);
        static AnsweringUi ui;
        auto *session = new Session(folder, fuzzFolder() + QStringLiteral("/registry.ini"));
        session->setUi(&ui);
        return session;
    }();
    return s;
}

void fuzzStartInput(Srv &srv, std::uint8_t flags)
{
    fuzzEndInput(srv);
    // A new connection starts these empty; the server sends them again.
    srv.people().forgetServerLists();
    srv.account().setLoggedIn((flags & 1) != 0);
    srv.account().setCaseSensitive((flags & 2) != 0);
}

void fuzzEndInput(Srv &srv)
{
    srv.connection().ClearReceiveBuffer();
    srv.connection().DropQueuedLines();
    fuzzDrainEvents();
}

void fuzzAdvanceClock(qint64 ms)
{
    g_clockAheadNs += ms * 1000000;
}

void fuzzDrainEvents()
{
    QAbstractEventDispatcher *dispatcher = QThread::currentThread()->eventDispatcher();
    // Bounded: a timer of no interval would keep the loop busy for ever.
    for (int turn = 0; turn < 1000; ++turn) {
        const bool busy = dispatcher->processEvents(QEventLoop::AllEvents);
        // Deletions asked for outside any event loop wait for one otherwise.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!busy)
            return;
    }
}

void fuzzRunClock(unsigned schedule)
{
    // A little more than the 60 ms between two lines sent.
    constexpr qint64 kStepMs = 61;
    constexpr int kSteps[] = {0, 1, 4, 24};
    fuzzDrainEvents();
    for (int i = 0; i < kSteps[schedule & 3]; ++i) {
        fuzzAdvanceClock(kStepMs);
        fuzzDrainEvents();
    }
    if (schedule & 4) {
        fuzzAdvanceClock(12 * 1000);
        fuzzDrainEvents();
    }
    if (schedule & 8) {
        fuzzAdvanceClock(6 * 60 * 1000 + 1000);
        fuzzDrainEvents();
    }
}

void fuzzWaitFor(const std::function<bool()> &done)
{
    constexpr qint64 kWaitLimitMs = 30000;
    QAbstractEventDispatcher *dispatcher = QThread::currentThread()->eventDispatcher();
    // Keeps the event loop from sleeping for ever should the awaited event never come.
    QTimer heartbeat;
    heartbeat.start(20);
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > kWaitLimitMs)
            __builtin_trap();
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void fuzzSetAnswers(std::uint8_t pattern, const QString &text)
{
    g_answerPattern = pattern;
    g_answerText = text;
    g_answered = 0;
}

MsgResult fuzzAnswer(const MsgRequest &request)
{
    const unsigned n = g_answered++;
    const bool accept = (g_answerPattern >> (n % 8)) & 1;
    MsgResult result;
    result.accepted = accept;
    switch (request.bar) {
    case BarOkCancel:
        result.button = accept ? BtnOk : BtnCancel;
        break;
    case BarYesNoCancel:
        result.button = accept ? BtnYes3 : (n & 1 ? BtnNo3 : BtnCancel3);
        break;
    case BarYesNo:
        result.button = accept ? BtnYes : BtnNo;
        break;
    default:
        result.button = BtnOkOnly;
        result.accepted = true;
        break;
    }
    if (!result.accepted)
        return result;
    if (request.kind == KindInput) {
        result.text = g_answerText.isEmpty() ? request.defaultText : g_answerText;
    } else if (request.kind == KindList) {
        const QStringList entries = request.list.split(u'#', Qt::SkipEmptyParts);
        if (!entries.isEmpty())
            result.text = entries.at(qsizetype(n % unsigned(entries.size())));
    }
    return result;
}
