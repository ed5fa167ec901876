/*
 * Holds one Durereda 8 item as a working copy and applies the editor's limits to every number, row
 * and link that goes into it. Load fills the record and the description text; getters clamp what
 * they return and leave the stored value alone, while setters write to the working copy and mark
 * it modified. Apply then stores the record first and the description second, because descriptions
 * live in a separate list indexed by item number. The rule tables at the top are indexed directly
 * by enum value, so table and enum must change together.
 */
#include "w8/editors/W8ItemEditController.h"

#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "app/W8TextList.h"
#include "browsers/ItemAccessors.h"
#include "browsers/RecordCreation.h"
#include "platform/FormatW.h"
#include "w8/levels/LevelStates.h"
#include "w8/levels/W8EventLinkIndex.h"
#include "w8/levels/W8LevelSTS.h"

#include <algorithm>
#include <cwctype>

namespace {

using namespace W8ItemLayout;

// Ties one spin button to a record field, an element within that field and its limits. The element
// matters for kRegeneration, where three buttons share one field as elements 0, 1 and 2.
struct StepRule {
    const RecordField& field;
    int element;
    W8Range range;
};
// In the order of W8ItemStep.
const StepRule kStepRules[] = {
    {kInitiative, 0, {-50, 20}},  {kToHit, 0, {-50, 10}},       {kBonusSwings, 0, {0, 5}},
    {kArmorClass, 0, {-50, 20}},  {kCurio, 0, {0, 20}},         {kRegeneration, 0, {-25, 5}},
    {kRegeneration, 1, {-25, 5}}, {kRegeneration, 2, {-25, 5}},
};

// The enum value is used as the index without a bounds check, so a new W8ItemStep needs its line
// in kStepRules at the same position.
const StepRule& RuleOf(W8ItemStep step) {
    return kStepRules[int(step)];
}

struct NumberRule {
    const RecordField& field;
    W8Range range;
};
// In the order of W8ItemNumber.
const NumberRule kNumberRules[] = {{kWeight, {0, 2500}}, {kPrice, {0, 4000000}}, {kMaxPerSlot, {0, 250}}};

const NumberRule& RuleOf(W8ItemNumber number) {
    return kNumberRules[int(number)];
}

constexpr W8Range kSpellPowerRange{0, 255};
constexpr W8Range kMissileRange{-1, 127};

// Also covers the crafting skill, since GetW8ItemRowRange gives this range to every row that is
// not a bonus.
constexpr W8Range kRequirementRange{0, 125};
constexpr W8Range kBonusRange{-125, 125};

// Says where a row's index-and-value pair sits. Elements 0 and 1 of kRequirements are the
// attribute requirements, 2 and 3 the skill requirements.
struct RowPlace {
    const RecordField& field;
    int element;
};
// In the order of W8ItemRow.
const RowPlace kRowPlaces[] = {
    {kRequirements, 0}, {kRequirements, 1},   {kRequirements, 2}, {kRequirements, 3},
    {kSkillBonus, 0},   {kAttributeBonus, 0}, {kCraftSkill, 0},
};

bool IsBonusRow(W8ItemRow row) {
    return row == W8ItemRow::SkillBonus || row == W8ItemRow::AttributeBonus;
}

// Empty texts until the list holds count entries.
void PadDescriptions(W8TextList& list, std::size_t count) {
    // A text's position is its item number, so gaps must be filled rather than skipped. With 3
    // entries and a count of 6, three empty texts are added and item 5 gets its place; a longer
    // list stays as it is.
    while (list.size() < count)
        list.Add(L"");
}

// Both ends belong to the armor group, so IsArmorType accepts 5 and 10 themselves.
constexpr int kFirstArmorType = 5;
constexpr int kLastArmorType = 10;

} // namespace

W8Range GetW8ItemNumberRange(W8ItemNumber number) {
    return RuleOf(number).range;
}

W8Range GetW8ItemStepRange(W8ItemStep step) {
    return RuleOf(step).range;
}

W8Range GetW8ItemRowRange(W8ItemRow row) {
    return IsBonusRow(row) ? kBonusRange : kRequirementRange;
}

bool IsW8ItemAttributeRow(W8ItemRow row) {
    return row == W8ItemRow::Attribute1 || row == W8ItemRow::Attribute2 || row == W8ItemRow::AttributeBonus;
}

std::wstring FormatW8ItemRowValue(W8ItemRow row, int value) {
    if (value == 0)
        return {};
    return vl::FormatW(IsBonusRow(row) ? L"%+i" : L"%i", value);
}

// Reads like a lenient atoi: blanks, an optional plus, an optional minus, then digits up to the
// first other character. "12abc" gives 12; "+200" gives 125 in either kind of row; "-7" stays -7
// in a bonus row but becomes 0 in a requirement row.
int ParseW8ItemRowValue(W8ItemRow row, const std::wstring& text) {
    std::size_t at = 0;
    while (at < text.size() && std::iswspace(wint_t(text[at])))
        ++at;
    if (at < text.size() && text[at] == L'+')
        ++at;
    bool negative = false;
    if (at < text.size() && text[at] == L'-') {
        negative = true;
        ++at;
    }
    long long value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at)
        value = std::min(value * 10 + (text[at] - L'0'), 1000000LL); // far past any range, never overflowing
    // The cap in the loop keeps the value at 1000000 or less, so the cast to int cannot lose
    // anything before the clamp.
    return GetW8ItemRowRange(row).Clamp(int(negative ? -value : value));
}

int GetW8IdentifyPower(int curio) {
    // Divides by three rounding up, with at least 1: curio 0 gives 1, 3 gives 1, 4 gives 2 and 20
    // gives 7.
    return std::clamp((curio + 2) / 3, 1, 5000);
}

std::wstring FormatW8CurioText(int curio, const std::wstring& assaySkill) {
    // Curio 4 reads as skill 24 and power 2.
    return vl::FormatW(L"To Assay: %s Skill %i\r\nTo Identify: Power %i and higher", assaySkill.c_str(),
                       curio * 6, GetW8IdentifyPower(curio));
}

CW8ItemEditController::CW8ItemEditController(CGameData& data)
    : CW8RecordEditController(data, W8Database::Items, kEntityItem, NewW8ItemFrom) {}

// ---- numbers ----

int CW8ItemEditController::GetStep(W8ItemStep step) const {
    const StepRule& rule = RuleOf(step);
    // Only the returned number is clamped. A stored initiative of 30 is returned as 20 and stays
    // 30 in the record until Step writes.
    return rule.range.Clamp(int(Get(rule.field, rule.element)));
}

int CW8ItemEditController::GetNumber(W8ItemNumber number) const {
    const NumberRule& rule = RuleOf(number);
    return rule.range.Clamp(int(Get(rule.field)));
}

void CW8ItemEditController::SetNumber(W8ItemNumber number, int value) {
    const NumberRule& rule = RuleOf(number);
    Set(rule.field, rule.range.Clamp(value));
}

bool CW8ItemEditController::HasDamageBonus() const {
    return IsItemDamageBonusType(int(Get(kAppearance)));
}

int CW8ItemEditController::GetDamageBonusPercent() const {
    // The dice bonus counts tens of per cent: a bonus of 15 shows as 150, and one of 120 shows as
    // 1000 because of the limit.
    return kW8DamageBonusPercentRange.Clamp(View().GetDice(kDamage).bonus * 10);
}

void CW8ItemEditController::SetDamageBonusPercent(int percent) {
    // Starts from the stored dice so that only the bonus changes and the other parts are written
    // back as they were.
    DiceValue damage = View().GetDice(kDamage);
    // The division drops the last digit: 155 per cent is stored as 15 and shows as 150 afterwards.
    // Clamping first keeps the result within 0 to 100, which fits the 16-bit bonus.
    damage.bonus = std::int16_t(kW8DamageBonusPercentRange.Clamp(percent) / 10);
    SetDamage(damage);
}

void CW8ItemEditController::SetDamage(const DiceValue& damage) {
    Edit().SetDice(kDamage, damage);
    MarkModified();
}

void CW8ItemEditController::SetCharges(const DiceValue& charges) {
    Edit().SetDice(kCharges, charges);
    MarkModified();
}

bool CW8ItemEditController::Step(W8ItemStep step, int delta) {
    const StepRule& rule = RuleOf(step);
    const int shown = GetStep(step);
    const int next = rule.range.Clamp(shown + delta);
    // Compares with the shown value, not the stored one. For a stored initiative of 30, shown as
    // 20, a step up returns false and keeps the 30, while a step down writes 19.
    if (next == shown)
        return false;
    Set(rule.field, next, rule.element);
    return true;
}

// ---- rows ----

int CW8ItemEditController::GetRowIndex(W8ItemRow row) const {
    const RowPlace& place = kRowPlaces[int(row)];
    return int(View().Group(place.field, place.element).GetInt(W8IndexValueLayout::kIndex));
}

int CW8ItemEditController::GetRowValue(W8ItemRow row) const {
    const RowPlace& place = kRowPlaces[int(row)];
    const int stored = int(View().Group(place.field, place.element).GetInt(W8IndexValueLayout::kValue));
    return GetW8ItemRowRange(row).Clamp(stored);
}

void CW8ItemEditController::SetRowIndex(W8ItemRow row, int index) {
    const RowPlace& place = kRowPlaces[int(row)];
    // The item counts as modified only when SetInt returns true.
    if (Edit().Group(place.field, place.element).SetInt(W8IndexValueLayout::kIndex, index))
        MarkModified();
}

bool CW8ItemEditController::TypeRowValue(W8ItemRow row, const std::wstring& text) {
    const int value = ParseW8ItemRowValue(row, text);
    const RowPlace& place = kRowPlaces[int(row)];
    if (Edit().Group(place.field, place.element).SetInt(W8IndexValueLayout::kValue, value))
        MarkModified();
    // The box is rewritten when what it shows is not what was stored.
    std::wstring typed = text;
    // The plus sign goes before the comparison because std::to_wstring never writes one: "+5" in a
    // bonus row matches 5 and needs no rewrite, while "007" or "200" does. An empty box stores 0
    // and may stay empty.
    if (!typed.empty() && typed[0] == L'+')
        typed.erase(0, 1);
    return typed != (value == 0 && typed.empty() ? std::wstring() : std::to_wstring(value));
}

bool CW8ItemEditController::StepRowValue(W8ItemRow row, int delta) {
    // A negative index means no attribute is chosen, so there is nothing for the value to apply
    // to. Skill rows have no such check.
    if (IsW8ItemAttributeRow(row) && GetRowIndex(row) < 0)
        return false;
    const int shown = GetRowValue(row);
    const int next = GetW8ItemRowRange(row).Clamp(shown + delta);
    if (next == shown)
        return false;
    const RowPlace& place = kRowPlaces[int(row)];
    Edit().Group(place.field, place.element).SetInt(W8IndexValueLayout::kValue, next);
    MarkModified();
    return true;
}

// ---- flags ----

bool CW8ItemEditController::HasFlag(W8ItemFlag flag) const {
    return (Get(kFlags) & flag) != 0;
}

void CW8ItemEditController::SetFlag(W8ItemFlag flag, bool on) {
    // Reads the whole flag value and changes one bit, so bits the editor does not show survive.
    const int flags = int(Get(kFlags));
    Set(kFlags, on ? flags | flag : flags & ~flag);
}

int CW8ItemEditController::GetType() const {
    return int(Get(kType));
}

// ---- fields picked from lists ----

void CW8ItemEditController::SetType(int type) {
    Set(kType, type);
}

void CW8ItemEditController::SetRange(int range) {
    Set(kRange, range);
}

void CW8ItemEditController::SetSlays(int monsterType) {
    Set(kSlays, monsterType);
}

void CW8ItemEditController::SetArmorMatter(int matter) {
    Set(kArmorMatter, matter);
}

void CW8ItemEditController::SetWeaponMatter(int matter) {
    Set(kWeaponMatter, matter);
}

void CW8ItemEditController::SetUsageSkill(int skill) {
    Set(kUsageSkill, std::int8_t(skill));
}

void CW8ItemEditController::SetArmorWeightClass(int weightClass) {
    Set(kArmorWeightClass, weightClass);
}

void CW8ItemEditController::SetSpellUsageType(int usage) {
    Set(kSpellUsageType, usage);
}

void CW8ItemEditController::SetChargesType(int type) {
    Set(kChargesType, type);
}

void CW8ItemEditController::SetCursed(bool cursed) {
    Set(kCursed, cursed ? 1 : 0);
}

void CW8ItemEditController::SetGender(bool male, bool female) {
    // Bits 0 and 1 are male and female; the rest is carried over. A stored 7 leaves 4 here, and
    // choosing male alone then gives 5.
    const int others = int(Get(kGenderMask)) & ~3;
    Set(kGenderMask, others | (male ? 1 : 0) | (female ? 2 : 0));
}

void CW8ItemEditController::SetRaceMask(std::int64_t mask) {
    Set(kRaceMask, mask);
}

void CW8ItemEditController::SetProfessionMask(std::int64_t mask) {
    Set(kProfessionMask, mask);
}

void CW8ItemEditController::SetSpell(int spell, int power) {
    Set(kSpell, std::max(spell, 0));
    Set(kSpellPower, kSpellPowerRange.Clamp(power));
}

void CW8ItemEditController::SetAppearance(int appearance) {
    Set(kAppearance, appearance);
}

void CW8ItemEditController::SetMissile(int missile) {
    Set(kMissile, kMissileRange.Clamp(missile));
}

void CW8ItemEditController::SetCraftItem(int slot, int item) {
    // Set takes the value before the element, so the slot goes last.
    Set(kCraftItems, item, slot);
}

bool CW8ItemEditController::IsArmorType() const {
    return GetType() >= kFirstArmorType && GetType() <= kLastArmorType;
}

bool CW8ItemEditController::IsHeldInHands() const {
    return IsItemWieldType(GameKind::W8, GetType());
}

// ---- names and links ----

std::wstring CW8ItemEditController::GetName() const {
    return GetText(kName);
}

void CW8ItemEditController::SetName(const std::wstring& name) {
    SetText(kName, name);
}

// Scans the stored records in order and returns the first match. The shown item is skipped, so an
// item never clashes with its own id.
int CW8ItemEditController::FindSourceItemIdHolder(int id) const {
    if (id <= 0)
        return -1;
    for (int item = 0; item < GetCount(); ++item) {
        const std::uint8_t* record = StoredRecord(item);
        if (item != m_index && record && RecordView(record, StoredLength(item)).GetInt(kSourceItemId) == id)
            return item;
    }
    return -1;
}

bool CW8ItemEditController::SetSourceItemId(int id, int& holder) {
    // Written on both outcomes: the item in the way on failure, -1 on success.
    holder = FindSourceItemIdHolder(id);
    if (holder >= 0)
        return false;
    Set(kSourceItemId, std::clamp(id, -1, 32766));
    return true;
}

bool CW8ItemEditController::CanPickAppearance() const {
    const int appearance = int(Get(kAppearance));
    return appearance >= 0 && appearance < kW8ModelCount;
}

// ---- description ----

std::wstring CW8ItemEditController::GetStoredDescription(int item) const {
    // The sign is tested before the cast, which would turn -1 into a huge position.
    return item >= 0 ? m_data.GetW8ItemDescriptions().GetText(std::size_t(item)) : std::wstring();
}

void CW8ItemEditController::SetDescription(const std::wstring& text) {
    if (text == m_description)
        return;
    m_description = text;
    // Kept apart from the modified mark, so Apply can tell a changed text from a changed record
    // and leaves the description list alone otherwise.
    m_descriptionChanged = true;
    MarkModified();
}

void CW8ItemEditController::Load(int item) {
    CW8RecordEditController::Load(item);
    // The text is not part of the record and has to be read separately. Any description not yet
    // applied is dropped here.
    m_description = GetStoredDescription(item);
    m_descriptionChanged = false;
}

bool CW8ItemEditController::Apply() {
    // When the record is refused, the text and its flag stay as they are, so a later Apply can
    // still store them.
    if (!CW8RecordEditController::Apply())
        return false;
    if (m_descriptionChanged) {
        // SetDirty comes last in the test below, so it is not called for padding when the entry
        // exists or the text is empty.
        W8TextList& list = m_data.GetW8ItemDescriptions();
        // An item past the end of the description list gets its entry when it first has a text.
        if (std::size_t(m_index) >= list.size() && !m_description.empty() &&
            m_store->SetDirty(W8DirtyFlag::ItemDescriptions))
            PadDescriptions(list, std::size_t(m_index) + 1);
        m_data.SetW8ItemDescription(m_index, m_description);
        m_descriptionChanged = false;
    }
    return true;
}

// ---- usage ----

std::vector<W8ItemUsage> CW8ItemEditController::FindUsage(CW8LevelStates* levels,
                                                          const W8EventLinkIndex* links) const {
    std::vector<W8ItemUsage> usage;
    if (!m_store)
        return usage;
    for (int loot = 0; loot < m_store->GetCount(W8Database::ItemTables); ++loot) {
        RecordView table(m_store->GetRecord(W8Database::ItemTables, loot),
                         m_store->GetRecordLength(W8Database::ItemTables, loot));
        for (int slot = 0; slot < W8LootTableLayout::kEntryCount; ++slot) {
            RecordView entry = table.Group(W8LootTableLayout::kEntries, slot);
            // The type must be checked as well as the item number, because a slot freed by
            // deletion keeps the number of the item it held.
            if (entry.GetInt(W8LootItemLayout::kItemTypePlusOne) != 0 &&
                entry.GetInt(W8LootItemLayout::kItem) == m_index) {
                // One row per table is enough, even if several of its slots hold the item.
                usage.push_back({kEntityLoot, loot, -1, 0, {}});
                break;
            }
        }
    }
    for (int level = 0; levels && level < levels->Count(); ++level) {
        const CW8LevelSTS* sts = levels->HasLevelSts(level) ? levels->GetLevelSts(level) : nullptr;
        if (!sts)
            continue;
        // Copies in one location are counted into a single row: three lying there give one row
        // with instances 3.
        int instances = 0;
        for (int i = 0; i < sts->ItemCount(); ++i)
            if (sts->GetField(sts->ItemOffset(i), W8StsItemLayout::kType) == m_index)
                ++instances;
        if (instances > 0)
            usage.push_back({kEntityLocation, level, -1, instances, {}});
    }
    for (int item = 0; item < GetCount(); ++item) {
        RecordView other(StoredRecord(item), StoredLength(item));
        if (item != m_index &&
            (other.GetInt(kCraftItems, 0) == m_index || other.GetInt(kCraftItems, 1) == m_index))
            usage.push_back({kEntityItem, item, -1, 0, {}});
    }
    // itemData packs two numbers: the low 16 bits are the index within the level, the high bits
    // the level. 0x00030012 means object 18 of level 3.
    if (links)
        for (const W8EventLinkRow& row : links->Rows(m_index, kEntityItem, true))
            usage.push_back({row.kind, int(row.itemData & 0xFFFF), int(row.itemData >> 16), 0,
                             row.texts.empty() ? std::wstring() : row.texts[0]});
    return usage;
}

// ---- record commands ----

void CW8ItemEditController::ResetCopiedLinks(RecordView item) {
    // Ids above 0 may have only one holder, so a copy must not keep the one of its source.
    item.SetInt(kSourceItemId, -1);
    item.SetInt(kCraftItems, -1, 0);
    item.SetInt(kCraftItems, -1, 1);
}

int CW8ItemEditController::CreateFrom(int source) {
    const int created = CW8RecordEditController::CreateFrom(source);
    if (created < 0)
        return -1;
    W8TextList& list = m_data.GetW8ItemDescriptions();
    // Pads even when there is no text, unlike Apply: new item 300 needs a list of 301 entries.
    if (list.size() < std::size_t(created) + 1 && m_store->SetDirty(W8DirtyFlag::ItemDescriptions))
        PadDescriptions(list, std::size_t(created) + 1);
    // Comes after the padding so that m_description is read from the new item's own entry.
    Load(created);
    return created;
}

bool CW8ItemEditController::RecreateFrom(int source) {
    if (!CW8RecordEditController::RecreateFrom(source))
        return false;
    // Passing through SetDescription makes the source's text a pending change, stored by the next
    // Apply.
    SetDescription(GetStoredDescription(source));
    return true;
}

bool CW8ItemEditController::Swap(int other) {
    const int shown = m_index;
    // SwapItemRecords comes last in the test, so it runs only with both positions checked, and
    // m_names is touched only after it succeeds.
    if (!IsUsable() || other < 0 || other >= GetCount() || !SwapItemRecords(m_data, shown, other))
        return false;
    if (shown != other) {
        std::swap(m_names[std::size_t(shown)], m_names[std::size_t(other)]);
        NameChanged(shown);
        NameChanged(other);
    }
    // The item that was on show is now stored at other, so loading that position keeps the same
    // item in view.
    Load(other);
    return true;
}
