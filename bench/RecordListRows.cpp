// The item and monster list row models on a large W8 game: 2,000 items (51 columns) and 1,000 monsters
// (115 columns) with most fields set. Reports the time to build all rows, and for the items the slowest
// single sort over every column (slowest_sort_ms). Aims: item rows under 200 ms, each sort under 100 ms,
// monster rows under 300 ms.

#include "app/GameData.h"
#include "app/TextHelper.h"
#include "app/W8Records.h"
#include "bench/LargeW8Records.h"
#include "browsers/EntityNames.h"
#include "browsers/ItemListModel.h"
#include "browsers/MonsterListModel.h"
#include "browsers/RecordVocabulary.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// The constructor does the whole load, in order: write the game folder, point a profile at it,
// initialize the data, then load the texts and install the vocabulary and names made from them
// before connecting the services. Since data is declared before text, it is built first and
// destroyed last.
struct LargeGame {
    std::unique_ptr<CGameData> data = std::make_unique<CGameData>();
    CTextHelper text;

    LargeGame() {
        // Answers OK to each message sent to this handler, so that one raised during loading can't
        // hold up an unattended run.
        vl::SetMessageBoxHandler(
            [](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
        const std::string folder = bench_records::WriteLargeW8Game("bench-record-lists");
        data->SetProfileName(L"bench-record-lists");
        vl::Registry& registry = vl::GetRegistry();
        // Deleted first so that no value left by an earlier run mixes with the two written next;
        // both must be in place before Initialize.
        registry.DeleteKey(data->GetRegistryKey());
        registry.WriteString(data->GetRegistryKey(), L"gamepath", std::filesystem::path(folder).wstring());
        registry.WriteDword(data->GetRegistryKey(), L"gamelang", 0);
        data->Initialize();
        text.LoadStringArrays(*data);
        InstallTextHelperVocabulary(data->Services(), text);
        InstallStoreEntityNames(*data);
        data->ConnectServices();
    }
};

// Loads the game on the first call and hands the same one to every later call. The callers fetch
// it before their timing loops, so the load is not in the figures.
LargeGame& Game() {
    static LargeGame game;
    return game;
}

// Building every row of a list model over the large game.
template <class Model> void MeasureListRows(benchmark::State& state) {
    LargeGame& game = Game();
    Model model(*game.data, game.text);
    std::size_t rows = 0;
    for (auto _ : state)
        rows = model.BuildRows().size();
    state.counters["rows"] = double(rows);
    state.counters["columns"] = double(model.Columns().size());
}

void BM_ItemListRows(benchmark::State& state) {
    MeasureListRows<CItemListModel>(state);
}
BENCHMARK(BM_ItemListRows)->Unit(benchmark::kMillisecond);

void BM_ItemListSortEveryColumn(benchmark::State& state) {
    LargeGame& game = Game();
    CItemListModel model(*game.data, game.text);
    const std::vector<RecordListRow> rows = model.BuildRows();
    // Kept across all iterations, so the counter is the worst single sort of the run, while the
    // benchmark's own time covers all columns in both directions.
    double slowest = 0;
    for (auto _ : state) {
        for (std::size_t position = 0; position < model.Columns().size(); ++position) {
            for (int direction : {1, 2}) {
                // Filled anew for each sort, so each starts from the order of the rows and not
                // from the last result. The pointers stay valid because rows never changes.
                std::vector<const RecordListRow*> order;
                for (const RecordListRow& row : rows)
                    order.push_back(&row);
                Clock::time_point start = Clock::now();
                std::stable_sort(order.begin(), order.end(),
                                 [&](const RecordListRow* a, const RecordListRow* b) {
                                     // Equal rows give false, as the sort requires of its
                                     // comparison.
                                     return model.Compare(*a, *b, int(position), direction) < 0;
                                 });
                double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                slowest = std::max(slowest, ms);
            }
        }
    }
    state.counters["slowest_sort_ms"] = slowest;
}
BENCHMARK(BM_ItemListSortEveryColumn)->Unit(benchmark::kMillisecond);

void BM_MonsterListRows(benchmark::State& state) {
    MeasureListRows<CMonsterListModel>(state);
}
BENCHMARK(BM_MonsterListRows)->Unit(benchmark::kMillisecond);

} // namespace
