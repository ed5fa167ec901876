/*
 * Changes the level comparisons of two DOS overlays by overwriting code in place. Both overlays go
 * through the same step, which takes two operands from the first comparison found and uses them to
 * fill the template and the further search patterns. The level-up overlay also gets four
 * conditional jumps changed. The writes must keep their order, because later searches start at the
 * beginning of the file again and count on finished places no longer matching.
 */
#include "w7/programs/MaxPreviousLevelPatch.h"

#include "w7/programs/PatchBodySupport.h"
#include "w7/programs/ProgramFiles.h"
#include "w7/programs/W6W7PatcherBaseDos.h"

#include <cstring>

namespace {

constexpr int kMaxPreviousLevelPatch = 33;
constexpr int kGainChecks = 3;

// The level comparison of one overlay: both of its places get the halving code; level-up's gain checks
// change their jumps as well.
int RunLevelStep(CW6W7PatcherBaseDos& patcher, const PatchStepData& compare, const PatchStepData* gain,
                 const PatchStepData* increment, int flags) {
    return RunCodeStep(patcher, compare, kLevelCompareSize, kLevelCompareSize, flags, nullptr,
                       [&](CodeStep& s, CodeReader& code) {
                           PatchBytes& file = patcher.WorkingBuffer();
                           // These pointers stay valid throughout, since the writes below replace
                           // bytes without changing the size of the file.
                           std::uint8_t* begin = file.data();
                           std::uint8_t* end = begin + file.size();
                           const std::ptrdiff_t f = code.Offset(s.found);
                           // The two operands of the comparison; the same values must occur at all
                           // the other places searched for below.
                           const int a = code.Word(f + 2), b = code.Word(f + 7);
                           SetTemplateWord(s.templ, 2, a);
                           SetTemplateWord(s.templ, 7, b);
                           // The added operand lies 16 below b: 100 gives 84.
                           SetTemplateWord(s.templ, 11, b - 16);
                           // Has to come before the next search, which would otherwise find this
                           // first place again.
                           std::memcpy(s.found, s.templ.data(), s.templ.size());
                           std::uint8_t* second =
                               FindBytes(begin, end, s.search.data(), compare.mask, kLevelCompareSize, false);
                           if (!second)
                               return int(kPatchPatchError);
                           std::memcpy(second, s.templ.data(), s.templ.size());
                           if (gain && increment) {
                               // A private copy of the table's pattern, completed with this
                               // program's operands.
                               PatchBytes p(gain->search, gain->search + kLevelGainCheckSize);
                               SetTemplateWord(p, 10, a);
                               SetTemplateWord(p, 15, b);
                               // Each round finds the next check because the changed jump keeps
                               // the earlier ones from matching; fewer than three is a Patch
                               // Error.
                               for (int i = 0; i < kGainChecks; ++i) {
                                   std::uint8_t* place = FindBytes(begin, end, p.data(), gain->mask,
                                                                   kLevelGainCheckSize, false);
                                   if (!place)
                                       return int(kPatchPatchError);
                                   place[24] = 0x7F; // JGE becomes JG
                               }
                               PatchBytes q(increment->search, increment->search + kLevelIncrementSize);
                               SetTemplateWord(q, 2, a);
                               SetTemplateWord(q, 12, a);
                               SetTemplateWord(q, 6, b);
                               SetTemplateWord(q, 18, b);
                               std::uint8_t* place =
                                   FindBytes(begin, end, q.data(), nullptr, kLevelIncrementSize, false);
                               if (!place)
                                   return int(kPatchPatchError);
                               place[14] = 0x7D; // JG becomes JGE
                           }
                           return int(kPatchApplied);
                       });
}

} // namespace

// The last two steps are only patterns for the first one. Their lengths are checked here because
// RunLevelStep copies their bytes directly.
int ApplyMaxPreviousLevelPatch(CW6W7PatcherBaseDos& patcher, int flags) {
    const std::vector<const PatchStepData*> steps = BodyStepsWith(patcher, kMaxPreviousLevelPatch, 4);
    if (steps.empty() || steps[2]->length != kLevelGainCheckSize || steps[3]->length != kLevelIncrementSize)
        return kPatchUnsupported;
    const int status = RunLevelStep(patcher, *steps[0], steps[2], steps[3], flags);
    if (IsPatchFailure(status))
        return status;
    // The second overlay has no gain checks to change, so only its two comparisons are replaced.
    return RunLevelStep(patcher, *steps[1], nullptr, nullptr, flags);
}
