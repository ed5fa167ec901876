/*
 * Rewrites the resistance checks and poison stores of the W6 and W7 DOS overlays inside the
 * patcher's working buffer. Each step looks up a byte pattern, fills a template with
 * displacements, jump distances and call offsets read from the code it found, and writes the
 * template over that code. The order of the Immunities steps matters: the first yields the
 * character displacement that the second needs, and the second yields the place that the third
 * must leave out. With the query flag, code is only found and judged, not written.
 */
#include "w7/programs/ImmunityPatches.h"

#include "w7/programs/CodePatchRoutines.h"
#include "w7/programs/PatchBodySupport.h"
#include "w7/programs/W6W7PatcherBase.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kImmunitiesPatch = 29;
constexpr int kPoisonStrengthPatch = 30;

// Where the games keep what the immunity code reads, W6 / W7.
struct ImmunityLayout {
    // Part of the search patterns as well as of the templates, so it also decides which code is
    // found.
    int monsterResistances;
    // Goes only into the template of the first form.
    int secondDisplacement;
    // Used only as a distance from the resistances: 415 - 338 = 77 in W6, 569 - 424 = 145 in W7.
    int classByte;
    int resistances;
};
constexpr ImmunityLayout kW6Layout = {148, 208, 415, 338};
constexpr ImmunityLayout kW7Layout = {154, 214, 569, 424};

// Keeps the low 16 bits, so a negative displacement is stored in two's complement: -2 becomes
// 0xFFFE. The caller must keep at + 1 inside the bytes.
void SetWord(PatchBytes& bytes, int at, int value) {
    vl::StoreU16(&bytes[std::size_t(at)], std::uint16_t(value));
}

// Reads without sign, which is enough for operands that are copied as they are; distances that
// enter a calculation go through SignedWordAt.
int Word(const std::uint8_t* at) {
    return vl::LoadU16(at);
}

// The call that copies a character's resistances: only found, so its character displacement can be read.
int FindResistanceCall(CW6W7PatcherBase& patcher, const PatchStepData& step, const ImmunityLayout& layout,
                       int flags, int& characterResistances) {
    PatchBytes search, none;
    // The template length is 0 because this step replaces nothing.
    if (!CopyPatchStep(step, kResistanceCallSearchSize, 0, search, none))
        return kPatchUnsupported;
    SetWord(search, 12, patcher.Game().CharacterRecordSize());
    SetWord(search, 8, layout.monsterResistances);
    std::uint8_t* found = nullptr;
    // The search pattern also stands in for the template, since there is no patched form to
    // compare with.
    int status = patcher.FindStepCode(step, search.data(), search.data(), &found);
    // The displacement read below takes bytes 18 and 19 of the found code, hence 20 bytes.
    if (found && !InsideFile(patcher.WorkingBuffer(), found, 20)) {
        status = kPatchPatchError;
    } else if (found) {
        characterResistances = SignedWordAt(found + 18);
        // Finding the call says nothing of whether the checks are patched: the steps after it tell.
        status = kPatchAlreadyApplied;
    }
    return patcher.MergeFileStatus(status, flags);
}

// The first form of the resistance check: the whole 152-byte template goes over it.
int ReplaceResistanceCheck(CW6W7PatcherBase& patcher, const PatchStepData& step, const ImmunityLayout& layout,
                           int characterResistances, int flags, std::ptrdiff_t& place) {
    PatchBytes search, templ;
    if (!CopyPatchStep(step, kResistanceCheckSearchSize, kResistanceCheckTemplateSize, search, templ))
        return kPatchUnsupported;
    SetWord(search, 25, layout.monsterResistances);
    search[39] = 0x7F; // JG
    SetWord(templ, 26, layout.monsterResistances);
    SetWord(templ, 52, layout.secondDisplacement);
    SetWord(templ, 57, patcher.Game().CharacterRecordSize());
    std::uint8_t* h = nullptr;
    int status = patcher.FindStepCode(step, search.data(), templ.data(), &h);
    // Recorded whatever the status is, also for a query or an already patched file, because the
    // search for the second form has to recognise this place.
    if (h)
        place = h - patcher.WorkingBuffer().data();
    if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
        PatchBytes& file = patcher.WorkingBuffer();
        // The found code leaves through a near jump whose distance word is at 42 and counts from
        // 44: a distance of 200 means a target at h + 244.
        std::uint8_t* jumpTarget =
            InsideFile(file, h, kResistanceCheckTemplateSize) ? h + 44 + SignedWordAt(h + 42) : nullptr;
        if (!jumpTarget || !InsideFile(file, jumpTarget, 0)) {
            status = kPatchPatchError;
        } else {
            SetWord(templ, 4, SignedWordAt(h + 5) + 1); // the random routine's CALL sits one byte earlier
            // From here on operands move from their old offsets in the found code to their new
            // ones in the template. All of them have to be read before the copy below overwrites
            // the found code.
            templ[10] = templ[42] = h[11];
            SetWord(templ, 17, Word(h + 18));
            templ[22] = h[22];
            templ[35] = h[33];
            templ[61] = templ[78] = h[56];
            // Moves from the displacement of the character's resistances to that of the class byte
            // in the same record, 77 bytes further in W6 and 145 in W7.
            SetWord(templ, 66, characterResistances + layout.classByte - layout.resistances);
            SetWord(templ, 71, Word(h + 71));
            templ[83] = h[59];
            // The same target seen from the jump's new position, whose distance counts from 125: a
            // target at h + 244 gives 119.
            SetWord(templ, 123, int(jumpTarget - (h + 125)));
            templ[130] = h[46];
            templ[139] = h[108];
            std::memcpy(h, templ.data(), templ.size());
            status = kPatchApplied;
        }
    }
    return patcher.MergeFileStatus(status, flags);
}

// The second form, at every place of the file: its first 40 bytes become the head of the template, which
// takes the game's short JLE over; the JLE's distance byte becomes a NOP. The step's status is that of
// the last place handled, or Patch Error when there is none. The first form's place, once patched, looks
// like a patched short one; it is not counted.
int ReplaceShortResistanceChecks(CW6W7PatcherBase& patcher, const PatchStepData& step,
                                 const ImmunityLayout& layout, std::ptrdiff_t firstFormPlace, int flags) {
    PatchBytes search, templ;
    if (!CopyPatchStep(step, kShortResistanceCheckSize, kResistanceCheckTemplateSize, search, templ))
        return kPatchUnsupported;
    // The pattern has the same layout as that of the first form; the jump opcode at byte 39 tells
    // the two apart.
    SetWord(search, 25, layout.monsterResistances);
    search[39] = 0x7E; // JLE
    SetWord(templ, 26, layout.monsterResistances);
    std::uint8_t* r = nullptr;
    int status = patcher.FindStepCode(step, search.data(), templ.data(), &r);
    // Stays Patch Error when the only match is the first form's place. With no match at all, the
    // status of the search itself is returned.
    int last = kPatchPatchError;
    if (!r)
        last = status;
    // A copy, because the descriptor that owns the name is initialised again in the loop.
    const std::wstring file = patcher.CurrentDescriptor().fileName;
    while (r) {
        PatchBytes& bytes = patcher.WorkingBuffer();
        const bool counted = r - bytes.data() != firstFormPlace;
        if (counted)
            last = status;
        if (counted && status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
            // One byte more than the pattern: the distance byte of the JLE lies at 40, just behind
            // it.
            if (!InsideFile(bytes, r, kShortResistanceCheckSize + 1)) {
                last = kPatchPatchError;
                break;
            }
            // Each place fills its own copy, as the unfilled template is needed again to search
            // for the next place.
            PatchBytes place = templ;
            SetWord(place, 4, SignedWordAt(r + 5) + 1);
            place[10] = r[11];
            SetWord(place, 17, Word(r + 18));
            place[22] = r[22];
            // Only the low bytes of the two distances to the JLE's target are kept.
            const int jump = 41 + r[40];
            // Both new short jumps must reach the old target, and their distances count from 33
            // and 40. With r[40] = 10 the target is at 51, so the bytes become 18 and 11.
            place[32] = std::uint8_t(jump - 33);
            place[35] = r[33];
            place[39] = std::uint8_t(jump - 40);
            std::memcpy(r, place.data(), kShortResistanceCheckSize);
            r[40] = 0x90;
            last = kPatchApplied;
        }
        // Describes the same search anew before it goes on behind the 40 bytes just handled; the
        // loop ends when no further place is found.
        patcher.CurrentDescriptor().Init(step.mask, search.data(), step.codes, templ.data(),
                                         kShortResistanceCheckSize, file);
        std::uint8_t* next = r + kShortResistanceCheckSize;
        status = patcher.FindPatchState(&r, next);
    }
    return patcher.MergeFileStatus(last, flags);
}

// One of the map overlays' checks: the template is filled by `fill` and written up to the region end.
template <class Fill>
int ReplaceMapCheck(CW6W7PatcherBase& patcher, const PatchStepData& step, int searchSize, int templateSize,
                    int regionByte, int readUpTo, int flags, Fill fill) {
    PatchBytes search, templ;
    if (!CopyPatchStep(step, searchSize, templateSize, search, templ))
        return kPatchUnsupported;
    std::uint8_t* b = nullptr;
    int status = patcher.FindStepCode(step, search.data(), templ.data(), &b);
    if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
        PatchBytes& file = patcher.WorkingBuffer();
        // Covers both the bytes that the fill reads and the room for the template, before any of
        // them is touched.
        const bool readable = InsideFile(file, b, std::max(templateSize, readUpTo));
        // The short jump at regionByte leads to the end of the old check, which bounds what may be
        // overwritten.
        std::uint8_t* regionEnd = readable ? ShortJumpTarget(b + regionByte) : nullptr;
        // The fill runs last, since it reads operands through b; when it returns false the code
        // stays as it was.
        if (!regionEnd || !InsideFile(file, regionEnd, 0) || !fill(b, templ, file)) {
            status = kPatchPatchError;
        } else {
            status = WriteCodeAndPad(b, regionEnd, templ.data(), templateSize);
        }
    }
    return patcher.MergeFileStatus(status, flags);
}

// The only map check whose fill can fail, as it also has to carry over a near jump.
int ReplaceW6MazeCheck(CW6W7PatcherBase& patcher, const PatchStepData& step, int flags) {
    return ReplaceMapCheck(patcher, step, kW6MapImmunitySearchSize, kW6MapImmunityTemplateSize, 79, 100,
                           flags, [](std::uint8_t* b, PatchBytes& t, const PatchBytes& file) {
                               std::uint8_t* jumpTarget = b + 55 + SignedWordAt(b + 53);
                               if (!InsideFile(file, jumpTarget, 0))
                                   return false;
                               // The distance word of the call moves from 11 to 4. Standing 7
                               // bytes earlier, it must be 7 larger to reach the same routine.
                               SetWord(t, 4, SignedWordAt(b + 11) + 7);
                               t[13] = b[20];
                               t[19] = b[2];
                               SetWord(t, 28, Word(b + 28));
                               t[45] = b[70];
                               // One displacement of the old code serves three operands, one of
                               // them 125 higher: -300 gives -175 at 48 and stays -300 at 102 and
                               // 118.
                               const int v = SignedWordAt(b + 75);
                               SetWord(t, 48, v + 125);
                               SetWord(t, 102, v);
                               SetWord(t, 118, v);
                               SetWord(t, 87, int(jumpTarget - (b + 89)));
                               t[96] = b[57];
                               t[106] = b[99];
                               return true;
                           });
}

// Works like the W6 fill without a near jump to carry over, so it cannot fail.
int ReplaceW7TreasureCheck(CW6W7PatcherBase& patcher, const PatchStepData& step, int flags) {
    return ReplaceMapCheck(patcher, step, kW7TreasureImmunitySearchSize, kW7TreasureImmunityTemplateSize, 66,
                           87, flags, [](std::uint8_t* b, PatchBytes& t, const PatchBytes&) {
                               SetWord(t, 4, SignedWordAt(b + 11) + 7);
                               t[13] = b[20];
                               t[19] = b[2];
                               SetWord(t, 28, Word(b + 28));
                               t[36] = b[57];
                               // Here the raised operand is 211 higher, as in the other W7 check.
                               const int v = SignedWordAt(b + 62);
                               SetWord(t, 39, v + 211);
                               SetWord(t, 91, v);
                               SetWord(t, 107, v);
                               t[85] = b[44];
                               t[95] = b[86];
                               return true;
                           });
}

int ReplaceW7MazeCheck(CW6W7PatcherBase& patcher, const PatchStepData& step, int flags) {
    return ReplaceMapCheck(patcher, step, kW7MapImmunitySearchSize, kW7MapImmunityTemplateSize, 21, 43, flags,
                           [](std::uint8_t* b, PatchBytes& t, const PatchBytes&) {
                               t[5] = b[5];
                               t[10] = b[8];
                               // Reading without sign does no harm, because SetWord cuts the sum
                               // to 16 bits: 0xFF00 + 211 gives 0xFFD3, the same as -256 + 211 =
                               // -45.
                               const int v = Word(b + 13);
                               SetWord(t, 13, v + 211);
                               SetWord(t, 37, v);
                               SetWord(t, 48, Word(b + 41));
                               return true;
                           });
}

// A poison store: the stack displacements of the found code go into the replacement.
int ReplacePoisonStore(CW6W7PatcherBase& patcher, const PatchStepData& step, int size, bool map, int flags) {
    PatchBytes search, replacement;
    // Search and replacement have the same length, so nothing behind the store moves and no
    // padding is needed.
    if (!CopyPatchStep(step, size, size, search, replacement))
        return kPatchUnsupported;
    // The map pattern contains the size of a character record, which depends on the game.
    if (map)
        SetWord(search, 11, patcher.Game().CharacterRecordSize());
    std::uint8_t* found = nullptr;
    int status = patcher.FindStepCode(step, search.data(), replacement.data(), &found);
    if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
        replacement[2] = found[2];
        replacement[11] = found[8];
        if (map) {
            // The word at the end of the found store is needed twice, as the replacement refers to
            // the same place at 14 and at 20.
            SetWord(replacement, 14, Word(found + 21));
            SetWord(replacement, 20, Word(found + 21));
        }
        std::memcpy(found, replacement.data(), replacement.size());
        status = kPatchApplied;
    }
    return patcher.MergeFileStatus(status, flags);
}

} // namespace

// Runs the steps in table order and stops at the first failure or unsupported step, so later steps
// can rely on what earlier ones found.
int ApplyImmunitiesPatch(CW6W7PatcherBase& patcher, int flags) {
    const std::vector<const PatchStepData*> steps = patcher.KnownBodySteps(kImmunitiesPatch);
    const bool w6 = patcher.Game().IsW6();
    // The call, the two forms of the check, then the map overlays (W6 one, W7 two).
    if (steps.size() != (w6 ? 4u : 5u))
        return kPatchUnsupported;
    const ImmunityLayout& layout = w6 ? kW6Layout : kW7Layout;
    int characterResistances = 0;
    int status = FindResistanceCall(patcher, *steps[0], layout, flags, characterResistances);
    if (IsPatchFailure(status) || status == kPatchUnsupported)
        return status;
    // No offset in the file is negative, so -1 excludes nothing when the first form was not found.
    std::ptrdiff_t firstFormPlace = -1;
    status = ReplaceResistanceCheck(patcher, *steps[1], layout, characterResistances, flags, firstFormPlace);
    if (IsPatchFailure(status) || status == kPatchUnsupported)
        return status;
    status = ReplaceShortResistanceChecks(patcher, *steps[2], layout, firstFormPlace, flags);
    if (IsPatchFailure(status) || status == kPatchUnsupported)
        return status;
    if (w6)
        return ReplaceW6MazeCheck(patcher, *steps[3], flags);
    status = ReplaceW7TreasureCheck(patcher, *steps[3], flags);
    if (IsPatchFailure(status) || status == kPatchUnsupported)
        return status;
    return ReplaceW7MazeCheck(patcher, *steps[4], flags);
}

// Handles the combat store first, then the map store; the second is not tried when the first fails
// or is unsupported.
int ApplyPoisonStrengthPatch(CW6W7PatcherBase& patcher, int flags) {
    const std::vector<const PatchStepData*> steps = patcher.KnownBodySteps(kPoisonStrengthPatch);
    if (steps.size() != 2)
        return kPatchUnsupported;
    int status = ReplacePoisonStore(patcher, *steps[0], kCombatPoisonSize, false, flags);
    if (IsPatchFailure(status) || status == kPatchUnsupported)
        return status;
    return ReplacePoisonStore(patcher, *steps[1], kMapPoisonSize, true, flags);
}
