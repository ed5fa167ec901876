// The windowless rules of the map editor: its stored view settings, where the view places quadrants and
// cells, the encounter lists of a quadrant, and the working copy with the place name beside it.

#include "app/GameData.h"
#include "platform/CodePage.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "w7/maps/EncounterList.h"
#include "w7/maps/MapEditController.h"
#include "w7/maps/MapViewData.h"
#include "w7/maps/MapViewGeometry.h"
#include "w7/media/TextDatabase.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each pair is the origin of one quadrant, in cells, with x to the east and y to the north. Part B
// gets no events, so the map's only content that matters here is where its quadrants stand.
W7Map LoadW7Map(const std::vector<std::pair<int, int>>& positions) {
    Bytes a = fixtures::BuildMapPartA(false, positions);
    Bytes b = fixtures::BuildMapPartB(false, {});
    W7Map map(W7Layout::W7);
    map.Load(a.data(), b.data(), 0, false);
    return map;
}

// Lays sixteen quadrants of 8 x 8 cells edge to edge, row by row from the south-west. Quadrant 5
// gets (5 % 4 * 8, 5 / 4 * 8) = (8, 8), and the whole covers 32 x 32 cells without a gap.
std::vector<std::pair<int, int>> Grid() {
    std::vector<std::pair<int, int>> p;
    for (int q = 0; q < 16; ++q)
        p.push_back({(q % 4) * 8, (q / 4) * 8});
    return p;
}

} // namespace

TEST(MapViewData, KeepsExactlyTheTwentyFourBytesAndReadsOtherSizesAsDefaults) {
    W7MapViewData data;
    data.filterHidden = 1;
    data.mapIndex = 7;
    data.SetKindDrawn(3, true);
    data.SetKindDrawn(kEventLockedDoor, true);
    data.displayFlags = kMapLarge | kMapOutlineQuadrants;
    data.reserved = 0xDEADBEEF;
    // The layout is little-endian: the map index in bytes 4 to 7, the drawn kinds as 64 bits in
    // bytes 8 to 15, the display flags from byte 16, the reserved word in bytes 20 to 23. Kind n
    // is bit n % 8 of byte 8 + n / 8, so kind 3 gives 0x08 in byte 8.
    const auto bytes = data.ToBytes();
    EXPECT_EQ(bytes[4], 7);
    EXPECT_EQ(bytes[8], 0x08) << "kind 3 in the low word";
    EXPECT_EQ(bytes[8 + kEventLockedDoor / 8], 1 << (kEventLockedDoor % 8));
    EXPECT_EQ(bytes[16], (kMapLarge | kMapOutlineQuadrants) & 0xFF);
    EXPECT_EQ(bytes[23], 0xDE) << "the reserved word last";
    W7MapViewData high;
    high.SetKindDrawn(63, true);
    // A negative index must survive as a signed 32-bit value: -1 is stored as four 0xFF bytes and
    // has to come back as -1, not as a large positive number.
    high.mapIndex = -1;
    const auto highBytes = high.ToBytes();
    EXPECT_EQ(highBytes[15], 0x80) << "kind 63 in the high word";
    EXPECT_EQ(highBytes[7], 0xFF);
    EXPECT_EQ(W7MapViewData::FromBytes(highBytes.data(), highBytes.size()).mapIndex, -1);
    const W7MapViewData back = W7MapViewData::FromBytes(bytes.data(), bytes.size());
    // Comparing the bytes again covers the fields without an expectation of their own, such as
    // filterHidden.
    EXPECT_EQ(back.ToBytes(), bytes);
    EXPECT_TRUE(back.IsKindDrawn(kEventLockedDoor));
    EXPECT_FALSE(back.IsKindDrawn(kEventFountain));

    // Only a block of exactly 24 bytes is read. One byte less or more gives the defaults as a
    // whole, and the 0x55 filling would show up if part of the block were taken over. An empty
    // vector may hand over a null pointer with size 0.
    for (std::size_t size : {std::size_t(0), std::size_t(20), std::size_t(23), std::size_t(25)}) {
        Bytes other(size, 0x55);
        const W7MapViewData read = W7MapViewData::FromBytes(other.data(), size);
        EXPECT_EQ(read.ToBytes(), W7MapViewData().ToBytes()) << size;
    }
}

// A stored index is kept when it lies from 0 to count - 1. Anything else falls back to 0, and so
// does a game with no maps, where 0 is not a valid index either.
TEST(MapViewData, AStoredMapOutsideTheGameOpensMapZero) {
    const struct {
        int stored, count, expected;
    } cases[] = {{3, 4, 3}, {4, 4, 0}, {-1, 4, 0}, {0, 0, 0}, {39, 40, 39}};
    for (const auto& c : cases)
        EXPECT_EQ(ChooseStartMap(c.stored, c.count), c.expected) << c.stored << " of " << c.count;
}

TEST(MapViewGeometry, PlacesQuadrantsAndFindsCellsInBothLayouts) {
    W7Map map = LoadW7Map({{0, 0}, {8, 0}, {16, 24}});
    MapViewGeometry compact;
    compact.Setup(map, kViewCompact, 15);
    // Layout: quadrants 0 and 1 side by side, quadrant 2 above them past a closed gap.
    EXPECT_EQ(compact.QuadrantOrigin(map, 0, {0, 0}), (MapViewPoint{0, (map.LayoutHeight() - 8) * 15}));
    EXPECT_EQ(compact.QuadrantOrigin(map, 1, {0, 0}).x, 120);
    EXPECT_EQ(compact.QuadrantOrigin(map, 1, {30, 15}).x, 90) << "scroll offsets are taken off";
    EXPECT_EQ(compact.PictureWidth(), map.LayoutWidth() * 15);

    const MapViewPoint o = compact.QuadrantOrigin(map, 1, {0, 0});
    const struct {
        MapViewPoint pixel;
        W7MapCellPos cell;
    } hits[] = {
        {{o.x, o.y + 119}, {1, 0, 0}}, // bottom-left pixel: y counts upward
        {{o.x + 119, o.y}, {1, 7, 7}}, // top-right pixel
        {{o.x + 16, o.y + 119 - 30}, {1, 1, 2}},
        {{o.x + 120 + 500, o.y}, {-1, 0, 0}}, // beside every quadrant
    };
    for (const auto& h : hits)
        EXPECT_EQ(compact.HitTestCell(map, h.pixel, {0, 0}), h.cell) << h.pixel.x << "," << h.pixel.y;

    MapViewGeometry plane;
    plane.Setup(map, kViewQuadrantMode, 8);
    // In quadrant mode the whole plane is drawn and gaps stay open. Origins run up to 240 and a
    // quadrant adds 8 cells, hence 248. Quadrant 2 at (16, 24) has its top edge (240 - 24) * 8 =
    // 1728 pixels down.
    EXPECT_EQ(plane.PictureWidth(), 248 * 8);
    EXPECT_EQ(plane.QuadrantOrigin(map, 2, {0, 0}), (MapViewPoint{16 * 8, (240 - 24) * 8}));
}

TEST(MapViewGeometry, CellOutlinesAndCentres) {
    W7Map map = LoadW7Map(Grid());
    MapViewGeometry normal, large;
    normal.Setup(map, kViewCompact, 15);
    large.Setup(map, kViewCompact | kViewLarge, 30);
    // Column 2 starts at 100 + 2 * 15 = 130, and row 0 is the lowest, starting at 200 + 7 * 15 =
    // 305. The normal outline is one pixel inside that corner and ends 14 pixels from it: 131 to
    // 144 and 306 to 319.
    EXPECT_EQ(normal.CellOutline({100, 200}, {0, 2, 0}), (MapViewRect{131, 306, 144, 319}));
    // Row 7 is the top row, so nothing is added to the origin. The large view insets by 4 pixels
    // at the left and top and reaches the full pitch of 30 at the right and bottom.
    EXPECT_EQ(large.CellOutline({0, 0}, {0, 0, 7}), (MapViewRect{4, 4, 30, 30}));
    // The centre is half a pitch, 15 / 2 = 7, from the left edge and the same 7 above the lower
    // edge at 120. That makes y 113, where 105 + 7 from the top would give 112.
    EXPECT_EQ(normal.CellCentre({0, 0}, {0, 0, 0}), (MapViewPoint{7, 113}));
}

TEST(MapViewGeometry, DraggingMovesByWholeCellsWithinThePlane) {
    W7Map map = LoadW7Map(Grid());
    MapViewGeometry g;
    g.Setup(map, kViewQuadrantMode, 8);
    const MapViewPoint o = g.QuadrantOrigin(map, 5, {0, 0}); // quadrant 5 stands at (8, 8)
    const MapViewPoint grab{o.x + 10, o.y + 10};
    // The two parts have opposite signs: x is origin minus pointer, here -10, and y is pointer
    // minus origin, here +10. A caller that starts a drag has to build the offset the same way.
    const MapViewPoint offset{o.x - grab.x, grab.y - o.y};
    const struct {
        MapViewPoint to;
        bool moves;
        int x, y;
    } drags[] = {
        {{grab.x + 7, grab.y - 7}, false, 8, 8},    // less than a pitch
        {{grab.x + 16, grab.y}, true, 10, 8},       // two cells east
        {{grab.x, grab.y - 24}, true, 8, 11},       // up is north
        {{grab.x - 500, grab.y + 500}, true, 0, 0}, // stops at the plane's edge
        {{grab.x + 5000, grab.y - 5000}, true, 240, 240},
    };
    for (const auto& d : drags) {
        // The -1 values show that a successful step writes both coordinates. After a refused step
        // they are not looked at.
        int x = -1, y = -1;
        // Sixteen pixels are 16 / 8 = 2 cells, from x 8 to 10, although the quadrant then overlaps
        // its eastern neighbour at 16. The far drags stop at 0 and at 240, the last origin whose 8
        // cells still fit in the plane of 248.
        EXPECT_EQ(g.DragStep(map, 5, d.to, offset, {0, 0}, x, y), d.moves) << d.to.x << "," << d.to.y;
        if (d.moves) {
            EXPECT_EQ(std::make_pair(x, y), std::make_pair(d.x, d.y));
        }
    }
}

TEST(MapViewGeometry, ScrollingBringsAQuadrantInAlongOneAxisOnly) {
    W7Map map = LoadW7Map(Grid());
    MapViewGeometry g;
    g.Setup(map, kViewCompact, 15); // 4 x 4 quadrants: 480 pixels a side
    // Too far right, fits vertically: only x moves, by the overshoot and half the spare room.
    EXPECT_EQ(g.ScrollToShow({400, 10}, {0, 5}, 300, 400), (MapViewPoint{400 - 180 + 90, 5}));
    EXPECT_EQ(g.ScrollToShow({10, 400}, {7, 0}, 400, 300), (MapViewPoint{7, 400 - 180 + 90}));
    EXPECT_EQ(g.ScrollToShow({10, 10}, {3, 4}, 400, 400), (MapViewPoint{3, 4}));
    // The result is a distance to scroll, not a new position. A rectangle beyond the left edge
    // gives a negative step, one beyond the right or bottom edge gives its overshoot, 110 - 100 =
    // 10 and 130 - 100 = 30, and one already inside gives zero.
    EXPECT_EQ(ScrollRectIntoView({-20, 5, 0, 20}, {0, 0, 100, 100}), (MapViewPoint{-20, 0}));
    EXPECT_EQ(ScrollRectIntoView({90, 95, 110, 130}, {0, 0, 100, 100}), (MapViewPoint{10, 30}));
    EXPECT_EQ(ScrollRectIntoView({10, 10, 20, 20}, {0, 0, 100, 100}), (MapViewPoint{0, 0}));
}

TEST(EncounterList, ThirteenMonstersFillEightRowsAndFiveByChance) {
    W7Map map = LoadW7Map(Grid());
    // Quadrant 3 uses sets 4 (first) and 5 (second) with a chance of 100.
    map.SetQuadrantMonsterSet(3, 2, 4);
    // The middle argument picks the set: 2 stands for the first set of the quadrant and 1 for the
    // second. The monsters are filled in below with the same numbers.
    map.SetQuadrantMonsterSet(3, 1, 5);
    map.SetQuadrantChance(3, 100);
    // Each set has twelve places, and a monster's share is the number of places it fills. Monster
    // 10 fills place 0 and places 6 to 11, seven of twelve, so it comes to 100 * 7 / 12 = 58.3
    // percent.
    for (int i = 0; i < 12; ++i) {
        map.SetQuadrantSetMonster(3, 2, i, i < 6 ? 10 + i : 10); // 6 monsters, monster 10 seven times
        map.SetQuadrantSetMonster(3, 1, i, 30 + i % 7);          // 7 others
    }
    // The list merges repeated monsters and sorts by falling probability. Monsters 11 to 15 have 1
    // / 12 each, and the seven of the second set stay in the list at zero instead of being
    // dropped.
    const std::vector<EncounterEntry> list = BuildEncounterList(map, 3);
    ASSERT_EQ(list.size(), 13u);
    EXPECT_EQ(list[0].monster, 10);
    EXPECT_NEAR(list[0].probability, 700 / 12.0, 1e-9);
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(list[std::size_t(i)].monster, 10 + i) << "equal chances keep their order";
    for (std::size_t i = 6; i < 13; ++i)
        EXPECT_EQ(list[i].probability, 0.0) << "a chance of 100 leaves nothing to the second set";
    // Letters count from A as row 0, so M is row 12, the last of thirteen. A letter past the list
    // gives -1.
    EXPECT_EQ(EncounterRowOfLetter(L'M', 13), 12);
    EXPECT_EQ(EncounterRowOfLetter(L'N', 13), -1);
    EXPECT_TRUE(BuildEncounterList(map, 16).empty());
}

class MapEditControllerTest : public ::testing::TestWithParam<fixtures::DemoGame> {
protected:
    // The game must be detected before it is initialised. A failed assertion here ends the set-up,
    // and googletest then skips the body of the test.
    void SetUp() override {
        const std::string folder =
            fixtures::WriteDemoGame(fixtures::MakeTempFolder("map-edit-controller"), GetParam());
        data.SetGamePath(vl::Utf8ToWide(folder));
        ASSERT_TRUE(data.DetectGame());
        data.InitW6W7();
    }
    CGameData data;
};

TEST_P(MapEditControllerTest, LoadsAppliesAndRefusesMapsOutsideTheGame) {
    MapEditController edit(data);
    ASSERT_TRUE(edit.IsUsable());
    // Valid maps run from 0 to MapCount() - 1. The second argument asks for a reload from the
    // game's records in place of the working copy.
    EXPECT_FALSE(edit.Load(edit.MapCount(), true));
    EXPECT_FALSE(edit.Load(-1, true));
    ASSERT_TRUE(edit.Load(1, true));
    EXPECT_FALSE(edit.HasUnappliedChanges());
    edit.Map().SetCellWallCode({2, 3, 4}, 2, true);
    EXPECT_TRUE(edit.HasUnappliedChanges());
    // A load without reload keeps the working copy as the managers left it.
    ASSERT_TRUE(edit.Load(1, false));
    EXPECT_EQ(GetCellWallCode(edit.Map().PartA(), edit.Map().Layout(), 2, 3, 4, true), 2);
    ASSERT_TRUE(edit.Apply());
    EXPECT_FALSE(edit.HasUnappliedChanges());
    EXPECT_EQ(GetCellWallCode(data.GetMapRecordA(1), data.GetW7Layout(), 2, 3, 4, true), 2);
    // This change is not applied, so the reload must bring back 2, the code stored by Apply above.
    edit.Map().SetCellWallCode({2, 3, 4}, 0, true);
    ASSERT_TRUE(edit.Load(1, true)) << "a reload drops the change";
    EXPECT_EQ(GetCellWallCode(edit.Map().PartA(), edit.Map().Layout(), 2, 3, 4, true), 2);
}

TEST_P(MapEditControllerTest, ADamagedEventTableIsShownButNeverStored) {
    std::uint8_t* b = data.GetMapRecordB(2);
    const int slots = GetMapDims(data.GetW7Layout()).slots;
    // The quadrants' start slots follow the event table, whose slots take 12 bytes each, so the
    // byte for quadrant 1 is slots * 12 + 1. The value 250 lies beyond the table in both games,
    // which have 144 and 240 slots.
    b[std::size_t(slots * 12 + 1)] = 250; // quadrant 1 starts past the table
    const Bytes before(data.GetMapRecordA(2),
                       data.GetMapRecordA(2) + GetMapDims(data.GetW7Layout()).partASize);
    MapEditController edit(data);
    // Loading still succeeds, so the map can be shown, but it becomes read-only and Apply refuses
    // it. The state belongs to the loaded map, and the next load of a sound one clears it.
    ASSERT_TRUE(edit.Load(2, true));
    EXPECT_TRUE(edit.IsReadOnly());
    EXPECT_FALSE(edit.LoadError().empty());
    edit.Map().SetCellTerrain({0, 0, 0}, 3);
    EXPECT_FALSE(edit.Apply());
    EXPECT_EQ(Bytes(data.GetMapRecordA(2), data.GetMapRecordA(2) + before.size()), before);
    ASSERT_TRUE(edit.Load(1, true));
    EXPECT_FALSE(edit.IsReadOnly());
}

INSTANTIATE_TEST_SUITE_P(Games, MapEditControllerTest,
                         ::testing::Values(fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos));

TEST(MapEditController, APendingPlaceNameSurvivesALoadWithoutReloadAndIsStoredOnApply) {
    const std::string folder =
        fixtures::WriteDemoGame(fixtures::MakeTempFolder("map-edit-place"), fixtures::DemoGame::W7Dos);
    CGameData data;
    data.SetGamePath(vl::Utf8ToWide(folder));
    ASSERT_TRUE(data.DetectGame());
    data.InitW6W7();
    MapEditController edit(data);
    int map = -1;
    // The loop ends at the first map with a place entry, before another load, so the controller
    // still holds that map when the entry and its name are read below.
    for (int m = 0; m < edit.MapCount() && map < 0; ++m) {
        edit.Load(m, true);
        if (edit.PlaceEntry() >= 0)
            map = m;
    }
    ASSERT_GE(map, 0) << "the demo game places its people on its maps";
    const int entry = edit.PlaceEntry();
    EXPECT_TRUE(edit.SetPlaceName(edit.PlaceName()));
    EXPECT_FALSE(edit.IsPlaceNamePending()) << "the same name changes nothing";
    edit.SetPlaceName(L"Harbour");
    EXPECT_TRUE(edit.HasUnappliedChanges());
    edit.Load(map, false);
    EXPECT_TRUE(edit.IsPlaceNamePending());
    EXPECT_EQ(edit.PlaceName(), L"Harbour");
    ASSERT_TRUE(edit.Apply());
    EXPECT_FALSE(edit.HasUnappliedChanges());
    EXPECT_EQ(GetTextString(data.GetTextStore(), data.GetGameLanguage(),
                            std::uint16_t(MapEditController::kPlaceTextBase + entry), 0x20),
              L"Harbour");
    edit.SetPlaceName(L"Quay");
    // Harbour is the stored name since the Apply above, so the reload returns to it and not to the
    // name the game started with.
    edit.Load(map, true);
    EXPECT_FALSE(edit.IsPlaceNamePending()) << "a reload drops it";
    EXPECT_EQ(edit.PlaceName(), L"Harbour");
}
