// The map model: cells, walls, quadrants and the event table with its order rules and links.

#include "w7/maps/W7Map.h"
#include "tests/fixtures/W7TextFixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;
using fixtures::FixtureEvent;

// Edits small in-memory maps through the map model and checks what can be read back. LoadMap
// builds part A, with the cells and the quadrant layout, and part B, with the events, and loads
// both. Events fill the slot table from its end in quadrant order and the free slots lie in front,
// so expected slots are counted back from the slot total, and edits shift the events in lower
// slots. ExpectOrdered checks the table's order rules after such edits. The MapsOfBothGames tests
// run once for W6 and once for W7.
std::vector<std::pair<int, int>> Grid(int quadrants) {
    std::vector<std::pair<int, int>> p;
    for (int q = 0; q < quadrants; ++q)
        p.push_back({(q % 4) * 8, (q / 4) * 8});
    return p;
}

W7Map LoadMap(bool w6, const std::vector<FixtureEvent>& events, int index = 0,
              std::vector<std::pair<int, int>> positions = {}) {
    W7Layout layout = w6 ? W7Layout::W6 : W7Layout::W7;
    // An empty list means the regular grid with as many quadrants as the layout has. Tests about
    // gaps or overlaps pass their own positions.
    if (positions.empty())
        positions = Grid(GetMapDims(layout).quadrants);
    Bytes a = fixtures::BuildMapPartA(w6, positions);
    Bytes b = fixtures::BuildMapPartB(w6, events);
    W7Map map(layout);
    std::wstring error;
    EXPECT_TRUE(map.Load(a.data(), b.data(), index, false, &error)) << error;
    return map;
}

// The reason is narrowed character by character for gtest's output, which suits plain ASCII text.
void ExpectOrdered(const W7Map& map) {
    std::wstring why;
    EXPECT_TRUE(CheckEventTable(map.PartB(), map.Layout(), &why)) << std::string(why.begin(), why.end());
}

// The parameter is true for W6 and false for W7. Expected values that differ between the games are
// chosen through w6() and slots().
class MapsOfBothGames : public ::testing::TestWithParam<bool> {
protected:
    bool w6() const { return GetParam(); }
    int slots() const { return w6() ? 144 : 240; }
};

TEST(W7Map, DecodesCellCodesIgnoringFlagBits) {
    // Quadrant, y and x take bits 6 and up, 3 to 5 and 0 to 2: 5 * 64 + 3 * 8 + 2 = 346. Quadrants
    // up to 15 end at code 1023, so 0x800 lies above the cell bits and must not change the result.
    W7MapCellPos cell = DecodeMapCellCode(0x800 | (5 * 64 + 3 * 8 + 2));
    EXPECT_EQ(cell, (W7MapCellPos{5, 2, 3}));
    EXPECT_EQ(GetMapCellCode(cell), 5 * 64 + 3 * 8 + 2);
}

TEST_P(MapsOfBothGames, CompactsTheQuadrantLayoutWithoutWrapping) {
    int quadrants = w6() ? 12 : 16;
    // The three heights move the whole row, and the layout must come out the same, starting at 0.
    for (int y : {0, 8, 40}) {
        // The other quadrants share quadrant 0's place.
        std::vector<std::pair<int, int>> positions(std::size_t(quadrants), {0, y});
        positions[1] = {16, y};
        positions[2] = {48, y};
        W7Map map = LoadMap(w6(), {}, 0, positions);
        int x0, x1, x2, ly;
        map.GetQuadrantLayoutPosition(0, x0, ly);
        EXPECT_EQ(ly, 0) << y;
        map.GetQuadrantLayoutPosition(1, x1, ly);
        map.GetQuadrantLayoutPosition(2, x2, ly);
        EXPECT_EQ(x0, 0) << y;
        // Gaps wider than 4 columns shrink to 4. Quadrant 0 ends at column 8, so quadrant 1 starts
        // at 12 and ends at 20, and quadrant 2 starts at 24.
        EXPECT_EQ(x1, 12) << y;
        EXPECT_EQ(x2, 24) << y;
        EXPECT_EQ(map.LayoutWidth(), 32);
        EXPECT_EQ(map.LayoutHeight(), 8);
        // The raw width keeps the gaps: 48 + 8 = 56, against 32 in the compacted layout.
        EXPECT_EQ(map.RawWidth(), 56);
    }
}

TEST_P(MapsOfBothGames, EdgeWallsAndNeighbours) {
    W7Layout layout = w6() ? W7Layout::W6 : W7Layout::W7;
    W7Map map = LoadMap(w6(), {});
    // Grid layout: quadrant 1 lies east of quadrant 0, quadrant 4 north of it.
    EXPECT_EQ(GetNeighbourCell(map.PartA(), layout, 0, 7, 3, 1), (W7MapCellPos{1, 0, 3}));
    EXPECT_EQ(GetNeighbourCell(map.PartA(), layout, 0, 2, 7, 0), (W7MapCellPos{4, 2, 0}));
    // Nothing lies west of quadrant 0, which is reported as quadrant -1. Callers must test for it
    // before they use the cell.
    EXPECT_EQ(GetNeighbourCell(map.PartA(), layout, 0, 0, 3, 3).quadrant, -1);
    int missing[4];
    // A cell stores its north and east walls, so its west and south walls come from its
    // neighbours. At the map's west edge there is no neighbour, and the wall has to be made up.
    W7MapCellWalls walls = GetCellWalls(map.PartA(), layout, 0, 0, 0, 3, missing);
    EXPECT_EQ(missing[0], 1);
    EXPECT_EQ(walls.west, w6() ? 2 : 4) << "W6 edges are solid, W7 map 0 is forest";
    map.SetCellWallCode({0, 0, 3}, 2, true);
    map.SetCellWallCode({0, 0, 3}, 2, false);
    map.SetCellWallCode({0, 0, 2}, 2, true); // the south wall of (0, 3)
    walls = GetCellWalls(map.PartA(), layout, 0, 0, 0, 3);
    // With the north, east and south walls solid, the made-up west wall is solid too, where W7
    // gave 4 before. It depends on the cell's other walls and not just on the map.
    EXPECT_EQ(walls.west, 2);
    EXPECT_EQ(walls.south, 2);
}

TEST(W7Map, TheLowerQuadrantIsTheNeighbourWhenTwoTouch) {
    // The unused quadrants are put far away so that they can't be neighbours of quadrant 0.
    std::vector<std::pair<int, int>> positions(16, {100, 100});
    positions[0] = {0, 0};
    positions[3] = {8, 0};
    positions[2] = {8, 4};
    W7Map map = LoadMap(false, {}, 0, positions);
    // East of (7, 5) is the layout cell (8, 5). Quadrant 3 covers it as (0, 5) and quadrant 2,
    // which starts at row 4, as (0, 1). The lower number wins.
    EXPECT_EQ(GetNeighbourCell(map.PartA(), W7Layout::W7, 0, 7, 5, 1), (W7MapCellPos{2, 0, 1}));
}

TEST(W7Map, W6BattleMaskList) {
    W7Map map = LoadMap(true, {});
    map.SetCellFlags({2, 0, 0}, 8, true);
    EXPECT_FALSE(map.IsModified() && IsW6BattleMaskCell(map.PartA(), 2, 0, 0))
        << "(0, 0) marks an empty entry";
    // The list of a quadrant has five entries. The first five cells fill them, and the sixth, (6,
    // 7), takes the place of (1, 1).
    const int cells[6][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 7}};
    for (const auto& c : cells)
        map.SetCellFlags({2, c[0], c[1]}, 8 | 4, true);
    EXPECT_FALSE(IsW6BattleMaskCell(map.PartA(), 2, 1, 1)) << "the sixth cell replaced entry 0";
    EXPECT_TRUE(IsW6BattleMaskCell(map.PartA(), 2, 6, 7));
    EXPECT_EQ(GetCellLandscapeBits(map.PartA(), W7Layout::W6, 2, 6, 7), 8) << "W6 has no mask 4";
    // The neighbouring quadrants 1 and 3 have lists of their own, which an overflow in quadrant 2
    // must not reach.
    EXPECT_FALSE(IsW6BattleMaskCell(map.PartA(), 1, 6, 7));
    EXPECT_FALSE(IsW6BattleMaskCell(map.PartA(), 3, 6, 7));
    map.SetCellFlags({2, 6, 7}, 8, false);
    EXPECT_FALSE(IsW6BattleMaskCell(map.PartA(), 2, 6, 7));
    // Clearing one cell removes its own entry and leaves the others in place.
    EXPECT_TRUE(IsW6BattleMaskCell(map.PartA(), 2, 5, 5));
}

TEST_P(MapsOfBothGames, FeatureCodesChangeOnlyTheirOwnBits) {
    W7Map map = LoadMap(w6(), {});
    Bytes before(map.PartA(), map.PartA() + map.Dims().partASize);
    // 127 is wider than a code. W6 keeps the low four bits, 15, and W7 the low six, 63.
    map.SetCellTerrain({3, 5, 2}, 64 + 63);
    EXPECT_EQ(map.GetCellTerrain(3, 5, 2), w6() ? 15 : 63);
    int changed = 0;
    for (int i = 0; i < map.Dims().partASize; ++i)
        changed += before[std::size_t(i)] != map.PartA()[i];
    // A four-bit code stays within one byte, while a six-bit code may lie across two, so more
    // changed bytes would mean that other data was hit.
    EXPECT_LE(changed, w6() ? 1 : 2);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(map.GetCellTerrain(3, x, 2), x == 5 ? (w6() ? 15 : 63) : 0);
    }
    // Writes the cell next to the one set before, whose bits may share a byte with it.
    map.SetCellTerrain({3, 4, 2}, 9);
    EXPECT_EQ(map.GetCellTerrain(3, 5, 2), w6() ? 15 : 63);
    map.SetCellTerrain({99, 4, 2}, 9); // ignored, never written outside part A
}

TEST_P(MapsOfBothGames, MonsterSetsAreSharedByTheQuadrantsThatNameThem) {
    W7Map map = LoadMap(w6(), {});
    map.SetQuadrantMonsterSet(0, 2, 3);
    map.SetQuadrantMonsterSet(5, 1, 3);
    // The arguments are quadrant, place in the quadrant's list, monster index and value. Quadrants
    // 0 and 5 both name set 3, so the write made through quadrant 0 is read back through quadrant
    // 5.
    map.SetQuadrantSetMonster(0, 2, 4, 77);
    EXPECT_EQ(map.GetQuadrantSetMonsters(5, 1)[4], 77);
    EXPECT_EQ(map.GetQuadrantMonsterSet(5, 2), 0);
    map.SetQuadrantMonsterSet(6, 2, 15); // past the sets this map holds
    // A set number the map does not hold gives null, so callers must check before they index the
    // result.
    EXPECT_EQ(map.GetQuadrantSetMonsters(6, 2), nullptr);
}

TEST_P(MapsOfBothGames, AddingEventsKeepsTheTableOrdered) {
    W7Map empty = LoadMap(w6(), {});
    // The first event of an empty table goes into its last slot.
    EXPECT_EQ(empty.AddEvent({3, 1, 1}, kEventText), slots() - 1);
    EXPECT_EQ(empty.Slots().FirstSlot(3), slots() - 1);

    W7Map map = LoadMap(w6(), {{6, 0, 0, 16}, {6, 2, 2, 16}});
    int s = slots() - 2;
    ASSERT_EQ(map.Slots().FirstSlot(6), s);
    // Making room moves the events below the insertion point down by one. Quadrant 5 sorts before
    // quadrant 6, so the new event goes into the free slot below, and quadrant 6 keeps its start.
    EXPECT_EQ(map.AddEvent({5, 7, 7}, kEventText), s - 1);
    EXPECT_EQ(map.Slots().FirstSlot(5), s - 1);
    EXPECT_EQ(map.Slots().FirstSlot(6), s);
    ExpectOrdered(map);

    W7Map cell = LoadMap(w6(), {{2, 1, 1, 16, 1}, {2, 1, 1, 16, 2}, {2, 1, 1, 16, 3}});
    int end = 0;
    int first = cell.FindCellEvents({2, 1, 1}, end);
    int plain = cell.AddEvent({2, 1, 1}, kEventFight);
    EXPECT_EQ(plain, first) << "without a hint it lands right after the first event";
    // Event 1 moved down to first - 1 and the new event took its old slot, so the cell's run now
    // begins one slot earlier.
    EXPECT_EQ(cell.Slots().Data1(plain - 1), 1);
    first = cell.FindCellEvents({2, 1, 1}, end);
    // The hint names the slot the new event should get. The run's end stays where it was, because
    // the earlier events move down instead.
    int last = cell.AddEvent({2, 1, 1}, kEventLoot, end - 1);
    EXPECT_EQ(last, end - 1);
    EXPECT_EQ(cell.FindCellEvents({2, 1, 1}, end), first - 1);
    EXPECT_EQ(end - 1, last);
    // A hint past the run would split it: the first event's place is taken instead.
    int past = cell.AddEvent({2, 1, 1}, kEventLoot, end);
    EXPECT_GE(past, 0);
    ExpectOrdered(cell);
}

TEST_P(MapsOfBothGames, AFullTableRefusesNewEvents) {
    std::vector<FixtureEvent> all(std::size_t(slots()), FixtureEvent{1, 2, 3, 16});
    W7Map map = LoadMap(w6(), all);
    Bytes before(map.PartB(), map.PartB() + map.Dims().partBSize);
    EXPECT_EQ(map.AddEvent({0, 0, 0}, kEventText), -1);
    // The third argument takes the whole cell, the fourth copies instead of moving. A copy needs a
    // free slot, so a full table refuses it.
    EXPECT_EQ(map.MoveOrCopyEvents(slots() - 1, {0, 0, 0}, false, true), -1);
    // A refused call must leave part B exactly as it was, with no half-made shift.
    EXPECT_EQ(Bytes(map.PartB(), map.PartB() + map.Dims().partBSize), before);
    EXPECT_GE(map.MoveOrCopyEvents(slots() - 1, {0, 0, 0}, false, false), 0) << "a move frees its slot first";
    ExpectOrdered(map);
}

TEST_P(MapsOfBothGames, DeletingEvents) {
    W7Map map = LoadMap(w6(), {{1, 0, 0, 16}, {4, 1, 1, 16, 11}, {4, 1, 2, 16, 12}, {7, 0, 0, 16}});
    int n = slots();
    ASSERT_TRUE(map.DeleteEvent(n - 1));
    // 255 is the start value of a quadrant without events.
    EXPECT_EQ(map.Slots().FirstSlot(7), 255) << "the only event of a quadrant, in the last slot";
    // Now quadrant 1 is at n - 3 and quadrant 4 at n - 2, n - 1: delete quadrant 4's first event.
    ASSERT_TRUE(map.DeleteEvent(n - 2));
    EXPECT_EQ(map.Slots().FirstSlot(4), n - 1);
    // Data 12 was in the last slot already. Deleting the event before it moves quadrant 1 up into
    // the gap.
    EXPECT_EQ(map.Slots().Data1(n - 1), 12);
    EXPECT_EQ(map.Slots().FirstSlot(1), n - 2) << "lower events move up by one";
    EXPECT_EQ(map.Slots().RawType(n - 3), 0) << "the old first used slot is cleared";
    EXPECT_FALSE(map.DeleteEvent(0)) << "a free slot";
    ExpectOrdered(map);
}

TEST_P(MapsOfBothGames, CopyingAndMovingWholeCells) {
    std::vector<FixtureEvent> events = {
        {0, 1, 1, 16, 1}, {0, 1, 1, 16, 2}, {0, 1, 1, 16, 3}, {3, 4, 4, 16, 8}, {3, 4, 4, 16, 9}};
    W7Map map = LoadMap(w6(), events);
    int end = 0;
    int first = map.FindCellEvents({0, 1, 1}, end);
    int placed = map.MoveOrCopyEvents(first, {3, 4, 4}, true, true);
    ASSERT_GE(placed, 0);
    first = map.FindCellEvents({3, 4, 4}, end);
    ASSERT_EQ(end - first, 5);
    std::vector<int> data;
    for (int s = first; s < end; ++s)
        data.push_back(map.Slots().Data1(s));
    // The copied events go behind those already in the target cell and keep their own order.
    EXPECT_EQ(data, (std::vector<int>{8, 9, 1, 2, 3}));
    ExpectOrdered(map);

    // The slot must be looked up again: the copy put three events into a higher quadrant and so
    // moved these down.
    first = map.FindCellEvents({0, 1, 1}, end);
    EXPECT_EQ(map.MoveOrCopyEvents(first, {0, 1, 1}, true, false), -1) << "onto its own cell";
    EXPECT_EQ(map.MoveOrCopyEvents(first, {0, 1, 1}, false, false), -1);
    EXPECT_EQ(map.MoveOrCopyEvents(first, {0, 1, 1}, true, true), -1);
    ASSERT_GE(map.MoveOrCopyEvents(first, {9, 0, 7}, true, false), 0);
    // After a move the source cell has no events left, which is reported as -1.
    EXPECT_EQ(map.FindCellEvents({0, 1, 1}, end), -1);
    first = map.FindCellEvents({9, 0, 7}, end);
    EXPECT_EQ(end - first, 3);
    ExpectOrdered(map);
}

TEST_P(MapsOfBothGames, KindsOfRawType7AndDefaults) {
    W7Map map = LoadMap(w6(), {{0, 0, 0, 7, 0, 0, 0x0103},
                               {0, 0, 1, 7, 0, 0, 0x0003},
                               {0, 0, 2, 7, 0, 0, 0x0021},
                               {0, 0, 3, 7, 0, 0, 0},
                               {0, 0, 4, 20}});
    int n = slots();
    // The five events fill the last five slots in the order given. Raw type 7 stands for several
    // kinds, told apart by its data value: 0x0103, 0x0003, 0x0021 and 0 each give a different one.
    // Raw type 20 has no kind.
    EXPECT_EQ(map.GetEventKind(n - 5), kEventSecretButton);
    EXPECT_EQ(map.GetEventKind(n - 4), kEventWallInverter);
    EXPECT_EQ(map.GetEventKind(n - 3), kEventLockedDoor);
    EXPECT_EQ(map.GetEventKind(n - 2), kEventNoPathAnomalies);
    EXPECT_EQ(map.GetEventKind(n - 1), kEventNone);
    for (int kind = kEventTeleporter; kind < kEventNone; ++kind) {
        // AddEvent must write a raw type and defaults from which the same kind is read back. The
        // modulo keeps x within 0 to 7, so kinds that are 8 apart share a cell.
        int s = map.AddEvent({1, kind % 8, 3}, kind);
        EXPECT_EQ(map.GetEventKind(s), kind) << kind;
    }
    EXPECT_FALSE(IsMapKindAvailable(kEventLadder, W7Layout::W6));
    EXPECT_TRUE(IsMapKindAvailable(kEventLadder, W7Layout::W7));
    EXPECT_FALSE(IsMapKindAvailable(16, W7Layout::W7));
    // The same kind has a different name in each game, so a name can't be looked up without the
    // layout.
    EXPECT_EQ(GetMapEventKindName(kEventQuestionOrTimeCheck, W7Layout::W6), L"Question");
    EXPECT_EQ(GetMapEventKindName(kEventQuestionOrTimeCheck, W7Layout::W7), L"Time Check");
    EXPECT_EQ(GetMapEventKindName(kEventSkillTest, W7Layout::W7), L"Skill Test");
    EXPECT_EQ(GetMapEventKindName(kEventNone, W7Layout::W7), L"");
}

// Serves the test maps from memory, so links between maps can be followed in both directions.
struct Maps : W7MapSource {
    std::vector<Bytes> a, b;
    int MapCount() const override { return int(a.size()); }
    bool GetMapParts(int map, const std::uint8_t*& pa, const std::uint8_t*& pb) const override {
        if (map < 0 || map >= MapCount())
            return false;
        pa = a[std::size_t(map)].data();
        pb = b[std::size_t(map)].data();
        return true;
    }
};

TEST(W7Map, LinksOfTeleportersAndLadders) {
    // Packs a cell the way event targets are stored: code(2, 3, 3) is 2 * 64 + 3 * 8 + 3 = 155.
    auto code = [](int q, int x, int y) { return std::uint16_t(q * 64 + y * 8 + x); };
    Maps maps;
    std::vector<std::vector<FixtureEvent>> events = {
        // Map 0: a two-way pair, a teleporter onto itself, a ladder to map 1, one to the ending sequence.
        {{0, 1, 1, 1, 0, 0, code(2, 3, 3), 0, 0},
         {2, 3, 3, 1, 0, 0, code(0, 1, 1), 0, 0},
         {4, 0, 0, 1, 0, 0, code(4, 0, 0), 0, 0},
         {5, 5, 5, 15, 0, 0, code(1, 2, 2), 0, 1},
         {6, 6, 6, 15, 0, 0, code(1, 2, 2), 0, 255}},
        {{1, 2, 2, 16}},
    };
    for (const auto& e : events) {
        maps.a.push_back(fixtures::BuildMapPartA(false, Grid(16)));
        maps.b.push_back(fixtures::BuildMapPartB(false, e));
    }
    W7Map map(W7Layout::W7);
    // The source is set before Load, so it is there when the links are worked out.
    map.SetSource(&maps);
    map.Load(maps.a[0].data(), maps.b[0].data(), 0, false);
    std::vector<int> kinds;
    for (const W7MapLink& link : map.Links())
        kinds.push_back(link.kind);
    // The kinds are 0 for a teleporter link within the map and 2 for a ladder to another map. Two
    // teleporters that point at each other count as one link.
    EXPECT_EQ(kinds, (std::vector<int>{0, 0, 2}))
        << "one two-way pair, one self link, one ladder; no ending link";
    W7MapCellPos out;
    int target = -1;
    ASSERT_TRUE(map.GetLinkTarget({0, 1, 1}, out, target));
    EXPECT_EQ(out, (W7MapCellPos{2, 3, 3}));
    // The target map is given separately from the cell, as the ladder at (5, 5, 5) leads to map 1.
    ASSERT_TRUE(map.GetLinkTarget({5, 5, 5}, out, target));
    EXPECT_EQ(target, 1);
    // A ladder with map number 255 leads to no cell, so there is no target to return.
    EXPECT_FALSE(map.GetLinkTarget({6, 6, 6}, out, target));

    W7Map other(W7Layout::W7);
    other.SetSource(&maps);
    other.Load(maps.a[1].data(), maps.b[1].data(), 1, false);
    ASSERT_EQ(other.Links().size(), 1u);
    // Map 1 has no ladder itself. Kind 3 is the arriving end of map 0's ladder, found through the
    // source, and its target leads back to where the ladder starts.
    EXPECT_EQ(other.Links()[0].kind, 3);
    ASSERT_TRUE(other.GetLinkTarget({1, 2, 2}, out, target));
    EXPECT_EQ(target, 0);
    EXPECT_EQ(out, (W7MapCellPos{5, 5, 5}));

    // With five events in the table this is the first of them, the teleporter at (0, 1, 1).
    int slot = map.Dims().slots - 5;
    // Reading Links above brought them up to date. A change to data 2 leaves them valid, while a
    // change to the extra value marks them dirty.
    EXPECT_FALSE(map.AreLinksDirty());
    map.SetEventData2(slot, 5);
    EXPECT_FALSE(map.AreLinksDirty());
    map.SetEventExtra(slot, 0);
    EXPECT_TRUE(map.AreLinksDirty());
}

TEST_P(MapsOfBothGames, DamagedEventTablesAreReportedAndStayInBounds) {
    Bytes a = fixtures::BuildMapPartA(w6(), {});
    Bytes b = fixtures::BuildMapPartB(w6(), {{1, 1, 1, 16}});
    // The start slots of the quadrants follow the 12-byte slots, one byte each. For W7 this is
    // byte 240 * 12 + 2 = 2882, and 250 is past the last slot in both games.
    b[std::size_t(slots() * 12 + 2)] = 250; // quadrant 2 "starts" past the table
    W7Map map(w6() ? W7Layout::W6 : W7Layout::W7);
    std::wstring error;
    EXPECT_FALSE(map.Load(a.data(), b.data(), 3, false, &error));
    EXPECT_NE(error.find(L"quadrant 2"), std::wstring::npos);
    int end = 0;
    // Load has returned false, but the map can still be used, and the damaged quadrant is treated
    // as having no events for this cell.
    EXPECT_EQ(map.FindCellEvents({2, 0, 0}, end), -1);
    // The results of these calls are not compared. They are here to run over the damaged start
    // value, which must not lead them outside the table.
    map.AddEvent({2, 0, 0}, kEventText);
    map.DeleteEvent(slots() - 1);
    map.Links();
}

// Random edit sequences against the order rules.
TEST_P(MapsOfBothGames, RandomEditSequencesKeepTheOrderRules) {
    // Fixed seeds, one per game, so that a failing sequence comes up again in the next run.
    std::mt19937 random(w6() ? 61u : 71u);
    W7Layout layout = w6() ? W7Layout::W6 : W7Layout::W7;
    int quadrants = w6() ? 12 : 16;
    for (int round = 0; round < 40; ++round) {
        W7Map map = LoadMap(w6(), {});
        for (int step = 0; step < 400; ++step) {
            auto cell = [&] {
                // x and y stay within 0 to 2. With nine cells per quadrant, many events meet on
                // the same cell, and the rules for runs of events get exercised.
                return W7MapCellPos{int(random() % quadrants), int(random() % 3), int(random() % 3)};
            };
            int first = GetFirstUsedSlot(map.PartB(), layout);
            int used = slots() - first;
            // An empty table gives -1 and skips the modulo by zero. The cases below that need an
            // event test for it.
            int pick = used ? first + int(random() % used) : -1;
            switch (random() % 6) {
            case 0:
            case 1: {
                int kind = kEventTeleporter + int(random() % 27);
                // The hint runs from -1 to slots(), so it also covers no hint at all, slots of
                // other cells and one slot past the table.
                int hint = int(random() % (slots() + 2)) - 1;
                map.AddEvent(cell(), kind, hint);
                break;
            }
            case 2:
                if (pick >= 0)
                    map.DeleteEvent(pick);
                break;
            case 3:
                // The two slots may be the same or belong to different cells or quadrants, and the
                // order must hold in each case.
                if (pick >= 0)
                    map.SwapEvents(pick, first + int(random() % used));
                break;
            // Takes two of the six numbers, as adding does. Source and target can be the same
            // cell, and the two flags are drawn at random, so refused calls are part of the
            // sequence.
            default:
                if (pick >= 0)
                    map.MoveOrCopyEvents(pick, cell(), random() % 2, random() % 2);
                break;
            }
            std::wstring why;
            // Checked after each step and not at the end of a round, so the message names the step
            // that broke the order.
            ASSERT_TRUE(CheckEventTable(map.PartB(), layout, &why))
                << "round " << round << " step " << step << ": " << std::string(why.begin(), why.end());
        }
    }
}

// Runs the suite for both values and names the runs W6 and W7 instead of by number.
INSTANTIATE_TEST_SUITE_P(Games, MapsOfBothGames, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "W6" : "W7"; });

} // namespace
