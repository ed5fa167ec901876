/*
 * Runs a chain of code rewrites in which each step finds its place, takes the operands from the
 * old code, writes the new form and returns a status. A failed status stops the chain, so later
 * steps can rely on the earlier ones having succeeded. The melee and attack steps both need the
 * game's random routine and turn its absence into a Patch Error. The state of Diseased Condition
 * is read before the first rewrite, because the answer decides whether that patch is run again at
 * the end.
 */
#include "w7/programs/RogueTalentsPatch.h"

#include "w7/programs/CodePatchRoutines.h"
#include "w7/programs/DiseasedConditionPatch.h"
#include "w7/programs/MeleeSetupSteps.h"
#include "w7/programs/PatchBodySupport.h"
#include "w7/programs/ProgramFiles.h"
#include "w7/programs/W6W7PatcherBaseDos.h"

namespace {

constexpr int kRogueTalentsPatch = 21;
constexpr int kDiseasedConditionPatch = 26;

// The rogue check of the melee overlay, in the game's form or as Defences leaves it.
int RunMeleeStep(CW6W7PatcherBaseDos& patcher, const PatchStepData& first, const PatchStepData& second,
                 int flags) {
    PatchBytes search, templ;
    if (!CopyPatchStep(first, kRogueMeleeSearchSize, kRogueMeleeTemplateSize, search, templ))
        return kPatchUnsupported;
    std::uint8_t* found = nullptr;
    int status = patcher.FindStepCode(first, search.data(), templ.data(), &found);
    // When the first pattern fails, the second is tried with the template of the first. Its own
    // template is not needed, hence the size 0. Both patterns have 37 bytes, and the operands are
    // read from the same offsets whichever one matched.
    if (status == kPatchPatchError) {
        PatchBytes none;
        if (!CopyPatchStep(second, kRogueMeleeSearchSize, 0, search, none))
            return kPatchUnsupported;
        status = patcher.FindStepCode(second, search.data(), templ.data(), &found);
    }
    // The new code calls the random routine, so a found place without one becomes a Patch Error,
    // in a query too. Offset 0 means that no routine was found.
    const int random = found ? patcher.GetRandomRoutineOffset() : 0;
    if (found && random == 0) {
        status = kPatchPatchError;
    } else if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
        PatchBytes& file = patcher.WorkingBuffer();
        CodeReader code(file);
        const std::ptrdiff_t f = code.Offset(found);
        // The call operand at 22 is relative, so it is worked out for the place where the template
        // will lie, not for the template buffer.
        SetRel16Target(random, templ.data(), 22, file.data(), found);
        SetTemplateByte(templ, 5, code.Byte(f + 5));
        SetTemplateByte(templ, 40, code.Byte(f + 5));
        // Both record fields are derived from the one displacement at 10: a word of 400 gives 574
        // here and 41 at offset 17.
        SetTemplateWord(templ, 10, code.Word(f + 10) + 174);
        SetTemplateWord(templ, 17, code.Word(f + 10) - 359);
        SetTemplateWord(templ, 33, code.Word(f + 32));
        // The old code ends at the target of its short jump at 14. The check covers the longer of
        // that stretch and the 51 template bytes, and it comes before the write, so a failed read
        // leaves the code as it was.
        const std::ptrdiff_t end = code.ShortTarget(f + 14);
        if (code.Need(f, std::max<std::ptrdiff_t>(end - f, kRogueMeleeTemplateSize)) && code.Ok())
            status = WriteCodeAndPad(found, file.data() + end, templ.data(), kRogueMeleeTemplateSize);
        else
            status = kPatchPatchError;
    }
    return patcher.MergeFileStatus(status, flags);
}

// The attack code: another available monster is taken when the target is gone, with the rogue rolls.
int RunAttackStep(CW6W7PatcherBaseDos& patcher, const PatchStepData& pattern, int flags) {
    MeleeAttackSite site;
    int status = FindMeleeAttackRoutine(patcher, site);
    // A negative place means that the attack routine was not found; the random routine is then not
    // looked up and the status stays as the search gave it.
    const int random = site.place >= 0 ? patcher.GetRandomRoutineOffset() : 0;
    if (site.place >= 0 && random == 0) {
        status = kPatchPatchError;
    } else if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
        const PatchStepData& attack = GetSharedPatchStep(SharedPatchStep::MeleeAttack);
        PatchBytes search, templ;
        CopyPatchStep(attack, kMeleeAttackSearchSize, kMeleeAttackTemplateSize, search, templ);
        PatchBytes& file = patcher.WorkingBuffer();
        CodeReader code(file);
        // This second pattern is only read, for the displacement v; the code to be replaced is at
        // site.place. Without a match the record fields cannot be derived and nothing is written.
        const std::uint8_t* k = FindBytes(file.data(), file.data() + file.size(), pattern.search,
                                          pattern.mask, kRogueAttackPatternSize, false);
        const std::ptrdiff_t a = site.place;
        if (!k) {
            status = kPatchPatchError;
        } else {
            const int b = code.Byte(a + 10), c = code.Byte(a + 26), s = site.stackByte;
            const int v = code.Word(code.Offset(k) + 19);
            // The target of the short jump at 256 is where the old routine ends, and so the limit
            // for the new code and its padding.
            const std::ptrdiff_t r = code.ShortTarget(a + 256);
            for (int at : {5, 91})
                SetTemplateByte(templ, at, s);
            for (int at : {10, 81, 228})
                SetTemplateByte(templ, at, b);
            SetTemplateWord(templ, 17, code.Word(a + 17));
            SetTemplateByte(templ, 21, code.Byte(a + 23));
            for (int at : {24, 225})
                SetTemplateByte(templ, at, c);
            // These are the melee step's two fields, counted from a displacement one higher: 401
            // gives 574 and 41, as 400 does there.
            SetTemplateWord(templ, 96, v + 173);
            SetTemplateWord(templ, 103, v - 360);
            SetTemplateWord(templ, 117, code.Word(a + 232));
            SetTemplateByte(templ, 182, code.Byte(a + 121));
            SetTemplateByte(templ, 185, code.Byte(a + 124));
            // The jump keeps its old target, but its distance is measured anew from its place in
            // the template.
            SetTemplateByte(templ, 234, code.ShortDistance(a + 234, site.jumpTarget));
            SetTemplateWord(templ, 251, code.Word(a + 242));
            SetTemplateWord(templ, 255, code.Word(a + 246));
            // The low byte is the distance to r from 265, the byte after this operand. With r - a
            // = 300 the value is 291, whose low byte is 35, and 265 + 35 is 300.
            SetTemplateByte(templ, 264, int(r - a - 9));
            for (int at : {273, 282})
                SetTemplateByte(templ, at, code.Byte(a + 269));
            for (int at : {276, 285})
                SetTemplateByte(templ, at, code.Byte(a + 279));
            SetTemplateWord(templ, 294, code.Word(a + 297));
            // The template calls the random routine twice, and each operand needs its own distance
            // because the two calls lie at different places.
            SetRel16Target(random, templ.data(), 69, file.data(), file.data() + a);
            SetRel16Target(random, templ.data(), 149, file.data(), file.data() + a);
            if (code.Need(a, std::max<std::ptrdiff_t>(r - a, kMeleeAttackTemplateSize)) && code.Ok())
                status =
                    WriteCodeAndPad(file.data() + a, file.data() + r, templ.data(), kMeleeAttackTemplateSize);
            else
                status = kPatchPatchError;
        }
    }
    return patcher.MergeFileStatus(status, flags);
}

} // namespace

int ApplyRogueTalentsPatch(CW6W7PatcherBaseDos& patcher, int flags) {
    // The steps are used by position: 0 and 1 are the two melee forms, 2 the attack pattern that
    // is only read, 3 the group display, 4 the target choice and 5 the load behind it. A change in
    // the order of the step data must be followed here.
    const std::vector<const PatchStepData*> steps =
        BodyStepsWith(patcher, kRogueTalentsPatch, 6,
                      {SharedPatchStep::MonsterSetup, SharedPatchStep::RogueTalentsBlock,
                       SharedPatchStep::DefencesBlock, SharedPatchStep::MeleeAttack});
    if (steps.empty())
        return kPatchUnsupported;
    // The query flag is added here, so the melee step writes nothing even if the caller left the
    // flag out.
    if (flags & kPatchFlagNested)
        return RunMeleeStep(patcher, *steps[0], *steps[1], flags | kPatchFlagQuery);

    // This must be asked before the first step, since the attack step replaces code that the other
    // patch changes. In a query it stays false, and the other patch is not run.
    bool diseased = false;
    if (!(flags & kPatchFlagQuery)) {
        const int before = patcher.GetStatus(kDiseasedConditionPatch);
        diseased = before == kPatchApplied || before == kPatchAlreadyApplied;
    }
    int status = RunMeleeStep(patcher, *steps[0], *steps[1], flags);
    if (!IsPatchFailure(status))
        status = AddRogueTalentsBlock(patcher, flags, true);
    if (!IsPatchFailure(status))
        status = RunAttackStep(patcher, *steps[2], flags);
    if (!IsPatchFailure(status)) {
        // The group display: the count of a group with hidden monsters gets its mark.
        status = RunCodeStep(
            patcher, *steps[3], kGroupDisplaySearchSize, kGroupDisplayTemplateSize, flags, nullptr,
            [&](CodeStep& step, CodeReader& code) {
                const std::ptrdiff_t f = code.Offset(step.found);
                SetTemplateByte(step.templ, 2, code.Byte(f + 63));
                SetTemplateByte(step.templ, 25, code.Byte(f + 63));
                SetTemplateByte(step.templ, 5, code.Byte(f + 17));
                SetTemplateWord(step.templ, 12, code.Word(f + 24));
                // The two Need results are picked up by Ok below. The search for the return starts
                // behind the template, so it may only run once those 49 bytes are known to lie in
                // the file.
                code.Need(f - 25, 2);
                code.Need(f, kGroupDisplayTemplateSize);
                PatchBytes& file = patcher.WorkingBuffer();
                const std::uint8_t* ret =
                    code.Ok() ? FindNextRet(step.found + kGroupDisplayTemplateSize, file.data() + file.size())
                              : nullptr;
                if (!ret)
                    return int(kPatchPatchError);
                // EB 17 is a short jump over 23 bytes. It starts 25 bytes before the found place
                // and is 2 bytes long, so it lands exactly on the first byte of the template.
                step.found[-25] = 0xEB;
                step.found[-24] = 0x17;
                return WriteCodeAndPad(step.found, ret, step.templ.data(), kGroupDisplayTemplateSize);
            });
    }
    if (!IsPatchFailure(status)) {
        // The target choice takes any available monster; the load after it reads the chosen one.
        const PatchStepData& load = *steps[5];
        status = RunCodeStep(patcher, *steps[4], kTargetChoiceSearchSize, kTargetChoiceTemplateSize, flags,
                             nullptr, [&](CodeStep& step, CodeReader& code) {
                                 PatchBytes& file = patcher.WorkingBuffer();
                                 const std::ptrdiff_t f = code.Offset(step.found);
                                 // The load is searched for only behind the 48 matched bytes. It
                                 // must be found before anything is written, because the new
                                 // choice and the changed load belong together.
                                 std::uint8_t* k = load.search && load.length == kTargetLoadPatternSize
                                                       ? FindBytes(step.found + kTargetChoiceSearchSize,
                                                                   file.data() + file.size(), load.search,
                                                                   load.mask, load.length, false)
                                                       : nullptr;
                                 if (!k || !code.Need(f, 73))
                                     return int(kPatchPatchError);
                                 const int c = code.Byte(f + 2);
                                 SetTemplateByte(step.templ, 2, c);
                                 SetTemplateByte(step.templ, 35, c);
                                 // 8B 46 with the byte c is MOV AX,[BP+c] in 16-bit code. It reads
                                 // the same stack byte that the template was given at 2 and 35; a
                                 // c of FA, for example, means [BP-6].
                                 k[17] = 0x8B;
                                 k[18] = 0x46;
                                 k[19] = std::uint8_t(c);
                                 // The old code takes 73 bytes and the new 48, which leaves 25
                                 // bytes to pad.
                                 return WriteCodeAndPad(step.found, step.found + 73, step.templ.data(),
                                                        kTargetChoiceTemplateSize);
                             });
    }
    // Rogue Talents rewrites the attack code that Diseased Condition changed: that patch goes on again.
    if (!IsPatchFailure(status) && diseased)
        status = ApplyDiseasedConditionPatch(patcher, flags);
    return status;
}
