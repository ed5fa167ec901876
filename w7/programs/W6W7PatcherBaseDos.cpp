/*
 * Applies patches to the overlay files of the W6 and W7 DOS games and finds routines in those
 * files. Apply sends an id to the base class, to a body of its own or to the table runner. The two
 * bodies written out here load a file into the run's working buffer, search it there and pass a
 * status to MergeFileStatus, so the load has to come first. The routine offsets and the feature
 * word live in the object, outside the state of a single run.
 */
#include "w7/programs/W6W7PatcherBaseDos.h"

#include "w7/programs/AttackPatches.h"
#include "w7/programs/CodePatchRoutines.h"
#include "w7/programs/ImmunityPatches.h"
#include "w7/programs/PatchTables.h"
#include "w7/programs/PowerCastPatch.h"
#include "w7/programs/ProgramFiles.h"
#include "w7/programs/SpellAndMusicPatches.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
// An id missing here goes to the base class before the switch is reached, so a new case in Apply
// needs its id in this list too. Ids 11, 13, 15 and 16 have no case and run from their tables
// through the default branch.
constexpr int kDosIds[] = {6, 9, 10, 11, 13, 15, 16, 22, 28, 29, 30, 36};
constexpr int kLevelUpMagicPatch = 36;
// An applied level-up magic block begins with its jump over the table and two marker bytes.
constexpr int kLevelUpMagicHeadSize = 5;
constexpr int kPercentPatternSize = 37;
constexpr int kPercentSignExtension = 21;
} // namespace

void CW6W7PatcherBaseDos::Apply(int patchId, int flags) {
    if (std::find(std::begin(kDosIds), std::end(kDosIds), patchId) == std::end(kDosIds)) {
        CW6W7PatcherBase::Apply(patchId, flags);
        return;
    }
    switch (patchId) {
    case kLevelUpMagicPatch:
        ApplyLevelUpMagicPatch(flags);
        return;
    case 6:
        ApplyBardsMusicPatch(*this, flags);
        return;
    case 9:
        ApplyMissileWeaponsPatch(*this, flags);
        return;
    case 10:
        ApplyAttacksPerRoundPatch(*this, flags);
        return;
    case 22:
        ApplyPowerCastPatch(*this, flags);
        return;
    case 28:
        ApplySwingsPerAttackPatch(*this, flags);
        return;
    case 29:
        ApplyImmunitiesPatch(*this, flags);
        return;
    case 30:
        ApplyPoisonStrengthPatch(*this, flags);
        return;
    default:
        RunPatchTable(patchId, flags);
    }
}

const std::uint8_t* CW6W7PatcherBaseDos::GetPatchData(int patchId) {
    return patchId == kLevelUpMagicPatch ? GetLevelUpMagicTemplate(Game().IsW6()) : nullptr;
}

std::uint16_t CW6W7PatcherBaseDos::GetRandomRoutineOffset() {
    const RoutineLocatorData& locator = GetRandomRoutineLocator();
    // The second record size is stored at 31 and fills bytes 31 and 32, so a shorter pattern than
    // 33 bytes would be written past its end.
    if (!locator.search || locator.length < 33)
        return 0;
    // The locator's bytes are const, so the record size of the loaded game goes into a copy.
    std::vector<std::uint8_t> search(locator.search, locator.search + locator.length);
    vl::StoreU16(&search[1], std::uint16_t(Game().CharacterRecordSize()));
    vl::StoreU16(&search[31], std::uint16_t(Game().CharacterRecordSize()));
    return LocateOverlayRoutine(m_randomRoutine, Game().gameFolder,
                                Game().IsW6() ? L"\\wmele.ovr" : L"\\vmele.ovr", search.data(), locator.mask,
                                locator.length, locator.callPosition);
}

std::uint16_t CW6W7PatcherBaseDos::LocateCombatRoutine() {
    const RoutineLocatorData& locator = GetOverlayRoutineLocator(OverlayRoutine::Combat);
    // Three bytes from callPosition must lie inside the pattern: with a length of 20, 17 is the
    // last position accepted.
    if (!locator.search || locator.callPosition + 3 > locator.length)
        return 0;
    return LocateOverlayRoutine(m_combatRoutine, Game().gameFolder, L"\\vmexe.ovr", locator.search,
                                locator.mask, locator.length, locator.callPosition);
}

std::uint16_t CW6W7PatcherBaseDos::LocateCharacterViewRoutine() {
    const RoutineLocatorData& locator = GetOverlayRoutineLocator(OverlayRoutine::CharacterView);
    if (!locator.search || locator.callPosition + 3 > locator.length)
        return 0;
    return LocateOverlayRoutine(m_characterViewRoutine, Game().gameFolder, L"\\vpcvw.ovr", locator.search,
                                locator.mask, locator.length, locator.callPosition);
}

// The first call decides: after 0x1234, a later call with 0x5678 still returns 0x1234. The
// separate flag lets a first word of 0 count as remembered.
int CW6W7PatcherBaseDos::RememberFeatureWord(int found) {
    if (!m_featureWordSet) {
        m_featureWord = std::uint16_t(found);
        m_featureWordSet = true;
    }
    return m_featureWord;
}

int CW6W7PatcherBaseDos::ApplyLevelUpMagicPatch(int flags) {
    // The routine that the block replaces differs between releases and is not carried by this program, so
    // the patch cannot be applied here; a block already in the file is recognised, and its place recorded
    // so that the level-up magic table can be read and written there.
    const std::wstring file = Game().IsW6() ? L"\\wpcvw.ovr" : L"\\vpclv.ovr";
    CurrentDescriptor().fileName = file;
    int status = LoadPatchTarget(file);
    if (IsPatchFailure(status))
        return MergeFileStatus(status, flags);
    std::vector<std::uint8_t>& bytes = WorkingBuffer();
    const std::uint8_t* head = GetLevelUpMagicTemplate(Game().IsW6());
    // Only the five head bytes are compared, so a block is recognised whatever values its table
    // holds.
    const std::uint8_t* found =
        FindBytes(bytes.data(), bytes.data() + bytes.size(), head, nullptr, kLevelUpMagicHeadSize, false);
    // The whole block must fit in the file, since its table is later used at the recorded place; a
    // block ending exactly at the end of the file passes.
    if (!found || found + kLevelUpMagicBlockSize > bytes.data() + bytes.size()) {
        ResetWorkingBuffer();
        return kPatchUnsupported;
    }
    // The offset counts from the start of the file to the block's jump, not to the table behind
    // it, and is recorded in a query run as well.
    SetDataOffset(kLevelUpMagicPatch, int(found - bytes.data()));
    return MergeFileStatus(kPatchAlreadyApplied, flags);
}

// Both pattern and mask must hold 37 bytes. The unpatched form is searched first, then the patched
// one; if neither is found the status is kPatchPatchError.
int CW6W7PatcherBaseDos::ApplyPercentDivisionFix(const std::wstring& file, const std::uint8_t* pattern,
                                                 const std::uint8_t* mask, int flags) {
    std::uint8_t search[kPercentPatternSize];
    std::memcpy(search, pattern, sizeof search);
    vl::StoreU16(search + 1, std::uint16_t(Game().CharacterRecordSize()));
    // CWD is set whatever the caller's pattern has here. With 400 of 400 the product 40000 exceeds
    // a signed word, so CWD would extend it as -25536 and the division would give -63.
    search[kPercentSignExtension] = 0x99;
    CurrentDescriptor().Init(mask, search, mask, search, kPercentPatternSize, file);
    int status = LoadPatchTarget(file);
    if (IsPatchFailure(status))
        return MergeFileStatus(status, flags);
    std::vector<std::uint8_t>& bytes = WorkingBuffer();
    std::uint8_t* found = FindMaskedPattern(bytes.data(), bytes.size(), CurrentDescriptor());
    if (found) {
        status = kPatchCanApply;
    } else {
        // NOP is one byte long like CWD, so the code behind it keeps its place.
        search[kPercentSignExtension] = 0x90;
        status = FindMaskedPattern(bytes.data(), bytes.size(), CurrentDescriptor()) ? kPatchAlreadyApplied
                                                                                    : kPatchPatchError;
    }
    // A query leaves the bytes alone and reports kPatchCanApply; otherwise just the one matched
    // place is changed.
    if (found && !(flags & kPatchFlagQuery)) {
        found[kPercentSignExtension] = 0x90;
        status = kPatchApplied;
    }
    return MergeFileStatus(status, flags);
}
