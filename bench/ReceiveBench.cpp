// SPDX-License-Identifier: GPL-2.0-or-later
// Lines per second into a channel view: the whole intake (links, user colours, highlights) with
// painting as it happens between socket reads, the bare surface, and a full rebuild; lines paced
// as a busy channel sends them, each frame painted; one giant line without blanks.
#include "chat/ChatLog.h"
#include "chat/VexRichText.h"
#include "common/nStatus.h"
#include "core/chat/LineClassifier.h"
#include "core/options/KovScript.h"
#include "core/protocol/Srv.h"
#include "mainwin/Program.h"
#include "mainwin/ProgramFolder.h"
#include "options/aOptionen.h"
#include "platform/AccessibleItems.h"
#include "platform/RichText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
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
        seedProgramFolder(folder);
        program = std::make_unique<Program>(folder, dir.filePath(QStringLiteral("registry.ini")));
        program->tables().LinkSuffixes = kSuffixes.split(u',');
        program->tables().UsercolorsA = {QStringLiteral("bob"), QStringLiteral("ann")};
        program->tables().UsercolorsB = {QStringLiteral("255"), QStringLiteral("65280")};
        program->tables().OptionFlags[10] = true;
        program->srv().account().setNickname(QStringLiteral("Me"));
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

double rssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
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
    VexRichText view(nullptr, &env().program->session());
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

// A received chat line from its nick and text on: classified by the session (form, colour, own
// nick and highlight words for the sound, the [wordmatch] list), then drawn by the channel view.
void BM_ChannelLine(benchmark::State &state)
{
    env();
    Program &p = *env().program;
    for (SoundEntry &sound : p.tables().SoundTable)
        sound.Enabled = false;
    p.kovScript().WordMatchPatterns = {QStringLiteral("kaffee")};
    VexRichText view(nullptr, &env().program->session());
    view.ViewMode = 1;
    view.resize(700, 450);
    view.show();
    QStringList nicks, texts;
    for (const QString &line : sampleLines()) {
        const qsizetype colon = line.indexOf(u':');
        nicks << line.left(colon);
        texts << line.mid(colon + 2);
    }
    LineClassifier &classifier = p.session().lineClassifier();
    qint64 n = 0;
    for (auto _ : state) {
        const int i = int(n % nicks.size());
        const ChatLine line = classifier.channelLine(nicks.at(i), texts.at(i));
        if (const int sound = classifier.soundFor(line))
            benchmark::DoNotOptimize(sound);
        view.text(line.shown, line.colour, line.highlights);
        if (++n % kLinesPerRead == 0)
            QCoreApplication::processEvents();
    }
    p.kovScript().WordMatchPatterns.clear();
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_ChannelLine)->Unit(benchmark::kMicrosecond);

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
    VexRichText view(nullptr, &env().program->session());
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
    VexRichText view(nullptr, &env().program->session());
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
    VexRichText view(nullptr, &env().program->session());
    view.ViewMode = 1;
    view.resize(700, 450);
    const QStringList &lines = sampleLines();
    for (int i = 0; i < VexRichText::kMaxLines; ++i)
        view.text(lines.at(i % lines.size()), 11);
    for (auto _ : state)
        view.REFRESHit(QString(), -1, QString(), false);
    state.SetItemsProcessed(state.iterations() * view.lineCount());
    state.counters["kept_MiB"] = double(view.surface()->keptBytes()) / (1024 * 1024);
}
BENCHMARK(BM_FullRebuild)->Unit(benchmark::kMillisecond);

// A whole log written from a view of n lines (RTF, HTML), as a save or the log of a closing
// window writes it: the time per line stays the same from 2,500 to 20,000 lines.
void BM_LogDocument(benchmark::State &state, int kind)
{
    env();
    VexRichText view(nullptr, &env().program->session());
    view.ViewMode = 1;
    const QStringList &lines = sampleLines();
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i)
        view.text(lines.at(i % lines.size()), 11);
    qint64 bytes = 0;
    for (auto _ : state)
        bytes += ChatLog::fileBytes(*view.surface(), kind).size();
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(bytes);
    state.SetComplexityN(count);
}
BENCHMARK_CAPTURE(BM_LogDocument, rtf, int(ChatLog::Rtf))
    ->RangeMultiplier(2)
    ->Range(2500, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_LogDocument, html, int(ChatLog::Html))
    ->RangeMultiplier(2)
    ->Range(2500, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// 300 lines of a megabyte each into one channel view: what the process holds before and after.
void BM_GiantLines(benchmark::State &state)
{
    env();
    const QString giant = QString(1040 * 1024, u'g');
    for (auto _ : state) {
        const double before = rssMiB();
        VexRichText view(nullptr, &env().program->session());
        view.ViewMode = 1;
        for (int i = 0; i < 300; ++i)
            view.text(QStringLiteral("bob%1: ").arg(i) + giant, 11);
        state.counters["rss_growth_MiB"] = rssMiB() - before;
        state.counters["kept_MiB"] = double(view.surface()->keptBytes()) / (1024 * 1024);
        state.counters["lines_kept"] = view.lineCount();
    }
}
BENCHMARK(BM_GiantLines)->Unit(benchmark::kMillisecond)->Iterations(1);

// Runs the event loop until the condition holds or the time is up.
template <typename Condition> void waitFor(Condition done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

// The automatic log on a small file system that fills up (run only with KOVRA_FULLDISK naming a
// folder on it, e.g. a 12 MiB tmpfs): 30,000 lines logged, the file system filled, 3,000 more
// lines with a queued event as a probe in their middle, the space freed, 100 more lines. Prints
// the CPU per line while full, how late the probe ran, and how many of the lines the file holds.
void BM_AutoLogFullDisk(benchmark::State &state)
{
    env();
    const QString folder = qEnvironmentVariable("KOVRA_FULLDISK");
    for (auto _ : state) {
        VexRichText view(nullptr, &env().program->session());
        view.ViewMode = 1;
        view.resize(700, 450);
        view.show();
        const QString path = folder + QStringLiteral("/log.doc");
        const QString filler = folder + QStringLiteral("/filler");
        QFile::remove(path);
        QFile::remove(filler);
        view.Save(path, ChatLog::Rtf);
        view.AutoSave = true;
        int sent = 0;
        const auto send = [&](int count) {
            for (int i = 0; i < count; ++i) {
                view.text(QStringLiteral("bob: Zeile L%1E und etwas Text dazu").arg(sent++), 11);
                if (sent % kLinesPerRead == 0)
                    QCoreApplication::processEvents();
            }
        };
        send(30000);
        waitFor([] { return false; }, 500);
        {
            QFile f(filler);
            f.open(QIODevice::WriteOnly);
            const QByteArray block(64 * 1024, 'f');
            while (f.write(block) == block.size() && f.flush()) {
            }
        }
        QElapsedTimer probe;
        qint64 probeMs = -1;
        const double cpu = cpuSeconds();
        send(1500);
        probe.start();
        QTimer::singleShot(0, [&] { probeMs = probe.elapsed(); });
        send(1500);
        waitFor([&] { return probeMs >= 0; }, 60000);
        state.counters["cpu_us_per_line_full"] = (cpuSeconds() - cpu) * 1e6 / 3000;
        state.counters["probe_ms"] = double(probeMs);
        QFile::remove(filler);
        send(100);
        waitFor(
            [&] {
                QFile f(path);
                return f.open(QIODevice::ReadOnly) &&
                       f.readAll().contains(QByteArray("L") + QByteArray::number(sent - 1) + "E");
            },
            60000);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        // Each line once, in order: the numbers behind "L" count up by one.
        int inFile = 0;
        for (qsizetype at = bytes.indexOf(" L"); at >= 0; at = bytes.indexOf(" L", at + 2)) {
            const qsizetype end = bytes.indexOf('E', at);
            inFile += end > at && bytes.mid(at + 2, end - at - 2).toInt() == inFile;
        }
        const QString console = env().program->console().text();
        state.counters["console_failed"] = console.count(QStringLiteral("Chatlog konnte nicht gespeichert"));
        state.counters["console_again"] = console.count(QStringLiteral("Chatlog wird wieder gespeichert"));
        state.counters["lines_sent"] = sent;
        state.counters["lines_in_file"] = inFile;
        state.counters["file_is_document"] = bytes.startsWith("{\\rtf") && bytes.endsWith("}\r\n");
        view.AutoSave = false;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!qEnvironmentVariableIsEmpty("KOVRA_FULLDISK"))
        benchmark::RegisterBenchmark("BM_AutoLogFullDisk", BM_AutoLogFullDisk)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The program object goes before the application.
    env().program.reset();
    return 0;
}
