// The Power Cast body on a synthetic combat overlay: both routines are filled from the three places and
// the random routine, nothing is written while a place or the random routine is missing, and the earlier
// form is upgraded by its one byte.

#include "w7/programs/PowerCastPatch.h"

#include "platform/ByteOrder.h"
#include "tests/w7/programs/SyntheticPatchTables.h"

namespace {

using fixtures::Bytes;
using fixtures::Step;

class PowerCast : public fixtures::SyntheticPatchTest {
protected:
    void SetUp() override {
        SetUpGame(kGameW7Dos);
        Step& routine =
            AddStep(kPatchOnW7Dos, L"\\vmexe.ovr", kPowerRoutineSearchSize, kPowerRoutineTemplateSize,
                    {2, 3, 8, 9, 15, 16, 21, 22, 37, 38}, {2, 6, 7, 17, 18, 23, 24, 28, 29, 44}, 0xC4);
        Step& bonus = AddStep(kPatchOnW7Dos, L"\\vmexe.ovr", kPowerBonusSearchSize, kPowerBonusTemplateSize,
                              {}, {2, 4, 5}, 0xC6);
        Step& third = AddStep(kPatchOnW7Dos, L"\\vmexe.ovr", kPowerThirdPlaceSize, 0, {5}, {}, 0xC8);
        Install(22, {&routine, &bonus, &third});
        bonusTemplate = bonus.templ;

        // The melee overlay's skill-improvement code calls the random routine at 0x120.
        locatorSearch = fixtures::Pattern(59, 0xCA, 3);
        vl::StoreU16(&locatorSearch[1], 584);
        vl::StoreU16(&locatorSearch[31], 584);
        locatorSearch[25] = 0xE8;
        locatorMask.assign(59, 1);
        locatorMask[26] = locatorMask[27] = 0;
        locator = {locatorSearch.data(), locatorMask.data(), 59, 25};
        SetRandomRoutineLocatorOverride(&locator);
        Bytes mele = Filler(600, 0xCA, 0xCB);
        std::copy(locatorSearch.begin(), locatorSearch.end(), mele.begin() + 200);
        vl::StoreU16(&mele[200 + 26], std::uint16_t(0x120 - (200 + 25 + 3)));
        fixtures::WriteFile(path("vmele.ovr"), mele);

        combat = Filler(1200, 0xC4, 0xC6);
        Plant(combat, kI, routine, {{11, 0x48}, {12, 0x02}, {8, 150}, {9, 0}, {21, 0x39}, {22, 0x02}});
        combat[kI + 77] = 100;                // region end I + 178
        vl::StoreU16(&combat[kI + 141], 200); // the game's jump to I + 343
        combat[kI + 75] = 0x5D;               // o4
        std::copy(bonus.search.begin(), bonus.search.end(), combat.begin() + kF);
        combat[kF + 43] = 60; // region end F + 104
        vl::StoreU16(&combat[kF + 53], 0xABCD);
        Plant(combat, kG, third, {});
        fixtures::WriteFile(path("vmexe.ovr"), combat);
    }
    void TearDown() override {
        SetRandomRoutineLocatorOverride(nullptr);
        fixtures::SyntheticPatchTest::TearDown();
    }

    static constexpr std::size_t kI = 100, kF = 600, kG = 900;
    Bytes locatorSearch, locatorMask, combat, bonusTemplate;
    RoutineLocatorData locator{};
};

TEST_F(PowerCast, BothRoutinesAreFilledFromTheirPlacesAndTheRandomRoutine) {
    EXPECT_EQ(ApplyPatch(22, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(22, kPatchFlagApply), kPatchApplied);
    const Bytes c = fixtures::ReadFile(path("vmexe.ovr"));
    EXPECT_EQ(vl::LoadU16(&c[kI + 13]), 584);
    EXPECT_EQ(vl::LoadU16(&c[kI + 62]), 14) << "W7's first power skill";
    EXPECT_EQ(vl::LoadU16(&c[kI + 23]), 0x0239);
    EXPECT_EQ(vl::LoadU16(&c[kI + 28]), 0x0239 + 36 - 569) << "the level word of the record";
    EXPECT_EQ(kI + 71 + vl::LoadU16(&c[kI + 69]), kI + 343) << "the game's jump keeps its target";
    EXPECT_EQ(c[kI + 145], 160 - 146) << "the short jump to I + 160";
    EXPECT_EQ(c[kI + 106], 0x5D);
    EXPECT_EQ(vl::LoadU16(&c[kI + 115]), 0xABCD);
    EXPECT_EQ(c[kI + kPowerRoutineTemplateSize], 0xEB) << "the rest of the region is jumped over";
    for (int call : {3, 58})
        EXPECT_EQ(kF + std::size_t(call) + 3 + std::int16_t(vl::LoadU16(&c[kF + std::size_t(call) + 1])),
                  0x120u)
            << call;
    EXPECT_EQ(c[kF + 72], 0x5D);
    EXPECT_EQ(c[kG + 5], 0x5D);
    for (std::size_t i = 0; i < c.size(); ++i) {
        const bool written = (i >= kI && i < kI + 178) || (i >= kF && i < kF + 104) || i == kG + 5;
        if (!written) {
            ASSERT_EQ(c[i], combat[i]) << i;
        }
    }
    EXPECT_EQ(ApplyPatch(22, kPatchFlagQuery), kPatchAlreadyApplied);
    EXPECT_EQ(ApplyPatch(22, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(fixtures::ReadFile(path("vmexe.ovr")), c);

    // The earlier form jumped two bytes further after the class chain: one byte upgrades it.
    Bytes earlier = c;
    earlier[kF + 35] = 21;
    fixtures::WriteFile(path("vmexe.ovr"), earlier);
    EXPECT_EQ(ApplyPatch(22, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(fixtures::ReadFile(path("vmexe.ovr")), earlier);
    EXPECT_EQ(ApplyPatch(22, kPatchFlagApply), kPatchApplied);
    EXPECT_EQ(fixtures::ReadFile(path("vmexe.ovr")), c);
}

TEST_F(PowerCast, NothingIsWrittenWhileAPlaceOrTheRandomRoutineIsMissing) {
    struct Case {
        const char* what;
        std::size_t at;
    };
    // The bonus routine, the third place, the region's end past the file.
    for (Case missing : {Case{"bonus", kF}, Case{"third", kG}}) {
        Bytes image = combat;
        image[missing.at] ^= 0xFF;
        fixtures::WriteFile(path("vmexe.ovr"), image);
        EXPECT_EQ(ApplyPatch(22, kPatchFlagApply), kPatchPatchError) << missing.what;
        EXPECT_EQ(fixtures::ReadFile(path("vmexe.ovr")), image) << missing.what;
    }
    Bytes farJump = combat;
    vl::StoreU16(&farJump[kI + 141], 0x7000);
    fixtures::WriteFile(path("vmexe.ovr"), farJump);
    EXPECT_EQ(ApplyPatch(22, kPatchFlagApply), kPatchPatchError);
    EXPECT_EQ(fixtures::ReadFile(path("vmexe.ovr")), farJump);

    // Without the melee overlay the bonus has no die to roll, even when only asked.
    fixtures::WriteFile(path("vmexe.ovr"), combat);
    std::remove(path("vmele.ovr").c_str());
    // A patcher for the game anew: the routine found before is not remembered across games.
    W7ProgramGame game;
    game.gameFolder = std::wstring(folder.begin(), folder.end());
    game.kind = kGameW7Dos;
    game.exeName = L"\\ds.exe";
    SetPatcherGame(game);
    EXPECT_EQ(ApplyPatch(22, kPatchFlagQuery), kPatchPatchError);
    EXPECT_EQ(ApplyPatch(22, kPatchFlagApply), kPatchPatchError);
    EXPECT_EQ(fixtures::ReadFile(path("vmexe.ovr")), combat);
}

} // namespace
