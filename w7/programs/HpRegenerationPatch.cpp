/*
 * Applies the regeneration patch to machine code in a view file and an executable, finding code by
 * pattern and rewriting it in place. Every entry point first fetches a validated step list, and an
 * empty list means the patcher has no usable data for this patch. Applying runs the view change
 * (on top of Defences' change), then the executable's set-up, then a staged rewrite in the view
 * and another in the executable. A staged rewrite is two passes over the same spot, the second
 * reading operands that the first left there. Operands are lifted from the code being replaced, so
 * the new code keeps the file's own addresses.
 */
#include "w7/programs/HpRegenerationPatch.h"

#include "w7/programs/CodePatchRoutines.h"
#include "w7/programs/DefencesPatches.h"
#include "w7/programs/PatchBodySupport.h"
#include "w7/programs/ProgramFiles.h"
#include "w7/programs/W6W7PatcherBaseDos.h"

#include <cstring>

namespace {

constexpr int kHpRegenerationPatch = 32;
// The values index the list from RegenerationSteps, so their order must match the order of the
// patch's steps; kRegenerationSteps is the number expected.
enum RegenerationStep { kView, kSetup, kViewStage, kViewFinal, kExeStage, kExeFinal, kRegenerationSteps };

// True when the step's patched form (its replacement, compared through its codes) is in the loaded file.
bool PatchedFormIn(CW6W7PatcherBaseDos& patcher, const PatchStepData& step) {
    PatchBytes& file = patcher.WorkingBuffer();
    // A step without a replacement counts as not patched, and the null test keeps the search from
    // running on it.
    return step.replacement && FindBytes(file.data(), file.data() + file.size(), step.replacement, step.codes,
                                         step.length, false);
}

// The view's regeneration code, on top of Defences' view change.
int RunViewStep(CW6W7PatcherBaseDos& patcher, const PatchStepData& step, int flags) {
    const std::wstring file = patcher.ResolveStepFile(step);
    patcher.CurrentDescriptor().fileName = file;
    int status = patcher.LoadPatchTarget(file);
    if (IsPatchFailure(status))
        return patcher.MergeFileStatus(status, flags);
    // Checked before Defences runs, so a file that already holds the new code is reported at once
    // and Defences' step is skipped.
    if (PatchedFormIn(patcher, step))
        return patcher.MergeFileStatus(kPatchAlreadyApplied, flags);
    const int defences = RunDefencesViewStep(patcher, flags);
    if (IsPatchFailure(defences) || defences == kPatchUnsupported)
        return defences;
    // Past this point the code needs Defences' change in the file. A query, or a Defences status
    // other than applied or already applied, ends here with "can apply", without a search for this
    // step's own code.
    if ((defences != kPatchApplied && defences != kPatchAlreadyApplied) || (flags & kPatchFlagQuery)) {
        // Named again because Defences' step has used the same patcher since the name was first
        // set.
        patcher.CurrentDescriptor().fileName = file;
        return patcher.MergeFileStatus(kPatchCanApply, flags);
    }
    return RunCodeStep(patcher, step, kRegenerationViewSize, 0, flags, nullptr,
                       [&](CodeStep& s, CodeReader& code) {
                           const std::ptrdiff_t g = code.Offset(s.found);
                           // Follows the near operand at g + 24 to a second place in the file.
                           // This must be read before the copy below overwrites the found code.
                           const std::ptrdiff_t j = code.NearTarget(g + 24);
                           const int w = code.Word(g + 14), b = code.Byte(g + 2);
                           const int counter = code.Word(j + 12);
                           // Tested after all the reads and before either write, so a failed read
                           // leaves both places as they were.
                           if (!code.Ok() || !step.replacement)
                               return int(kPatchPatchError);
                           PatchBytes h(step.replacement, step.replacement + kRegenerationViewSize);
                           // With w = 100, offset 4 receives 332 and offset 16 receives 100.
                           SetTemplateWord(h, 4, w + 232);
                           SetTemplateByte(h, 8, b);
                           SetTemplateByte(h, 12, b);
                           SetTemplateWord(h, 16, w);
                           // The word at j + 12 lies outside the replaced block and goes up by
                           // one, for example from 7 to 8. It is built in a two-byte buffer so
                           // that SetTemplateWord encodes it like the other words.
                           PatchBytes word(2);
                           SetTemplateWord(word, 0, counter + 1);
                           std::memcpy(code.At(j + 12), word.data(), 2);
                           std::memcpy(s.found, h.data(), h.size());
                           return int(kPatchApplied);
                       });
}

// The first stage: the found code becomes the stage's template, the rest of its region unreachable.
int RunFirstStage(CW6W7PatcherBaseDos& patcher, const PatchStepData& stage, int flags) {
    return RunCodeStep(patcher, stage, kRegenerationStageSize, kRegenerationStageSize, flags, nullptr,
                       [](CodeStep& s, CodeReader& code) {
                           const std::ptrdiff_t f = code.Offset(s.found);
                           const int w = code.Word(f + 16);
                           // Fills the step's own template rather than a copy of a replacement.
                           // With w = 100, offsets 10 and 16 receive 100, and offsets 20 and 26
                           // receive 101. RunStagedStep later reads offsets 5 and 10 back, so they
                           // must keep these meanings.
                           SetTemplateByte(s.templ, 5, code.Byte(f + 11));
                           SetTemplateWord(s.templ, 10, w);
                           SetTemplateWord(s.templ, 16, w);
                           SetTemplateWord(s.templ, 20, w + 1);
                           SetTemplateWord(s.templ, 26, w + 1);
                           // The whole region is required, not just the template's length, because
                           // the padding runs to the region's end.
                           if (!code.Need(f, kRegenerationStageRegion) || !code.Ok())
                               return int(kPatchPatchError);
                           return WriteCodeAndPad(s.found, s.found + kRegenerationStageRegion, s.templ.data(),
                                                  kRegenerationStageSize);
                       });
}

// The first stage, then the final form over it, in one file.
int RunStagedStep(CW6W7PatcherBaseDos& patcher, const PatchStepData& stage, const PatchStepData& final,
                  int flags) {
    const std::wstring file = patcher.ResolveStepFile(stage);
    patcher.CurrentDescriptor().fileName = file;
    int status = patcher.LoadPatchTarget(file);
    if (IsPatchFailure(status))
        return patcher.MergeFileStatus(status, flags);
    // The final form overwrites the first stage, so a finished file has to be recognised here,
    // before the first stage is looked for.
    if (PatchedFormIn(patcher, final))
        return patcher.MergeFileStatus(kPatchAlreadyApplied, flags);
    const int first = RunFirstStage(patcher, stage, flags);
    // The final form is written only over a first stage that is in the file, whether put there now
    // or earlier. A query therefore answers with the first stage's status alone.
    if (IsPatchFailure(first) || (flags & kPatchFlagQuery) ||
        (first != kPatchApplied && first != kPatchAlreadyApplied))
        return first;
    return RunCodeStep(patcher, final, kRegenerationStageSize, 0, flags, nullptr,
                       [&](CodeStep& s, CodeReader& code) {
                           if (!final.replacement)
                               return int(kPatchPatchError);
                           const std::ptrdiff_t g = code.Offset(s.found);
                           const int w = code.Word(g + 10);
                           PatchBytes z(final.replacement, final.replacement + kRegenerationStageSize);
                           SetTemplateByte(z, 7, code.Byte(g + 5));
                           SetTemplateWord(z, 14, w - 3);
                           SetTemplateWord(z, 21, w);
                           SetTemplateWord(z, 30, w);
                           SetTemplateWord(z, 34, w + 1);
                           std::memcpy(s.found, z.data(), z.size());
                           return int(kPatchApplied);
                       });
}

std::vector<const PatchStepData*> RegenerationSteps(const CW6W7PatcherBaseDos& patcher) {
    std::vector<const PatchStepData*> steps =
        BodyStepsWith(patcher, kHpRegenerationPatch, kRegenerationSteps);
    // The patch code copies fixed sizes out of these replacements and reads the view stage's
    // template directly, so a differing length or absent template empties the list and callers
    // need only test for that.
    if (steps.empty() || steps[kView]->length != kRegenerationViewSize ||
        steps[kSetup]->length != kRegenerationSetupSize ||
        steps[kViewFinal]->length != kRegenerationStageSize ||
        steps[kExeFinal]->length != kRegenerationStageSize || !steps[kViewStage]->templ ||
        !steps[kViewStage]->templ->bytes || steps[kViewStage]->templ->length != kRegenerationStageSize)
        steps.clear();
    return steps;
}

} // namespace

bool HpRegenerationKnown(const CW6W7PatcherBaseDos& patcher) {
    return !RegenerationSteps(patcher).empty();
}

// Runs the view's first stage alone. A later full apply can still add the final form, since
// RunStagedStep goes on when the stage is already applied.
int RunHpRegenerationViewStage(CW6W7PatcherBaseDos& patcher, int flags) {
    const std::vector<const PatchStepData*> steps = RegenerationSteps(patcher);
    return steps.empty() ? int(kPatchUnsupported) : RunFirstStage(patcher, *steps[kViewStage], flags);
}

// Searches whatever file is in the working buffer, so the view must be loaded first. The result
// points into that buffer and is valid only while its storage stays in place; it is null when
// neither form is found.
std::uint8_t* FindHpRegenerationViewRoutine(CW6W7PatcherBaseDos& patcher) {
    const std::vector<const PatchStepData*> steps = RegenerationSteps(patcher);
    if (steps.empty())
        return nullptr;
    PatchBytes& file = patcher.WorkingBuffer();
    const PatchStepData& stage = *steps[kViewStage];
    const PatchStepData& final = *steps[kViewFinal];
    // Each form compared through its codes, as the reversed search of its step compares it.
    PatchDescriptor form;
    form.Init(stage.codes, stage.templ->bytes, nullptr, nullptr, kRegenerationStageSize, std::wstring());
    std::uint8_t* found = FindMaskedPattern(file.data(), file.size(), form);
    // The descriptor is reused for the final form; the first result is already held in found and
    // takes precedence.
    form.Init(final.codes, final.replacement, nullptr, nullptr, kRegenerationStageSize, std::wstring());
    return found ? found : FindMaskedPattern(file.data(), file.size(), form);
}

int ApplyHpRegenerationPatch(CW6W7PatcherBaseDos& patcher, int flags) {
    const std::vector<const PatchStepData*> steps = RegenerationSteps(patcher);
    if (steps.empty())
        return kPatchUnsupported;
    int status = RunViewStep(patcher, *steps[kView], flags);
    // Unsupported ends the run here as well as failure, whereas the later steps stop it on failure
    // only.
    if (IsPatchFailure(status) || status == kPatchUnsupported)
        return status;
    // The executable's regeneration set-up: a word of the character is 1 when a byte of it is 10.
    const PatchStepData& setup = *steps[kSetup];
    status = RunCodeStep(patcher, setup, kRegenerationSetupSize, 0, flags, nullptr,
                         [&](CodeStep& s, CodeReader& code) {
                             if (!setup.replacement)
                                 return int(kPatchPatchError);
                             const std::ptrdiff_t f = code.Offset(s.found);
                             const int w = code.Word(f + 7);
                             PatchBytes x(setup.replacement, setup.replacement + kRegenerationSetupSize);
                             // Operands are all taken from the found code before the copy replaces
                             // it. With w = 100, offsets 8 and 17 receive 100 and offset 27
                             // receives 598.
                             SetTemplateWord(x, 8, w);
                             SetTemplateWord(x, 17, w);
                             SetTemplateByte(x, 24, code.Byte(f + 38));
                             SetTemplateWord(x, 27, w + 498);
                             SetTemplateWord(x, 39, code.Word(f + 28));
                             std::memcpy(s.found, x.data(), x.size());
                             return int(kPatchApplied);
                         });
    if (IsPatchFailure(status))
        return status;
    status = RunStagedStep(patcher, *steps[kViewStage], *steps[kViewFinal], flags);
    if (IsPatchFailure(status))
        return status;
    // The last step's status becomes the result; earlier ones serve only to stop the run.
    return RunStagedStep(patcher, *steps[kExeStage], *steps[kExeFinal], flags);
}
