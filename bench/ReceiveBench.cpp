// SPDX-License-Identifier: GPL-2.0-or-later
// Lines per second into a channel view: the whole intake (links, user colours, highlights) with
// painting as it happens between socket reads, the bare surface, and a full rebuild; lines paced
// as a busy channel sends them, each frame painted; one giant line without blanks.
#include "chat/VexRichText.h"
#include "core/protocol/Srv.h"
#include "mainwin/Program.h"
#include "options/aOptionen.h"
#include "platform/AccessibleItems.h"
#include "platform/RichText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

#include <sys/resource.h>

namespace {

const QString kSuffixes = QStringLiteral(".com,.net,.de,.vu,.edu,.org,.ch,.it,.fr,.uk,.us,.nl,.es,.pl,.info,."
                                         "htm,.php,.at,http:,ftp:,ftp.,.asp,.to,.tv,"
                                         "http://,.tk");

// Lines handled per socket read before the event loop runs again.
constexpr int kLinesPerRead = 32;

const QStringList &sampleLines()
{
    static const QStringList lines = {
        QStringLiteral("bob: hallo zusammen, wie geht es euch heute?"),
        QStringLiteral("ann: schaut mal auf www.example.de da steht alles"),
        QStringLiteral("carl: ich habe pizza bestellt, wer will mit essen?"),
        QStringLiteral("dora: me too :) http://talkoria.example/forum/thread?id=12345 lol"),
        QStringLiteral("eve: ein etwas längerer Satz, der in einem schmalen Fenster sicher umbrochen wird, "
                       "weil er so viele Wörter enthält wie eine echte Nachricht im Channel"),
    };
    return lines;
}

struct Environment
{
    Environment()
    {
        const QString folder = dir.filePath(QStringLiteral("kovra"));
        Program::seedFolder(folder);
        program = std::make_unique<Program>(folder, dir.filePath(QStringLiteral("registry.ini")));
        program->tables().LinkSuffixes = kSuffixes.split(u',');
        program->tables().UsercolorsA = {QStringLiteral("bob"), QStringLiteral("ann")};
        program->tables().UsercolorsB = {QStringLiteral("255"), QStringLiteral("65280")};
        program->tables().OptionFlags[10] = true;
        program->srv().Nickname = QStringLiteral("Me");
        program->tables().WordMatch = {QStringLiteral("pizza"), QStringLiteral("kovra")};
    }
    QTemporaryDir dir;
    std::unique_ptr<Program> program;
};

Environment &env()
{
    static Environment e;
    return e;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

void BM_ChannelView(benchmark::State &state)
{
    env();
    VexRichText view;
    view.ViewMode = 1;
    view.resize(700, 450);
    view.show();
    const QStringList &lines = sampleLines();
    qint64 n = 0;
    for (auto _ : state) {
        view.text(lines.at(int(n % lines.size())), 11);
        if (++n % kLinesPerRead == 0)
            QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(n);
    state.counters["lines_kept"] = view.lineCount();
    state.counters["peak_rss_MiB"] = peakMiB();
}
BENCHMARK(BM_ChannelView)->Unit(benchmark::kMicrosecond);

// The same while a screen reader listens: every line is announced with its place in the text.
void BM_ChannelViewScreenReader(benchmark::State &state)
{
    AccessibleItems::setListener([](QAccessibleEvent *) {});
    BM_ChannelView(state);
    AccessibleItems::setListener(nullptr);
}
BENCHMARK(BM_ChannelViewScreenReader)->Unit(benchmark::kMicrosecond);

// The same intake with the automatic log on, in each of its formats (1 RTF, 2 HTML, 3 text):
// the difference to BM_ChannelView is what logging costs per line.
void BM_ChannelViewAutoLog(benchmark::State &state)
{
    env();
    QTemporaryDir dir;
    VexRichText view;
    view.ViewMode = 1;
    view.resize(700, 450);
    view.show();
    view.Save(dir.filePath(QStringLiteral("log")), int(state.range(0)));
    view.AutoSave = true;
    const QStringList &lines = sampleLines();
    qint64 n = 0;
    for (auto _ : state) {
        view.text(lines.at(int(n % lines.size())), 11);
        if (++n % kLinesPerRead == 0)
            QCoreApplication::processEvents();
    }
    view.AutoSave = false;
    state.SetItemsProcessed(n);
    state.counters["peak_rss_MiB"] = peakMiB();
}
BENCHMARK(BM_ChannelViewAutoLog)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

void BM_Surface(benchmark::State &state)
{
    RichText surface;
    surface.resize(700, 450);
    surface.show();
    const QString line = QChar(1) + QStringLiteral("11") + QChar(1) + QStringLiteral("bob: schau auf ") +
                         QChar(1) + QStringLiteral("13") + QChar(1) + QStringLiteral("www.example.de") +
                         QChar(1) + QStringLiteral("11") + QChar(1) + QStringLiteral(" nach");
    // Argument: lines per socket read; 0 never lets the event loop run (append cost alone).
    const int perRead = int(state.range(0));
    qint64 n = 0;
    for (auto _ : state) {
        surface.appendLine(line);
        if (++n % kLinesPerRead == 0 && perRead)
            QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_Surface)->Arg(0)->Arg(kLinesPerRead)->Unit(benchmark::kMicrosecond);

// One frame of a full view: what each coalesced repaint costs.
void BM_Frame(benchmark::State &state)
{
    RichText surface;
    surface.resize(700, 450);
    surface.show();
    const QString line = QChar(1) + QStringLiteral("11") + QChar(1) + QStringLiteral("bob: schau auf ") +
                         QChar(1) + QStringLiteral("13") + QChar(1) + QStringLiteral("www.example.de") +
                         QChar(1) + QStringLiteral("11") + QChar(1) + QStringLiteral(" nach");
    for (int i = 0; i < 1000; ++i)
        surface.appendLine(line);
    surface.flush();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        surface.viewport()->update();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

// One frame of a flood: a whole screen of new lines in one style, laid out and painted.
void BM_FloodFrame(benchmark::State &state)
{
    RichText surface;
    surface.resize(1200, 800);
    surface.show();
    const QStringList &lines = sampleLines();
    int n = 0;
    const int perScreen = 800 / QFontMetrics(surface.viewFont()).height() + 1;
    for (auto _ : state) {
        for (int i = 0; i < perScreen; ++i, ++n)
            surface.appendLine(QChar(1) + QStringLiteral("11") + QChar(1) + lines.at(n % lines.size()));
        surface.flush();
        surface.viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * perScreen);
}
BENCHMARK(BM_FloodFrame)->Unit(benchmark::kMicrosecond);

// Lines arriving at 2,000 per second into a shown channel view for two seconds, the event loop
// idle in between: what a busy channel costs while every frame is painted.
void BM_Paced(benchmark::State &state)
{
    env();
    constexpr int kRate = 2000;
    constexpr int kLines = 4000;
    VexRichText view;
    view.ViewMode = 1;
    view.resize(1200, 800);
    view.show();
    QCoreApplication::processEvents();
    const QStringList &lines = sampleLines();
    double cpu = 0;
    for (auto _ : state) {
        int n = 0;
        QElapsedTimer clock;
        QEventLoop loop;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const int due = std::min<int>(kLines, int(clock.elapsed() * kRate / 1000));
            for (; n < due; ++n)
                view.text(lines.at(n % lines.size()), 11);
            if (n == kLines)
                loop.quit();
        });
        const double before = cpuSeconds();
        clock.start();
        tick.start();
        loop.exec();
        // The last frame is painted too.
        view.surface()->flush();
        QCoreApplication::processEvents();
        cpu += cpuSeconds() - before;
    }
    state.counters["cpu_us_per_line"] = cpu * 1e6 / double(state.iterations() * kLines);
    state.counters["peak_rss_MiB"] = peakMiB();
}
BENCHMARK(BM_Paced)->Unit(benchmark::kMillisecond)->Iterations(2);

// A line of 1 MiB without a blank into a shown view, until it is painted.
void BM_GiantLine(benchmark::State &state)
{
    RichText surface;
    surface.resize(700, 450);
    surface.show();
    const QString line = QChar(1) + QStringLiteral("11") + QChar(1) + QString(1024 * 1024, u'x');
    for (auto _ : state) {
        surface.appendLine(line);
        surface.flush();
        surface.viewport()->repaint();
    }
}
BENCHMARK(BM_GiantLine)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FullRebuild(benchmark::State &state)
{
    env();
    VexRichText view;
    view.ViewMode = 1;
    view.resize(700, 450);
    const QStringList &lines = sampleLines();
    for (int i = 0; i < VexRichText::kMaxLines; ++i)
        view.text(lines.at(i % lines.size()), 11);
    for (auto _ : state)
        view.REFRESHit(QString(), -1, QString(), false);
    state.SetItemsProcessed(state.iterations() * view.lineCount());
}
BENCHMARK(BM_FullRebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The program object goes before the application.
    env().program.reset();
    return 0;
}
