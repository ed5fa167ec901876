/*
 * Applies the spell rules on top of the generic record editing: values are limited by small rule
 * tables, and a setter writes and marks the record modified when the value differs from the stored
 * one. The description lives outside the record, in a list of the game data, so it has its own
 * pending copy and flag that Load resets and Apply writes after the record. CreateFrom keeps that
 * list long enough for the new spell. The two searches scan the item and monster tables for the
 * spell at m_index.
 */
#include "w8/editors/W8SpellEditController.h"

#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "browsers/ItemAccessors.h"
#include "browsers/RecordCreation.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cwchar>

namespace {

using namespace W8SpellLayout;

// Rules point at a layout field and are matched by its offset, so a copy of the RecordField finds
// the same rule.
struct NumberRule {
    const RecordField* field;
    W8Range range;
};
const NumberRule kNumberRules[] = {
    {&kManaCost, {0, 500}},       {&kLevel, {0, 7}},
    {&kBaseDuration, {0, 64000}}, {&kDurationPerPowerLevel, {0, 64000}},
    {&kBt156, {0, 255}},          {&kBt226, {0, 255}},
    {&kN141, {-1, 2147483647}},   {&kUsh21C, {0, 65535}},
    {&kUsh21E, {0, 65535}},
};

// Valid entries run from 0 to count - 1; the count covers list entries, not stored values, which
// matters for the range with its stored -1.
struct ChoiceRule {
    const RecordField* field;
    int count;
};
const ChoiceRule kChoiceRules[] = {
    {&kSphere, kW8SpellSphereCount},
    {&kTarget, kW8SpellTargetCount},
    {&kUsable, kW8SpellUsableCount},
    {&kRange, kW8SpellRangeCount},
    {&kPowerSelection, kW8SpellPowerSelectionCount},
};

constexpr int kSplashRing = -1;
constexpr int kSpellShareOfSlot = 10;

// Numbers the duration bands: 29 gives 0, 30 and 119 give 1, 120 gives 2. Zero also falls into
// band 0, so the caller has to sort it out first.
int IntervalOf(std::int64_t duration) {
    return duration < 30 ? 0 : duration < 120 ? 1 : 2;
}

} // namespace

W8Range GetW8SpellRange(const RecordField& field) {
    for (const NumberRule& rule : kNumberRules)
        if (rule.field->offset == field.offset)
            return rule.range;
    // A field without a rule gets {0, 0}, so GetNumber would show 0 and SetNumber would store 0. A
    // new number field needs its row in kNumberRules first.
    return {0, 0};
}

W8FloatRange GetW8SpellFloatRange(const RecordField& field) {
    return field.offset == kF228.offset ? W8FloatRange{-10000.0f, 10000.0f} : W8FloatRange{0.0f, 1000.0f};
}

CW8SpellEditController::CW8SpellEditController(CGameData& data)
    : CW8RecordEditController(data, W8Database::Spells, kEntitySpell, NewW8SpellTableFrom) {}

std::wstring CW8SpellEditController::GetName() const {
    return GetText(kName);
}

void CW8SpellEditController::SetName(const std::wstring& name) {
    // The cut comes before the comparison, so a longer text whose first 63 characters equal the
    // stored name is no change.
    const std::wstring cut = name.substr(0, kW8SpellNameLimit);
    if (cut != GetName())
        SetText(kName, cut);
}

// ---- choices and numbers ----

int CW8SpellEditController::GetChoice(const RecordField& field) const {
    const int value = int(Get(field));
    if (field.offset == kRange.offset && value == kSplashRing)
        return kW8SpellSplashRingEntry;
    return value;
}

void CW8SpellEditController::SetChoice(const RecordField& field, int entry) {
    const auto* rule = std::find_if(std::begin(kChoiceRules), std::end(kChoiceRules),
                                    [&](const ChoiceRule& r) { return r.field->offset == field.offset; });
    // The comparison uses the list entry, not the raw value: with -1 stored for the range,
    // GetChoice gives 4, and choosing entry 4 again changes nothing.
    if (rule == std::end(kChoiceRules) || entry < 0 || entry >= rule->count || entry == GetChoice(field))
        return;
    Set(field, field.offset == kRange.offset && entry == kW8SpellSplashRingEntry ? kSplashRing : entry);
}

void CW8SpellEditController::SetOn(const RecordField& field, bool on) {
    if (IsOn(field) != on)
        Set(field, on ? 1 : 0);
}

int CW8SpellEditController::GetNumber(const RecordField& field) const {
    // The value is limited to 32 bits before the cast, so 3000000000 becomes 2147483647 instead of
    // wrapping to a negative number; the field's range is applied after that.
    return GetW8SpellRange(field).Clamp(int(std::clamp<std::int64_t>(Get(field), INT32_MIN, INT32_MAX)));
}

void CW8SpellEditController::SetNumber(const RecordField& field, std::int64_t value) {
    const W8Range range = GetW8SpellRange(field);
    const std::int64_t clamped = std::clamp<std::int64_t>(value, range.low, range.high);
    // Compared with the stored value, not the shown one: a stored mana cost of 600 is shown as
    // 500, and setting 500 does write 500.
    if (clamped != Get(field))
        Set(field, clamped);
}

bool CW8SpellEditController::StepNumber(const RecordField& field, int delta) {
    const int before = GetNumber(field);
    // The sum is formed in 64 bits, so a large delta cannot overflow before the clamp. The result
    // tells whether the shown number moved: a mana cost of 499 stepped by 5 becomes 500 and gives
    // true, one more step gives false.
    SetNumber(field, std::int64_t(before) + delta);
    return GetNumber(field) != before;
}

std::int64_t CW8SpellEditController::SetNumber(const RecordField& field, const std::wstring& text) {
    const wchar_t* start = text.c_str();
    wchar_t* end = nullptr;
    // Parsing stops at the first character that is no digit, so "12abc" counts as 12, while "abc"
    // leaves end at start and stores nothing. Numbers too large for long long come back as its
    // limit and are then clamped like others.
    const long long typed = std::wcstoll(start, &end, 10);
    if (end != start)
        SetNumber(field, typed);
    return Get(field);
}

void CW8SpellEditController::SetFloat(const RecordField& field, float value) {
    const W8FloatRange range = GetW8SpellFloatRange(field);
    const float clamped = std::clamp(value, range.low, range.high);
    if (clamped != GetFloat(field) && Edit().SetFloat(field, clamped))
        MarkModified();
}

void CW8SpellEditController::SetDamage(const DiceValue& damage) {
    const DiceValue before = GetDamage();
    if (damage.bonus == before.bonus && damage.count == before.count && damage.sides == before.sides)
        return;
    if (Edit().SetDice(kDamage, damage))
        MarkModified();
}

void CW8SpellEditController::SetMissile(int missile) {
    // Negative numbers all become -1, so "none" has one stored form and the comparison below
    // works.
    if (missile < 0)
        missile = -1;
    if (missile != GetMissile())
        Set(kMissile, missile);
}

bool CW8SpellEditController::SetName63(const RecordField& field, const std::string& name) {
    if (name.size() > field.size - 1u)
        return false;
    // An unchanged name is a success but does not mark the record modified.
    return name == GetNarrow(field) || SetNarrow(field, name);
}

bool CW8SpellEditController::DurationsInDifferentIntervals() const {
    const std::int64_t base = Get(kBaseDuration);
    const std::int64_t perLevel = Get(kDurationPerPowerLevel);
    // A zero duration counts as not set and cannot conflict: 20 and 40 give true (bands 0 and 1),
    // 0 and 40 give false.
    return base != 0 && perLevel != 0 && IntervalOf(base) != IntervalOf(perLevel);
}

// ---- description ----

void CW8SpellEditController::SetDescription(const std::wstring& text) {
    if (text == m_description)
        return;
    m_description = text;
    m_descriptionChanged = true;
    MarkModified();
}

void CW8SpellEditController::Load(int spell) {
    // The base sets m_index and clears m_modified; the description is then reread, which drops a
    // pending text.
    CW8RecordEditController::Load(spell);
    m_description = spell >= 0 ? m_data.GetW8SpellDescriptions().GetText(std::size_t(spell)) : std::wstring();
    m_descriptionChanged = false;
}

bool CW8SpellEditController::Apply() {
    // If the store refuses the record, the description and its flag stay pending, so a later Apply
    // can still write both.
    if (!CW8RecordEditController::Apply())
        return false;
    if (m_descriptionChanged) {
        m_data.SetW8SpellDescription(m_index, m_description);
        m_descriptionChanged = false;
    }
    return true;
}

int CW8SpellEditController::CreateFrom(int source) {
    // The base already calls this class's Load, at a time when the new spell may have no
    // description entry yet; hence the second Load at the end.
    const int created = CW8RecordEditController::CreateFrom(source);
    if (created < 0)
        return -1;
    // The description list keeps one entry per spell.
    W8TextList& list = m_data.GetW8SpellDescriptions();
    // The list grows only if the store accepts the dirty flag. For created 120 and 118 entries,
    // three empty ones are added, which makes index 120 valid.
    if (list.size() < std::size_t(created) + 1 && m_store->SetDirty(W8DirtyFlag::SpellDescriptions))
        while (list.size() < std::size_t(created) + 1)
            list.Add(L"");
    Load(created);
    return created;
}

// ---- usage ----

std::vector<W8SpellUse> CW8SpellEditController::FindItems() const {
    std::vector<W8SpellUse> items;
    // Items name their spell by one byte; 0 means none.
    if (!m_store || m_index <= 0 || m_index > 255)
        return items;
    for (int item = 0; item < m_store->GetCount(W8Database::Items); ++item) {
        const std::uint8_t* bytes = m_store->GetItem(item);
        RecordView view(bytes, m_store->GetRecordLength(W8Database::Items, item));
        // The size test stands first, so a record too short for the item layout is skipped before
        // its fields are read.
        if (view.Size() >= W8ItemLayout::kSize && ItemHasSpell(GameKind::W8, bytes) &&
            view.GetInt(W8ItemLayout::kSpell) == m_index)
            items.push_back({item, int(view.GetInt(W8ItemLayout::kSpellPower))});
    }
    return items;
}

std::vector<W8SpellUse> CW8SpellEditController::FindMonsters() const {
    std::vector<W8SpellUse> monsters;
    if (!m_store || m_index < 0 || m_index > 255)
        return monsters;
    for (int monster = 0; monster < m_store->GetCount(W8Database::Monsters); ++monster) {
        RecordView view(m_store->GetMonster(monster),
                        m_store->GetRecordLength(W8Database::Monsters, monster));
        // A cast chance of 0 rules the monster out even if its slots name the spell.
        if (view.GetInt(W8MonsterLayout::kCastChance) == 0)
            continue;
        int slots = 0;
        // Several slots may hold the same spell, and they add up: three matching slots give a
        // share of 30.
        for (int slot = 0; slot < W8MonsterLayout::kSpells.count; ++slot)
            slots += view.GetInt(W8MonsterLayout::kSpells, slot) == m_index ? 1 : 0;
        if (slots > 0)
            monsters.push_back({monster, kSpellShareOfSlot * slots});
    }
    return monsters;
}
