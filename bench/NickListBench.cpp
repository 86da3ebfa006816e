// SPDX-License-Identifier: GPL-2.0-or-later
// A channel's nick list under a join/leave flood: a list of 200 users, then per step one user
// joins (with flags) and leaves again, or changes level, through the list's own calls as the
// server's lines reach it; every 20 steps the list is painted as a shown window would be.
#include "chat/Userliste.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

constexpr int kUsers = 200;
constexpr int kPaintEvery = 20;

QString users()
{
    QString text;
    for (int i = 0; i < kUsers; ++i)
        text += QStringLiteral("User%1#%2#").arg(i * 7919 % 100000).arg(i % 5 == 0 ? 11 : 3);
    return text;
}

void BM_JoinLeaveFlood(benchmark::State &state)
{
    Userliste list;
    list.resize(160, 600);
    list.AddList(users(), true);
    QImage image(list.size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        const QString nick = QStringLiteral("Gast%1").arg(step % 50);
        list.AddItem(nick + QStringLiteral("#3"));
        list.ReItem(nick, 2);
        list.KillItem(nick);
        if (++step % kPaintEvery == 0)
            list.render(&image);
        benchmark::DoNotOptimize(list.Listcount());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JoinLeaveFlood);

void BM_Fill(benchmark::State &state)
{
    Userliste list;
    const QString text = users();
    for (auto _ : state) {
        list.AddList(text, true);
        benchmark::DoNotOptimize(list.Listcount());
    }
    state.SetItemsProcessed(state.iterations() * kUsers);
}
BENCHMARK(BM_Fill);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
