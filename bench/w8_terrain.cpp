// Rebuilding the terrain of a large location: recombining the meshes by texture and material, by octree
// node, and rebuilding only the OCT's terrain records, at several face counts so that growth shows. The
// location is a rolling landscape of 10,000-face meshes in patches of three textures, with one walkable
// collision face for every fourth terrain face in its OCT. Targets: material-wise recombination of 100,000
// faces under 2 minutes; octree-wise recombination and Rebuild OCTree of 200,000 terrain faces (50,000
// collision faces) under 60 seconds each.

#include "platform/MessageBox.h"
#include "tests/fixtures/W8MeshFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <random>

namespace {

struct LevelFiles {
    std::vector<std::uint8_t> pvl, oct;
};

// faces / 10,000 meshes of 50 x 100 cells of 200 units, laid out in rows of four.
const LevelFiles& Landscape(int faces) {
    static std::map<int, LevelFiles> made;
    auto found = made.find(faces);
    if (found != made.end())
        return found->second;
    fixtures::PvlFileSpec desc;
    desc.rootMeshes = faces / 10000;
    desc.materials = {"base", "ground", "rock"};
    std::mt19937 random(5);
    std::uniform_real_distribution<float> bump(-40.0f, 40.0f);
    for (int tile = 0; tile < faces / 10000; ++tile) {
        fixtures::MeshBlockSpec mesh = fixtures::GridSpec(50, 100, 200.0f);
        const float ox = float(tile % 4) * 20000.0f, oz = float(tile / 4) * 10000.0f;
        for (auto& p : mesh.positions) {
            p[0] += ox;
            p[2] += oz;
            p[1] = 300.0f * std::sin(p[0] * 0.0007f) * std::cos(p[2] * 0.0011f) + bump(random);
        }
        mesh.material = 1 + tile % 2;
        mesh.faceTextures.clear();
        for (const auto& f : mesh.faceVertices) {
            const auto& p = mesh.positions[std::size_t(f[0])];
            mesh.faceTextures.push_back(1 + (int(p[0] / 3000) + int(p[2] / 2500)) % 3);
        }
        desc.meshes.push_back(std::move(mesh));
    }
    LevelFiles files;
    files.pvl = fixtures::PvlFile(desc);
    CW8LevelPVL pvl;
    CW8LevelOCT oct;
    if (!pvl.SetBuffer(files.pvl) || !oct.RebuildFromTerrain(pvl))
        return made[faces];
    namespace PF = W8OctPhysFaceLayout;
    std::vector<W8OctPhysFace> floors;
    for (const W8LevelMesh& mesh : pvl.Meshes())
        for (std::int32_t f = 0; f < mesh.FaceCount(); f += 4) {
            vl::Vec3 c[3];
            mesh.GetFaceCorners(f, c, false);
            W8OctPhysFace face = MakeNewPhysFace();
            face.SetI32(PF::kFlags, PF::kWalkable | PF::kPathfinding);
            for (int k = 0; k < 3; ++k)
                face.SetI32(PF::kPoints, oct.AddPhysPoint(c[k], false), k);
            floors.push_back(face);
        }
    oct.AppendPhysFaces(floors.data(), floors.data() + floors.size(), nullptr);
    files.oct = oct.BuildFileBytes();
    return made[faces] = std::move(files);
}

void Quiet() {
    vl::SetMessageBoxHandler([](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
}

// mode 0 material-wise, 1 octree-wise, 2 Rebuild OCTree (terrain only).
void Run(benchmark::State& state, int mode) {
    Quiet();
    const int faces = int(state.range(0));
    const LevelFiles& files = Landscape(faces);
    std::int32_t meshes = 0, physical = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CW8LevelPVL pvl;
        CW8LevelOCT oct;
        if (!pvl.SetBuffer(files.pvl) || !oct.SetBuffer(files.oct)) {
            state.SkipWithError("the level did not load");
            break;
        }
        physical = oct.PhysFaceCount();
        state.ResumeTiming();
        if (mode == 2)
            pvl.RebuildTerrainOctree(oct, nullptr);
        else
            pvl.RecombineTerrainMeshes(oct, mode == 1, nullptr);
        meshes = pvl.GetMeshCount();
    }
    state.counters["terrain_faces"] = faces;
    state.counters["collision_faces"] = physical;
    state.counters["meshes_after"] = meshes;
}

void BM_RecombineMaterialWise(benchmark::State& state) {
    Run(state, 0);
}
BENCHMARK(BM_RecombineMaterialWise)
    ->Arg(20000)
    ->Arg(50000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_RecombineOctreeWise(benchmark::State& state) {
    Run(state, 1);
}
BENCHMARK(BM_RecombineOctreeWise)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_RebuildTerrainOctree(benchmark::State& state) {
    Run(state, 2);
}
BENCHMARK(BM_RebuildTerrainOctree)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
