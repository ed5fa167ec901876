// Generating a grid maze, painting its preview and building its level mesh, at several sizes so that growth
// shows. Targets: the preview of a 100 x 100 maze painted under 20 ms; a 50 x 50 maze generated, built and
// welded under 2 s.

#include "w8/geometry/MazeGen.h"
#include "w8/geometry/W8LocationMazeGen.h"

#include <benchmark/benchmark.h>

namespace {

void Setup(CMazeGen& maze, int side) {
    maze.m_info.nWidth = side;
    maze.m_info.nHeight = side;
    maze.m_info.nMaxRooms = side / 4;
    maze.m_info.nMaxExits = 4;
    maze.m_info.nMaxDoorways = side;
    maze.m_info.bUseSeed = 1;
    maze.m_info.nSeed = 7;
    maze.m_info.btPassagePixels = 4;
    maze.m_info.btWallPixels = 2;
}

void BM_GenerateMaze(benchmark::State& state) {
    CMazeGen maze;
    Setup(maze, int(state.range(0)));
    for (auto _ : state) {
        maze.Generate();
        benchmark::DoNotOptimize(maze.m_nCarvedCount);
    }
    state.counters["cells"] = double(maze.m_nCellCount);
}

void BM_PaintPreview(benchmark::State& state) {
    CMazeGen maze;
    Setup(maze, int(state.range(0)));
    maze.Generate();
    const MazeCellSet marked{{0, 0}, {1, 1}, {2, 2}};
    for (auto _ : state) {
        vl::PixelBuffer picture = maze.Paint(&marked);
        benchmark::DoNotOptimize(picture.rgb.data());
    }
    state.counters["pixels"] = double(maze.PreviewWidth()) * maze.PreviewHeight();
}

void BM_GenerateAndBuildGeometry(benchmark::State& state) {
    CW8LocationMazeGen maze;
    Setup(maze, int(state.range(0)));
    maze.m_locInfo = W8LocMazeGenInfo();
    std::size_t faces = 0;
    for (auto _ : state) {
        maze.Generate();
        W8LevelMesh mesh;
        maze.BuildGeometry(mesh, false);
        faces = mesh.faceVertices.size();
        benchmark::DoNotOptimize(mesh.positions.data());
    }
    state.counters["faces"] = double(faces);
}

} // namespace

BENCHMARK(BM_GenerateAndBuildGeometry)->Arg(20)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateMaze)->Arg(20)->Arg(50)->Arg(100)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPreview)->Arg(20)->Arg(50)->Arg(100)->Arg(256)->Unit(benchmark::kMillisecond);
