#include "w7/programs/ItemPowerPatch.h"

#include "w7/programs/PatchBodySupport.h"
#include "w7/programs/W6W7PatcherBase.h"

#include <algorithm>
#include <cstring>

const std::uint8_t kW6ItemPowerSwitch[7] = {0x2D, 0x09, 0x00, 0x3D, 0x05, 0x00, 0x73};
const std::uint8_t kW7ItemPowerOldHead[5] = {0x2D, 0x09, 0x00, 0x3D, 0x28};
const std::uint8_t kW7ItemPowerNewHead[11] = {0x90, 0x2C, 0x09, 0x8B, 0xD8, 0x3C,
                                              0x1F, 0x72, 0x02, 0xB3, 0x26};

namespace {

constexpr int kItemsSpecialPowerPatch = 5;

// W6: the switch check, and the words and bytes the patch changes behind the template.
constexpr int kW6SwitchAt = 255;
constexpr int kW6JumpWordsAt = 245;
constexpr int kW6PopAt = 271;
constexpr std::uint8_t kW6Pop[6] = {0x58, 0x90, 0x90, 0x90, 0x90, 0x90};

// W7 DOS: the switch has 40 cases; its table of case offsets ends where the head begins.
constexpr int kW7Cases = 40;
constexpr int kW7SkillBlockAt = kW7ItemPowerManaSize;
constexpr int kW7MissBlockAt = kW7ItemPowerManaSize + kW7ItemPowerSkillSize;
// The short jump in the skill block that the completion aims at the end of the miss chance block.
constexpr int kW7CompletionJump = 29;
constexpr std::uint8_t kW7UncompletedJump = 12;
constexpr int kW7CompletionSize = 4;

void SetBlockWord(PatchBytes& blocks, int block, int at, std::ptrdiff_t value) {
    SetTemplateWord(blocks, block + at, int(value));
}

void SetDword(PatchBytes& templ, int at, std::int64_t value) {
    SetTemplateWord(templ, at, int(value & 0xFFFF));
    SetTemplateWord(templ, at + 2, int((value >> 16) & 0xFFFF));
}

void PutWord(std::uint8_t* at, int value) {
    at[0] = std::uint8_t(value);
    at[1] = std::uint8_t(value >> 8);
}

int ApplyW6(CW6W7PatcherBase& patcher, const PatchStepData& step, int flags) {
    PatchBytes search, templ;
    if (!CopyPatchStep(step, kW6ItemPowerSearchSize, kW6ItemPowerTemplateSize, search, templ))
        return kPatchUnsupported;
    std::uint8_t* found = nullptr;
    int status = patcher.FindStepCode(step, search.data(), templ.data(), &found);
    if (status != kPatchCanApply)
        return patcher.MergeFileStatus(status, flags);
    CodeReader code(patcher.WorkingBuffer());
    const std::ptrdiff_t f = code.Offset(found);
    // The found start must lead to the switch over the power codes, asked or not.
    if (!BytesAt(code, f + kW6SwitchAt, kW6ItemPowerSwitch, sizeof kW6ItemPowerSwitch))
        return patcher.MergeFileStatus(kPatchPatchError, flags);
    if (flags & kPatchFlagQuery)
        return patcher.MergeFileStatus(status, flags);
    std::copy(found, found + 9, templ.begin());
    SetTemplateByte(templ, 14, code.Byte(f + 20));
    SetTemplateWord(templ, 25, code.SignedWord(f + 13) - 12);
    SetTemplateWord(templ, 39, code.SignedWord(f + 36) - 3);
    const int first = code.Word(f + kW6JumpWordsAt) + 12;
    const int third = code.Word(f + kW6JumpWordsAt + 4) + 4;
    if (!code.Need(f, kW6PopAt + std::ptrdiff_t(std::size(kW6Pop))) || !code.Ok())
        return patcher.MergeFileStatus(kPatchPatchError, flags);
    std::memcpy(found, templ.data(), templ.size());
    PutWord(found + kW6JumpWordsAt, first);
    PutWord(found + kW6JumpWordsAt + 2, first);
    PutWord(found + kW6JumpWordsAt + 4, third);
    std::memcpy(found + kW6PopAt, kW6Pop, sizeof kW6Pop);
    return patcher.MergeFileStatus(kPatchApplied, flags);
}

// The W7 DOS switch as the found case reaches it: its head, its table of case offsets and the delta
// from those offsets to file positions.
struct W7Switch {
    std::ptrdiff_t head = 0, table = 0, delta = 0;
    std::ptrdiff_t Case(CodeReader& code, int n) const { return code.Word(table + 2 * n) - delta; }
};

// `tableEnd` is where the table of case offsets ends relative to the head the jump reaches: at the head
// before the patch, two bytes behind it after (the new head begins over the unused last entry).
W7Switch ReadW7Switch(CodeReader& code, std::ptrdiff_t f, int tableEnd) {
    W7Switch s;
    s.head = f + 6 + code.SignedWord(f + 4);
    s.table = s.head + tableEnd - 2 * kW7Cases;
    code.Need(s.table, 2 * kW7Cases);
    s.delta = code.Word(s.table) - (f + 6);
    return s;
}

int WriteW7Blocks(CodeReader& code, std::ptrdiff_t f, PatchBytes& blocks) {
    const W7Switch sw = ReadW7Switch(code, f, 0);
    const std::ptrdiff_t c31 = sw.Case(code, 31), c4 = sw.Case(code, 4), exit = sw.head + 16;
    const int local = code.Byte(c31 + 14);
    const std::ptrdiff_t raise = code.NearTarget(c31 + 16), random = code.NearTarget(c4 + 5);
    code.Need(exit, 1);
    code.Need(raise, 1);
    code.Need(random, 1);
    // The blocks and the completion behind them take the space of case 31, before the table and apart
    // from the found case, whose jump the patch changes.
    const std::ptrdiff_t blocksEnd = c31 + kW7ItemPowerBlocksSize + kW7CompletionSize;
    if (!code.Need(c31, kW7ItemPowerBlocksSize + kW7CompletionSize) || blocksEnd > sw.table ||
        (c31 < f + kW7ItemPowerSearchSize && blocksEnd > f) || !code.Ok())
        return kPatchPatchError;
    const int skill = kW7SkillBlockAt, miss = kW7MissBlockAt;
    SetTemplateByte(blocks, 5, local);
    SetTemplateByte(blocks, skill + 51, local);
    SetTemplateByte(blocks, miss + 5, local);
    SetTemplateByte(blocks, skill + 10, 10);
    SetBlockWord(blocks, 0, 23, exit - (c31 + 25));
    SetBlockWord(blocks, skill, 59, exit - (c31 + skill + 61));
    SetBlockWord(blocks, miss, 31, exit - (c31 + miss + 33));
    SetBlockWord(blocks, skill, 53, raise - (c31 + skill + 55));
    SetBlockWord(blocks, miss, 11, random - (c31 + miss + 13));
    // Codes 9 and 31 share the mana block, 38 (every code from 40 on) the skill block, 10 the miss
    // chance block; 12 to 37 go where 11 goes.
    std::uint8_t* table = code.At(sw.table);
    const int mana = code.Word(sw.table + 2 * 31);
    PutWord(table + 2 * 9, mana);
    PutWord(table + 2 * 38, mana + skill);
    PutWord(table + 2 * 10, mana + miss);
    const int rest = code.Word(sw.table + 2 * 11);
    for (int n = 12; n <= 37; ++n)
        PutWord(table + 2 * n, rest);
    PutWord(code.At(f + 4), code.Word(f + 4) - 2);
    std::memcpy(code.At(sw.head - 2), kW7ItemPowerNewHead, sizeof kW7ItemPowerNewHead);
    std::memcpy(code.At(c31), blocks.data(), blocks.size());
    return kPatchApplied;
}

// The skill block first jumps over the miss chance block's tail; the completion sends it to a POP ES /
// POP DI / JMP back behind the miss chance block and makes the rest up to the table unreachable.
int CompleteW7Blocks(CodeReader& code, std::ptrdiff_t f, int status, int flags) {
    const W7Switch sw = ReadW7Switch(code, f, 2);
    const std::ptrdiff_t r = sw.Case(code, 38) + kW7CompletionJump;
    const std::ptrdiff_t s = sw.Case(code, 10) + kW7ItemPowerMissSize;
    if (code.Byte(r) != kW7UncompletedJump || !code.Ok())
        return code.Ok() ? status : int(kPatchPatchError);
    if (flags & kPatchFlagQuery)
        return kPatchCanApply;
    const int toEnd = code.ShortDistance(r, s);
    const int back = code.ShortDistance(s + 3, r + 13);
    if (!code.Need(s, kW7CompletionSize) || s + kW7CompletionSize > sw.table || !code.Ok())
        return kPatchPatchError;
    const std::uint8_t tail[kW7CompletionSize] = {0x07, 0x5F, 0xEB, std::uint8_t(back)};
    std::memcpy(code.At(s), tail, sizeof tail);
    *code.At(r) = std::uint8_t(toEnd);
    std::fill(code.At(s + kW7CompletionSize), code.At(sw.table), std::uint8_t(0x90));
    return kPatchApplied;
}

int ApplyW7Dos(CW6W7PatcherBase& patcher, const PatchStepData& step, int flags) {
    PatchBytes search, blocks;
    if (!CopyPatchStep(step, kW7ItemPowerSearchSize, kW7ItemPowerBlocksSize, search, blocks))
        return kPatchUnsupported;
    int status = kPatchPatchError;
    std::uint8_t* found = FindStepSearch(patcher, step, search, status);
    if (!found)
        return patcher.MergeFileStatus(status, flags);
    CodeReader code(patcher.WorkingBuffer());
    const std::ptrdiff_t f = code.Offset(found);
    const std::ptrdiff_t head = f + 6 + code.SignedWord(f + 4);
    if (BytesAt(code, head, kW7ItemPowerNewHead, sizeof kW7ItemPowerNewHead))
        status = kPatchAlreadyApplied;
    else if (CodeReader fresh(patcher.WorkingBuffer());
             BytesAt(fresh, head, kW7ItemPowerOldHead, sizeof kW7ItemPowerOldHead))
        status = kPatchCanApply;
    else
        return patcher.MergeFileStatus(kPatchPatchError, flags);
    if (status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
        CodeReader writer(patcher.WorkingBuffer());
        status = WriteW7Blocks(writer, f, blocks);
    }
    if (status == kPatchApplied || status == kPatchAlreadyApplied) {
        CodeReader completion(patcher.WorkingBuffer());
        status = CompleteW7Blocks(completion, f, status, flags);
    }
    return patcher.MergeFileStatus(status, flags);
}

int ApplyGold(CW6W7PatcherBase& patcher, const std::vector<const PatchStepData*>& steps, int flags) {
    PatchBytes search, templ;
    const PatchStepData& before = *steps[1];
    const PatchStepData& tableHead = *steps[2];
    if (!CopyPatchStep(*steps[0], kGoldItemPowerSearchSize, kGoldItemPowerTemplateSize, search, templ) ||
        !before.search || before.length != kGoldItemPowerBeforeSize || !tableHead.search ||
        tableHead.length != kGoldItemPowerTableHeadSize)
        return kPatchUnsupported;
    std::uint8_t* found = nullptr;
    int status = patcher.FindStepCode(*steps[0], search.data(), templ.data(), &found);
    if (status != kPatchCanApply)
        return patcher.MergeFileStatus(status, flags);
    CodeReader code(patcher.WorkingBuffer());
    const std::ptrdiff_t p = code.Offset(found);
    BytesAt(code, p - kGoldItemPowerBeforeSize, before.search, kGoldItemPowerBeforeSize);
    // The switch: Q its dispatch, R its table of 19 case addresses, the byte table of the codes before Q.
    const std::ptrdiff_t q = p + 23 + code.SignedDword(p + 19);
    const std::ptrdiff_t j1 = p + 15 + code.SignedDword(p + 11);
    const std::ptrdiff_t r = q - 116, e = r - 37, bytes = q - 40;
    const std::ptrdiff_t v12 = p - 17 + code.SignedDword(p - 21);
    const std::int64_t v24 = code.Dword(p - 28) - 375;
    const std::int64_t delta = code.Dword(r - 11) - bytes;
    if (code.Ok())
        BytesAt(code, r - kGoldItemPowerTableHeadSize, tableHead.search, kGoldItemPowerTableHeadSize);
    if (!code.Ok())
        return patcher.MergeFileStatus(kPatchPatchError, flags);
    if (flags & kPatchFlagQuery)
        return patcher.MergeFileStatus(status, flags);
    code.Need(j1, 1);
    code.Need(v12, 1);
    code.Need(r, 19 * 4);
    code.Need(r - 22, 4);
    code.Need(bytes, 40);
    SetDword(templ, 5, q - (p + 9));
    SetDword(templ, 24, p + 30 + delta);
    SetTemplateByte(templ, 51, code.Byte(p + 8));
    SetDword(templ, 54, j1 - (p + 58));
    SetDword(templ, 62, q - (p + 66));
    SetDword(templ, 88, v24 + 352);
    SetTemplateByte(templ, 98, code.ShortDistance(p + 98, e));
    SetDword(templ, 108, v24 + 582);
    SetDword(templ, 133, v24 + 582);
    SetDword(templ, 117, v12 - (p + 121));
    SetTemplateByte(templ, 138, code.ShortDistance(p + 138, e));
    const std::int64_t entry9 = code.Dword(r + 4 * 9);
    const std::int64_t moved = code.Dword(r - 22) - (q - p);
    if (e < p + kGoldItemPowerTemplateSize || !code.Ok())
        return patcher.MergeFileStatus(kPatchPatchError, flags);
    std::fill(code.At(q - 9), code.At(q), std::uint8_t(18));
    PatchBytes dword(4);
    SetDword(dword, 0, entry9);
    for (int n = 10; n <= 18; ++n)
        std::memcpy(code.At(r + 4 * n), dword.data(), 4);
    SetDword(dword, 0, moved);
    std::memcpy(code.At(r - 22), dword.data(), 4);
    std::memcpy(found, templ.data(), templ.size());
    std::fill(found + kGoldItemPowerTemplateSize, code.At(e), std::uint8_t(0x90));
    return patcher.MergeFileStatus(kPatchApplied, flags);
}

} // namespace

int ApplyItemsSpecialPowerPatch(CW6W7PatcherBase& patcher, int flags) {
    const W7ProgramGame& game = patcher.Game();
    const std::vector<const PatchStepData*> steps =
        BodyStepsWith(patcher, kItemsSpecialPowerPatch, game.IsGold() ? 3 : 1);
    if (steps.empty())
        return kPatchUnsupported;
    if (game.IsW6())
        return ApplyW6(patcher, *steps[0], flags);
    return game.IsGold() ? ApplyGold(patcher, steps, flags) : ApplyW7Dos(patcher, *steps[0], flags);
}
