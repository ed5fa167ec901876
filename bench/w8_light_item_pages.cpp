// Two pages of the location editor on large locations, driven as the window drives them (on the
// windowless editor the page tests use, with the undo images in memory):
// - a light moved in 3D and let go (EndTransform: one relight of the terrain it reaches, one undo step)
//   on a level of 30,000 and of 200,000 terrain faces, the second under 200 ms;
// - the Items page filled with 500 and 2,000 item entries, 2,000 rows under 300 ms.

#include "bench/TerrainTiles.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/entity_pages/W8LocationItemsPage.h"
#include "w8/location/entity_pages/W8LocationLightsPage.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// A location of meshes x 10,000 terrain faces with 100 static lights of radius 6 spread over it.
std::vector<std::uint8_t> LargeLevel(int meshes) {
    fixtures::PvlFileSpec desc;
    bench::AddTerrainTiles(desc, meshes);
    for (int i = 0; i < 100; ++i)
        desc.lights.push_back(fixtures::PvlLightBytes({2,
                                                       0,
                                                       {float(i % 10) * 8.0f, 1.5f, float(i / 10) * 5.0f},
                                                       {1, 0.9f, 0.8f},
                                                       1.0f,
                                                       6.0f,
                                                       "lamp" + std::to_string(i),
                                                       false,
                                                       -1}));
    return fixtures::PvlFile(desc);
}

void BM_LightEndTransform(benchmark::State& state) {
    const int meshes = int(state.range(0));
    fixtures::FakeLocationEditor editor("bench-light-end-transform-" + std::to_string(meshes));
    if (!editor.GetPVL().SetBuffer(LargeLevel(meshes))) {
        state.SkipWithError("the level did not load");
        return;
    }
    W8LocationLightsPage page(editor);
    page.SetVisible(true);
    page.UpdateContents();
    page.SelectEntity(0, W8LocationLightsPage::kKind, -1, -1);
    float step = 0.5f;
    for (auto _ : state) {
        state.PauseTiming();
        page.BeginTransform(kTransformMove);
        page.MoveSelection({step * 500, 0, 0});
        step = -step;
        state.ResumeTiming();
        page.EndTransform(kTransformMove);
    }
    state.counters["faces"] = double(meshes) * 10000.0;
}
BENCHMARK(BM_LightEndTransform)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ItemRows(benchmark::State& state) {
    const int count = int(state.range(0));
    fixtures::FakeLocationEditor editor("bench-item-rows-" + std::to_string(count));
    CW8LevelSTS& sts = editor.GetSTS();
    std::vector<std::uint8_t> record = W8LocationItemsPage::BlankRecord();
    while (sts.ItemCount() < count) {
        const std::int32_t item = sts.ItemCount() % 8, id = sts.ItemCount() + 1;
        std::memcpy(record.data() + W8StsItemLayout::kId.offset, &id, sizeof id);
        std::memcpy(record.data() + W8StsItemLayout::kType.offset, &item, sizeof item);
        if (!sts.InsertItem(sts.ItemCount(), record)) {
            state.SkipWithError("the entries do not fit");
            return;
        }
    }
    W8LocationItemsPage page(editor);
    page.SetVisible(true);
    for (auto _ : state) {
        page.SetReload();
        page.UpdateContents();
        benchmark::DoNotOptimize(page.Rows().size());
    }
    state.counters["rows"] = double(page.Rows().size());
}
BENCHMARK(BM_ItemRows)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
