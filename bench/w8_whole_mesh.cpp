// The Meshes page's whole-mesh commands on one surface mesh of 7,500, 15,000 and 30,000 faces, each
// as the editor runs it: one undo step (the level images written) around the geometry. Split in half,
// merge (two halves of the size), carve (with a box across the middle) and reduce (to half the faces)
// of the 30,000-face mesh should each stay under 3 s. The carve's last step, splitting faces at the
// vertices on their edges, is also timed alone against the full scan of every face against every vertex
// (ours / peer), on a surface with a finer strip lying across it.

#include "bench/PeerRatio.h"
#include "platform/ByteCursor.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/W8MeshFixtures.h"
#include "tests/w8/geometry/ForeignVertexScan.h"
#include "tests/w8/location/terrain_pages/TerrainToolsFixture.h"
#include "w8/location/terrain_pages/WholeMeshTools.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Cells along and across for a surface of the given faces (2 faces a cell).
std::pair<int, int> Cells(int faces) {
    const int across = faces / 200;
    return {100, across};
}

using Command = std::function<bool(W8WholeMeshTool&, TerrainToolsFixture&, std::int32_t mesh)>;

void Run(benchmark::State& state, const Command& command, bool halves) {
    vl::SetMessageBoxHandler([](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
    const int faces = int(state.range(0));
    std::int64_t done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<TerrainToolsFixture>("bench-whole-mesh");
        const auto [along, across] = Cells(halves ? faces / 2 : faces);
        // Centred on the origin (the carving box stands there); a second half lies beside it.
        const float z = -float(across);
        const std::int32_t mesh = t->AddSurface(along, across, 2.0f, {-100, 0, z});
        if (halves)
            t->AddSurface(along, across, 2.0f, {-100, 0, z + 2.0f * float(across)});
        W8WholeMeshTool tool(t->editor);
        state.ResumeTiming();
        done += command(tool, *t, mesh) ? 1 : 0;
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
    state.counters["faces"] = faces;
    state.counters["succeeded"] = double(done) / double(state.iterations());
}

void BM_SplitInHalf(benchmark::State& state) {
    Run(
        state,
        [](W8WholeMeshTool& tool, TerrainToolsFixture&, std::int32_t mesh) {
            return tool.SplitInHalf(mesh) >= 0;
        },
        false);
}

void BM_Merge(benchmark::State& state) {
    Run(
        state,
        [](W8WholeMeshTool& tool, TerrainToolsFixture&, std::int32_t mesh) {
            return tool.Merge(mesh + 1, mesh) >= 0;
        },
        true);
}

void BM_Carve(benchmark::State& state) {
    Run(
        state,
        [](W8WholeMeshTool& tool, TerrainToolsFixture& t, std::int32_t mesh) {
            W8CarvingParams params;
            params.nCarvingMesh = t.AddBox(40.0f, {0, -10, 0});
            params.bReduce = 0;
            return tool.Carve(mesh, params);
        },
        false);
}

void BM_Reduce(benchmark::State& state) {
    Run(
        state,
        [](W8WholeMeshTool& tool, TerrainToolsFixture&, std::int32_t mesh) {
            W8LevelMesh welded;
            FaceReductionParams params;
            if (!tool.PrepareReduction(mesh, welded, params))
                return false;
            params.nDesiredFaceCount = params.nCurrentFaceCount / 2;
            return tool.Reduce(mesh, welded, params);
        },
        false);
}

W8LevelMesh MeshOf(const fixtures::MeshBlockSpec& block) {
    const std::vector<std::uint8_t> bytes = fixtures::MeshBlockBytes(block);
    vl::ByteCursor cursor(bytes.data(), bytes.size(), L"mesh");
    W8LevelMesh mesh;
    mesh.SetFromBlock(cursor);
    return mesh;
}

// A surface of the given faces (cells of 1000 stored units, 50 along) and a strip of half-size cells
// lying across it, its vertices on the surface's edges and inside its faces.
void BM_SplitAtForeignVertices(benchmark::State& state) {
    const int faces = int(state.range(0));
    const W8LevelMesh surface = MeshOf(fixtures::GridSpec(faces / 100, 50, 1000));
    auto stripSpec = fixtures::GridSpec(faces / 50, 8, 500);
    for (auto& p : stripSpec.positions)
        p = {p[0] + 20250, 0, p[2] + 250};
    const W8LevelMesh strip = MeshOf(stripSpec);
    bench::PeerTimes times;
    std::int32_t made = 0;
    for (auto _ : state) {
        W8LevelMesh ours = surface, peer = surface;
        std::vector<std::int32_t> oursFaces, peerFaces;
        ours.GetAllFaceIndices(oursFaces);
        peerFaces = oursFaces;
        const double o = bench::CpuTime([&] {
            ours.SplitFacesAtForeignVertices(oursFaces, 0, {&ours, &strip});
        });
        const double p = bench::CpuTime([&] {
            geomtest::SplitFacesAtForeignVerticesByScan(peer, peerFaces, 0, {&peer, &strip});
        });
        times.Add(o, p);
        made = ours.FaceCount() - surface.FaceCount();
        if (peer.FaceCount() != ours.FaceCount())
            state.SkipWithError("the full scan made other splits");
    }
    times.Report(state);
    state.counters["faces"] = faces;
    state.counters["splits"] = made;
}

BENCHMARK(BM_SplitAtForeignVertices)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(6000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitInHalf)->Arg(7500)->Arg(15000)->Arg(30000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Merge)->Arg(7500)->Arg(15000)->Arg(30000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Carve)->Arg(7500)->Arg(15000)->Arg(30000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reduce)->Arg(7500)->Arg(15000)->Arg(30000)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
