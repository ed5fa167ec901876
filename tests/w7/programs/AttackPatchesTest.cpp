// The attack count and missile weapon patch bodies on synthetic programs with synthetic tables: each
// filled field equals what the found code gives, nothing outside the written region changes, a second
// apply writes nothing, and a place that leads outside the file is a Patch Error without a write.

#include "w7/programs/AttackPatches.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/PatchTables.h"

#include "platform/ByteOrder.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7ProgramFixtures.h"
#include "tests/w7/programs/SyntheticPatchTables.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

namespace {

using Bytes = std::vector<std::uint8_t>;
using AttackPatches = fixtures::SyntheticPatchTest;
using fixtures::Step;

TEST_F(AttackPatches, AttacksPerRoundFillsItsTemplateAndOnlyTheRevertFlagTakesItBack) {
    SetUpGame(kGameW7Dos);
    Step& step = AddStep(kPatchOnW7Dos, L"\\vpops.ovr", kAttacksPerRoundSearchSize,
                         kAttacksPerRoundTemplateSize, {21, 26, 27, 33, 49, 54, 55}, {56, 61, 62}, 0xC4);
    Install(10, {&step});
    Bytes image = Filler(600, 0xC4, 0xC5);
    const std::size_t at = 200;
    vl::StoreU16(&image[at - 44], 0xFF00); // -256: the field displacement's base
    vl::StoreU16(&image[at - 2], 0x4321);  // the global pointer the code reads
    Plant(image, at, step,
          {{9, 7}, {21, 0xF6}, {49, 0xF6}, {26, 0x21}, {27, 0x43}, {54, 0x21}, {55, 0x43}, {33, 0x33}});
    fixtures::WriteFile(path("vpops.ovr"), image);

    EXPECT_EQ(ApplyPatch(10, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(10, kPatchFlagApply), kPatchApplied);
    const Bytes patched = fixtures::ReadFile(path("vpops.ovr"));
    ExpectUnchangedOutside(image, patched, at, at + kAttacksPerRoundTemplateSize);
    EXPECT_EQ(patched[at + 9], 7) << "W7 compares attack kind 7";
    EXPECT_EQ(vl::LoadU16(&patched[at + 52]), 584);
    EXPECT_EQ(patched[at + 56], 0xF6);
    EXPECT_EQ(vl::LoadU16(&patched[at + 61]), std::uint16_t(-256 + 195));

    EXPECT_EQ(ApplyPatch(10, kPatchFlagQuery), kPatchAlreadyApplied);
    // Applying again leaves the patched code as it is.
    EXPECT_EQ(ApplyPatch(10, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(fixtures::ReadFile(path("vpops.ovr")), patched);

    EXPECT_EQ(ApplyPatch(10, kPatchFlagRevert), kPatchReverted);
    const Bytes reverted = fixtures::ReadFile(path("vpops.ovr"));
    // The searched code comes back whole; the 16 template bytes behind it lie in a block the code jumps
    // over and keep the template.
    ExpectUnchangedOutside(image, reverted, at + kAttacksPerRoundSearchSize,
                           at + kAttacksPerRoundTemplateSize);
    EXPECT_EQ(ApplyPatch(10, kPatchFlagQuery), kPatchCanApply);
}

TEST_F(AttackPatches, AttacksPerRoundWithoutRoomBeforeTheCodeWritesNothing) {
    SetUpGame(kGameW6);
    Step& step = AddStep(kPatchOnW6, L"\\wpops.ovr", kAttacksPerRoundSearchSize, kAttacksPerRoundTemplateSize,
                         {21, 26, 27, 33, 49, 54, 55}, {56, 61, 62}, 0xC4);
    Install(10, {&step});
    struct Case {
        std::size_t at, size;
    };
    // The field base 44 bytes before the code is not in the file; the template runs past its end.
    for (Case c : {Case{30, 300}, Case{200, 200 + 90}}) {
        Bytes image = Filler(c.size, 0xC4, 0xC5);
        Plant(image, c.at, step, {{9, 5}, {33, 0x33}});
        fixtures::WriteFile(path("wpops.ovr"), image);
        EXPECT_EQ(ApplyPatch(10, kPatchFlagQuery), kPatchCanApply) << c.at;
        EXPECT_EQ(ApplyPatch(10, kPatchFlagApply), kPatchPatchError) << c.at;
        EXPECT_EQ(fixtures::ReadFile(path("wpops.ovr")), image) << c.at;
    }
}

TEST_F(AttackPatches, SwingsPerAttackKeepsTheGamesJumpTarget) {
    SetUpGame(kGameW6);
    Step& step = AddStep(kPatchOnW6, L"\\wmexe.ovr", kSwingsPerAttackSearchSize, kSwingsPerAttackTemplateSize,
                         {4, 5, 19, 20}, {5, 6, 29, 30}, 0xC4);
    Install(28, {&step});
    Bytes image = Filler(500, 0xC4, 0xC5);
    const std::size_t at = 100;
    Plant(image, at, step, {{4, 0x34}, {5, 0x12}, {19, 0x78}, {20, 0x56}, {31, 212}, {32, 0}});
    vl::StoreU16(&image[at + 39], std::uint16_t(250)); // JMP at 38 to at + 41 + 250
    image[at + 45] = 0x9A;
    fixtures::WriteFile(path("wmexe.ovr"), image);

    EXPECT_EQ(ApplyPatch(28, kPatchFlagApply), kPatchApplied);
    const Bytes patched = fixtures::ReadFile(path("wmexe.ovr"));
    ExpectUnchangedOutside(image, patched, at, at + kSwingsPerAttackTemplateSize);
    EXPECT_EQ(vl::LoadU16(&patched[at + 5]), 0x1234);
    EXPECT_EQ(vl::LoadU16(&patched[at + 23]), 212) << "W6 keeps the swings at 212";
    EXPECT_EQ(vl::LoadU16(&patched[at + 29]), 0x5678);
    EXPECT_EQ(vl::LoadU16(&patched[at + 44]), 208);
    EXPECT_EQ(at + 62 + std::int16_t(vl::LoadU16(&patched[at + 60])), at + 41 + 250);
    EXPECT_EQ(patched[at + 66], 0x9A);
    EXPECT_EQ(ApplyPatch(28, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(fixtures::ReadFile(path("wmexe.ovr")), patched);

    // A jump that leads out of the file.
    vl::StoreU16(&image[at + 39], std::uint16_t(5000));
    fixtures::WriteFile(path("wmexe.ovr"), image);
    EXPECT_EQ(ApplyPatch(28, kPatchFlagApply), kPatchPatchError);
    EXPECT_EQ(fixtures::ReadFile(path("wmexe.ovr")), image);
}

class MissileWeapons : public fixtures::SyntheticPatchTest {
protected:
    Step& PopsStep(int games, const wchar_t* file) {
        return AddStep(games, file, kMissileWeaponsSearchSize, kMissileWeaponsTemplateSize,
                       {5, 8, 9, 10, 22, 23, 36, 37, 40, 41}, {8, 12, 13, 22, 23, 28, 29, 35, 36}, 0xC6);
    }
};

TEST_F(MissileWeapons, ThePopsCheckFillsItsRegionUpToTheFailureExit) {
    SetUpGame(kGameW7Dos);
    Step& step = PopsStep(kPatchOnW7Dos, L"\\vpops.ovr");
    Install(9, {&step});
    struct Case {
        int length;
        int status;
    };
    // The region must hold the template before its failure exit, and its exits must be short jumps.
    for (Case c : {Case{120, kPatchApplied}, Case{92, kPatchPatchError}, Case{240, kPatchPatchError}}) {
        Bytes image = Filler(700, 0xC6, 0xC7);
        const std::size_t at = 150;
        vl::StoreU16(&image[at - 2], std::uint16_t(c.length));
        Plant(image, at, step,
              {{5, 0xEE}, {9, 0x10}, {10, 0xFF}, {22, 0x00}, {23, 0x60}, {40, 0x20}, {41, 0xFF}});
        fixtures::WriteFile(path("vpops.ovr"), image);
        EXPECT_EQ(ApplyPatch(9, kPatchFlagApply), c.status) << c.length;
        const Bytes patched = fixtures::ReadFile(path("vpops.ovr"));
        if (c.status != kPatchApplied) {
            EXPECT_EQ(patched, image) << c.length;
            continue;
        }
        ExpectUnchangedOutside(image, patched, at, at + std::size_t(c.length) - 5);
        EXPECT_EQ(vl::LoadU16(&patched[at + 1]), 12);
        EXPECT_EQ(vl::LoadU16(&patched[at + 4]), 584);
        EXPECT_EQ(patched[at + 8], 0xEE);
        EXPECT_EQ(vl::LoadU16(&patched[at + 12]), 0xFF10);
        EXPECT_EQ(vl::LoadU16(&patched[at + 22]), 0xFF20);
        EXPECT_EQ(vl::LoadU16(&patched[at + 28]), 0x6000);
        EXPECT_EQ(vl::LoadU16(&patched[at + 35]), 0x6000);
        EXPECT_EQ(patched[at + 44], 37);
        EXPECT_EQ(patched[at + 81], 125);
        EXPECT_EQ(at + 86 + patched[at + 85], at + std::size_t(c.length)) << "success exit";
        EXPECT_EQ(at + 88 + patched[at + 87], at + std::size_t(c.length) - 5) << "failure exit";
        for (std::size_t i = at + 88; i < at + std::size_t(c.length) - 5; ++i)
            EXPECT_EQ(patched[i], 0x90) << i;
        EXPECT_EQ(ApplyPatch(9, kPatchFlagApply), kPatchAlreadyApplied);
        EXPECT_EQ(fixtures::ReadFile(path("vpops.ovr")), patched);
    }
}

TEST_F(MissileWeapons, W6ChecksTheCharacterViewFirstAndStopsWhereItIsMissing) {
    SetUpGame(kGameW6);
    Step& view = AddStep(kPatchOnW6, L"\\wpcvw.ovr", kMissileWeaponsSearchSize, kMissileWeaponsTemplateSize,
                         {2, 3, 13, 16, 34}, {8, 12, 13, 22, 23, 28, 29, 35, 36}, 0xC8);
    Step& pops = PopsStep(kPatchOnW6, L"\\wpops.ovr");
    Install(9, {&view, &pops});
    Bytes popsImage = Filler(400, 0xC6, 0xC7);
    vl::StoreU16(&popsImage[98], 110);
    Plant(popsImage, 100, pops, {});
    fixtures::WriteFile(path("wpops.ovr"), popsImage);
    fixtures::WriteFile(path("wpcvw.ovr"), Filler(400, 0xC8, 0xC9));
    EXPECT_EQ(ApplyPatch(9, kPatchFlagApply), kPatchPatchError);
    EXPECT_EQ(fixtures::ReadFile(path("wpops.ovr")), popsImage) << "the second file is not touched";

    Bytes viewImage = Filler(400, 0xC8, 0xC9);
    const std::size_t at = 60;
    Plant(viewImage, at, view, {{2, 0x50}, {3, 0x61}, {13, 0xEA}, {16, 0xF8}, {34, 70}});
    viewImage[at + 43] = 0xF4;
    fixtures::WriteFile(path("wpcvw.ovr"), viewImage);
    EXPECT_EQ(ApplyPatch(9, kPatchFlagApply), kPatchApplied);
    const Bytes patched = fixtures::ReadFile(path("wpcvw.ovr"));
    const std::size_t end = at + 35 + 70;
    ExpectUnchangedOutside(viewImage, patched, at, end);
    EXPECT_EQ(vl::LoadU16(&patched[at + 1]), 8);
    EXPECT_EQ(vl::LoadU16(&patched[at + 4]), 432);
    EXPECT_EQ(patched[at + 8], 0xEA);
    EXPECT_EQ(vl::LoadU16(&patched[at + 12]), 0xFFF4) << "sign-extended";
    EXPECT_EQ(vl::LoadU16(&patched[at + 22]), 0xFFF8);
    EXPECT_EQ(vl::LoadU16(&patched[at + 28]), 0x6150);
    EXPECT_EQ(patched[at + 44], 11);
    EXPECT_EQ(patched[at + 81], 118);
    EXPECT_EQ(at + 86 + patched[at + 85], end + 7);
    EXPECT_EQ(at + 88 + patched[at + 87], end);
    EXPECT_NE(fixtures::ReadFile(path("wpops.ovr")), popsImage) << "both files are patched";
}

TEST(AttackPatchTables, TheTablesCarryTheLengthsTheBodiesFill) {
    struct Case {
        int id, search, templ;
    };
    for (Case c : {Case{9, kMissileWeaponsSearchSize, kMissileWeaponsTemplateSize},
                   Case{10, kAttacksPerRoundSearchSize, kAttacksPerRoundTemplateSize},
                   Case{28, kSwingsPerAttackSearchSize, kSwingsPerAttackTemplateSize}}) {
        const PatchBodyData* body = FindPatchBody(c.id);
        ASSERT_NE(body, nullptr) << c.id;
        for (int i = 0; i < body->stepCount; ++i) {
            EXPECT_EQ(body->steps[i].length, c.search) << c.id;
            ASSERT_NE(body->steps[i].templ, nullptr) << c.id;
            EXPECT_EQ(body->steps[i].templ->length, c.templ) << c.id;
        }
    }
}

} // namespace
