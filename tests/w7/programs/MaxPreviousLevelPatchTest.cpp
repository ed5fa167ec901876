// Max Previous Level on synthetic level-up and creation overlays: both level comparisons get the halving
// code, the three gain checks and the level increment change their jumps, and a level-up overlay with a
// gain check missing gets nothing written anywhere.

#include "w7/programs/MaxPreviousLevelPatch.h"

#include "platform/ByteOrder.h"
#include "tests/w7/programs/SyntheticPatchTables.h"

namespace {

using fixtures::Bytes;
using fixtures::Step;

// Installs patch 33 with four made-up steps and builds the two overlays it works on. level and
// make keep the unpatched bytes, so a test can tell whether anything was written.
class MaxPreviousLevel : public fixtures::SyntheticPatchTest {
protected:
    void SetUp() override {
        SetUpGame(kGameW7Dos);
        for (const wchar_t* file : {L"\\vpclv.ovr", L"\\vpcmk.ovr"})
            compare.push_back(&AddStep(kPatchOnW7Dos, file, kLevelCompareSize, kLevelCompareSize,
                                       {2, 3, 7, 8}, {2, 3, 7, 8, 11, 12}, 0xC4));
        gain = &AddStep(kPatchOnW7Dos, L"\\vpclv.ovr", kLevelGainCheckSize, 0, {}, {}, 0xC6);
        // 0x7D is a short JGE and 0x7F a short JG. The gain check has to go from the first to the
        // second, and the increment below the other way.
        gain->search[24] = 0x7D;
        increment = &AddStep(kPatchOnW7Dos, L"\\vpclv.ovr", kLevelIncrementSize, 0, {}, {}, 0xC8);
        increment->search[14] = 0x7F;
        Install(33, {compare[0], compare[1], gain, increment});
    }
    // The comparisons, gain checks and increment all get the words 0x0111 and 0x0222, so their
    // operands agree. Gain checks start at 300, 350, 400 and so on; a fifth would start at 500, on
    // top of the increment.
    Bytes Overlay(const Step& step, int gainChecks) {
        Bytes image = Filler(700, 0xC4, 0xC6);
        for (std::size_t at : {kFirst, kSecond})
            Plant(image, at, step, {{2, 0x11}, {3, 0x01}, {7, 0x22}, {8, 0x02}});
        for (int i = 0; i < gainChecks; ++i) {
            const std::size_t at = 300 + std::size_t(i) * 50;
            Plant(image, at, *gain, {});
            vl::StoreU16(&image[at + 10], 0x0111);
            vl::StoreU16(&image[at + 15], 0x0222);
        }
        Plant(image, kIncrement, *increment, {});
        for (int at : {2, 12})
            vl::StoreU16(&image[kIncrement + std::size_t(at)], 0x0111);
        for (int at : {6, 18})
            vl::StoreU16(&image[kIncrement + std::size_t(at)], 0x0222);
        return image;
    }
    // Writes the level-up overlay with that many gain checks and the creation overlay.
    void WriteOverlays(int gainChecks) {
        level = Overlay(*compare[0], gainChecks);
        // The creation overlay gets no gain check but does get the increment, whose step names the
        // level-up overlay alone, so the patch must leave this copy as it is.
        make = Overlay(*compare[1], 0);
        fixtures::WriteFile(path("vpclv.ovr"), level);
        fixtures::WriteFile(path("vpcmk.ovr"), make);
    }
    static constexpr std::size_t kFirst = 100, kSecond = 200, kIncrement = 500;
    Bytes level, make;
    std::vector<Step*> compare;
    Step *gain = nullptr, *increment = nullptr;
};

TEST_F(MaxPreviousLevel, BothComparisonsAndTheLevelUpJumpsChange) {
    WriteOverlays(3);
    EXPECT_EQ(ApplyPatch(33, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(33, kPatchFlagApply), kPatchApplied);
    const Bytes l = fixtures::ReadFile(path("vpclv.ovr"));
    const Bytes m = fixtures::ReadFile(path("vpcmk.ovr"));
    for (std::size_t at : {kFirst, kSecond}) {
        for (const Bytes* image : {&l, &m}) {
            EXPECT_EQ(vl::LoadU16(&(*image)[at + 2]), 0x0111) << at;
            // The word planted at byte 7 comes back at 11, less 16: 0x0222 - 16 = 0x0212.
            EXPECT_EQ(vl::LoadU16(&(*image)[at + 11]), 0x0222 - 16) << at;
        }
    }
    for (std::size_t at : {300u, 350u, 400u})
        EXPECT_EQ(l[at + 24], 0x7F) << at;
    EXPECT_EQ(l[kIncrement + 14], 0x7D);
    EXPECT_EQ(m[kIncrement + 14], 0x7F) << "creation keeps its increment";
    EXPECT_EQ(ApplyPatch(33, kPatchFlagQuery), kPatchAlreadyApplied);
}

TEST_F(MaxPreviousLevel, AMissingGainCheckWritesNothing) {
    WriteOverlays(2);
    EXPECT_EQ(ApplyPatch(33, kPatchFlagApply), kPatchPatchError);
    EXPECT_EQ(fixtures::ReadFile(path("vpclv.ovr")), level);
    // The creation overlay has what its own comparison step needs, so this catches a patch that
    // writes one file before the other has been checked.
    EXPECT_EQ(fixtures::ReadFile(path("vpcmk.ovr")), make);
}

} // namespace
