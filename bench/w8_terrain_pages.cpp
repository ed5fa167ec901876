// The Meshes page building one mesh of the Face Buffer's faces (the "A New Terrain Mesh" command of the
// Face Buffer, and every mesh pasted): all faces of one, two and three grid meshes of 10,000 faces each,
// corners merged by position. A buffer of 30,000 faces should build in under 200 ms.

#include "bench/TerrainTiles.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/terrain_pages/MeshesPageController.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BuildMeshFromFaceBuffer(benchmark::State& state) {
    const int meshes = int(state.range(0));
    fixtures::FakeLocationEditor editor("bench-face-buffer");
    fixtures::PvlFileSpec desc;
    bench::AddTerrainTiles(desc, meshes);
    editor.GetPVL().SetBuffer(fixtures::PvlFile(desc));
    MeshesPageController page(editor);
    W8EntityClipboard buffer;
    std::int32_t faces = 0;
    for (std::int32_t m = 0; m < meshes; ++m) {
        std::vector<std::int32_t> all;
        editor.GetPVL().GetTerrainMesh(m)->GetAllFaceIndices(all);
        faces += std::int32_t(all.size());
        buffer.AddToFaceBuffer(editor.GetLocation(), m, all);
    }
    std::int32_t built = 0;
    for (auto _ : state) {
        W8LevelMesh mesh;
        std::vector<std::int32_t> added;
        page.BuildMeshFromFaceBuffer(buffer, mesh, added, false);
        built = mesh.FaceCount();
    }
    state.counters["faces"] = faces;
    state.counters["faces built"] = built;
}
BENCHMARK(BM_BuildMeshFromFaceBuffer)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace
