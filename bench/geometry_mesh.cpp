// Terrain mesh edits at sizes the editor meets: welding 50,000 vertices, deleting 5,000 of 10,000
// faces, and retexturing a 100 x 100 cell surface (20,000 faces) with the default height bands.

#include "w8/geometry/W8LevelMesh.h"
#include "w8/geometry/W8TexturingInfo.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// An n x n grid of cells (cell side in stored units) with heights h(x, z) in edit units.
W8LevelMesh Grid(int n, float cell, bool shareVertices, float (*height)(float, float)) {
    std::vector<vl::Vec3> points;
    std::vector<IndexTriple> faces;
    auto at = [&](int i, int j) {
        // Row i runs along z and column j along x. 500 stored units make one edit unit: with a
        // cell of 500, column 3 lies at x = 1500 and height gets 3.
        const float x = float(j) * cell, z = float(i) * cell;
        return vl::Vec3{x, height(x * 0.002f, z * 0.002f) * 500.0f, z};
    };
    // Pushed row by row, so that vertex (i, j) has the index i * (n + 1) + j, which the faces
    // below count on.
    if (shareVertices) {
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j)
                points.push_back(at(i, j));
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // The cell's first corner. With n = 2, cell (1, 0) has c = 3 and the faces {3, 6, 4}
            // and {4, 6, 7}.
            const std::int32_t c = i * (n + 1) + j;
            IndexTriple quads[2] = {{c, c + n + 1, c + 1}, {c + 1, c + n + 1, c + n + 2}};
            for (auto& q : quads) {
                if (!shareVertices) {
                    for (auto& v : q) {
                        // Turns the shared index back into row and column (n = 2: 7 is row 2,
                        // column 1), adds a copy of that point for this corner alone, and repoints
                        // the face to it, giving six vertices a cell.
                        points.push_back(at(v / (n + 1), v % (n + 1)));
                        v = std::int32_t(points.size() - 1);
                    }
                }
                faces.push_back(q);
            }
        }
    // Textures go by face and materials by vertex; all faces share the single texture coordinate
    // 0.
    const std::vector<std::int32_t> textures(faces.size(), 1), materials(points.size(), 1);
    const std::vector<vl::Vec2> tcs(1);
    const std::vector<IndexTriple> tcTriples(faces.size(), IndexTriple{0, 0, 0});
    W8LevelMesh mesh;
    mesh.BuildFromArrays(std::int32_t(faces.size()), std::int32_t(points.size()), 1, faces.data(),
                         tcTriples.data(), textures.data(), tcs.data(), points.data(), materials.data(),
                         false);
    return mesh;
}

float Flat(float, float) {
    return 0;
}

// Stays within 6 edit units either way, 3,000 stored units once Grid has scaled it.
float Hills(float x, float z) {
    return 6.0f * std::sin(x * 0.3f) * std::cos(z * 0.25f);
}

void BM_WeldVertices(benchmark::State& state) {
    // Only 92 x 92 = 8,464 positions differ, so 41,222 vertices are exact repeats.
    const W8LevelMesh source = Grid(91, 500, false, Hills); // 16,562 faces, 49,686 vertices
    W8LevelMesh mesh;
    std::int32_t removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Welding changes the mesh, so each pass needs a fresh copy, made with the timer stopped.
        mesh = source;
        state.ResumeTiming();
        removed = mesh.WeldVertices();
    }
    state.counters["vertices_in"] = source.VertexCount();
    state.counters["vertices_removed"] = removed;
}
BENCHMARK(BM_WeldVertices)->Unit(benchmark::kMillisecond);

void BM_DeleteHalfTheFaces(benchmark::State& state) {
    const W8LevelMesh source = Grid(71, 500, true, Flat); // 10,082 faces
    std::vector<std::int32_t> list;
    // Each cell adds two faces in a row, so the even numbers pick the first triangle of 5,000
    // cells and leave its partner.
    for (std::int32_t f = 0; f < 10000; f += 2)
        list.push_back(f);
    W8LevelMesh mesh;
    for (auto _ : state) {
        state.PauseTiming();
        mesh = source;
        state.ResumeTiming();
        benchmark::DoNotOptimize(mesh.DeleteFaces(list));
    }
    state.counters["faces_in"] = source.FaceCount();
    // The number of faces asked for, not a result of DeleteFaces.
    state.counters["faces_deleted"] = double(list.size());
}
BENCHMARK(BM_DeleteHalfTheFaces)->Unit(benchmark::kMillisecond);

void BM_RetextureSurface(benchmark::State& state) {
    const W8LevelMesh source = Grid(100, 1000, true, Hills); // 20,000 faces
    W8LevelMesh mesh;
    std::int32_t added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mesh = source;
        W8TexturingInfo info;
        info.SetDefaults();
        // Made anew each pass, so that the call always starts with an empty set.
        std::set<std::int32_t> materials;
        state.ResumeTiming();
        added = mesh.TextureByHeightBands(info, materials);
    }
    // Read from source, since mesh has been retextured by now.
    state.counters["faces_in"] = source.FaceCount();
    state.counters["faces_added"] = added;
}
BENCHMARK(BM_RetextureSurface)->Unit(benchmark::kMillisecond);

} // namespace
