/*
 * Builds and writes the code of patch 23 for either game. Three patch steps supply the weapon
 * effect call with its replacement, a pattern that locates a second call, and a routine with its
 * replacement; all three places are searched for in the working buffer. Operand bytes and jump
 * targets read from the found code complete the replacements in local buffers. The working buffer
 * is written only after every check has passed, and the game texts are queued last.
 */
#include "w7/programs/WeaponEffectsPatch.h"

#include "resources/StringIds.h"
#include "w7/programs/PatchBodySupport.h"
#include "w7/programs/ProgramFiles.h"
#include "w7/programs/W6W7PatcherBase.h"

#include "app/StringTable.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kWeaponEffectsPatch = 23;

// What the shared step reads from the weapon effect call and the second call pattern (file offsets).
struct WeaponEffectSite {
    int a = 0, b = 0, c = 0, d = 0;
    std::ptrdiff_t jump = 0, end = 0, second = 0;
};

} // namespace

int ApplyWeaponEffectsPatch(CW6W7PatcherBase& patcher, int flags) {
    const std::vector<const PatchStepData*> steps = patcher.KnownBodySteps(kWeaponEffectsPatch);
    const bool w6 = patcher.Game().IsW6();
    const int routineSize = w6 ? kW6WeaponEffectRoutineSize : kW7WeaponEffectRoutineSize;
    const int templateSize = w6 ? kW6WeaponEffectTemplateSize : kW7WeaponEffectTemplateSize;
    PatchBytes search, templ, callPattern, none, routine, routineTemplate;
    // The second step only locates code and replaces nothing, so its template size is 0 and its
    // second output is not used.
    if (steps.size() != 3 ||
        !CopyPatchStep(*steps[0], kWeaponEffectSearchSize, kWeaponEffectSearchSize, search, templ) ||
        !CopyPatchStep(*steps[1], kWeaponEffectCallPatternSize, 0, callPattern, none) ||
        !CopyPatchStep(*steps[2], routineSize, templateSize, routine, routineTemplate))
        return kPatchUnsupported;
    std::uint8_t* found = nullptr;
    int status = patcher.FindStepCode(*steps[0], search.data(), templ.data(), &found);
    // A query ends with the status of the search; writing needs code that was found and can still
    // be patched.
    if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
        PatchBytes& file = patcher.WorkingBuffer();
        std::uint8_t* begin = file.data();
        std::uint8_t* fileEnd = begin + file.size();
        CodeReader code(file);
        const std::ptrdiff_t f = code.Offset(found);
        // The stack adjustment after the call differs between the games.
        callPattern[11] = std::uint8_t(w6 ? 20 : 16);
        const std::uint8_t* second = FindBytes(begin, fileEnd, callPattern.data(), steps[1]->mask,
                                               kWeaponEffectCallPatternSize, false);
        const std::uint8_t* q = FindBytes(begin, fileEnd, routine.data(), steps[2]->mask, routineSize, false);
        WeaponEffectSite site;
        site.a = code.Byte(f + 10);
        site.b = code.Byte(f + 20);
        site.c = code.Byte(f + 32);
        site.d = code.Byte(f + 35);
        // The displacement at f + 37 lies behind the 30 searched bytes, which is why 39 bytes from
        // f are required below.
        site.jump = code.NearTarget(f + 37);
        site.end = f + kWeaponEffectSearchSize;
        PatchBytes& t = routineTemplate;
        const std::ptrdiff_t r = q ? code.Offset(q) : 0;
        if (second && q) {
            site.second = code.Offset(second);
            if (w6) {
                SetTemplateByte(t, 8, code.Byte(r + 10));
                for (int at : {21, 75, 81})
                    SetTemplateByte(t, at, site.a);
                for (int at : {25, 52, 84})
                    SetTemplateByte(t, at, site.b);
                // A near jump counts from the byte after its 16-bit field, so the field at 36
                // subtracts 38: with r = 1000 and site.end = 1530 it gets 492.
                SetTemplateWord(t, 36, int(site.end - r - 38));
                SetTemplateWord(t, 63, int(site.second - r - 65));
            } else {
                for (int at : {8, 23, 52})
                    SetTemplateByte(t, at, site.b);
                SetTemplateWord(t, 19, int(site.second - r - 21));
                SetTemplateWord(t, 34, int(site.end - r - 36));
                SetTemplateByte(t, 63, site.c);
                SetTemplateByte(t, 66, site.d);
                SetTemplateWord(t, 68, int(site.jump - r - 70));
                for (int at : {75, 81})
                    SetTemplateByte(t, at, site.a);
            }
        }
        // The results of Need are not tested here; a range outside the file has to show in
        // code.Ok() below, before the first write.
        code.Need(f, 39);
        code.Need(site.jump, 0);
        code.Need(r, templateSize);
        // The call and the routine must not overlap, or one write would undo the other.
        if (!second || !q || !code.Ok() || (r < f + kWeaponEffectSearchSize && f < r + templateSize)) {
            status = kPatchPatchError;
        } else {
            templ[8] = templ[14] = std::uint8_t(site.a);
            templ[17] = std::uint8_t(site.b);
            std::memcpy(found, templ.data(), templ.size());
            std::memcpy(begin + r, t.data(), t.size());
            // The offset gives texts 470 and 474 in W6, while W7 renames only text 475.
            const int offset = w6 ? 20 : 25;
            patcher.QueueGameText(450 + offset, LoadResStringPart(kIdsConditionNames, 7));
            if (w6)
                patcher.QueueGameText(454 + offset, LoadResStringPart(kIdsConditionNames, 8));
            status = kPatchApplied;
        }
    }
    return patcher.MergeFileStatus(status, flags);
}
