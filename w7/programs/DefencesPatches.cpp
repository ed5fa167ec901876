/*
 * Rewrites machine code of the W7 program files so that armour class and damage are worked out in
 * a new way. The Defences patch runs thirteen table entries in order, and the Damage Reduction
 * patch three. Each step finds its code by pattern, moves operands of the old code into a template
 * and writes that back, with jump distances worked out anew for the new place. The two patches
 * share the armour routine, so Damage Reduction looks for it both in the game's form and in the
 * form Defences leaves behind. A failing status ends the Defences run before the next step.
 */
#include "w7/programs/DefencesPatches.h"

#include "w7/programs/CodePatchRoutines.h"
#include "w7/programs/MeleeSetupSteps.h"
#include "w7/programs/PatchBodySupport.h"
#include "w7/programs/PatchDescriptor.h"
#include "w7/programs/ProgramFiles.h"
#include "w7/programs/W6W7PatcherBaseDos.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kDefencesPatch = 19;
constexpr int kDamageReductionPatch = 20;
constexpr int kRogueTalentsPatch = 21;
// Must equal the number of entries in DefencesStep, as the step lists are checked against it and
// then indexed by that enum.
constexpr int kDefencesSteps = 13;
// Positions in the step table. kViewDefenceJump, kExeDefenceBlock and kArmourRoutineSecond are not
// run alone: each is handed over together with the step in front of it.
enum DefencesStep {
    kEvasionCreation,
    kEvasionLevelUp,
    kLevelUpDefence,
    kViewArmour,
    kViewDefence,
    kViewDefenceJump,
    kMeleeDefence,
    kExeDefence,
    kExeDefenceBlock,
    kArmourRoutine,
    kArmourRoutineSecond,
    kArmourBonus,
    kArmourPenalty,
};

// The evasion AC routine of character creation or level-up, with the stat caps in front when they fit.
int RunEvasionStep(CW6W7PatcherBaseDos& patcher, const PatchStepData& step, bool levelUp, int flags) {
    return RunCodeStep(patcher, step, kEvasionSearchSize, kEvasionTemplateSize, flags, nullptr,
                       [&](CodeStep& s, CodeReader& code) {
                           PatchBytes& file = patcher.WorkingBuffer();
                           const std::ptrdiff_t f = code.Offset(s.found);
                           // Several operands of the new code lie at fixed distances from this
                           // address. With speed = 400 the words at 119 and 135 become 367 and
                           // 102, and the stat caps get 395.
                           const int speed = code.Word(f + 15);
                           PatchBytes& t = s.templ;
                           SetTemplateWord(t, 6, speed);
                           SetTemplateWord(t, 18, code.Word(f + 59));
                           SetTemplateWord(t, 107, code.Word(f + 59));
                           SetTemplateWord(t, 33, code.Word(f + 112) + 2);
                           SetTemplateWord(t, 50, code.Word(f + 75));
                           SetTemplateWord(t, 70, code.Byte(f + 92));
                           SetTemplateWord(t, 87, code.Word(f + 112));
                           SetTemplateWord(t, 97, code.Word(f + 2));
                           SetTemplateWord(t, 154, code.Word(f + 2));
                           SetTemplateWord(t, 119, speed - 33);
                           SetTemplateWord(t, 135, speed - 298);
                           SetTemplateWord(t, 142, code.Word(f + 59) + 2);
                           SetTemplateWord(t, 166, code.Word(f + 2) + 1);
                           // Each file skips its own part of the template.
                           const std::uint8_t creation[4] = {0x90, 0x90, 0xEB, 0x06};
                           // 0xEB is a short JMP and 0x90 a NOP. In level-up the jump at 115 goes
                           // from 117 over 35 bytes to 152. In creation those bytes run, and the
                           // jump at 162 goes from 164 over 6 bytes to 170. Moving template code
                           // between these places means changing the two distances as well.
                           const std::uint8_t levelUpSkip[4] = {0xEB, 0x23, 0x90, 0x90};
                           const std::uint8_t* skip = levelUp ? levelUpSkip : creation;
                           t[115] = skip[0];
                           t[116] = skip[1];
                           t[162] = skip[2];
                           t[163] = skip[3];
                           const std::uint8_t* end = FindNextRet(s.found, file.data() + file.size());
                           // The template has to fit between the start of the match and the next
                           // RET, or it would run over the code behind the routine.
                           if (!code.Ok() || !end || end - s.found < kEvasionTemplateSize)
                               return int(kPatchPatchError);
                           // The stat caps are placed at the cursor first, which moves past them,
                           // and the template follows at the new position. The template size is
                           // passed along so that the caps leave room for it; when they do not
                           // fit, the template starts at the match itself.
                           std::uint8_t* cursor = s.found;
                           StatCapLayout caps;
                           caps.recordSize = patcher.Game().CharacterRecordSize();
                           caps.attributeDisplacement = speed - 5;
                           caps.skills = patcher.Game().SkillCount();
                           EmitStatCapCode(cursor, end, kEvasionTemplateSize, false, caps);
                           return WriteCodeAndPad(cursor, end, t.data(), kEvasionTemplateSize);
                       });
}

// Steps whose write copies some bytes of the step's replacement over the found code.
int RunReplacementBytesStep(CW6W7PatcherBaseDos& patcher, const PatchStepData& step, int size,
                            std::initializer_list<int> positions, int flags) {
    // Only the listed bytes change, so operands between them remain the game's own and need no
    // copying. Each position must be below size, the length that was matched.
    return RunCodeStep(patcher, step, size, 0, flags, nullptr, [&](CodeStep& s, CodeReader&) {
        if (!step.replacement)
            return int(kPatchPatchError);
        for (int at : positions)
            s.found[at] = step.replacement[at];
        return int(kPatchApplied);
    });
}

// Works in two passes. The first writes the new code and its jump block; the second searches again
// and sets byte 20 to 0. An earlier form that differs in that byte is thus completed by the second
// pass alone.
int RunViewDefenceSteps(CW6W7PatcherBaseDos& patcher, const PatchStepData& step, const PatchStepData& jump,
                        int flags) {
    int status = RunCodeStep(patcher, step, kViewDefenceSearchSize, kViewDefenceTemplateSize, flags, nullptr,
                             [&](CodeStep& s, CodeReader& code) {
                                 if (!jump.search || jump.length != kViewDefenceJumpBlockSize)
                                     return int(kPatchPatchError);
                                 PatchBytes& a = s.templ;
                                 PatchBytes b(jump.search, jump.search + kViewDefenceJumpBlockSize);
                                 const std::ptrdiff_t f = code.Offset(s.found);
                                 const int t = code.Byte(f + 26);
                                 // The old jump leads to the place of the second block. Its
                                 // operand must be read now, as the block is written there after
                                 // the code around the jump has been replaced.
                                 const std::ptrdiff_t target = code.NearTarget(f + 87);
                                 a[7] = a[44] = std::uint8_t(code.Byte(f + 11));
                                 SetTemplateByte(a, 12, code.Byte(f + 4));
                                 SetTemplateByte(a, 15, code.Byte(f + 16));
                                 // One address is used twice, once as it is and once 131 higher:
                                 // 1000 in the old code gives 1131 at 18 and 1000 at 37.
                                 SetTemplateWord(a, 18, code.Word(f + 22) + 131);
                                 SetTemplateWord(a, 37, code.Word(f + 22));
                                 SetTemplateWord(a, 51, code.Word(f + 42));
                                 SetTemplateWord(a, 55, code.Word(f + 46));
                                 for (int at : {65, 74})
                                     SetTemplateByte(a, at, t);
                                 b[4] = b[7] = std::uint8_t(t);
                                 // The block ends its jump back at byte 71 of the new code. The
                                 // operand at 12 counts from 14, so with f = 500 and target = 900
                                 // it is 571 - 914 = -343.
                                 SetTemplateWord(b, 12, int((f + 71) - target - 14));
                                 // The range covers both the write of the template and the reads,
                                 // which reach up to f + 88.
                                 code.Need(f, std::max(kViewDefenceTemplateSize, 89));
                                 code.Need(target, kViewDefenceJumpBlockSize);
                                 // The two regions must not overlap, as the second copy would
                                 // overwrite part of the first.
                                 if (!code.Ok() || (target < f + kViewDefenceTemplateSize &&
                                                    target + kViewDefenceJumpBlockSize > f))
                                     return int(kPatchPatchError);
                                 // Byte 20 is written as 100; the next step sets it to 0, as it completes
                                 // earlier forms.
                                 a[20] = 100;
                                 std::memcpy(s.found, a.data(), a.size());
                                 std::memcpy(code.At(target), b.data(), b.size());
                                 return int(kPatchApplied);
                             });
    if (IsPatchFailure(status))
        return status;
    PatchBytes search, templ;
    if (!CopyPatchStep(step, kViewDefenceSearchSize, kViewDefenceTemplateSize, search, templ))
        return kPatchUnsupported;
    std::uint8_t* found = nullptr;
    status = patcher.FindStepCode(step, search.data(), templ.data(), &found);
    // Right after the first pass byte 20 is 100, so the code counts as not finished and the byte
    // is cleared below. If it is 0 already, the status stays as applied and nothing is written.
    if (status == kPatchAlreadyApplied && found[20] != 0)
        status = kPatchCanApply;
    // A query reports that the byte can be written and leaves it alone.
    if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
        found[20] = 0;
        status = kPatchApplied;
    }
    return patcher.MergeFileStatus(status, flags);
}

int RunExeDefenceStep(CW6W7PatcherBaseDos& patcher, const PatchStepData& step, const PatchStepData& block,
                      int flags) {
    return RunCodeStep(patcher, step, kExeDefenceSearchSize, 0, flags, nullptr,
                       [&](CodeStep& s, CodeReader& code) {
                           // The second block has no search of its own, so its length is checked
                           // before fixed offsets in it are filled.
                           if (!step.replacement || !block.search || block.length != kExeDefenceBlockSize)
                               return int(kPatchPatchError);
                           const std::ptrdiff_t f = code.Offset(s.found);
                           // The new block goes into the 37 bytes in front of the target of this
                           // short jump.
                           const std::ptrdiff_t q = code.ShortTarget(f + 34);
                           // A NOP at q - 17 means the operand expected there is gone and the
                           // place does not hold the game's code, so the step fails before it
                           // writes.
                           if (!code.Need(q - 37, 37) || !code.Ok() || code.Byte(q - 17) == 0x90)
                               return int(kPatchPatchError);
                           PatchBytes t(block.search, block.search + kExeDefenceBlockSize);
                           // These operands come from the very bytes the block is about to cover,
                           // so they are read before the copy. The word at q - 20 is used twice,
                           // once raised by 129: 2000 gives 2129 at 5 and 2000 at 17.
                           SetTemplateWord(t, 5, code.Word(q - 20) + 129);
                           SetTemplateByte(t, 14, code.Byte(q - 23));
                           SetTemplateWord(t, 17, code.Word(q - 20));
                           SetTemplateByte(t, 20, code.Byte(q - 17));
                           // In the matched code itself only these five bytes change; the bytes
                           // between them keep the game's operands.
                           for (int at : {6, 7, 10, 12, 26})
                               s.found[at] = step.replacement[at];
                           std::memcpy(code.At(q - 37), t.data(), t.size());
                           return int(kPatchApplied);
                       });
}

// The armour AC routine (M) gets its new code; the second routine (N) jumps to it.
int RunArmourRoutineStep(CW6W7PatcherBaseDos& patcher, const PatchStepData& step, const PatchStepData& second,
                         int flags) {
    return RunCodeStep(patcher, step, kArmourRoutineSearchSize, kArmourRoutineTemplateSize, flags, nullptr,
                       [&](CodeStep& s, CodeReader& code) {
                           PatchBytes& file = patcher.WorkingBuffer();
                           // Only the first routine is found by the step itself. The second has to
                           // match its own pattern, and a wrong pattern length counts as not
                           // found.
                           std::uint8_t* n = second.search && second.length == kArmourRoutineSearchSize
                                                 ? FindBytes(file.data(), file.data() + file.size(),
                                                             second.search, second.mask, second.length, false)
                                                 : nullptr;
                           if (!n)
                               return int(kPatchPatchError);
                           const std::ptrdiff_t m = code.Offset(s.found), nn = code.Offset(n);
                           // 0xA1 is the opcode of MOV AX from a direct address. The read at nn +
                           // 148 below counts on that instruction, so another byte here is an
                           // error.
                           if (code.Byte(nn + 147) != 0xA1)
                               return int(kPatchPatchError);
                           PatchBytes& c = s.templ;
                           // The new code uses some operands in several places, so one byte of the
                           // old code is copied to each position in the list.
                           for (int at : {5, 86})
                               SetTemplateByte(c, at, code.Byte(m + 8));
                           for (int at : {10, 67, 116, 145})
                               SetTemplateByte(c, at, code.Byte(m + 2));
                           SetTemplateWord(c, 17, code.Word(m + 61));
                           for (int at : {25, 62, 83, 132, 159})
                               SetTemplateByte(c, at, code.Byte(m + 165));
                           // The call or jump keeps its target but moves within the routine, so
                           // its distance is worked out again from the byte behind the operand.
                           // With m = 1000 and a target of 1400 the word at 37 is 1400 - 1039 =
                           // 361.
                           SetTemplateWord(c, 37, int(code.NearTarget(m + 74) - m - 39));
                           SetTemplateWord(c, 45, code.Byte(nn + 148));
                           SetTemplateWord(c, 52, code.Word(nn + 69));
                           SetTemplateWord(c, 58, code.Word(nn + 75));
                           SetTemplateWord(c, 73, code.Word(m + 119));
                           SetTemplateWord(c, 79, code.Word(m + 125));
                           SetTemplateWord(c, 88, int(code.NearTarget(m + 10) - m - 90));
                           for (int at : {95, 108})
                               SetTemplateWord(c, at, code.Word(m + 17));
                           for (int at : {112, 135})
                               SetTemplateWord(c, at, code.Word(m + 34));
                           SetTemplateWord(c, 123, code.Word(m + 139));
                           SetTemplateByte(c, 142, code.Byte(m + 155));
                           SetTemplateByte(c, 151, code.Byte(m + 174));
                           // 183 bytes of the first routine are replaced. Of the second, 149 are
                           // needed for the reads, though only the first 119 are overwritten.
                           code.Need(m, 183);
                           code.Need(nn, 149);
                           // The two regions must not overlap, or one write would undo the other.
                           if (!code.Ok() || (nn < m + 183 && m < nn + 149))
                               return int(kPatchPatchError);
                           // 0xE9 is a near JMP of three bytes. With m = 1000 and nn = 2000 its
                           // operand is 1000 - 2003 = -1003. The rest of the 119 bytes is filled
                           // up behind it.
                           PatchBytes jump = {0xE9, 0, 0};
                           SetTemplateWord(jump, 1, int(m - (nn + 3)));
                           WriteCodeAndPad(n, n + 119, jump.data(), 3);
                           return WriteCodeAndPad(s.found, s.found + 183, c.data(),
                                                  kArmourRoutineTemplateSize);
                       });
}

} // namespace

int ApplyDefencesPatch(CW6W7PatcherBaseDos& patcher, int flags) {
    // Besides its own thirteen entries the patch asks for three steps shared with other patches.
    // An empty list means this game cannot be patched, and no file is touched.
    const std::vector<const PatchStepData*> steps = BodyStepsWith(
        patcher, kDefencesPatch, kDefencesSteps,
        {SharedPatchStep::MonsterSetup, SharedPatchStep::RogueTalentsBlock, SharedPatchStep::DefencesBlock});
    if (steps.empty())
        return kPatchUnsupported;
    int status = RunEvasionStep(patcher, *steps[kEvasionCreation], false, flags);
    if (!IsPatchFailure(status))
        status = RunEvasionStep(patcher, *steps[kEvasionLevelUp], true, flags);
    if (!IsPatchFailure(status)) {
        // Two defence kinds of the level-up code become 5.
        const PatchStepData& step = *steps[kLevelUpDefence];
        std::uint8_t* found = nullptr;
        PatchBytes search(step.search, step.search + step.length);
        status = step.length == kLevelUpDefenceSize
                     ? patcher.FindStepCode(step, search.data(), step.replacement, &found)
                     : int(kPatchUnsupported);
        // The pattern can match while the two bytes are already 5, so they are compared here. Both
        // have to be 5 to count as applied; if just one is, both are written again.
        if (status == kPatchCanApply && found[22] == 5 && found[60] == 5) {
            status = kPatchAlreadyApplied;
        } else if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
            found[22] = found[60] = 5;
            status = kPatchApplied;
        }
        status = patcher.MergeFileStatus(status, flags);
    }
    if (!IsPatchFailure(status))
        status = RunReplacementBytesStep(patcher, *steps[kViewArmour], kViewArmourSize, {5, 6, 7}, flags);
    if (!IsPatchFailure(status))
        status = RunViewDefenceSteps(patcher, *steps[kViewDefence], *steps[kViewDefenceJump], flags);
    if (!IsPatchFailure(status)) {
        // Rogue Talents rewrites the same melee code into a form that already does this.
        const int rogue = patcher.RunPatch(kRogueTalentsPatch, flags | kPatchFlagQuery | kPatchFlagNested);
        if (rogue != kPatchApplied && rogue != kPatchAlreadyApplied) {
            const PatchStepData& step = *steps[kMeleeDefence];
            PatchDescriptor descriptor;
            descriptor.Init(step.mask, step.search, step.codes, step.replacement, step.length, step.file);
            status = patcher.ApplyPatchDescriptors(&descriptor, 1, flags & ~kPatchFlagRevert);
        }
    }
    if (!IsPatchFailure(status))
        status = AddDefencesBlock(patcher, flags, true);
    if (!IsPatchFailure(status))
        status = RunExeDefenceStep(patcher, *steps[kExeDefence], *steps[kExeDefenceBlock], flags);
    if (!IsPatchFailure(status))
        status = RunArmourRoutineStep(patcher, *steps[kArmourRoutine], *steps[kArmourRoutineSecond], flags);
    // The bonus step changes two bytes and the penalty step after it five in a row, from 20 to 24.
    // Their sizes are the matched lengths, not the number of bytes written.
    if (!IsPatchFailure(status))
        status = RunReplacementBytesStep(patcher, *steps[kArmourBonus], kArmourBonusSize, {8, 13}, flags);
    if (!IsPatchFailure(status))
        status = RunReplacementBytesStep(patcher, *steps[kArmourPenalty], kArmourPenaltySize,
                                         {20, 21, 22, 23, 24}, flags);
    return status;
}

// Runs the two passes of the view code alone, without the rest of Defences. The exact count is
// required because the entries are picked by the enum, and a list of another length would not fit
// it.
int RunDefencesViewStep(CW6W7PatcherBaseDos& patcher, int flags) {
    const std::vector<const PatchStepData*> steps = patcher.KnownBodySteps(kDefencesPatch);
    if (steps.size() != kDefencesSteps)
        return kPatchUnsupported;
    return RunViewDefenceSteps(patcher, *steps[kViewDefence], *steps[kViewDefenceJump], flags);
}

int ApplyDamageReductionPatch(CW6W7PatcherBaseDos& patcher, int flags) {
    const std::vector<const PatchStepData*> steps = patcher.KnownBodySteps(kDamageReductionPatch);
    // The Defences table is read as well, for the armour routine's pattern and template. Defences
    // itself need not be applied.
    const std::vector<const PatchStepData*> defences = patcher.KnownBodySteps(kDefencesPatch);
    if (steps.size() != 3 || defences.size() != kDefencesSteps)
        return kPatchUnsupported;
    const PatchStepData& armour = *defences[kArmourRoutine];
    const PatchStepData& rollPattern = *steps[1];
    const PatchStepData& zeroPattern = *steps[2];
    PatchBytes search, templ;
    // The lengths are checked once here, since the code below uses fixed offsets into the template
    // and the found code.
    if (!CopyPatchStep(*steps[0], kDamageRollSearchSize, kDamageRollTemplateSize, search, templ) ||
        !armour.templ || !armour.templ->bytes || armour.length != kArmourRoutineSearchSize ||
        armour.templ->length != kArmourRoutineTemplateSize)
        return kPatchUnsupported;
    std::uint8_t* found = nullptr;
    int status = patcher.FindStepCode(*steps[0], search.data(), templ.data(), &found);
    PatchBytes& file = patcher.WorkingBuffer();
    CodeReader code(file);
    std::uint8_t* begin = file.data();
    std::uint8_t* end = begin + file.size();
    if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
        const int random = patcher.GetRandomRoutineOffset();
        std::uint8_t* r =
            FindBytes(begin, end, rollPattern.search, rollPattern.mask, rollPattern.length, false);
        // The armour AC routine in the game's form, else in the Defences form.
        bool defencesApplied = false;
        // The game's form is tried first. If it is not there, the start of the Defences template
        // is compared, with that step's codes as the mask and only as many bytes as the search
        // pattern has.
        std::uint8_t* m = FindBytes(begin, end, armour.search, armour.mask, armour.length, false);
        if (!m) {
            m = FindBytes(begin, end, armour.templ->bytes, armour.codes, armour.length, false);
            defencesApplied = m != nullptr;
        }
        // The third pattern is needed only for the game's form of the armour routine. In the
        // Defences form z stays null, and that is no error.
        std::uint8_t* z = !defencesApplied ? FindBytes(begin, end, zeroPattern.search, zeroPattern.mask,
                                                       zeroPattern.length, false)
                                           : nullptr;
        if (random == 0 || !r || !m || (!defencesApplied && !z)) {
            status = kPatchPatchError;
        } else {
            const std::ptrdiff_t a = code.Offset(found), mm = code.Offset(m), rr = code.Offset(r);
            PatchBytes& t = templ;
            SetRel16Target(random, t.data(), 3, begin, found);
            for (int at : {9, 12, 31})
                SetTemplateByte(t, at, code.Byte(a + 2));
            SetTemplateByte(t, 21, code.Byte(a + 11));
            SetTemplateByte(t, 26, code.Byte(a + 16));
            // The jump goes to its old target from a new position. With a = 1000 and a target of
            // 1200 the operand at 35 is 1200 - 1037 = 163.
            SetTemplateWord(t, 35, int(code.NearTarget(a + 25) - a - 37));
            for (int at : {54, 180})
                SetTemplateByte(t, at, code.Byte(a + 102));
            SetTemplateWord(t, 61, code.Word(rr + 6));
            // One and the same operand: RunArmourRoutineStep moves the byte at 174 of the game's
            // routine to 151 of its template, so the place depends on the form found.
            SetTemplateByte(t, 65, code.Byte(mm + (defencesApplied ? 151 : 174)));
            for (int at : {73, 126, 132, 203})
                SetTemplateByte(t, at, code.Byte(a + 33));
            SetTemplateByte(t, 96, code.Byte(rr + 21));
            SetTemplateWord(t, 128, code.Word(a + 28));
            SetTemplateWord(t, 134, int(code.NearTarget(a + 35) - a - 136));
            SetTemplateWord(t, 140, code.Word(a + 41));
            SetTemplateWord(t, 143, code.Word(a + 45));
            SetTemplateWord(t, 146, int(code.NearTarget(a + 49) - a - 148));
            // Seven words in a row move closer together, from every fourth byte to every third.
            // The first goes from a + 55 to 152 and the last from a + 79 to 170.
            for (int i = 0; i < 7; ++i)
                SetTemplateWord(t, 152 + 3 * i, code.Word(a + 55 + 4 * i));
            SetTemplateWord(t, 173, int(code.NearTarget(a + 83) - a - 175));
            SetTemplateWord(t, 187, code.Word(a + 109));
            SetTemplateByte(t, 194, code.Byte(a + 97));
            code.Need(a, kDamageRollTemplateSize);
            // Reaches up to the operand at 174 and so also covers the byte changed at 170 or 147.
            code.Need(mm, 175);
            const std::ptrdiff_t zz = z ? code.Offset(z) : 0;
            if (z)
                code.Need(zz, 109);
            if (!code.Ok()) {
                status = kPatchPatchError;
            } else {
                // From here on the file changes. The ranges of all the places were checked above,
                // so the roll code is not replaced without the matching change in the armour
                // routine.
                std::memcpy(found, t.data(), t.size());
                if (defencesApplied) {
                    // 0xEB makes this a short JMP that is always taken; its distance is the byte
                    // already behind it. Byte 147 here is the counterpart of byte 170 in the
                    // game's form, each 4 bytes in front of the operand read above.
                    m[147] = 0xEB;
                } else {
                    m[170] = 0xEB;
                    // The four bytes set AX to 0 and fill the rest, so the length stays the same
                    // and the code behind does not move.
                    const std::uint8_t cleared[4] = {0x33, 0xC0, 0x90, 0x90}; // XOR AX,AX / NOP / NOP
                    std::memcpy(z + 105, cleared, sizeof cleared);
                }
                status = kPatchApplied;
            }
        }
    } else if (status == kPatchAlreadyApplied && code.Need(code.Offset(found), kDamageRollTemplateSize) &&
               found[43] == 0x90) {
        // An earlier form: two runs of the roll code are brought up to date.
        status = kPatchCanApply;
        // A query reports the earlier form as code that can be written, not as applied.
        if (!(flags & kPatchFlagQuery)) {
            // Bytes 40 to 53 and 207 to 222 hold none of the operands filled in above, so they can
            // be copied straight from the unfilled template. The operands around them in the file
            // stay as they are.
            std::memcpy(found + 40, templ.data() + 40, 14);
            std::memcpy(found + 207, templ.data() + 207, 16);
            status = kPatchApplied;
        }
    }
    return patcher.MergeFileStatus(status, flags);
}
