// Learning Spells from Spellbooks, 'Affect All' Spells Inefficiency and Bard's Music on synthetic programs
// with synthetic tables: the filled fields, the two-byte upgrade of an earlier form, the recognised patched
// form, and a Bard's Music revert that gives the code back byte for byte.

#include "w7/programs/SpellAndMusicPatches.h"

#include "platform/ByteOrder.h"
#include "tests/w7/programs/SyntheticPatchTables.h"

namespace {

using fixtures::Bytes;
using fixtures::Step;
using SpellAndMusicPatches = fixtures::SyntheticPatchTest;

// Covers three states of one overlay: unpatched, patched, and patched by the earlier form. Each
// expected word is a value planted in the searched code or behind it, copied or moved by a fixed
// distance to its new place in the template.
TEST_F(SpellAndMusicPatches, SpellbookManaFillsItsTemplateAndUpgradesTheEarlierForm) {
    SetUpGame(kGameW7Dos);
    Step& step = AddStep(kPatchOnW7Dos, L"\\vpcvw.ovr", kSpellbookSearchSize, kSpellbookTemplateSize,
                         {5, 10, 11, 17, 20, 21, 30, 31}, {5, 11, 12, 18, 21, 22}, 0xC4);
    Install(3, {&step});
    Bytes image = Filler(500, 0xC4, 0xC5);
    const std::size_t at = 100;
    // Low bytes come first, so 10 and 11 hold the word 0x3000, and 20 and 21 hold 0x0110. The test
    // expects the first again as 0x3000, 0x3000 - 533 and 0x3000 - 529, the second as 0x010F.
    Plant(image, at, step, {{10, 0x00}, {11, 0x30}, {20, 0x10}, {21, 0x01}});
    vl::StoreU16(&image[at + 53], 0x0444);
    // This is the displacement of a CALL whose operand ends at 129, so its target is 129 + 0x0200.
    // In the template the operand ends at 90, which makes the new displacement 0x0200 + 129 - 90 =
    // 0x0200 + 39.
    vl::StoreU16(&image[at + 127], 0x0200);
    image[at + 164] = 0x6B;
    fixtures::WriteFile(path("vpcvw.ovr"), image);

    EXPECT_EQ(ApplyPatch(3, kPatchFlagApply), kPatchApplied);
    const Bytes p = fixtures::ReadFile(path("vpcvw.ovr"));
    EXPECT_EQ(vl::LoadU16(&p[at + 11]), 0x3000);
    EXPECT_EQ(vl::LoadU16(&p[at + 21]), 0x0110 - 1);
    EXPECT_EQ(vl::LoadU16(&p[at + 66]), 0x3000 - 533);
    EXPECT_EQ(vl::LoadU16(&p[at + 88]), 0x0200 + 39) << "the call keeps its target from its new place";
    EXPECT_EQ(vl::LoadU16(&p[at + 112]), 0x0444 - 1);
    EXPECT_EQ(vl::LoadU16(&p[at + 167]), 0x3000 - 529);
    EXPECT_EQ(p[at + 95], 0x6B);
    // The bytes behind the template must equal the old image from at + 180 to the end, so nothing
    // after the replaced code is shifted or overwritten.
    EXPECT_TRUE(std::equal(p.begin() + at + kSpellbookTemplateSize, p.end(), image.begin() + at + 180));
    EXPECT_EQ(ApplyPatch(3, kPatchFlagApply), kPatchAlreadyApplied);

    // A file patched by the earlier form differs at 125 and 126 only.
    Bytes earlier = p;
    // XOR with a nonzero value changes the byte whatever the template holds there, so both bytes
    // are sure to differ from the current form.
    earlier[at + 125] ^= 0x01;
    earlier[at + 126] ^= 0x40;
    fixtures::WriteFile(path("vpcvw.ovr"), earlier);
    EXPECT_EQ(ApplyPatch(3, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(3, kPatchFlagApply), kPatchApplied);
    EXPECT_EQ(fixtures::ReadFile(path("vpcvw.ovr")), p);
}

// The Gold patch works in three places of one program file: two bytes of the searched code, a
// template that starts 36 bytes after the start of that code, and the routine reached by the CALL
// at 37. The step has no file name, and its changes are expected in the program named by exeName.
TEST_F(SpellAndMusicPatches, GoldSpellbookManaWritesBehindTheCodeAndIntoTheCalledRoutine) {
    SetUpGame(kGameW7Gold);
    Step& step = AddStep(kPatchOnGold, nullptr, kGoldSpellbookSearchSize, kGoldSpellbookTemplateSize,
                         {17, 18, 19, 20}, {}, 0xC4);
    // What the two changed bytes make of the searched code: the patched form the engine recognises.
    Bytes replacement = step.search;
    replacement[10] = 0x3C;
    replacement[16] = 0xFD;
    // Code 0 keeps the byte found in the file. These four bytes are the open address, which
    // differs from the pattern in the planted image and has to survive the replacement.
    for (int i : {17, 18, 19, 20})
        step.codes[std::size_t(i)] = 0;
    // The step holds only a pointer here, so the local vector has to stay alive and keep its size
    // until the last ApplyPatch call.
    step.data.replacement = replacement.data();
    Install(3, {&step});
    Bytes image = Filler(900, 0xC4, 0xC5);
    const std::size_t at = 100;
    // The four open bytes form the address 0x00641000, low byte first; the template later holds it
    // less 533.
    Plant(image, at, step, {{17, 0x00}, {18, 0x10}, {19, 0x64}, {20, 0x00}});
    vl::StoreU32(&image[at + 38], 400 - 42); // the CALL at 37 reaches found + 400
    vl::StoreU32(&image[at + 82], 0x00650010);
    vl::StoreU32(&image[at + 192], 0x100);
    image[at + 232] = 0x5E;
    fixtures::WriteFile(path("wizard.exe"), image);
    // Describes the game a second time, now with a program name, because the step itself names no
    // file.
    SetPatcherGame([&] {
        W7ProgramGame game;
        game.gameFolder = std::wstring(folder.begin(), folder.end());
        game.kind = kGameW7Gold;
        game.exeName = L"\\wizard.exe";
        return game;
    }());

    EXPECT_EQ(ApplyPatch(3, kPatchFlagApply), kPatchApplied);
    const Bytes p = fixtures::ReadFile(path("wizard.exe"));
    EXPECT_EQ(p[at + 10], 0x3C);
    EXPECT_EQ(p[at + 16], 0xFD);
    // The template starts at 36, so template offset n lies at found + 36 + n. The sums below use
    // this: an operand at template 7 ends at 36 + 7 + 4 = 47.
    const std::size_t t = at + 36;
    EXPECT_EQ(vl::LoadU32(&p[t + 7]), 400u - 47);
    // These 18 bytes followed the old CALL at 42 to 59 and now stand at 47 to 64, five bytes later
    // and otherwise unchanged.
    EXPECT_TRUE(std::equal(p.begin() + t + 11, p.begin() + t + 29, image.begin() + at + 42));
    // An absolute address is copied as it is; only relative displacements depend on where the
    // instruction stands.
    EXPECT_EQ(vl::LoadU32(&p[t + 40]), 0x00650010u);
    EXPECT_EQ(vl::LoadU32(&p[t + 50]), 0x00641000u - 533);
    // The old operand ended at 192 + 4 = 196 and the new one ends at 36 + 84 + 4 = 124, so the
    // difference of 72 is added to reach the same target.
    EXPECT_EQ(vl::LoadU32(&p[t + 84]), 0x100u + 196 - 124);
    EXPECT_EQ(p[t + 93], 0x5E);
    // A second CALL to the routine at found + 400: its operand ends at 36 + 188 + 4 = 228.
    EXPECT_EQ(vl::LoadU32(&p[t + 188]), 400u - 228);
    // The called routine itself is changed too: 0x51 is PUSH ECX, and the four bytes behind it
    // become NOPs.
    EXPECT_EQ(p[at + 400 + 4], 0x51);
    EXPECT_EQ((Bytes(p.begin() + at + 405, p.begin() + at + 409)), Bytes(4, 0x90));
    EXPECT_EQ(ApplyPatch(3, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(fixtures::ReadFile(path("wizard.exe")), p);

    // The earlier form differs in the two bytes at template 133 and 134.
    Bytes earlier = p;
    earlier[t + 133] ^= 0x01;
    earlier[t + 134] ^= 0x40;
    fixtures::WriteFile(path("wizard.exe"), earlier);
    EXPECT_EQ(ApplyPatch(3, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(fixtures::ReadFile(path("wizard.exe")), earlier);
    EXPECT_EQ(ApplyPatch(3, kPatchFlagApply), kPatchApplied);
    EXPECT_EQ(fixtures::ReadFile(path("wizard.exe")), p);
}

// Two steps describe one patch here. The first finds the unpatched code and carries its
// displacements over; the second only knows the patched code by its own pattern, so that a file
// already holding it is reported as applied and left alone.
TEST_F(SpellAndMusicPatches, AffectAllKeepsTheDisplacementsAndKnowsItsPatchedForm) {
    SetUpGame(kGameW6);
    Step& code = AddStep(kPatchOnW6, L"\\wmexe.ovr", kAffectAllSearchSize, 0, {9, 14, 21, 22, 27}, {}, 0xC4);
    // The write codes: bytes 0-7 and 30-34 are rewritten, the rest kept.
    Bytes replacement = fixtures::Pattern(kAffectAllSearchSize, 0xC4, 77);
    for (int i = 0; i < kAffectAllSearchSize; ++i)
        code.codes[std::size_t(i)] = (i < 8 || i >= 30) ? 1 : 0;
    code.data.replacement = replacement.data();
    Step& patched = AddStep(kPatchOnW6, L"\\wmexe.ovr", kAffectAllPatchedSize, 0, {}, {}, 0xC6);
    Install(4, {&code, &patched});
    Bytes image = Filler(400, 0xC4, 0xC6);
    Plant(image, 80, code, {{9, 0xE2}, {14, 0xDC}, {21, 0x34}, {22, 0x12}, {27, 0xF0}});
    fixtures::WriteFile(path("wmexe.ovr"), image);

    EXPECT_EQ(ApplyPatch(4, kPatchFlagApply), kPatchApplied);
    const Bytes p = fixtures::ReadFile(path("wmexe.ovr"));
    EXPECT_EQ(p[80 + 0], replacement[0]);
    // The open bytes do not stay where they were found: 9 goes to 16, 14 to 3, 27 to 29, and the
    // word at 21 to 23. Offset 3 lies in the rewritten range, so the value found has to win over
    // the replacement byte.
    EXPECT_EQ(p[80 + 16], 0xE2);
    EXPECT_EQ(p[80 + 3], 0xDC);
    EXPECT_EQ(p[80 + 29], 0xF0);
    EXPECT_EQ(vl::LoadU16(&p[80 + 23]), 0x1234);

    // A file holding the patched code (its own pattern) is applied already; nothing is written.
    Bytes done = Filler(400, 0xC4, 0xC6);
    Plant(done, 200, patched, {});
    fixtures::WriteFile(path("wmexe.ovr"), done);
    EXPECT_EQ(ApplyPatch(4, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(fixtures::ReadFile(path("wmexe.ovr")), done);
}

// One game's layout for the Bard's Music test. revertOpen lists the bytes of the original code
// that may vary, applyFilled those of the patched code, and original gives the values planted at
// the open positions. The range from keepFrom up to, but not including, keepTo is empty when both
// are 0.
struct BardsCase {
    int kind;
    int size;
    std::set<int> revertOpen, applyFilled;
    std::map<int, int> original;
    std::size_t keepFrom, keepTo; // bytes never written
};

class BardsMusic : public fixtures::SyntheticPatchTest, public ::testing::WithParamInterface<BardsCase> {};

// Goes through revert, apply, apply, revert and apply on one file. Since the reverted file must
// equal the first image, the patched code has to retain every variable value that the original
// needs.
TEST_P(BardsMusic, RevertGivesTheCodeBackAndApplyingAgainGivesTheSameBytes) {
    const BardsCase& c = GetParam();
    const bool w6 = c.kind == kGameW6;
    SetUpGame(c.kind);
    // The kept range holds whatever the file had there, so it cannot be compared with the template
    // and is added to the filled positions.
    std::set<int> filled = c.applyFilled;
    for (std::size_t i = c.keepFrom; i < c.keepTo; ++i)
        filled.insert(int(i));
    // Search and template have the same size, so the code is exchanged in place and nothing behind
    // it moves.
    Step& step = AddStep(w6 ? kPatchOnW6 : kPatchOnW7Dos, w6 ? L"\\wmexe.ovr" : L"\\vmexe.ovr", c.size,
                         c.size, c.revertOpen, filled, 0xC4);
    Install(6, {&step});
    Bytes image = Filler(400, 0xC4, 0xC5);
    const std::size_t at = 120;
    Plant(image, at, step, c.original);
    const std::string file = w6 ? "wmexe.ovr" : "vmexe.ovr";
    fixtures::WriteFile(path(file), image);

    EXPECT_EQ(ApplyPatch(6, kPatchFlagRevert), kPatchAlreadyApplied) << "nothing to take back";
    EXPECT_EQ(ApplyPatch(6, kPatchFlagApply), kPatchApplied);
    const Bytes applied = fixtures::ReadFile(path(file));
    // Only bytes inside the code and outside the kept range may change. For W6 that leaves 42 to
    // 59 of the code untouched.
    for (std::size_t i = 0; i < image.size(); ++i) {
        if (i < at || i >= at + std::size_t(c.size) || (i >= at + c.keepFrom && i < at + c.keepTo)) {
            ASSERT_EQ(applied[i], image[i]) << i;
        }
    }
    EXPECT_EQ(ApplyPatch(6, kPatchFlagApply), kPatchAlreadyApplied) << "only a revert takes it back";
    EXPECT_EQ(fixtures::ReadFile(path(file)), applied);
    EXPECT_EQ(ApplyPatch(6, kPatchFlagRevert), kPatchReverted);
    EXPECT_EQ(fixtures::ReadFile(path(file)), image);
    EXPECT_EQ(ApplyPatch(6, kPatchFlagApply), kPatchApplied);
    EXPECT_EQ(fixtures::ReadFile(path(file)), applied);
}

// Several open positions carry one value in both cases: 0x0B stands at 41, 62, 68, 73 and 79 for
// W6, and 0x0D at five places for W7, where the word 0x1234 also appears twice, at 2 and at 9. A
// new open position needs an entry in original as well.
INSTANTIATE_TEST_SUITE_P(
    W6AndW7, BardsMusic,
    ::testing::Values(BardsCase{kGameW6,
                                kW6BardsMusicSize,
                                {2, 3, 17, 30, 31, 41, 62, 68, 73, 79},
                                {2, 3, 14, 15, 20, 26, 27, 79},
                                {{2, 0x34},
                                 {3, 0x12},
                                 {17, 0xF4},
                                 {30, 0x78},
                                 {31, 0x56},
                                 {41, 0x0B},
                                 {62, 0x0B},
                                 {68, 0x0B},
                                 {73, 0x0B},
                                 {79, 0x0B}},
                                42,
                                60},
                      BardsCase{kGameW7Dos,
                                kW7BardsMusicSize,
                                {2, 3, 9, 10, 27, 32, 33, 43, 54, 55, 57, 58, 64, 70, 75, 81},
                                {2, 3, 6, 7, 35, 36, 41, 47, 48, 66, 67, 69, 70, 77},
                                {{2, 0x34},
                                 {3, 0x12},
                                 {9, 0x34},
                                 {10, 0x12},
                                 {27, 0xF2},
                                 {32, 0x78},
                                 {33, 0x56},
                                 {43, 0x0D},
                                 {54, 0x22},
                                 {55, 0x11},
                                 {57, 0x80},
                                 {58, 0x01},
                                 {64, 0x0D},
                                 {70, 0x0D},
                                 {75, 0x0D},
                                 {81, 0x0D}},
                                0,
                                0}),
    [](const auto& info) { return info.param.kind == kGameW6 ? std::string("W6") : std::string("W7"); });

} // namespace
