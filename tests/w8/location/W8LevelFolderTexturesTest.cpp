#include "w8/location/W8LevelFolderTextures.h"

#include "tests/fixtures/LocationEditorHarness.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelLVL.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/models/ObjModelReader.h"
#include "w8/models/W8Model.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::wstring>;

constexpr int kCourtyard = 0; // "arnika", with its own sky
constexpr int kBayjin1 = 2;   // "bayjin1" and "bayjin2" share the "bayjin" folder
constexpr int kBayjin2 = 3;

Bytes LevelFile(CW8GameStore& store, const wchar_t* name) {
    Bytes bytes;
    EXPECT_TRUE(store.ReadGameFile(name, bytes, CW8GameStore::kLevelsArchive, kW8ReadLooseFirst));
    return bytes;
}

void WriteBitmaps(const fs::path& folder, std::initializer_list<const char*> names) {
    for (const char* name : names)
        fixtures::WriteFile((folder / name).string(), Bytes{'x'});
}

Names Unused(CW8GameStore& store, int level) {
    CW8LevelPVL pvl;
    CW8LevelLVL lvl;
    EXPECT_TRUE(pvl.Load(store, level, kW8ReadLooseFirst));
    lvl.Load(store, level, kW8ReadLooseFirst);
    return FindUnusedLevelTextures(store, level, pvl, lvl);
}

TEST(W8LevelFolderTextures, TexturesOfEveryLevelOfTheFolderAreKept) {
    fixtures::FakeLocationEditor editor("FolderTextures");
    CW8GameStore& store = *editor.store;
    // Two levels of one folder: the courtyard and the tower hall, as loose files.
    const fs::path bayjin = fs::path(editor.game) / "levels" / "bayjin";
    const Bytes yard = LevelFile(store, L"arnika\\arnika2.pvl");
    fixtures::WriteFile((bayjin / "bayjin1.pvl").string(), yard);
    fixtures::WriteFile((bayjin / "bayjin2.pvl").string(), LevelFile(store, L"ascension\\ascension.pvl"));
    // Terrain, object, halo and particle textures of the yard, the hall's embers, and two strays (one in
    // capitals) beside a file that is no texture.
    WriteBitmaps(bayjin / "bitmaps", {"grass.tga", "old wall.tga", "Crate.TGA", "glow.tga", "spark.tga",
                                      "ember.tga", "stray.dds", "Other.PNG", "readme.txt"});
    EXPECT_EQ(Unused(store, kBayjin1), (Names{L"other.png", L"stray.dds"}));
    EXPECT_EQ(Unused(store, kBayjin2), (Names{L"other.png", L"stray.dds"}));

    // Without the hall its embers are unused too.
    fs::remove(bayjin / "bayjin2.pvl");
    EXPECT_EQ(Unused(store, kBayjin1), (Names{L"ember.tga", L"other.png", L"stray.dds"}));

    // A level of the folder that is there but cannot be read might use anything: nothing is offered.
    fixtures::WriteFile((bayjin / "bayjin2.pvl").string(), Bytes(40, 7));
    EXPECT_TRUE(Unused(store, kBayjin1).empty());
}

TEST(W8LevelFolderTextures, OnlyTheLevelsOwnSkyCounts) {
    fixtures::FakeLocationEditor editor("SkyTextures");
    CW8GameStore& store = *editor.store;
    WriteBitmaps(fs::path(editor.game) / "levels" / "arnika" / "bitmaps",
                 {"sky.tga", "cloud.tga", "dusk.tga"});
    CW8LevelPVL& pvl = editor.model->GetPVL();
    EXPECT_EQ(FindUnusedLevelTextures(store, kCourtyard, pvl, editor.model->GetLVL()), (Names{L"dusk.tga"}));
    // The test level's shared sky names "dusk.tga", but it is not this level's.
    CW8LevelLVL shared;
    ASSERT_TRUE(shared.Load(store, kW8TestLevel, kW8ReadLooseFirst));
    EXPECT_EQ(FindUnusedLevelTextures(store, kCourtyard, pvl, shared),
              (Names{L"cloud.tga", L"dusk.tga", L"sky.tga"}));
    // A level outside the table has no folder.
    EXPECT_TRUE(FindUnusedLevelTextures(store, 999, pvl, shared).empty());
}

TEST(W8LevelFolderTextures, TerrainGeometryHoldsEveryFaceAndReadsBackFromObj) {
    fixtures::FakeLocationEditor editor("TerrainExport");
    const CW8LevelPVL& pvl = editor.model->GetPVL();
    std::size_t faces = 0;
    for (std::int32_t i = 0; i < pvl.GetMeshCount(); ++i)
        faces += std::size_t(pvl.GetTerrainMesh(i)->FaceCount());
    ASSERT_GT(pvl.GetMeshCount(), 1);
    W8Model model;
    model.faces.resize(3); // what was there before goes
    pvl.GetTerrainGeometry(model);
    EXPECT_EQ(model.faces.size(), faces);
    for (const W8MeshFace& face : model.faces)
        EXPECT_LT(std::size_t(face.material), model.materials.size())
            << "every face has a material to be written with";
    EXPECT_TRUE(model.IsConsistent());
    EXPECT_EQ(model.sourceKind, 15);
    EXPECT_EQ(model.sourceIndex, kCourtyard);
    EXPECT_GE(model.materials.size(), pvl.Materials().size());

    const fs::path path = fs::path(fixtures::MakeTempFolder("terrain-obj")) / "yard.obj";
    std::wstring error;
    ASSERT_TRUE(ExportModelToObj(model, path.wstring(), &error));
    ObjModelReader reader;
    ASSERT_TRUE(reader.ImportObj(path.wstring()))
        << std::string(reader.Error().begin(), reader.Error().end());
    EXPECT_EQ(reader.Geometry().faces.size(), faces);
    EXPECT_EQ(reader.DroppedFaces(), 0);
}

} // namespace
