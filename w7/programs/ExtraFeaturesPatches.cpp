/*
 * Two patches that replace 16-bit code in the game's programs, one for class features and one for
 * the W6 class table code. Most steps work alike: the step's search bytes are found, a callback
 * reads operands and jump targets from the found code and puts them into a template, and the
 * template then goes over the old code. The steps share the patcher's working buffer and current
 * descriptor, so a place found in one file means nothing after another is loaded. Each step
 * reports a status, and a failure ends the feature patch.
 */
#include "w7/programs/ExtraFeaturesPatches.h"

#include "w7/programs/CodePatchRoutines.h"
#include "w7/programs/HpRegenerationPatch.h"
#include "w7/programs/PatchBodySupport.h"
#include "w7/programs/ProgramFiles.h"
#include "w7/programs/W6W7PatcherBaseDos.h"

#include <cstring>
#include <iterator>

namespace {

constexpr int kExtraFeaturesPatch = 24;
constexpr int kEncumbrancePatch = 27;
// The class table of the W6 view: 14 classes of 4 bytes once the patch has moved its code behind it.
constexpr int kEncumbranceTableSize = 56;
// The values index the vector from BodyStepsWith, so their order has to match the patch's step
// data. kFeatureSteps comes last and is the expected number of steps, 13.
enum FeatureStep {
    kViewFeatures,
    kViewFeaturesSecond,
    kNpcFeatures,
    kNpcFeaturesSecond,
    kMeleeFeatures,
    kMazeFeatures,
    kMeleeRolls,
    kMeleeRollsMarker,
    kViewBonus,
    kLevelUpBonus,
    kExeBonus,
    kRegenerationBlock,
    kLevelUpFeatures,
    kFeatureSteps
};

// Places of 16-bit relative fields in code that the template keeps at another offset. They count
// from the start of the moved part: the first entry, 22, is byte 27 + 22 = 49 of the found melee
// code and byte 29 + 22 = 51 of its template.
constexpr int kMeleeShifted[] = {22, 29, 36, 40, 67, 80, 112};
constexpr int kRollsShifted[] = {8, 15, 22, 30, 42, 50, 93, 109, 125, 145, 149, 205, 212, 219, 226, 248, 272};
constexpr int kRollsRandomCalls[] = {167, 191, 258};

// Per form of the class feature code of the view and of the NPC overlay: where the found code keeps the
// values the template takes.
struct ViewForm {
    // marker and byte10Shift are values, written or added as they are. The rest are offsets into
    // the found code: word41 and word67 are named after the template position they fill, and r1
    // and r2 locate the distance bytes of two short jumps.
    int marker, v, r1, r2, word41, word67, byte10Shift;
};
constexpr ViewForm kViewForms[2] = {{139, 43, 98, 32, 76, 10, 0}, {141, 10, 89, 29, 70, 40, -52}};
struct NpcForm {
    // byte11 and byte12 are values, the other numbers offsets into the found code. The second form
    // also clears keepsByte20, so its template bytes 11 to 13 all become 0x90, the one-byte NOP,
    // and one template length serves both forms.
    int byte11, byte12, r1, r2, w16, w42, w46, w58, w72;
    bool keepsByte20;
};
constexpr NpcForm kNpcForms[2] = {{3, 118, 108, 36, 47, 96, 84, 61, 24, true},
                                  {0x90, 0x90, 99, 33, 44, 87, 78, 55, 21, false}};

// Both forms end as the same template. s.form picks the row of kViewForms, which ties the order of
// the rows to the order of the two steps listed here. Every operand is read before
// WriteCodeInRegion replaces the code it comes from.
int RunViewFeatures(CW6W7PatcherBaseDos& patcher, const std::vector<const PatchStepData*>& steps, int flags) {
    return RunCodeStepForms(
        patcher,
        {{steps[kViewFeatures], kViewFeaturesSearchSize},
         {steps[kViewFeaturesSecond], kViewFeaturesSecondSearchSize}},
        kViewFeaturesTemplateSize, flags,
        [](CodeStep& s) { SetTemplateByte(s.templ, 8, kViewForms[s.form].marker); },
        [](CodeStep& s, CodeReader& code) {
            const ViewForm& form = kViewForms[s.form];
            const std::ptrdiff_t f = code.Offset(s.found);
            const int v = code.Word(f + form.v);
            // A short jump's distance counts from the byte after it, so old distances cannot be
            // copied to new places. They are resolved to targets here and worked out again below:
            // a distance byte at 26 that has to reach f + 100 needs 100 - 27 = 73.
            const std::ptrdiff_t r1 = code.ShortTarget(f + form.r1), r2 = code.ShortTarget(f + form.r2);
            PatchBytes& t = s.templ;
            SetTemplateByte(t, 5, code.Byte(f + 5));
            SetTemplateByte(t, 10, code.Byte(f + 17) + form.byte10Shift);
            SetTemplateWord(t, 16, v);
            SetTemplateWord(t, 54, v);
            SetTemplateByte(t, 26, code.ShortDistance(f + 26, r1));
            SetTemplateByte(t, 35, code.ShortDistance(f + 35, r1));
            SetTemplateWord(t, 41, code.Word(f + form.word41));
            SetTemplateByte(t, 48, code.ShortDistance(f + 48, r2));
            SetTemplateByte(t, 61, code.ShortDistance(f + 61, r2));
            SetTemplateWord(t, 67, code.Word(f + form.word67));
            SetTemplateByte(t, 74, code.ShortDistance(f + 74, r1));
            return WriteCodeInRegion(code, f, r2, t);
        });
}

int RunNpcFeatures(CW6W7PatcherBaseDos& patcher, const std::vector<const PatchStepData*>& steps, int flags) {
    return RunCodeStepForms(
        patcher,
        {{steps[kNpcFeatures], kNpcFeaturesSearchSize}, {steps[kNpcFeaturesSecond], kNpcFeaturesSearchSize}},
        kNpcFeaturesTemplateSize, flags,
        [](CodeStep& s) {
            SetTemplateByte(s.templ, 11, kNpcForms[s.form].byte11);
            SetTemplateByte(s.templ, 12, kNpcForms[s.form].byte12);
        },
        [&patcher](CodeStep& s, CodeReader& code) {
            const NpcForm& form = kNpcForms[s.form];
            const std::ptrdiff_t f = code.Offset(s.found);
            const std::ptrdiff_t r1 = code.ShortTarget(f + form.r1), r2 = code.ShortTarget(f + form.r2);
            // This word is reached through a jump target, not at a fixed offset from f. The check
            // has to come before RememberFeatureWord, so that a failed read is not handed to the
            // patcher.
            const int found = code.Word(r1 + 14);
            if (!code.Ok())
                return int(kPatchPatchError);
            const int remembered = patcher.RememberFeatureWord(found);
            PatchBytes& t = s.templ;
            SetTemplateByte(t, 5, code.Byte(f + 5));
            SetTemplateByte(t, 10, code.Byte(f + 17));
            SetTemplateByte(t, 13, form.keepsByte20 ? code.Byte(f + 20) : 0x90);
            SetTemplateWord(t, 16, code.Word(f + form.w16));
            SetTemplateWord(t, 62, code.Word(f + form.w16));
            SetTemplateWord(t, 24, remembered);
            SetTemplateWord(t, 35, remembered);
            SetTemplateByte(t, 28, code.ShortDistance(f + 28, r1));
            SetTemplateByte(t, 39, code.ShortDistance(f + 39, r1));
            SetTemplateWord(t, 42, code.Word(f + form.w42));
            SetTemplateWord(t, 46, code.Word(f + form.w46));
            SetTemplateByte(t, 53, code.ShortDistance(f + 53, r2));
            SetTemplateWord(t, 58, code.Word(f + form.w58));
            SetTemplateByte(t, 69, code.ShortDistance(f + 69, r2));
            SetTemplateWord(t, 72, code.Word(f + form.w72));
            SetTemplateWord(t, 76, code.Word(f + 10));
            SetTemplateByte(t, 83, code.ShortDistance(f + 83, r1));
            return WriteCodeInRegion(code, f, r2, t);
        });
}

int RunMeleeFeatures(CW6W7PatcherBaseDos& patcher, const PatchStepData& step, int flags) {
    return RunCodeStep(patcher, step, kMeleeFeaturesSearchSize, kMeleeFeaturesTemplateSize, flags, nullptr,
                       [&patcher](CodeStep& s, CodeReader& code) {
                           const std::ptrdiff_t f = code.Offset(s.found);
                           PatchBytes& file = patcher.WorkingBuffer();
                           PatchBytes& t = s.templ;
                           SetTemplateByte(t, 5, code.Byte(f + 5));
                           SetTemplateByte(t, 17, code.Byte(f + 5));
                           SetTemplateWord(t, 10, code.Word(f + 10));
                           if (!code.Need(f, kMeleeFeaturesTemplateSize))
                               return int(kPatchPatchError);
                           // Relative fields count from their own place. Code that moves from 27
                           // to 29 is two bytes nearer to a target behind it, so a distance of 300
                           // has to become 298 to reach the same spot.
                           ShiftRel16Fields(s.found, 27, t.data(), 29, kMeleeShifted,
                                            int(std::size(kMeleeShifted)));
                           // The search starts behind the template's length, so the region that
                           // ends at ret is never shorter than the code to be written.
                           const std::uint8_t* ret =
                               FindNextRet(s.found + kMeleeFeaturesTemplateSize, file.data() + file.size());
                           if (!ret)
                               return int(kPatchPatchError);
                           return WriteCodeInRegion(code, f, code.Offset(ret), t);
                       });
}

int RunMazeFeatures(CW6W7PatcherBaseDos& patcher, const PatchStepData& step, int flags) {
    return RunCodeStep(patcher, step, kMazeFeaturesSize, kMazeFeaturesSize, flags, nullptr,
                       [](CodeStep& s, CodeReader& code) {
                           const std::ptrdiff_t f = code.Offset(s.found);
                           // All seven words below derive from b by fixed differences: with b =
                           // 1000 the template gets 1000, 1209, 670 and 672.
                           const int b = code.Word(f + 18);
                           PatchBytes& t = s.templ;
                           SetTemplateByte(t, 2, code.Byte(f + 37));
                           for (int at : {8, 40})
                               SetTemplateWord(t, at, b);
                           for (int at : {20, 50})
                               SetTemplateWord(t, at, b + 209);
                           for (int at : {57, 75})
                               SetTemplateWord(t, at, b - 330);
                           SetTemplateWord(t, 65, b - 328);
                           // memcpy checks nothing itself, so a failed read has to stop here,
                           // before the file's bytes change.
                           if (!code.Ok())
                               return int(kPatchPatchError);
                           std::memcpy(s.found, t.data(), t.size());
                           return int(kPatchApplied);
                       });
}

// The melee rolls: the template's calls go to the random routine; its region ends inside the marker
// that follows the code it replaces.
int RunMeleeRolls(CW6W7PatcherBaseDos& patcher, const PatchStepData& step, const PatchStepData& marker,
                  int flags) {
    // Set by the first callback, read by the second and tested again after the run, so it lives
    // outside both. 0 stands for a random routine that was not found.
    int random = 0;
    int status = RunCodeStep(
        patcher, step, kMeleeRollsSearchSize, kMeleeRollsTemplateSize, flags,
        [&](CodeStep&) { random = patcher.GetRandomRoutineOffset(); },
        [&](CodeStep& s, CodeReader& code) {
            PatchBytes& file = patcher.WorkingBuffer();
            const std::ptrdiff_t f = code.Offset(s.found);
            const int sByte = code.Byte(f + 5);
            // The word before the found code ends at f, so as a relative distance it leads to f
            // plus its value: 0x120 leads to f + 0x120, -16 to f - 16. The operand t is read 5
            // bytes into the code there.
            const std::ptrdiff_t q = f + code.SignedWord(f - 2);
            const int t = code.Word(q + 5), u = code.Word(f + 30);
            if (random == 0 || !code.Need(f, kMeleeRollsTemplateSize) || !code.Ok())
                return int(kPatchPatchError);
            PatchBytes& templ = s.templ;
            // The calls are relative, so their distances depend on s.found, where the template
            // will finally sit, and not only on their offsets in the template.
            for (int call : kRollsRandomCalls)
                SetRel16Target(random, templ.data(), call, file.data(), s.found);
            SetTemplateWord(templ, 65, t);
            SetTemplateByte(templ, 75, sByte);
            SetTemplateByte(templ, 87, sByte);
            SetTemplateWord(templ, 80, u);
            SetTemplateWord(templ, 240, u + 2);
            // The kept code moves from 10 to 93, so a distance to a fixed target has to shrink by
            // 83: 500 becomes 417.
            ShiftRel16Fields(s.found, 10, templ.data(), 93, kRollsShifted, int(std::size(kRollsShifted)));
            // Starting behind the template's length makes the region, which takes in the marker's
            // first four bytes, at least four bytes longer than the template.
            const std::uint8_t* m = FindBytes(s.found + kMeleeRollsTemplateSize, file.data() + file.size(),
                                              marker.search, nullptr, kMeleeRollsMarkerSize, false);
            if (!m)
                return int(kPatchPatchError);
            return WriteCodeInRegion(code, f, code.Offset(m) + 4, templ);
        });
    // Without the random routine the code cannot be written, so a query cannot offer it either.
    if (status == kPatchCanApply && random == 0)
        status = patcher.MergeFileStatus(kPatchPatchError, flags);
    return status;
}

int RunFeatureBonus(CW6W7PatcherBaseDos& patcher, const PatchStepData& step, int flags) {
    return RunCodeStep(patcher, step, kFeatureBonusSearchSize, kFeatureBonusTemplateSize, flags, nullptr,
                       [](CodeStep& s, CodeReader& code) {
                           const std::ptrdiff_t f = code.Offset(s.found);
                           // v fills two places and v + 143 a third: 2000 gives 2000 at 59 and 80,
                           // and 2143 at 44.
                           const int b = code.Byte(f + 14), v = code.Word(f + 82);
                           PatchBytes& t = s.templ;
                           SetTemplateByte(t, 5, code.Byte(f + 10));
                           SetTemplateByte(t, 10, b);
                           SetTemplateByte(t, 51, b);
                           SetTemplateWord(t, 14, code.Word(f + 19));
                           SetTemplateWord(t, 28, code.Word(f + 40));
                           SetTemplateWord(t, 44, v + 143);
                           SetTemplateWord(t, 59, v);
                           SetTemplateWord(t, 80, v);
                           return WriteCodeInRegion(code, f, f + 126, t);
                       });
}

// The block behind the view's HP regeneration routine, in the jump over that routine's unused region.
int RunRegenerationBlock(CW6W7PatcherBaseDos& patcher, const PatchStepData& step, int flags) {
    const std::wstring file = patcher.ResolveStepFile(step);
    int status = kPatchPatchError;
    // The search bytes are the block itself, not code to be replaced, so finding them means the
    // step is done. This has to be asked before the jump is tested, because the written block
    // covers that jump.
    PatchBytes block(step.search, step.search + kRegenerationFeatureBlockSize);
    if (FindStepSearch(patcher, step, block, status))
        return patcher.MergeFileStatus(kPatchAlreadyApplied, flags);
    // kPatchPatchError is the expected answer here and means that the block was not found; any
    // other status is passed on as the result.
    if (status != kPatchPatchError)
        return patcher.MergeFileStatus(status, flags);
    if (flags & kPatchFlagQuery)
        return patcher.MergeFileStatus(kPatchCanApply, flags);
    std::uint8_t* routine = FindHpRegenerationViewRoutine(patcher);
    if (!routine) {
        // HP Regeneration's first stage of the view is written first; the view stays loaded.
        status = RunHpRegenerationViewStage(patcher, flags);
        if (IsPatchFailure(status))
            return status;
        // The stage works through the same patcher, so the step's file is named and loaded again,
        // and the routine is looked up in the freshly loaded bytes.
        patcher.CurrentDescriptor().fileName = file;
        status = patcher.LoadPatchTarget(file);
        if (IsPatchFailure(status))
            return patcher.MergeFileStatus(status, flags);
        routine = FindHpRegenerationViewRoutine(patcher);
    }
    patcher.CurrentDescriptor().fileName = file;
    if (!routine)
        return patcher.MergeFileStatus(kPatchPatchError, flags);
    CodeReader code(patcher.WorkingBuffer());
    const std::ptrdiff_t p = code.Offset(routine) + kRegenerationStageSize;
    // Right behind the routine there must be a short jump, 0xEB with its distance at p + 1. The
    // block overwrites the jump as well, so the room is end - p: a distance of 100 leaves 102
    // bytes.
    const std::ptrdiff_t end = code.ShortTarget(p + 1);
    if (code.Byte(p) != 0xEB || end - p < kRegenerationFeatureBlockSize)
        return patcher.MergeFileStatus(kPatchPatchError, flags);
    return patcher.MergeFileStatus(WriteCodeInRegion(code, p, end, block), flags);
}

int RunLevelUpFeatures(CW6W7PatcherBaseDos& patcher, const PatchStepData& step, int flags) {
    return RunCodeStep(patcher, step, kLevelUpFeaturesSearchSize, kLevelUpFeaturesTemplateSize, flags,
                       nullptr, [](CodeStep& s, CodeReader& code) {
                           const std::ptrdiff_t f = code.Offset(s.found);
                           const int a = code.Byte(f + 2), b = code.Word(f + 7);
                           // The distance word sits at 52 in the old code and at 45 in the new, so
                           // the target is resolved first and then measured from f + 47, the byte
                           // behind the new word. An old distance of 100 reaches f + 154 and
                           // becomes 107.
                           const std::ptrdiff_t target = code.NearTarget(f + 52);
                           code.Need(target, 1);
                           PatchBytes& t = s.templ;
                           SetTemplateWord(t, 7, b + 199);
                           SetTemplateByte(t, 16, a);
                           SetTemplateByte(t, 25, a);
                           SetTemplateWord(t, 19, b);
                           SetTemplateByte(t, 40, code.Byte(f + 29));
                           SetTemplateWord(t, 45, int(target - f - 47));
                           return WriteCodeInRegion(code, f, f + 72, t);
                       });
}

} // namespace

// The lengths of the marker and the block are checked before the first write, because the steps
// later read those bytes with fixed sizes. The steps then run in order, and the first failure
// skips the rest and is returned.
int ApplyExtraFeaturesPatch(CW6W7PatcherBaseDos& patcher, int flags) {
    const std::vector<const PatchStepData*> steps =
        BodyStepsWith(patcher, kExtraFeaturesPatch, kFeatureSteps);
    // The block of step 11 sits behind HP Regeneration's routine, which it writes when it is missing.
    if (steps.empty() || !HpRegenerationKnown(patcher) ||
        steps[kMeleeRollsMarker]->length != kMeleeRollsMarkerSize ||
        steps[kRegenerationBlock]->length != kRegenerationFeatureBlockSize)
        return kPatchUnsupported;
    int status = RunViewFeatures(patcher, steps, flags);
    if (!IsPatchFailure(status))
        status = RunNpcFeatures(patcher, steps, flags);
    if (!IsPatchFailure(status))
        status = RunMeleeFeatures(patcher, *steps[kMeleeFeatures], flags);
    if (!IsPatchFailure(status))
        status = RunMazeFeatures(patcher, *steps[kMazeFeatures], flags);
    if (!IsPatchFailure(status))
        status = RunMeleeRolls(patcher, *steps[kMeleeRolls], *steps[kMeleeRollsMarker], flags);
    for (int bonus : {kViewBonus, kLevelUpBonus, kExeBonus})
        if (!IsPatchFailure(status))
            status = RunFeatureBonus(patcher, *steps[std::size_t(bonus)], flags);
    if (!IsPatchFailure(status))
        status = RunRegenerationBlock(patcher, *steps[kRegenerationBlock], flags);
    if (!IsPatchFailure(status))
        status = RunLevelUpFeatures(patcher, *steps[kLevelUpFeatures], flags);
    return status;
}

// Cuts the space that a jump leaves for the class table down to 56 bytes and puts the patch's
// block into the rest. When the expected code is missing, the level hit point writer is run first
// to produce it.
int ApplyEncumbrancePatch(CW6W7PatcherBaseDos& patcher, int flags) {
    const std::vector<const PatchStepData*> steps = BodyStepsWith(patcher, kEncumbrancePatch, 1);
    PatchBytes search, block;
    if (steps.empty() ||
        !CopyPatchStep(*steps[0], kEncumbranceSearchSize, kEncumbranceBlockSize, search, block))
        return kPatchUnsupported;
    const PatchStepData& step = *steps[0];
    // The search is the head of the patch's own block; the reversed search compares every byte of the
    // class table code that the level hit point writer leaves, so the two states come out swapped.
    int distance = 0;
    const std::uint8_t* anchor = GetW6ClassTableAnchor(&distance);
    std::uint8_t* found = nullptr;
    int status = patcher.FindStepCode(step, search.data(), anchor, &found);
    // The status set here goes through the swap below, so this query ends with kPatchCanApply.
    if (status == kPatchPatchError && (flags & kPatchFlagQuery)) {
        // The table writer would bring the code into its form when applying.
        status = kPatchAlreadyApplied;
    } else if (status == kPatchPatchError) {
        // The writer is optional and can fail. Only after its success is the code searched again;
        // otherwise the status stays kPatchPatchError and the descriptor is set to the step's file
        // before the status is merged.
        const W7ProgramGame& game = patcher.Game();
        patcher.ResetWorkingBuffer();
        if (game.writeW6LevelHPs && game.writeW6LevelHPs())
            status = patcher.FindStepCode(step, search.data(), anchor, &found);
        else
            patcher.CurrentDescriptor().fileName = patcher.ResolveStepFile(step);
    }
    if (status == kPatchCanApply)
        status = kPatchAlreadyApplied;
    else if (status == kPatchAlreadyApplied)
        status = kPatchCanApply;
    if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
        CodeReader code(patcher.WorkingBuffer());
        // The operands lie in front of the found code. The byte at table - 1 is the distance of
        // the jump over the table, and it has to be read before it is overwritten below.
        const std::ptrdiff_t f = code.Offset(found), table = f + distance;
        const int b = code.Word(f - 7), c = code.Byte(f - 10), e = code.Byte(f - 19);
        const int previous = code.Byte(table - 1);
        SetTemplateByte(block, 3, e);
        SetTemplateByte(block, 10, c);
        SetTemplateWord(block, 23, b - 2);
        SetTemplateWord(block, 42, b - 381);
        // The block goes where the larger table was, before the place the jump over it used to reach.
        const std::ptrdiff_t at = table + kEncumbranceTableSize, end = table + previous;
        // A jump distance of 120 would leave 120 - 56 = 64 bytes for the block. The single-byte
        // writes wait for this test, so a block that does not fit leaves the buffer unchanged.
        if (end - at < kEncumbranceBlockSize || !code.Ok()) {
            status = kPatchPatchError;
        } else {
            *code.At(f - 1) = 0x53; // PUSH BX
            *code.At(table - 1) = kEncumbranceTableSize;
            // The jump's distance is now 56, so it lands on the first byte of the block.
            status = WriteCodeInRegion(code, at, end, block);
        }
    }
    return patcher.MergeFileStatus(status, flags);
}
