/*
 * Rewrites machine code of the melee overlay in the patcher's working buffer. A 103-byte set-up
 * block replaces the found monster code inside a 232-byte region, which leaves 129 bytes behind it
 * for the smaller blocks of two patches. Adding a smaller block first runs the set-up step, then
 * loads the overlay again and measures from the anchor that step gave. The attack-code search
 * stands apart and hands its callers offsets read from either form of the code.
 */
#include "w7/programs/MeleeSetupSteps.h"

#include "w7/programs/CodePatchRoutines.h"
#include "w7/programs/PatchBodySupport.h"
#include "w7/programs/PatchTables.h"
#include "w7/programs/ProgramFiles.h"
#include "w7/programs/W6W7PatcherBaseDos.h"

namespace {

const wchar_t* const kMeleeOverlay = L"\\vmele.ovr";

// The block step: the set-up block first, then `own` behind it, moved past `other` when that is there.
int AddMonsterBlock(CW6W7PatcherBaseDos& patcher, int flags, bool add, SharedPatchStep ownStep,
                    SharedPatchStep otherStep) {
    std::ptrdiff_t anchor = -1, regionEnd = -1;
    int status = WriteMonsterSetupBlock(patcher, flags, anchor, regionEnd);
    if (IsPatchFailure(status))
        return status;
    // The own step's search bytes serve twice: as the pattern that recognises the block and,
    // copied, as the code to write. The copy is needed because some of its bytes are filled in
    // below.
    const PatchStepData& own = GetSharedPatchStep(ownStep);
    const PatchStepData& other = GetSharedPatchStep(otherStep);
    PatchBytes block(own.search, own.search + own.length);
    patcher.CurrentDescriptor().fileName = kMeleeOverlay;
    status = patcher.LoadPatchTarget(kMeleeOverlay);
    if (IsPatchFailure(status))
        return patcher.MergeFileStatus(status, flags);
    PatchBytes& file = patcher.WorkingBuffer();
    std::uint8_t* begin = file.data();
    std::uint8_t* end = begin + file.size();
    // The search for the smaller blocks starts right behind the set-up block, at anchor + 103. In
    // a query the set-up block may not be written yet, but the place is the same.
    std::ptrdiff_t r = anchor + kMonsterSetupTemplateSize;
    if (r > std::ptrdiff_t(file.size()))
        return patcher.MergeFileStatus(kPatchPatchError, flags);
    if (FindBytes(begin + r, end, block.data(), own.mask, own.length, false))
        return patcher.MergeFileStatus(kPatchAlreadyApplied, flags);
    // The own block is not there. Without `add` the answer stays Can Apply, and the room behind
    // the set-up block is not examined.
    status = kPatchCanApply;
    if (add) {
        // Moving r behind the other patch's block keeps that block from being overwritten, since
        // the write below runs from r.
        if (const std::uint8_t* behind =
                FindBytes(begin + r, end, other.search, other.mask, other.length, true))
            r = behind - begin;
        // Defences calls no random routine, so it gets 1, a dummy that passes the test for 0
        // (routine not found).
        const bool rogue = ownStep == SharedPatchStep::RogueTalentsBlock;
        // The block must fit whole before the region end; Rogue Talents rolls the game's dice.
        const int random = rogue ? patcher.GetRandomRoutineOffset() : 1;
        if (regionEnd - r < own.length || random == 0 || regionEnd > std::ptrdiff_t(file.size())) {
            status = kPatchPatchError;
        } else if (!(flags & kPatchFlagQuery)) {
            // Rogue Talents' call distance depends on where the block lands, so it is computed
            // once r is final. Defences instead copies byte 5 of the set-up block, which
            // WriteMonsterSetupBlock took from byte 23 of the unpatched code; the set-up block
            // must therefore be in the file by now.
            if (rogue)
                SetRel16Target(random, block.data(), 19, begin, begin + r);
            else
                block[2] = begin[anchor + 5];
            status = WriteCodeAndPad(begin + r, begin + regionEnd, block.data(), own.length);
        }
    }
    return patcher.MergeFileStatus(status, flags);
}

} // namespace

int WriteMonsterSetupBlock(CW6W7PatcherBaseDos& patcher, int flags, std::ptrdiff_t& place,
                           std::ptrdiff_t& regionEnd) {
    // Reset first, so a caller sees -1 on each return that comes before the code is found.
    place = regionEnd = -1;
    const PatchStepData& step = GetSharedPatchStep(SharedPatchStep::MonsterSetup);
    PatchBytes search, templ;
    if (!CopyPatchStep(step, kMonsterSetupSearchSize, kMonsterSetupTemplateSize, search, templ))
        return kPatchUnsupported;
    std::uint8_t* found = nullptr;
    int status = patcher.FindStepCode(step, search.data(), templ.data(), &found);
    // The routine is looked up even when the code is already patched or only queried; 0 then turns
    // the status into Patch Error and leaves place and regionEnd at -1.
    const int combat = found ? patcher.LocateCombatRoutine() : 0;
    PatchBytes& file = patcher.WorkingBuffer();
    if (found && combat == 0) {
        status = kPatchPatchError;
    } else if (found) {
        CodeReader code(file);
        const std::ptrdiff_t a = code.Offset(found);
        place = a;
        regionEnd = a + kMonsterSetupRegionSize;
        // The whole 232 bytes must lie in the file, as the write covers the region and not just
        // the 103 bytes of the template.
        if (!code.Need(a, kMonsterSetupRegionSize)) {
            status = kPatchPatchError;
        } else if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
            // Both calls go to the same routine, but each operand (template bytes 54 and 89) needs
            // its own distance, counted from the place where the template will lie.
            SetRel16Target(combat, templ.data(), 54, file.data(), found);
            SetRel16Target(combat, templ.data(), 89, file.data(), found);
            // These operands come from the found code, at offsets 2, 9, 23 and 35. All of them lie
            // under the template, so they must be read before WriteCodeAndPad replaces them.
            SetTemplateByte(templ, 5, code.Byte(a + 23));
            SetTemplateByte(templ, 10, code.Byte(a + 2));
            SetTemplateWord(templ, 17, code.Word(a + 35));
            SetTemplateWord(templ, 21, code.Word(a + 9));
            status = WriteCodeAndPad(found, found + kMonsterSetupRegionSize, templ.data(),
                                     kMonsterSetupTemplateSize);
        }
    }
    return patcher.MergeFileStatus(status, flags);
}

// With a Defences block directly behind the set-up block, this one starts at 103 + 37 = 140 and
// ends at 182, inside the 232 bytes.
int AddRogueTalentsBlock(CW6W7PatcherBaseDos& patcher, int flags, bool add) {
    return AddMonsterBlock(patcher, flags, add, SharedPatchStep::RogueTalentsBlock,
                           SharedPatchStep::DefencesBlock);
}

// The same call with the two steps swapped, which is what allows either order: behind Rogue
// Talents it starts at 103 + 42 = 145 and also ends at 182.
int AddDefencesBlock(CW6W7PatcherBaseDos& patcher, int flags, bool add) {
    return AddMonsterBlock(patcher, flags, add, SharedPatchStep::DefencesBlock,
                           SharedPatchStep::RogueTalentsBlock);
}

int FindMeleeAttackRoutine(CW6W7PatcherBaseDos& patcher, MeleeAttackSite& site) {
    site = MeleeAttackSite{};
    const PatchStepData& step = GetSharedPatchStep(SharedPatchStep::MeleeAttack);
    PatchBytes search, templ;
    if (!CopyPatchStep(step, kMeleeAttackSearchSize, kMeleeAttackTemplateSize, search, templ))
        return kPatchUnsupported;
    std::uint8_t* found = nullptr;
    int status = patcher.FindStepCode(step, search.data(), templ.data(), &found);
    if (IsPatchFailure(status) || !found)
        return status;
    CodeReader code(patcher.WorkingBuffer());
    const std::ptrdiff_t a = code.Offset(found);
    site.place = a;
    site.stackByte = code.Byte(a + 5);
    // The jump sits elsewhere and has another size in each form. Unpatched, a signed word at a +
    // 174 counts from a + 176, so -6 leads to a + 170. Patched, an unsigned byte at a + 234 counts
    // from a + 235, so 16 leads to a + 251.
    site.jumpTarget = status == kPatchCanApply ? code.NearTarget(a + 174) : code.ShortTarget(a + 234);
    // A failed read yields 0 and could still give a plausible target, so the reader's state is
    // tested as well as the target itself.
    if (!code.Ok() || !code.Need(site.jumpTarget, 1))
        return kPatchPatchError;
    return status;
}
