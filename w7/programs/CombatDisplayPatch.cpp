/*
 * Writes new combat drawing code into three separate places of a game overlay, then adds shield
 * and spell glyphs to a font file. The entry point checks the step tables and the Missile Weapons
 * requirement, has the patcher find the display code, and lets WriteBlocks link and copy the
 * blocks. Both halves work on the patcher's single working buffer, so the overlay's status is
 * merged before RunFont loads the font into it. A failed overlay step ends the run before the font
 * is loaded.
 */
#include "w7/programs/CombatDisplayPatch.h"

#include "resources/StringIds.h"
#include "w7/programs/AttackPatches.h"
#include "w7/programs/ConditionGlyphs.h"
#include "w7/programs/PatchBodySupport.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/W6W7PatcherBaseDos.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kCombatDisplayPatch = 31;
constexpr int kMissileWeaponsPatch = 9;
// The three blocks share one template buffer: the display code from 0, the second block from
// kSecond, the third from kThird. Template positions count from these starts, but jump distances
// depend on where each block lands in the file.
constexpr int kSecond = kCombatDisplayCodeSize, kThird = kCombatDisplayCodeSize + kCombatDisplaySecondSize;

// "vbfont0.vga": the glyph size at 10, glyphs from 272; the shield glyphs go from glyph 16, the spell
// glyphs from glyph 8.
constexpr std::size_t kGlyphSizeAt = 10, kGlyphStart = 272;
constexpr int kShieldGlyph = 16, kSpellGlyph = 8, kPatchedCheckSize = 6;

// A CALL or JMP operand at block offset `operand` that reaches target once the block is at `place`.
void SetOperand(PatchBytes& blocks, int block, int operand, std::ptrdiff_t target, std::ptrdiff_t place) {
    // A near distance counts from the instruction after the two operand bytes, hence the + 2. With
    // place 1000, operand 33 and target 1400 the word is 1400 - 1035 = 365. `block` only selects
    // bytes in the shared buffer, while `place` must be the file offset of that same block.
    SetTemplateWord(blocks, block + operand, int(target - (place + operand + 2)));
}

int WriteBlocks(CW6W7PatcherBaseDos& patcher, CodeReader& code, std::ptrdiff_t f, PatchBytes& blocks,
                const PatchStepData& calls) {
    PatchBytes& file = patcher.WorkingBuffer();
    std::uint8_t* missileEnd = FindMissileWeaponsBlockEnd(patcher);
    PatchDescriptor callsSearch;
    // This descriptor only serves the search, so it carries no codes, replacement or file name.
    callsSearch.Init(calls.mask, calls.search, nullptr, nullptr, kCombatDisplayCallsSearchSize,
                     std::wstring());
    const std::uint8_t* callsAt = FindMaskedPattern(file.data(), file.size(), callsSearch);
    if (!missileEnd || !callsAt)
        return kPatchPatchError;
    const std::ptrdiff_t m = code.Offset(missileEnd), s = code.Offset(callsAt);
    // The region of the display code ends at e, where a short jump of the found code leads. The
    // second block starts six bytes later, which leaves the bytes between in place, and is entered
    // at its fourth byte, c = b + 3.
    const std::ptrdiff_t e = code.ShortTarget(f + 166), b = e + 6, c = e + 9;
    const std::ptrdiff_t j1 = code.NearTarget(f + 42), j2 = code.NearTarget(f + 154);
    const std::ptrdiff_t j3 = code.NearTarget(f + 20), j4 = code.NearTarget(f + 68);
    const std::ptrdiff_t k1 = code.NearTarget(s + 9), k2 = code.NearTarget(s + 29),
                         k3 = code.NearTarget(s + 75);
    // Return points in the display block, each just behind the operand that leaves it: the operand
    // at 33 goes to the second block and resumes at 35, the one at 135 goes to the third and
    // resumes at 137.
    const std::ptrdiff_t p1 = f + 35, p2 = f + 137;
    const int w = code.Word(f + 98);
    for (std::ptrdiff_t target : {j1, j2, j3, j4, k1, k2, k3})
        code.Need(target, 1);
    // The display code fills its region; the second block follows it; the third takes the free space
    // behind the Missile Weapons code, which must be there (its NOPs) and apart from the other two.
    code.Need(b, kCombatDisplaySecondSize);
    if (code.Need(m, kCombatDisplayThirdSize) && std::any_of(code.At(m), code.At(m) + kCombatDisplayThirdSize,
                                                             [](std::uint8_t x) { return x != 0x90; }))
        code.Fail();
    // The third block may touch the other two but not overlap them: it may start exactly at b +
    // kCombatDisplaySecondSize or end exactly at f.
    if (e - f < kCombatDisplayCodeSize ||
        (m < b + kCombatDisplaySecondSize && m + kCombatDisplayThirdSize > f))
        code.Fail();
    // All values taken from the found code must be read before WriteCodeInRegion below, which
    // overwrites the bytes they come from.
    SetTemplateByte(blocks, 5, code.Byte(f + 2));
    SetTemplateWord(blocks, 8, code.Word(f + 7));
    SetTemplateWord(blocks, 16, w);
    SetTemplateWord(blocks, 190, w);
    SetTemplateWord(blocks, 20, code.Word(f + 104));
    SetOperand(blocks, 0, 33, c, f);
    SetOperand(blocks, 0, 36, j1, f);
    SetOperand(blocks, 0, 109, k1, f);
    SetOperand(blocks, 0, 114, k2, f);
    SetOperand(blocks, 0, 119, k3, f);
    SetOperand(blocks, 0, 135, m, f);
    SetTemplateByte(blocks, 139, code.Byte(f + 110));
    SetOperand(blocks, 0, 174, j2, f);
    SetTemplateByte(blocks, 183, code.Byte(f + 161));
    SetOperand(blocks, kSecond, 4, j3, b);
    SetTemplateByte(blocks, kSecond + 20, code.Byte(f + 28));
    SetTemplateWord(blocks, kSecond + 22, code.Word(f + 64));
    SetOperand(blocks, kSecond, 26, j4, b);
    SetTemplateWord(blocks, kSecond + 39, code.Word(f + 87));
    SetOperand(blocks, kSecond, 43, j4, b);
    SetOperand(blocks, kSecond, 54, p1, b);
    // The third block calls the same routines as the display block but needs its own distances: k1
    // is k1 - (f + 111) there and k1 - (m + 66) here.
    SetOperand(blocks, kThird, 64, k1, m);
    SetOperand(blocks, kThird, 69, k2, m);
    SetOperand(blocks, kThird, 74, k3, m);
    SetOperand(blocks, kThird, 86, p2, m);
    const PatchBytes display(blocks.begin(), blocks.begin() + kCombatDisplayCodeSize);
    const int status = WriteCodeInRegion(code, f, e, display);
    // The other two blocks are copied only after the display block went in, so a refused region
    // leaves their places untouched.
    if (status == kPatchApplied) {
        std::memcpy(code.At(b), blocks.data() + kSecond, kCombatDisplaySecondSize);
        std::memcpy(code.At(m), blocks.data() + kThird, kCombatDisplayThirdSize);
    }
    return status;
}

int RunFont(CW6W7PatcherBaseDos& patcher, int flags) {
    const wchar_t* file = L"vbfont0.vga";
    patcher.CurrentDescriptor().fileName = file;
    const int status = patcher.LoadPatchTarget(file);
    if (IsPatchFailure(status))
        return patcher.MergeFileStatus(status, flags);
    PatchBytes& font = patcher.WorkingBuffer();
    CodeReader code(font);
    const int size = code.Word(kGlyphSizeAt);
    // Glyph places follow from the size in the font header: with 32 bytes per glyph the shields
    // start at 272 + 16 * 32 = 784 and the spells at 272 + 8 * 32 = 528.
    const std::ptrdiff_t shields = std::ptrdiff_t(kGlyphStart) + kShieldGlyph * std::ptrdiff_t(size);
    const std::ptrdiff_t spells = std::ptrdiff_t(kGlyphStart) + kSpellGlyph * std::ptrdiff_t(size);
    // Both glyph runs must lie in the file.
    if (size <= 0 || !code.Need(shields, kCombatShieldGlyphBytes) ||
        !code.Need(spells, kCombatSpellGlyphBytes))
        return patcher.MergeFileStatus(kPatchPatchError, flags);
    // An unpatched font has zeros at the start of the first shield glyph; a single nonzero byte
    // among the first six counts as patched. The spell glyphs are not looked at.
    if (std::any_of(code.At(shields), code.At(shields) + kPatchedCheckSize,
                    [](std::uint8_t x) { return x != 0; }))
        return patcher.MergeFileStatus(kPatchAlreadyApplied, flags);
    if (flags & kPatchFlagQuery)
        return patcher.MergeFileStatus(kPatchCanApply, flags);
    std::memcpy(code.At(shields), GetCombatShieldGlyphs(), kCombatShieldGlyphBytes);
    std::memcpy(code.At(spells), GetCombatSpellGlyphs(), kCombatSpellGlyphBytes);
    return patcher.MergeFileStatus(kPatchApplied, flags);
}

} // namespace

int ApplyCombatDisplayPatch(CW6W7PatcherBaseDos& patcher, int flags) {
    const std::vector<const PatchStepData*> steps = BodyStepsWith(patcher, kCombatDisplayPatch, 2);
    PatchBytes search, blocks;
    // Everything the later steps rely on is checked before a file is searched. The search and
    // template are copied because WriteBlocks fills in the template for the installed game.
    if (steps.empty() || !MissileWeaponsBlockKnown(patcher) ||
        steps[1]->length != kCombatDisplayCallsSearchSize ||
        !CopyPatchStep(*steps[0], kCombatDisplaySearchSize, kCombatDisplayBlocksSize, search, blocks))
        return kPatchUnsupported;
    const PatchStepData& display = *steps[0];
    // The display draws on the missile code of patch 9; without it the game would misbehave.
    if (!(flags & kPatchFlagQuery) && !IsPatchApplied(kMissileWeaponsPatch)) {
        vl::Ask(patcher.Game().ask,
                vl::FormatW(LoadResString(kIdsRequiresPatch), GetPatchName(kMissileWeaponsPatch)),
                vl::kMbIconInformation);
        patcher.CurrentDescriptor().fileName = patcher.ResolveStepFile(display);
        return patcher.MergeFileStatus(kPatchPatchError, flags);
    }
    std::uint8_t* found = nullptr;
    int status = patcher.FindStepCode(display, search.data(), blocks.data(), &found);
    // CanApply means the original code was found; only then is `found` used, and the result of
    // WriteBlocks replaces the status.
    if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
        CodeReader code(patcher.WorkingBuffer());
        status = WriteBlocks(patcher, code, code.Offset(found), blocks, *steps[1]);
    }
    status = patcher.MergeFileStatus(status, flags);
    // Each status that is not a failure goes on to the font, in a query too, so the result covers
    // both files.
    return IsPatchFailure(status) ? status : RunFont(patcher, flags);
}
