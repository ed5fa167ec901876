// The event link index over a game of 56 locations whose PVL files hold 3, 6 or 12 terrain meshes of
// 10,000 faces (2.9, 5.1 and 9.5 MB) and 400 triggers, a quarter of them spawning items: building it reads
// and scans every level; a query lists the rows of one item. The build should stay under 5 s and a query
// under 10 ms. Beside each build, the plain copy of the same 56 files shows what reading the bytes alone
// costs (ratio = index / copy).

#include "bench/PeerRatio.h"
#include "bench/TerrainTiles.h"
#include "platform/FormatW.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/levels/W8EventLinkIndex.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationTrigger.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kLevels = 56;

Bytes ItemTrigger(int n) {
    fixtures::PvlTriggerSpec desc;
    desc.name = "trigger" + std::to_string(n);
    desc.type = n % 4 == 0 ? 83 : 10; // a quarter spawn an item
    W8LocationTrigger trigger;
    const Bytes bytes = fixtures::PvlCommonTriggerBytes(desc);
    trigger.ParseCopy(bytes.data(), bytes.size());
    trigger.SetI32(W8TriggerLayout::kParam1, n % 50);
    return trigger.Bytes();
}

// One level of `meshes` grids of 10,000 faces and 400 triggers.
const Bytes& Level(int meshes) {
    static std::map<int, Bytes> files;
    Bytes& file = files[meshes];
    if (file.empty()) {
        fixtures::PvlFileSpec desc;
        bench::AddTerrainTiles(desc, meshes);
        for (int n = 0; n < 400; ++n)
            desc.triggers.push_back(ItemTrigger(n));
        file = fixtures::PvlFile(desc);
    }
    return file;
}

W8EventLinkSources Sources(const Bytes& file) {
    W8EventLinkSources sources;
    sources.levelCount = kLevels;
    sources.loadPvl = [&file](int level, CW8LevelPVL& pvl) {
        return pvl.Attach(file, level) && pvl.SetBuffer(file);
    };
    sources.findNpc = [](const std::string&) { return -1; };
    sources.findLoot = [](int, const std::string&) { return -1; };
    sources.levelName = [](int level) { return vl::FormatW(L"Level %i", level); };
    return sources;
}

void BM_BuildIndex(benchmark::State& state) {
    const Bytes& file = Level(int(state.range(0)));
    bench::PeerTimes times;
    for (auto _ : state) {
        const double ours = bench::CpuTime([&] {
            W8EventLinkIndex index(Sources(file));
            index.Build();
            benchmark::DoNotOptimize(index);
        });
        const double copy = bench::CpuTime([&] {
            for (int level = 0; level < kLevels; ++level) {
                Bytes bytes(file.size());
                std::memcpy(bytes.data(), file.data(), file.size());
                benchmark::DoNotOptimize(bytes.data());
            }
        });
        times.Add(ours, copy);
    }
    times.Report(state);
    state.counters["MB per level"] = double(file.size()) / 1e6;
}
BENCHMARK(BM_BuildIndex)->Arg(3)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_QueryItem(benchmark::State& state) {
    const Bytes& file = Level(int(state.range(0)));
    W8EventLinkIndex index(Sources(file));
    index.Build();
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto found = index.Rows(8, 1, false);
        rows = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_QueryItem)->Arg(3)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond);

} // namespace
