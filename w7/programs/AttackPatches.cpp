#include "w7/programs/AttackPatches.h"

#include "w7/programs/PatchBodySupport.h"
#include "w7/programs/W6W7PatcherBase.h"

#include "platform/ByteOrder.h"

#include <cstring>
#include <vector>

namespace {

using Bytes = PatchBytes;

constexpr int kMissileWeaponsPatch = 9;
constexpr int kAttacksPerRoundPatch = 10;
constexpr int kSwingsPerAttackPatch = 28;

// A short jump's distance from the byte after its operand at `at` to target, when it fits in one byte.
bool ShortDistance(const std::uint8_t* at, const std::uint8_t* target, std::uint8_t& distance) {
    const std::ptrdiff_t d = target - (at + 1);
    if (d < -128 || d > 127)
        return false;
    distance = std::uint8_t(std::int8_t(d));
    return true;
}

// The wpcvw form of the missile check (W6): the game's region ends at the target of its short jump.
int WriteMissileCheckView(CW6W7PatcherBase& patcher, std::uint8_t* found, Bytes& templ) {
    Bytes& file = patcher.WorkingBuffer();
    if (!InsideFile(file, found, 44))
        return kPatchPatchError;
    std::uint8_t* end = found + 35 + found[34];
    if (!InsideFile(file, found, end - found + 7) || end - found < kMissileWeaponsTemplateSize)
        return kPatchPatchError;
    templ[8] = found[13];
    vl::StoreU16(&templ[12], std::uint16_t(std::int8_t(found[43])));
    vl::StoreU16(&templ[22], std::uint16_t(std::int8_t(found[16])));
    vl::StoreU16(&templ[28], vl::LoadU16(found + 2));
    vl::StoreU16(&templ[35], vl::LoadU16(found + 2));
    if (!ShortDistance(found + 85, end + 7, templ[85]) || !ShortDistance(found + 87, end, templ[87]))
        return kPatchPatchError;
    std::memcpy(found, templ.data(), templ.size());
    std::memset(found + kMissileWeaponsTemplateSize, 0x90,
                std::size_t(end - found - kMissileWeaponsTemplateSize));
    return kPatchApplied;
}

// The per-game values of the missile check template: the item slot entry size, the record size and two
// pictures.
void SetMissileCheckValues(const CW6W7PatcherBase& patcher, Bytes& templ) {
    const bool w6 = patcher.Game().IsW6();
    vl::StoreU16(&templ[1], std::uint16_t(w6 ? 8 : 12));
    vl::StoreU16(&templ[4], std::uint16_t(patcher.Game().CharacterRecordSize()));
    templ[44] = w6 ? 11 : 37;
    templ[81] = w6 ? 118 : 125;
}

// The pops form (W6 and W7): the region's length is the word just before the found code; the success exit
// leaves at its end, the failure exit five bytes before.
int WriteMissileCheckPops(CW6W7PatcherBase& patcher, std::uint8_t* found, Bytes& templ) {
    Bytes& file = patcher.WorkingBuffer();
    const bool w6 = patcher.Game().IsW6();
    if (found - file.data() < 2 || !InsideFile(file, found, kMissileWeaponsSearchSize))
        return kPatchPatchError;
    const int length = SignedWordAt(found - 2);
    if (length - 5 < kMissileWeaponsTemplateSize || !InsideFile(file, found, length))
        return kPatchPatchError;
    templ[8] = found[5];
    vl::StoreU16(&templ[12], vl::LoadU16(found + (w6 ? 8 : 9)));
    vl::StoreU16(&templ[22], vl::LoadU16(found + (w6 ? 36 : 40)));
    vl::StoreU16(&templ[28], vl::LoadU16(found + 22));
    vl::StoreU16(&templ[35], vl::LoadU16(found + 22));
    if (!ShortDistance(found + 85, found + length, templ[85]) ||
        !ShortDistance(found + 87, found + length - 5, templ[87]))
        return kPatchPatchError;
    std::memcpy(found, templ.data(), templ.size());
    std::memset(found + kMissileWeaponsTemplateSize, 0x90,
                std::size_t(length - 5 - kMissileWeaponsTemplateSize));
    return kPatchApplied;
}

} // namespace

int ApplyMissileWeaponsPatch(CW6W7PatcherBase& patcher, int flags) {
    const std::vector<const PatchStepData*> steps = patcher.KnownBodySteps(kMissileWeaponsPatch);
    const bool w6 = patcher.Game().IsW6();
    // W6 checks the launcher in the character view first, then in the combat options; W7 only there.
    if (steps.size() != (w6 ? 2u : 1u))
        return kPatchUnsupported;
    int status = kPatchUnsupported;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Bytes search, templ;
        if (!CopyPatchStep(*steps[i], kMissileWeaponsSearchSize, kMissileWeaponsTemplateSize, search, templ))
            return kPatchUnsupported;
        SetMissileCheckValues(patcher, templ);
        std::uint8_t* found = nullptr;
        status = patcher.FindStepCode(*steps[i], search.data(), templ.data(), &found);
        if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
            const bool view = w6 && i == 0;
            status = view ? WriteMissileCheckView(patcher, found, templ)
                          : WriteMissileCheckPops(patcher, found, templ);
        }
        status = patcher.MergeFileStatus(status, flags);
        if (IsPatchFailure(status))
            break;
    }
    return status;
}

int ApplyAttacksPerRoundPatch(CW6W7PatcherBase& patcher, int flags) {
    const std::vector<const PatchStepData*> steps = patcher.KnownBodySteps(kAttacksPerRoundPatch);
    Bytes search, templ;
    if (steps.size() != 1 ||
        !CopyPatchStep(*steps[0], kAttacksPerRoundSearchSize, kAttacksPerRoundTemplateSize, search, templ))
        return kPatchUnsupported;
    const bool w6 = patcher.Game().IsW6();
    search[9] = templ[9] = w6 ? 5 : 7;
    // The search leaves the jump distance open, but a revert writes the search bytes back.
    search[33] = 0x33;
    vl::StoreU16(&templ[52], std::uint16_t(patcher.Game().CharacterRecordSize()));
    std::uint8_t* found = nullptr;
    int status = patcher.FindStepCode(*steps[0], search.data(), templ.data(), &found);
    Bytes& file = patcher.WorkingBuffer();
    if (flags & kPatchFlagQuery) {
        // Only the status is asked for.
    } else if (status == kPatchCanApply && !(flags & kPatchFlagRevert)) {
        // The template is 16 bytes longer than the searched code: they lie in a block the code jumps over.
        if (found - file.data() < 44 || !InsideFile(file, found, kAttacksPerRoundTemplateSize)) {
            status = kPatchPatchError;
        } else {
            templ[56] = found[21];
            vl::StoreU16(&templ[61], std::uint16_t(SignedWordAt(found - 44) + (w6 ? 109 : 195)));
            std::memcpy(found, templ.data(), templ.size());
            status = kPatchApplied;
        }
    } else if (status == kPatchCanApply) {
        status = kPatchAlreadyApplied; // nothing to take back
    } else if (status == kPatchAlreadyApplied && (flags & kPatchFlagRevert)) {
        if (found - file.data() < 2 || !InsideFile(file, found, kAttacksPerRoundTemplateSize)) {
            status = kPatchPatchError;
        } else {
            search[21] = search[49] = found[56];
            const std::uint16_t pointer = vl::LoadU16(found - 2);
            vl::StoreU16(&search[26], pointer);
            vl::StoreU16(&search[54], pointer);
            std::memcpy(found, search.data(), search.size());
            status = kPatchReverted;
        }
    }
    return patcher.MergeFileStatus(status, flags);
}

int ApplySwingsPerAttackPatch(CW6W7PatcherBase& patcher, int flags) {
    const std::vector<const PatchStepData*> steps = patcher.KnownBodySteps(kSwingsPerAttackPatch);
    Bytes search, templ;
    if (steps.size() != 1 ||
        !CopyPatchStep(*steps[0], kSwingsPerAttackSearchSize, kSwingsPerAttackTemplateSize, search, templ))
        return kPatchUnsupported;
    const bool w6 = patcher.Game().IsW6();
    vl::StoreU16(&search[31], std::uint16_t(w6 ? 212 : 218));
    vl::StoreU16(&templ[23], std::uint16_t(w6 ? 212 : 218));
    vl::StoreU16(&templ[44], std::uint16_t(w6 ? 208 : 214));
    std::uint8_t* found = nullptr;
    int status = patcher.FindStepCode(*steps[0], search.data(), templ.data(), &found);
    if (status == kPatchCanApply && !(flags & (kPatchFlagQuery | kPatchFlagRevert))) {
        Bytes& file = patcher.WorkingBuffer();
        const std::uint8_t* target = InsideFile(file, found, kSwingsPerAttackTemplateSize)
                                         ? found + 41 + SignedWordAt(found + 39)
                                         : nullptr;
        if (!target || !InsideFile(file, target, 0)) {
            status = kPatchPatchError;
        } else {
            vl::StoreU16(&templ[5], vl::LoadU16(found + 4));
            vl::StoreU16(&templ[29], vl::LoadU16(found + 19));
            // The JMP at 59 keeps the target of the game's JMP at 38.
            vl::StoreU16(&templ[60], std::uint16_t(target - (found + 62)));
            templ[66] = found[45];
            std::memcpy(found, templ.data(), templ.size());
            status = kPatchApplied;
        }
    }
    return patcher.MergeFileStatus(status, flags);
}

bool MissileWeaponsBlockKnown(const CW6W7PatcherBase& patcher) {
    const std::vector<const PatchStepData*> steps = patcher.KnownBodySteps(kMissileWeaponsPatch);
    return !steps.empty() && steps.back()->length == kMissileWeaponsSearchSize && steps.back()->templ &&
           steps.back()->templ->bytes && steps.back()->templ->length == kMissileWeaponsTemplateSize;
}

std::uint8_t* FindMissileWeaponsBlockEnd(CW6W7PatcherBase& patcher) {
    if (!MissileWeaponsBlockKnown(patcher))
        return nullptr;
    // The combat options' step is the last; its template is found as the reversed search finds it.
    const PatchStepData& step = *patcher.KnownBodySteps(kMissileWeaponsPatch).back();
    Bytes search, templ;
    if (!CopyPatchStep(step, kMissileWeaponsSearchSize, kMissileWeaponsTemplateSize, search, templ))
        return nullptr;
    SetMissileCheckValues(patcher, templ);
    PatchDescriptor block;
    block.Init(step.codes, templ.data(), nullptr, nullptr, kMissileWeaponsSearchSize, std::wstring());
    Bytes& file = patcher.WorkingBuffer();
    std::uint8_t* found = FindMaskedPattern(file.data(), file.size(), block);
    if (!found || !InsideFile(file, found, kMissileWeaponsTemplateSize))
        return nullptr;
    return found + kMissileWeaponsTemplateSize;
}
