#pragma once
// What one W6/W7 spell does in combat, decoded from the game's compiled spell code. The games keep no
// effect table: each spell is a short run of 16-bit code, and the Match* forms below recognise that code,
// read the spell's parameters out of its immediates and write edited ones back into the same places.
// The length of the game code never changes.

#include <cstdint>
#include <string>
#include <vector>

struct SpellCodeContext;
struct CloudTable;

enum W7EffectKind : std::uint32_t {
    kEffectHarmful = 0,
    kEffectBaleful = 1,
    kEffectHarmfulBaleful = 2,
    kEffectShielding = 3,
    kEffectAdventuring = 4,
    kEffectSummoning = 5,
    kEffectNonCombat = 6,
    kEffectCurative = 7,
    kEffectRestorative = 8,
    kEffectBeneficial = 9,
    kEffectImpeding = 10,
    kEffectRandom = 11,
    kEffectOther = 12,
    kEffectUndecoded = 13,
};

// Bits of W7SpellEffect::flags.
enum W7EffectFlags : std::uint32_t {
    kAffectsOne = 0x1,
    kAffectsPowerPlus = 0x2,
    kAffectsCount = 0x4,
    kAffectsAll = 0x8,
    kAffectsGroup = 0x10,
    kAffectsCaster = 0x20,
    kSetUp3IsSetUp2 = 0x40,
    kCountIsSides = 0x80,
    kSidesIsResistance = 0x100,
    kSidesIsCondition = 0x200,
    kCountIsFactor = 0x400,
    kHasEfficiency = 0x800,
    kHasSetUpCall = 0x1000,
    kHasHealCaster = 0x2000,
    kHasMonsterTypes = 0x4000,
    kRandomResistance = 0x8000,
    kRandomTargets = 0x10000,
    kParentTargets = 0x20000,
    kImpedingResistance = 0x40000,
    kHasCloud = 0x80000,
    kRecordValueDamage = 0x100000,
    kPowerFactor = 0x200000,
};

// Bits of W7SpellEffect::durationFlags.
enum W7DurationFlags : std::uint32_t {
    kConditionIsClass = 0x1,
    kDurCountIsBonus = 0x2,
    kDurSidesIsCount = 0x4,
    kDurBonusPower = 0x8,
    kDurBonusPowerTimes = 0x10,
    kDurCountPower = 0x20,
    kDurSidesPower = 0x40,
    kDurSidesPowerTimes = 0x80,
    kLeadRepeated = 0x100,
    kDurBonusRepeated = 0x200,
};

// Bits of the restorative dice flags.
enum W7DiceFlags : std::uint32_t {
    kDicePresent = 0x1,
    kDiceBonusPower = 0x2,
    kDiceCountPower = 0x4,
    kDiceCountTimes = 0x8
};

class W7SpellEffect {
public:
    std::uint32_t kind = kEffectUndecoded;
    std::uint8_t setUp1 = 0xFF;
    std::uint8_t setUp2 = 0xFF;
    std::uint8_t setUp3 = 0xFF;
    std::uint8_t resistance = 0xFF;
    std::uint8_t damageFactor = 0xFF;
    std::uint8_t damageSides = 0xFF;
    std::uint8_t damageCount = 0xFF;
    std::uint8_t durationBonus = 0xFF;
    std::uint8_t durationCount = 0xFF;
    std::uint8_t durationSides = 0xFF;
    std::uint8_t conditionClass = 0xFF;
    std::uint8_t condition = 0xFF;
    std::int16_t message = -1;
    std::int16_t efficiencyModifier = 0;
    std::uint8_t affectsCount = 0xFF;
    std::uint8_t shieldingFactor = 0xFF;
    std::int16_t adventuringFactor = -1;
    std::uint8_t dice1Count = 0xFF;
    std::uint8_t dice1Sides = 0xFF;
    std::uint8_t dice1Bonus = 0xFF;
    std::uint8_t dice2Count = 0xFF;
    std::uint8_t dice2Sides = 0xFF;
    std::uint8_t dice2Bonus = 0xFF;
    std::uint8_t monsterType1 = 0xFF;
    std::uint8_t monsterType2 = 0xFF;
    std::uint8_t monsterType3 = 0xFF;
    std::uint8_t healDivisor = 0xFF;
    std::uint8_t cloudSlot = 0xFF;
    std::int16_t cloudText = -1;
    std::uint32_t flags = 0;
    std::uint32_t durationFlags = 0;
    std::uint32_t dice1Flags = 0;
    std::uint32_t dice2Flags = 0;
    // The possible effects of a Random effect; each entry is a whole record without entries of its own.
    std::vector<W7SpellEffect> entries;

    int EntryCount() const { return int(entries.size()); }
    void FreeEntries() { entries.clear(); }
    bool operator==(const W7SpellEffect& other) const;

    bool HasResistance() const;
    bool HasAffects() const;
    int CompareByDamage(const W7SpellEffect& other) const;

    std::wstring GetCategoryName() const;
    std::wstring GetResistanceText() const;
    std::wstring FormatDice() const;
    std::wstring GetConditionText() const;
    std::wstring GetDurationText() const;
    std::wstring GetRestorativeText() const;
    std::wstring GetAffectsText() const;
    std::wstring GetDetailsText() const;

    // The code forms. Each takes a position in the spell code and returns the position after the form,
    // or the position it was given when the form does not match (then nothing changed). The forms that
    // decide a kind run only while the record is undecoded. In write mode bytes change only after the
    // whole form matched.
    std::uint8_t* MatchSetUpCall(SpellCodeContext& code, std::uint8_t* p, bool write);
    std::uint8_t* MatchHarmful(SpellCodeContext& code, std::uint8_t* p, bool write);
    std::uint8_t* MatchBaleful(SpellCodeContext& code, std::uint8_t* p, bool write);
    std::uint8_t* MatchHarmfulBaleful(SpellCodeContext& code, std::uint8_t* p, bool write);
    std::uint8_t* MatchSummoning(SpellCodeContext& code, std::uint8_t* p);
    std::uint8_t* MatchImpeding(SpellCodeContext& code, std::uint8_t* p, bool write);
    std::uint8_t* MatchRestorative(SpellCodeContext& code, std::uint8_t* p, int spellIndex, bool write);
    std::uint8_t* MatchRandom(SpellCodeContext& code, std::uint8_t* p, bool write);
    std::uint8_t* MatchShielding(SpellCodeContext& code, std::uint8_t* p, bool write);
    std::uint8_t* MatchAdventuring(SpellCodeContext& code, std::uint8_t* p, bool write);
    std::uint8_t* MatchCurative(SpellCodeContext& code, std::uint8_t* p);
    std::uint8_t* MatchBeneficial(SpellCodeContext& code, std::uint8_t* p);
    std::uint8_t* MatchCloud(SpellCodeContext& code, std::uint8_t* p, const CloudTable& clouds, bool write);
    std::uint8_t* MatchHealCaster(SpellCodeContext& code, std::uint8_t* p, bool write);
    void CheckTail(SpellCodeContext& code, std::uint8_t* p, const std::uint8_t* commonExit);
};

// "%s d %s + %s" and its shorter forms.
std::wstring JoinDiceText(const std::wstring& count, const std::wstring& sides, const std::wstring& bonus);
std::wstring FormatDicePart(bool isPower, bool isMultiple, int value);
std::wstring FormatRestorativeDice(int count, int sides, int bonus, std::uint32_t diceFlags);
