// The Entity Viewer and the 3D Model Manager on a synthetic game: the Location Particles group over every
// level of a 150-record level table (each level with a ".pvl" of 40 particle systems of its own), the
// Model Particles group over 500 monster models, a model delete that reads 500 other item models, and the
// preview of a 10,000-face item model rebuilt from its file, and the blend modes of materials over twenty
// 1024 x 1024 pictures once their transparency is known. Each is reported against a plain read of the same
// files (the least any of them must do), as a ratio.

#include "app/W8GameStore.h"
#include "bench/PeerRatio.h"
#include "render/TextureLookup.h"
#include "render/W83DMesh.h"
#include "render/W83DTransparencyCache.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8DemoModels.h"
#include "tests/fixtures/W8Fixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "tests/render/RenderFixtures.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelBase.h"
#include "w8/model_editors/EntityCatalogue.h"
#include "w8/model_editors/ModelDeletePlan.h"
#include "w8/models/W8ItmModel.h"
#include "w8/models/W8Model.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

constexpr int kLevelRecords = 150;
constexpr int kModels = 500;

fixtures::DemoShape Boxes(int count) {
    fixtures::DemoShape shape;
    for (int i = 0; i < count; ++i)
        shape.AddBox({float(i % 30), 0, float(i / 30)}, {float(i % 30) + 0.8f, 1, float(i / 30) + 0.8f}, 1);
    return shape;
}

Bytes MonModel(int particles) {
    const fixtures::DemoShape shape = Boxes(4);
    std::vector<Bytes> records;
    for (int p = 0; p < particles; ++p)
        records.push_back(
            fixtures::DemoParticleRecord("p" + std::to_string(p), {0, 1, 0}, "spark.tga", 0.2f, 1));
    return fixtures::DemoMonBytes(
        records, fixtures::DemoPaoBytes({shape.points}, shape, {{"default", ""}, {"skin", "skin.tga"}}, 10));
}

std::string LevelFile(const std::string& folder, int level) {
    return folder + "/synthetic_levels/level" + std::to_string(level) + ".pvl";
}

struct Game {
    std::string folder;
    std::unique_ptr<CW8GameStore> store;
};

Game& SyntheticGame() {
    static Game game = [] {
        Game g;
        g.folder = fixtures::MakeTempFolder("bench_w8_model_editors");
        fixtures::WriteW8Game(g.folder);
        std::vector<Bytes> levels;
        for (int level = 0; level < kLevelRecords; ++level)
            levels.push_back(fixtures::W8LevelRecord("level" + std::to_string(level)));
        fixtures::WriteFile(g.folder + "/data/databases/levels.dbs", fixtures::W8Database(levels));
        fixtures::PvlFileSpec pvl = fixtures::SmallPvlSpec();
        pvl.particles.clear();
        for (int p = 0; p < 40; ++p)
            pvl.particles.push_back(fixtures::PvlParticleBytes("spark" + std::to_string(p), 4));
        // The game's own table names only 56 level folders; the bench's levels lie in a folder of their
        // own, one file each, and the walk reads them through its level source.
        const Bytes pvlBytes = fixtures::PvlFile(pvl);
        for (int level = 0; level < kLevelRecords; ++level)
            fixtures::WriteFile(LevelFile(g.folder, level), pvlBytes);
        const Bytes mon = MonModel(3);
        fixtures::DemoShape shape = Boxes(4);
        for (int m = 0; m < kModels; ++m) {
            fixtures::WriteFile(g.folder + "/data/monsters/m" + std::to_string(m) + ".mon", mon);
            fixtures::WriteFile(
                g.folder + "/data/items3d/i" + std::to_string(m) + ".itm",
                fixtures::DemoItmBytes(shape,
                                       {{"default", ""}, {"skin", "t" + std::to_string(m % 50) + ".tga"}}));
        }
        W8StoreSettings settings;
        settings.gamePath = fs::path(g.folder).wstring();
        g.store = std::make_unique<CW8GameStore>(settings);
        if (!g.store->OpenW8Files())
            std::abort();
        return g;
    }();
    return game;
}

EntityCatalogueSources Sources() {
    EntityCatalogueSources sources;
    sources.levelName = [](int level) { return L"level" + std::to_wstring(level); };
    sources.loadLevel = [](int level, CW8LevelBase& file) {
        std::ifstream in(LevelFile(SyntheticGame().folder, level), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        file.Attach({}, level);
        return !bytes.empty() && file.SetBuffer(std::move(bytes));
    };
    sources.entityName = [](int index, int) { return std::to_wstring(index); };
    sources.log = [](const std::wstring&) {};
    return sources;
}

// The baseline: every file below the folder read whole.
void ReadAll(const fs::path& folder, const std::string& extension) {
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            benchmark::DoNotOptimize(bytes);
        }
}

template <typename Ours, typename Baseline>
void Compare(benchmark::State& state, Ours ours, Baseline baseline) {
    bench::PeerTimes times;
    for (auto _ : state)
        times.Add(bench::CpuTime(ours), bench::CpuTime(baseline));
    times.Report(state);
}

void BM_LocationParticles150Levels(benchmark::State& state) {
    Game& game = SyntheticGame();
    std::size_t rows = 0;
    Compare(
        state, [&] { rows = EntityCatalogue(*game.store, Sources()).Fill(kGroupParticles).rows.size(); },
        [&] { ReadAll(fs::path(game.folder) / "synthetic_levels", ".pvl"); });
    state.counters["rows"] = double(rows);
    state.counters["levels"] = double(kLevelRecords);
}
BENCHMARK(BM_LocationParticles150Levels)->Unit(benchmark::kMillisecond);

void BM_ModelParticles500Models(benchmark::State& state) {
    Game& game = SyntheticGame();
    std::size_t rows = 0;
    Compare(
        state, [&] { rows = EntityCatalogue(*game.store, Sources()).Fill(kGroupModelParticles).rows.size(); },
        [&] { ReadAll(fs::path(game.folder) / "data" / "monsters", ".mon"); });
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ModelParticles500Models)->Unit(benchmark::kMillisecond);

// The plan of a delete: every other item model read for the textures it shares (nothing is deleted).
void BM_DeletePlanChecking500Models(benchmark::State& state) {
    Game& game = SyntheticGame();
    const std::vector<std::wstring> others =
        EntityCatalogue(*game.store, Sources()).ListModels(43, kW8ListBoth);
    Compare(
        state,
        [&] {
            ModelDeletePlan plan(*game.store, 43, L"i0");
            plan.Prepare(others);
            benchmark::DoNotOptimize(plan.Spared());
        },
        [&] { ReadAll(fs::path(game.folder) / "data" / "items3d", ".itm"); });
    state.counters["models"] = double(others.size());
}
BENCHMARK(BM_DeletePlanChecking500Models)->Unit(benchmark::kMillisecond);

// The item model preview made again from the model's bytes, as after an edit.
void BM_PreviewRebuild10000Faces(benchmark::State& state) {
    const fixtures::DemoShape shape = Boxes(834); // 12 faces a box
    const Bytes bytes = fixtures::DemoItmBytes(shape, {{"default", ""}, {"skin", "skin.tga"}});
    std::int32_t faces = 0;
    Compare(
        state,
        [&] {
            W8ItmModel itm;
            W8Model model;
            W83DMesh mesh;
            if (!itm.Parse(bytes) || !itm.ToGeometry(model) || !MeshFromModel(mesh, model, 0))
                std::abort();
            faces = itm.FaceCount();
            benchmark::DoNotOptimize(mesh);
        },
        [&] {
            Bytes copy = bytes;
            benchmark::DoNotOptimize(copy);
        });
    state.counters["faces"] = double(faces);
}
BENCHMARK(BM_PreviewRebuild10000Faces)->Unit(benchmark::kMillisecond);

// Twenty materials over twenty large pictures of a level's folder (every other one with an alpha
// channel): the blend modes a location view asks for, the pictures' transparency already known.
void BM_Transparency20Pictures1024(benchmark::State& state) {
    Game& game = SyntheticGame();
    const fs::path folder = fs::path(game.folder) / "levels" / "pictures";
    std::vector<W8Material> materials(20);
    for (int i = 0; i < 20; ++i) {
        const std::string name = "big" + std::to_string(i) + ".tga";
        if (!fs::exists(folder / name))
            fixtures::WriteFile((folder / name).string(),
                                fixtures::Tga(1024, 1024, i % 2 ? 32 : 24, std::uint8_t(i), 0, 0, 128));
        materials[std::size_t(i)].SetText(W8MaterialLayout::kTextures, 0, name);
    }
    int blended = 0;
    auto modes = [&] {
        blended = 0;
        for (const W8Material& m : materials)
            blended += GetMaterialBlendMode(m, game.store.get(), 15, L"pictures\\") != 0;
    };
    GetTransparencyCache().Clear();
    state.counters["first_pass_ms"] = bench::CpuTime(modes) * 1e3;
    Compare(state, modes, [&] { ReadAll(folder, ".tga"); });
    state.counters["blended"] = double(blended);
    state.counters["decodes"] = double(GetTransparencyCache().Decodes());
}
BENCHMARK(BM_Transparency20Pictures1024)->Unit(benchmark::kMillisecond);

} // namespace
