/*
 * Compares decoded spell effects and turns them into display text. The record's kind decides which
 * fields count, so the getters test it, or a flag bit, before they read a value, and give an empty
 * string where the value does not apply. Dice texts are put together in two steps: the part
 * formatters make the count, sides and bonus, then JoinDiceText joins them. Nothing here changes a
 * record.
 */
#include "w7/programs/W7SpellEffect.h"

#include "resources/StringIds.h"
#include "w7/programs/ProgramGame.h"
#include "w7/programs/ProgramVocabulary.h"

#include "app/DiceValue.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"

#include <tuple>

namespace {

// Ties references, not copies, so the result must not outlive the record. A field added to the
// class has to be added here too, or two records differing only in it compare equal; entries is
// compared separately.
auto ValueTie(const W7SpellEffect& e) {
    return std::tie(e.kind, e.setUp1, e.setUp2, e.setUp3, e.resistance, e.damageFactor, e.damageSides,
                    e.damageCount, e.durationBonus, e.durationCount, e.durationSides, e.conditionClass,
                    e.condition, e.message, e.efficiencyModifier, e.affectsCount, e.shieldingFactor,
                    e.adventuringFactor, e.dice1Count, e.dice1Sides, e.dice1Bonus, e.dice2Count, e.dice2Sides,
                    e.dice2Bonus, e.monsterType1, e.monsterType2, e.monsterType3, e.healDivisor, e.cloudSlot,
                    e.cloudText, e.flags, e.durationFlags, e.dice1Flags, e.dice2Flags);
}

std::wstring PowerText() {
    return LoadResString(kIdsPower);
}

} // namespace

// Comparing the vectors calls this operator again for each pair of entries, so their number and
// order matter as well.
bool W7SpellEffect::operator==(const W7SpellEffect& other) const {
    return ValueTie(*this) == ValueTie(other) && entries == other.entries;
}

// Damage and condition kinds carry a resistance by nature; Impeding and Random effects do only
// when their own flag bit is set.
bool W7SpellEffect::HasResistance() const {
    switch (kind) {
    case kEffectHarmful:
    case kEffectBaleful:
    case kEffectHarmfulBaleful:
        return true;
    case kEffectImpeding:
        return (flags & kImpedingResistance) != 0;
    case kEffectRandom:
        return (flags & kRandomResistance) != 0;
    default:
        return false;
    }
}

// Relies on the order of the enum: kinds 0 to 2 and 7 to 11 pass at once. The others pass only
// with kParentTargets, for which GetAffectsText shows the "not available" string.
bool W7SpellEffect::HasAffects() const {
    if (kind <= kEffectHarmfulBaleful || (kind >= kEffectCurative && kind <= kEffectRandom))
        return true;
    return (flags & kParentTargets) != 0;
}

// An effect without damage dice ranks below one that has them, and two without rank equal. The
// dice are compared with a bonus of 0 and without the power multiplier that FormatDice shows.
int W7SpellEffect::CompareByDamage(const W7SpellEffect& other) const {
    auto hasDice = [](const W7SpellEffect& e) {
        return e.kind == kEffectHarmful || e.kind == kEffectHarmfulBaleful;
    };
    bool mine = hasDice(*this), theirs = hasDice(other);
    if (!mine && !theirs)
        return 0;
    if (!mine)
        return -1;
    if (!theirs)
        return 1;
    DiceValue a{0, damageCount, damageSides};
    DiceValue b{0, other.damageCount, other.damageSides};
    return CompareDiceAverage(a, b);
}

// The kind serves directly as the part number within the string, so the enum values must keep the
// order of the string's parts.
std::wstring W7SpellEffect::GetCategoryName() const {
    return kind < kEffectUndecoded ? LoadResStringPart(kIdsSpellEffectKinds, int(kind)) : std::wstring();
}

std::wstring W7SpellEffect::GetResistanceText() const {
    return HasResistance() ? GetProgramVocabulary().GetResistanceName(resistance) : std::wstring();
}

std::wstring W7SpellEffect::FormatDice() const {
    if (kind != kEffectHarmful && kind != kEffectHarmfulBaleful)
        return {};
    return vl::FormatW(L"%id%i x %s", int(damageCount), int(damageSides), PowerText());
}

std::wstring W7SpellEffect::GetConditionText() const {
    if (kind != kEffectBaleful && kind != kEffectHarmfulBaleful)
        return {};
    // The class selects the name list for the condition number: 1 the incapacitations, 0 the
    // conditions. Another value, such as the initial 0xFF, gives no text.
    if (conditionClass == 1)
        return LoadResStringPart(kIdsIncapacitations, condition);
    if (conditionClass == 0)
        return GetProgramVocabulary().GetConditionName(condition);
    return {};
}

std::wstring W7SpellEffect::GetDurationText() const {
    if (kind != kEffectBaleful && kind != kEffectHarmfulBaleful)
        return {};
    if (conditionClass == 1)
        return LoadResString(kIdsNotAvailable);
    // A count of 2, sides with kDurSidesPower and a plain bonus of 0 give "2 d " and the power
    // word; the zero bonus becomes an empty part and drops the plus sign.
    return JoinDiceText(
        FormatDicePart(durationFlags & kDurCountPower, false, durationCount),
        FormatDicePart(durationFlags & kDurSidesPower, durationFlags & kDurSidesPowerTimes, durationSides),
        FormatDicePart(durationFlags & kDurBonusPower, durationFlags & kDurBonusPowerTimes, durationBonus));
}

std::wstring W7SpellEffect::GetRestorativeText() const {
    if (kind != kEffectRestorative)
        return {};
    std::wstring first = FormatRestorativeDice(dice1Count, dice1Sides, dice1Bonus, dice1Flags);
    std::wstring second = FormatRestorativeDice(dice2Count, dice2Sides, dice2Bonus, dice2Flags);
    // The second dice are shown only behind the first, never alone.
    if (first.empty())
        return {};
    return second.empty() ? first : first + L" | " + second;
}

std::wstring W7SpellEffect::GetAffectsText() const {
    if (!HasAffects())
        return {};
    // A Random effect without kRandomTargets has no single target to show, and neither has a
    // record with kParentTargets; both fall through to the "not available" string.
    if ((kind != kEffectRandom || (flags & kRandomTargets)) && !(flags & kParentTargets)) {
        if (flags & kAffectsCount)
            return vl::FormatW(L"%i", int(affectsCount));
        if (flags & kAffectsPowerPlus)
            return vl::FormatW(L"%s + %i", PowerText(), int(affectsCount));
        // The first set bit in this order wins; part 4 stands for none of them being set.
        int part = (flags & kAffectsOne)      ? 0
                   : (flags & kAffectsAll)    ? 1
                   : (flags & kAffectsGroup)  ? 2
                   : (flags & kAffectsCaster) ? 3
                                              : 4;
        return LoadResStringPart(kIdsSpellTargets, part);
    }
    return LoadResString(kIdsNotAvailable);
}

std::wstring W7SpellEffect::GetDetailsText() const {
    const W7ProgramVocabulary& names = GetProgramVocabulary();
    // The two flag tests come before the switch, so a heal-caster or monster-type text replaces
    // the details of the kind.
    if (flags & kHasHealCaster) {
        int spell = GetProgramVocabularyGame() == kGameW6 ? 64 : 78;
        return vl::FormatW(LoadResString(kIdsHealsTheCaster), names.GetSpellName(spell), PowerText(),
                           int(healDivisor));
    }
    if (flags & kHasMonsterTypes) {
        // 0xFF marks an unused type slot, and the slots are expected to be filled from the first
        // on.
        if (monsterType2 == 0xFF && monsterType3 == 0xFF)
            return vl::FormatW(LoadResString(kIdsAffectsOnlyMonsters),
                               names.GetMonsterTypeName(monsterType1));
        if (monsterType3 == 0xFF)
            return vl::FormatW(LoadResString(kIdsAffectsOnlyMonstersOf),
                               names.GetMonsterTypeName(monsterType1),
                               names.GetMonsterTypeName(monsterType2));
        return vl::FormatW(LoadResString(kIdsAffectsOnlyMonstersOfTypes),
                           names.GetMonsterTypeName(monsterType1), names.GetMonsterTypeName(monsterType2),
                           names.GetMonsterTypeName(monsterType3));
    }
    switch (kind) {
    case kEffectShielding:
        return vl::FormatW(L"%s = %s x %i", LoadResString(kIdsSpellEffectEditStrength), PowerText(),
                           int(shieldingFactor));
    case kEffectAdventuring:
        return vl::FormatW(L"%s = %s x %i", LoadResString(kIdsDuration), PowerText(), int(adventuringFactor));
    case kEffectRandom:
        return vl::FormatW(LoadResString(kIdsEffects), EntryCount());
    case kEffectRestorative:
        return GetRestorativeText();
    default:
        return {};
    }
}

std::wstring JoinDiceText(const std::wstring& count, const std::wstring& sides, const std::wstring& bonus) {
    // Only three empty parts give an empty text; an empty count or sides beside a filled part
    // leaves a gap next to the "d".
    if (count.empty() && sides.empty() && bonus.empty())
        return {};
    if (bonus.empty())
        return vl::FormatW(L"%s d %s", count, sides);
    return vl::FormatW(L"%s d %s + %s", count, sides, bonus);
}

// isPower outranks isMultiple and ignores the value. A plain 0 becomes an empty part, while a
// multiple of 0 is still written out.
std::wstring FormatDicePart(bool isPower, bool isMultiple, int value) {
    if (isPower)
        return PowerText();
    if (isMultiple)
        return vl::FormatW(L"(%ix%s)", value, PowerText());
    return value ? vl::FormatW(L"%i", value) : std::wstring();
}

std::wstring FormatRestorativeDice(int count, int sides, int bonus, std::uint32_t diceFlags) {
    if (!(diceFlags & kDicePresent))
        return {};
    // The count is always a multiple of the power: 1 shows the bare power word, 2 shows it as
    // "(2x...)".
    std::wstring countText = count == 1 ? PowerText() : vl::FormatW(L"(%ix%s)", count, PowerText());
    std::wstring bonusText = (diceFlags & kDiceBonusPower) ? PowerText()
                             : bonus                       ? vl::FormatW(L"%i", bonus)
                                                           : std::wstring();
    return JoinDiceText(countText, vl::FormatW(L"%i", sides), bonusText);
}
