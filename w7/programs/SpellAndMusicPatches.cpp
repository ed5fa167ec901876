/*
 * Finds a patch's code in the working buffer, builds the new form in a separate copy and writes it
 * back. Operands are read before the code that holds them is overwritten, and relative ones are
 * adjusted when their instruction moves. The code here changes the buffer only when the query flag
 * is not set. Once the step data has been accepted, each patch passes its status through
 * MergeFileStatus.
 */
#include "w7/programs/SpellAndMusicPatches.h"

#include "w7/programs/PatchBodySupport.h"
#include "w7/programs/PatchDescriptor.h"
#include "w7/programs/ProgramFiles.h"
#include "w7/programs/W6W7PatcherBase.h"

#include "platform/ByteOrder.h"

#include <cstring>

namespace {

constexpr int kSpellbookPatch = 3;
constexpr int kAffectAllPatch = 4;
constexpr int kBardsMusicPatch = 6;

// Only the low 16 bits are kept, so a negative result becomes the matching 16-bit displacement: 16
// - 27 is stored as FFF5.
void SetWord(PatchBytes& bytes, int at, int value) {
    vl::StoreU16(&bytes[std::size_t(at)], std::uint16_t(value));
}

void SetDword(PatchBytes& bytes, int at, std::int64_t value) {
    vl::StoreU32(&bytes[std::size_t(at)], std::uint32_t(value));
}

int Word(const std::uint8_t* at) {
    return vl::LoadU16(at);
}

// The sign is kept because call distances and stack displacements can be negative: FFFFFFF0
// becomes -16. The test for a negative target in the Gold patch depends on it.
std::int64_t Dword(const std::uint8_t* at) {
    return std::int32_t(vl::LoadU32(at));
}

// A file patched by an earlier form differs from the template in two bytes only: they are compared and,
// when applying, written. Returns the status, or 0 when the two bytes are the template's (nothing to do).
int UpgradeEarlierForm(std::uint8_t* at, const std::uint8_t* templateBytes, int flags) {
    if (at[0] == templateBytes[0] && at[1] == templateBytes[1])
        return 0;
    if (flags & kPatchFlagQuery)
        return kPatchCanApply;
    at[0] = templateBytes[0];
    at[1] = templateBytes[1];
    return kPatchApplied;
}

int ApplyDosSpellbookMana(CW6W7PatcherBase& patcher, const PatchStepData& step, int flags) {
    PatchBytes search, t;
    if (!CopyPatchStep(step, kSpellbookSearchSize, kSpellbookTemplateSize, search, t))
        return kPatchUnsupported;
    std::uint8_t* found = nullptr;
    int status = patcher.FindStepCode(step, search.data(), t.data(), &found);
    PatchBytes& file = patcher.WorkingBuffer();
    // The pattern matches only 27 bytes, but operands are read as far as 164 and the template
    // reaches to 179, so all 180 bytes must lie in the file first.
    if (found && !InsideFile(file, found, kSpellbookTemplateSize)) {
        status = kPatchPatchError;
    } else if (status == kPatchAlreadyApplied) {
        if (int upgrade = UpgradeEarlierForm(found + 125, &t[125], flags))
            status = upgrade;
    } else if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
        // Two displacements supply the record and stack fields. A v of 600 gives 67, 573, 73 and
        // 71 for the offsets -533, -27, -527 and -529; w is used as it is and one to either side.
        const int v = Word(found + 10);
        const int w = Word(found + 53);
        t[5] = found[5];
        SetWord(t, 11, v);
        t[18] = found[17];
        SetWord(t, 21, Word(found + 20) - 1); // the call sits one byte later
        SetWord(t, 33, Word(found + 30));
        t[37] = found[34];
        t[46] = t[82] = t[102] = found[43];
        SetWord(t, 56, w);
        SetWord(t, 66, v - 533);
        SetWord(t, 84, v - 27);
        SetWord(t, 88, Word(found + 127) + 39); // the call moves from 126 to 87
        t[95] = found[164];
        SetWord(t, 112, w - 1);
        SetWord(t, 121, w + 1);
        SetWord(t, 133, v - 527);
        SetWord(t, 148, v - 527);
        SetWord(t, 152, v - 529);
        SetWord(t, 167, v - 529);
        SetWord(t, 176, Word(found + 98));
        std::memcpy(found, t.data(), t.size());
        status = kPatchApplied;
    }
    return patcher.MergeFileStatus(status, flags);
}

int ApplyGoldSpellbookMana(CW6W7PatcherBase& patcher, const PatchStepData& step, int flags) {
    PatchBytes search, t;
    if (!CopyPatchStep(step, kGoldSpellbookSearchSize, kGoldSpellbookTemplateSize, search, t) ||
        !step.replacement)
        return kPatchUnsupported;
    std::uint8_t* found = nullptr;
    // The search is given step.replacement for the patched form, while t holds the 192 bytes that
    // are written later.
    int status = patcher.FindStepCode(step, search.data(), step.replacement, &found);
    PatchBytes& file = patcher.WorkingBuffer();
    // The template starts 36 bytes into the found code, so its byte i lands at found + 36 + i.
    // That is why the upgrade below compares found + 169 with t[133].
    constexpr int kTemplateAt = 36;
    // The last byte read is at 232, and the template ends before 228, so 233 bytes cover both.
    if (found && !InsideFile(file, found, 233)) {
        status = kPatchPatchError;
    } else if (status == kPatchAlreadyApplied) {
        if (int upgrade = UpgradeEarlierForm(found + 169, &t[133], flags))
            status = upgrade;
    } else if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
        const std::int64_t b = Dword(found + 17);
        // The operand at 38 counts from 42, the byte after it; adding 42 turns the distance into
        // an offset from found. The operand at 192 is treated alike with 196.
        const std::int64_t k = Dword(found + 38) + 42; // the target of the CALL at 37, from found
        const std::int64_t u = Dword(found + 82);
        const std::int64_t g = Dword(found + 192) + 196;
        // The called routine is changed too, in its bytes 4 to 8, so nine bytes of it must lie in
        // the file. A routine before the found code is refused. This is settled before the first
        // write.
        if (k < 0 || !InsideFile(file, found + k, 9)) {
            status = kPatchPatchError;
        } else {
            // A relative operand at t[i] ends at found + 40 + i, and that sum is subtracted from
            // the target. For i = 7 it is 47, so k = 1000 is stored as 953.
            SetDword(t, 7, k - 47);
            // These 18 bytes of the old code are kept but move from 42 to 47, behind the new
            // operand at 43. They must be saved into t before the template is copied over them.
            std::memcpy(&t[11], found + 42, 18);
            SetDword(t, 40, u);
            SetDword(t, 50, b - 533);
            SetDword(t, 63, k - 103);
            SetDword(t, 73, b - 569);
            SetDword(t, 84, g - 124);
            t[93] = found[232];
            SetDword(t, 107, u - 1);
            SetDword(t, 122, b - 527);
            SetDword(t, 151, b - 527);
            SetDword(t, 129, u + 1);
            SetDword(t, 158, b - 529);
            SetDword(t, 178, b - 529);
            SetDword(t, 188, k - 228);
            // These two bytes lie before the template's start at 36, so the copy below does not
            // reach them.
            found[10] = 0x3C;
            found[16] = 0xFD;
            std::memcpy(found + kTemplateAt, t.data(), t.size());
            std::uint8_t* routine = found + k;
            routine[4] = 0x51; // PUSH ECX
            // Four NOPs fill the rest of the five replaced bytes, which keeps the code behind them
            // in its place.
            std::memset(routine + 5, 0x90, 4);
            status = kPatchApplied;
        }
    }
    return patcher.MergeFileStatus(status, flags);
}

// W6 Bard's Music: the bytes 42-59 of the code stay; the rest toggles between the two forms.
void FillW6BardsMusic(PatchBytes& out, const std::uint8_t* found, bool apply) {
    // Reverting reads the operands from where applying put them. A word of 500 at 2 is written to
    // 14, with 216 at 2; on a revert the 500 at 14 goes back to 2. The single byte kept at 79 is
    // enough to restore all five places that use it.
    if (apply) {
        SetWord(out, 14, Word(found + 2));
        SetWord(out, 2, Word(found + 2) - 284);
        out[20] = found[17];
        SetWord(out, 26, Word(found + 30));
        out[79] = found[41];
    } else {
        SetWord(out, 2, Word(found + 14));
        out[17] = found[20];
        SetWord(out, 30, Word(found + 26));
        out[41] = out[62] = out[68] = out[73] = out[79] = found[79];
    }
}

void FillW7BardsMusic(PatchBytes& out, const std::uint8_t* found, bool apply) {
    if (apply) {
        // A base of 400 gives 580 at 2, 47 at 6 and 400 at 35; the last is the copy that a revert
        // reads back.
        const int base = Word(found + 2);
        SetWord(out, 2, base + 180);
        SetWord(out, 6, base - 353);
        SetWord(out, 35, base);
        out[41] = found[27];
        SetWord(out, 47, Word(found + 32));
        SetWord(out, 66, Word(found + 54));
        // The relative operand moves 12 bytes on, from 57 to 69, so its distance shrinks by 12;
        // the revert adds them again.
        SetWord(out, 69, Word(found + 57) - 12);
        out[77] = found[43];
    } else {
        SetWord(out, 2, Word(found + 35));
        SetWord(out, 9, Word(found + 35));
        out[27] = found[41];
        SetWord(out, 32, Word(found + 47));
        out[43] = found[77];
        SetWord(out, 54, Word(found + 66));
        SetWord(out, 57, Word(found + 69) + 12);
        out[64] = out[70] = out[75] = out[81] = found[77];
    }
}

} // namespace

int ApplySpellbookManaPatch(CW6W7PatcherBase& patcher, int flags) {
    const std::vector<const PatchStepData*> steps = patcher.KnownBodySteps(kSpellbookPatch);
    if (steps.size() != 1)
        return kPatchUnsupported;
    return patcher.Game().IsGold() ? ApplyGoldSpellbookMana(patcher, *steps[0], flags)
                                   : ApplyDosSpellbookMana(patcher, *steps[0], flags);
}

int ApplyAffectAllPatch(CW6W7PatcherBase& patcher, int flags) {
    const std::vector<const PatchStepData*> steps = patcher.KnownBodySteps(kAffectAllPatch);
    if (steps.size() != 2 || steps[0]->length != kAffectAllSearchSize || !steps[0]->replacement ||
        steps[1]->length != kAffectAllPatchedSize)
        return kPatchUnsupported;
    const PatchStepData& code = *steps[0];
    std::uint8_t* found = nullptr;
    patcher.CurrentDescriptor().Init(code.mask, code.search, code.codes, code.replacement, code.length,
                                     code.file ? code.file : patcher.Game().exeName);
    int status = patcher.FindPatchState(&found, nullptr);
    PatchBytes& file = patcher.WorkingBuffer();
    // An already-applied answer is checked again as well: the second pattern alone decides between
    // patched code and a Patch Error.
    if (status == kPatchPatchError || status == kPatchAlreadyApplied) {
        // The patched code is recognised by a pattern of its own.
        const PatchStepData& patched = *steps[1];
        status = FindBytes(file.data(), file.data() + file.size(), patched.search, patched.mask,
                           patched.length, false)
                     ? kPatchAlreadyApplied
                     : kPatchPatchError;
    } else if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
        // These operands must be saved before the replacement overwrites them. They return at new
        // places: byte 9 at 16, 14 at 3, 27 at 29, and the word from 21 at 23.
        const std::uint8_t kept9 = found[9], kept14 = found[14], kept27 = found[27];
        const int keptWord = Word(found + 21);
        patcher.CurrentDescriptor().Init(code.mask, code.search, code.codes, code.replacement, code.length,
                                         patcher.CurrentDescriptor().fileName);
        WritePatchBytes(found, file.data() + file.size(), patcher.CurrentDescriptor());
        found[16] = kept9;
        found[3] = kept14;
        found[29] = kept27;
        vl::StoreU16(found + 23, std::uint16_t(keptWord));
        status = kPatchApplied;
    }
    return patcher.MergeFileStatus(status, flags);
}

int ApplyBardsMusicPatch(CW6W7PatcherBase& patcher, int flags) {
    const std::vector<const PatchStepData*> steps = patcher.KnownBodySteps(kBardsMusicPatch);
    const bool w6 = patcher.Game().IsW6();
    const int size = w6 ? kW6BardsMusicSize : kW7BardsMusicSize;
    PatchBytes search, patched;
    // The count is tested first, so steps[0] is not touched when the list is empty. Both forms
    // have the same size, which lets either replace the other in place.
    if (steps.size() != 1 || !CopyPatchStep(*steps[0], size, size, search, patched))
        return kPatchUnsupported;
    std::uint8_t* found = nullptr;
    int status = patcher.FindStepCode(*steps[0], search.data(), patched.data(), &found);
    const bool revert = (flags & kPatchFlagRevert) != 0;
    if (flags & kPatchFlagQuery) {
        // Only the status is asked for.
    } else if (status == (revert ? kPatchAlreadyApplied : kPatchCanApply)) {
        // Applying fills the patched form from the unpatched code, reverting the other way round.
        PatchBytes out = revert ? search : patched;
        if (w6)
            FillW6BardsMusic(out, found, !revert);
        else
            FillW7BardsMusic(out, found, !revert);
        if (w6) {
            // The two copies leave out bytes 42 to 59. The fill does not take those from the found
            // code, so copying all 82 bytes would put the pattern's own values there.
            std::memcpy(found, out.data(), 42);
            std::memcpy(found + 60, out.data() + 60, 22);
        } else {
            std::memcpy(found, out.data(), out.size());
        }
        status = revert ? kPatchReverted : kPatchApplied;
    } else if (status == kPatchCanApply) {
        // A revert on unpatched code ends here without writing.
        status = kPatchAlreadyApplied; // nothing to take back
    }
    return patcher.MergeFileStatus(status, flags);
}
