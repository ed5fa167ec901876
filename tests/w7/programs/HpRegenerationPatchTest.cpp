// HP Regeneration on the synthetic W7 game: Defences' view change is applied first when missing, the
// view and executable places are filled from the found code, and both two-stage places end in their
// final form.

#include "w7/programs/HpRegenerationPatch.h"

#include "tests/w7/programs/W7CombatFixture.h"

namespace {

using fixtures::Bytes;

// SetUp registers six steps for patch 32 and then plants the code they search for into the files
// the combat fixture already wrote. Each final step searches for what its stage step writes, so
// the final forms can appear only when the stage has run first, which is why Install lists them in
// that order.
class HpRegeneration : public fixtures::W7CombatPatchTest {
protected:
    void SetUp() override {
        SetUpCombatGame();
        view = &ReplacementStep(L"\\vpcvw.ovr", kRegenerationViewSize, 0xD0, {0, 1});
        OpenAndFill(*view, {2, 14, 15}, {4, 5, 8, 12, 16, 17});
        setupStep = &ReplacementStep(nullptr, kRegenerationSetupSize, 0xD2, {0, 1});
        OpenAndFill(*setupStep, {7, 8, 28, 29, 38}, {8, 9, 17, 18, 24, 27, 28, 39, 40});
        Step& viewStage = Stage(L"\\vpcvw.ovr", 0xD4);
        Step& viewFinal = Final(L"\\vpcvw.ovr", viewStage, 0xD6);
        Step& exeStage = Stage(nullptr, 0xD8);
        Step& exeFinal = Final(nullptr, exeStage, 0xDA);
        Install(32, {view, setupStep, &viewStage, &viewFinal, &exeStage, &exeFinal});

        viewImage = fixtures::ReadFile(path("vpcvw.ovr"));
        Plant(viewImage, kG, *view, {{2, 0xB2}, {14, 0x00}, {15, 0x03}});
        // The word at kG + 24 is a jump distance counted from the byte behind it, kG + 26, so 700
        // - 646 = 54 leads to kJ. The patch has to follow this jump to find the 41 planted at kJ +
        // 12.
        vl::StoreU16(&viewImage[kG + 24], std::uint16_t(kJ - (kG + 26)));
        vl::StoreU16(&viewImage[kJ + 12], 41);
        Plant(viewImage, kStage, viewStage, {{11, 0xB1}, {16, 0x00}, {17, 0x04}});
        fixtures::WriteFile(path("vpcvw.ovr"), viewImage);
        exeImage = fixtures::ReadFile(path("ds.exe"));
        Plant(exeImage, kSetupAt, *setupStep, {{7, 0x00}, {8, 0x05}, {28, 0x34}, {29, 0x12}, {38, 0xB8}});
        Plant(exeImage, kExeStage, exeStage, {{11, 0xB1}, {16, 0x00}, {17, 0x06}});
        fixtures::WriteFile(path("ds.exe"), exeImage);
    }
    // An open position is cleared in the search mask, so the found code may hold any byte there. A
    // filled position is cleared in the mask over the template, because the patch puts a value of
    // the found code there and the patched form must still be recognised.
    static void OpenAndFill(Step& s, std::initializer_list<int> open, std::initializer_list<int> filled) {
        for (int at : open)
            s.mask[std::size_t(at)] = 0;
        for (int at : filled)
            s.codes[std::size_t(at)] = 0;
    }
    Step& Stage(const wchar_t* file, std::uint8_t first) {
        return AddStep(kPatchOnW7Dos, file, kRegenerationStageSize, kRegenerationStageSize, {11, 16, 17},
                       {5, 10, 11, 16, 17, 20, 21, 26, 27}, first);
    }
    // The final form: searched as the first stage's template, written as a template of its own.
    Step& Final(const wchar_t* file, const Step& stage, std::uint8_t first) {
        Step& s = AddStep(kPatchOnW7Dos, file, kRegenerationStageSize, kRegenerationStageSize, {}, {}, first);
        s.search = stage.templ;
        s.mask = stage.codes;
        for (int at : {7, 14, 15, 21, 22, 30, 31, 34, 35})
            s.codes[std::size_t(at)] = 0;
        // The search and mask were replaced after AddStep had built the step, so its table entry
        // must point at their present buffers.
        s.data.search = s.search.data();
        s.data.mask = s.mask.data();
        s.data.replacement = s.templ.data();
        s.data.templ = nullptr;
        return s;
    }
    // The setup code at 250 and the first stage at 300 share ds.exe, and the stage is planted
    // second. A setup step longer than 50 bytes would lose its end.
    static constexpr std::size_t kStage = 20, kG = 620, kJ = 700, kSetupAt = 250, kExeStage = 300;
    Step *view = nullptr, *setupStep = nullptr;
    Bytes viewImage, exeImage;
};

TEST_F(HpRegeneration, AppliesDefencesViewChangeFirstAndEndsInTheFinalForms) {
    EXPECT_EQ(ApplyPatch(32, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(32, kPatchFlagApply), kPatchApplied);
    const Bytes v = fixtures::ReadFile(path("vpcvw.ovr"));
    EXPECT_EQ(v[kViewDefence + 65], 0xF9) << "Defences' view change is there";
    // The open word at offset 14, planted as 0x0300, comes back at offset 4 raised by 232, as
    // 0x03E8.
    EXPECT_EQ(vl::LoadU16(&v[kG + 4]), 0x0300 + 232);
    EXPECT_EQ(v[kG + 12], 0xB2);
    EXPECT_EQ(vl::LoadU16(&v[kJ + 12]), 42) << "the counter behind the jump grows by one";
    EXPECT_EQ(vl::LoadU16(&v[kStage + 14]), 0x0400 - 3) << "the final form over the first stage";
    EXPECT_EQ(vl::LoadU16(&v[kStage + 34]), 0x0401);
    EXPECT_EQ(v[kStage + 7], 0xB1);
    const Bytes e = fixtures::ReadFile(path("ds.exe"));
    // The setup step's open words land the same way: 0x0500 + 498 = 0x06F2 at offset 27, and
    // 0x1234 unchanged at offset 39.
    EXPECT_EQ(vl::LoadU16(&e[kSetupAt + 27]), 0x0500 + 498);
    EXPECT_EQ(vl::LoadU16(&e[kSetupAt + 39]), 0x1234);
    EXPECT_EQ(e[kSetupAt + 24], 0xB8);
    EXPECT_EQ(vl::LoadU16(&e[kExeStage + 30]), 0x0600);
    EXPECT_EQ(ApplyPatch(32, kPatchFlagQuery), kPatchAlreadyApplied);
    EXPECT_EQ(ApplyPatch(32, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(fixtures::ReadFile(path("vpcvw.ovr")), v);
}

} // namespace
