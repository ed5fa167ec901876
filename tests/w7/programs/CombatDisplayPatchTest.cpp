// Combat Display on a synthetic W7 DOS combat options overlay: it asks for Missile Weapons before it
// writes, places its three blocks (the third in the space Missile Weapons leaves) aimed at the game's
// routines, and writes our glyphs into the text font.

#include "w7/programs/CombatDisplayPatch.h"
#include "w7/programs/AttackPatches.h"
#include "w7/programs/ConditionGlyphs.h"

#include "platform/ByteOrder.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/W7CombatGame.h"
#include "tests/w7/programs/SyntheticPatchTables.h"

#include <cstring>

namespace {

using fixtures::Bytes;
using fixtures::Step;

using fixtures::MessageLog;

// Runs patch 31 against small made-up files and checks the bytes it leaves behind. SetUp registers
// the search steps, plants their patterns in one overlay image with known operands, and writes
// that image beside a blank font. A successful run needs patch 9 applied first, because the third
// block goes right behind patch 9's code. The expected branch targets are worked out from the
// planted displacements, so the constants and the planted words must change together. pops and
// font keep the unpatched bytes for comparison.
class CombatDisplay : public fixtures::SyntheticPatchTest {
protected:
    // vpops.ovr: the Missile Weapons code at 100 (its region 200 bytes), the display code at 500 with its
    // region ending at 717, the calls at 1100.
    static constexpr std::size_t kMissile = 100, kF = 500, kE = 717, kS = 1100;
    // Each target is the offset just after a planted 16-bit operand plus the value planted there.
    // For kJ1 the operand sits at kF + 42 and holds 300, so the target is 500 + 44 + 300 = 844.
    static constexpr std::size_t kJ1 = kF + 44 + 300, kJ2 = kF + 156 + 200, kJ3 = kF + 22 + 400,
                                 kJ4 = kF + 70 + 500;
    static constexpr std::size_t kK1 = kS + 11 + 100, kK2 = kS + 31 + 120, kK3 = kS + 77 + 150;

    // The steps must exist before the image is built, since Plant copies their patterns into it.
    // The single stores come after Plant so that it cannot overwrite them.
    void SetUp() override {
        SetUpGame(kGameW7Dos, [this](W7ProgramGame& game) {
            game.report = &report;
            game.ask = told.Asker();
        });
        missile =
            &AddStep(kPatchOnW7Dos, L"\\vpops.ovr", kMissileWeaponsSearchSize, kMissileWeaponsTemplateSize,
                     {5, 9, 10, 22, 23, 40, 41}, {8, 12, 13, 22, 23, 28, 29, 35, 36}, 0xC2);
        Install(9, {missile});
        display = &AddStep(kPatchOnW7Dos, L"\\vpops.ovr", kCombatDisplaySearchSize, kCombatDisplayBlocksSize,
                           {2, 7, 8, 20, 21, 28, 42, 43}, {5, 8, 9, 16, 17, 20, 21, 33, 34, 36, 37}, 0xC4);
        // The template size is 0: this step has no replacement bytes and serves to find the call
        // operands, whose targets the new blocks must reach from other offsets.
        calls = &AddStep(kPatchOnW7Dos, L"\\vpops.ovr", kCombatDisplayCallsSearchSize, 0, {9, 10, 29, 30}, {},
                         0xC6);
        Install(31, {display, calls});

        pops = fixtures::PlainCode(1500);
        vl::StoreU16(&pops[kMissile - 2], 200);
        Plant(pops, kMissile, *missile, {});
        Plant(pops, kF, *display,
              {{2, 0xE2},
               {7, 0x34},
               {8, 0x12},
               {20, 400 & 0xFF},
               {21, 400 >> 8},
               {28, 0xEC},
               {42, 300 & 0xFF},
               {43, 300 >> 8}});
        // A one-byte displacement counts from the byte after it: 717 - 667 = 50, so this branch
        // lands on kE, the end of the region.
        pops[kF + 166] = std::uint8_t(kE - (kF + 167));
        vl::StoreU16(&pops[kF + 154], 200);
        vl::StoreU16(&pops[kF + 68], 500);
        vl::StoreU16(&pops[kF + 98], 0x5678);
        pops[kF + 110] = 0xEE;
        pops[kF + 161] = 0xE1;
        Plant(pops, kS, *calls, {{9, 100}, {10, 0}, {29, 120}, {30, 0}});
        vl::StoreU16(&pops[kS + 75], 150);
        font = Bytes(272 + 32 * 6, 0);
        // This 6 scales the glyph offsets checked below: 272 + 8 * 6 = 320 for the spell glyphs
        // and 272 + 16 * 6 = 368 for the shields.
        vl::StoreU16(&font[10], 6);
        fixtures::WriteFile(path("vpops.ovr"), pops);
        fixtures::WriteFile(path("vbfont0.vga"), font);
    }
    // Follows a near branch from its operand: the displacement is signed and counts from the byte
    // after the operand. The sum is made in signed arithmetic so that backward branches work too.
    static std::size_t Target(const Bytes& b, std::size_t operand) {
        return std::size_t(std::ptrdiff_t(operand) + 2 + std::int16_t(vl::LoadU16(&b[operand])));
    }

    std::vector<ProgramFileReport> report;
    fixtures::AskLog told;
    Step *missile = nullptr, *display = nullptr, *calls = nullptr;
    Bytes pops, font;
};

TEST_F(CombatDisplay, AsksForMissileWeaponsFirstAndKeepsItsOwnName) {
    MessageLog boxes;
    EXPECT_EQ(ApplyPatch(31, kPatchFlagQuery), kPatchCanApply) << "a query asks nothing";
    EXPECT_EQ(ApplyPatch(31, kPatchFlagApply), kPatchPatchError);
    ASSERT_EQ(told.texts.size(), 1u);
    EXPECT_NE(told.texts[0].find(GetPatchName(9)), std::wstring::npos);
    EXPECT_EQ(told.styles[0], unsigned(vl::kMbIconInformation));
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(fixtures::ReadFile(path("vpops.ovr")), pops);
    EXPECT_EQ(fixtures::ReadFile(path("vbfont0.vga")), font);

    ASSERT_EQ(ApplyPatch(9, kPatchFlagApply), kPatchApplied);
    // Drops the lines of the runs before, so that the two counted below belong to this run of
    // patch 31.
    report.clear();
    EXPECT_EQ(ApplyPatch(31, kPatchFlagApply), kPatchApplied);
    ASSERT_EQ(report.size(), 2u);
    for (const ProgramFileReport& line : report)
        EXPECT_NE(line.subject.find(GetPatchName(31)), std::wstring::npos) << "the run keeps its own id";
}

TEST_F(CombatDisplay, TheThreeBlocksReachTheGameRoutinesAndTheGlyphsGoIntoTheFont) {
    ASSERT_EQ(ApplyPatch(9, kPatchFlagApply), kPatchApplied);
    const Bytes missilePatched = fixtures::ReadFile(path("vpops.ovr"));
    // m is the first byte behind patch 9's code, where the third block goes; b = 723 is where the
    // second block starts, six bytes past the region's end.
    const std::size_t m = kMissile + kMissileWeaponsTemplateSize, b = kE + 6;
    EXPECT_EQ(ApplyPatch(31, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(31, kPatchFlagApply), kPatchApplied);
    const Bytes r = fixtures::ReadFile(path("vpops.ovr"));
    EXPECT_EQ(r[kF + 5], 0xE2);
    EXPECT_EQ(vl::LoadU16(&r[kF + 8]), 0x1234);
    EXPECT_EQ(vl::LoadU16(&r[kF + 190]), 0x5678);
    EXPECT_EQ(r[kF + 139], 0xEE);
    EXPECT_EQ(r[kF + 183], 0xE1);
    EXPECT_EQ(Target(r, kF + 33), kE + 9);
    // The target stays at 844 while the operand moves from 542 to 536, so its displacement must
    // grow from 300 to 306. A displacement copied unchanged would miss the routine.
    EXPECT_EQ(Target(r, kF + 36), kJ1);
    EXPECT_EQ(Target(r, kF + 174), kJ2);
    EXPECT_EQ(Target(r, kF + 119), kK3);
    EXPECT_EQ(Target(r, kF + 135), m) << "the display calls the block in the missile space";
    EXPECT_EQ(r[kF + 197], 0xEB) << "the rest of the region is jumped over";
    EXPECT_EQ(Target(r, b + 4), kJ3);
    EXPECT_EQ(r[b + 20], 0xEC);
    EXPECT_EQ(Target(r, b + 43), kJ4);
    // The second block comes back to the byte right after the operand at kF + 33 that led to it.
    // The third block does the same with kF + 137, after the operand at kF + 135.
    EXPECT_EQ(Target(r, b + 54), kF + 35);
    EXPECT_EQ(Target(r, m + 64), kK1);
    EXPECT_EQ(Target(r, m + 86), kF + 137);
    fixtures::ExpectBytesUnchangedOutside(missilePatched, r, m, b + kCombatDisplaySecondSize);
    const Bytes f = fixtures::ReadFile(path("vbfont0.vga"));
    EXPECT_EQ(std::memcmp(&f[272 + 16 * 6], GetCombatShieldGlyphs(), kCombatShieldGlyphBytes), 0);
    EXPECT_EQ(std::memcmp(&f[272 + 8 * 6], GetCombatSpellGlyphs(), kCombatSpellGlyphBytes), 0);
    EXPECT_EQ(ApplyPatch(31, kPatchFlagQuery), kPatchAlreadyApplied);
    EXPECT_EQ(ApplyPatch(31, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(fixtures::ReadFile(path("vpops.ovr")), r);
}

TEST_F(CombatDisplay, AMissingMissileBlockOrAShortFontWritesNothing) {
    ASSERT_EQ(ApplyPatch(9, kPatchFlagApply), kPatchApplied);
    const Bytes missilePatched = fixtures::ReadFile(path("vpops.ovr"));
    // Missile Weapons counts as applied, but the overlay no longer has its block.
    fixtures::WriteFile(path("vpops.ovr"), pops);
    EXPECT_EQ(ApplyPatch(31, kPatchFlagApply), kPatchPatchError);
    EXPECT_EQ(fixtures::ReadFile(path("vpops.ovr")), pops);

    fixtures::WriteFile(path("vpops.ovr"), missilePatched);
    // One byte too short to hold the shield glyphs. The overlay must stay untouched as well, so
    // the font has to be checked before the overlay is written.
    const Bytes shortFont(272 + 16 * 6 + kCombatShieldGlyphBytes - 1, 0);
    Bytes sized = shortFont;
    vl::StoreU16(&sized[10], 6);
    fixtures::WriteFile(path("vbfont0.vga"), sized);
    EXPECT_EQ(ApplyPatch(31, kPatchFlagApply), kPatchPatchError);
    EXPECT_EQ(fixtures::ReadFile(path("vpops.ovr")), missilePatched);
    EXPECT_EQ(fixtures::ReadFile(path("vbfont0.vga")), sized);

    // A font that has the glyphs already is left as it is.
    Bytes drawn = font;
    // One nonzero byte at 370, inside the shield place, is enough to count as drawn. The spell
    // place at 320 is still blank here and must stay blank.
    drawn[272 + 16 * 6 + 2] = 0x18;
    fixtures::WriteFile(path("vbfont0.vga"), drawn);
    EXPECT_EQ(ApplyPatch(31, kPatchFlagApply), kPatchApplied);
    EXPECT_EQ(fixtures::ReadFile(path("vbfont0.vga")), drawn);
}

} // namespace
