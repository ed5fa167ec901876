#include "w8/model_editors/MonModelEditController.h"
#include "w8/model_editors/PaoEditController.h"

#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8DemoModels.h"
#include "tests/fixtures/W8Fixtures.h"
#include "tests/fixtures/W8ModelFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/models/ModelBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace P = W8ParticleSystemLayout;
namespace LL = W8ModelLightLayout;
using Controller = MonModelEditController;

// Six float vertices in three faces: 0-1-2, 2-3-4, 3-4-5. Attachment id 1 is vertex 3, id 2 vertex 5.
std::vector<std::uint8_t> Pao(std::uint8_t version, std::uint8_t lightVersion, std::uint8_t lightCount) {
    fixtures::ModelMeshSpec mesh;
    mesh.vertexCount = 6;
    mesh.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}};
    mesh.faces = {{{0, 1, 2}, {}, 1}, {{2, 3, 4}, {}, 1}, {{3, 4, 5}, {}, 1}};
    mesh.materialVersions = {4, 4};
    mesh.attachments = {{1, 3}, {2, 5}};
    fixtures::PaoSpec pao;
    pao.version = version;
    pao.lightVersion = lightVersion;
    pao.lightCount = lightCount;
    pao.meshes = {fixtures::ModelMeshBytes(mesh)};
    return fixtures::PaoBytes(pao);
}

std::vector<std::uint8_t> Particle(const std::string& name, std::int16_t attachment, std::int32_t from = 0,
                                   std::int32_t to = 0) {
    std::vector<std::uint8_t> record = fixtures::DemoParticleRecord(name, {1, 2, 3}, "Spark.tga", 1, 1);
    std::memcpy(record.data() + 535, &attachment, 2);
    std::memcpy(record.data() + 542, &from, 4);
    std::memcpy(record.data() + 546, &to, 4);
    return record;
}

void Load(Controller& edit, const std::vector<std::uint8_t>& bytes, std::int32_t kind = kMonsterModel) {
    std::wstring error;
    ASSERT_TRUE(edit.LoadBytes(kind, L"crawler", bytes, &error)) << std::string(error.begin(), error.end());
}

// A model as the game reads it back: the saved bytes parse, and a new controller shows the same state.
void Reload(const Controller& edit, Controller& again) {
    Load(again, edit.Model().Bytes(), edit.Kind());
}

TEST(MonModelEditController, BondsAreVerticesWhileEditedAndIdsInTheFile) {
    // A short type-1 record has no bond; an id the table lacks and id 0 are no bond either.
    std::vector<std::uint8_t> shortRecord = Particle("old", 0);
    shortRecord.resize(535);
    shortRecord[0] = 1;
    Controller edit;
    Load(edit, fixtures::DemoMonBytes(
                   {Particle("a", 1), Particle("b", 2), Particle("c", 9), Particle("d", 0), shortRecord},
                   Pao(11, 3, 0)));
    EXPECT_EQ(edit.GetVertexBonds(), (std::vector<std::int16_t>{3, 5, -1, -1, -1}));
    EXPECT_FALSE(edit.IsModified());

    ASSERT_TRUE(edit.BindParticle(2, 0));
    ASSERT_TRUE(edit.BindParticle(0, -1));
    EXPECT_FALSE(edit.BindParticle(1, 6)); // past the first block's vertices
    EXPECT_TRUE(edit.IsParticlesModified());
    edit.CommitPages(Controller::kCommitParticles);

    // Every record is written at full size with a type that says so; the bonds come back as they were.
    Controller again;
    Reload(edit, again);
    ASSERT_EQ(again.Model().ParticleCount(), 5);
    for (std::int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(again.Model().ParticleSize(i), 550u);
    EXPECT_EQ(again.GetVertexBonds(), (std::vector<std::int16_t>{-1, 5, 0, -1, -1}));
    EXPECT_EQ(again.Particle(4)[P::kName.offset], 'o');
}

TEST(MonModelEditController, FaceDeletionRenumbersBondsAndDropsThoseOfRemovedVertices) {
    struct Case {
        std::vector<std::int32_t> faces;
        std::vector<std::int16_t> bonds; // of bonds 3 and 5 and an unbound one
        std::int32_t vertices;
    } cases[] = {
        {{0}, {1, 3, -1}, 4},       // vertices 0 and 1 go: 3 -> 1, 5 -> 3
        {{2}, {3, -1, -1}, 5},      // vertex 5 goes with its face; 3 and 4 stay with face 1
        {{1, 2}, {-1, -1, -1}, 3},  // only face 0 stays
        {{0, 1, 2}, {0, 2, -1}, 3}, // every face named: the last stays, with vertices 3, 4, 5
    };
    for (const Case& c : cases) {
        Controller edit;
        Load(edit,
             fixtures::DemoMonBytes({Particle("a", 1), Particle("b", 2), Particle("c", 0)}, Pao(11, 3, 0)));
        ASSERT_TRUE(edit.DeleteFaces(0, c.faces));
        EXPECT_EQ(edit.BondVertexCount(), c.vertices);
        EXPECT_EQ(edit.GetVertexBonds(), c.bonds) << c.faces.size();
        EXPECT_TRUE(edit.IsObjectModified());

        // Saved and read again, the bonds still name the same vertices.
        edit.CommitPages(Controller::kCommitAll);
        Controller again;
        Reload(edit, again);
        EXPECT_EQ(again.GetVertexBonds(), c.bonds);
        EXPECT_EQ(again.BondVertexCount(), c.vertices);
    }
}

// The 3D Object page edits its own copy of the PAO: its face deletion renumbers the bonds it was given,
// and the copy and the bonds come back into the model, which saves and reads again as edited.
TEST(MonModelEditController, TheObjectPagesCopyComesBackWithTheBondsItRenumbered) {
    Controller edit;
    Load(edit, fixtures::DemoMonBytes({Particle("a", 1), Particle("b", 2)}, Pao(11, 3, 0)));
    PaoEditController page;
    ASSERT_TRUE(page.SetObject(edit.PaoBytes(), edit.Kind()));
    std::vector<std::int16_t> bonds = edit.GetVertexBonds();
    ASSERT_TRUE(page.DeleteFaces(0, {0}, &bonds));
    EXPECT_EQ(bonds, (std::vector<std::int16_t>{1, 3}));

    edit.SetVertexBonds(edit.GetVertexBonds());
    EXPECT_FALSE(edit.IsParticlesModified()) << "the same bonds change nothing";
    edit.SetVertexBonds(bonds);
    EXPECT_TRUE(edit.IsParticlesModified());
    EXPECT_FALSE(edit.SetPaoBytes({1, 2, 3})) << "bytes that do not parse are not taken";
    EXPECT_FALSE(edit.IsObjectModified());
    ASSERT_TRUE(edit.SetPaoBytes(page.Bytes()));
    EXPECT_TRUE(edit.IsObjectModified());
    edit.CommitPages(Controller::kCommitObject | Controller::kCommitParticles);

    Controller again;
    Reload(edit, again);
    EXPECT_EQ(again.BondVertexCount(), 4);
    EXPECT_EQ(again.GetVertexBonds(), bonds);
}

TEST(MonModelEditController, LightsTabAndNewLightVersionFollowTheModel) {
    struct Case {
        std::uint8_t paoVersion, lightVersion, lightCount;
        bool tab;
        int newVersion;
    } cases[] = {
        {7, 1, 0, false, 3}, {8, 1, 0, true, 3},  {11, 1, 2, true, 1},
        {11, 2, 1, true, 2}, {11, 3, 3, true, 3},
    };
    for (const Case& c : cases) {
        Controller edit;
        Load(edit, fixtures::DemoMonBytes({}, Pao(c.paoVersion, c.lightVersion, c.lightCount)));
        EXPECT_EQ(edit.HasLightsTab(), c.tab) << int(c.paoVersion);
        EXPECT_EQ(edit.LightCount(), c.lightCount);
        EXPECT_EQ(edit.LightVersion(), c.newVersion);
        const Controller::LightRecord light = Controller::NewLight(c.newVersion);
        EXPECT_EQ(light.size(), LightRecordSize(std::uint8_t(c.newVersion)));
        // A light of another version never joins.
        EXPECT_EQ(edit.AddLight(Controller::NewLight(c.newVersion == 1 ? 2 : 1)), -1);
        EXPECT_EQ(edit.AddLight(light), c.lightCount);
    }
}

TEST(MonModelEditController, LightEditsReachThePaoAndAModelBelowVersion8KeepsNone) {
    Controller edit;
    Load(edit, fixtures::DemoMonBytes({}, Pao(11, 2, 3)));
    // Delete the middle light, change the last one's flags and position, add a copy of the first.
    ASSERT_TRUE(edit.DeleteLight(1));
    Controller::LightRecord light = edit.Light(1);
    RecordView view(light.data(), light.size());
    view.SetInt(LL::kFlags, 0x7F & ~0x4);
    w8model::SetVec3(view, LL::kPosition,
                     {Controller::ClampPosition(7000), 0.5f, Controller::ClampPosition(-1e9f)});
    ASSERT_TRUE(edit.ReplaceLight(1, light));
    EXPECT_EQ(edit.AddLight(edit.Light(0)), 2);
    EXPECT_EQ(edit.LightRow(1)[1], L"{5000.0000, -5000.0000, 0.5000}");
    EXPECT_EQ(edit.LightRow(0)[0], L"0");
    edit.CommitPages(Controller::kCommitLights);

    Controller again;
    Reload(edit, again);
    ASSERT_EQ(again.LightCount(), 3);
    EXPECT_EQ(again.Light(1), light);
    EXPECT_EQ(again.Light(2), again.Light(0));

    // Deleting every light leaves an empty section; the next new light is version 3.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(again.DeleteLight(0));
    again.CommitPages(Controller::kCommitLights);
    Controller empty;
    Reload(again, empty);
    EXPECT_EQ(empty.LightCount(), 0);
    EXPECT_EQ(empty.LightVersion(), 3);

    Controller old;
    Load(old, fixtures::DemoMonBytes({}, Pao(7, 1, 0)));
    ASSERT_EQ(old.AddLight(Controller::NewLight(3)), 0);
    old.CommitPages(Controller::kCommitAll);
    Controller oldAgain;
    Reload(old, oldAgain);
    EXPECT_FALSE(oldAgain.HasLightsTab());
    EXPECT_EQ(oldAgain.LightCount(), 0);
}

TEST(MonModelEditController, LightCountStopsAtWhatTheFileCanHold) {
    Controller edit;
    Load(edit, fixtures::DemoMonBytes({}, Pao(11, 1, 0)));
    for (std::int32_t i = 0; i < Controller::kMaxLights; ++i)
        ASSERT_EQ(edit.AddLight(Controller::NewLight(3)), i);
    EXPECT_EQ(edit.AddLight(Controller::NewLight(3)), -1);
    edit.CommitPages(Controller::kCommitLights);
    Controller again;
    Reload(edit, again);
    EXPECT_EQ(again.LightCount(), Controller::kMaxLights);
}

TEST(MonModelEditController, ParticleRowsShowBondOrPositionAndTheActivityPeriod) {
    Controller edit;
    Load(edit,
         fixtures::DemoMonBytes({Particle("bound", 1, 1, 10), Particle("free", 0, -1, -1)}, Pao(11, 3, 0)));
    const auto bound = edit.ParticleRow(0), free = edit.ParticleRow(1);
    EXPECT_EQ(bound[0], L"bound");
    EXPECT_EQ(bound[1], L"3");
    EXPECT_EQ(bound[2], L"spark.tga");
    EXPECT_EQ(bound[3], L"[0, 9]");
    EXPECT_EQ(free[1], L"{1.0000, 3.0000, 2.0000}");
    EXPECT_EQ(free[3], L"[-1, -1]");
    EXPECT_EQ(free[4], L"Box");

    ASSERT_TRUE(edit.MoveParticle(1, {1, 0, -1}));
    EXPECT_EQ(edit.ParticleRow(1)[1], L"{2.0000, 2.0000, 2.0000}");
    ASSERT_TRUE(edit.RotateParticle(1, {0, 1, 0}, 0.5f));
    W8Transform t = w8model::LoadTransform(edit.Particle(1).data() + P::kShift.offset);
    EXPECT_FLOAT_EQ(t.fRAngle, 0.5f);
    // The reset turns the record back by its own rotation and leaves its place.
    ASSERT_TRUE(edit.ResetParticleRotation(1));
    EXPECT_FALSE(edit.ResetParticleRotation(2));
    t = w8model::LoadTransform(edit.Particle(1).data() + P::kShift.offset);
    EXPECT_NEAR(t.fRAngle, 0.0f, 1e-6f);
    EXPECT_EQ(edit.ParticleRow(1)[1], L"{2.0000, 2.0000, 2.0000}");

    // Add, clone and delete keep the list in step; the model takes them on commit.
    EXPECT_EQ(edit.AddParticle(edit.Particle(0)), 2);
    ASSERT_TRUE(edit.DeleteParticle(0));
    EXPECT_EQ(edit.ParticleRow(1)[0], L"bound");
    EXPECT_FALSE(edit.DeleteParticle(2));
    edit.CommitPages(Controller::kCommitParticles);
    EXPECT_EQ(edit.Model().ParticleCount(), 2);
}

TEST(MonModelEditController, SaveWritesTheLooseFileOfItsKindAndRenameTakesPlainNames) {
    const std::filesystem::path game = std::filesystem::path(::testing::TempDir()) / "mon_model_save";
    std::filesystem::remove_all(game);
    std::filesystem::create_directories(game);
    struct Case {
        std::int32_t kind;
        const char* path;
    } cases[] = {{kMonsterModel, "data/monsters/crawler.mon"},
                 {kSpellModel, "data/spells/crawler.mon"},
                 {kMissileModel, "data/missiles/crawler.mon"}};
    for (const Case& c : cases) {
        Controller edit;
        Load(edit, fixtures::DemoMonBytes({Particle("a", 1)}, Pao(11, 3, 1)), c.kind);
        ASSERT_TRUE(edit.BindParticle(0, 5));
        EXPECT_TRUE(edit.IsModified());
        std::wstring error;
        ASSERT_TRUE(edit.Save(game.wstring(), &error)) << std::string(error.begin(), error.end());
        EXPECT_FALSE(edit.IsModified());
        std::ifstream in(game / c.path, std::ios::binary);
        ASSERT_TRUE(in) << c.path;
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        Controller again;
        Load(again, bytes, c.kind);
        EXPECT_EQ(again.GetVertexBonds(), (std::vector<std::int16_t>{5}));
        EXPECT_EQ(again.LightCount(), 1);
    }
    Controller edit;
    Load(edit, fixtures::DemoMonBytes({}, Pao(11, 3, 0)));
    for (const std::wstring& bad : {std::wstring(), std::wstring(L".."), std::wstring(L"a\\b"),
                                    std::wstring(L"../up"), std::wstring(256, L'x')})
        EXPECT_FALSE(edit.Rename(bad));
    EXPECT_EQ(edit.Name(), L"crawler");
    EXPECT_TRUE(edit.Rename(L"crawler2"));
    EXPECT_EQ(edit.Name(), L"crawler2");
    std::filesystem::remove_all(game);
}

// A particle system copied from a location or another model: whatever its bond held names no vertex of
// this model (a location's record may hold anything there), and a location's stands at the model's
// origin; records of any stored size come out whole.
TEST(MonModelEditController, ImportedParticlesAreUnboundAndALocationsStandsAtTheOrigin) {
    const std::vector<std::uint8_t> location = fixtures::PvlParticleBytes("smoke", 2);
    std::vector<std::uint8_t> shortModel = Particle("old", 1);
    shortModel.resize(535);
    shortModel[0] = 1;
    const struct Case {
        std::string name;
        std::vector<std::uint8_t> record;
        int kind;
        vl::Vec3 position;
    } cases[] = {
        {"smoke", location, Controller::kLocationSource, {0, 0, 0}},
        {"bound", Particle("bound", 2), kSpellModel, {1, 2, 3}},
        {"old", shortModel, kMonsterModel, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        Controller::ParticleRecord record =
            Controller::ImportedParticle(c.record.data(), c.record.size(), c.kind);
        const RecordView view(record.data(), record.size());
        EXPECT_EQ(view.GetNarrow(P::kName), c.name);
        EXPECT_EQ(view.GetInt(P::kAttachment), -1) << c.name;
        EXPECT_EQ(record[P::kType.offset], 4) << c.name;
        EXPECT_EQ(w8model::LoadTransform(record.data() + P::kShift.offset).vShift, c.position) << c.name;
    }
}

// A game with one location (its particle system "smoke" names "spark.tga" of the location's bitmaps)
// and a loose spell model whose bound "flare" names "flare.tga" of the spell bitmaps.
class MonModelImport : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fixtures::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fixtures::WriteW8Game(folder);
        fixtures::WriteFile(folder + "/data/databases/levels.dbs",
                            fixtures::W8Database({fixtures::W8LevelRecord("marsh")}));
        const std::vector<std::uint8_t> tga = fixtures::DemoTga(4, 4, false, [](int, int, int, int) {
            return std::array<std::uint8_t, 4>{200, 180, 60, 255};
        });
        fixtures::WriteFile(
            folder + "/levels/levels.slf",
            fixtures::BuildSlf({{"arnika\\arnika2.pvl", fixtures::PvlFile(fixtures::SmallPvlSpec())},
                                {"arnika\\bitmaps\\spark.tga", tga}}));
        std::vector<std::uint8_t> flare = fixtures::DemoParticleRecord("flare", {0, 1, 0}, "flare.tga", 1, 1);
        flare[535] = 1;
        fixtures::WriteFile(folder + "/data/spells/fire.mon", fixtures::DemoMonBytes({flare}, Pao(11, 3, 0)));
        fixtures::WriteFile(folder + "/data/spells/bitmaps/flare.tga", tga);
        W8StoreSettings settings;
        settings.gamePath = std::filesystem::path(folder).wstring();
        store = std::make_unique<CW8GameStore>(settings);
        previous = vl::SetMessageBoxHandler([this](const std::wstring& text, const std::wstring&, unsigned) {
            shown.push_back(text);
            return vl::kIdOk;
        });
        ASSERT_TRUE(store->OpenW8Files());
        Load(edit, fixtures::DemoMonBytes({}, Pao(11, 3, 0)));
    }
    void TearDown() override { vl::SetMessageBoxHandler(std::move(previous)); }
    bool Exists(const std::string& path) const { return std::filesystem::exists(folder + path); }

    std::string folder;
    std::unique_ptr<CW8GameStore> store;
    Controller edit; // a monster model
    std::vector<std::wstring> shown;
    vl::MessageBoxHandler previous;
};

TEST_F(MonModelImport, CopiesTheRecordAndTheTexturesThisModelLacks) {
    const struct Case {
        Controller::ParticleSource source;
        std::string name, texture;
        vl::Vec3 position;
    } cases[] = {
        {{Controller::kLocationSource, 0, L"", 0}, "smoke", "/data/monsters/bitmaps/spark.tga", {0, 0, 0}},
        {{kSpellModel, -1, L"fire", 0}, "flare", "/data/monsters/bitmaps/flare.tga", {0, 1, 0}},
    };
    // The count goes to the dialog's asker; the controller shows nothing itself.
    std::vector<std::wstring> told;
    const vl::MessageAsk ask = [&told](const std::wstring& text, unsigned) {
        told.push_back(text);
        return int(vl::kIdOk);
    };
    for (const Case& c : cases) {
        told.clear();
        ASSERT_FALSE(Exists(c.texture));
        Controller::ParticleRecord record{};
        ASSERT_TRUE(edit.ImportParticle(*store, c.source, record, ask)) << c.name;
        const RecordView view(record.data(), record.size());
        EXPECT_EQ(view.GetNarrow(P::kName), c.name);
        EXPECT_EQ(view.GetInt(P::kAttachment), -1) << c.name;
        EXPECT_EQ(w8model::LoadTransform(record.data() + P::kShift.offset).vShift, c.position) << c.name;
        EXPECT_TRUE(Exists(c.texture)) << c.texture;
        EXPECT_EQ(told, std::vector<std::wstring>{L"1 Texture files have been copied."}) << c.name;
        // A second copy finds the texture there: nothing to copy, nothing said.
        told.clear();
        ASSERT_TRUE(edit.ImportParticle(*store, c.source, record, ask));
        EXPECT_TRUE(told.empty()) << c.name;
        EXPECT_TRUE(shown.empty()) << c.name;
    }
    // A system the source does not have, or a source that is not there, gives nothing.
    Controller::ParticleRecord record{};
    for (const Controller::ParticleSource& missing :
         {Controller::ParticleSource{Controller::kLocationSource, 0, L"", 9},
          Controller::ParticleSource{Controller::kLocationSource, 5, L"", 0},
          Controller::ParticleSource{kSpellModel, -1, L"fire", 1},
          Controller::ParticleSource{kSpellModel, -1, L"ice", 0},
          Controller::ParticleSource{kSpellModel, -1, L"fire", -1}})
        EXPECT_FALSE(edit.ImportParticle(*store, missing, record, {}))
            << missing.kind << " " << missing.index;
    EXPECT_EQ(edit.ParticleCount(), 0) << "importing only reads";
}

} // namespace
