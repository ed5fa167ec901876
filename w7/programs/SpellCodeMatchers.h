#pragma once
// Small matchers of the 16-bit spell code. Each tests the bytes at the position it is given (none of them
// searches), records where its operands lie in a slot, and returns the position after what it recognised,
// or null. A null position in gives null out, so a chain of matchers is tested once at its end. Every
// matcher stays inside the code image: a form that would run past its end does not match.
//
// Notation: d8 a signed frame displacement from BP, m16 a data address, lo hi an immediate word; a NOP
// run is zero or more bytes 0x90.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

struct SpellCodeContext {
    std::uint8_t* begin = nullptr;
    std::uint8_t* end = nullptr;
    bool w6 = false;
    // Set when a writer found no room for the form it had to write; the spell code is then not saved.
    bool refused = false;

    bool Has(const std::uint8_t* p, std::ptrdiff_t count) const {
        return p && p >= begin && count >= 0 && end - p >= count;
    }
    // True when the bytes at p are exactly these (-1 is a wildcard).
    bool At(const std::uint8_t* p, std::initializer_list<int> bytes) const;
    // A position count bytes on, or null when it leaves the image.
    std::uint8_t* Offset(std::uint8_t* p, std::ptrdiff_t count) const;
};

// Reading a byte field out of an immediate takes its low byte; writing stores the byte zero-extended.
std::uint8_t ReadImmByte(const std::uint8_t* immediate);
std::int16_t ReadImmWord(const std::uint8_t* immediate);
void WriteImmWord(std::uint8_t* immediate, int value);

struct ScaledLocalSlot {
    std::uint8_t* start = nullptr;
    std::uint8_t* end = nullptr;
    std::int16_t factor = 1;
    bool pushed = false;
    bool formA = false;
};

struct PowerPlusCountSlot {
    std::uint8_t* start = nullptr;
    std::uint8_t* end = nullptr;
    std::uint8_t count = 0;
    std::uint8_t displacement = 0;
};

struct MonsterTypeSlot {
    std::uint8_t* types[3] = {};
};

struct AffectsSlot {
    std::uint32_t flags = 0;
    std::uint8_t* pushLocal = nullptr;
    std::uint8_t* pushImm = nullptr;
    PowerPlusCountSlot powerPlus;
    std::uint8_t* pushLocal2 = nullptr;
};

std::uint8_t* SkipNops(const SpellCodeContext& code, std::uint8_t* p);
std::uint8_t* PushImm(const SpellCodeContext& code, std::uint8_t* p, std::uint8_t** immediate = nullptr);
std::uint8_t* PushLocal(const SpellCodeContext& code, std::uint8_t* p);
std::uint8_t* LonePushAx(const SpellCodeContext& code, std::uint8_t* p);
std::uint8_t* MovLocal(const SpellCodeContext& code, std::uint8_t* p);
std::uint8_t* LocalPlusImmPush(const SpellCodeContext& code, std::uint8_t* p,
                               std::uint8_t** immediate = nullptr);
std::uint8_t* ScaledLocal(const SpellCodeContext& code, std::uint8_t* p, bool push,
                          ScaledLocalSlot* slot = nullptr);
std::uint8_t* ScaledLocalPlusImmPush(const SpellCodeContext& code, std::uint8_t* p);
std::uint8_t* PowerPlusCount(const SpellCodeContext& code, std::uint8_t* p,
                             PowerPlusCountSlot* slot = nullptr);
std::uint8_t* ConditionalPushImm(const SpellCodeContext& code, std::uint8_t* p);
std::uint8_t* GlobalTest(const SpellCodeContext& code, std::uint8_t* p);
std::uint8_t* TargetSelector(const SpellCodeContext& code, std::uint8_t* p);
std::uint8_t* LocalRecordPointer(const SpellCodeContext& code, std::uint8_t* p);
std::uint8_t* RecordElementPointer(const SpellCodeContext& code, std::uint8_t* p);
std::uint8_t* MonsterTypeFilter(const SpellCodeContext& code, std::uint8_t* p,
                                MonsterTypeSlot* slot = nullptr);
std::uint8_t* AffectsArgument(const SpellCodeContext& code, std::uint8_t* p, AffectsSlot* slot);
std::uint8_t* StackCleanup(const SpellCodeContext& code, std::uint8_t* p, int n);

// Control-flow readers: on a match they return the jump target (null when it leaves the image) and move
// the cursor past the instruction; otherwise null with the cursor unchanged.
std::uint8_t* CallNear(const SpellCodeContext& code, std::uint8_t*& cursor);
std::uint8_t* JumpNear(const SpellCodeContext& code, std::uint8_t*& cursor);
std::uint8_t* JumpShort(const SpellCodeContext& code, std::uint8_t*& cursor);
std::uint8_t* JumpIf(const SpellCodeContext& code, std::uint8_t*& cursor, std::uint8_t opcode);
constexpr std::uint8_t kJnz = 0x75, kJz = 0x74, kJge = 0x7D, kJb = 0x72, kJae = 0x73, kJg = 0x7F;

// Writers over a matched span; false (and nothing written) when the span is too short for the form.
bool WriteScaledLocalFactor(SpellCodeContext& code, const ScaledLocalSlot& slot, int factor);
bool WriteScaledLocalAsPushLocal(SpellCodeContext& code, const ScaledLocalSlot& slot);
bool WriteScaledLocalAsPushImm(SpellCodeContext& code, const ScaledLocalSlot& slot, int value);
bool WritePowerPlusCount(SpellCodeContext& code, const PowerPlusCountSlot& slot, int count);

// Moves affectsCount between a matched affects argument and the record's field.
class W7SpellEffect;
void TransferAffects(SpellCodeContext& code, const AffectsSlot& slot, W7SpellEffect& effect,
                     std::uint32_t flags, bool write);
