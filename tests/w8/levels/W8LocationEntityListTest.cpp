#include "w8/levels/W8LocationEntityList.h"

#include "tests/fixtures/W8LevelFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelWPT.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(Rows(19, source), (Rows_{{"flicker", 1}, {"lamp1", 2}}));
    // Triggers of the kind asked for, numbered in the whole list; named points by name only.
    for (const auto& [text, index] : Rows(21, source))
        EXPECT_GE(index, 0) << text;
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
