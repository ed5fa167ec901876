#pragma once
// A synthetic W7 DOS game for the patches that share the melee overlay: Defences (19), Damage Reduction
// (20), Rogue Talents (21) and Diseased Condition (26), with their tables, the shared melee steps and the
// three routine locators installed, and every overlay they touch written with their code planted. The
// places are constants so tests can read back what a patch wrote.

#include "w7/programs/DefencesPatches.h"
#include "w7/programs/DiseasedConditionPatch.h"
#include "w7/programs/MeleeSetupSteps.h"
#include "w7/programs/RogueTalentsPatch.h"

#include "platform/ByteOrder.h"
#include "tests/w7/programs/SyntheticPatchTables.h"

namespace fixtures {

// Code of no pattern: no RET (C3), no CALL or JMP opcodes, no NOPs.
inline Bytes PlainCode(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(0x80 + (i * 13 + 7) % 0x3F);
    return bytes;
}

class W7CombatPatchTest : public SyntheticPatchTest {
protected:
    // vmele.ovr
    static constexpr std::size_t kRandomCall = 100, kRandomRoutine = 0x120;
    static constexpr std::size_t kSetup = 1000, kRogueMelee = 1400, kAttack = 2000, kAttackRegionEnd = 2307,
                                 kAilmentRoutine = 2340, kAttackGlobal = 2600, kMeleeDefence = 2700;
    // vmexe.ovr
    static constexpr std::size_t kCombatCall = 100, kCombatRoutine = 0x200;
    static constexpr std::size_t kArmour = 1000, kArmourJumper = 1400, kArmourBonus = 1700,
                                 kArmourPenalty = 1800, kGroupDisplay = 2000, kGroupRet = 2100, kRoll = 2400,
                                 kRollPattern = 2700, kArmourZero = 2800, kStamina = 3000;
    // vpcmk.ovr, vpclv.ovr (evasion at 100, RET at 400; level-up defence at 500), vpcvw.ovr, ds.exe, vpops.ovr
    static constexpr std::size_t kEvasion = 100, kEvasionRet = 400, kLevelUpDefence = 500;
    static constexpr std::size_t kViewArmour = 100, kViewDefence = 300, kViewJumpTarget = 589;
    static constexpr std::size_t kExeDefence = 100, kExeJumpTarget = 235;
    static constexpr std::size_t kTarget = 100, kTargetLoad = 200;

    void SetUpCombatGame() {
        SetUpGame(kGameW7Dos);
        InstallLocators();
        InstallSharedSteps();
        Install21();
        Install26();
        Install19();
        Install20();
        WriteImages();
    }
    void TearDown() override {
        SetRandomRoutineLocatorOverride(nullptr);
        SetOverlayRoutineLocatorOverride(OverlayRoutine::Combat, nullptr);
        for (int i = 0; i < int(SharedPatchStep::Count); ++i)
            SetSharedPatchStepOverride(SharedPatchStep(i), nullptr);
        SyntheticPatchTest::TearDown();
    }

    // A step written through its replacement: the found code with the bytes at `changed` replaced.
    Step& ReplacementStep(const wchar_t* file, int length, std::uint8_t first, const std::set<int>& changed) {
        Step& s = AddStep(kPatchOnW7Dos, file, length, length, {}, {}, first);
        s.templ = s.search;
        for (int at : changed)
            s.templ[std::size_t(at)] = std::uint8_t(0xF0 + at % 16);
        s.data.replacement = s.templ.data();
        s.data.templ = nullptr;
        return s;
    }
    // A block the patch writes as it stands (its bytes are the search), compared but at `open`.
    Step& BlockStep(const wchar_t* file, int length, const std::set<int>& open, std::uint8_t first) {
        return AddStep(kPatchOnW7Dos, file, length, 0, open, {}, first);
    }

    void InstallLocators() {
        randomSearch = Pattern(59, 0xB1, 1);
        randomSearch[25] = 0xE8;
        vl::StoreU16(&randomSearch[1], 584);
        vl::StoreU16(&randomSearch[31], 584);
        randomMask.assign(59, 1);
        randomMask[26] = randomMask[27] = 0;
        randomLocator = {randomSearch.data(), randomMask.data(), 59, 25};
        SetRandomRoutineLocatorOverride(&randomLocator);
        combatSearch = Pattern(28, 0xB2, 2);
        combatSearch[25] = 0xE8;
        combatMask.assign(28, 1);
        combatMask[26] = combatMask[27] = 0;
        combatLocator = {combatSearch.data(), combatMask.data(), 28, 25};
        SetOverlayRoutineLocatorOverride(OverlayRoutine::Combat, &combatLocator);
    }
    void InstallSharedSteps() {
        setup = &AddStep(kPatchOnW7Dos, L"\\vmele.ovr", kMonsterSetupSearchSize, kMonsterSetupTemplateSize,
                         {2, 9, 10, 23, 35, 36}, {5, 10, 17, 18, 21, 22}, 0xA1);
        rogueBlock = &BlockStep(L"\\vmele.ovr", kRogueTalentsBlockSize, {20, 21}, 0xA3);
        defencesBlock = &BlockStep(L"\\vmele.ovr", kDefencesBlockSize, {2}, 0xA4);
        attack = &AddStep(kPatchOnW7Dos, L"\\vmele.ovr", kMeleeAttackSearchSize, kMeleeAttackTemplateSize,
                          {5, 10, 17, 18, 23, 26, 36}, {5, 10, 17, 18, 21, 24, 36}, 0xA5);
        // Rogue Talents leaves six NOPs behind its attack code's first part for Diseased Condition.
        std::fill(attack->templ.begin() + 44, attack->templ.begin() + 50, 0x90);
        SetSharedPatchStepOverride(SharedPatchStep::MonsterSetup, &setup->data);
        SetSharedPatchStepOverride(SharedPatchStep::RogueTalentsBlock, &rogueBlock->data);
        SetSharedPatchStepOverride(SharedPatchStep::DefencesBlock, &defencesBlock->data);
        SetSharedPatchStepOverride(SharedPatchStep::MeleeAttack, &attack->data);
    }
    void Install21() {
        rogueMelee = &AddStep(kPatchOnW7Dos, L"\\vmele.ovr", kRogueMeleeSearchSize, kRogueMeleeTemplateSize,
                              {5, 14}, {5, 10, 11, 17, 18, 22, 23, 24, 33, 34}, 0xA6);
        rogueMeleeSecond = &AddStep(kPatchOnW7Dos, L"\\vmele.ovr", kRogueMeleeSearchSize, 0, {5, 14}, {}, 0xA7);
        attackGlobal = &AddStep(kPatchOnW7Dos, L"\\vmele.ovr", kRogueAttackPatternSize, 0, {19, 20}, {}, 0xA8);
        groupDisplay = &AddStep(kPatchOnW7Dos, L"\\vmexe.ovr", kGroupDisplaySearchSize, kGroupDisplayTemplateSize,
                                {17, 24, 25}, {2, 5, 12, 13, 25}, 0xA9);
        target = &AddStep(kPatchOnW7Dos, L"\\vpops.ovr", kTargetChoiceSearchSize, kTargetChoiceTemplateSize, {2},
                          {2, 35}, 0xAA);
        targetLoad = &AddStep(kPatchOnW7Dos, L"\\vpops.ovr", kTargetLoadPatternSize, 0, {}, {}, 0xAB);
        Install(21, {rogueMelee, rogueMeleeSecond, attackGlobal, groupDisplay, target, targetLoad});
    }
    void Install26() {
        ailmentLoop = &BlockStep(L"\\vmele.ovr", kAilmentLoopSize, {4}, 0xAC);
        staminaGuard = &BlockStep(L"\\vmele.ovr", kStaminaGuardBlockSize, {13}, 0xAD);
        stamina = &ReplacementStep(L"\\vmexe.ovr", kCombatStaminaSize, 0xAE, {0, 1, 2, 3, 4, 5, 6});
        Install(26, {ailmentLoop, staminaGuard, stamina});
    }
    void Install19() {
        const std::set<int> evasionOpen = {2, 3, 15, 16};
        const std::set<int> evasionFilled = {6, 7, 18, 19, 33, 34};
        evasionCreation = &AddStep(kPatchOnW7Dos, L"\\vpcmk.ovr", kEvasionSearchSize, kEvasionTemplateSize,
                                   evasionOpen, evasionFilled, 0xB3);
        evasionLevelUp = &AddStep(kPatchOnW7Dos, L"\\vpclv.ovr", kEvasionSearchSize, kEvasionTemplateSize,
                                  evasionOpen, evasionFilled, 0xB3);
        ShareTemplate(*evasionLevelUp, *evasionCreation);
        levelUpDefence = &AddStep(kPatchOnW7Dos, L"\\vpclv.ovr", kLevelUpDefenceSize, 0, {22, 60}, {}, 0xB4);
        viewArmour = &ReplacementStep(L"\\vpcvw.ovr", kViewArmourSize, 0xB5, {5, 6, 7});
        viewDefence = &AddStep(kPatchOnW7Dos, L"\\vpcvw.ovr", kViewDefenceSearchSize, kViewDefenceTemplateSize,
                               {4, 11, 16, 22, 23, 26, 42, 43, 46, 47, 87, 88}, {7, 12, 15, 18, 19, 20, 37, 38, 44, 51, 52, 55, 56}, 0xB6);
        viewJump = &BlockStep(L"\\vpcvw.ovr", kViewDefenceJumpBlockSize, {}, 0xB7);
        meleeDefence = &ReplacementStep(L"\\vmele.ovr", kMeleeDefenceSize, 0xB8, {0, 3, 9});
        exeDefence = &ReplacementStep(nullptr, kExeDefenceSearchSize, 0xB9, {6, 7, 10, 12, 26});
        exeDefence->mask[34] = exeDefence->codes[34] = 0;
        exeDefenceBlock = &BlockStep(nullptr, kExeDefenceBlockSize, {}, 0xBA);
        armour = &AddStep(kPatchOnW7Dos, L"\\vmexe.ovr", kArmourRoutineSearchSize, kArmourRoutineTemplateSize,
                          {2, 8, 10, 11, 17, 18, 34, 35}, {5, 10, 17, 18, 25}, 0xBB);
        armourJumper = &AddStep(kPatchOnW7Dos, L"\\vmexe.ovr", kArmourRoutineSearchSize, 0, {}, {}, 0xBC);
        armourBonus = &ReplacementStep(L"\\vmexe.ovr", kArmourBonusSize, 0xBD, {8, 13});
        armourPenalty = &ReplacementStep(L"\\vmexe.ovr", kArmourPenaltySize, 0xBE, {20, 21, 22, 23, 24});
        Install(19, {evasionCreation, evasionLevelUp, levelUpDefence, viewArmour, viewDefence, viewJump,
                     meleeDefence, exeDefence, exeDefenceBlock, armour, armourJumper, armourBonus,
                     armourPenalty});
    }
    void Install20() {
        roll = &AddStep(kPatchOnW7Dos, L"\\vmexe.ovr", kDamageRollSearchSize, kDamageRollTemplateSize,
                        {2, 11, 16, 25, 26, 35, 36, 49, 50, 33}, {3, 4, 5, 9, 12, 21, 26, 31, 35, 36}, 0xBF);
        rollPattern = &AddStep(kPatchOnW7Dos, L"\\vmexe.ovr", kDamageReductionPatternSize, 0, {}, {}, 0xC0);
        armourZero = &AddStep(kPatchOnW7Dos, L"\\vmexe.ovr", kArmourRoutineSearchSize, 0, {}, {}, 0xC1);
        Install(20, {roll, rollPattern, armourZero});
    }

    static void PlantCall(Bytes& image, std::size_t call, std::size_t target) {
        image[call] = 0xE8;
        vl::StoreU16(&image[call + 1], std::uint16_t(target - (call + 3)));
    }

    void WriteImages() {
        mele = PlainCode(3000);
        std::copy(randomSearch.begin(), randomSearch.end(), mele.begin() + kRandomCall);
        PlantCall(mele, kRandomCall + 25, kRandomRoutine);
        Plant(mele, kSetup, *setup, {{2, 0xF2}, {9, 0x34}, {10, 0x12}, {23, 0xF4}, {35, 0x78}, {36, 0x56}});
        Plant(mele, kRogueMelee, *rogueMelee, {{5, 0xF6}, {14, 80}});
        Plant(mele, kAttack, *attack, {{5, 0xF8}, {10, 0x0B}, {26, 0x1A}});
        vl::StoreU16(&mele[kAttack + 174], std::uint16_t(kAilmentRoutine - (kAttack + 176)));
        mele[kAttack + 256] = std::uint8_t(kAttackRegionEnd - (kAttack + 257));
        mele[kAttack + 43 - 7] = 40; // the stamina region: A + 43 up to A + 43 + 40 - 6
        vl::StoreU16(&mele[kAttack + 232], 0x4321);
        mele[kAilmentRoutine + 7] = 0xEE;
        Plant(mele, kAttackGlobal, *attackGlobal, {{19, 0x00}, {20, 0x10}});
        Plant(mele, kMeleeDefence, *meleeDefence, {});
        WriteFile(path("vmele.ovr"), mele);

        exe = PlainCode(3200);
        std::copy(combatSearch.begin(), combatSearch.end(), exe.begin() + kCombatCall);
        PlantCall(exe, kCombatCall + 25, kCombatRoutine);
        Plant(exe, kArmour, *armour, {{2, 0xE2}, {8, 0xD8}});
        vl::StoreU16(&exe[kArmour + 74], 300);
        exe[kArmour + 165] = 0x65;
        exe[kArmour + 174] = 0x74;
        Plant(exe, kArmourJumper, *armourJumper, {});
        exe[kArmourJumper + 147] = 0xA1;
        exe[kArmourJumper + 148] = 0x48;
        Plant(exe, kArmourBonus, *armourBonus, {});
        Plant(exe, kArmourPenalty, *armourPenalty, {});
        Plant(exe, kGroupDisplay, *groupDisplay, {{17, 0xD1}});
        exe[kGroupDisplay + 63] = 0xD3;
        exe[kGroupRet] = 0xC3;
        Plant(exe, kRoll, *roll, {{2, 0xC2}});
        exe[kRoll + 102] = 0x66;
        Plant(exe, kRollPattern, *rollPattern, {});
        Plant(exe, kArmourZero, *armourZero, {});
        Plant(exe, kStamina, *stamina, {});
        WriteFile(path("vmexe.ovr"), exe);

        for (const Step* step : {evasionCreation, evasionLevelUp}) {
            Bytes image = PlainCode(800);
            Plant(image, kEvasion, *step, {{2, 0x22}, {3, 0x11}, {15, 0x50}, {16, 0x01}});
            image[kEvasionRet] = 0xC3;
            if (step == evasionLevelUp)
                Plant(image, kLevelUpDefence, *levelUpDefence, {{22, 3}, {60, 4}});
            WriteFile(path(step == evasionLevelUp ? "vpclv.ovr" : "vpcmk.ovr"), image);
        }
        view = PlainCode(800);
        Plant(view, kViewArmour, *viewArmour, {});
        Plant(view, kViewDefence, *viewDefence, {{26, 0xF9}, {11, 0xF1}});
        vl::StoreU16(&view[kViewDefence + 87], std::uint16_t(kViewJumpTarget - (kViewDefence + 89)));
        WriteFile(path("vpcvw.ovr"), view);

        Bytes ds = PlainCode(400);
        Plant(ds, kExeDefence, *exeDefence, {{34, int(kExeJumpTarget - (kExeDefence + 35))}});
        WriteFile(path("ds.exe"), ds);

        pops = PlainCode(400);
        Plant(pops, kTarget, *target, {{2, 0xF3}});
        Plant(pops, kTargetLoad, *targetLoad, {});
        WriteFile(path("vpops.ovr"), pops);
    }

    // Every file of the game folder, to see what a run wrote.
    std::map<std::string, Bytes> Files() const {
        std::map<std::string, Bytes> files;
        for (const char* name : {"vmele.ovr", "vmexe.ovr", "vpcmk.ovr", "vpclv.ovr", "vpcvw.ovr", "ds.exe", "vpops.ovr"})
            files[name] = ReadFile(path(name));
        return files;
    }

    Bytes randomSearch, randomMask, combatSearch, combatMask, mele, exe, view, pops;
    RoutineLocatorData randomLocator{}, combatLocator{};
    Step *setup = nullptr, *rogueBlock = nullptr, *defencesBlock = nullptr, *attack = nullptr;
    Step *rogueMelee = nullptr, *rogueMeleeSecond = nullptr, *attackGlobal = nullptr, *groupDisplay = nullptr,
         *target = nullptr, *targetLoad = nullptr;
    Step *ailmentLoop = nullptr, *staminaGuard = nullptr, *stamina = nullptr;
    Step *evasionCreation = nullptr, *evasionLevelUp = nullptr, *levelUpDefence = nullptr, *viewArmour = nullptr,
         *viewDefence = nullptr, *viewJump = nullptr, *meleeDefence = nullptr, *exeDefence = nullptr,
         *exeDefenceBlock = nullptr, *armour = nullptr, *armourJumper = nullptr, *armourBonus = nullptr,
         *armourPenalty = nullptr;
    Step *roll = nullptr, *rollPattern = nullptr, *armourZero = nullptr;
};

} // namespace fixtures
