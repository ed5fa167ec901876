// The PVL level file at the size of a large location: 200,000 terrain faces in 20 meshes of 10,000
// (about 100,000 vertices), read, written and relit by 100 lights.

#include "platform/MessageBox.h"
#include "tests/fixtures/W8MeshFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/levels/W8LevelPVL.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// Times parsing, writing and relighting of one generated terrain level held in memory. LargeLevel
// builds the file bytes on its first call and returns the same static vector afterwards; its fixed
// seed repeats the same bumps and lamp positions from run to run. Each benchmark first silences
// message boxes. Parsing loads a fresh level in every timed pass, while writing and relighting
// load once before the loop and time only their own step.
const std::vector<std::uint8_t>& LargeLevel() {
    static const std::vector<std::uint8_t> file = [] {
        fixtures::PvlFileSpec desc;
        desc.materials = {"base", "ground"};
        std::mt19937 random(11);
        std::uniform_real_distribution<float> bump(-60.0f, 60.0f);
        for (int tile = 0; tile < 20; ++tile) {
            // 50 x 100 cells of 100 units, two faces each; tiles laid out 4 x 5.
            fixtures::MeshBlockSpec mesh = fixtures::GridSpec(50, 100, 100.0f);
            // Tile 6, for example, is in column 2 of row 1, so its vertices move by 20,000 in x
            // and 5,000 in z.
            const float ox = float(tile % 4) * 10000.0f, oz = float(tile / 4) * 5000.0f;
            for (auto& p : mesh.positions) {
                p[0] += ox;
                p[2] += oz;
                // The wave uses the shifted x and z, so it runs on from tile to tile instead of
                // restarting; with the bump, heights stay within 140 of zero.
                p[1] = 80.0f * std::sin(p[0] * 0.002f) * std::cos(p[2] * 0.003f) + bump(random);
            }
            mesh.normals.assign(mesh.positions.size(), {0, 1, 0});
            mesh.lights.assign(mesh.positions.size(), {0, 0, 0});
            mesh.material = 1;
            desc.meshes.push_back(std::move(mesh));
        }
        std::uniform_real_distribution<float> x(0.0f, 80.0f), z(0.0f, 50.0f);
        for (int i = 0; i < 100; ++i)
            desc.lights.push_back(fixtures::PvlLightBytes({2,
                                                           0,
                                                           {x(random), 1.5f, z(random)},
                                                           {1, 0.9f, 0.8f},
                                                           1.0f,
                                                           6.0f,
                                                           "lamp" + std::to_string(i),
                                                           false,
                                                           -1}));
        return fixtures::PvlFile(desc);
    }();
    return file;
}

// Answers OK to any message at once, so a benchmark cannot stall waiting for a click.
void Quiet() {
    vl::SetMessageBoxHandler([](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
}

void BM_ParsePvl200kFaces(benchmark::State& state) {
    Quiet();
    const auto& file = LargeLevel();
    for (auto _ : state) {
        CW8LevelPVL pvl;
        if (!pvl.SetBuffer(file))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(pvl.GetMeshCount());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}
BENCHMARK(BM_ParsePvl200kFaces)->Unit(benchmark::kMillisecond);

void BM_WritePvl200kFaces(benchmark::State& state) {
    Quiet();
    CW8LevelPVL pvl;
    // An error set before the loop makes the loop run no passes, so a level that failed to load is
    // not timed.
    if (!pvl.SetBuffer(LargeLevel()))
        state.SkipWithError("parse failed");
    for (auto _ : state) {
        auto bytes = pvl.BuildFileBytes();
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_WritePvl200kFaces)->Unit(benchmark::kMillisecond);

void BM_RelightPvl100kVertices100Lights(benchmark::State& state) {
    Quiet();
    CW8LevelPVL pvl;
    if (!pvl.SetBuffer(LargeLevel()))
        state.SkipWithError("parse failed");
    for (auto _ : state)
        pvl.RelightTerrain(nullptr, -1);
}
// Relighting works on the level in place, and the single iteration means it is timed on a freshly
// loaded one.
BENCHMARK(BM_RelightPvl100kVertices100Lights)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
