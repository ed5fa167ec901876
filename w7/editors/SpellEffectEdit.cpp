/*
 * Turns a decoded spell effect into the values a panel shows and applies edits to it within the
 * limits its kind and flags set. Show starts the work on an effect: it loads the cloud name and
 * the combo positions into members, settles the condition and returns a view, and View rebuilds
 * that view after later edits. The setters write straight into the referenced effect, copy values
 * that the flags tie together, and then run onChange. Only the cloud name waits in a member until
 * Apply. Show must run again when the owner puts another effect in place, or Apply would store the
 * previous cloud name under the new effect's text code.
 */
#include "w7/editors/SpellEffectEdit.h"

#include "app/GameData.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/RecordEditController.h"
#include "w7/media/TextDatabase.h"

#include <algorithm>
#include <utility>

namespace {

constexpr unsigned kTextAsName = 32;
// Marks a monster type slot as unused: the view disables such a slot and SetMonsterType leaves it
// alone.
constexpr std::uint8_t kNoMonsterType = 0xFF;

std::wstring Number(int value) {
    return vl::FormatW(L"%i", value);
}

std::wstring Power() {
    return LoadResString(kIdsPower);
}

std::wstring TimesPower(int value) {
    return vl::FormatW(L"(%ix%s)", value, Power());
}

struct NumberRange {
    int low, high;
};

} // namespace

CSpellEffectEdit::CSpellEffectEdit(CGameData& data, W7SpellEffect& effect, std::function<void()> onChange)
    : m_data(data), m_effect(effect), m_onChange(std::move(onChange)) {}

std::wstring CSpellEffectEdit::Text(int code) const {
    // Codes outside 1..65535 give an empty text; the cast below would otherwise wrap, turning
    // 65537 into code 1.
    if (code <= 0 || code > 0xFFFF)
        return {};
    return GetTextString(m_data.GetTextStore(), m_data.GetGameLanguage(), std::uint16_t(code), kTextAsName);
}

void CSpellEffectEdit::Changed() {
    if (m_onChange)
        m_onChange();
}

SpellEffectView CSpellEffectEdit::Show() {
    const W7SpellEffect& e = m_effect;
    m_cloudName = (e.flags & kHasCloud) ? Text(e.cloudText) : std::wstring();
    // Both positions start as "no selection", so nothing from the previously shown effect can be
    // written into this one's condition.
    m_ailment = m_incapacitation = -1;
    if (HasCategory(kEffectBaleful, kEffectHarmfulBaleful)) {
        // A stored condition outside the combo leaves it without a selection.
        if (e.conditionClass == 1) {
            // Incapacitations are stored from 1 and combo positions count from 0: condition 3
            // selects position 2.
            if (e.condition >= 1 && e.condition <= kIncapacitationCount)
                m_incapacitation = e.condition - 1;
        } else if (e.condition < kAilmentCount) {
            m_ailment = e.condition;
        }
        // Runs without notifying, because showing an effect is not an edit by the user.
        BalefulKindChanged(false);
        // Raised to 0 only after the call above, which treats -1 as "keep the condition". Raised
        // earlier, a stored ailment of 12 would be overwritten with 0 merely by being shown.
        m_ailment = std::max(m_ailment, 0);
        m_incapacitation = std::max(m_incapacitation, 0);
    }
    return View();
}

// Changes nothing: the cloud name and combo positions come from the members, everything else from
// the effect.
SpellEffectView CSpellEffectEdit::View() const {
    const W7SpellEffect& e = m_effect;
    const std::uint32_t f = e.flags, d = e.durationFlags;
    SpellEffectView v;
    v.category = e.GetCategoryName();
    v.cloud = (f & kHasCloud) != 0;
    v.efficiency = (f & kHasEfficiency) != 0;
    v.miscellaneous = v.cloud || v.efficiency;
    v.shielding = HasCategory(kEffectShielding, kEffectAdventuring);
    // The same field shows a strength for Shielding and a duration for Adventuring, so its label
    // follows the kind.
    v.strengthLabel = vl::FormatW(
        L"%s:", LoadResString(e.kind == kEffectShielding ? kIdsSpellEffectEditStrength : kIdsDuration));
    v.harmful = HasCategory(kEffectHarmful, kEffectHarmfulBaleful);
    v.resistance = e.HasResistance();
    v.heal = (f & kHasHealCaster) != 0;
    v.baleful = HasCategory(kEffectBaleful, kEffectHarmfulBaleful);
    v.targets = e.HasAffects();
    v.randomEffects = e.kind == kEffectRandom;
    v.monsterTypeLabel = (f & kHasMonsterTypes) != 0;
    v.monsterTypes = {e.monsterType1, e.monsterType2, e.monsterType3};
    for (std::size_t k = 0; k < 3; ++k)
        v.monsterTypeEnabled[k] = v.monsterTypeLabel && v.monsterTypes[k] != kNoMonsterType;

    if (v.cloud)
        v.cloudName = m_cloudName;
    if (v.efficiency)
        v.efficiencyText = Number(e.efficiencyModifier);
    if (e.kind == kEffectShielding)
        v.strengthText = Number(e.shieldingFactor);
    else if (e.kind == kEffectAdventuring)
        v.strengthText = Number(e.adventuringFactor);
    if (v.harmful) {
        v.damageCount = Number(e.damageCount);
        // Damage taken from the record has its low end in damageSides and its high end in
        // damageFactor: 2 and 8 show as [2, 8].
        v.damageSides = IsDamageRange() ? vl::FormatW(L"[%i, %i]", int(e.damageSides), int(e.damageFactor))
                                        : Number(e.damageSides);
    }
    if (v.heal)
        v.healDivisor = Number(e.healDivisor);

    const std::uint32_t lineFlags[2] = {e.dice1Flags, e.dice2Flags};
    const int sides[2] = {e.dice1Sides, e.dice2Sides};
    const int bonus[2] = {e.dice1Bonus, e.dice2Bonus};
    for (std::size_t i = 0; i < 2; ++i) {
        SpellEffectRestorativeLine& line = v.lines[i];
        line.enabled = (lineFlags[i] & kDicePresent) != 0;
        line.bonusIsPower = (lineFlags[i] & kDiceBonusPower) != 0;
        line.countLabel = (lineFlags[i] & kDiceCountTimes) ? vl::FormatW(L"(2x%s)", Power()) : Power();
        // A line without dice leaves its texts empty, and a bonus that equals the power shows the
        // label instead of a number.
        if (line.enabled) {
            line.sides = Number(sides[i]);
            if (!line.bonusIsPower)
                line.bonus = Number(bonus[i]);
        }
        v.restorative = v.restorative || line.enabled;
    }

    if (v.baleful) {
        // Every class other than 1 counts as Ailment, and only an Ailment shows a duration.
        v.balefulKind = e.conditionClass == 1 ? 1 : 0;
        v.ailment = m_ailment;
        v.incapacitation = m_incapacitation;
        // With kConditionIsClass the condition doubles as the class, so the ailment combo is
        // disabled: choosing position 1 would make the class 1, which is Incapacitation.
        v.ailmentEnabled = v.balefulKind == 0 && !(d & kConditionIsClass);
        v.incapacitationEnabled = v.balefulKind == 1;
        v.duration = v.balefulKind == 0;
        v.message = Text(e.message);
        v.durationBase.isPower = (d & kDurCountPower) != 0;
        v.durationBase.label = Power();
        if (!v.durationBase.isPower)
            v.durationBase.value = Number(e.durationCount);
        // Either flag replaces the number with a label, but only the Times flag uses the stored
        // sides, as a multiplier: 3 gives "(3xPower)".
        v.durationDice.isPower = (d & (kDurSidesPower | kDurSidesPowerTimes)) != 0;
        v.durationDice.label = (d & kDurSidesPowerTimes) ? TimesPower(e.durationSides) : Power();
        if (!v.durationDice.isPower)
            v.durationDice.value = Number(e.durationSides);
        v.durationBonus.isPower = (d & (kDurBonusPower | kDurBonusPowerTimes)) != 0;
        v.durationBonus.label = (d & kDurBonusPowerTimes) ? TimesPower(e.durationBonus) : Power();
        if (!v.durationBonus.isPower)
            v.durationBonus.value = Number(e.durationBonus);
    }

    v.targetsText = e.GetAffectsText();
    // The count field and the ready-made targets text exclude each other; these two flags decide
    // which one is shown.
    v.showAffected = (f & (kAffectsPowerPlus | kAffectsCount)) != 0;
    v.showPowerPlus = (f & kAffectsPowerPlus) != 0;
    v.showTargetsText = !v.showAffected;
    if (v.targets)
        v.affected = Number(e.affectsCount);
    // A stored resistance beyond the game's list leaves the selection at -1.
    if (v.resistance && e.resistance < m_data.GetGameConstants().resistanceCount)
        v.resistanceSelection = e.resistance;
    return v;
}

// Leaves low and high untouched when it returns false, so a caller must check the result first.
// Set relies on the same answer to refuse a number.
bool CSpellEffectEdit::Range(SpellEffectNumber number, int& low, int& high) const {
    NumberRange range{0, 50};
    switch (number) {
    case SpellEffectNumber::Efficiency:
        range = {-50, 50};
        break;
    case SpellEffectNumber::Strength:
        if (m_effect.kind == kEffectShielding)
            range = {0, 25};
        else if (m_effect.kind == kEffectAdventuring)
            range = {0, 4000};
        else
            return false;
        break;
    case SpellEffectNumber::DamageSides:
        // The sides are a copy of the resistance or the condition here; they change through
        // SetResistance or the condition setters instead.
        if (m_effect.flags & (kSidesIsResistance | kSidesIsCondition))
            return false;
        range = {1, 50};
        break;
    case SpellEffectNumber::DamageCount:
    case SpellEffectNumber::Sides1:
    case SpellEffectNumber::Sides2:
        range = {1, 50};
        break;
    case SpellEffectNumber::HealDivisor:
        range = {2, 100};
        break;
    case SpellEffectNumber::Affected:
        range = {0, 10};
        break;
    // The two bonuses and the three duration parts keep the initial 0..50.
    default:
        break;
    }
    low = range.low;
    high = range.high;
    return true;
}

int CSpellEffectEdit::Get(SpellEffectNumber number) const {
    const W7SpellEffect& e = m_effect;
    switch (number) {
    case SpellEffectNumber::Efficiency:
        return e.efficiencyModifier;
    case SpellEffectNumber::Strength:
        return e.kind == kEffectAdventuring ? e.adventuringFactor : e.shieldingFactor;
    case SpellEffectNumber::DamageCount:
        return e.damageCount;
    case SpellEffectNumber::DamageSides:
        return e.damageSides;
    case SpellEffectNumber::HealDivisor:
        return e.healDivisor;
    case SpellEffectNumber::Affected:
        return e.affectsCount;
    case SpellEffectNumber::Sides1:
        return e.dice1Sides;
    case SpellEffectNumber::Bonus1:
        return e.dice1Bonus;
    case SpellEffectNumber::Sides2:
        return e.dice2Sides;
    case SpellEffectNumber::Bonus2:
        return e.dice2Bonus;
    case SpellEffectNumber::DurationBase:
        return e.durationCount;
    case SpellEffectNumber::DurationDice:
        return e.durationSides;
    case SpellEffectNumber::DurationBonus:
        return e.durationBonus;
    }
    return 0;
}

void CSpellEffectEdit::Set(SpellEffectNumber number, int value) {
    int low = 0, high = 0;
    if (!Range(number, low, high))
        return;
    // Clamping comes before the narrowing casts below, so each value fits the field it is written
    // to.
    value = std::clamp(value, low, high);
    W7SpellEffect& e = m_effect;
    // Not used for the efficiency and the Adventuring duration, which need 16 bits: 4000 as a byte
    // would be 160, and -50 would be 206.
    const auto byte = std::uint8_t(value);
    const std::uint32_t d = e.durationFlags;
    switch (number) {
    case SpellEffectNumber::Efficiency:
        e.efficiencyModifier = std::int16_t(value);
        break;
    case SpellEffectNumber::Strength:
        if (e.kind == kEffectAdventuring)
            e.adventuringFactor = std::int16_t(value);
        else
            e.shieldingFactor = byte;
        break;
    case SpellEffectNumber::DamageCount:
        e.damageCount = byte;
        // One value serves as count and sides under this flag, so setting 6 gives 6 and 6; the
        // DamageSides case does the same the other way round.
        if (e.flags & kCountIsSides)
            e.damageSides = byte;
        break;
    case SpellEffectNumber::DamageSides:
        e.damageSides = byte;
        if (e.flags & kCountIsSides)
            e.damageCount = byte;
        break;
    case SpellEffectNumber::HealDivisor:
        e.healDivisor = byte;
        break;
    case SpellEffectNumber::Affected:
        e.affectsCount = byte;
        break;
    case SpellEffectNumber::Sides1:
        e.dice1Sides = byte;
        break;
    case SpellEffectNumber::Bonus1:
        e.dice1Bonus = byte;
        break;
    case SpellEffectNumber::Sides2:
        e.dice2Sides = byte;
        break;
    case SpellEffectNumber::Bonus2:
        e.dice2Bonus = byte;
        break;
    case SpellEffectNumber::DurationBase:
        e.durationCount = byte;
        // The base can be tied to the bonus, to the sides or to both. With only kDurCountIsBonus
        // set, a base of 12 makes the bonus 12 and leaves the sides alone.
        if (d & kDurCountIsBonus)
            e.durationBonus = byte;
        if (d & kDurSidesIsCount)
            e.durationSides = byte;
        break;
    case SpellEffectNumber::DurationDice:
        e.durationSides = byte;
        if (d & kDurCountIsBonus)
            e.durationBonus = byte;
        if (d & kDurSidesIsCount)
            e.durationCount = byte;
        break;
    case SpellEffectNumber::DurationBonus:
        e.durationBonus = byte;
        if (d & kDurCountIsBonus)
            e.durationSides = byte;
        if (d & kDurSidesIsCount)
            e.durationCount = byte;
        break;
    }
    Changed();
}

void CSpellEffectEdit::SetDamageRange(int low, int high) {
    if (m_effect.flags & (kSidesIsResistance | kSidesIsCondition))
        return;
    // Each end is clamped by itself and then the two are put in order: (60, 4) becomes (50, 4) and
    // is stored as 4 to 50.
    low = std::clamp(low, 1, 50);
    high = std::clamp(high, 1, 50);
    if (low > high)
        std::swap(low, high);
    m_effect.damageSides = std::uint8_t(low);
    m_effect.damageFactor = std::uint8_t(high);
    // A shared count follows the low end, because that is the value held in damageSides.
    if (m_effect.flags & kCountIsSides)
        m_effect.damageCount = m_effect.damageSides;
    Changed();
}

void CSpellEffectEdit::SetResistance(int resistance) {
    if (resistance < 0 || resistance >= m_data.GetGameConstants().resistanceCount)
        return;
    m_effect.resistance = std::uint8_t(resistance);
    // The damage sides repeat the resistance under this flag, so both are written together; Range
    // refuses to edit the sides directly.
    if (m_effect.flags & kSidesIsResistance)
        m_effect.damageSides = m_effect.resistance;
    Changed();
}

// Copies the condition into the fields that repeat it. The condition is the source, so this has to
// be called after it has its final value.
void CSpellEffectEdit::SyncConditionLinks() {
    if (m_effect.flags & kSidesIsCondition)
        m_effect.damageSides = m_effect.condition;
    if (m_effect.durationFlags & kConditionIsClass)
        m_effect.conditionClass = m_effect.condition;
}

// Makes the condition match the current kind and the combo that belongs to it. Show calls it
// silently for a loaded effect, SetBalefulKind with notification after a switch. For example,
// switching an unlinked effect to Incapacitation with combo position 2 stores condition 3.
void CSpellEffectEdit::BalefulKindChanged(bool notify) {
    W7SpellEffect& e = m_effect;
    const int kind = e.conditionClass == 1 ? 1 : 0;
    if (e.durationFlags & kConditionIsClass) {
        // For a linked effect, Ailment means condition 0: the position is reset as well, so the
        // assignment below writes 0 and the sync then makes the class 0.
        if (kind == 0) {
            e.condition = 0;
            m_ailment = 0;
        } else {
            e.conditionClass = e.condition;
        }
    }
    // The condition follows the combo of the kind; one without a selection leaves it as it is.
    if (kind == 1 && m_incapacitation >= 0)
        e.condition = std::uint8_t(m_incapacitation + 1);
    else if (kind == 0 && m_ailment >= 0)
        e.condition = std::uint8_t(m_ailment);
    // Has to come last, since the class and the damage sides may be copies of the condition just
    // chosen.
    SyncConditionLinks();
    if (notify)
        Changed();
}

void CSpellEffectEdit::SetBalefulKind(int kind) {
    // The class is set first because BalefulKindChanged works out the kind from it.
    m_effect.conditionClass = kind == 1 ? 1 : 0;
    BalefulKindChanged(true);
}

void CSpellEffectEdit::SetAilment(int position) {
    if (position < 0 || position >= kAilmentCount)
        return;
    m_ailment = position;
    m_effect.condition = std::uint8_t(position);
    SyncConditionLinks();
    Changed();
}

void CSpellEffectEdit::SetIncapacitation(int position) {
    if (position < 0 || position >= kIncapacitationCount)
        return;
    m_incapacitation = position;
    // Stored one higher than the position, the reverse of the subtraction in Show: position 0 is
    // condition 1.
    m_effect.condition = std::uint8_t(position + 1);
    SyncConditionLinks();
    Changed();
}

void CSpellEffectEdit::SetMessage(int code) {
    m_effect.message = std::int16_t(code);
    Changed();
}

void CSpellEffectEdit::SetMonsterType(int slot, int type) {
    std::uint8_t* types[3] = {&m_effect.monsterType1, &m_effect.monsterType2, &m_effect.monsterType3};
    // The slot range is tested before the slot is read. A type of 0xFF is refused because it would
    // mark the slot as unused, after which it could no longer be edited.
    if (slot < 0 || slot > 2 || !(m_effect.flags & kHasMonsterTypes) || *types[slot] == kNoMonsterType ||
        type < 0 || type >= kNoMonsterType)
        return;
    *types[slot] = std::uint8_t(type);
    Changed();
}

void CSpellEffectEdit::SetCloudName(const std::wstring& name) {
    const std::wstring upper = UpperCaseName(name);
    // Compares in upper case, so retyping the same name in small letters does not count as a
    // change.
    if (!(m_effect.flags & kHasCloud) || upper == m_cloudName)
        return;
    m_cloudName = upper;
    Changed();
}

void CSpellEffectEdit::SetRandomEffect(int i, const W7SpellEffect& effect) {
    if (i < 0 || i >= m_effect.EntryCount())
        return;
    // Working on a copy lets the argument be one of this effect's own entries.
    W7SpellEffect entry = effect;
    entry.entries.clear(); // possible effects have none of their own
    m_effect.entries[std::size_t(i)] = std::move(entry);
    Changed();
}

// Lets the spell editor test the cloud name before it stores the spell's name. Without a cloud
// there is no text to store, which counts as success.
bool CSpellEffectEdit::CanApply() const {
    if (!(m_effect.flags & kHasCloud))
        return true;
    return CanSetGameText(m_data.GetTextStore(), m_data.GetGameLanguage(), std::uint16_t(m_effect.cloudText),
                          m_cloudName);
}

// Stores only the cloud name; the other edits are already in the effect, and its owner writes that
// to the game tables.
bool CSpellEffectEdit::Apply() {
    if (!(m_effect.flags & kHasCloud))
        return true;
    return SetGameText(m_data.GetTextStore(), m_data.GetGameLanguage(), std::uint16_t(m_effect.cloudText),
                       m_cloudName);
}

std::array<std::wstring, 7> CSpellEffectEdit::RandomEffectCells(const W7SpellEffect& effect) {
    // The efficiency cell stays empty without its flag, so an effect with no modifier differs from
    // one with a modifier of 0.
    return {effect.GetCategoryName(),
            effect.GetResistanceText(),
            effect.FormatDice(),
            effect.GetAffectsText(),
            effect.GetDurationText(),
            effect.GetConditionText(),
            (effect.flags & kHasEfficiency) ? Number(effect.efficiencyModifier) : std::wstring()};
}
