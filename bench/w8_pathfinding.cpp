// The pathfinding database of a large location: a rolling floor of walkable physical faces with blocking
// pillars on it, and dynamic objects of 30 frames each that list all their frames for their path
// conditions. The full size has about 200,000 path nodes, 50,000 walkable faces and 20 objects of 30
// frames; the smaller sizes show how the time grows. Target: the full size under 2 minutes. Each run
// reports its nodes, faces and object frames as counters.

#include "platform/MessageBox.h"
#include "tests/fixtures/W8ModelFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationObject.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

namespace PF = W8OctPhysFaceLayout;

constexpr int kObjects = 20, kFrames = 30;

// A box-shaped object of 12 triangles, 1.6 units wide, that rises by 0.1 units a frame (edit units;
// 500 level units each).
fixtures::PvlBytes MovingBlock(float x, float z) {
    fixtures::ModelMeshSpec m;
    m.flags = 1 | 4;
    m.encoding = 2;
    m.scale = 100.0f; // hundredths: the far corner of the largest level is 448 units away
    m.vertexCount = 8;
    m.frames = kFrames;
    for (int f = 0; f < kFrames; ++f)
        for (int c = 0; c < 8; ++c)
            m.points.push_back({(x + ((c & 1) ? 0.8f : -0.8f)) * 100,
                                (0.1f * float(f) + ((c & 2) ? 2.0f : 0.0f)) * 100,
                                (z + ((c & 4) ? 0.8f : -0.8f)) * 100});
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : quads) {
        m.faces.push_back({{q[0], q[1], q[2]}, {}, 0});
        m.faces.push_back({{q[0], q[2], q[3]}, {}, 0});
    }
    fixtures::PaoSpec s;
    s.layoutCount = kFrames;
    for (int f = 0; f < kFrames; ++f)
        s.boxes.push_back({x - 0.8f, 0.1f * float(f), z - 0.8f, x + 0.8f, 0.1f * float(f) + 2.0f, z + 0.8f});
    s.meshes = {fixtures::ModelMeshBytes(m)};
    std::vector<std::uint16_t> frames;
    for (int f = 0; f < kFrames; ++f)
        frames.push_back(std::uint16_t(f));
    return fixtures::PvlObjectBytes({9,
                                     false,
                                     "block" + std::to_string(int(x * 10 + z)),
                                     {x, 0, z},
                                     1,
                                     frames,
                                     {},
                                     false,
                                     fixtures::PaoBytes(s)});
}

struct Level {
    CW8LevelOCT oct;
    CW8LevelPVL pvl;
    int walkableFaces = 0;
};

// side x side cells of 500 units; the floor's quads span about 2.8 cells each way (50,000 faces over 448
// cells a side).
Level MakeLevel(int side) {
    Level level;
    const float extent = float(side) * 500.0f;
    W8Box box;
    box.max = {extent, 3000, extent};
    level.oct.RebuildGrid(box);
    auto height = [](float x, float z) { return 150.0f * std::sin(x * 0.0007f) * std::cos(z * 0.0005f); };
    std::vector<W8OctPhysFace> faces;
    const int quads = side * 158 / 448;
    const float q = extent / float(quads);
    auto face = [&](vl::Vec3 a, vl::Vec3 b, vl::Vec3 c, std::int32_t flags) {
        W8OctPhysFace f = MakeNewPhysFace();
        f.SetI32(PF::kPoints, level.oct.AddPhysPoint(a, true), 0);
        f.SetI32(PF::kPoints, level.oct.AddPhysPoint(b, true), 1);
        f.SetI32(PF::kPoints, level.oct.AddPhysPoint(c, true), 2);
        f.SetI32(PF::kFlags, flags);
        faces.push_back(f);
    };
    for (int i = 0; i < quads; ++i)
        for (int k = 0; k < quads; ++k) {
            const float x0 = float(i) * q, z0 = float(k) * q, x1 = x0 + q, z1 = z0 + q;
            const vl::Vec3 a{x0, height(x0, z0), z0}, b{x0, height(x0, z1), z1}, c{x1, height(x1, z0), z0},
                d{x1, height(x1, z1), z1};
            face(a, b, c, PF::kWalkable | PF::kPathfinding);
            face(c, b, d, PF::kWalkable | PF::kPathfinding);
        }
    level.walkableFaces = int(faces.size());
    level.oct.AppendPhysFaces(faces.data(), faces.data() + faces.size(), nullptr);
    // Pillars every 20 cells: two blocking faces each.
    faces.clear();
    for (float x = 5000; x < extent; x += 10000)
        for (float z = 5000; z < extent; z += 10000) {
            face({x, -500, z}, {x, 2500, z}, {x, -500, z + 400}, 0);
            face({x, -500, z + 400}, {x, 2500, z}, {x, 2500, z + 400}, 0);
        }
    level.oct.AppendPhysFaces(faces.data(), faces.data() + faces.size(), nullptr);

    fixtures::PvlFileSpec desc;
    desc.materials = {"base"};
    for (int o = 0; o < kObjects; ++o) {
        // Spread over the level, in edit units.
        const float x = (float(o % 5) + 0.5f) * extent / 5.0f / 500.0f,
                    z = (float(o / 5) + 0.5f) * extent / 4.0f / 500.0f;
        desc.objects.push_back(MovingBlock(x, z));
    }
    level.pvl.SetBuffer(fixtures::PvlFile(desc));
    for (int o = 0; o < kObjects; ++o) {
        std::size_t size = 0;
        W8LocationObject object;
        CopyObjectRecord(level.pvl.Objects(), o, object, size);
        level.oct.CopyPathCondition("", object.GetName());
    }
    return level;
}

void BM_GeneratePathfindingDatabase(benchmark::State& state) {
    vl::SetMessageBoxHandler([](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
    const Level level = MakeLevel(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        CW8LevelOCT oct = level.oct;
        state.ResumeTiming();
        oct.GeneratePathfindingDatabase(level.pvl, nullptr);
        state.counters["nodes"] = double(oct.PathNodeCount() - 1);
        state.counters["condition_frames"] = 0;
        for (const W8PathCondition& c : oct.PathConditions().Conditions())
            state.counters["condition_frames"] += double(c.frames.size());
    }
    state.counters["walkable_faces"] = level.walkableFaces;
    state.counters["object_frames"] = kObjects * kFrames;
}
// 112, 224 and 448 cells a side: about 12,500, 50,000 and 200,000 nodes.
BENCHMARK(BM_GeneratePathfindingDatabase)
    ->Arg(112)
    ->Arg(224)
    ->Arg(448)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
