/*
 * Rewrites three places of a DOS game program in the patcher's working buffer, or upgrades one
 * byte of a buffer patched earlier. ApplyPowerCastPatch copies the patch's three steps, sets the
 * current game's values in the copies and has the first place located. FillTemplates then carries
 * operands of the code found there into the two templates, changing only those copies. The checks
 * and the filling come before the first write, so a failure among them leaves the three places as
 * they were.
 */
#include "w7/programs/PowerCastPatch.h"

#include "w7/programs/CodePatchRoutines.h"
#include "w7/programs/PatchBodySupport.h"
#include "w7/programs/ProgramFiles.h"
#include "w7/programs/W6W7PatcherBaseDos.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kPowerCastPatch = 22;
// The class comparison chain of the bonus routine, and the byte after it in the earlier form.
constexpr int kChainStart = 13;
constexpr int kChainLength = 22;
constexpr std::uint8_t kEarlierFormJump = 21;
constexpr int kCurrentFormJumpAt = 35;

// The offsets o1 to o4, regionJump and jumpOperand count from the start of the first place as
// found, before it is overwritten.
struct PowerCastLayout {
    int recordSize;
    int secondDisplacement; // template A word 119
    int thirdDisplacement;  // template A word 125
    int firstSkill, secondSkill;
    int classByte;
    int o1, o2, o3, o4; // found A offsets read into the template
    int regionJump;     // the closing short jump's distance byte
    int jumpOperand;    // the 16-bit operand of the game's jump the template keeps
    std::uint8_t fourthD4Class, d6Class;
};
constexpr PowerCastLayout kW6 = {432, 208, 122, 13, 25, 415, 53, 66, 72, 80, 82, 151, 26, 22};
constexpr PowerCastLayout kW7 = {584, 214, 128, 14, 29, 569, 56, 61, 67, 75, 77, 141, 25, 27};

void SetWord(PatchBytes& bytes, int at, int value) {
    vl::StoreU16(&bytes[std::size_t(at)], std::uint16_t(value));
}

int Word(const std::uint8_t* at) {
    return vl::LoadU16(at);
}

// Fills both templates from the three places, or false when a place the code names lies outside the file.
bool FillTemplates(const PowerCastLayout& g, const PatchBytes& file, std::uint8_t* i, std::uint8_t* f,
                   int random, PatchBytes& a, PatchBytes& b) {
    const std::uint8_t* gameJump = i + g.jumpOperand + 2 + SignedWordAt(i + g.jumpOperand);
    const std::uint8_t* shortTarget = i + 10 + SignedWordAt(i + 8);
    // The template ends with a one-byte jump distance at 145, so the target is measured from 146:
    // a target at i + 170 gives 24. One outside -128 to 127 can't be encoded and fails the patch.
    const std::ptrdiff_t shortDistance = shortTarget - (i + kPowerRoutineTemplateSize);
    if (!InsideFile(file, gameJump, 0) || !InsideFile(file, shortTarget, 0) || shortDistance < -128 ||
        shortDistance > 127)
        return false;
    a[2] = a[44] = f[2];
    SetWord(a, 6, Word(i + 2));
    SetWord(a, 17, Word(i + 15));
    SetWord(a, 66, Word(i + 15));
    SetWord(a, 23, Word(i + 21));
    // Shifts the found displacement from record offset classByte to offset 36; for kW6 that
    // subtracts 379.
    SetWord(a, 28, Word(i + 21) + 36 - g.classByte);
    SetWord(a, 48, Word(i + 37));
    SetWord(a, 55, Word(i + 37) + g.firstSkill - g.secondSkill);
    // The jump keeps its target but needs a new distance, as its operand now ends at 71.
    SetWord(a, 69, int(gameJump - (i + 71)));
    a[90] = i[g.o1];
    SetWord(a, 96, Word(i + g.o2));
    a[100] = i[g.o3];
    a[106] = i[g.o4];
    SetWord(a, 115, Word(f + 53));
    a[145] = std::uint8_t(std::int8_t(shortDistance));
    SetRel16Target(random, b.data(), 3, file.data(), f);
    SetRel16Target(random, b.data(), 58, file.data(), f);
    b[69] = i[g.o3];
    b[72] = i[g.o4];
    return true;
}

} // namespace

int ApplyPowerCastPatch(CW6W7PatcherBaseDos& patcher, int flags) {
    const std::vector<const PatchStepData*> steps = patcher.KnownBodySteps(kPowerCastPatch);
    PatchBytes searchA, templA, searchB, templB, searchC, none;
    if (steps.size() != 3 ||
        !CopyPatchStep(*steps[0], kPowerRoutineSearchSize, kPowerRoutineTemplateSize, searchA, templA) ||
        !CopyPatchStep(*steps[1], kPowerBonusSearchSize, kPowerBonusTemplateSize, searchB, templB) ||
        !CopyPatchStep(*steps[2], kPowerThirdPlaceSize, 0, searchC, none))
        return kPatchUnsupported;
    const PowerCastLayout& g = patcher.Game().IsW6() ? kW6 : kW7;
    // The record size goes into the search bytes as well as the template, before FindStepCode is
    // given both.
    SetWord(searchA, 11, g.recordSize);
    SetWord(templA, 13, g.recordSize);
    SetWord(templA, 119, g.secondDisplacement);
    SetWord(templA, 125, g.thirdDisplacement);
    SetWord(templA, 62, g.firstSkill);
    templB[41] = g.fourthD4Class;
    templB[49] = g.d6Class;

    std::uint8_t* i = nullptr;
    int status = patcher.FindStepCode(*steps[0], searchA.data(), templA.data(), &i);
    const int random = i ? patcher.GetRandomRoutineOffset() : 0;
    PatchBytes& file = patcher.WorkingBuffer();
    std::uint8_t* begin = file.data();
    std::uint8_t* end = begin + file.size();
    // This holds for a query too. Beyond it, a query on an unpatched file keeps the first place's
    // status; the other two places are searched for only when applying.
    if (i && random == 0) {
        status = kPatchPatchError; // the bonus cannot roll its die
    } else if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
        std::uint8_t* f =
            FindBytes(begin, end, searchB.data(), steps[1]->codes, kPowerBonusSearchSize, false);
        std::uint8_t* gPlace =
            FindBytes(begin, end, searchC.data(), steps[2]->mask, kPowerThirdPlaceSize, false);
        // Some reads through i lie past the template's 146 bytes: for kW6, jumpOperand + 2 is 153.
        const int reach =
            std::max({kPowerRoutineTemplateSize, g.jumpOperand + 2, g.regionJump + 1, g.o4 + 1});
        std::uint8_t* regionA = InsideFile(file, i, reach) ? ShortJumpTarget(i + g.regionJump) : nullptr;
        std::uint8_t* regionB =
            f && InsideFile(file, f, kPowerBonusTemplateSize) ? ShortJumpTarget(f + 43) : nullptr;
        // FillTemplates has to stay last: it reads through i and f with no bounds check on those
        // reads and relies on the tests before it.
        if (!f || !gPlace || !regionA || !regionB || !InsideFile(file, regionA, 0) ||
            !InsideFile(file, regionB, 0) || !FillTemplates(g, file, i, f, random, templA, templB)) {
            status = kPatchPatchError;
        } else {
            WriteCodeAndPad(i, regionA, templA.data(), kPowerRoutineTemplateSize);
            WriteCodeAndPad(f, regionB, templB.data(), kPowerBonusTemplateSize);
            // Taken from the template because the write at i has already replaced the original
            // byte.
            gPlace[5] = templA[106]; // the byte the routine had at o4
            status = kPatchApplied;
        }
    } else if (status == kPatchAlreadyApplied) {
        // An earlier form jumped two bytes further after the class chain.
        std::uint8_t* chain = FindBytes(begin, end, &templB[kChainStart], nullptr, kChainLength, true);
        // chain points just past the 22 matched bytes, at template offset 13 + 22 = 35. A match
        // that ends with the file leaves no byte to read there.
        if (!chain || chain >= end) {
            status = kPatchPatchError;
        } else if (*chain == kEarlierFormJump) {
            // A query reports the upgrade as still to be applied. A byte other than the earlier
            // form's leaves the status at already applied.
            if (flags & kPatchFlagQuery) {
                status = kPatchCanApply;
            } else {
                *chain = templB[kCurrentFormJumpAt];
                status = kPatchApplied;
            }
        }
    }
    return patcher.MergeFileStatus(status, flags);
}
