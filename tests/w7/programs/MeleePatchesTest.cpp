// The W7 DOS patches that share the melee overlay, on one synthetic game: the monster set-up block with
// the Defences and Rogue Talents blocks in either order, Rogue Talents, Diseased Condition (also run
// again by Rogue Talents), Defences (skipping the melee code Rogue Talents already rewrote) and Damage
// Reduction in both states of the armour routine.

#include "w7/programs/CodePatchRoutines.h"
#include "w7/programs/W6W7PatcherBaseDos.h"

#include "tests/w7/programs/W7CombatFixture.h"

namespace {

using fixtures::Bytes;

// Adds what the block tests need to the combat fixture: the patcher itself, for running a single
// block without its whole patch, and the reading of near jumps. Fixture members such as mele, exe
// and pops serve as the unpatched side of the comparisons.
class MeleePatches : public fixtures::W7CombatPatchTest {
protected:
    void SetUp() override { SetUpCombatGame(); }
    // The cast to a reference throws std::bad_cast if the current patcher is not a DOS one. It is
    // fetched at each use, because a reference held across SetUpGame would belong to the earlier
    // patcher.
    CW6W7PatcherBaseDos& Patcher() { return dynamic_cast<CW6W7PatcherBaseDos&>(*GetPatcher()); }
    // The file offset a near CALL or JMP at `at` of the image leads to.
    static std::size_t CallTarget(const Bytes& image, std::size_t at) {
        // The displacement counts from the end of the three-byte instruction and is signed, so the
        // cast to int16 must come before the widening. An instruction at 100 with the word 0xFFF0
        // leads to 100 + 3 - 16 = 87.
        return at + 3 + std::size_t(std::int16_t(vl::LoadU16(&image[at + 1])));
    }
};

TEST_F(MeleePatches, TheDefencesAndRogueBlocksGoBehindTheSetUpBlockInEitherOrder) {
    for (bool defencesFirst : {true, false}) {
        SetUpGame(kGameW7Dos); // a fresh folder and patcher: nothing located yet
        WriteImages();
        // Runs one block alone and then commits. The block's status is taken in a statement of its
        // own, so the commit cannot come before it, and the larger of the two statuses counts.
        auto run = [&](bool defences) {
            const int status = defences ? AddDefencesBlock(Patcher(), kPatchFlagApply, true)
                                        : AddRogueTalentsBlock(Patcher(), kPatchFlagApply, true);
            return std::max(status, Patcher().CommitPatchedFiles(kPatchFlagApply));
        };
        EXPECT_EQ(run(defencesFirst), kPatchApplied);
        EXPECT_EQ(run(!defencesFirst), kPatchApplied);
        const Bytes m = fixtures::ReadFile(path("vmele.ovr"));
        EXPECT_EQ(CallTarget(m, kSetup + 54), kCombatRoutine);
        EXPECT_EQ(CallTarget(m, kSetup + 89), kCombatRoutine);
        EXPECT_EQ(m[kSetup + 5], 0xF4);
        EXPECT_EQ(m[kSetup + 10], 0xF2);
        EXPECT_EQ(vl::LoadU16(&m[kSetup + 17]), 0x5678);
        EXPECT_EQ(vl::LoadU16(&m[kSetup + 21]), 0x1234);
        // The block that runs first starts at byte 103 of the set-up block and the other follows
        // right behind it, so a block is shifted by the other's size only when it came second.
        const std::size_t rogueAt = kSetup + 103 + (defencesFirst ? kDefencesBlockSize : 0);
        const std::size_t defencesAt = kSetup + 103 + (defencesFirst ? 0 : kRogueTalentsBlockSize);
        EXPECT_EQ(m[rogueAt], rogueBlock->search[0]) << defencesFirst;
        EXPECT_EQ(CallTarget(m, rogueAt + 19), kRandomRoutine);
        EXPECT_EQ(m[defencesAt], defencesBlock->search[0]) << defencesFirst;
        EXPECT_EQ(m[defencesAt + 2], 0xF4) << "the set-up block's byte 5";
        ExpectUnchangedOutside(mele, m, kSetup, kSetup + kMonsterSetupRegionSize);
        // Each block is there: a further run finds it and writes nothing.
        EXPECT_EQ(run(true), kPatchAlreadyApplied);
        EXPECT_EQ(run(false), kPatchAlreadyApplied);
        EXPECT_EQ(fixtures::ReadFile(path("vmele.ovr")), m);
    }
}

TEST_F(MeleePatches, WithoutTheCombatRoutineTheSetUpStepFailsEvenOnUnpatchedCode) {
    Bytes combat = exe;
    // Inverting the byte makes it differ whatever it was, so the combat routine can no longer be
    // found through this call. The melee overlay is still intact, yet the lone block's query and
    // the whole of patch 21 must both fail.
    combat[kCombatCall] ^= 0xFF;
    fixtures::WriteFile(path("vmexe.ovr"), combat);
    EXPECT_EQ(AddDefencesBlock(Patcher(), kPatchFlagQuery, true), kPatchPatchError);
    EXPECT_EQ(ApplyPatch(21, kPatchFlagApply), kPatchPatchError);
    EXPECT_EQ(fixtures::ReadFile(path("vmele.ovr")), mele);
}

TEST_F(MeleePatches, RogueTalentsFillsItsFourPlacesAndAppliesOnce) {
    EXPECT_EQ(ApplyPatch(21, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(21, kPatchFlagApply), kPatchApplied);
    const auto files = Files();
    const Bytes& m = files.at("vmele.ovr");
    // The rogue check: its roll, the stack byte and the record words around the found one.
    EXPECT_EQ(CallTarget(m, kRogueMelee + 22), kRandomRoutine);
    EXPECT_EQ(m[kRogueMelee + 5], 0xF6);
    // This word and the next one checked derive from the word found at byte 10 and wrap at 16
    // bits: a found 0x0100 gives 0x01AE here and 256 - 359 = -103, or 0xFF99, at byte 17.
    EXPECT_EQ(vl::LoadU16(&m[kRogueMelee + 10]), std::uint16_t(vl::LoadU16(&mele[kRogueMelee + 10]) + 174));
    EXPECT_EQ(vl::LoadU16(&m[kRogueMelee + 17]), std::uint16_t(vl::LoadU16(&mele[kRogueMelee + 10]) - 359));
    ExpectUnchangedOutside(mele, m, kSetup, kAttackGlobal);
    // The attack code keeps its jump to the routine and reads the global of the second pattern.
    EXPECT_EQ(kAttack + 235 + m[kAttack + 234], kAilmentRoutine);
    EXPECT_EQ(m[kAttack + 5], 0xF8);
    EXPECT_EQ(m[kAttack + 91], 0xF8);
    EXPECT_EQ(m[kAttack + 228], 0x0B);
    EXPECT_EQ(m[kAttack + 225], 0x1A);
    EXPECT_EQ(vl::LoadU16(&m[kAttack + 96]), 0x1000 + 173);
    EXPECT_EQ(vl::LoadU16(&m[kAttack + 117]), 0x4321);
    // A short displacement at byte 264 counts from 265, and 265 equals 9 modulo 256, so taking off
    // 9 gives the low byte of the distance to the region's end.
    EXPECT_EQ(m[kAttack + 264], std::uint8_t(kAttackRegionEnd - kAttack - 9));
    EXPECT_EQ(CallTarget(m, kAttack + 149), kRandomRoutine);
    EXPECT_EQ(m[kAttack + kMeleeAttackTemplateSize], 0xEB) << "five bytes up to the region end";
    EXPECT_EQ(m[kSetup + 103], rogueBlock->search[0]);
    // The group display jumps over the old count and marks hidden monsters.
    const Bytes& c = files.at("vmexe.ovr");
    // A short JMP at -25 ends at -23, and 0x17 is 23, so it lands exactly on kGroupDisplay.
    EXPECT_EQ(c[kGroupDisplay - 25], 0xEB);
    EXPECT_EQ(c[kGroupDisplay - 24], 0x17);
    EXPECT_EQ(c[kGroupDisplay + 2], 0xD3);
    EXPECT_EQ(c[kGroupDisplay + 5], 0xD1);
    EXPECT_EQ(c[kGroupRet], 0xC3);
    ExpectUnchangedOutside(exe, c, kGroupDisplay - 25, kGroupRet);
    // The target choice, and the load behind it reads the chosen monster.
    const Bytes& p = files.at("vpops.ovr");
    EXPECT_EQ(p[kTarget + 35], 0xF3);
    // 8B 46 F3 is MOV AX,[BP-13]. Its displacement must be the byte checked at kTarget + 35, or
    // the load would read a different local.
    EXPECT_EQ(Bytes(p.begin() + kTargetLoad + 17, p.begin() + kTargetLoad + 20), (Bytes{0x8B, 0x46, 0xF3}));
    ExpectUnchangedOutside(pops, p, kTarget, kTargetLoad + 20);

    EXPECT_EQ(ApplyPatch(21, kPatchFlagQuery), kPatchAlreadyApplied);
    EXPECT_EQ(ApplyPatch(21, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(Files(), files);
}

TEST_F(MeleePatches, DiseasedConditionWritesTheLoopTheGuardAndTheStaminaGain) {
    EXPECT_EQ(ApplyPatch(26, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(26, kPatchFlagApply), kPatchApplied);
    const Bytes m = fixtures::ReadFile(path("vmele.ovr"));
    EXPECT_EQ(m[kAilmentRoutine], ailmentLoop->search[0]);
    EXPECT_EQ(m[kAilmentRoutine + 4], 0xEE) << "the routine's stack displacement";
    const std::size_t q = kAttack + 43;
    EXPECT_EQ(m[q], staminaGuard->search[0]);
    // The displacement at byte 13 counts from byte 14, so 20 leads to byte 34 of the region.
    EXPECT_EQ(m[q + 13], 34 - 14) << "the guard jumps to its region's end";
    ExpectUnchangedOutside(mele, m, q, kAilmentRoutine + kAilmentLoopSize);
    const Bytes c = fixtures::ReadFile(path("vmexe.ovr"));
    EXPECT_TRUE(std::equal(stamina->templ.begin(), stamina->templ.end(), c.begin() + kStamina));
    EXPECT_EQ(ApplyPatch(26, kPatchFlagQuery), kPatchAlreadyApplied);

    // Rogue Talents rewrites the attack code; Diseased Condition then puts its guard into the NOPs left.
    EXPECT_EQ(ApplyPatch(21, kPatchFlagApply), kPatchApplied);
    const Bytes both = fixtures::ReadFile(path("vmele.ovr"));
    // CMP byte [SI+14h],0 and JNE +9, which leads from kAttack + 50 to kAttack + 59. Patch 26 has
    // not been applied again since patch 21 ran, so the guard comes from within patch 21's own
    // run.
    EXPECT_EQ(Bytes(both.begin() + kAttack + 44, both.begin() + kAttack + 50),
              (Bytes{0x80, 0x7C, 0x14, 0x00, 0x75, 0x09}));
    EXPECT_EQ(ApplyPatch(26, kPatchFlagQuery), kPatchAlreadyApplied);
}

TEST_F(MeleePatches, DiseasedConditionAfterRogueTalentsNeedsTheNops) {
    EXPECT_EQ(ApplyPatch(21, kPatchFlagApply), kPatchApplied);
    Bytes m = fixtures::ReadFile(path("vmele.ovr"));
    // Byte 46 is one of the six, 44 to 49, that the guard would take. Anything but a NOP there
    // means the room is in use, and the patch must fail rather than overwrite it.
    m[kAttack + 46] = 0x55;
    fixtures::WriteFile(path("vmele.ovr"), m);
    EXPECT_EQ(ApplyPatch(26, kPatchFlagApply), kPatchPatchError);
    EXPECT_EQ(fixtures::ReadFile(path("vmele.ovr")), m);
}

TEST_F(MeleePatches, DefencesWritesEverySiteWithTheCapsFirst) {
    EXPECT_EQ(ApplyPatch(19, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(19, kPatchFlagApply), kPatchApplied);
    const auto files = Files();
    for (const char* name : {"vpcmk.ovr", "vpclv.ovr"}) {
        const Bytes& e = files.at(name);
        const bool levelUp = std::string(name) == "vpclv.ovr";
        EXPECT_EQ(e[kEvasion], 0xB4) << "the cap block without its index load comes first";
        // The cap block goes in without its index load, so the code behind it starts that many
        // bytes earlier, and the offsets below count from there.
        const std::size_t t = kEvasion + kStatCapBlockSize - kStatCapIndexLoadSize;
        EXPECT_EQ(vl::LoadU16(&e[t + 6]), 0x0150) << name;
        EXPECT_EQ(vl::LoadU16(&e[t + 119]), 0x0150 - 33) << name;
        // The two overlays differ at two bytes checked here: level-up has a short JMP at 115 and a
        // NOP at 163, creation a NOP at 115 and 0x06 at 163.
        EXPECT_EQ(e[t + 115], levelUp ? 0xEB : 0x90) << name;
        EXPECT_EQ(e[t + 163], levelUp ? 0x90 : 0x06) << name;
        EXPECT_EQ(e[kEvasionRet], 0xC3);
    }
    EXPECT_EQ(files.at("vpclv.ovr")[kLevelUpDefence + 22], 5);
    EXPECT_EQ(files.at("vpclv.ovr")[kLevelUpDefence + 60], 5);
    const Bytes& v = files.at("vpcvw.ovr");
    EXPECT_EQ(v[kViewArmour + 5], viewArmour->templ[5]);
    EXPECT_EQ(v[kViewDefence + 20], 0) << "completed by the second look";
    EXPECT_EQ(v[kViewDefence + 65], 0xF9);
    EXPECT_EQ(v[kViewJumpTarget + 4], 0xF9);
    // The word at 12 is relative to byte 14, the end of its jump, and may be negative; the sum has
    // to meet byte 71 of the defence code.
    EXPECT_EQ(kViewJumpTarget + 14 + std::int16_t(vl::LoadU16(&v[kViewJumpTarget + 12])), kViewDefence + 71);
    const Bytes& m = files.at("vmele.ovr");
    EXPECT_EQ(m[kMeleeDefence], meleeDefence->templ[0]);
    EXPECT_EQ(m[kSetup + 103], defencesBlock->search[0]);
    const Bytes& d = files.at("ds.exe");
    EXPECT_EQ(d[kExeJumpTarget - 37], exeDefenceBlock->search[0]);
    EXPECT_EQ(d[kExeDefence + 26], exeDefence->templ[26]);
    const Bytes& c = files.at("vmexe.ovr");
    EXPECT_EQ(CallTarget(c, kArmourJumper), kArmour) << "the second routine jumps to the first";
    EXPECT_EQ(c[kArmour + 10], 0xE2);
    EXPECT_EQ(c[kArmour + 5], 0xD8);
    EXPECT_EQ(c[kArmour + 25], 0x65);
    EXPECT_EQ(c[kArmour + 151], 0x74);
    EXPECT_EQ(vl::LoadU16(&c[kArmour + 45]), 0x48);
    EXPECT_EQ(kArmour + 39 + std::int16_t(vl::LoadU16(&c[kArmour + 37])), kArmour + 76 + 300);
    EXPECT_EQ(c[kArmourBonus + 13], armourBonus->templ[13]);
    EXPECT_EQ(c[kArmourPenalty + 24], armourPenalty->templ[24]);

    EXPECT_EQ(ApplyPatch(19, kPatchFlagQuery), kPatchAlreadyApplied);
    EXPECT_EQ(ApplyPatch(19, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(Files(), files);
}

TEST_F(MeleePatches, DefencesAfterRogueTalentsLeavesTheRewrittenMeleeCode) {
    EXPECT_EQ(ApplyPatch(21, kPatchFlagApply), kPatchApplied);
    EXPECT_EQ(ApplyPatch(19, kPatchFlagApply), kPatchApplied);
    const Bytes m = fixtures::ReadFile(path("vmele.ovr"));
    // The search bytes are still in place at the melee defence site, so Defences left it alone and
    // yet reported success. Its own block still goes in, behind the Rogue Talents one.
    EXPECT_TRUE(
        std::equal(meleeDefence->search.begin(), meleeDefence->search.end(), m.begin() + kMeleeDefence));
    EXPECT_EQ(m[kSetup + 103], rogueBlock->search[0]);
    EXPECT_EQ(m[kSetup + 103 + kRogueTalentsBlockSize], defencesBlock->search[0]);
    // Its query did not store a status for Rogue Talents.
    EXPECT_EQ(GetPatchStatus(21), kPatchApplied);
}

TEST_F(MeleePatches, DamageReductionTakesTheArmourRoutineInEitherForm) {
    for (bool defences : {false, true}) {
        SetUpGame(kGameW7Dos);
        WriteImages();
        if (defences) {
            ASSERT_EQ(ApplyPatch(19, kPatchFlagApply), kPatchApplied);
        }
        // Read after Defences has run, so the differences found below come from patch 20 alone.
        const Bytes before = fixtures::ReadFile(path("vmexe.ovr"));
        EXPECT_EQ(ApplyPatch(20, kPatchFlagApply), kPatchApplied) << defences;
        const Bytes c = fixtures::ReadFile(path("vmexe.ovr"));
        EXPECT_EQ(CallTarget(c, kRoll + 3), kRandomRoutine);
        EXPECT_EQ(c[kRoll + 12], 0xC2);
        EXPECT_EQ(c[kRoll + 54], 0x66);
        EXPECT_EQ(c[kRoll + 65], defences ? 0x74 : 0x74) << "the armour byte of either form";
        EXPECT_EQ(vl::LoadU16(&c[kRoll + 61]), vl::LoadU16(&before[kRollPattern + 6]));
        if (defences) {
            Bytes expected = before;
            // With Defences in place, the one armour byte that may change is 147, to a short JMP.
            // The other form has that JMP at 170 and also clears AX at kArmourZero + 105: 33 C0 is
            // XOR AX,AX, followed by two NOPs.
            expected[kArmour + 147] = 0xEB;
            ExpectUnchangedOutside(expected, c, kRoll, kRoll + kDamageRollTemplateSize);
        } else {
            EXPECT_EQ(c[kArmour + 170], 0xEB);
            EXPECT_EQ(Bytes(c.begin() + kArmourZero + 105, c.begin() + kArmourZero + 109),
                      (Bytes{0x33, 0xC0, 0x90, 0x90}));
        }
        EXPECT_EQ(ApplyPatch(20, kPatchFlagQuery), kPatchAlreadyApplied);
    }
}

TEST_F(MeleePatches, PatchesThatRollDiceFailWithoutTheRandomRoutine) {
    Bytes m = mele;
    m[kRandomCall] ^= 0xFF;
    fixtures::WriteFile(path("vmele.ovr"), m);
    // Taken after the damage, so the comparison is with the files the patches were given. Patch 20
    // changes vmexe.ovr but still depends on this call in vmele.ovr.
    const auto files = Files();
    for (int id : {20, 21}) {
        EXPECT_EQ(ApplyPatch(id, kPatchFlagApply), kPatchPatchError) << id;
        EXPECT_EQ(Files(), files) << id;
    }
}

} // namespace
