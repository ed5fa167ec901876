// The 3D core's performance figures. Picking, the rubber band and floor queries run through the spatial
// index and through the direct search of every triangle on the same scene, at several sizes (the ratio
// of the two shows what the index buys); particle updates; texture decoding into the cache and cache hits.
//
// Targets: a click over 300,000 faces under 30 ms; a rubber band over 200,000 faces under 500 ms; the floor
// of a 5,000-vertex entity on 100,000 terrain faces under 1 s; 50 emitters of 1,000 particles under 2 ms an
// update; 300 archive textures of 512 x 512 decoded and cached under 3 s; a cache hit under 10 us.

#include "app/W8GameStore.h"
#include "platform/GamePath.h"
#include "platform/MsvcRand.h"
#include "render/W83DMeshBuilders.h"
#include "render/W83DParticleEmitter.h"
#include "render/W83DRecordingDevice.h"
#include "render/W83DScene.h"
#include "render/W83DTextureManager.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8Fixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <type_traits>

namespace {

// A rolling terrain of about `faces` faces around the origin, 200 units across.
W83DMesh Terrain(int faces) {
    const int n = int(std::sqrt(double(faces) / 2.0));
    const float cell = 200.0f / float(n);
    W83DMesh mesh;
    BuildGridMesh(mesh, n, n, cell, cell, 1, 1, true);
    for (std::int32_t i = 0; i < mesh.vertexCount; ++i) {
        float v[3];
        std::memcpy(v, mesh.Vertices() + std::size_t(i) * 20, 12);
        v[1] = 3.0f * std::sin(v[0] * 0.07f) * std::cos(v[2] * 0.05f);
        std::memcpy(mesh.vertices.Data() + std::size_t(i) * 20, v, 12);
    }
    mesh.ComputeBounds();
    return mesh;
}

struct Scene {
    W83DRef<W83DRecordingDevice> device{new W83DRecordingDevice()};
    W83DScene scene;
    explicit Scene(int faces) {
        scene.SetDevice(device.Get());
        std::vector<W8Material> materials(2);
        W83DRenderItem item;
        BuildRenderItemGeometry(item, Terrain(faces), materials, *device, 15, false);
        scene.Layer(15).push_back(std::move(item));
        scene.SetEye({0, 60, -120});
        scene.SetDirection(vl::Vec3Normalize({0, -0.5f, 1}));
        scene.SetSize(1366, 768);
    }
};

void ClickPick(benchmark::State& state, bool index) {
    Scene s(int(state.range(0)));
    s.scene.SetUseSpatialIndex(index);
    vl::MsvcRand rand(3);
    W83DPickRecord warm;
    s.scene.GetPickRay({683, 384}, warm, false, false);
    s.scene.PickInLayer(15, warm); // starts building the index
    s.scene.WaitForIndexes();
    for (auto _ : state) {
        W83DPickRecord r;
        s.scene.GetPickRay({float(rand.Next() % 1366), float(rand.Next() % 768)}, r, false, false);
        s.scene.PickInLayer(15, r);
        benchmark::DoNotOptimize(r.face);
    }
}
void BM_ClickPickIndexed(benchmark::State& state) {
    ClickPick(state, true);
}
void BM_ClickPickDirect(benchmark::State& state) {
    ClickPick(state, false);
}
BENCHMARK(BM_ClickPickIndexed)->Arg(30000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickPickDirect)->Arg(30000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

// The first click on a scene, right after its first frame: the frame starts building the index on a
// thread of its own (reading the triangles for it here: the frame's added time), and a click before the
// build is done searches the triangles in runs with a box each. Wall time of the click, the wait the user
// sees, against the 30 ms target.
void BM_ClickPickFirst(benchmark::State& state) {
    Scene s(int(state.range(0)));
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    double worst = 0, frameAdded = 0, frameWorst = 0;
    for (auto _ : state) {
        s.scene.InvalidateIndexes();
        s.scene.WaitForIndexes();
        const auto frame = Clock::now();
        s.scene.PrepareIndexes(); // the first frame
        const auto click = Clock::now();
        W83DPickRecord r;
        s.scene.GetPickRay({683, 384}, r, false, false);
        s.scene.PickInLayer(15, r);
        benchmark::DoNotOptimize(r.face);
        const auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - click).count());
        worst = std::max(worst, ms(end - click));
        frameAdded += ms(click - frame);
        frameWorst = std::max(frameWorst, ms(click - frame));
    }
    state.counters["worst_ms"] = worst;
    state.counters["target_ms"] = 30;
    state.counters["within_target"] = worst < 30 ? 1 : 0;
    state.counters["frame_added_ms"] = frameAdded / double(state.iterations());
    state.counters["frame_added_worst_ms"] = frameWorst;
}
BENCHMARK(BM_ClickPickFirst)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

void RubberBand(benchmark::State& state, bool index) {
    Scene s(int(state.range(0)));
    s.scene.SetUseSpatialIndex(index);
    s.scene.SetSelectedLayer(15);
    for (auto _ : state) {
        s.scene.SetSelectedItems({0});
        s.scene.SetSelectedFaces({});
        s.scene.SelectInRectangle({300, 200}, {1000, 600}, false, false);
        benchmark::DoNotOptimize(s.scene.SelectedFaces().size());
    }
    state.counters["faces"] = double(s.scene.SelectedFaces().size());
}
void BM_RubberBandIndexed(benchmark::State& state) {
    RubberBand(state, true);
}
void BM_RubberBandDirect(benchmark::State& state) {
    RubberBand(state, false);
}
BENCHMARK(BM_RubberBandIndexed)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RubberBandDirect)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

void Floor(benchmark::State& state, bool index) {
    Scene s(int(state.range(0)));
    s.scene.SetUseSpatialIndex(index);
    // An entity of about 5,000 vertices above the ground.
    W83DMesh sphere;
    BuildSphereMesh(sphere, {10, 20, 10}, 4, 1, 30, 28, true);
    std::vector<W8Material> materials(2);
    W83DRenderItem item;
    BuildRenderItemGeometry(item, sphere, materials, *s.device, 17, false);
    s.scene.Layer(17).push_back(std::move(item));
    s.scene.SetSelectedLayer(17);
    vl::Vec3 out;
    s.scene.GetFloorPosition(0, out);
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.scene.GetFloorPosition(0, out));
    }
    state.counters["vertices"] = double(sphere.vertexCount);
}
void BM_FloorIndexed(benchmark::State& state) {
    Floor(state, true);
}
void BM_FloorDirect(benchmark::State& state) {
    Floor(state, false);
}
BENCHMARK(BM_FloorIndexed)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorDirect)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EmitterUpdate(benchmark::State& state) {
    namespace R = W8ParticleSystemLayout;
    std::vector<std::uint8_t> record(R::kSize, 0);
    RecordView view(record.data(), record.size());
    auto put = [&](const RecordField& field, auto v, int element = 0) {
        if constexpr (std::is_same_v<decltype(v), float>)
            view.SetFloat(field, v, element);
        else
            view.SetInt(field, v, element);
    };
    put(R::kMaxPart, std::int32_t(1000));
    put(R::kLifeTime, std::int32_t(2000));
    put(R::kCreationDelay, std::int32_t(2));
    put(R::kBirthArea, std::int32_t(2));
    put(R::kRectDims, 2.0f);
    put(R::kVelocType, std::int32_t(2));
    put(R::kInitVelocLo, 1.0f);
    put(R::kInitVelocHi, 3.0f);
    put(R::kVelocDeviatType, std::int32_t(3));
    put(R::kVelocDeviatAngleOX, 30.0f);
    put(R::kVelocDeviatAngleOZ, 30.0f);
    put(R::kIsAccel, std::int32_t(1));
    put(R::kAcceleration, -9.8f, 1);
    W83DRef<W83DRecordingDevice> device(new W83DRecordingDevice(std::make_shared<W83DCallLog>()));
    std::vector<W83DParticleEmitter> emitters(std::size_t(state.range(0)));
    for (auto& e : emitters) {
        e.Setup(record);
        e.CreateBuffer(*device);
        for (int i = 0; i < 40; ++i)
            e.Update(60, false); // full
    }
    for (auto _ : state) {
        for (auto& e : emitters)
            e.Update(16, false);
        device->Log()->clear();
    }
    state.counters["particles"] = double(emitters[0].Count()) * double(emitters.size());
}
BENCHMARK(BM_EmitterUpdate)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

// A 512 x 512 Targa picture packed with run-length encoding, so 300 of them make a small archive.
std::vector<std::uint8_t> PackedTga(std::uint8_t shade) {
    std::vector<std::uint8_t> t = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 24, 0};
    for (int run = 0; run < 512 * 512 / 128; ++run) {
        t.push_back(0x80 | 127);
        t.push_back(shade);
        t.push_back(std::uint8_t(run));
        t.push_back(128);
    }
    return t;
}

struct TextureGame {
    std::unique_ptr<CW8GameStore> store;
    TextureGame() {
        const std::string folder = fixtures::MakeTempFolder("bench-textures");
        fixtures::WriteW8Game(folder);
        std::vector<fixtures::SlfFile> files;
        for (int i = 0; i < 300; ++i)
            files.push_back({"marsh\\t" + std::to_string(i) + ".tga", PackedTga(std::uint8_t(i))});
        fixtures::WriteFile(folder + "/levels/levels.slf", fixtures::BuildSlf(files));
        W8StoreSettings settings;
        settings.gamePath = vl::PathText(std::filesystem::path(folder));
        store = std::make_unique<CW8GameStore>(settings);
        store->OpenW8Files();
    }
};

void BM_TextureDecodeAndCache300(benchmark::State& state) {
    TextureGame game;
    for (auto _ : state) {
        W83DCountingTextureManager textures(game.store.get());
        std::vector<std::uint32_t> handles(300);
        for (int i = 0; i < 300; ++i)
            textures.GetTexture(15, L"t" + std::to_wstring(i) + L".tga", L"marsh\\", handles[std::size_t(i)]);
        state.counters["uploads"] = textures.Uploads();
        for (std::uint32_t h : handles)
            textures.ReleaseTexture(h);
    }
}
BENCHMARK(BM_TextureDecodeAndCache300)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TextureCacheHit(benchmark::State& state) {
    TextureGame game;
    W83DCountingTextureManager textures(game.store.get());
    std::uint32_t first = 0;
    textures.GetTexture(15, L"t7.tga", L"marsh\\", first);
    for (auto _ : state) {
        std::uint32_t h = 0;
        textures.GetTexture(15, L"t7.tga", L"marsh\\", h);
        textures.ReleaseTexture(h);
    }
    textures.ReleaseTexture(first);
}
BENCHMARK(BM_TextureCacheHit)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

void BM_IndexBuild(benchmark::State& state) {
    const W83DMesh mesh = Terrain(int(state.range(0)));
    W83DTriangleIndex::TriangleList triangles(std::size_t(mesh.FaceCount()));
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        for (int c = 0; c < 3; ++c)
            triangles[i].v[c] = mesh.VertexPosition(std::int32_t(i * 3) + c);
        triangles[i].face = std::int32_t(i);
    }
    for (auto _ : state) {
        W83DTriangleIndex index;
        index.Build(triangles);
        benchmark::DoNotOptimize(index.Size());
    }
}
BENCHMARK(BM_IndexBuild)->Arg(300000)->Unit(benchmark::kMillisecond);

} // namespace
