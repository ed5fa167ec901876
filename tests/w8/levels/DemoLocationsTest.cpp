/*
 * Loads the two demo locations through the game store and checks that their level files can be
 * read, saved and related to one another. Each file kind is loaded, marked as modified, saved and
 * compared byte for byte with what the fixtures generated. Further checks follow the links between
 * files: terrain meshes and collision faces in the octree against the meshes, objects and triggers
 * of the PVL. The last test copies a texture into a location's own folder. The store has to open
 * its files before any level is loaded.
 */
#include "app/W8GameStore.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "tests/w8/location/entity_pages/PlanarFaceBoxes.h"
#include "w8/levels/W8LevelLVL.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelRLK.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LevelWPT.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationTrigger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Archive names separate folders with backslashes, while the tests compare and build paths with
// forward slashes.
std::string Slashed(std::string name) {
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return name;
}

// Both demo locations, every level file kind, read from the archive and then from loose copies.
TEST(W8DemoLocations, LoadFromTheArchiveAndFromLooseFilesAndSaveUnchanged) {
    const std::string root = fixtures::MakeTempFolder("W8DemoLocations");
    const std::string game = fixtures::WriteDemoGame(root, fixtures::DemoGame::W8);
    std::map<std::string, Bytes> expected;
    // Keyed by the slashed name, so the same string finds the expected bytes and the file on disk.
    for (auto& [name, bytes] : fixtures::DemoLocationFiles())
        expected[Slashed(name)] = bytes;
    int warnings = 0;
    // Counts message boxes and answers OK, so that no real window can hold up the run. It refers
    // to a local counter, which is why the previous handler is put back at the end.
    auto previous = vl::SetMessageBoxHandler([&](const std::wstring&, const std::wstring&, unsigned) {
        ++warnings;
        return vl::kIdOk;
    });
    W8StoreSettings settings;
    settings.gamePath = fs::path(game).wstring();
    CW8GameStore store(settings);
    ASSERT_TRUE(store.OpenW8Files());

    // The light and trigger counts are those the demo data is expected to have.
    const struct {
        int level;
        const char* stem;
        std::size_t lights;
        std::int32_t triggers;
    } levels[] = {{0, "arnika/arnika2", 3, 3}, {1, "ascension/ascension", 2, 2}};
    // The order matters: after the archive pass has saved its files they lie loose under levels,
    // where the second pass reads them.
    for (int mode : {kW8ReadArchive, kW8ReadLoose}) {
        for (const auto& l : levels) {
            const std::string stem = l.stem;
            CW8LevelPVL pvl;
            CW8LevelSTS sts;
            CW8LevelWPT wpt;
            CW8LevelRLK rlk;
            CW8LevelOCT oct;
            // The common base class lets one loop handle the five kinds, while the typed objects
            // remain for the checks after it.
            const std::pair<CW8LevelBase*, std::string> files[] = {{&pvl, stem + ".pvl"},
                                                                   {&sts, stem + ".sts"},
                                                                   {&wpt, stem + ".wpt"},
                                                                   {&rlk, stem + ".rlk"},
                                                                   {&oct, stem + ".oct"}};
            for (const auto& [file, name] : files) {
                ASSERT_TRUE(file->Load(store, l.level, mode)) << name << " mode " << mode;
                // Nothing was edited, so the file is marked by hand before it is saved.
                file->SetModified();
                ASSERT_TRUE(file->SaveToTemp(store, true)) << name;
                EXPECT_EQ(fixtures::ReadFile(game + "/levels/" + name), expected[name])
                    << name << " mode " << mode;
            }
            EXPECT_EQ(pvl.Lights().size(), l.lights);
            EXPECT_EQ(pvl.Triggers().count, l.triggers);
            EXPECT_GT(sts.MonsterCount(), 0);
            EXPECT_GT(sts.ItemCount(), 0);
            EXPECT_GT(wpt.WayPointCount(), 1);
            // The octree holds the terrain's faces and a walkable collision face for each floor face.
            EXPECT_FALSE(oct.NeedsRebuild());
            EXPECT_GT(oct.Tree().LeafCount(), 1);
            EXPECT_GT(oct.PhysHead().I32(W8OctPhysHeadLayout::kWalkableCount), 0);
            // The octree is built over the PVL's terrain, so both have to agree on the number of
            // meshes.
            EXPECT_EQ(oct.TerrainMeshCount(), pvl.GetMeshCount());
            EXPECT_EQ(oct.FindSubmeshFault(), L"");
        }
    }
    // Covers both read modes and both locations, since the counter is not reset in between.
    EXPECT_EQ(warnings, 0);
    // The skies are entries of the archive under each level's sky name.
    Bytes sky;
    EXPECT_TRUE(
        store.ReadGameFile(L"arnika\\RapaxSky.lvl", sky, CW8GameStore::kLevelsArchive, kW8ReadArchive));
    // The store is asked with a backslash, but the key was changed to a forward slash by Slashed.
    EXPECT_EQ(sky, expected["arnika/RapaxSky.lvl"]);
    EXPECT_TRUE(
        store.ReadGameFile(L"ascension\\DefaultSky.lvl", sky, CW8GameStore::kLevelsArchive, kW8ReadArchive));
    // Both are real sky files.
    for (int level : {0, 1}) {
        CW8LevelLVL lvl;
        EXPECT_TRUE(lvl.Load(store, level, kW8ReadArchive)) << level;
    }

    // The courtyard has its pathfinding database: the closed door blocks one column of path nodes.
    CW8LevelOCT yard;
    ASSERT_TRUE(yard.Load(store, 0, kW8ReadArchive));
    EXPECT_GT(yard.PathNodeCount(), 10);
    // The node list ends with a default-valued entry.
    EXPECT_EQ(yard.PathNodes().back(), W8OctPathNode{});
    // The second argument is the frame of the door: 0 is closed and has blocked positions, 1 is
    // open and has no entry.
    const W8PathConditionFrame* closed = yard.PathConditions().GetFrame("door", 0);
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->value, 0);
    EXPECT_FALSE(closed->positions.empty());
    EXPECT_EQ(yard.PathConditions().GetFrame("door", 1), nullptr) << "the open door blocks nothing";

    // Two planar triggers own collision faces on their planes: the door's (the objects' triggers are
    // numbered first, so it is owner 0) and the location's "alarm" (owner 1).
    CW8LevelPVL yardPvl;
    ASSERT_TRUE(yardPvl.Load(store, 0, kW8ReadArchive));
    W8LocationObject door;
    std::size_t size = 0;
    ASSERT_TRUE(CopyObjectRecord(yardPvl.Objects(), 0, door, size));
    ASSERT_EQ(door.GetName(), "door");
    ASSERT_TRUE(door.HasTrigger());
    EXPECT_EQ(door.Trigger().GetShapeType(), kTriggerPlane);
    EXPECT_EQ(yardPvl.GetObjectPlanarTriggerOrdinal(0), 0);
    W8LocationTrigger alarm;
    // Index 1 counts the location's own triggers, whereas the owner number counts planar triggers
    // with the objects' first. The two agree here because the door takes owner 0 and the
    // location's trigger 0 is not planar.
    const std::uint8_t* block = yardPvl.GetTrigger(1, &size);
    // The pointer is tested before parsing, and a ParseCopy result of 0 means failure.
    ASSERT_TRUE(block && alarm.ParseCopy(block, size) != 0);
    ASSERT_EQ(alarm.GetName(), "alarm");
    EXPECT_EQ(yardPvl.GetTriggerPlanarOrdinal(1), 1);
    fixtures::ExpectFacesOnPlane(yard, 0, door.Trigger());
    fixtures::ExpectFacesOnPlane(yard, 1, alarm);
    std::int32_t first = -1, second = -1;
    yard.FindTriggerFacePair(2, first, second);
    EXPECT_EQ(first, -1) << "no third planar trigger";
    vl::SetMessageBoxHandler(std::move(previous));
}

} // namespace

// A location takes textures into its own bitmaps folder, as loose files of the level archive.
TEST(W8DemoLocations, TexturesAreCopiedIntoTheLocationsBitmapsFolder) {
    const std::string root = fixtures::MakeTempFolder("W8DemoLocationTextures");
    const std::string game = fixtures::WriteDemoGame(root, fixtures::DemoGame::W8);
    const std::string source = fixtures::MakeTempFolder("W8DemoLocationTextureSource");
    // Three bytes that form no image are enough, because the file is copied as it is.
    fixtures::WriteFile(source + "/moss.tga", {'t', 'g', 'a'});
    W8StoreSettings settings;
    settings.gamePath = fs::path(game).wstring();
    CW8GameStore store(settings);
    ASSERT_TRUE(store.OpenW8Files());
    CW8LevelPVL pvl;
    ASSERT_TRUE(pvl.Load(store, 0, kW8ReadArchive));
    // The result is the number of files copied.
    EXPECT_EQ(
        pvl.CopyTextureFiles(store, {0, fs::path(source).wstring()}, {"moss.tga"}, false, false, nullptr), 1);
    EXPECT_EQ(fixtures::ReadFile(game + "/levels/arnika/bitmaps/moss.tga"), (Bytes{'t', 'g', 'a'}));
    // The texture is already in the folder, so the same call copies nothing.
    EXPECT_EQ(
        pvl.CopyTextureFiles(store, {0, fs::path(source).wstring()}, {"moss.tga"}, false, false, nullptr), 0);
}
