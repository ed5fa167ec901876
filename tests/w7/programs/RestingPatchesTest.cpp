// Resting and Resting Mana Recovery on synthetic overlays: the record fields follow the displacement
// found, a patched maze overlay with an unpatched creation overlay still gets the creation step, and a
// query of patched files writes nothing.

#include "w7/programs/RestingPatches.h"

#include "platform/ByteOrder.h"
#include "tests/w7/programs/SyntheticPatchTables.h"

namespace {

using fixtures::Bytes;
using fixtures::Step;

// Builds two synthetic overlays and runs the patches on them through the engine. Patch 34 has two
// steps in two files, hours in vmaze.ovr and setup in vpcmk.ovr; patch 35 has the single step
// mana, also in vmaze.ovr. The Step pointers stay in use after later AddStep calls, so the base
// fixture must keep each Step at a fixed address.
class Resting : public fixtures::SyntheticPatchTest {
protected:
    void SetUp() override {
        SetUpGame(kGameW7Dos);
        hours = &AddStep(kPatchOnW7Dos, L"\\vmaze.ovr", kRestingSearchSize, kRestingTemplateSize, {2},
                         {5, 10, 29}, 0xC4);
        setup = &AddStep(kPatchOnW7Dos, L"\\vpcmk.ovr", kRestingSetupSearchSize, kRestingSetupTemplateSize,
                         {5, 10, 11, 23, 24}, {4, 5, 17, 22, 23, 26, 27}, 0xC6);
        mana = &AddStep(kPatchOnW7Dos, L"\\vmaze.ovr", kRestingManaSearchSize, kRestingManaTemplateSize,
                        {8, 13, 14}, {4, 9, 10, 13, 14, 25, 26, 38, 48, 49, 52, 53, 62, 63}, 0xC8);
        Install(34, {hours, setup});
        Install(35, {mana});
        maze = Filler(600, 0xC4, 0xC8);
        Plant(maze, kHours, *hours, {{2, 0xF2}});
        // Template byte 5 must later hold this byte. The word at 80 is c + 576 with c = 1000, and
        // the test expects c + 567, c + 36 and c + 371 derived from it.
        maze[kHours + 37] = 0x37;
        vl::StoreU16(&maze[kHours + 80], 1000 + 576);
        Plant(maze, kMana, *mana, {{8, 0xF8}, {13, 0x00}, {14, 0x05}}); // c + 352 = 0x500
        fixtures::WriteFile(path("vmaze.ovr"), maze);
        make = Filler(300, 0xC6, 0xC7);
        Plant(make, kSetup, *setup, {{5, 0xF5}, {10, 0x48}, {11, 0x02}});
        vl::StoreU16(&make[kSetup + 23], 100); // the game's CALL at 22 leads to kSetup + 125
        fixtures::WriteFile(path("vpcmk.ovr"), make);
    }
    static constexpr std::size_t kHours = 100, kMana = 300, kSetup = 100;
    Step *hours = nullptr, *setup = nullptr, *mana = nullptr;
    Bytes maze, make;
};

TEST_F(Resting, FieldsFollowTheFoundDisplacement) {
    EXPECT_EQ(ApplyPatch(34, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(34, kPatchFlagApply), kPatchApplied);
    EXPECT_EQ(ApplyPatch(35, kPatchFlagApply), kPatchApplied);
    const Bytes z = fixtures::ReadFile(path("vmaze.ovr"));
    EXPECT_EQ(z[kHours + 5], 0x37);
    EXPECT_EQ(z[kHours + 10], 0xF2);
    EXPECT_EQ(vl::LoadU16(&z[kHours + 45]), 1000 + 567);
    EXPECT_EQ(vl::LoadU16(&z[kHours + 61]), 1000 + 36);
    EXPECT_EQ(vl::LoadU16(&z[kHours + 70]), 1000 + 371);
    EXPECT_EQ(z[kMana + 38], 0xF8);
    // Here c is 0x500 - 352 = 928, so the words are 928 + 370 = 1298 and 928 + 40 = 968.
    EXPECT_EQ(vl::LoadU16(&z[kMana + 13]), 0x500 - 352 + 370);
    EXPECT_EQ(vl::LoadU16(&z[kMana + 62]), 0x500 - 352 + 40);
    ExpectUnchangedOutside(maze, z, kHours, kMana + kRestingManaTemplateSize);
    const Bytes m = fixtures::ReadFile(path("vpcmk.ovr"));
    // A near CALL counts from the instruction behind it. Its operand moves from 23 to 4, so the
    // displacement has to grow from 125 - 25 = 100 to 125 - 6 = 119.
    EXPECT_EQ(kSetup + 6 + std::int16_t(vl::LoadU16(&m[kSetup + 4])), kSetup + 125)
        << "the call keeps its target";
    EXPECT_EQ(m[kSetup + 17], 0xF5);
    EXPECT_EQ(vl::LoadU16(&m[kSetup + 33]), 0x0248 - 9);
    EXPECT_EQ(vl::LoadU16(&m[kSetup + 43]), 0x0248);
    ExpectUnchangedOutside(make, m, kSetup, kSetup + kRestingSetupTemplateSize);
    for (int id : {34, 35})
        EXPECT_EQ(ApplyPatch(id, kPatchFlagQuery), kPatchAlreadyApplied) << id;
    EXPECT_EQ(fixtures::ReadFile(path("vmaze.ovr")), z);
}

TEST_F(Resting, APatchedMazeOverlayStillGetsTheCreationStep) {
    ASSERT_EQ(ApplyPatch(34, kPatchFlagApply), kPatchApplied);
    const Bytes patched = fixtures::ReadFile(path("vmaze.ovr"));
    fixtures::WriteFile(path("vpcmk.ovr"), make);
    EXPECT_EQ(ApplyPatch(34, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(34, kPatchFlagApply), kPatchApplied);
    EXPECT_EQ(fixtures::ReadFile(path("vmaze.ovr")), patched);
    EXPECT_NE(fixtures::ReadFile(path("vpcmk.ovr")), make);
}

} // namespace
