// One step of the location editor's undo history and its undo on a level of 30,000 and of 200,000
// terrain faces (meshes of 10,000 faces): the step serialises the changed PVL once, the undo reads the
// image back and parses it. Images go to files, as in the editor; the disk used after 200 steps is shown
// as a counter. The 30,000-face step should stay under 50 ms, the 200,000-face one under 500 ms.

#include "bench/TerrainTiles.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8LocationUndoStore.h"
#include "w8/location/W8UndoDocuments.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

const std::vector<std::uint8_t>& Level(int meshes) {
    static std::map<int, std::vector<std::uint8_t>> files;
    std::vector<std::uint8_t>& file = files[meshes];
    if (file.empty()) {
        fixtures::PvlFileSpec desc;
        bench::AddTerrainTiles(desc, meshes);
        desc.lights.push_back(fixtures::PvlLightBytes({2, 0, {1, 2, 1}, {1, 1, 1}, 1, 6, "lamp", false, -1}));
        file = fixtures::PvlFile(desc);
    }
    return file;
}

void BM_StepAndUndo(benchmark::State& state) {
    vl::SetMessageBoxHandler([](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
    const int meshes = int(state.range(0));
    CW8LevelPVL pvl;
    pvl.Attach(Level(meshes), 0);
    pvl.SetBuffer(Level(meshes));
    W8LevelUndoDocument document(pvl);
    W8LocationUndoStore store(std::make_unique<W8UndoFileBackend>(W8UndoFileBackend::DefaultParent()));
    store.Track(W8LocationUndoStore::kPvl, &document);
    int steps = 0;
    for (auto _ : state) {
        store.BeginStep(0, 0, 19);
        pvl.MoveLight(0, {0.5f, 0, 0}, -1);
        if (!store.EndStep())
            state.SkipWithError("an undo image could not be written");
        store.Undo();
        store.Redo();
        ++steps;
    }
    state.counters["faces"] = double(meshes) * 10000.0;
    state.counters["disk MB after steps"] = double(store.Backend().BytesHeld()) / 1e6;
    state.counters["steps"] = steps;
}
BENCHMARK(BM_StepAndUndo)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond);

// The disk an editor session holds after 200 edits of a 200,000-face level, without and with a cap.
void BM_DiskAfter200Steps(benchmark::State& state) {
    vl::SetMessageBoxHandler([](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
    for (auto _ : state) {
        CW8LevelPVL pvl;
        pvl.Attach(Level(20), 0);
        pvl.SetBuffer(Level(20));
        W8LevelUndoDocument document(pvl);
        W8LocationUndoStore store(std::make_unique<W8UndoFileBackend>(W8UndoFileBackend::DefaultParent()));
        if (state.range(0))
            store.SetCaps(0, std::uint64_t(state.range(0)) << 20);
        store.Track(W8LocationUndoStore::kPvl, &document);
        for (int i = 0; i < 200; ++i) {
            store.BeginStep(0, 0, 19);
            pvl.MoveLight(0, {0.5f, 0, 0}, -1);
            if (!store.EndStep())
                state.SkipWithError("an undo image could not be written");
        }
        state.counters["disk MB"] = double(store.Backend().BytesHeld()) / 1e6;
        state.counters["steps kept"] = double(store.GetStepCount());
    }
}
BENCHMARK(BM_DiskAfter200Steps)->Arg(0)->Arg(512)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
