// Speed of the model importers on large inputs: OBJ files (against tinyobjloader, file to file), 3DS frame
// sampling (and reading against lib3ds's own file loader on the same file, with the ratio), MilkShape
// skinning and the duplicate-vertex weld.

#include "w8/models/MilkShapeModel.h"
#include "w8/models/ObjModelReader.h"
#include "w8/models/Reader3ds.h"
#include "w8/models/W8Model.h"

#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8ModelFixtures.h"

#include "PeerRatio.h"
#include "platform/CodePage.h"

#include <benchmark/benchmark.h>

#if __has_include(<tiny_obj_loader.h>)
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
#endif

extern "C" {
#include <lib3ds/file.h>
#include <lib3ds/mesh.h>
}

#include <cmath>
#include <map>
#include <string>

namespace {

// An OBJ file of a side x side grid: its vertices, coordinates and two triangles per cell. Side 500 gives
// about a million lines (32 MB).
const std::string& ObjFile(int side) {
    // Each grid is written to disk once per side and then reused. An empty path marks one not yet
    // made, and a map keeps its elements in place when it grows, so a returned reference stays
    // good.
    static std::map<int, std::string> files;
    auto& path = files[side];
    if (!path.empty())
        return path;
    std::string t;
    t.reserve(std::size_t(side) * std::size_t(side) * 64);
    char line[96];
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::snprintf(line, sizeof line, "v %d.25 %d.5 %d.125\n", x, y, (x * y) % 7);
            t += line;
        }
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Coordinates come in the same order as the vertices, one for each, so a face can use
            // one number for both.
            std::snprintf(line, sizeof line, "vt %f %f\n", x / double(side), y / double(side));
            t += line;
        }
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            // OBJ numbers count from 1. At side 500 the first cell has a = 1, b = 2, c = 501, d =
            // 502, which gives the triangles 1-2-502 and 1-502-501, joined along the diagonal a-d.
            const int a = y * side + x + 1, b = a + 1, c = a + side, d = c + 1;
            std::snprintf(line, sizeof line, "f %d/%d %d/%d %d/%d\n", a, a, b, b, d, d);
            t += line;
            std::snprintf(line, sizeof line, "f %d/%d %d/%d %d/%d\n", a, a, d, d, c, c);
            t += line;
        }
    path = fixtures::MakeTempFolder("bench_obj") + "/grid" + std::to_string(side) + ".obj";
    fixtures::WriteText(path, t);
    return path;
}

// Loading the same OBJ file, file to file: our importer against tinyobjloader's ParseFromFile.
#if __has_include(<tiny_obj_loader.h>)
void BM_ObjFileVsTinyObjLoader(benchmark::State& state) {
    const std::string& path = ObjFile(int(state.range(0)));
    const std::wstring wide = vl::Utf8ToWide(path);
    bench::PeerTimes times;
    std::size_t ourFaces = 0, peerFaces = 0;
    for (auto _ : state) {
        const double ours = bench::CpuTime([&] {
            // The reader lives inside the timed part, so building and freeing its data counts, as
            // it does for the peer below.
            ObjModelReader reader;
            reader.ImportObj(wide);
            ourFaces = reader.Geometry().faces.size();
        });
        const double peer = bench::CpuTime([&] {
            tinyobj::ObjReader reader;
            tinyobj::ObjReaderConfig config;
            config.triangulate = false;
            reader.ParseFromFile(path, config);
            // The grid has no object or group lines, so its faces all land in the first shape.
            // Both counts can be checked against the file: 2 x 499 x 499 = 498,002 triangles at
            // side 500.
            peerFaces = reader.GetShapes().empty() ? 0 : reader.GetShapes()[0].mesh.num_face_vertices.size();
        });
        times.Add(ours, peer);
    }
    times.Report(state);
    state.counters["ours_faces"] = double(ourFaces);
    state.counters["peer_faces"] = double(peerFaces);
}
BENCHMARK(BM_ObjFileVsTinyObjLoader)->Arg(125)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);
#endif

// Builds a chain of objects, each node the child of the one before, so the last of 100 nodes has
// 99 ancestors whose motion it can inherit.
std::vector<std::uint8_t> SceneBytes(int objects, int frames) {
    std::vector<fixtures::Obj3dsSpec> specs;
    std::vector<fixtures::Node3dsSpec> nodes;
    for (int k = 0; k < objects; ++k) {
        fixtures::Obj3dsSpec o;
        o.name = "object" + std::to_string(k);
        for (int v = 0; v < 50; ++v)
            o.vertices.push_back({float(v), float(k), float(v % 5)});
        // A strip of overlapping triangles over the 50 vertices: 48 faces per object.
        for (int f = 0; f + 2 < 50; ++f)
            o.faces.push_back({std::uint16_t(f), std::uint16_t(f + 1), std::uint16_t(f + 2)});
        specs.push_back(o);
        fixtures::Node3dsSpec n;
        n.name = o.name;
        n.id = std::int16_t(k);
        n.parent = k > 0 ? std::int16_t(k - 1) : std::int16_t(-1);
        // The end frame is included: 1,000 frames give 21 keys, at 0, 50 and so on up to 1,000.
        for (int key = 0; key <= frames; key += 50) {
            n.positions.push_back({float(key), float(key) * 0.1f, 0, 0});
            n.rotations.push_back({float(key), 0.1f, 0, 0, 1});
        }
        nodes.push_back(n);
    }
    return fixtures::Bytes3ds(specs, nodes, frames);
}

// Parsing and mesh building are timed together with the sampling; just the making of the scene
// bytes stays outside the loop.
void BM_3dsSample100x1000(benchmark::State& state) {
    const auto bytes = SceneBytes(100, 1000);
    for (auto _ : state) {
        Reader3ds reader;
        reader.Parse(bytes, L"");
        W8Model model;
        reader.BuildMeshes().SampleFrames(model, 1000);
        benchmark::DoNotOptimize(model.positions.data());
    }
}
BENCHMARK(BM_3dsSample100x1000)->Unit(benchmark::kMillisecond);

// Reading the same 3DS file (objects of 50 vertices, keys over 1,000 frames) with this reader and with
// lib3ds's own loader: both times and their ratio on one line, the first call and the steady state.
void BM_3dsReadVsLib3ds(benchmark::State& state) {
    const int objects = int(state.range(0));
    const auto bytes = SceneBytes(objects, 1000);
    const std::string path =
        fixtures::MakeTempFolder("bench3ds") + "/scene" + std::to_string(objects) + ".3ds";
    fixtures::WriteFile(path, bytes);
    const std::wstring wide(path.begin(), path.end());
    std::size_t ourObjects = 0, peerObjects = 0;
    auto ours = [&] {
        Reader3ds reader;
        reader.Open(wide);
        ourObjects = reader.Objects().size();
    };
    auto peer = [&] {
        Lib3dsFile* file = lib3ds_file_load(path.c_str());
        // The count is built up by walking the mesh list, so it must start from zero on each call;
        // a file that does not load leaves it at zero.
        peerObjects = 0;
        if (file) {
            for (Lib3dsMesh* m = file->meshes; m; m = m->next)
                ++peerObjects;
            lib3ds_file_free(file);
        }
    };
    bench::PeerTimes times;
    // Takes the two readers themselves, not times, and must come before the loop, which would
    // otherwise have read the scene already.
    times.AddFirstCalls(ours, peer, 3);
    for (auto _ : state)
        times.Add(bench::CpuTime(ours), bench::CpuTime(peer));
    times.Report(state);
    state.counters["ours_objects"] = double(ourObjects);
    state.counters["peer_objects"] = double(peerObjects);
}
BENCHMARK(BM_3dsReadVsLib3ds)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond);

// 5,000 vertices on two joints with keys over 300 frames.
std::vector<std::uint8_t> SkinnedMs3d() {
    // The calls below follow the MS3D layout field by field with no padding, so a changed width or
    // order shifts everything after it.
    fixtures::ByteBuilder b;
    const int vertices = 5000, frames = 300;
    b.text("MS3D000000", 10).i32(4).u16(vertices);
    // Neighbouring vertices alternate between joint 0 and joint 1.
    for (int v = 0; v < vertices; ++v)
        b.u8(0).f32(float(v % 100)).f32(float(v / 100)).f32(0).u8(v % 2).u8(1);
    // No triangles, groups or materials, so the work lies in the vertices and joints.
    b.u16(0).u16(0).u16(0);
    // Key times are in seconds: 300 frames at 30 per second last 10 s, which the keys at 0 to 10
    // cover.
    b.f32(30).f32(0).i32(frames);
    b.u16(2);
    for (int j = 0; j < 2; ++j) {
        b.u8(0).text(j ? "arm" : "root", 32).text(j ? "root" : "", 32);
        // The two counts of 11 must match the two loops below, rotation keys first, then position
        // keys.
        b.f32(0).f32(0).f32(0).f32(float(j)).f32(0).f32(0).u16(11).u16(11);
        for (int k = 0; k <= 10; ++k)
            b.f32(float(k)).f32(0.1f * float(k)).f32(0).f32(0.2f * float(k));
        for (int k = 0; k <= 10; ++k)
            b.f32(float(k)).f32(float(k)).f32(float(k % 3)).f32(0);
    }
    b.i32(1).i32(0).i32(0).i32(0).i32(0).i32(2);
    // One extra record per vertex, in vertex order; 0xFF is -1 as a signed byte and means no
    // joint.
    for (int v = 0; v < vertices; ++v)
        b.u8(1).u8(0xFF).u8(0xFF).u8(60).u8(0).u8(0).u32(0);
    return b.take();
}

void BM_SkinMs3d5000x300(benchmark::State& state) {
    const auto bytes = SkinnedMs3d();
    for (auto _ : state) {
        CMilkShapeModel ms;
        ms.Parse(bytes);
        W8Model model;
        ms.ToGeometry(model);
        benchmark::DoNotOptimize(model.positions.data());
    }
}
BENCHMARK(BM_SkinMs3d5000x300)->Unit(benchmark::kMillisecond);

void BM_RemoveDuplicates20000x100(benchmark::State& state) {
    W8Model base;
    const int side = 100, cells = side * side; // 2 faces per cell, 3 own vertices per face: 60,000 vertices
    (void)cells;
    const int frames = 100;
    std::vector<vl::Vec3> frame0;
    for (int y = 0; y < side / 1.2247; ++y)
        for (int x = 0; x < side / 1.2247; ++x) {
            const std::int32_t first = std::int32_t(frame0.size());
            const vl::Vec3 p[4] = {{float(x), float(y), 0},
                                   {float(x + 1), float(y), 0},
                                   {float(x), float(y + 1), 0},
                                   {float(x + 1), float(y + 1), 0}};
            // Each cell writes six vertices of its own, so a corner inside the grid occurs six
            // times; these are the copies to weld.
            for (int k : {0, 1, 2, 1, 3, 2})
                frame0.push_back(p[k]);
            W8MeshFace f;
            f.v = {first, first + 1, first + 2};
            base.faces.push_back(f);
            f.v = {first + 3, first + 4, first + 5};
            base.faces.push_back(f);
            // Leaves the current row only; each later row still adds one cell before it stops
            // here.
            if (frame0.size() >= 20000)
                break;
        }
    // Cuts the surplus back to whole cells: 20000 / 6 * 6 = 19,998 vertices, which is 3,333 cells
    // and 6,666 faces.
    frame0.resize(20000 / 6 * 6);
    base.faces.resize(frame0.size() / 3);
    base.nVertexCount = std::int32_t(frame0.size());
    base.nFrameCount = frames;
    // Positions lie frame after frame, nVertexCount to a frame. The height depends on x and the
    // frame alone, so copies of a corner coincide in all 100 frames.
    for (int f = 0; f < frames; ++f)
        for (const auto& p : frame0)
            base.positions.push_back({p.x, p.y, std::sin(float(f) * 0.1f + p.x)});
    base.materials.resize(1);
    for (auto _ : state) {
        // The weld changes the model, so each pass needs a fresh copy; the pause keeps copying
        // some two million positions out of the time.
        state.PauseTiming();
        W8Model model = base;
        state.ResumeTiming();
        // Grid points are at least 1 apart, so a tolerance of 0.001 joins just the copies of one
        // corner.
        benchmark::DoNotOptimize(model.RemoveDuplicatedVertices(0.001f));
    }
}
BENCHMARK(BM_RemoveDuplicates20000x100)->Unit(benchmark::kMillisecond);

} // namespace
