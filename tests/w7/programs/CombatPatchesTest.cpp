// Combat Initiative and Monster Combat on synthetic overlays: every place filled from what was found,
// the melee byte taken from the attack code, the earlier form of the power caps brought up to date, and
// nothing written while the random routine is missing.

#include "w7/programs/CombatPatches.h"

#include "tests/w7/programs/W7CombatFixture.h"

namespace {

using fixtures::Bytes;
using fixtures::PlainCode;

// Runs patches 8 and 18 on made-up overlays and checks which planted value ends up at which offset
// of the new code. The base fixture supplies the shared steps and the image with the random
// routine and the attack code; each test adds its own steps, installs them under the patch id,
// plants their patterns with marker values and writes the files. The markers, such as 0x2020 or
// 0x66, are chosen to be easy to recognise after they move. MonsterCombat builds on the same
// set-up for patch 18, whose steps span two overlays and also depend on the random routine.
class CombatPatches : public fixtures::W7CombatPatchTest {
protected:
    void SetUp() override {
        SetUpGame(kGameW7Dos);
        InstallLocators();
        InstallSharedSteps();
        WriteImages(0, {"vmele.ovr"}); // the random routine and the melee attack code
    }
    // Takes the offset of the call's opcode, not of its operand, hence the 3. A negative
    // displacement becomes a huge unsigned value, and the sum wraps back to the right offset: at
    // 1020 with -16 it gives 1020 + 3 - 16 = 1007.
    static std::size_t CallTarget(const Bytes& image, std::size_t at) {
        return at + 3 + std::size_t(std::int16_t(vl::LoadU16(&image[at + 1])));
    }
    // Both games use the same pattern and differ in the file and the game flag. Search and
    // replacement have equal sizes, so the code is replaced in place.
    Step& InitiativeCheck(int games, const wchar_t* file) {
        return AddStep(games, file, kInitiativeSearchSize, kInitiativeSearchSize,
                       {2, 3, 29, 34, 35, 49, 50, 68, 69},
                       {2, 3, 25, 26, 28, 29, 32, 38, 39, 61, 62, 67, 68, 74, 75, 78, 79}, 0xC2);
    }
    // Plants the check with the values the patch has to carry over. Two of them lie in front of
    // the pattern, at 20 and 64 bytes before it, so the image needs at least 64 bytes ahead of the
    // offset given. The record size is stored after Plant, which would otherwise overwrite it.
    void PlantInitiativeCheck(Bytes& image, std::size_t at, const Step& step, int recordSize) {
        Plant(image, at, step, {{2, 0x02}, {3, 0x01}, {29, 0xF7}});
        vl::StoreU16(&image[at + 25], std::uint16_t(recordSize));
        vl::StoreU16(&image[at - 20], 0x2020);
        vl::StoreU16(&image[at - 64], 0x6464);
    }

    static constexpr std::size_t kRound = 100, kCheck = 300, kGuard = 50, kLevel = 100, kMeleeByte = 2800;
};

TEST_F(CombatPatches, InitiativeOnW6IsItsExtraAttackCheck) {
    // Replaces the W7 game that SetUp prepared; the steps for patch 8 are registered after this,
    // for W6.
    SetUpGame(kGameW6);
    Step& check = InitiativeCheck(kPatchOnW6, L"\\wpops.ovr");
    Install(8, {&check});
    Bytes pops = PlainCode(600);
    PlantInitiativeCheck(pops, kCheck, check, 432);
    fixtures::WriteFile(path("wpops.ovr"), pops);
    EXPECT_EQ(ApplyPatch(8, kPatchFlagApply), kPatchApplied);
    const Bytes p = fixtures::ReadFile(path("wpops.ovr"));
    // The record size moves from 25 to 28 and the byte 0xF7 from 29 to 32, while the word at 2
    // stays where it was. The words from before the check now appear inside it, at 67 and 74.
    EXPECT_EQ(vl::LoadU16(&p[kCheck + 28]), 432);
    EXPECT_EQ(vl::LoadU16(&p[kCheck + 2]), 0x0102);
    EXPECT_EQ(p[kCheck + 32], 0xF7);
    EXPECT_EQ(vl::LoadU16(&p[kCheck + 67]), 0x2020);
    EXPECT_EQ(vl::LoadU16(&p[kCheck + 74]), 0x6464);
    ExpectUnchangedOutside(pops, p, kCheck, kCheck + kInitiativeSearchSize);
    EXPECT_EQ(ApplyPatch(8, kPatchFlagQuery), kPatchAlreadyApplied);
}

TEST_F(CombatPatches, InitiativeOnW7WritesItsFivePlaces) {
    // The first 21 bytes of the template are listed as places to fill: they are kept from the
    // game's code, which the comparison of those 21 bytes below confirms.
    Step& round = AddStep(kPatchOnW7Dos, L"\\vpops.ovr", kInitiativeRoundSize, kInitiativeRoundSize,
                          {2, 3, 23, 24}, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                           15, 16, 17, 18, 19, 20, 25, 26, 33, 34, 40, 41, 46, 47},
                          0xC0);
    Step& check = InitiativeCheck(kPatchOnW7Dos, L"\\vpops.ovr");
    const Bytes guarded = {0x53, 0x3D, 0x14, 0x00, 0x90}; // PUSH BX / CMP AX,20 / NOP
    // Keeps pointers to steps while more steps are added, so it relies on AddStep leaving earlier
    // steps at the same address.
    std::map<std::string, std::pair<Step*, Step*>> levelSteps;
    for (const wchar_t* file : {L"\\vpcmk.ovr", L"\\vpclv.ovr"}) {
        Step& guard = AddStep(kPatchOnW7Dos, file, kInitiativeLevelGuardSize, 0, {}, {}, 0xC4);
        // The vectors are assigned before their data pointers are taken, as an assignment may move
        // the storage. The compare with 20 is the same in both forms; the first and last bytes
        // differ.
        guard.search = {0x50, 0x3D, 0x14, 0x00, 0x58}; // PUSH AX / CMP AX,20 / POP AX
        guard.templ = guarded;
        guard.data.search = guard.search.data();
        guard.data.replacement = guard.templ.data();
        guard.data.templ = nullptr;
        Step& level = AddStep(kPatchOnW7Dos, file, kInitiativeLevelSize, kInitiativeLevelSize,
                              {6, 12, 13, 16, 17, 22}, {3, 4, 7, 16, 17, 20}, 0xC6);
        levelSteps[std::wstring(file) == L"\\vpcmk.ovr" ? "vpcmk.ovr" : "vpclv.ovr"] = {&guard, &level};
    }
    Step& melee = AddStep(kPatchOnW7Dos, L"\\vmele.ovr", kInitiativeMeleeSize, 0, {14}, {}, 0xC8);
    // The level steps are named one by one, since walking the map would put vpclv.ovr ahead of
    // vpcmk.ovr.
    Install(8, {&round, &check, levelSteps["vpcmk.ovr"].first, levelSteps["vpcmk.ovr"].second,
                levelSteps["vpclv.ovr"].first, levelSteps["vpclv.ovr"].second, &melee});

    Bytes pops = PlainCode(600);
    Plant(pops, kRound, round, {{2, 0x34}, {3, 0x12}, {23, 0x00}, {24, 0x03}});
    PlantInitiativeCheck(pops, kCheck, check, 584);
    fixtures::WriteFile(path("vpops.ovr"), pops);
    for (const auto& [name, level] : levelSteps) {
        Bytes image = PlainCode(300);
        Plant(image, kGuard, *level.first, {});
        Plant(image, kLevel, *level.second, {{6, 0x66}, {12, 0x12}, {22, 0x22}});
        fixtures::WriteFile(path(name), image);
    }
    // The melee pattern is added to the image SetUp wrote instead of a fresh one, because the
    // attack code in it is the source of the stack byte expected below.
    Bytes m = fixtures::ReadFile(path("vmele.ovr"));
    Plant(m, kMeleeByte, melee, {{14, 0x00}});
    fixtures::WriteFile(path("vmele.ovr"), m);

    EXPECT_EQ(ApplyPatch(8, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(8, kPatchFlagApply), kPatchApplied);
    auto read = [&] {
        std::map<std::string, Bytes> files;
        for (const char* name : {"vpops.ovr", "vpcmk.ovr", "vpclv.ovr", "vmele.ovr"})
            files[name] = fixtures::ReadFile(path(name));
        return files;
    };
    const auto files = read();
    const Bytes& p = files.at("vpops.ovr");
    EXPECT_TRUE(std::equal(pops.begin() + kRound, pops.begin() + kRound + 21, p.begin() + kRound));
    EXPECT_EQ(vl::LoadU16(&p[kRound + 25]), 0x0300);
    // The second use of the planted word is 261 lower: 0x0300 is 768, so 507 is expected.
    EXPECT_EQ(vl::LoadU16(&p[kRound + 33]), 0x0300 - 261);
    EXPECT_EQ(vl::LoadU16(&p[kRound + 46]), 0x1234);
    EXPECT_EQ(vl::LoadU16(&p[kCheck + 28]), 584);
    for (const char* name : {"vpcmk.ovr", "vpclv.ovr"}) {
        const Bytes& l = files.at(name);
        EXPECT_EQ(Bytes(l.begin() + kGuard, l.begin() + kGuard + 5), guarded) << name;
        // The byte planted at 6 moves to 20 and the one planted at 22 moves to 7, so the two
        // markers would show up a mix-up.
        EXPECT_EQ(l[kLevel + 20], 0x66) << name;
        EXPECT_EQ(l[kLevel + 7], 0x22) << name;
    }
    EXPECT_EQ(files.at("vmele.ovr")[kMeleeByte + 14], 0xF8) << "the attack code's stack byte";
    EXPECT_EQ(ApplyPatch(8, kPatchFlagQuery), kPatchAlreadyApplied);
    EXPECT_EQ(ApplyPatch(8, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(read(), files);
}

class MonsterCombat : public CombatPatches {
protected:
    void SetUp() override {
        CombatPatches::SetUp();
        attackChoice =
            &AddStep(kPatchOnW7Dos, L"\\vpops.ovr", kMonsterAttackSearchSize, kMonsterAttackSearchSize,
                     {2, 9, 11, 12}, {13, 15, 16, 20, 28, 35, 36, 52, 53, 55, 56, 58, 59}, 0xC0);
        range = &AddStep(kPatchOnW7Dos, L"\\vpops.ovr", kMonsterAttackRangePatternSize, 0, {}, {}, 0xC1);
        spell = &AddStep(kPatchOnW7Dos, L"\\vpops.ovr", kMonsterAttackSpellPatternSize, 0, {}, {}, 0xC2);
        choice = &AddStep(kPatchOnW7Dos, L"\\vpops.ovr", kMonsterChoiceSearchSize, kMonsterChoiceTemplateSize,
                          {16}, {13, 14, 21, 22, 29, 36, 37}, 0xC3);
        targetCode = &ReplacementStep(L"\\vpops.ovr", kMonsterTargetSize, 0xC4, {8, 9, 20});
        // Code 1 stands for a byte taken from the template as it is. The places set to 0 are the
        // ones the patch fills itself: the byte at 34 and the displacement at 36, both checked in
        // the test below.
        targetCode->codes.assign(kMonsterTargetSize, 1);
        for (int at : {34, 36, 37})
            targetCode->codes[std::size_t(at)] = 0;
        // This block is not planted anywhere: the patch writes it into the code at kP3 + 6.
        exitBlock = &BlockStep(L"\\vpops.ovr", kMonsterAttackExitSize, {}, 0xC5);
        surprise = &ReplacementStep(L"\\vpops.ovr", kMonsterSurpriseSize, 0xC6, {3});
        backstab = &ReplacementStep(L"\\vmexe.ovr", kMonsterBackstabSize, 0xC7, {4});
        cap = &AddStep(kPatchOnW7Dos, L"\\vmexe.ovr", kPowerCapSearchSize, kPowerCapTemplateSize, {2, 29, 30},
                       {2, 5, 6, 9, 10, 13, 14, 40}, 0xC8);
        // 0x75 is JNE. The caps test later turns this byte into 0x74, JE, to make the earlier
        // form.
        cap->templ[41] = 0x75;
        capPattern = &AddStep(kPatchOnW7Dos, L"\\vmexe.ovr", kPowerCapPatternSize, 0, {8, 9}, {}, 0xC9);
        Install(18, {attackChoice, range, spell, choice, targetCode, exitBlock, surprise, backstab, cap,
                     capPattern});

        pops = PlainCode(1400);
        Plant(pops, kA, *attackChoice, {{2, 0x02}, {9, 0x09}});
        // Makes the branch in the attack choice land on kP3: 600 - 113 = 487. The two markers
        // after it are planted relative to that target, so the patch must follow the branch to
        // find them.
        vl::StoreU16(&pops[kA + 11], std::uint16_t(kP3 - (kA + 13)));
        pops[kP3 + 6 + 7] = 0x77;
        vl::StoreU16(&pops[kP3 + 6 + 14], 0x1414);
        // The same pattern is planted twice, and the byte at 22 tells the two apart. The patch has
        // to find both, as it aims a separate branch at each.
        Plant(pops, kX1, *range, {{22, 0xAE}});
        Plant(pops, kX2, *range, {{22, 0xB0}});
        Plant(pops, kX3, *spell, {});
        Plant(pops, kC, *choice, {{16, 0x16}});
        Plant(pops, kD, *targetCode, {});
        Plant(pops, kSurprise, *surprise, {});
        fixtures::WriteFile(path("vpops.ovr"), pops);
        exe = PlainCode(600);
        Plant(exe, kBackstab, *backstab, {});
        Plant(exe, kCap, *cap, {{2, 0xC2}});
        vl::StoreU16(&exe[kCap + 48], 0x4848);
        // A RET 20 bytes behind the new code. The gap is bridged with a short jump, whose opcode
        // 0xEB the test looks for.
        exe[kCap + kPowerCapTemplateSize + 20] = 0xC3;
        Plant(exe, kK, *capPattern, {{8, 0x08}, {9, 0x80}});
        fixtures::WriteFile(path("vmexe.ovr"), exe);
    }
    static constexpr std::size_t kA = 100, kP3 = 600, kX1 = 800, kX2 = 850, kX3 = 900, kC = 1000, kD = 1150,
                                 kSurprise = 1300, kBackstab = 100, kCap = 300, kK = 500;
    Step *attackChoice = nullptr, *range = nullptr, *spell = nullptr, *choice = nullptr,
         *targetCode = nullptr, *exitBlock = nullptr, *surprise = nullptr, *backstab = nullptr,
         *cap = nullptr, *capPattern = nullptr;
};

TEST_F(MonsterCombat, FillsTheAttackChoiceAndTheCaps) {
    EXPECT_EQ(ApplyPatch(18, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(18, kPatchFlagApply), kPatchApplied);
    const Bytes p = fixtures::ReadFile(path("vpops.ovr"));
    EXPECT_EQ(p[kA + 13], 0x09);
    // The operand is now at kA + 15, so the displacement to the same target becomes 600 - 117 =
    // 483.
    EXPECT_EQ(std::int16_t(vl::LoadU16(&p[kA + 15])), int(kP3 - kA - 17));
    EXPECT_EQ(vl::LoadU16(&p[kA + 35]), 0x1414);
    EXPECT_EQ(std::int16_t(vl::LoadU16(&p[kA + 55])), int(kX1 + 8 - kA - 57));
    EXPECT_EQ(std::int16_t(vl::LoadU16(&p[kA + 58])), int(kX2 + 8 - kA - 60));
    EXPECT_EQ(p[kP3 + 6], exitBlock->search[0]);
    EXPECT_EQ(p[kP3 + 6 + 2], 0x77);
    EXPECT_EQ(CallTarget(p, kC + 20), kRandomRoutine);
    EXPECT_EQ(std::int16_t(vl::LoadU16(&p[kC + 95])), int(kD + 10 - kC - 97));
    EXPECT_EQ(p[kD + 34], 0x16);
    // A backward branch: 1101 - 1188 = -87, hence the signed reading. Together with the operand at
    // kC + 95, which leads to kD + 10, it links the two pieces of code both ways.
    EXPECT_EQ(std::int16_t(vl::LoadU16(&p[kD + 36])), int(kC + 101 - kD - 38));
    EXPECT_EQ(p[kD + 9], targetCode->templ[9]);
    EXPECT_EQ(p[kSurprise + 3], surprise->templ[3]);
    const Bytes c = fixtures::ReadFile(path("vmexe.ovr"));
    EXPECT_EQ(c[kBackstab + 4], backstab->templ[4]);
    EXPECT_EQ(c[kCap + 40], 0xC2);
    EXPECT_EQ(vl::LoadU16(&c[kCap + 13]), 0x8008);
    EXPECT_EQ(vl::LoadU16(&c[kCap + 51]), 0x4848);
    EXPECT_EQ(c[kCap + kPowerCapTemplateSize], 0xEB) << "padded up to the RET";
    EXPECT_EQ(ApplyPatch(18, kPatchFlagQuery), kPatchAlreadyApplied);

    // The earlier form of the caps (JE at 41) is brought up to date, keeping its two words.
    Bytes earlier = c;
    earlier[kCap + 41] = 0x74;
    fixtures::WriteFile(path("vmexe.ovr"), earlier);
    EXPECT_EQ(ApplyPatch(18, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(18, kPatchFlagApply), kPatchApplied);
    EXPECT_EQ(fixtures::ReadFile(path("vmexe.ovr")), c);
}

TEST_F(MonsterCombat, WritesNothingWithoutTheRandomRoutineOrAPattern) {
    Bytes m = fixtures::ReadFile(path("vmele.ovr"));
    // Flipping the byte hides the random routine, and the same XOR further down restores it, so
    // the second failure can come from the range pattern alone.
    m[kRandomCall] ^= 0xFF;
    fixtures::WriteFile(path("vmele.ovr"), m);
    EXPECT_EQ(ApplyPatch(18, kPatchFlagApply), kPatchPatchError);
    m[kRandomCall] ^= 0xFF;
    fixtures::WriteFile(path("vmele.ovr"), m);
    Bytes noRange = pops;
    // Both copies now carry 0xAE, leaving no match for the 0xB0 form. vmexe.ovr must stay
    // unchanged although its own patterns are intact, so the places are resolved across both files
    // before either is written.
    noRange[kX2 + 22] = 0xAE;
    fixtures::WriteFile(path("vpops.ovr"), noRange);
    EXPECT_EQ(ApplyPatch(18, kPatchFlagApply), kPatchPatchError);
    EXPECT_EQ(fixtures::ReadFile(path("vpops.ovr")), noRange);
    EXPECT_EQ(fixtures::ReadFile(path("vmexe.ovr")), exe);
}

} // namespace
