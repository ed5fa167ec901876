/*
 * Rewrites 16-bit x86 code of the game's program files in place, for two patches that run as lists
 * of steps. A step finds its place by a masked search pattern, copies operands of the found code
 * (stack bytes, data addresses, jump distances) into a template, and writes the template over the
 * old bytes. The operands have to be read before the write, since the old code is their source.
 * The two public functions run their steps in a fixed order and stop at the first failing status.
 * Steps that do not go through a shared helper test the query flag themselves before they change a
 * byte.
 */
#include "w7/programs/CombatPatches.h"

#include "w7/programs/CodePatchRoutines.h"
#include "w7/programs/MeleeSetupSteps.h"
#include "w7/programs/PatchBodySupport.h"
#include "w7/programs/PatchDescriptor.h"
#include "w7/programs/ProgramFiles.h"
#include "w7/programs/W6W7PatcherBaseDos.h"

#include <cstring>

namespace {

constexpr int kCombatInitiativePatch = 8;
constexpr int kMonsterCombatPatch = 18;

// A step written by its descriptor's codes through the engine.
int RunEngineStep(CW6W7PatcherBaseDos& patcher, const PatchStepData& step, int flags) {
    PatchDescriptor descriptor;
    // A step without a file name belongs to the main executable, so a null name is replaced by the
    // game's exeName.
    descriptor.Init(step.mask, step.search, step.codes, step.replacement, step.length,
                    step.file ? std::wstring(step.file) : patcher.Game().exeName);
    // The revert bit is cleared, so the engine is asked to apply or to query even when the
    // caller's flags carry it.
    return patcher.ApplyPatchDescriptors(&descriptor, 1, flags & ~kPatchFlagRevert);
}

// The extra-attack check of the combat options (both games).
int RunInitiativeStep(CW6W7PatcherBaseDos& patcher, const PatchStepData& step, int flags) {
    const int recordSize = patcher.Game().CharacterRecordSize();
    return RunCodeStep(
        patcher, step, kInitiativeSearchSize, kInitiativeSearchSize, flags,
        [&](CodeStep& s) {
            // The record size of the running game goes into the search pattern as well as the
            // template, so one step serves both games. It has to be set before the search, or the
            // pattern would not fit the game's code.
            SetTemplateWord(s.search, 25, recordSize);
            SetTemplateWord(s.templ, 28, recordSize);
        },
        [&](CodeStep& s, CodeReader& code) {
            // Two operands come from in front of the match, at f - 20 and f - 64. The reads are
            // checked together by Ok() before the copy, so a failed read leaves the file as it
            // was.
            const std::ptrdiff_t f = code.Offset(s.found);
            SetTemplateWord(s.templ, 2, code.Word(f + 2));
            SetTemplateByte(s.templ, 32, code.Byte(f + 29));
            SetTemplateWord(s.templ, 38, code.Word(f + 34));
            SetTemplateWord(s.templ, 61, code.Word(f + 68));
            SetTemplateWord(s.templ, 67, code.Word(f - 20));
            SetTemplateWord(s.templ, 74, code.Word(f - 64));
            SetTemplateWord(s.templ, 78, code.Word(f + 49));
            if (!code.Ok())
                return int(kPatchPatchError);
            std::memcpy(s.found, s.templ.data(), s.templ.size());
            return int(kPatchApplied);
        });
}

// The level's share of the base initiative, in creation or level-up.
int RunInitiativeLevelSteps(CW6W7PatcherBaseDos& patcher, const PatchStepData& guard,
                            const PatchStepData& step, int flags) {
    // The guard step has to succeed first. If it fails, the level code behind it is not touched.
    int status = RunEngineStep(patcher, guard, flags);
    if (IsPatchFailure(status))
        return status;
    return RunCodeStep(patcher, step, kInitiativeLevelSize, kInitiativeLevelSize, flags, nullptr,
                       [&](CodeStep& s, CodeReader& code) {
                           // The new code uses the same operands in another order: the word at 12
                           // moves to 3 and the byte at 6 moves to 20. Search and template have
                           // the same size, 25 bytes, so nothing behind the match moves.
                           const std::ptrdiff_t f = code.Offset(s.found);
                           SetTemplateWord(s.templ, 3, code.Word(f + 12));
                           SetTemplateByte(s.templ, 7, code.Byte(f + 22));
                           SetTemplateWord(s.templ, 16, code.Word(f + 16));
                           SetTemplateByte(s.templ, 20, code.Byte(f + 6));
                           std::memcpy(s.found, s.templ.data(), s.templ.size());
                           return int(kPatchApplied);
                       });
}

} // namespace

int ApplyCombatInitiativePatch(CW6W7PatcherBaseDos& patcher, int flags) {
    const bool w6 = patcher.Game().IsW6();
    // W6 has the extra-attack check alone. In W7 the list holds the round step, the check, two
    // pairs of guard and level step, and the melee step last; the code below picks them by these
    // positions.
    const std::vector<const PatchStepData*> steps =
        w6 ? BodyStepsWith(patcher, kCombatInitiativePatch, 1)
           : BodyStepsWith(patcher, kCombatInitiativePatch, 7, {SharedPatchStep::MeleeAttack});
    if (steps.empty())
        return kPatchUnsupported;
    if (w6)
        return RunInitiativeStep(patcher, *steps[0], flags);
    // The initiative at the end of a round.
    int status = RunCodeStep(patcher, *steps[0], kInitiativeRoundSize, kInitiativeRoundSize, flags, nullptr,
                             [&](CodeStep& s, CodeReader& code) {
                                 const std::ptrdiff_t f = code.Offset(s.found);
                                 // The first 21 bytes are the game's own and are carried into the
                                 // template, so the copy back leaves them unchanged.
                                 std::memcpy(s.templ.data(), s.found, 21);
                                 // One data address gives three operands, the other two at fixed
                                 // distances below it. With b = 1024 the words become 1024, 763
                                 // and 781.
                                 const int b = code.Word(f + 23);
                                 SetTemplateWord(s.templ, 25, b);
                                 SetTemplateWord(s.templ, 33, b - 261);
                                 SetTemplateWord(s.templ, 40, b - 243);
                                 SetTemplateWord(s.templ, 46, code.Word(f + 2));
                                 std::memcpy(s.found, s.templ.data(), s.templ.size());
                                 return int(kPatchApplied);
                             });
    if (!IsPatchFailure(status))
        status = RunInitiativeStep(patcher, *steps[1], flags);
    if (!IsPatchFailure(status))
        status = RunInitiativeLevelSteps(patcher, *steps[2], *steps[3], flags);
    if (!IsPatchFailure(status))
        status = RunInitiativeLevelSteps(patcher, *steps[4], *steps[5], flags);
    if (IsPatchFailure(status))
        return status;
    // The melee overlay takes the attack code's stack byte.
    MeleeAttackSite site;
    // The stack byte is taken from the attack routine. A search that reports no failure but leaves
    // place negative also counts as an error, because there is then no byte to copy.
    status = FindMeleeAttackRoutine(patcher, site);
    if (IsPatchFailure(status) || site.place < 0)
        return patcher.MergeFileStatus(IsPatchFailure(status) ? status : kPatchPatchError, flags);
    const PatchStepData& melee = *steps[6];
    PatchBytes search(melee.search, melee.search + melee.length);
    std::uint8_t* found = nullptr;
    status = melee.length == kInitiativeMeleeSize
                 ? patcher.FindStepCode(melee, search.data(), nullptr, &found)
                 : int(kPatchUnsupported);
    // No template is passed to the search, so byte 14 alone tells the state: equal to the
    // routine's stack byte means applied, a different value means it can be written.
    if (status == kPatchCanApply && found[14] == site.stackByte) {
        status = kPatchAlreadyApplied;
    } else if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
        found[14] = std::uint8_t(site.stackByte);
        status = kPatchApplied;
    }
    return patcher.MergeFileStatus(status, flags);
}

namespace {

// The order is that of the step table, and kMonsterSteps is the count asked for. The two pattern
// entries after kAttackChoice and kPowerCapPattern are only searched for, to supply addresses;
// kAttackExit is a block of new code whose place comes from a jump.
enum MonsterStep {
    kAttackChoice,
    kRangePattern,
    kSpellPattern,
    kChoiceCode,
    kTargetCode,
    kAttackExit,
    kSurprise,
    kBackstab,
    kPowerCap,
    kPowerCapPattern,
    kMonsterSteps
};

// The monsters' attack choice: four places of the combat options.
int RunAttackChoiceStep(CW6W7PatcherBaseDos& patcher, const std::vector<const PatchStepData*>& steps,
                        int flags) {
    // Four places are rewritten: a is the attack choice, b the exit its jump leads to, c the
    // choice code and d the target code. ta to td hold their new bytes. The two patterns have no
    // template, hence the size 0 and the empty buffer.
    PatchBytes ta, tc, none, searchA, searchC, range, spell;
    if (!CopyPatchStep(*steps[kAttackChoice], kMonsterAttackSearchSize, kMonsterAttackSearchSize, searchA,
                       ta) ||
        !CopyPatchStep(*steps[kChoiceCode], kMonsterChoiceSearchSize, kMonsterChoiceTemplateSize, searchC,
                       tc) ||
        !CopyPatchStep(*steps[kRangePattern], kMonsterAttackRangePatternSize, 0, range, none) ||
        !CopyPatchStep(*steps[kSpellPattern], kMonsterAttackSpellPatternSize, 0, spell, none))
        return kPatchUnsupported;
    std::uint8_t* a = nullptr;
    int status = patcher.FindStepCode(*steps[kAttackChoice], searchA.data(), ta.data(), &a);
    if (IsPatchFailure(status))
        return patcher.MergeFileStatus(status, flags);
    PatchBytes& file = patcher.WorkingBuffer();
    // These pointers stay in use after the two further FindStepCode calls below, which relies on
    // those calls leaving the working buffer where it is.
    std::uint8_t* begin = file.data();
    std::uint8_t* end = begin + file.size();
    // Two forms of the range check and the spell choice, found anywhere in the overlay.
    range[22] = 0xAE;
    // The same pattern is used twice and differs in byte 22 alone, 0xAE here and 0xB0 for the
    // second search. The mask must compare that byte, or both searches would end at the same
    // place.
    const std::uint8_t* x1 =
        FindBytes(begin, end, range.data(), steps[kRangePattern]->mask, range.size(), false);
    range[22] = 0xB0;
    const std::uint8_t* x2 =
        FindBytes(begin, end, range.data(), steps[kRangePattern]->mask, range.size(), false);
    const std::uint8_t* x3 =
        FindBytes(begin, end, spell.data(), steps[kSpellPattern]->mask, spell.size(), false);
    const int random = patcher.GetRandomRoutineOffset();
    // This test comes before the one on status, so a missing pattern or random routine is an error
    // even where the attack choice is already applied.
    if (!x1 || !x2 || !x3 || random == 0)
        return patcher.MergeFileStatus(kPatchPatchError, flags);
    if (status != kPatchCanApply)
        return patcher.MergeFileStatus(status, flags);
    CodeReader code(file);
    const std::ptrdiff_t ao = code.Offset(a);
    // The exit block has no search of its own. It starts 6 bytes behind the target of the jump at
    // the attack choice, so the target must be read while the old code is still there.
    const std::ptrdiff_t p3 = code.NearTarget(ao + 11);
    const std::ptrdiff_t b = p3 + 6;
    std::uint8_t* c = nullptr;
    status = patcher.FindStepCode(*steps[kChoiceCode], searchC.data(), tc.data(), &c);
    std::uint8_t* d = nullptr;
    const PatchStepData& target = *steps[kTargetCode];
    // The target code is searched only when the choice code can be written. All the places have to
    // be ready, since the new blocks jump into each other.
    if (status == kPatchCanApply) {
        PatchBytes searchD(target.search, target.search + target.length);
        status = target.length == kMonsterTargetSize && target.replacement
                     ? patcher.FindStepCode(target, searchD.data(), target.replacement, &d)
                     : int(kPatchUnsupported);
    }
    if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
        const PatchStepData& exit = *steps[kAttackExit];
        if (!exit.search || exit.length != kMonsterAttackExitSize)
            return patcher.MergeFileStatus(kPatchUnsupported, flags);
        // For this step the search bytes are not searched for: they are the new code of the exit.
        PatchBytes tb(exit.search, exit.search + kMonsterAttackExitSize);
        PatchBytes td(target.replacement, target.replacement + kMonsterTargetSize);
        const std::ptrdiff_t co = code.Offset(c), dOff = code.Offset(d);
        const int aByte9 = code.Byte(ao + 9);
        const int bWord14 = code.Word(b + 14);
        SetTemplateByte(ta, 13, aByte9);
        SetTemplateByte(ta, 28, aByte9);
        // A relative operand counts from the byte behind it. The word at 15 ends at 17, so with ao
        // = 1000 and p3 = 1300 it becomes 283, and 1017 + 283 is 1300 again.
        SetTemplateWord(ta, 15, int(p3 - ao - 17));
        SetTemplateByte(ta, 20, code.Byte(ao + 2));
        SetTemplateWord(ta, 35, bWord14);
        SetTemplateWord(ta, 52, int(code.Offset(x3) - ao - 54));
        SetTemplateWord(ta, 55, int(code.Offset(x1) + 8 - ao - 57));
        SetTemplateWord(ta, 58, int(code.Offset(x2) + 8 - ao - 60));
        SetTemplateByte(tb, 2, code.Byte(b + 7));
        SetTemplateWord(tb, 21, bWord14);
        // The choice code jumps back to byte 26 of the new attack choice, and further down to byte
        // 10 of the target code. The target code returns to co + 101, the first byte behind the
        // new choice code. With co = 2000 and dOff = 2500 the last two operands are 413 and -437.
        SetTemplateWord(tc, 13, int(ao + 26 - co - 15));
        SetRel16Target(random, tc.data(), 20, begin, c);
        SetTemplateByte(tc, 29, aByte9);
        SetTemplateByte(tc, 93, aByte9);
        SetTemplateWord(tc, 36, bWord14);
        SetTemplateWord(tc, 95, int(dOff + 10 - co - 97));
        SetTemplateByte(td, 34, code.Byte(co + 16));
        SetTemplateWord(td, 36, int(co + 101 - dOff - 38));
        // The new choice code is 101 bytes long but its search covers only 51, so the write runs
        // past the match. The four ranges are checked before the first copy, so a range outside
        // the file stops them all.
        code.Need(ao, kMonsterAttackSearchSize);
        code.Need(b, kMonsterAttackExitSize);
        code.Need(co, kMonsterChoiceTemplateSize);
        code.Need(dOff, kMonsterTargetSize);
        if (!code.Ok())
            return patcher.MergeFileStatus(kPatchPatchError, flags);
        std::memcpy(a, ta.data(), ta.size());
        std::memcpy(begin + b, tb.data(), tb.size());
        std::memcpy(c, tc.data(), tc.size());
        // The first 8 bytes of the target code stay the game's own; the new code starts behind
        // them.
        std::memcpy(d + 8, td.data() + 8, kMonsterTargetSize - 8);
        status = kPatchApplied;
    }
    return patcher.MergeFileStatus(status, flags);
}

// The caps of monster spell and special attack power; an earlier form of the patch is brought up to date.
int RunPowerCapStep(CW6W7PatcherBaseDos& patcher, const PatchStepData& step, const PatchStepData& pattern,
                    int flags) {
    PatchBytes search, t;
    if (!CopyPatchStep(step, kPowerCapSearchSize, kPowerCapTemplateSize, search, t) || !pattern.search ||
        pattern.length != kPowerCapPatternSize)
        return kPatchUnsupported;
    std::uint8_t* found = nullptr;
    int status = patcher.FindStepCode(step, search.data(), t.data(), &found);
    bool earlier = false;
    if (status == kPatchPatchError) {
        patcher.MergeFileStatus(kPatchAlreadyApplied, flags);
        // The second search uses the template with this one byte changed. A match as applied code
        // therefore means the earlier form, which is then handled as code that can be written.
        t[41] = 0x74; // the JE of the earlier form
        status = patcher.FindStepCode(step, search.data(), t.data(), &found);
        // The byte goes back to JNE, because this same template is written further down.
        t[41] = 0x75;
        earlier = status == kPatchAlreadyApplied;
        if (earlier)
            status = kPatchCanApply;
    }
    PatchBytes& file = patcher.WorkingBuffer();
    const std::uint8_t* k = status == kPatchCanApply
                                ? FindBytes(file.data(), file.data() + file.size(), pattern.search,
                                            pattern.mask, kPowerCapPatternSize, false)
                                : nullptr;
    if (status == kPatchCanApply && !k)
        status = kPatchPatchError;
    if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
        CodeReader code(file);
        const std::ptrdiff_t f = code.Offset(found);
        // The earlier form already has the layout of the template, so its operands sit at the
        // template's own offsets 5 and 9. In the game's code the same two words are at 29 and 48.
        // The byte at 2 has one place in both.
        SetTemplateWord(t, 5, code.Word(f + (earlier ? 5 : 29)));
        SetTemplateWord(t, 9, code.Word(f + (earlier ? 9 : 48)));
        const int c = code.Byte(f + 2);
        SetTemplateByte(t, 2, c);
        SetTemplateByte(t, 40, c);
        SetTemplateWord(t, 13, code.Word(code.Offset(k) + 8));
        SetTemplateWord(t, 45, code.Word(f + (earlier ? 9 : 48)));
        SetTemplateWord(t, 51, code.Word(f + (earlier ? 9 : 48)));
        // The RET is looked for behind the 78 bytes of the template, so the new code has room in
        // front of it. Without a RET, or after a failed read, nothing is written.
        const std::uint8_t* end =
            code.Ok() ? FindNextRet(found + kPowerCapTemplateSize, file.data() + file.size()) : nullptr;
        status = end ? WriteCodeAndPad(found, end, t.data(), kPowerCapTemplateSize) : int(kPatchPatchError);
    }
    return patcher.MergeFileStatus(status, flags);
}

} // namespace

int ApplyMonsterCombatPatch(CW6W7PatcherBaseDos& patcher, int flags) {
    const std::vector<const PatchStepData*> steps =
        BodyStepsWith(patcher, kMonsterCombatPatch, kMonsterSteps);
    if (steps.empty())
        return kPatchUnsupported;
    // The attack choice, the step with the most conditions, runs first. The later steps are
    // reached only if it did not fail.
    int status = RunAttackChoiceStep(patcher, steps, flags);
    if (!IsPatchFailure(status))
        status = RunEngineStep(patcher, *steps[kSurprise], flags);
    if (!IsPatchFailure(status))
        status = RunEngineStep(patcher, *steps[kBackstab], flags);
    if (!IsPatchFailure(status))
        status = RunPowerCapStep(patcher, *steps[kPowerCap], *steps[kPowerCapPattern], flags);
    return status;
}
