// The Immunities and Poison Strength bodies on synthetic programs with synthetic tables: the filled fields
// follow the found code, every place of the short check is taken, regions are padded, and a missing place
// or an already patched overlay gives the statuses the patches promise.

#include "w7/programs/ImmunityPatches.h"

#include "platform/ByteOrder.h"
#include "tests/w7/programs/SyntheticPatchTables.h"

namespace {

using fixtures::Bytes;
using fixtures::Step;

// The images stay in members as they were before patching, so a test can compare the files with
// them, or damage one and write it again before applying the patch.
class Immunities : public fixtures::SyntheticPatchTest {
protected:
    // W7: the resistance copy, both forms of the check, the treasure and maze checks.
    void SetUpW7(int shortPlaces) {
        SetUpGame(kGameW7Dos);
        // This step has no template and is only searched for. The values at its offsets 12 and 18
        // turn up in the template written over the full check.
        Step& call = AddStep(kPatchOnW7Dos, L"\\vmexe.ovr", kResistanceCallSearchSize, 0, {18, 19}, {}, 0xC4);
        Step& check =
            AddStep(kPatchOnW7Dos, L"\\vmexe.ovr", kResistanceCheckSearchSize, kResistanceCheckTemplateSize,
                    {5, 6, 11, 18, 19, 22, 33, 42, 43, 46}, {4, 5, 10, 17, 18, 22, 35, 42}, 0xC6);
        Step& shortCheck =
            AddStep(kPatchOnW7Dos, L"\\vmexe.ovr", kShortResistanceCheckSize, kResistanceCheckTemplateSize,
                    {5, 6, 11, 18, 19, 22, 33}, {4, 5, 10, 17, 18, 22, 32, 35, 39}, 0xC8);
        // Both forms of the check take their bytes from one template and differ in the filled
        // positions. The short form also fills 32 and 39, the distances of two short jumps.
        ShareTemplate(shortCheck, check);
        Step& treasure = AddStep(kPatchOnW7Dos, L"\\vtrea.ovr", kW7TreasureImmunitySearchSize,
                                 kW7TreasureImmunityTemplateSize, {2, 11, 12, 20, 28, 29, 44},
                                 {4, 5, 13, 19, 28, 29, 36, 39, 40}, 0xCA);
        Step& maze = AddStep(kPatchOnW7Dos, L"\\vmaze.ovr", kW7MapImmunitySearchSize,
                             kW7MapImmunityTemplateSize, {5, 8, 13, 14, 21}, {5, 10, 13, 14}, 0xCC);
        Install(29, {&call, &check, &shortCheck, &treasure, &maze});

        combat = Filler(1400, 0xC4, 0xC6);
        // The words planted here are 154 at offset 8, 0x0248 = 584 at offset 12 and 0x0150 at
        // offset 18. The test looks for the last two at offsets 57 and 66 of the rewritten check.
        Plant(combat, kCall, call, {{8, 154}, {9, 0}, {12, 0x48}, {13, 0x02}, {18, 0x50}, {19, 0x01}});
        Plant(combat, kCheck, check,
              {{5, 0x10}, {6, 0x02}, {25, 154}, {26, 0}, {39, 0x7F}, {42, 0x2C}, {43, 0x01}, {11, 0xF4}});
        combat[kCheck + 108] = 0x77;
        // The short places lie 150 bytes apart, at 700, 850 and 1000. Each gets its own word at
        // offset 5 and its own jump distance at offset 40, so a value carried over from a
        // neighbouring place would show.
        for (int i = 0; i < shortPlaces; ++i) {
            const std::size_t at = kShort + std::size_t(i) * 150;
            Plant(combat, at, shortCheck,
                  {{5, std::uint8_t(0x20 + i)}, {6, 0x03}, {25, 154}, {26, 0}, {39, 0x7E}});
            combat[at + 40] = std::uint8_t(0x10 + i);
        }
        fixtures::WriteFile(path("vmexe.ovr"), combat);

        trea = Filler(400, 0xCA, 0xCB);
        Plant(trea, 50, treasure, {{62 - 47 + 47, 0}});
        // This word must come back twice, raised by 211 at offset 39 and unchanged at offset 91.
        vl::StoreU16(&trea[50 + 62], 0x0100);
        trea[50 + 66] = 60; // the region ends at 50 + 67 + 60
        fixtures::WriteFile(path("vtrea.ovr"), trea);

        mazeImage = Filler(300, 0xCC, 0xCD);
        Plant(mazeImage, 40, maze, {{13, 0x00}, {14, 0x02}, {21, 40}});
        // The word lies right behind the open byte at offset 21 by 20 bytes, at offset 41, and has
        // to reach offset 48 of the new code.
        vl::StoreU16(&mazeImage[40 + 41], 0xBEEF);
        fixtures::WriteFile(path("vmaze.ovr"), mazeImage);
    }

    // The JMP planted in the full check leads to 200 + 44 + 0x12C = 544, which lies between that
    // check and the first short place at 700.
    static constexpr std::size_t kCall = 60, kCheck = 200, kShort = 700;
    Bytes combat, trea, mazeImage;
};

TEST_F(Immunities, EveryCheckIsReplacedWithTheFoundCodesValues) {
    SetUpW7(3);
    EXPECT_EQ(ApplyPatch(29, kPatchFlagQuery), kPatchCanApply);
    // A query reports that the patch can be applied but must leave the file alone.
    EXPECT_EQ(fixtures::ReadFile(path("vmexe.ovr")), combat);
    EXPECT_EQ(ApplyPatch(29, kPatchFlagApply), kPatchApplied);

    const Bytes c = fixtures::ReadFile(path("vmexe.ovr"));
    // The first form: the whole template over the check.
    EXPECT_EQ(vl::LoadU16(&c[kCheck + 4]), 0x0210 + 1);
    EXPECT_EQ(c[kCheck + 10], 0xF4);
    EXPECT_EQ(c[kCheck + 42], 0xF4);
    EXPECT_EQ(vl::LoadU16(&c[kCheck + 26]), 154);
    EXPECT_EQ(vl::LoadU16(&c[kCheck + 52]), 214);
    EXPECT_EQ(vl::LoadU16(&c[kCheck + 57]), 584);
    // The displacement is moved by the fixed difference 569 - 424 = 145, so the found 0x150 (336)
    // becomes 481.
    EXPECT_EQ(vl::LoadU16(&c[kCheck + 66]), 0x150 + 569 - 424) << "the class byte's displacement";
    // A near jump counts from the byte behind its operand. The operand moves from offset 42 to
    // offset 123, so the distance shrinks from 300 to 544 - 325 = 219 while the target stays 544.
    EXPECT_EQ(kCheck + 125 + std::int16_t(vl::LoadU16(&c[kCheck + 123])), kCheck + 44 + 0x12C)
        << "the game's JMP target";
    EXPECT_EQ(c[kCheck + 139], 0x77);
    // Every short form: the template's head, the JLE's distance byte a NOP.
    for (int i = 0; i < 3; ++i) {
        // The game's jump at offset 39 ends at 41 and leads 0x10 + i further. The template reaches
        // the same target from two places, which end at 33 and 40. For i = 0 the target is offset
        // 57, so the distances are 24 and 17.
        const std::size_t at = kShort + std::size_t(i) * 150;
        EXPECT_EQ(vl::LoadU16(&c[at + 4]), 0x0320 + i + 1) << i;
        EXPECT_EQ(c[at + 32], std::uint8_t(41 + 0x10 + i - 33)) << i;
        EXPECT_EQ(c[at + 39], std::uint8_t(41 + 0x10 + i - 40)) << i;
        EXPECT_EQ(c[at + 40], 0x90) << i;
    }
    // Each byte outside the written ranges must be the old one. A short place covers offsets 0 to
    // 40 of its 150, and the test for i >= kShort comes first so that the unsigned subtraction
    // cannot wrap.
    for (std::size_t i = 0; i < c.size(); ++i) {
        const bool written = (i >= kCheck && i < kCheck + kResistanceCheckTemplateSize) ||
                             (i >= kShort && (i - kShort) % 150 <= 40 && i < kShort + 450);
        if (!written) {
            ASSERT_EQ(c[i], combat[i]) << i;
        }
    }

    const Bytes t = fixtures::ReadFile(path("vtrea.ovr"));
    EXPECT_EQ(vl::LoadU16(&t[50 + 39]), 0x0100 + 211);
    EXPECT_EQ(vl::LoadU16(&t[50 + 91]), 0x0100);
    EXPECT_EQ(t[50 + kW7TreasureImmunityTemplateSize], 0xEB) << "the rest of the region is jumped over";
    // The region ends at offset 67 + 60 = 127, counted from the end of the jump distance at offset
    // 66. From there on the overlay is unchanged.
    EXPECT_TRUE(std::equal(t.begin() + 50 + 127, t.end(), trea.begin() + 50 + 127));

    const Bytes m = fixtures::ReadFile(path("vmaze.ovr"));
    EXPECT_EQ(vl::LoadU16(&m[40 + 13]), 0x0200 + 211);
    EXPECT_EQ(vl::LoadU16(&m[40 + 37]), 0x0200);
    EXPECT_EQ(vl::LoadU16(&m[40 + 48]), 0xBEEF);

    // Everything is found patched now.
    EXPECT_EQ(ApplyPatch(29, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(fixtures::ReadFile(path("vmexe.ovr")), c);
    EXPECT_EQ(ApplyPatch(29, kPatchFlagQuery), kPatchAlreadyApplied);
}

// The full check, the treasure check and the maze check can all be found here, yet none of the
// three overlays may be written when the short form has no place at all.
TEST_F(Immunities, ACombatOverlayWithoutTheShortCheckIsNotWritten) {
    SetUpW7(0);
    EXPECT_EQ(ApplyPatch(29, kPatchFlagApply), kPatchPatchError);
    EXPECT_EQ(fixtures::ReadFile(path("vmexe.ovr")), combat);
    EXPECT_EQ(fixtures::ReadFile(path("vtrea.ovr")), trea);
    EXPECT_EQ(fixtures::ReadFile(path("vmaze.ovr")), mazeImage);
}

TEST_F(Immunities, AJumpOutOfTheFileStopsThePatchBeforeAnyWrite) {
    SetUpW7(1);
    // The jump now leads to 200 + 44 + 0x7FF0 = 32996, far behind the 1400 bytes of the overlay.
    // The member is changed along with the file, so the comparison below is against the damaged
    // image.
    vl::StoreU16(&combat[kCheck + 42], 0x7FF0);
    fixtures::WriteFile(path("vmexe.ovr"), combat);
    EXPECT_EQ(ApplyPatch(29, kPatchFlagApply), kPatchPatchError);
    EXPECT_EQ(fixtures::ReadFile(path("vmexe.ovr")), combat);
}

// W6: the combat overlay's checks with W6's displacements, then the one map check in wmaze.ovr.
TEST_F(Immunities, W6FillsItsMapCheckFromTheFoundCode) {
    SetUpGame(kGameW6);
    Step& call = AddStep(kPatchOnW6, L"\\wmexe.ovr", kResistanceCallSearchSize, 0, {18, 19}, {}, 0xC4);
    Step& check =
        AddStep(kPatchOnW6, L"\\wmexe.ovr", kResistanceCheckSearchSize, kResistanceCheckTemplateSize,
                {5, 6, 11, 18, 19, 22, 33, 42, 43, 46}, {4, 5, 10, 17, 18, 22, 35, 42}, 0xC6);
    Step& shortCheck =
        AddStep(kPatchOnW6, L"\\wmexe.ovr", kShortResistanceCheckSize, kResistanceCheckTemplateSize,
                {5, 6, 11, 18, 19, 22, 33}, {4, 5, 10, 17, 18, 22, 32, 35, 39}, 0xC8);
    ShareTemplate(shortCheck, check);
    Step& maze = AddStep(kPatchOnW6, L"\\wmaze.ovr", kW6MapImmunitySearchSize, kW6MapImmunityTemplateSize,
                         {2, 11, 12, 20, 28, 29, 53, 54, 57}, {4, 5, 13, 19, 28, 29, 45, 48, 49}, 0xCA);
    Install(29, {&call, &check, &shortCheck, &maze});
    Bytes wmexe = Filler(1000, 0xC4, 0xC6);
    // W6 uses other displacements at the same offsets: 148 at offset 8 and 0x01B0 = 432 at offset
    // 12. The checks on the combat overlay below expect these numbers and not those of W7.
    Plant(wmexe, kCall, call, {{8, 148}, {9, 0}, {12, 0xB0}, {13, 0x01}, {18, 0x50}, {19, 0x01}});
    Plant(wmexe, kCheck, check,
          {{5, 0x10}, {6, 0x02}, {25, 148}, {26, 0}, {39, 0x7F}, {42, 0x2C}, {43, 0x01}});
    Plant(wmexe, kShort, shortCheck, {{5, 0x20}, {6, 0x03}, {25, 148}, {26, 0}, {39, 0x7E}});
    wmexe[kShort + 40] = 0x10;
    fixtures::WriteFile(path("wmexe.ovr"), wmexe);
    constexpr std::size_t kMaze = 40;
    Bytes wmaze = Filler(400, 0xCA, 0xCB);
    // The open positions get values that differ from one another, so each check below shows which
    // found byte or word reached which offset of the template.
    Plant(wmaze, kMaze, maze,
          {{2, 0xD2}, {11, 0x00}, {12, 0x01}, {20, 0xD0}, {28, 0x34}, {29, 0x12}, {57, 0xD7}});
    vl::StoreU16(&wmaze[kMaze + 53], 150); // the game's jump leads to kMaze + 205
    wmaze[kMaze + 70] = 0x70;
    vl::StoreU16(&wmaze[kMaze + 75], 0x0300);
    wmaze[kMaze + 79] = 100; // the region ends at kMaze + 180
    wmaze[kMaze + 99] = 0x99;
    fixtures::WriteFile(path("wmaze.ovr"), wmaze);

    EXPECT_EQ(ApplyPatch(29, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(29, kPatchFlagApply), kPatchApplied);
    const Bytes c = fixtures::ReadFile(path("wmexe.ovr"));
    EXPECT_EQ(vl::LoadU16(&c[kCheck + 26]), 148);
    EXPECT_EQ(vl::LoadU16(&c[kCheck + 57]), 432);
    const Bytes m = fixtures::ReadFile(path("wmaze.ovr"));
    // The expected words follow from the planted ones: 0x0100 + 7 from offset 11, and further down
    // 0x0300 + 125 from offset 75, which is also stored unchanged at offset 118.
    EXPECT_EQ(vl::LoadU16(&m[kMaze + 4]), 0x0100 + 7);
    EXPECT_EQ(m[kMaze + 13], 0xD0);
    EXPECT_EQ(m[kMaze + 19], 0xD2);
    EXPECT_EQ(vl::LoadU16(&m[kMaze + 28]), 0x1234);
    EXPECT_EQ(m[kMaze + 45], 0x70);
    EXPECT_EQ(vl::LoadU16(&m[kMaze + 48]), 0x0300 + 125);
    EXPECT_EQ(vl::LoadU16(&m[kMaze + 118]), 0x0300);
    // The jump operand moves from offset 53 to offset 87, so the distance goes from 150 to 205 -
    // 89 = 116.
    EXPECT_EQ(kMaze + 89 + std::int16_t(vl::LoadU16(&m[kMaze + 87])), kMaze + 205)
        << "the jump keeps its target";
    EXPECT_EQ(m[kMaze + 96], 0xD7);
    EXPECT_EQ(m[kMaze + 106], 0x99);
    EXPECT_EQ(m[kMaze + kW6MapImmunityTemplateSize], 0xEB) << "the rest of the region is jumped over";
    EXPECT_TRUE(std::equal(m.begin() + kMaze + 180, m.end(), wmaze.begin() + kMaze + 180));
    EXPECT_EQ(ApplyPatch(29, kPatchFlagQuery), kPatchAlreadyApplied);
}

using PoisonStrength = fixtures::SyntheticPatchTest;

// One overlay is patched already and the other is not. The result must be kPatchApplied, with the
// first file left byte for byte as it was.
TEST_F(PoisonStrength, AppliesTheMapOverlayWhenCombatIsPatched) {
    SetUpGame(kGameW6);
    Step& combatStep =
        AddStep(kPatchOnW6, L"\\wmexe.ovr", kCombatPoisonSize, kCombatPoisonSize, {2, 8}, {2, 11}, 0xD0);
    Step& mapStep = AddStep(kPatchOnW6, L"\\wmaze.ovr", kMapPoisonSize, kMapPoisonSize, {2, 8, 21, 22},
                            {2, 11, 14, 15, 20, 21}, 0xD2);
    Install(30, {&combatStep, &mapStep});
    // The combat overlay carries the patched store already.
    Bytes combatImage = Filler(200, 0xD0, 0xD1);
    std::copy(combatStep.templ.begin(), combatStep.templ.end(), combatImage.begin() + 40);
    // Offset 2 is a filled position, so its value comes from the program and plays no part in
    // recognising the patched form. An arbitrary byte here must not make the step look unpatched.
    combatImage[40 + 2] = 0xEE;
    fixtures::WriteFile(path("wmexe.ovr"), combatImage);
    Bytes mapImage = Filler(200, 0xD2, 0xD3);
    Plant(mapImage, 70, mapStep, {{2, 0xE8}, {8, 0xE2}, {11, 0xB0}, {12, 0x01}, {21, 0x9F}, {22, 0x01}});
    fixtures::WriteFile(path("wmaze.ovr"), mapImage);

    EXPECT_EQ(ApplyPatch(30, kPatchFlagApply), kPatchApplied);
    EXPECT_EQ(fixtures::ReadFile(path("wmexe.ovr")), combatImage);
    const Bytes m = fixtures::ReadFile(path("wmaze.ovr"));
    EXPECT_EQ(m[70 + 2], 0xE8);
    EXPECT_EQ(m[70 + 11], 0xE2);
    // The word found at offset 21 is needed twice in the new code, at offsets 14 and 20.
    EXPECT_EQ(vl::LoadU16(&m[70 + 14]), 0x019F);
    EXPECT_EQ(vl::LoadU16(&m[70 + 20]), 0x019F);
    EXPECT_TRUE(std::equal(m.begin() + 93, m.end(), mapImage.begin() + 93));
    EXPECT_EQ(ApplyPatch(30, kPatchFlagApply), kPatchAlreadyApplied);
}

// The other tests install synthetic steps, while this one reads the tables that FindPatchBody
// returns without installing any. The bodies write at fixed offsets, so a search or template of
// another length would no longer fit them.
TEST(ImmunityPatchTables, TheTablesCarryTheLengthsTheBodiesFill) {
    const PatchBodyData* immunities = FindPatchBody(29);
    ASSERT_NE(immunities, nullptr);
    const int lengths[] = {
        kResistanceCallSearchSize, kResistanceCheckSearchSize,    kShortResistanceCheckSize,
        kW6MapImmunitySearchSize,  kResistanceCallSearchSize,     kResistanceCheckSearchSize,
        kShortResistanceCheckSize, kW7TreasureImmunitySearchSize, kW7MapImmunitySearchSize};
    // The count is asserted before the loop and before steps 7 and 8 are read, since a shorter
    // table would be indexed past its end.
    ASSERT_EQ(immunities->stepCount, int(std::size(lengths)));
    for (int i = 0; i < immunities->stepCount; ++i)
        EXPECT_EQ(immunities->steps[i].length, lengths[i]) << i;
    EXPECT_EQ(immunities->steps[1].templ->length, kResistanceCheckTemplateSize);
    EXPECT_EQ(immunities->steps[3].templ->length, kW6MapImmunityTemplateSize);
    EXPECT_EQ(immunities->steps[7].templ->length, kW7TreasureImmunityTemplateSize);
    EXPECT_EQ(immunities->steps[8].templ->length, kW7MapImmunityTemplateSize);
    const PatchBodyData* poison = FindPatchBody(30);
    ASSERT_NE(poison, nullptr);
    // The poison steps alternate, with the combat overlay at even indexes and the map overlay at
    // odd ones.
    for (int i = 0; i < poison->stepCount; ++i)
        EXPECT_EQ(poison->steps[i].length, i % 2 ? kMapPoisonSize : kCombatPoisonSize) << i;
}

} // namespace
