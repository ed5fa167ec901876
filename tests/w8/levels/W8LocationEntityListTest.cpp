/*
 * Checks the lists of a location's entities against file images built in memory. One helper turns
 * a description into a parsed level, another flattens the listed rows to pairs of text and index,
 * so a whole list compares in one line. A row's index points into the level's own list, so a
 * skipped entry does not renumber the others.
 */
#include "w8/levels/W8LocationEntityList.h"

#include "tests/fixtures/W8LevelFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/levels/StsTexts.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LevelWPT.h"

#include <gtest/gtest.h>

namespace {

// Attach hands over the image and SetBuffer then parses that same image, so the order matters.
CW8LevelPVL Pvl(const fixtures::PvlFileSpec& desc) {
    CW8LevelPVL pvl;
    EXPECT_TRUE(pvl.Attach(fixtures::PvlFile(desc), 0));
    EXPECT_TRUE(pvl.SetBuffer(pvl.Image()));
    return pvl;
}

std::vector<std::pair<std::string, std::int32_t>> Rows(int kind, const W8LocationEntitySource& source) {
    std::vector<std::pair<std::string, std::int32_t>> rows;
    for (const W8LocationEntityRow& row : ListLocationEntities(kind, source))
        rows.emplace_back(row.text, row.index);
    return rows;
}

TEST(W8LocationEntityListTest, TheSunAndWayPointZeroAreNeverListed) {
    fixtures::PvlFileSpec desc = fixtures::SmallPvlSpec();
    // The sun first: the first light listed is number 1.
    std::swap(desc.lights[0], desc.lights[2]);
    const CW8LevelPVL pvl = Pvl(desc);
    W8LocationEntitySource source;
    source.pvl = &pvl;
    using Rows_ = std::vector<std::pair<std::string, std::int32_t>>;
    // The swap put the sun in slot 0, so the rows start at 1.
    EXPECT_EQ(Rows(19, source), (Rows_{{"flicker", 1}, {"lamp1", 2}}));
    // Triggers of the kind asked for, numbered in the whole list; named points by name only.
    for (const auto& [text, index] : Rows(21, source))
        EXPECT_GE(index, 0) << text;
    // Kinds 21 and 40 divide the triggers between them, so their row counts must add up to the
    // full count.
    EXPECT_EQ(Rows(21, source).size() + Rows(40, source).size(), std::size_t(pvl.Triggers().count));
    for (const auto& [text, index] : Rows(14, source))
        EXPECT_EQ(index, -1) << text;
    EXPECT_EQ(Rows(16, source), (Rows_{{"glow", 0}})) << "the dummy halo is not listed";

    CW8LevelWPT wpt;
    ASSERT_TRUE(wpt.SetBuffer(fixtures::W8WptFile(
        {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0}}, {{0, 0, 0, 0, 0}}, {})));
    source.wpt = &wpt;
    EXPECT_EQ(Rows(27, source), (Rows_{{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}}));
    EXPECT_TRUE(ListLocationEntities(27, {}).empty()) << "no file, no rows";
}

} // namespace

namespace {

TEST(W8LocationEntityListTest, MonsterGroupsListTheirTextsAndTheirOwnMonstersOnly) {
    fixtures::StsFileSpec desc;
    desc.nextGroup = 3;
    desc.nextMonster = 4;
    desc.groups = {{1, 3}, {2, 5}};
    // The third value is the group id: monsters 0 and 2 belong to group 1, monster 1 to group 2.
    desc.monsters = {{7, 1, 1, 3, 500, 1000, 1500, true}, {7, 2, 2, 5}, {7, 3, 1, 3, -250, 0, 0}};
    CW8LevelSTS sts;
    sts.Attach({}, 0);
    ASSERT_TRUE(sts.SetBuffer(fixtures::W8StsFile(desc)));

    EXPECT_EQ(sts.GetMonsterGroupText(0), L"");
    EXPECT_EQ(sts.GetMonsterGroupText(9), L"<Error: Monster Group Not Found!>");
    const std::vector<W8MonsterGroupRow> groups = ListMonsterGroups(sts);
    ASSERT_EQ(groups.size(), 2u);
    // No game is connected, so the monster type has no name here.
    EXPECT_EQ(groups[1].text, L"[2] <Invalid Entity> {id 5}");
    EXPECT_EQ(groups[1].group, 1);

    const std::vector<W8GroupMonsterRow> monsters = ListGroupMonsters(sts, 0);
    ASSERT_EQ(monsters.size(), 2u);
    EXPECT_EQ(monsters[0].monster, 0);
    EXPECT_EQ(monsters[1].monster, 2);
    // Stored 500, 1000, 1500 are divided by 500 and the last two swapped, which gives 1, 3, 2.
    EXPECT_EQ(monsters[0].cells[1], L"{1.0000, 3.0000, 2.0000}") << "x, z, y in edited units";
    EXPECT_EQ(monsters[0].cells[2], GetAttitudeName(1));
    EXPECT_EQ(monsters[0].cells[3], L"guard.msf");
    EXPECT_EQ(monsters[1].cells[3], L"");
    // The argument is a list index, not an id: 2 lies past the two groups although one of them has
    // id 2.
    EXPECT_TRUE(ListGroupMonsters(sts, 2).empty());
}

} // namespace
