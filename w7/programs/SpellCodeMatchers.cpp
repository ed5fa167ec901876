/*
 * Recognises short 16-bit x86 instruction sequences byte by byte and rewrites some of them in
 * place. Matchers chain through the positions they return and note in slots where the operands
 * lie; the writers take those slots later and overwrite the same span. A writer never moves code:
 * it puts a fixed form at the start of the span and fills the rest with NOPs, and the matching
 * reader skips those NOPs, so written code can be read again. When a span is too short the writer
 * sets refused in the shared context and leaves the bytes alone.
 */
#include "w7/programs/SpellCodeMatchers.h"

#include "w7/programs/W7SpellEffect.h"

#include "platform/ByteOrder.h"

#include <cstring>

// The length is checked before a byte is read, which also turns a null p into false. A 0 in the
// list is a literal zero byte, not a wildcard.
bool SpellCodeContext::At(const std::uint8_t* p, std::initializer_list<int> bytes) const {
    if (!Has(p, std::ptrdiff_t(bytes.size())))
        return false;
    for (int b : bytes) {
        if (b >= 0 && *p != std::uint8_t(b))
            return false;
        ++p;
    }
    return true;
}

std::uint8_t* SpellCodeContext::Offset(std::uint8_t* p, std::ptrdiff_t count) const {
    if (!p)
        return nullptr;
    std::ptrdiff_t at = (p - begin) + count;
    // The end of the image is a valid result, so a caller must still check with Has or At before
    // reading there.
    return at >= 0 && at <= end - begin ? begin + at : nullptr;
}

std::uint8_t ReadImmByte(const std::uint8_t* immediate) {
    return immediate[0];
}
std::int16_t ReadImmWord(const std::uint8_t* immediate) {
    return std::int16_t(vl::LoadU16(immediate));
}
void WriteImmWord(std::uint8_t* immediate, int value) {
    // The cast keeps the low 16 bits, so a negative value is stored in two's complement: -3
    // becomes 0xFFFD.
    vl::StoreU16(immediate, std::uint16_t(value));
}

std::uint8_t* SkipNops(const SpellCodeContext& code, std::uint8_t* p) {
    if (!p)
        return nullptr;
    while (p < code.end && *p == 0x90)
        ++p;
    return p;
}

// Matches mov ax, imm16; push ax. The NOPs skipped behind it are what WriteScaledLocalAsPushImm
// leaves there.
std::uint8_t* PushImm(const SpellCodeContext& code, std::uint8_t* p, std::uint8_t** immediate) {
    if (!code.At(p, {0xB8, -1, -1, 0x50}))
        return nullptr;
    if (immediate)
        *immediate = p + 1;
    return SkipNops(code, p + 4);
}

std::uint8_t* PushLocal(const SpellCodeContext& code, std::uint8_t* p) {
    return code.At(p, {0xFF, 0x76, -1}) ? SkipNops(code, p + 3) : nullptr;
}

std::uint8_t* LonePushAx(const SpellCodeContext& code, std::uint8_t* p) {
    return code.At(p, {0x50}) ? p + 1 : nullptr;
}

std::uint8_t* MovLocal(const SpellCodeContext& code, std::uint8_t* p) {
    return code.At(p, {0x8B, 0x46, -1}) ? p + 3 : nullptr;
}

std::uint8_t* LocalPlusImmPush(const SpellCodeContext& code, std::uint8_t* p, std::uint8_t** immediate) {
    if (!code.At(p, {0x8B, 0x46, -1, 0x05, -1, -1, 0x50}))
        return nullptr;
    if (immediate)
        *immediate = p + 4;
    return p + 7;
}

// Reads a BP local multiplied by a constant. Form A is mov ax, imm16; imul [bp+d8]; the other form
// loads the local and builds the factor from adds, subtracts and shifts. The slot is filled only
// on a full match.
std::uint8_t* ScaledLocal(const SpellCodeContext& code, std::uint8_t* p, bool push, ScaledLocalSlot* slot) {
    ScaledLocalSlot local;
    local.start = p;
    std::uint8_t* q = nullptr;
    if (code.At(p, {0xB8, -1, -1, 0xF7, 0x6E, -1})) {
        local.factor = ReadImmWord(p + 1);
        local.formA = true;
        q = SkipNops(code, p + 6);
    } else if (code.At(p, {0x8B, 0x46, -1})) {
        int factor = 1;
        q = p + 3;
        // DX keeps the unscaled local, so each later add or subtract of DX changes the factor by
        // exactly 1.
        if (code.At(q, {0x8B, 0xD0}))
            q += 2;
        // Replays the arithmetic on a factor that starts at 1. Load, shl 1, add dx, shl 1 gives 1,
        // 2, 3, 6; a shift by 3 followed by sub dx gives 1, 8, 7. An unrelated opcode ends the
        // chain, but a known opcode with other operands fails the whole match.
        for (;;) {
            if (!code.Has(q, 1))
                break;
            std::uint8_t op = *q;
            if (op == 0x03 || op == 0x2B) {
                if (!code.At(q + 1, {0xC2}))
                    return nullptr;
                factor += op == 0x03 ? 1 : -1;
                q += 2;
            } else if (op == 0xB1) {
                if (!code.At(q, {0xB1, -1, 0xD3, 0xE0}))
                    return nullptr;
                // The remainder keeps the shift count below the width of a 32-bit int.
                factor <<= (q[1] % 32);
                q += 4;
            } else if (op == 0xD1) {
                if (!code.At(q + 1, {0xE0}))
                    return nullptr;
                factor *= 2;
                q += 2;
            } else {
                break;
            }
        }
        local.factor = std::int16_t(factor);
    } else {
        return nullptr;
    }
    // The end is taken before the push, so slot.end points at the push byte itself when there is
    // one. DropPush depends on this.
    local.end = q;
    if (push) {
        if (!code.At(q, {0x50}))
            return nullptr;
        ++q;
    }
    local.pushed = push;
    if (slot)
        *slot = local;
    return q;
}

std::uint8_t* ScaledLocalPlusImmPush(const SpellCodeContext& code, std::uint8_t* p) {
    std::uint8_t* q = ScaledLocal(code, p, false);
    return code.At(q, {0x05, -1, -1, 0x50}) ? q + 4 : nullptr;
}

// Matches code that pushes the negative of a local plus a count. Either the immediate holds -count
// and the local is subtracted from it, or the local is loaded into CX, raised, and subtracted from
// AX.
std::uint8_t* PowerPlusCount(const SpellCodeContext& code, std::uint8_t* p, PowerPlusCountSlot* slot) {
    PowerPlusCountSlot local;
    local.start = p;
    std::uint8_t* q = nullptr;
    if (code.At(p, {0xB8, -1, -1, 0x2B, 0x46, -1, 0x50})) {
        // An immediate of -3 gives a count of 3.
        local.count = std::uint8_t(-ReadImmWord(p + 1));
        local.displacement = p[5];
        q = SkipNops(code, p + 7);
    } else {
        q = p;
        if (code.At(q, {0xB8, 0x00, 0x00}))
            q += 3;
        if (!code.At(q, {0x8B, 0x4E, -1}))
            return nullptr;
        local.displacement = q[2];
        q += 3;
        for (;;) {
            if (code.At(q, {0x2B, 0xC1, 0x50})) {
                q += 3;
                break;
            }
            // Each inc cx adds one, so three of them give 3, while add cx, 5 sets the count to 5
            // at once.
            if (code.At(q, {0x41})) {
                ++local.count;
                ++q;
            } else if (code.At(q, {0x83, 0xC1, -1})) {
                local.count = q[2];
                q += 3;
            } else {
                return nullptr;
            }
        }
    }
    local.end = q;
    if (slot)
        *slot = local;
    return q;
}

std::uint8_t* ConditionalPushImm(const SpellCodeContext& code, std::uint8_t* p) {
    return code.At(p, {0x83, 0x3E, -1, -1, -1, 0x75, -1, 0xB8, -1, -1, 0x50}) ? p + 11 : nullptr;
}

std::uint8_t* GlobalTest(const SpellCodeContext& code, std::uint8_t* p) {
    return code.At(p, {0x83, 0x3E, -1, -1, -1, 0x74, -1, 0xA1, -1, -1, 0x3D, -1, -1, 0x75, -1}) ? p + 15
                                                                                                : nullptr;
}

// After the test the code loads one of two immediates and pushes it. The jump distances are
// wildcards, so where the branches lead is not verified.
std::uint8_t* TargetSelector(const SpellCodeContext& code, std::uint8_t* p) {
    std::uint8_t* q = GlobalTest(code, p);
    return code.At(q, {0xB8, -1, -1, 0xEB, -1, 0xB8, -1, -1, 0x50}) ? q + 9 : nullptr;
}

// Doubles a local to index a table of words and loads BX from it. MonsterTypeFilter reads its type
// bytes relative to that BX.
std::uint8_t* LocalRecordPointer(const SpellCodeContext& code, std::uint8_t* p) {
    return code.At(p, {0x8B, 0x46, -1, 0xD1, 0xE0, 0x8B, 0xD8, 0x8B, 0x9F, -1, -1}) ? p + 11 : nullptr;
}

// The two multiplications and the two index loads are each optional, so the index may come from a
// local or from a global.
std::uint8_t* RecordElementPointer(const SpellCodeContext& code, std::uint8_t* p) {
    if (!code.At(p, {0xB8, -1, -1}))
        return nullptr;
    std::uint8_t* q = p + 3;
    if (code.At(q, {0xF7, 0x6E, -1}))
        q += 3;
    if (code.At(q, {0xF7, 0x2E, -1, -1}))
        q += 4;
    if (!code.At(q, {0x8B, 0xF0}))
        return nullptr;
    q += 2;
    if (code.At(q, {0x8B, 0x46, -1}))
        q += 3;
    if (code.At(q, {0xA1, -1, -1}))
        q += 3;
    return code.At(q, {0xD1, 0xE0, 0x8B, 0xD8, 0x8B, 0x9F, -1, -1}) ? q + 8 : nullptr;
}

// Accepts three layouts that compare a byte of the record with three, two or one type values. The
// slot gets the addresses of those immediates, and entries the layout does not have stay null.
std::uint8_t* MonsterTypeFilter(const SpellCodeContext& code, std::uint8_t* p, MonsterTypeSlot* slot) {
    std::uint8_t* q = LocalRecordPointer(code, p);
    if (!q)
        return nullptr;
    MonsterTypeSlot local;
    std::uint8_t* result = nullptr;
    if (code.At(q, {0x8A, 0x87, -1, -1, -1, -1})) {
        local.types[0] = q + 5;
        std::uint8_t* cursor = q + 6;
        // In the three-type layout the second and third compares are at the target of the jnz, not
        // behind it.
        std::uint8_t* target = JumpIf(code, cursor, kJnz);
        if (code.At(target, {-1, -1, 0x74, -1, -1, -1, 0x74, -1, 0xC7, 0x46, -1, -1, -1})) {
            local.types[1] = target + 1;
            local.types[2] = target + 5;
            result = target + 13;
        }
    } else if (code.At(q, {0x80, 0xBF, -1, -1, -1, 0x74, -1, 0x80, 0xBF, -1, -1, -1, 0x74, -1, 0xC7, 0x46, -1,
                           -1, -1})) {
        local.types[0] = q + 4;
        local.types[1] = q + 11;
        result = q + 19;
    } else if (code.At(q, {0x80, 0xBF, -1, -1, -1, 0x74, -1, 0xC7, 0x46, -1, -1, -1})) {
        local.types[0] = q + 4;
        // With one type the match continues where the short jump leads, so a target outside the
        // image means no match.
        std::uint8_t* cursor = q + 12;
        result = JumpShort(code, cursor);
    }
    if (result && slot)
        *slot = local;
    return result;
}

// Classifies the pushes that say whom a spell affects. The flags already in the slot are kept and
// added to, so a caller reusing a slot must clear them first if it wants only the new ones.
std::uint8_t* AffectsArgument(const SpellCodeContext& code, std::uint8_t* p, AffectsSlot* slot) {
    AffectsSlot local;
    local.flags = slot ? slot->flags : 0;
    std::uint8_t* q = nullptr;
    if ((q = TargetSelector(code, p))) {
        local.flags |= kAffectsAll;
    } else if (code.At(p, {0xFF, 0x36, -1, -1})) {
        local.flags |= kAffectsGroup;
        q = p + 4;
    } else {
        std::uint8_t* first = nullptr;
        if ((first = PushLocal(code, p))) {
            local.pushLocal = p;
            local.flags |= kAffectsOne;
        } else if ((first = PowerPlusCount(code, p, &local.powerPlus))) {
            local.flags |= kAffectsPowerPlus;
        } else if ((first = PushImm(code, p, &local.pushImm))) {
            local.flags |= kAffectsCount;
        } else {
            return nullptr;
        }
        if ((q = PushLocal(code, first))) {
            local.pushLocal2 = first;
        } else if (code.At(first, {0xFF, 0x36, -1, -1})) {
            q = first + 4;
        } else {
            // Only one value was pushed, so it cannot mean a single target: the One flag is
            // replaced by Group.
            local.flags = (local.flags & ~std::uint32_t(kAffectsOne)) | kAffectsGroup;
            q = first;
        }
    }
    if (slot)
        *slot = local;
    return q;
}

std::uint8_t* StackCleanup(const SpellCodeContext& code, std::uint8_t* p, int n) {
    // Masking keeps a negative n from turning into the -1 wildcard.
    return code.At(p, {0x83, 0xC4, n & 0xFF}) ? p + 3 : nullptr;
}

namespace {

// The distance counts from the end of the instruction: a near jump at 0x100 with distance -0x20
// leads to 0x103 - 0x20 = 0xE3. The cursor moves before the target is checked, so a null result
// with a moved cursor means that the target lies outside the image.
std::uint8_t* JumpTo(const SpellCodeContext& code, std::uint8_t*& cursor, int opcode, int size) {
    if (!code.Has(cursor, size) || *cursor != opcode)
        return nullptr;
    std::ptrdiff_t distance = size == 3 ? std::int16_t(vl::LoadU16(cursor + 1)) : std::int8_t(cursor[1]);
    std::uint8_t* after = cursor + size;
    cursor = after;
    std::ptrdiff_t target = (after - code.begin) + distance;
    return target >= 0 && target <= code.end - code.begin ? code.begin + target : nullptr;
}

} // namespace

std::uint8_t* CallNear(const SpellCodeContext& code, std::uint8_t*& cursor) {
    return JumpTo(code, cursor, 0xE8, 3);
}
std::uint8_t* JumpNear(const SpellCodeContext& code, std::uint8_t*& cursor) {
    return JumpTo(code, cursor, 0xE9, 3);
}
std::uint8_t* JumpShort(const SpellCodeContext& code, std::uint8_t*& cursor) {
    return JumpTo(code, cursor, 0xEB, 2);
}
std::uint8_t* JumpIf(const SpellCodeContext& code, std::uint8_t*& cursor, std::uint8_t opcode) {
    return JumpTo(code, cursor, opcode, 2);
}

namespace {

void FillNops(std::uint8_t* from, const std::uint8_t* to) {
    if (from < to)
        std::memset(from, 0x90, std::size_t(to - from));
}

// An empty slot is refused in the same way as a short one.
bool SpanFits(SpellCodeContext& code, const ScaledLocalSlot& slot, std::ptrdiff_t need) {
    if (slot.start && slot.end && slot.end - slot.start >= need &&
        code.Has(slot.start, slot.end - slot.start))
        return true;
    code.refused = true;
    return false;
}

// For forms that contain their own push: leaving the old one would push AX a second time.
void DropPush(const ScaledLocalSlot& slot) {
    if (slot.pushed)
        *slot.end = 0x90;
}

} // namespace

// Needs 6 bytes. A load with one shl is 3 + 2 = 5 and is refused; a load with a shift by CL is 3 +
// 4 = 7 and leaves one NOP. The original push stays, as this form has none.
bool WriteScaledLocalFactor(SpellCodeContext& code, const ScaledLocalSlot& slot, int factor) {
    if (!SpanFits(code, slot, 6))
        return false;
    std::uint8_t* s = slot.start;
    // The displacement has to be saved first, because the immediate written below covers s[2].
    if (!slot.formA)
        s[5] = s[2];
    s[0] = 0xB8;
    WriteImmWord(s + 1, factor);
    s[3] = 0xF7;
    s[4] = 0x6E;
    FillNops(s + 6, slot.end);
    return true;
}

bool WriteScaledLocalAsPushLocal(SpellCodeContext& code, const ScaledLocalSlot& slot) {
    if (!SpanFits(code, slot, 3))
        return false;
    std::uint8_t* s = slot.start;
    // Form A keeps its displacement at s[5], which the NOP fill is about to overwrite.
    if (slot.formA)
        s[2] = s[5];
    s[0] = 0xFF;
    s[1] = 0x76;
    FillNops(s + 3, slot.end);
    DropPush(slot);
    return true;
}

bool WriteScaledLocalAsPushImm(SpellCodeContext& code, const ScaledLocalSlot& slot, int value) {
    if (!SpanFits(code, slot, 4))
        return false;
    std::uint8_t* s = slot.start;
    s[0] = 0xB8;
    WriteImmWord(s + 1, value);
    s[3] = 0x50;
    FillNops(s + 4, slot.end);
    DropPush(slot);
    return true;
}

// Always writes the immediate form, 7 bytes long, whichever form was matched. The displacement
// comes from the slot, so the old bytes need not be preserved.
bool WritePowerPlusCount(SpellCodeContext& code, const PowerPlusCountSlot& slot, int count) {
    if (!slot.start || !slot.end || slot.end - slot.start < 7) {
        code.refused = true;
        return false;
    }
    std::uint8_t* s = slot.start;
    s[0] = 0xB8;
    WriteImmWord(s + 1, -count);
    s[3] = 0x2B;
    s[4] = 0x46;
    s[5] = slot.displacement;
    s[6] = 0x50;
    FillNops(s + 7, slot.end);
    return true;
}

// A single target always gives a count of 1, and nothing is written to the code for it. Otherwise
// the immediate holds the negated count, so 4 is stored as -4. Flags without a count leave the
// record unchanged.
void TransferAffects(SpellCodeContext& code, const AffectsSlot& slot, W7SpellEffect& effect,
                     std::uint32_t flags, bool write) {
    if (flags & kAffectsOne) {
        effect.affectsCount = 1;
        return;
    }
    if ((flags & kAffectsCount) && slot.pushImm) {
        if (write)
            WriteImmWord(slot.pushImm, -int(effect.affectsCount));
        else
            effect.affectsCount = std::uint8_t(-ReadImmWord(slot.pushImm));
    } else if ((flags & kAffectsPowerPlus) && slot.powerPlus.start) {
        if (write)
            WritePowerPlusCount(code, slot.powerPlus, effect.affectsCount);
        else
            effect.affectsCount = slot.powerPlus.count;
    }
}
