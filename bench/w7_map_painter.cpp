// Drawing a whole, busy W7 map at the large style (meant to stay under 50 ms): walls on every side,
// features, landscape shading, a full event table with links, item icons and the party. The map editor's
// view renders one quadrant at a time after an edit (meant to stay under 5 ms), and a paint drag renders
// only the quadrants the paints touch (the counters say how many).

#include "tests/fixtures/W7TextFixtures.h"
#include "w7/maps/TerrainTools.h"
#include "w7/maps/W7MapPainter.h"

#include <benchmark/benchmark.h>

#include <random>
#include <set>

namespace {

W7Map BusyMap(int index) {
    std::vector<std::pair<int, int>> positions;
    for (int q = 0; q < 16; ++q)
        positions.push_back({(q % 4) * 8, (q / 4) * 8});
    std::mt19937 random(7);
    std::vector<fixtures::FixtureEvent> events;
    const int raws[] = {1, 2, 3, 4, 5, 7, 8, 12, 15, 16, 19};
    for (int i = 0; i < 200; ++i) {
        fixtures::FixtureEvent e;
        e.quadrant = int(random() % 16);
        e.x = int(random() % 8);
        e.y = int(random() % 8);
        e.rawType = raws[random() % std::size(raws)];
        e.param = std::uint16_t(e.rawType == 7 ? 0xC3 : random() % 1024);
        e.extra = std::uint8_t(index);
        events.push_back(e);
    }
    auto a = fixtures::BuildMapPartA(false, positions);
    auto b = fixtures::BuildMapPartB(false, events);
    W7Map map(W7Layout::W7);
    map.Load(a.data(), b.data(), index, false);
    for (int q = 0; q < 16; ++q)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                map.SetCellWallCode({q, x, y}, int(random() % 8), true);
                map.SetCellWallCode({q, x, y}, int(random() % 8), false);
                if (random() % 4 == 0) {
                    map.SetCellTerrain({q, x, y}, int(random() % 18));
                    map.SetCellFeatureFacing({q, x, y}, int(random() % 4));
                }
                map.SetCellFlags({q, x, y}, 1 << (random() % 4), random() % 3 == 0);
            }
    return map;
}

void RenderWholeW7MapLarge(benchmark::State& state) {
    W7MapTileSet tiles(MediaGame::W7Dos);
    W7Map map = BusyMap(3);
    W7MapPainter painter(tiles);
    painter.SetMap(&map, 3);
    painter.SetStyle(4);
    painter.SetQuadrantRange(0, 16);
    RgbImage icon(16, 16, MakeColour(200, 100, 0));
    painter.itemIcon = [&](int) { return &icon; };
    for (auto _ : state) {
        painter.SetOptions(0xFFFFFFFFu, 0x0001FFFFu, kPaintLinks | 1 | kPaintTransparentSymbols);
        painter.SetPartyPosition(5, 3, 3, 0, 2);
        painter.itemIconList = {{1, 1, 1, 4}, {9, 6, 2, 5}};
        RgbImage out;
        painter.Render(out);
        benchmark::DoNotOptimize(out.Rgb().data());
    }
}
BENCHMARK(RenderWholeW7MapLarge)->Unit(benchmark::kMillisecond);

// What the map view does after a paint inside one quadrant: that quadrant alone, every kind drawn.
// The map view's painter on the busy map: large style, every kind drawn.
void SetUpViewPainter(W7MapPainter& painter, W7Map& map) {
    painter.SetMap(&map, 3);
    painter.SetStyle(4);
    painter.SetOptions(0xFFFFFFFFu, 0x0001FFFFu, kPaintLinks | 1 | kPaintTransparentSymbols);
}

void RenderQuadrant(W7MapPainter& painter, int q) {
    painter.SetQuadrantRange(q, q + 1);
    RgbImage out;
    painter.Render(out);
    benchmark::DoNotOptimize(out.Rgb().data());
}

void RenderOneW7QuadrantLarge(benchmark::State& state) {
    W7MapTileSet tiles(MediaGame::W7Dos);
    W7Map map = BusyMap(3);
    W7MapPainter painter(tiles);
    SetUpViewPainter(painter, map);
    int q = 0;
    for (auto _ : state) {
        RenderQuadrant(painter, q);
        q = (q + 1) % 16;
    }
}
BENCHMARK(RenderOneW7QuadrantLarge)->Unit(benchmark::kMillisecond);

// A drag of the wall tool over 64 cells, two rows across quadrants 0 to 3, as the terrain manager does
// it: each paint writes the cell and renders again only the quadrants it names.
void PaintDragOver64Cells(benchmark::State& state) {
    W7MapTileSet tiles(MediaGame::W7Dos);
    W7Map map = BusyMap(3);
    W7MapPainter painter(tiles);
    SetUpViewPainter(painter, map);
    std::vector<W7MapCellPos> drag;
    for (int y = 3; y <= 4; ++y)
        for (int q = 0; q < 4; ++q)
            for (int x = 0; x < 8; ++x)
                drag.push_back({q, x, y});
    int renders = 0;
    std::set<int> rendered;
    int tool = kToolFirstWall;
    for (auto _ : state) {
        renders = 0;
        rendered.clear();
        tool = tool == kToolFirstWall ? kToolFirstWall + 1 : kToolFirstWall;
        for (const W7MapCellPos& cell : drag) {
            for (int q : PaintTerrain(map, tool, cell, true, -1).redraw) {
                RenderQuadrant(painter, q);
                ++renders;
                rendered.insert(q);
            }
        }
    }
    state.counters["cells"] = double(drag.size());
    state.counters["quadrant_renders"] = renders;
    state.counters["quadrants_rendered"] = double(rendered.size());
}
BENCHMARK(PaintDragOver64Cells)->Unit(benchmark::kMillisecond);

} // namespace
