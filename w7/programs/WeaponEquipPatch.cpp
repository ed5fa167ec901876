/*
 * Applies patch 7 in two different ways. For W6 it replaces one block of fixed size and then the
 * hand code, whose template is linked to two other places found by pattern. For W7 it replaces two
 * bonus routines that call a located routine of the character view, then a third one in the
 * executable, all through WriteWithCaps. In both games the templates take their addresses and
 * operands from the code they replace, so these are read before anything is overwritten, and a
 * failed step ends the run before the next one starts.
 */
#include "w7/programs/WeaponEquipPatch.h"

#include "w7/programs/CodePatchRoutines.h"
#include "w7/programs/PatchBodySupport.h"
#include "w7/programs/ProgramFiles.h"
#include "w7/programs/W6W7PatcherBaseDos.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int kWeaponEquipPatch = 7;
// The template's 16-bit data addresses, moved to those of the installed release.
constexpr int kW6Shifted[] = {25,  32,  39,  46,  53,  60,  67,  74,  84,  95,  122, 127, 156, 163,
                              173, 185, 192, 201, 207, 211, 219, 229, 233, 247, 262, 272, 288};
constexpr int kW7Shifted[] = {31,  38,  45,  52,  59,  66,  73,  80,  87,  97,  108, 137, 142, 174, 181,
                              192, 202, 209, 218, 228, 236, 243, 266, 282, 293, 314, 325, 344, 360, 367,
                              379, 383, 391, 395, 409, 413, 427, 432, 444, 459, 470, 482, 486, 494, 507};
// The hand template starts behind seven kept bytes, and 7 plus its 112 bytes give the 119 of
// kW6HandRegion. The jump sums in ApplyW6 rest on both numbers.
constexpr int kW6HandOffset = 7;
constexpr int kW6HandRegion = 119;

// The displacements belong to the code being patched and so come from the caller; the record size
// and the skill count belong to the game.
StatCapLayout CapsOf(const CW6W7PatcherBaseDos& patcher, int attributeDisplacement, int indexDisplacement) {
    StatCapLayout caps;
    caps.recordSize = patcher.Game().CharacterRecordSize();
    caps.attributeDisplacement = attributeDisplacement;
    caps.indexDisplacement = indexDisplacement;
    caps.skills = patcher.Game().SkillCount();
    return caps;
}

// The caps first when they fit, then the template up to the routine's RET.
int WriteWithCaps(CW6W7PatcherBaseDos& patcher, CodeStep& s, int templateSize, const StatCapLayout& caps,
                  int random, std::initializer_list<int> calls) {
    PatchBytes& file = patcher.WorkingBuffer();
    // The room for new code ends at the next RET, so a template that is longer is refused instead
    // of running into what follows.
    const std::uint8_t* end = FindNextRet(s.found, file.data() + file.size());
    if (!end || end - s.found < templateSize)
        return kPatchPatchError;
    std::uint8_t* cursor = s.found;
    // This comes before the call fields are set, because their displacements depend on where the
    // cursor leaves the template.
    EmitStatCapCode(cursor, end, templateSize, true, caps);
    for (int call : calls)
        SetRel16Target(random, s.templ.data(), call, file.data(), cursor);
    return WriteCodeAndPad(cursor, end, s.templ.data(), templateSize);
}

int ApplyW6(CW6W7PatcherBaseDos& patcher, const std::vector<const PatchStepData*>& steps, int flags) {
    int status = RunCodeStep(patcher, *steps[0], kW6EquipSearchSize, kW6EquipTemplateSize, flags, nullptr,
                             [&](CodeStep& s, CodeReader& code) {
                                 const std::ptrdiff_t f = code.Offset(s.found);
                                 // Operands are taken from the found code now, since the copy
                                 // below overwrites them.
                                 SetTemplateByte(s.templ, 5, code.Byte(f + 10));
                                 SetTemplateByte(s.templ, 10, code.Byte(f + 24));
                                 SetTemplateWord(s.templ, 18, code.Word(f + 2) - 70);
                                 if (!code.Need(f, kW6EquipTemplateSize + 32) || !code.Ok())
                                     return int(kPatchPatchError);
                                 // Offset 32 is itself an entry of kW6Shifted; it is paired with
                                 // the found code's word at 36 to move the whole list. The copy
                                 // must wait, as it destroys that word.
                                 ShiftRel16Fields(s.found, 36, s.templ.data(), 32, kW6Shifted,
                                                  int(std::size(kW6Shifted)));
                                 std::memcpy(s.found, s.templ.data(), s.templ.size());
                                 // The template's 291 bytes and these 32 NOPs fill the 323 bytes
                                 // whose range was checked above.
                                 std::memset(s.found + kW6EquipTemplateSize, 0x90, 32);
                                 return int(kPatchApplied);
                             });
    if (IsPatchFailure(status))
        return status;
    // The hand code: the template goes behind the first seven bytes of the found code.
    const PatchStepData& hand = *steps[1];
    const PatchStepData& first = *steps[2];
    const PatchStepData& second = *steps[3];
    PatchBytes search, templ, patched;
    if (!CopyPatchStep(hand, kW6EquipHandSearchSize, kW6EquipHandTemplateSize, search, templ) ||
        !first.search || first.length != kW6EquipHandFirstPatternSize || !second.search ||
        second.length != kW6EquipHandSecondPatternSize)
        return kPatchUnsupported;
    // This is how the place looks once patched: seven bytes of the search code and the first 35 of
    // the template, 42 in all like the search code itself.
    patched.assign(search.begin(), search.begin() + kW6HandOffset);
    patched.insert(patched.end(), templ.begin(), templ.begin() + (kW6EquipHandSearchSize - kW6HandOffset));
    std::uint8_t* found = nullptr;
    status = patcher.FindStepCode(hand, search.data(), patched.data(), &found);
    if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
        PatchBytes& file = patcher.WorkingBuffer();
        std::uint8_t* begin = file.data();
        std::uint8_t* end = begin + file.size();
        CodeReader code(file);
        const std::ptrdiff_t f = code.Offset(found);
        // The first pattern may match anywhere in the file, the second only behind the 42 searched
        // bytes, because the new code is to end where it begins.
        const std::uint8_t* a = FindBytes(begin, end, first.search, first.mask, first.length, false);
        const std::uint8_t* b =
            FindBytes(found + kW6EquipHandSearchSize, end, second.search, second.mask, second.length, false);
        // The template ends 119 bytes after found, so the second place must not begin earlier. If
        // it begins at 130, the 11 bytes between become NOPs.
        if (!a || !b || b - found < kW6HandRegion) {
            status = kPatchPatchError;
        } else {
            const std::ptrdiff_t ao = code.Offset(a), bo = code.Offset(b);
            const int c = code.Byte(f + 17), e = code.Byte(f + 9);
            // The delta is fixed before the loop below changes the field at 42. With 1000 in the
            // found code and 200 in the template it is 851, and the field at 42 becomes 1051.
            const int delta = code.Word(f + 34) - vl::LoadU16(&templ[42]) + 51;
            for (int at : {5, 18, 30})
                SetTemplateByte(templ, at, c);
            for (int at : {37, 52, 83, 102, 105})
                SetTemplateByte(templ, at, e);
            // The template begins at f + 7, so its field at 7 ends at f + 16, the point the
            // displacement counts from. The fields at 20 and 110 give 29 and 119 in the same way.
            SetTemplateWord(templ, 7, int(ao - f - 16));
            SetTemplateWord(templ, 20, int(ao - f - 29));
            for (int at : {42, 68, 73, 95})
                SetTemplateWord(templ, at, vl::LoadU16(&templ[std::size_t(at)]) + delta);
            SetTemplateWord(templ, 110, int(bo - f - 119));
            std::memcpy(found + kW6HandOffset, templ.data(), templ.size());
            std::memset(found + kW6HandRegion, 0x90, std::size_t(bo - f - kW6HandRegion));
            status = kPatchApplied;
        }
    }
    return patcher.MergeFileStatus(status, flags);
}

int ApplyW7(CW6W7PatcherBaseDos& patcher, const std::vector<const PatchStepData*>& steps, int flags) {
    int status = kPatchPatchError;
    // The bonus routine of the character view and of level-up, calling the view's routine.
    for (int i = 0; i < 2 && (i == 0 || !IsPatchFailure(status)); ++i) {
        // The routine is located anew for each step, so a result from the first cannot stand in
        // for one missing in the second.
        int routine = 0;
        status = RunCodeStep(
            patcher, *steps[std::size_t(i)], kW7EquipSearchSize, kW7EquipTemplateSize, flags,
            [&](CodeStep&) { routine = patcher.LocateCharacterViewRoutine(); },
            [&](CodeStep& s, CodeReader&) {
                ShiftRel16Fields(s.found, 30, s.templ.data(), 31, kW7Shifted, int(std::size(kW7Shifted)));
                // The shift has to come first: offset 142 is one of kW7Shifted, and the caps need
                // the moved address. The byte at 10 is not shifted.
                const StatCapLayout caps = CapsOf(patcher, vl::LoadU16(&s.templ[142]), s.templ[10]);
                return WriteWithCaps(patcher, s, kW7EquipTemplateSize, caps, routine, {300, 530});
            });
        // Without the view's routine the patch cannot work, queried or not.
        if (routine == 0 && status != kPatchUnsupported)
            status = patcher.MergeFileStatus(kPatchPatchError, flags);
    }
    if (IsPatchFailure(status))
        return status;
    return RunCodeStep(patcher, *steps[2], kW7EquipExeSearchSize, kW7EquipExeTemplateSize, flags, nullptr,
                       [&](CodeStep& s, CodeReader& code) {
                           const std::ptrdiff_t f = code.Offset(s.found);
                           const int b = code.Byte(f + 11), c = code.Byte(f + 2), v = code.Word(f + 16);
                           PatchBytes& t = s.templ;
                           SetTemplateByte(t, 5, b);
                           for (int at : {12, 31, 62})
                               SetTemplateByte(t, at, c);
                           // The template's data words all derive from the one word v of the found
                           // code. With v = 500 they become 504, 450, 500, 436, 699 and 447.
                           SetTemplateWord(t, 21, v + 4);
                           SetTemplateWord(t, 47, v - 50);
                           SetTemplateWord(t, 52, v);
                           SetTemplateWord(t, 74, v - 64);
                           SetTemplateWord(t, 78, v + 199);
                           SetTemplateWord(t, 85, v - 53);
                           // The list of calls is empty, so the target 0 is not used.
                           return WriteWithCaps(patcher, s, kW7EquipExeTemplateSize, CapsOf(patcher, v, b), 0,
                                                {});
                       });
}

} // namespace

int ApplyWeaponEquipPatch(CW6W7PatcherBaseDos& patcher, int flags) {
    const bool w6 = patcher.Game().IsW6();
    const std::vector<const PatchStepData*> steps = BodyStepsWith(patcher, kWeaponEquipPatch, w6 ? 4 : 3);
    if (steps.empty())
        return kPatchUnsupported;
    return w6 ? ApplyW6(patcher, steps, flags) : ApplyW7(patcher, steps, flags);
}
