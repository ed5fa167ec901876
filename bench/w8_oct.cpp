// The OCT level file at the size of a large location: the grid rebuilt over 200,000 terrain faces (20
// meshes of 10,000) and every face registered, a file of those face references and 50,000 physical faces
// read and written, physical faces appended one call at a time, each registered and linked to its
// neighbours, two corners of a floor dragged across thousands of empty cells, and pastes of 500 to 8,000
// physical faces over four storeys. Parse and write report their time as a ratio to a plain copy of the
// same bytes ("x_copy"); the targets are under 1 s for parse and write, 60 s for the rebuild and 10 s for
// 20,000 appended faces.

#include "platform/MessageBox.h"
#include "tests/fixtures/W8MeshFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>

namespace {

namespace PF = W8OctPhysFaceLayout;
using Clock = std::chrono::steady_clock;

void Quiet() {
    vl::SetMessageBoxHandler([](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
}

CW8LevelPVL& LargeTerrain() {
    static CW8LevelPVL pvl = [] {
        fixtures::PvlFileSpec desc;
        desc.materials = {"base"};
        desc.rootMeshes = 20;
        for (int tile = 0; tile < 20; ++tile) {
            fixtures::MeshBlockSpec mesh = fixtures::GridSpec(50, 100, 100.0f);
            const float ox = float(tile % 4) * 10000.0f, oz = float(tile / 4) * 5000.0f;
            for (auto& p : mesh.positions) {
                p[0] += ox;
                p[2] += oz;
                p[1] = 800.0f * std::sin(p[0] * 0.0002f) * std::cos(p[2] * 0.0003f);
            }
            desc.meshes.push_back(std::move(mesh));
        }
        CW8LevelPVL level;
        level.SetBuffer(fixtures::PvlFile(desc));
        return level;
    }();
    return pvl;
}

// Walkable quads of side units in rows of columns; every rows rows (0: none) begin a storey storey units
// above the last.
struct FloorLayout {
    int columns = 160;
    float side = 150.0f;
    int rows = 0;
    float storey = 0;
};

// A floor of quads of 150 units in rows of 160, as the physical faces of a level.
std::vector<W8OctPhysFace> FloorFaces(CW8LevelOCT& oct, int count, const FloorLayout& layout = {}) {
    std::vector<W8OctPhysFace> faces;
    const float side = layout.side;
    for (int q = 0; int(faces.size()) < count; ++q) {
        const int row = q / layout.columns, storey = layout.rows > 0 ? row / layout.rows : 0;
        const float x = float(q % layout.columns) * side, z = float(row - storey * layout.rows) * side;
        const float y = float(storey) * layout.storey;
        const std::int32_t a = oct.AddPhysPoint({x, y, z}, false),
                           b = oct.AddPhysPoint({x, y, z + side}, false);
        const std::int32_t c = oct.AddPhysPoint({x + side, y, z}, false);
        const std::int32_t d = oct.AddPhysPoint({x + side, y, z + side}, false);
        for (const auto& t : {std::array<std::int32_t, 3>{a, b, c}, std::array<std::int32_t, 3>{c, b, d}}) {
            W8OctPhysFace f = MakeNewPhysFace();
            f.SetI32(PF::kFlags, PF::kWalkable);
            for (int k = 0; k < 3; ++k)
                f.SetI32(PF::kPoints, t[std::size_t(k)], k);
            faces.push_back(f);
        }
    }
    faces.resize(std::size_t(count));
    return faces;
}

const std::vector<std::uint8_t>& LargeOctFile() {
    static const std::vector<std::uint8_t> file = [] {
        Quiet();
        CW8LevelOCT oct;
        oct.RebuildFromTerrain(LargeTerrain());
        const std::vector<W8OctPhysFace> faces = FloorFaces(oct, 50000);
        oct.AppendPhysFaces(faces.data(), faces.data() + faces.size(), nullptr);
        return oct.BuildFileBytes();
    }();
    return file;
}

double CopySeconds(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> copy(bytes.size());
    const auto start = Clock::now();
    for (int i = 0; i < 20; ++i) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / 20;
}

void BM_RebuildGridAndRegister200kFaces(benchmark::State& state) {
    Quiet();
    CW8LevelPVL& pvl = LargeTerrain();
    for (auto _ : state) {
        CW8LevelOCT oct;
        if (!oct.RebuildFromTerrain(pvl))
            state.SkipWithError("rebuild failed");
        benchmark::DoNotOptimize(oct.Tree().LeafCount());
        state.counters["leaves"] = oct.Tree().LeafCount();
    }
}
BENCHMARK(BM_RebuildGridAndRegister200kFaces)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ParseOct(benchmark::State& state) {
    Quiet();
    const auto& file = LargeOctFile();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        CW8LevelOCT oct;
        if (!oct.SetBuffer(file) || oct.NeedsRebuild())
            state.SkipWithError("parse failed");
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        benchmark::DoNotOptimize(oct.PhysFaceCount());
    }
    state.counters["x_copy"] = seconds / double(state.iterations()) / CopySeconds(file);
    state.counters["MB"] = double(file.size()) / 1e6;
}
BENCHMARK(BM_ParseOct)->Unit(benchmark::kMillisecond);

void BM_WriteOct(benchmark::State& state) {
    Quiet();
    const auto& file = LargeOctFile();
    CW8LevelOCT oct;
    oct.SetBuffer(file);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::vector<std::uint8_t> bytes = oct.BuildFileBytes();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (bytes != file)
            state.SkipWithError("the file did not write back unchanged");
    }
    state.counters["x_copy"] = seconds / double(state.iterations()) / CopySeconds(file);
}
BENCHMARK(BM_WriteOct)->Unit(benchmark::kMillisecond);

// An empty grid over 50,000 by 50,000 units, 1,000 high, for a floor of physical faces.
CW8LevelOCT FloorGrid() {
    CW8LevelOCT oct;
    W8Box box;
    box.max = {50000, 1000, 50000};
    oct.RebuildGrid(box);
    return oct;
}

// Each face is appended by a call of its own, registered in the octree and linked to its neighbours.
void BM_AppendLinkedPhysFaces(benchmark::State& state) {
    Quiet();
    for (auto _ : state) {
        state.PauseTiming();
        CW8LevelOCT oct = FloorGrid();
        const std::vector<W8OctPhysFace> faces = FloorFaces(oct, int(state.range(0)));
        state.ResumeTiming();
        for (const W8OctPhysFace& f : faces)
            oct.AppendPhysFaces(&f, &f + 1, nullptr);
        benchmark::DoNotOptimize(oct.PhysFaceCount());
    }
}
BENCHMARK(BM_AppendLinkedPhysFaces)->Arg(5000)->Arg(20000)->Unit(benchmark::kSecond)->Iterations(1);

// Two corners of a floor of 2,000 faces dragged 40,000 units away: their faces are registered again across
// thousands of cells that held no leaf.
void BM_MoveCornerAcrossEmptyCells(benchmark::State& state) {
    Quiet();
    for (auto _ : state) {
        state.PauseTiming();
        CW8LevelOCT oct = FloorGrid();
        const std::vector<W8OctPhysFace> faces = FloorFaces(oct, 2000);
        oct.AppendPhysFaces(faces.data(), faces.data() + faces.size(), nullptr);
        const std::int32_t leavesBefore = oct.Tree().LeafCount();
        oct.SetPhysPoint(0, {40000, 500, 0});
        oct.SetPhysPoint(1, {0, 500, 40000});
        state.ResumeTiming();
        std::vector<std::int32_t> refreshed;
        oct.RefreshFacesOfPoints({0, 1}, refreshed);
        state.counters["new_leaves"] = oct.Tree().LeafCount() - leavesBefore;
    }
}
BENCHMARK(BM_MoveCornerAcrossEmptyCells)->Unit(benchmark::kMillisecond)->Iterations(3);

// The faces a paste brings: copies of the source's faces on points of their own, without links, appended in
// one call as the Physical Walls page appends them, or one call a face, which registers every face on its
// own in the grid (as a paste did before its faces were registered together).
void Paste(CW8LevelOCT& oct, const CW8LevelOCT& source, bool oneCallAFace) {
    std::vector<W8OctPhysFace> copies;
    const std::int32_t base = std::int32_t(oct.PhysPoints().size());
    for (const vl::Vec3& p : source.PhysPoints())
        oct.AddPhysPoint(p, false);
    for (W8OctPhysFace f : source.GetPhysFaces()) {
        f.SetI32(PF::kIndex, -1);
        for (int k = 0; k < 3; ++k) {
            f.SetI32(PF::kNeighbours, -1, k);
            f.SetI32(PF::kPoints, base + f.I32(PF::kPoints, k), k);
        }
        copies.push_back(f);
    }
    if (!oneCallAFace)
        oct.AppendPhysFaces(copies.data(), copies.data() + copies.size(), nullptr);
    else
        for (const W8OctPhysFace& f : copies)
            oct.AppendPhysFaces(&f, &f + 1, nullptr);
}

// The box of four storeys of 40 by 25 quads of 500 units, 700 units apart: most faces cross cells of
// their own.
const W8Box kStoreysBox{{0, 0, 0}, {20000, 3000, 12500}};

CW8LevelOCT StoreyFaces(int count) {
    CW8LevelOCT oct;
    oct.RebuildGrid(kStoreysBox);
    const std::vector<W8OctPhysFace> faces = FloorFaces(oct, count, {40, 500.0f, 25, 700.0f});
    oct.AppendPhysFaces(faces.data(), faces.data() + faces.size(), nullptr);
    return oct;
}

// Copies of range(0) faces pasted into a location whose grid has no leaf where they land ("first_ms", as a
// paste from another location), then pasted there again ("steady_ms": their cells have leaves now);
// range(1) 0 registers the faces together, 1 one call a face. The time of a run is both pastes.
void BM_PastePhysFaces(benchmark::State& state) {
    Quiet();
    const int count = int(state.range(0));
    const bool oneCallAFace = state.range(1) != 0;
    const CW8LevelOCT source = StoreyFaces(count);
    double first = 0, steady = 0;
    for (auto _ : state) {
        CW8LevelOCT oct;
        oct.RebuildGrid(kStoreysBox);
        const auto start = Clock::now();
        Paste(oct, source, oneCallAFace);
        const auto middle = Clock::now();
        Paste(oct, source, oneCallAFace);
        const auto end = Clock::now();
        first += std::chrono::duration<double>(middle - start).count();
        steady += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        state.counters["leaves"] = oct.Tree().LeafCount();
    }
    state.counters["first_ms"] = first * 1000 / double(state.iterations());
    state.counters["steady_ms"] = steady * 1000 / double(state.iterations());
}
BENCHMARK(BM_PastePhysFaces)
    ->ArgsProduct({{500, 2000, 8000}, {0, 1}})
    ->ArgNames({"faces", "one_call_a_face"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
