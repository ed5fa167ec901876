/*
 * Builds the doors, loot chests and teleport of a small maze and checks what comes out. Some tests
 * hand loaded objects to MazeObjectPlacer::Place and inspect the returned list, without touching a
 * location. The others run AddMazeEntities on the objects and triggers pages of a fake editor,
 * read the results back from its data, and replay undo and redo while comparing the location's
 * files byte for byte. TwoByTwo supplies the maze in each test, and the tests then adjust its
 * options.
 */
#include "w8/location/entity_pages/MazeObjectPlacer.h"

#include "app/W8GameStore.h"
#include "platform/CodePage.h"
#include "render/ProxyModels.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/location/entity_pages/CommonTriggerForm.h"
#include "w8/location/entity_pages/LocationObjectLoad.h"
#include "w8/location/entity_pages/W8LocationObjectsPage.h"
#include "w8/location/entity_pages/W8LocationTriggersPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The demo courtyard keeps the sliding "door" (with its common trigger) at 0 and the "crate" at 1.
constexpr std::int32_t kDoor = 0, kCrate = 1;

// A 2 x 2 maze whose only doorways are the four between its cells, every cell open towards its
// neighbours; extra opens more sides.
void TwoByTwo(CW8LocationMazeGen& maze, int seed, std::uint16_t extra = 0, int at = 0) {
    // Both info blocks are replaced with fresh defaults here, so a test has to set its own
    // options, such as bLoots or nDoorObject, after this call; set earlier, they would be lost.
    maze.m_info = MazeGenInfo();
    maze.m_info.nWidth = 2;
    maze.m_info.nHeight = 2;
    maze.m_info.nSeed = seed;
    maze.m_locInfo = W8LocMazeGenInfo();
    maze.m_locInfo.bDoors = 1;
    maze.m_locInfo.bLoots = 0;
    // Each constant joins the open bit and the door bit of one side, so a side marked in the cells
    // below is both passable and a doorway.
    constexpr std::uint16_t e = MAZE_OPEN_E | MAZE_DOOR_E, s = MAZE_OPEN_S | MAZE_DOOR_S,
                            w = MAZE_OPEN_W | MAZE_DOOR_W, n = MAZE_OPEN_N | MAZE_DOOR_N;
    // The cells run row by row: column 0 and column 1 of row 0, then the same of row 1. Each of
    // the four doorways is marked from both of its cells, eight marks in all, so a placer that
    // went by marks alone would make eight doors instead of four.
    maze.m_pCells = {std::uint16_t(e | s), std::uint16_t(w | s), std::uint16_t(e | n), std::uint16_t(w | n)};
    // The extra bits are OR-ed in, so they can open further sides but never close one. The index
    // at follows the cell order above: 1 is column 1 of row 0.
    maze.m_pCells[std::size_t(at)] |= extra;
    maze.m_nCellCount = 4;
    maze.ResetUsage();
    // The random generator starts from the constant 5 whatever seed was passed; the argument
    // itself goes into m_info.nSeed only.
    maze.m_rand.Seed(5);
}

// A failed load is recorded with EXPECT, because ASSERT cannot be used in a function that returns
// a value. The test then goes on with the object as it stands, so later failures may only be the
// result of this one.
W8LocationObject Load(fixtures::FakeLocationEditor& editor, std::int32_t index) {
    W8LocationObject object;
    EXPECT_TRUE(
        LoadLocationObject(17, index, editor.GetPVL(), &editor.GetOCT(), &editor.GetSTS(), true, object));
    return object;
}

// The extents of frame 0 as the view draws it.
vl::Vec3 Extent(const W8LocationObject& object) {
    std::vector<std::array<vl::Vec3, 3>> triangles;
    EXPECT_TRUE(object.Build3D(0, triangles));
    // The bounds start inverted, so the first vertex sets both ends of each axis. An object
    // without triangles would give an extent of about -2e9 on each axis rather than zero.
    vl::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const auto& triangle : triangles)
        for (const vl::Vec3& p : triangle) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    return hi - lo;
}

TEST(MazeObjectPlacer, ATwoByTwoMazeGetsOneDoorPerDoorwayTheSameForOneSeed) {
    fixtures::FakeLocationEditor editor("maze-doors");
    const W8LocationObject door = Load(editor, kDoor);
    std::vector<std::vector<std::uint8_t>> first;
    // Each run gets a new maze and a new placer, so equal results cannot come from state left by
    // the first run. An ASSERT that fails inside the loop leaves the test, so both byte strings
    // exist when they are compared at the end.
    for (int run = 0; run < 2; ++run) {
        CW8LocationMazeGen maze;
        TwoByTwo(maze, 31);
        // With chests switched off the placer needs neither loot tables nor a function that names
        // them, hence the 0 and the null here and the two null chest objects passed to Place.
        MazeObjectPlacer placer(maze, 0, nullptr);
        const std::vector<W8LocationObject> doors = placer.Place(&door, nullptr, nullptr);
        ASSERT_EQ(doors.size(), 4u);
        const float pitch = maze.Pitch();
        // East doors of column 0 (rows 0 and 1) first, each followed by row 0's south doors.
        const vl::Vec3 centres[4] = {
            maze.GetDoorPosition(0, 0, MAZE_DOOR_E), maze.GetDoorPosition(0, 0, MAZE_DOOR_S),
            maze.GetDoorPosition(1, 0, MAZE_DOOR_S), maze.GetDoorPosition(0, 1, MAZE_DOOR_E)};
        for (std::size_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(doors[k].GetName(), maze.MakeObjectName("MazeDoor", int(k)));
            EXPECT_EQ(doors[k].GetTriggerName(), maze.MakeObjectName("MazeDoorTrig", int(k)));
            const vl::Vec3 c = doors[k].GetBoxCenter();
            EXPECT_NEAR(c.x, centres[k].x, 1e-3f);
            EXPECT_NEAR(c.z, centres[k].z, 1e-3f);
            EXPECT_FALSE(doors[k].LockBlock().has_value());
            EXPECT_FALSE(doors[k].IsSunlit());
        }
        EXPECT_NEAR(centres[0].x, pitch, 1e-4f) << "between the two columns";
        // The east door is the south door turned by a quarter: its extents along x and z swap.
        const vl::Vec3 turned = Extent(doors[0]), plain = Extent(doors[1]);
        EXPECT_NEAR(turned.x, plain.z, 1e-3f);
        EXPECT_NEAR(turned.z, plain.x, 1e-3f);
        // The two checks above would also pass for an unturned door of square outline. This one
        // makes sure that the door's width and depth really differ, so that the swap proves the
        // turn.
        EXPECT_GT(std::abs(turned.x - turned.z), 0.1f);
        // The complete bytes of the doors are joined in order, so the comparison between runs also
        // covers the order and the fields that are not checked one by one.
        std::vector<std::uint8_t> bytes;
        for (const W8LocationObject& object : doors)
            bytes.insert(bytes.end(), object.Data(), object.Data() + object.Size());
        first.push_back(bytes);
    }
    EXPECT_EQ(first[0], first[1]);
}

TEST(MazeObjectPlacer, ChestLidsTakeALootTableOnlyWhenTheGameHasOne) {
    fixtures::FakeLocationEditor editor("maze-chests");
    const W8LocationObject body = Load(editor, kCrate);
    W8LocationObject lid = Load(editor, kDoor);
    // The source lid carries a loot name of its own, so the run with 0 tables can show that the
    // name is cleared in the copies and not simply carried over.
    ASSERT_TRUE(lid.SetTriggerLootName("Old Hoard"));
    for (int tables : {0, 3}) {
        SCOPED_TRACE(tables);
        CW8LocationMazeGen maze;
        TwoByTwo(maze, 8);
        maze.m_locInfo.bDoors = 0;
        maze.m_locInfo.bLoots = 1;
        // Two chests give four objects, since each chest is returned as a body followed by its
        // lid: bodies at even indices, lids at odd ones.
        maze.m_locInfo.nLoots = 2;
        MazeObjectPlacer placer(maze, tables, [](int t) { return "table" + std::to_string(t); });
        const std::vector<W8LocationObject> chests = placer.Place(nullptr, &body, &lid);
        ASSERT_EQ(chests.size(), 4u);
        // The number in a name is the object's place among the chest parts, not the number of the
        // chest: the second chest has body 2 and lid 3.
        EXPECT_EQ(chests[2].GetName(), maze.MakeObjectName("MazeChestBody", 2));
        EXPECT_EQ(chests[3].GetName(), maze.MakeObjectName("MazeChestLid", 3));
        EXPECT_EQ(chests[3].GetTriggerName(), maze.MakeObjectName("MazeChestLidTrig", 3));
        const std::string loot = chests[1].GetTriggerLootName();
        if (tables == 0) {
            EXPECT_EQ(loot, "") << "the lid's own loot name names no table of this game";
        } else {
            // Searching from position 0 only makes this a test for the prefix. Which of table0 to
            // table2 is drawn does not matter, just that the name came from the callback.
            EXPECT_EQ(loot.rfind("table", 0), 0u) << loot;
        }
        // The lid keeps its place beside the body in every chest.
        const vl::Vec3 offset = lid.GetEditPosition() - body.GetEditPosition();
        // A chest may be turned, which changes the x and z of the offset but not its horizontal
        // length. The length is therefore compared for x and z together, while y is compared
        // directly.
        for (std::size_t k = 0; k < chests.size(); k += 2) {
            const vl::Vec3 d = chests[k + 1].GetEditPosition() - chests[k].GetEditPosition();
            EXPECT_NEAR(std::hypot(d.x, d.z), std::hypot(offset.x, offset.z), 1e-3f);
            EXPECT_NEAR(d.y, offset.y, 1e-3f);
        }
    }
}

TEST(MazeObjectPlacer, TheMazesObjectsAndTeleportAreOneStepEachUndoneExactly) {
    fixtures::FakeLocationEditor editor("maze-object-steps");
    W8LocationObjectsPage objects(editor, 17);
    W8LocationTriggersPage triggers(editor);
    for (W8LocationPageController* page : {static_cast<W8LocationPageController*>(&objects),
                                           static_cast<W8LocationPageController*>(&triggers)}) {
        page->SetVisible(true);
        page->UpdateContents();
    }
    CW8LocationMazeGen maze;
    // Open to the north in column 1: the teleport stands in that cell, turned by half a turn.
    TwoByTwo(maze, 12, MAZE_OPEN_N, 1);
    maze.m_locInfo.nDoorLocation = editor.GetLocation();
    maze.m_locInfo.nDoorObject = kDoor;
    // Three snapshots are taken on the way, before anything, with the doors, and with doors and
    // first teleport, so that each undo and redo at the end has an exact state to meet.
    const auto before = editor.Files();
    const std::int32_t count = editor.GetPVL().GetObjectCount(17);
    // New triggers are appended, so the old count is also the index of the first teleport, and the
    // count plus one that of the second.
    const std::int32_t triggerCount = editor.GetPVL().Triggers().count;

    // The result is -1 although the doors are added, so it says nothing about success; the counts
    // that follow do.
    EXPECT_EQ(objects.AddMazeEntities(maze), -1);
    EXPECT_EQ(editor.GetPVL().GetObjectCount(17), count + 4);
    EXPECT_EQ(objects.Rows().size(), std::size_t(count + 4));
    const auto withDoors = editor.Files();
    EXPECT_EQ(triggers.AddMazeEntities(maze), -1);
    ASSERT_EQ(editor.GetPVL().Triggers().count, triggerCount + 1);
    W8LocationTrigger teleport;
    ASSERT_TRUE(triggers.LoadTrigger(editor.GetLocation(), triggerCount, teleport));
    EXPECT_EQ(teleport.GetType(), 52);
    EXPECT_EQ(teleport.GetName(), std::string(GetLevelCode(editor.GetLocation())) + "01");
    const vl::Vec3 cell = maze.GetCellPosition(1, 0, 0, 1, 0.0f);
    EXPECT_NEAR(teleport.GetPosition().x, cell.x, 1e-4f);
    EXPECT_NEAR(teleport.GetPosition().z, cell.z, 1e-4f);
    EXPECT_NEAR(teleport.GetSphere().fRAngle, 3.1415927f, 1e-4f);
    EXPECT_EQ(teleport.GetRadius(), maze.m_locInfo.fPassageWidth / 2);
    const auto after = editor.Files();

    // A second maze's teleport takes the next number.
    EXPECT_EQ(triggers.AddMazeEntities(maze), -1);
    W8LocationTrigger second;
    ASSERT_TRUE(triggers.LoadTrigger(editor.GetLocation(), triggerCount + 1, second));
    EXPECT_EQ(second.GetName(), std::string(GetLevelCode(editor.GetLocation())) + "02");
    // This undo takes back the second teleport only. The next one removes the first teleport and
    // leaves the doors, which is the state held in withDoors.
    ASSERT_TRUE(editor.Replay(triggers, true));

    ASSERT_TRUE(editor.Replay(triggers, true));
    EXPECT_EQ(editor.Files(), withDoors);
    ASSERT_TRUE(editor.Replay(objects, true));
    EXPECT_EQ(editor.Files(), before);
    // Redo runs in the original order, doors before teleport, the reverse of the undo above.
    ASSERT_TRUE(editor.Replay(objects, false));
    ASSERT_TRUE(editor.Replay(triggers, false));
    EXPECT_EQ(editor.Files(), after);
}

// The chest body and lid the program ships in its Models folder, written where a maze without stored
// chest files would take them from: body first, then lid.
std::array<std::wstring, 2> ProgramChestFiles(const std::string& name) {
    const std::string folder = fixtures::MakeTempFolder(name);
    std::array<std::wstring, 2> paths;
    // The flag chooses the file and also serves as the array index: false is 0, the body, and true
    // is 1, the lid.
    for (bool lid : {false, true}) {
        const std::wstring file = lid ? L"mazechestwooden_LID.VLOBJ" : L"mazechestwooden_BODY.VLOBJ";
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(BuildProgramModelFile(file, bytes));
        const std::string path = folder + "/" + vl::WideToUtf8(file);
        fixtures::WriteFile(path, bytes);
        paths[lid] = vl::Utf8ToWide(path);
    }
    return paths;
}

TEST(MazeObjectPlacer, TheProgramsWoodenChestFurnishesATwoByTwoMaze) {
    const std::array<std::wstring, 2> paths = ProgramChestFiles("maze-wooden-chest-files");
    fixtures::FakeLocationEditor editor("maze-wooden-chest");
    W8LocationObjectsPage objects(editor, 17);
    objects.SetVisible(true);
    objects.UpdateContents();
    CW8LocationMazeGen maze;
    TwoByTwo(maze, 8);
    maze.m_locInfo.nDoorLocation = editor.GetLocation();
    maze.m_locInfo.nDoorObject = kDoor;
    maze.m_locInfo.bLoots = 1;
    maze.m_locInfo.nLoots = 2;
    maze.m_strChestBody = paths[0];
    maze.m_strChestLid = paths[1];
    const std::int32_t count = editor.GetPVL().GetObjectCount(17);
    const auto before = editor.Files();
    EXPECT_EQ(objects.AddMazeEntities(maze), -1);
    EXPECT_TRUE(editor.messages.empty());
    // The doors of the four doorways, then body and lid of each chest.
    ASSERT_EQ(editor.GetPVL().GetObjectCount(17), count + 4 + 2 * 2);
    const std::string names[] = {"MazeDoor",      "MazeDoor",     "MazeDoor",      "MazeDoor",
                                 "MazeChestBody", "MazeChestLid", "MazeChestBody", "MazeChestLid"};
    // The numbers start again with the chests: the doors are 0 to 3, and the chest parts count
    // from 0 once more. For k = 6 the expected name is that of MazeChestBody with number 2.
    for (std::int32_t k = 0; k < 8; ++k) {
        const W8LocationObject object = Load(editor, count + k);
        EXPECT_EQ(object.GetName(), maze.MakeObjectName(names[k].c_str(), k < 4 ? k : k - 4)) << k;
    }
    // Each lid's trigger names one of the game's loot tables, and the state file keeps it under the
    // trigger's name; the bodies have no trigger.
    const CW8GameStore& store = *editor.store;
    // Without a loot table in the demo game no name could match in the loop below, so this is
    // settled first.
    ASSERT_GT(store.GetCount(W8Database::ItemTables), 0);
    for (std::int32_t k = count + 4; k < count + 8; k += 2) {
        EXPECT_FALSE(Load(editor, k).HasTrigger());
        const W8LocationObject lid = Load(editor, k + 1);
        ASSERT_TRUE(lid.HasTrigger());
        EXPECT_EQ(lid.Trigger().GetKind(), W8TriggerLayout::kCommon);
        const std::string loot = lid.GetTriggerLootName();
        // The loot name is compared with the names CommonTriggerForm gives for the game's tables.
        // An empty one is ruled out explicitly, or it could match a table whose name is empty.
        bool known = false;
        for (int t = 0; t < store.GetCount(W8Database::ItemTables); ++t)
            known = known || (!loot.empty() && CommonTriggerForm::LootTableName(store, t) == loot);
        EXPECT_TRUE(known) << loot;
        std::string kept;
        EXPECT_TRUE(editor.GetSTS().FindObjectEntry(lid.GetTriggerName(), kept));
        EXPECT_EQ(kept, loot);
    }
    // Each lid keeps its place on its own body, the pair turned as a whole.
    W8LocationObject body, lid;
    ASSERT_TRUE(body.LoadFromFile(paths[0], nullptr, -1, {}) && lid.LoadFromFile(paths[1], nullptr, -1, {}));
    const vl::Vec3 offset = lid.GetEditPosition() - body.GetEditPosition();
    // The lid has to sit higher than the body in the source files; with equal heights the check of
    // y below could not tell a kept offset from a lost one.
    ASSERT_GT(offset.y, 0.0f);
    for (std::int32_t k = count + 4; k < count + 8; k += 2) {
        const vl::Vec3 d = Load(editor, k + 1).GetEditPosition() - Load(editor, k).GetEditPosition();
        EXPECT_NEAR(std::hypot(d.x, d.z), std::hypot(offset.x, offset.z), 1e-3f);
        EXPECT_NEAR(d.y, offset.y, 1e-3f);
        // The body stands on the maze floor.
        std::vector<std::array<vl::Vec3, 3>> triangles;
        ASSERT_TRUE(Load(editor, k).Build3D(0, triangles));
        // The lowest vertex of the built body gives its underside, whatever point of the model the
        // object's position refers to.
        float lowest = 1e9f;
        for (const auto& triangle : triangles)
            for (const vl::Vec3& p : triangle)
                lowest = std::min(lowest, p.y);
        EXPECT_NEAR(lowest, 0.0f, 1e-3f);
    }
    // A single undo restores the files, so doors and chests together form one step.
    ASSERT_TRUE(editor.Replay(objects, true));
    EXPECT_EQ(editor.Files(), before);
}

TEST(MazeObjectPlacer, TheProgramsChestLidsGoWithoutLootInAGameWithoutLootTables) {
    const std::array<std::wstring, 2> paths = ProgramChestFiles("maze-wooden-chest-no-loot");
    W8LocationObject body, lid;
    ASSERT_TRUE(body.LoadFromFile(paths[0], nullptr, -1, {}) && lid.LoadFromFile(paths[1], nullptr, -1, {}));
    CW8LocationMazeGen maze;
    TwoByTwo(maze, 8);
    maze.m_locInfo.bDoors = 0;
    maze.m_locInfo.bLoots = 1;
    maze.m_locInfo.nLoots = 2;
    // The naming callback raises this flag. With 0 tables there is no index to ask for, so it must
    // stay down; the text it returns would show up as a loot name if it were used.
    bool asked = false;
    MazeObjectPlacer placer(maze, 0, [&asked](int) {
        asked = true;
        return std::string("none");
    });
    const std::vector<W8LocationObject> chests = placer.Place(nullptr, &body, &lid);
    ASSERT_EQ(chests.size(), 4u);
    // Odd indices are the lids. Each keeps its trigger, under a new name, and only the loot name
    // is emptied.
    for (std::size_t k = 1; k < chests.size(); k += 2) {
        ASSERT_TRUE(chests[k].HasTrigger());
        EXPECT_EQ(chests[k].GetTriggerName(), maze.MakeObjectName("MazeChestLidTrig", int(k)));
        EXPECT_EQ(chests[k].GetTriggerLootName(), "");
    }
    EXPECT_FALSE(asked);
}

} // namespace
