// SPDX-License-Identifier: GPL-2.0-or-later
// Filling and sorting the channel list: a whole channel-list answer of 5,000 channels read into
// the list's rows, filtered and sorted by name, by users and by topic; and a re-sort of the
// loaded list as a caption click does it.
#include "tools/Channelliste.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

constexpr int kChannels = 5000;

// A channel-list answer as the server sends it (without its count), in no particular order.
const QString &answer()
{
    static const QString text = [] {
        QRandomGenerator random(42);
        QStringList fields;
        for (int i = 0; i < kChannels; ++i) {
            fields << QStringLiteral("Raum%1").arg(random.bounded(1000000)) << QString::number(random.bounded(2))
                   << QString::number(random.bounded(300))
                   << QStringLiteral("Thema %1 für alle, die gern plaudern").arg(random.bounded(100000))
                   << QStringLiteral("http://talkoria.example/raum/%1").arg(i);
        }
        return fields.join(u'#');
    }();
    return text;
}

// The rows from the answer, as the list fills itself: Clear, Add per channel, then the end of the
// load (copy, filter, sort).
void fill(ChannelListModel &model)
{
    model.Clear();
    for (const ChannelListItem &row : ChannelListRows(answer()))
        model.Add(row.Name, row.Users, row.Topic, row.Url, row.Colour, row.KatID);
    model.GoAfterChange2();
}

void BM_FillAndSort(benchmark::State &state)
{
    ChannelListModel model;
    model.setSortKey(int(state.range(0)));
    model.setSortOrder(1);
    answer();
    for (auto _ : state) {
        fill(model);
        benchmark::DoNotOptimize(model.Count());
    }
    state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_FillAndSort)->ArgName("key")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_CaptionClickResort(benchmark::State &state)
{
    ChannelListModel model;
    fill(model);
    int key = 1;
    for (auto _ : state) {
        key = key % 3 + 1;
        model.HeaderClick(key);
        benchmark::DoNotOptimize(model.SelIndex);
    }
    state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_CaptionClickResort)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
