// The monster and way point pages on large locations: filling the Monsters page with 100 to 1,000 groups
// of ten monsters (1,000 groups, 10,000 monsters should fill in under 200 ms); deleting a linked way point
// of a network of 5,000 to 20,000 points with three links each, and undoing it (each under 100 ms at
// 20,000 points and 60,000 links); filling a 25 x 25 and a 50 x 50 maze with way points, generators
// and monster groups (the 50 x 50 maze in under 2 s); on the Physical Walls page of a location with
// 50,000 collision faces: deleting 5,000 of them and pasting 10,000 (each under 1 s, one undo step
// included), and selecting the faces of one substance (under 50 ms); and on the Dynamic Objects page of a
// location whose PVL holds about 20 MB: dragging 50 selected objects (20 or more updates per second).

#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8LevelFixtures.h"
#include "tests/fixtures/W8MazeFixtures.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LevelWPT.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/entity_pages/MongensPageController.h"
#include "w8/location/entity_pages/MonstersPageController.h"
#include "w8/location/entity_pages/PhysicalWallsController.h"
#include "w8/location/entity_pages/W8LocationObjectsPage.h"
#include "w8/location/entity_pages/WayPointsPageController.h"

#include "PeerRatio.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_FillMonstersPage(benchmark::State& state) {
    const int groups = int(state.range(0));
    fixtures::FakeLocationEditor editor("bench-monsters-fill");
    fixtures::StsFileSpec file;
    file.nextGroup = groups + 1;
    file.nextMonster = groups * 10 + 1;
    for (int g = 0; g < groups; ++g) {
        file.groups.push_back({g + 1, g % 4, float(g), 0, 0, g * 10 + 1, 0, {}});
        for (int m = 0; m < 10; ++m)
            file.monsters.push_back({7, g * 10 + m + 1, g + 1, g % 4, float(g), 0, float(m)});
    }
    editor.GetSTS().SetBuffer(fixtures::W8StsFile(file));
    MonstersPageController page(editor);
    page.SetVisible(true);
    for (auto _ : state) {
        page.SetReload();
        page.UpdateContents();
        benchmark::DoNotOptimize(page.Rows().size());
    }
    state.counters["groups"] = double(page.Rows().size());
    state.counters["monsters"] = editor.GetSTS().MonsterCount();
}
BENCHMARK(BM_FillMonstersPage)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Point i links to i - 1, i + 1 and i + 2 (those that exist), chained in that order.
std::vector<std::uint8_t> Network(int points) {
    std::vector<fixtures::WptPointSpec> p(std::size_t(points) + 1);
    std::vector<fixtures::WptLinkSpec> l(1);
    for (int i = 1; i <= points; ++i) {
        p[std::size_t(i)] = {float(i) * 100, 0, 0, 0};
        std::vector<int> ends;
        for (int to : {i - 1, i + 1, i + 2})
            if (to >= 1 && to <= points)
                ends.push_back(to);
        for (std::size_t k = 0; k < ends.size(); ++k) {
            const auto index = std::uint16_t(l.size());
            if (k == 0)
                p[std::size_t(i)].firstLink = index;
            l.push_back({0x00FFFFFF, std::uint16_t(i), std::uint16_t(ends[k]), 100,
                         std::uint16_t(k + 1 < ends.size() ? index + 1 : 0)});
        }
    }
    return fixtures::W8WptFile(p, l);
}

void BM_DeleteLinkedWayPointAndUndo(benchmark::State& state) {
    const int points = int(state.range(0));
    fixtures::FakeLocationEditor editor("bench-waypoint-delete");
    editor.GetWPT().SetBuffer(Network(points));
    WayPointsPageController page(editor);
    page.SetVisible(true);
    page.UpdateContents();
    const int row = points / 2;
    double deleting = 0, undoing = 0;
    for (auto _ : state) {
        deleting += bench::CpuTime([&] { page.DeleteWayPoint(row, false); });
        undoing += bench::CpuTime([&] { editor.Replay(page, true); });
    }
    // Each on its own, in CPU milliseconds.
    const double n = double(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["delete_ms"] = deleting * 1e3 / n;
    state.counters["undo_ms"] = undoing * 1e3 / n;
    state.counters["points"] = editor.GetWPT().WayPointCount() - 1;
    state.counters["links"] = editor.GetWPT().LinkCount() - 1;
}
BENCHMARK(BM_DeleteLinkedWayPointAndUndo)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_PopulateMaze(benchmark::State& state) {
    const int side = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        fixtures::FakeLocationEditor editor("bench-maze-populate");
        CW8LocationMazeGen maze;
        maze.m_info = MazeGenInfo();
        maze.m_info.nWidth = side;
        maze.m_info.nHeight = side;
        maze.m_info.bUseSeed = 1;
        maze.m_info.nSeed = 9;
        maze.m_locInfo = W8LocMazeGenInfo();
        maze.Generate();
        maze.m_rand.Seed(4);
        maze.m_locInfo.nMonsterGenerators = std::int16_t(side * side / 10);
        maze.m_locInfo.nMonsterGroups = std::int16_t(side * side / 5);
        maze.m_locInfo.nMonsterLevelMin = 0;
        maze.m_locInfo.nMonsterLevelMax = 255;
        maze.m_locInfo.bExcludeNpcMonsters = 0;
        WayPointsPageController wayPoints(editor);
        MongensPageController generators(editor);
        MonstersPageController monsters(editor);
        state.ResumeTiming();
        wayPoints.AddMazeEntities(maze);
        generators.AddMazeEntities(maze);
        monsters.AddMazeEntities(maze);
        state.PauseTiming();
        state.counters["way points"] = editor.GetWPT().WayPointCount() - 1;
        state.counters["generators"] = editor.GetSTS().MongenCount();
        state.counters["groups"] = editor.GetSTS().GroupCount();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PopulateMaze)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(2);

// A floor of faces over a grid of points in the location's OCT, every tenth face a wall, substances in
// turn; faces in all.
void AddFloor(CW8LevelOCT& oct, int faces) {
    namespace PF = W8OctPhysFaceLayout;
    const int side = 1 + int(std::sqrt(double(faces) / 2));
    oct.ReservePendingPoints((side + 1) * (side + 1));
    const std::int32_t first = std::int32_t(oct.PhysPoints().size());
    for (int z = 0; z <= side; ++z)
        for (int x = 0; x <= side; ++x)
            oct.AddPendingPoint({float(x) * 500, 0, float(z) * 500}, false);
    oct.CommitPendingPoints();
    std::vector<W8OctPhysFace> walkable, walls;
    for (int i = 0; i < faces; ++i) {
        const int cell = i / 2, x = cell % side, z = cell / side;
        const std::int32_t a = first + z * (side + 1) + x, b = a + 1, c = a + side + 1, d = c + 1;
        W8OctPhysFace f = MakeNewPhysFace();
        const std::int32_t corners[2][3] = {{a, c, b}, {b, c, d}};
        for (int k = 0; k < 3; ++k)
            f.SetI32(PF::kPoints, corners[i % 2][k], k);
        f.SetU8(PF::kSubstance, std::uint8_t(i % 18));
        f.SetI32(PF::kFlags, i % 10 == 0 ? 0 : PF::kWalkable);
        (i % 10 == 0 ? walls : walkable).push_back(f);
    }
    oct.AppendPhysFaces(walkable.data(), walkable.data() + walkable.size(), nullptr);
    oct.AppendPhysFaces(walls.data(), walls.data() + walls.size(), nullptr);
}

struct WallsBench {
    explicit WallsBench(const char* name, int faces) : editor(name), page(editor) {
        AddFloor(editor.GetOCT(), faces - editor.GetOCT().PhysFaceCount());
        editor.GetUndoStore().Reset();
        page.SetVisible(true);
        page.UpdateContents();
    }
    fixtures::FakeLocationEditor editor;
    PhysicalWallsController page;
};

void BM_DeletePhysFaces(benchmark::State& state) {
    WallsBench bench("bench-walls-delete", 50000);
    std::vector<std::int32_t> faces;
    for (std::int32_t i = 0; i < 50000; i += 10)
        faces.push_back(i);
    for (auto _ : state) {
        state.PauseTiming();
        bench.page.SelectEntities(faces, 18, -1, -1);
        state.ResumeTiming();
        bench.page.DeleteSelectedFaces(false);
        state.PauseTiming();
        bench.editor.Replay(bench.page, true);
        state.ResumeTiming();
    }
    state.counters["faces"] = bench.editor.GetOCT().PhysFaceCount();
    state.counters["deleted"] = double(faces.size());
}
BENCHMARK(BM_DeletePhysFaces)->Unit(benchmark::kMillisecond);

void BM_PastePhysFaces(benchmark::State& state) {
    WallsBench bench("bench-walls-paste", 50000);
    std::vector<std::int32_t> faces(10000);
    for (std::int32_t i = 0; i < 10000; ++i)
        faces[std::size_t(i)] = i * 5;
    GetW8EntityClipboard().Copy(bench.editor.GetLocation(), 18, faces);
    for (auto _ : state) {
        bench.page.PasteFromClipboard();
        state.PauseTiming();
        bench.editor.Replay(bench.page, true);
        state.ResumeTiming();
    }
    state.counters["faces"] = bench.editor.GetOCT().PhysFaceCount();
    state.counters["pasted"] = double(faces.size());
}
BENCHMARK(BM_PastePhysFaces)->Unit(benchmark::kMillisecond);

void BM_SelectPhysFacesBySubstance(benchmark::State& state) {
    WallsBench bench("bench-walls-select", 50000);
    for (auto _ : state) {
        bench.page.SelectBySubstance(12);
        benchmark::DoNotOptimize(bench.page.Selection().size());
    }
    state.counters["faces"] = bench.editor.GetOCT().PhysFaceCount();
    state.counters["selected"] = double(bench.page.Selection().size());
}
BENCHMARK(BM_SelectPhysFacesBySubstance)->Unit(benchmark::kMillisecond);

// A flat grid object of 30 x 30 points (about 80 KB) copied until the PVL holds about 20 MB; 50 of the
// copies selected and moved a step at a time, in one transform, as a held move button drags them. Updates
// per second are reported.
void BM_DragFiftyObjects(benchmark::State& state) {
    fixtures::FakeLocationEditor editor("bench-objects-drag");
    CW8LevelPVL& pvl = editor.GetPVL();
    W8LocationObjectsPage page(editor, kW8KindDynamicObject);
    if (fixtures::AddGridObjects(editor, 30, 20) == 0) {
        state.SkipWithError("the grid objects were not added");
        return;
    }
    editor.GetUndoStore().Reset();
    page.SetVisible(true);
    page.UpdateContents();
    std::vector<std::int32_t> selected;
    const std::int32_t count = pvl.GetObjectCount(kW8KindDynamicObject);
    for (std::int32_t i = 0; i < 50; ++i)
        selected.push_back(count / 50 * i + 1);
    page.SelectEntities(selected, kW8KindDynamicObject, -1, -1);
    page.BeginTransform(kTransformMove);
    for (auto _ : state)
        page.MoveSelection({5, 0, 0});
    page.EndTransform(kTransformMove);
    state.counters["PVL MB"] = double(pvl.BuildFileBytes().size()) / double(1 << 20);
    state.counters["objects"] = count;
    state.counters["updates/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DragFiftyObjects)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
