/*
 * Changes the resting code by matching a short pattern, filling a template's operands from the
 * matched code and copying the template over it. RunCodeStep is given a callback for each place,
 * and each callback ends in CopyTemplate, which checks the bounds before the first byte is
 * written. Resting has two such steps in a fixed order, and Resting Mana Recovery has one.
 */
#include "w7/programs/RestingPatches.h"

#include "w7/programs/PatchBodySupport.h"
#include "w7/programs/W6W7PatcherBaseDos.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kRestingPatch = 34;
constexpr int kRestingManaPatch = 35;

// Copies the filled template over the found place when every place read and written lies in the file.
int CopyTemplate(CodeStep& s, CodeReader& code, int searchSize) {
    // The larger of the two sizes is checked because either can be the longer: 30 matched bytes
    // against a template of 91, but 77 against 66 for mana. Ok also brings in the reads made while
    // the template was filled.
    const std::ptrdiff_t f = code.Offset(s.found);
    if (!code.Need(f, std::max<std::ptrdiff_t>(searchSize, std::ptrdiff_t(s.templ.size()))) || !code.Ok())
        return kPatchPatchError;
    std::memcpy(s.found, s.templ.data(), s.templ.size());
    return kPatchApplied;
}

} // namespace

int ApplyRestingPatch(CW6W7PatcherBaseDos& patcher, int flags) {
    const std::vector<const PatchStepData*> steps = BodyStepsWith(patcher, kRestingPatch, 2);
    if (steps.empty())
        return kPatchUnsupported;
    // The hour's hit point roll of the maze overlay.
    int status = RunCodeStep(patcher, *steps[0], kRestingSearchSize, kRestingTemplateSize, flags, nullptr,
                             [](CodeStep& s, CodeReader& code) {
                                 const std::ptrdiff_t f = code.Offset(s.found);
                                 // The displacement at 80, beyond the 30 matched bytes, fixes the
                                 // record base that the other fields are counted from. A word of
                                 // 600 gives c = 24, and the template gets 600, 591, 60 and 395.
                                 const int c = code.SignedWord(f + 80) - 576;
                                 PatchBytes& t = s.templ;
                                 SetTemplateByte(t, 5, code.Byte(f + 37));
                                 SetTemplateByte(t, 10, code.Byte(f + 2));
                                 SetTemplateWord(t, 29, code.Word(f + 42));
                                 SetTemplateWord(t, 35, c + 576);
                                 SetTemplateWord(t, 45, c + 567);
                                 SetTemplateWord(t, 61, c + 36);
                                 SetTemplateWord(t, 70, c + 371);
                                 return CopyTemplate(s, code, kRestingSearchSize);
                             });
    // A failure here leaves the creation overlay's step unrun.
    if (IsPatchFailure(status))
        return status;
    // The recovery fields set up at character creation.
    return RunCodeStep(patcher, *steps[1], kRestingSetupSearchSize, kRestingSetupTemplateSize, flags, nullptr,
                       [](CodeStep& s, CodeReader& code) {
                           const std::ptrdiff_t f = code.Offset(s.found);
                           const int w = code.Word(f + 10);
                           const std::ptrdiff_t call = code.NearTarget(f + 23);
                           // The call target must lie in the file; the result is not tested here
                           // but reaches CopyTemplate through Ok.
                           code.Need(call, 1);
                           PatchBytes& t = s.templ;
                           // A near call counts from the byte after its operand, which is 6 in the
                           // template. A target at f + 200 is therefore stored as 194.
                           SetTemplateWord(t, 4, int(call - (f + 6)));
                           SetTemplateByte(t, 17, code.Byte(f + 5));
                           SetTemplateWord(t, 22, code.Word(f + 44));
                           SetTemplateWord(t, 26, code.Word(f + 48));
                           SetTemplateWord(t, 33, w - 9);
                           SetTemplateWord(t, 43, w);
                           return CopyTemplate(s, code, kRestingSetupSearchSize);
                       });
}

int ApplyRestingManaPatch(CW6W7PatcherBaseDos& patcher, int flags) {
    const std::vector<const PatchStepData*> steps = BodyStepsWith(patcher, kRestingManaPatch, 1);
    if (steps.empty())
        return kPatchUnsupported;
    return RunCodeStep(patcher, *steps[0], kRestingManaSearchSize, kRestingManaTemplateSize, flags, nullptr,
                       [](CodeStep& s, CodeReader& code) {
                           const std::ptrdiff_t f = code.Offset(s.found);
                           // The base is the found displacement less 352: a word of 376 gives c =
                           // 24, and the fields become 376, 394, 60, 64 and 66.
                           const int c = code.SignedWord(f + 13) - 352;
                           const int b = code.Byte(f + 8);
                           PatchBytes& t = s.templ;
                           SetTemplateByte(t, 4, b);
                           SetTemplateByte(t, 38, b);
                           SetTemplateWord(t, 9, c + 352);
                           SetTemplateWord(t, 13, c + 370);
                           SetTemplateWord(t, 25, c + 36);
                           SetTemplateWord(t, 48, c + 40);
                           SetTemplateWord(t, 62, c + 40);
                           SetTemplateWord(t, 52, c + 42);
                           // Only the 66 template bytes are copied, so the last 11 of the 77
                           // matched bytes stay as they are.
                           return CopyTemplate(s, code, kRestingManaSearchSize);
                       });
}
