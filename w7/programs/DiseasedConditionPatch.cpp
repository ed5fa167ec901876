/*
 * Finds the melee attack routine in the patcher's working buffer and edits two places around it,
 * the ailment loop and the stamina guard, then hands the combat overlay's stamina change to the
 * patcher as a descriptor. The two edits share one status, which is merged for the file before the
 * descriptor runs, and a failure there ends the patch.
 */
#include "w7/programs/DiseasedConditionPatch.h"

#include "w7/programs/CodePatchRoutines.h"
#include "w7/programs/MeleeSetupSteps.h"
#include "w7/programs/PatchBodySupport.h"
#include "w7/programs/ProgramFiles.h"
#include "w7/programs/W6W7PatcherBaseDos.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kDiseasedConditionPatch = 26;
// CMP byte [SI+20], 0 / JNZ +9: the guard that goes into the six NOPs Rogue Talents leaves.
constexpr std::uint8_t kShortGuard[6] = {0x80, 0x7C, 0x14, 0x00, 0x75, 0x09};
constexpr std::uint8_t kSixNops[6] = {0x90, 0x90, 0x90, 0x90, 0x90, 0x90};

} // namespace

int ApplyDiseasedConditionPatch(CW6W7PatcherBaseDos& patcher, int flags) {
    const std::vector<const PatchStepData*> steps =
        BodyStepsWith(patcher, kDiseasedConditionPatch, 3, {SharedPatchStep::MeleeAttack});
    // The copies and operand fix-ups below use fixed sizes and offsets, so a step of another
    // length is refused before the buffer is touched.
    if (steps.empty() || steps[0]->length != kAilmentLoopSize || steps[1]->length != kStaminaGuardBlockSize ||
        steps[2]->length != kCombatStaminaSize)
        return kPatchUnsupported;
    MeleeAttackSite site;
    int status = FindMeleeAttackRoutine(patcher, site);
    if (IsPatchFailure(status) || site.place < 0)
        return patcher.MergeFileStatus(IsPatchFailure(status) ? status : kPatchPatchError, flags);
    // "Already applied" is no end state here: it says Rogue Talents holds the site, which moves
    // the guard's place by one byte and selects the six-byte form.
    const bool rogue = status == kPatchAlreadyApplied;
    PatchBytes& file = patcher.WorkingBuffer();
    CodeReader code(file);
    std::uint8_t* begin = file.data();
    std::uint8_t* end = begin + file.size();
    PatchBytes loop(steps[0]->search, steps[0]->search + kAilmentLoopSize);
    const std::ptrdiff_t r = site.jumpTarget;
    const bool loopDone =
        code.Need(r, 0) && FindBytes(begin + r, end, loop.data(), steps[0]->mask, kAilmentLoopSize, false);
    const std::ptrdiff_t q = site.place + (rogue ? 44 : 43);
    bool done = loopDone;
    // Without Rogue Talents the loop alone decides; with it, a loop without the short guard still
    // counts as unfinished.
    if (rogue)
        done = done && code.Need(q, 6) && std::equal(kShortGuard, kShortGuard + 6, begin + q);
    if (done) {
        status = kPatchAlreadyApplied;
    } else {
        status = kPatchCanApply;
        // Where the unpatched guard's region ends, and room for the loop at the routine.
        const std::ptrdiff_t guardEnd = rogue ? q + 6 : q + code.Byte(q - 7) - 6;
        // The byte at q - 7 counts from q - 6, so a value of 40 puts guardEnd at q + 34, and 34
        // bytes must then be available.
        const bool room =
            code.Need(r, kAilmentLoopSize) &&
            code.Need(q, std::max<std::ptrdiff_t>(guardEnd - q, rogue ? 6 : kStaminaGuardBlockSize));
        if (!room || !code.Ok() || (rogue && !std::equal(kSixNops, kSixNops + 6, begin + q))) {
            status = kPatchPatchError;
        } else if (!(flags & kPatchFlagQuery)) {
            PatchBytes guard(steps[1]->search, steps[1]->search + kStaminaGuardBlockSize);
            if (!rogue) {
                // The distance is settled before the first write, so a failure here leaves the
                // buffer unchanged.
                const int jump = code.ShortDistance(q + 13, guardEnd);
                if (!code.Ok())
                    return patcher.MergeFileStatus(kPatchPatchError, flags);
                guard[13] = std::uint8_t(jump);
            }
            if (!loopDone) {
                // This byte must be taken from the old code before the copy covers it. With the
                // loop already in place, r + 7 would hold loop code instead.
                loop[4] = begin[r + 7];
                std::memcpy(begin + r, loop.data(), loop.size());
            }
            if (rogue)
                std::memcpy(begin + q, kShortGuard, sizeof kShortGuard);
            else
                WriteCodeAndPad(begin + q, begin + guardEnd, guard.data(), kStaminaGuardBlockSize);
            status = kPatchApplied;
        }
    }
    status = patcher.MergeFileStatus(status, flags);
    if (IsPatchFailure(status))
        return status;
    // The combat overlay's stamina gain: every byte compared and written.
    const PatchStepData& stamina = *steps[2];
    PatchDescriptor descriptor;
    descriptor.Init(stamina.mask, stamina.search, stamina.codes, stamina.replacement, stamina.length,
                    stamina.file ? stamina.file : L"\\vmexe.ovr");
    return patcher.ApplyPatchDescriptors(&descriptor, 1, flags & ~kPatchFlagRevert);
}
