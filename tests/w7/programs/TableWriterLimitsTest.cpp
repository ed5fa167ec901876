#include "w7/programs/W7GameTables.h"

#include "platform/ByteOrder.h"
#include "tests/fixtures/W7ProgramFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Moves the code-segment offsets of the mana switch's case table so that its first case sits at `first`
// (the cases keep their distances, so the file reads the same).
Bytes RebasedManaOverlay(int first) {
    std::vector<std::vector<int>> mana(14, std::vector<int>{1, 2, 2, 3, 1, 4});
    Bytes file = fixtures::BuildManaOverlay(false, mana);
    const Bytes dispatch = {0x3D, 0x0E, 0x00, 0x73, 0x08, 0xD1, 0xE3, 0x2E, 0xFF, 0xA7};
    auto at = std::search(file.begin(), file.end(), dispatch.begin(), dispatch.end());
    EXPECT_NE(at, file.end());
    std::uint8_t* table = file.data() + (at - file.begin()) - 28;
    const int shift = first - vl::LoadU16(table);
    for (int c = 0; c < 14; ++c)
        vl::StoreU16(table + 2 * c, std::uint16_t(vl::LoadU16(table + 2 * c) + shift));
    return file;
}

TEST(TableWriterLimits, CaseOffsetsBeyondOneCodeSegmentAreRefused) {
    W7GameTables t;
    W7ProgramGame game;
    game.kind = kGameW7Dos;
    t.SetGame(game);
    // Offsets in the upper half of the segment are ordinary code offsets.
    Bytes high = RebasedManaOverlay(0x9000);
    ASSERT_EQ(t.LoadManaAndSpells(high, 1), 0u);
    t.classManaRegen[0] = 5;
    EXPECT_EQ(t.SaveManaAndSpells(high, 1), 1);

    // Cases that would end past 64 KB cannot be addressed by 16-bit code: nothing is written.
    Bytes edge = RebasedManaOverlay(0xFF80);
    const Bytes before = edge;
    EXPECT_EQ(t.SaveManaAndSpells(edge, 1), 0);
    EXPECT_EQ(edge, before);
}

} // namespace
