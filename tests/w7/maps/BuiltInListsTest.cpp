// Constant lists of the game programs and the wall-shape tests of a cell.

#include "w7/maps/BuiltInLists.h"
#include "w7/maps/WallShapes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the per-game constant lists against literal lengths, entries and spell numbers, and the
// two wall-shape predicates against a table of four-sided cells. A list getter returns a pointer
// and writes the size through its int argument, so the two results have to be used together.
// ListOf joins them into a vector, which lets a whole list be compared in one step and turns a
// length of 0 into an empty vector.
std::vector<int> ListOf(const std::int32_t* list, int length) {
    return std::vector<int>(list, list + length);
}

TEST(BuiltInLists, ItemListExistsOnlyInW7WithItemZeroFirst) {
    // Starts at -1 so that the 0 expected below proves the getter writes the length even when it
    // returns null.
    int length = -1;
    EXPECT_EQ(GetW7FixedItemList(GameKind::W6, length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(GetW7FixedItemList(GameKind::W8, length), nullptr);
    const std::int32_t* list = GetW7FixedItemList(GameKind::W7Gold, length);
    // Fatal on purpose, because the indexing below would read out of bounds on a shorter list.
    ASSERT_EQ(length, 39);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[12], 411);
    EXPECT_EQ(list[13], 499);
    EXPECT_EQ(list[38], 491);
    EXPECT_TRUE(IsInFixedList(list, length, 0));
    // 412 lies between the neighbours 411 and 499, so a lookup that tested ranges instead of exact
    // entries would fail here.
    EXPECT_FALSE(IsInFixedList(list, length, 412));
}

TEST(BuiltInLists, SummonListsPerGameWithTheirSpells) {
    struct Case {
        GameKind game;
        int list;
        std::vector<int> monsters;
        int spell;
    };
    const Case cases[] = {
        {GameKind::W6, 0, {210, 214, 216, 218, 219, 220, 221, 222, 223}, 59},
        {GameKind::W7Dos, 0, {218, 219, 220, 221, 222, 223}, 71},
        {GameKind::W6, 1, {212, 213, 214, 215, 216, 217}, 45},
        {GameKind::W7Gold, 1, {212, 213, 214, 215, 216, 217}, 55},
        {GameKind::W6, 2, {200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211}, 71},
        {GameKind::W7Dos, 2, {200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211}, 85},
        {GameKind::W8, 0, {}, -1},
        {GameKind::W8, 2, {}, -1},
    };
    for (const Case& c : cases) {
        // Reset for each row so that no length carries over from the previous game.
        int length = -1;
        const std::int32_t* list = GetFixedMonsterList(c.game, c.list, length);
        EXPECT_EQ(ListOf(list, length), c.monsters) << int(c.game) << " list " << c.list;
        EXPECT_EQ(GetFixedMonsterListSpell(c.game, c.list), c.spell);
    }
    int length = -1;
    EXPECT_EQ(GetFixedMonsterList(GameKind::W7Dos, 3, length), nullptr);
    EXPECT_EQ(length, 0);
}

TEST(BuiltInLists, W7MonsterListKeepsTheProgramOrder) {
    int length = 0;
    const std::int32_t* list = GetW7FixedMonsterList(GameKind::W7Dos, length);
    ASSERT_EQ(length, 36);
    // 86 stands before 85, so sorting the table would break this check.
    EXPECT_EQ(list[21], 86);
    EXPECT_EQ(list[22], 85);
    EXPECT_EQ(list[35], 105);
    // length still holds 36 here, so the next check shows that a refused game overwrites it with
    // 0.
    EXPECT_EQ(GetW7FixedMonsterList(GameKind::W6, length), nullptr);
    EXPECT_EQ(length, 0);
}

TEST(BuiltInLists, ClassIconsPerGame) {
    EXPECT_EQ(GetClassIconIndex(GameKind::W6, 0), 54);
    EXPECT_EQ(GetClassIconIndex(GameKind::W6, 13), 22);
    EXPECT_EQ(GetClassIconIndex(GameKind::W7Dos, 3), 0);
    EXPECT_EQ(GetClassIconIndex(GameKind::W7Gold, 6), 122);
    // Class 14 is one past the highest class tested. The marker for no icon is -1 because 0 is a
    // real icon, as class 3 shows.
    EXPECT_EQ(GetClassIconIndex(GameKind::W7Dos, 14), -1);
    EXPECT_EQ(GetClassIconIndex(GameKind::W7Dos, -1), -1);
    EXPECT_EQ(GetClassIconIndex(GameKind::W8, 0), -1);
}

TEST(WallShapes, OneSideAndCorner) {
    struct Case {
        W7MapCellWalls walls; // west, north, east, south
        // a is the code looked for, b the code the remaining sides must hold. Walls 4, 2, 4, 4
        // with a = 2 and b = 4 have one such side; three sides of 2 match neither shape.
        int a, b;
        bool oneSide, corner;
    };
    const Case cases[] = {
        {{4, 2, 4, 4}, 2, 4, true, false},
        {{2, 4, 4, 4}, 2, 4, true, false},
        {{4, 4, 4, 2}, 2, 4, true, false},
        {{4, 2, 2, 4}, 2, 4, false, true},
        {{2, 2, 4, 4}, 2, 4, false, true}, // west and north meet
        {{4, 4, 2, 2}, 2, 4, false, true},
        {{2, 4, 2, 4}, 2, 4, false, false}, // opposite sides are no corner
        {{4, 4, 4, 4}, 2, 4, false, false},
        {{3, 3, 3, 3}, 3, 3, true, true}, // a = b: all four hold it
        {{3, 3, 1, 3}, 3, 3, false, false},
        {{2, 2, 2, 4}, 2, 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.walls.west << c.walls.north << c.walls.east << c.walls.south);
        EXPECT_EQ(IsWallShapeOneSide(c.walls, c.a, c.b), c.oneSide);
        EXPECT_EQ(IsWallShapeCorner(c.walls, c.a, c.b), c.corner);
    }
}

} // namespace
