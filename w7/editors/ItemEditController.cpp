/*
 * Edits one item record in a working copy that Load fills from the store and Apply writes back.
 * Setters change the copy through Edit and mark it modified, while getters read it through View or
 * the accessors that depend on the game. Two kinds of change skip the copy and reach the store at
 * once: the weapon skill of a picture, kept in the game programs' tables, and swapping two items,
 * which exchanges their records and then the references to them. The name list is indexed by item
 * number and must follow every creation and swap.
 */
#include "w7/editors/ItemEditController.h"

#include "app/GameData.h"
#include "browsers/ItemAccessors.h"
#include "browsers/ItemTexts.h"
#include "browsers/RecordCreation.h"
#include "w7/editors/ItemEditRules.h"
#include "w7/editors/StartingItemTables.h"
#include "w7/maps/W7ScenarioRecords.h"
#include "w7/media/TextDatabase.h"
#include "w7/programs/W7GameTables.h"

#include <algorithm>
#include <utility>

namespace {

// The field is held by reference, so it must outlive the table, as the W7Item constants do.
struct NumberRule {
    ItemNumber number;
    const W7Field& field;
    ItemLimit limit;
};
// Price in gold, weight in tenths of a pound, reload count in shots.
const NumberRule kNumberRules[] = {
    {ItemNumber::Price, W7Item::kPrice, {0, 4000000}},
    {ItemNumber::Weight, W7Item::kWeight, {0, 2500}},
    {ItemNumber::ReloadCount, W7Item::kReloadCount, {0, 50}},
};

struct StepRule {
    ItemStep step;
    const W7Field& field; // the regeneration goes through its accessor instead
    ItemLimit limit;
};
const StepRule kStepRules[] = {
    {ItemStep::Regeneration, W7Item::kRegeneration, {-5, 5}},
    {ItemStep::ArmorClass, W7Item::kArmorClass, {-20, 20}},
    {ItemStep::ToHit, W7Item::kToHit, {-10, 10}},
    {ItemStep::Initiative, W7Item::kInitiative, {-20, 20}},
    {ItemStep::Curio, W7Item::kCurio, {0, 20}},
};

const NumberRule& RuleOf(ItemNumber number) {
    // The enumerator's value is the row index and the row's own number is not compared, so rows
    // must stand in the order of the enum.
    return kNumberRules[int(number)];
}

const StepRule& RuleOf(ItemStep step) {
    // Same rule as for the numbers: the order of kStepRules must match the order of ItemStep.
    return kStepRules[int(step)];
}

constexpr int kReadableUsage = 2;
constexpr int kReloadableType = 3;
constexpr int kFirstTypeWithoutSkill = 4;
// Types 4 to 10 train no weapon skill; lower and higher types do.
constexpr int kLastTypeWithoutSkill = 10;
constexpr int kWeaponrySkills = 10;
constexpr int kW7ExtraWeaponSkill = 18;

} // namespace

ItemLimit GetItemNumberLimit(ItemNumber number) {
    return RuleOf(number).limit;
}

ItemLimit GetItemStepLimit(ItemStep step) {
    return RuleOf(step).limit;
}

CItemEditController::CItemEditController(CGameData& data) : m_data(data) {
    if (!data.IsW6W7())
        return;
    m_game = data.GetGameKind();
    m_layout = data.GetW7Layout();
    // The working copy has exactly the store's record size, which is why copies and comparisons
    // below use m_record.size() on stored records too. A negative size becomes an empty record.
    m_record.assign(std::size_t(std::max(data.GetRecordSize(W7Table::Items), 0)), 0);
    ReadNames(data.GetItemCount());
}

W7RecordRef CItemEditController::View() const {
    return W7RecordRef(m_record.data(), m_record.size(), m_layout);
}

W7RecordRef CItemEditController::Edit() {
    return W7RecordRef(m_record.data(), m_record.size(), m_layout);
}

// Marks the record modified even when the value is the same, unlike Step, which reports and marks
// real changes only.
void CItemEditController::SetField(const W7Field& field, int value) {
    Edit().Set(field, value);
    m_modified = true;
}

// ---- the record ----

void CItemEditController::Load(int item) {
    if (!IsUsable())
        return;
    m_index = item;
    if (const std::uint8_t* stored = m_data.GetItem(item))
        std::copy(stored, stored + m_record.size(), m_record.begin());
    m_modified = false;
}

bool CItemEditController::Apply() {
    if (!IsUsable() || !m_data.SetItemRecord(m_index, m_record.data(), m_record.size()))
        return false;
    TakeAppliedName();
    m_modified = false;
    return true;
}

// ---- names ----

std::wstring CItemEditController::StoredNameOf(int item) const {
    const std::uint8_t* record = m_data.GetItem(item);
    if (!record)
        return {};
    return FormatRecordName(W7RecordRef(record, m_record.size(), m_layout).GetText(W7Item::kName),
                            m_data.GetGameLanguage());
}

std::wstring CItemEditController::GetName() const {
    return FormatRecordName(GetStoredName(), m_data.GetGameLanguage());
}

std::string CItemEditController::GetStoredName() const {
    return View().GetText(W7Item::kName);
}

bool CItemEditController::CatchUpWithStore() {
    if (!IsUsable())
        return false;
    // Names are brought up to date before the check for pending edits, so the list follows other
    // editors even while this record is modified.
    CatchUpNames(m_data.GetItemCount(), true);
    if (m_modified)
        return false;
    const std::uint8_t* stored = m_data.GetItem(m_index);
    // Equal bytes need no reload; the false result tells the caller that the shown record is still
    // current.
    if (!stored || std::equal(m_record.begin(), m_record.end(), stored))
        return false;
    Load(m_index);
    return true;
}

// ---- fields ----

void CItemEditController::SetName(const std::string& name) {
    Edit().SetText(W7Item::kName, name);
    m_modified = true;
}

void CItemEditController::SetType(int type) {
    SetField(W7Item::kType, type);
}

void CItemEditController::SetInventoryAction(int action) {
    SetField(W7Item::kInventoryAction, action);
}

void CItemEditController::SetSlays(int monsterType) {
    SetField(W7Item::kSlays, monsterType);
}

void CItemEditController::SetRange(int range) {
    SetField(W7Item::kRange, range);
}

void CItemEditController::SetSpecialUsage(int usage) {
    SetField(W7Item::kSpecialUsage, usage);
}

void CItemEditController::SetBt3E(int typed) {
    SetField(W7Item::kBt3E, StoreSignedByte(typed));
}

void CItemEditController::SetCursed(bool cursed) {
    SetField(W7Item::kCursed, cursed ? 1 : 0);
}

void CItemEditController::SetGender(bool male, bool female) {
    // Bit 1 is male and bit 2 female, so both together store 3 and neither stores 0.
    SetField(W7Item::kGender, (female ? 2 : 0) + (male ? 1 : 0));
}

void CItemEditController::SetRaceMask(int mask) {
    SetField(W7Item::kRaceMask, mask);
}

void CItemEditController::SetProfessionMask(int mask) {
    SetField(W7Item::kProfessionMask, mask);
}

bool CItemEditController::HasFlag(ItemFlag flag) const {
    return (Get(W7Item::kFlags) & flag) != 0;
}

void CItemEditController::SetFlag(ItemFlag flag, bool on) {
    const int flags = Get(W7Item::kFlags);
    SetField(W7Item::kFlags, on ? flags | flag : flags & ~flag);
}

int CItemEditController::GetStep(ItemStep step) const {
    // The regeneration is read and written by accessors that take the game into account; using the
    // field from kStepRules would bypass them.
    if (step == ItemStep::Regeneration)
        return GetItemRegeneration(m_game, m_record.data());
    return Get(RuleOf(step).field);
}

bool CItemEditController::Step(ItemStep step, int delta) {
    if (!IsUsable())
        return false;
    const ItemLimit limit = RuleOf(step).limit;
    const int old = GetStep(step);
    // Curio 19 with a delta of 5 ends at 20. Another step up then changes nothing, returns false
    // and leaves the modified mark alone.
    const int value = std::clamp(old + delta, limit.low, limit.high);
    if (value == old)
        return false;
    if (step == ItemStep::Regeneration)
        SetItemRegeneration(m_game, m_record.data(), value);
    else
        Edit().Set(RuleOf(step).field, value);
    m_modified = true;
    return true;
}

int CItemEditController::GetNumber(ItemNumber number) const {
    const NumberRule& rule = RuleOf(number);
    // Only the returned number is clamped: a stored weight of 3000 reads as 2500, but the record
    // keeps 3000 until SetNumber is called.
    return std::clamp(Get(rule.field), rule.limit.low, rule.limit.high);
}

void CItemEditController::SetNumber(ItemNumber number, int value) {
    const NumberRule& rule = RuleOf(number);
    SetField(rule.field, std::clamp(value, rule.limit.low, rule.limit.high));
}

void CItemEditController::SetDice(const W7Field& dice, const DiceValue& value) {
    Edit().SetDice(dice, value);
    m_modified = true;
}

void CItemEditController::SetSpell(int spell, int power) {
    W7RecordRef item = Edit();
    // A negative spell means none and clears both fields: spell -1 with power 5 stores 0 and 0.
    item.Set(W7Item::kSpell, std::max(spell, 0));
    item.Set(W7Item::kSpellPower, spell < 0 ? 0 : power);
    m_modified = true;
}

int CItemEditController::GetSpecialPower() const {
    return MapSpecialPowerCode(m_game, Get(W7Item::kSpecialPower));
}

void CItemEditController::SetSpecialPower(int code) {
    // Keeps the low eight bits, so a code of -1 is stored as 255.
    SetField(W7Item::kSpecialPower, code & 0xFF);
}

int CItemEditController::GetPicture() const {
    return GetItemIconIndex(m_game, m_record.data());
}

void CItemEditController::SetPicture(int picture) {
    SetItemIconIndex(m_game, m_record.data(), picture);
    m_modified = true;
}

void CItemEditController::SetTextCode(std::uint16_t code) {
    SetField(W7Item::kTextCode, code);
}

std::uint8_t* CItemEditController::AttackEffectBytes() {
    // The pointer leads straight into the working copy, so bytes written through it go to the
    // store with the next Apply. This call does not set m_modified itself.
    return Edit().Bytes(W7Item::kAttackEffects);
}

std::uint8_t* CItemEditController::EffectStrengthByte() {
    return Edit().Bytes(W7Item::kEffectStrength);
}

// ---- which controls apply ----

bool CItemEditController::IsReloadableType() const {
    // Never true in W6, whatever the item's type.
    return !IsW6() && Get(W7Item::kType) == kReloadableType;
}

bool CItemEditController::TrainsWeaponSkill() const {
    const int type = Get(W7Item::kType);
    return type < kFirstTypeWithoutSkill || type > kLastTypeWithoutSkill;
}

bool CItemEditController::IsWieldable() const {
    return IsItemWieldType(m_game, Get(W7Item::kType));
}

bool CItemEditController::IsReadable() const {
    return Get(W7Item::kSpecialUsage) == kReadableUsage;
}

// ---- the weapon skill of the picture ----

std::vector<int> CItemEditController::GetWeaponSkillChoices() const {
    std::vector<int> skills;
    for (int i = 0; i < kWeaponrySkills; ++i)
        skills.push_back(i);
    // W6 offers skills 0 to 9; the other games add 18, which does not follow on from them, so a
    // position in this list is not always the skill number.
    if (!IsW6())
        skills.push_back(kW7ExtraWeaponSkill);
    return skills;
}

namespace {

// The picture table of the game programs when it was read; the skills are left alone otherwise.
W7GameTables* PictureSkillTable(const CGameData& data) {
    W7GameTables* tables = data.GetGameTables();
    // Tables that exist but whose picture skills are not editable count as absent, so the callers
    // need to test one pointer only.
    return tables && tables->IsEditable(kTablePictureSkills) ? tables : nullptr;
}

} // namespace

bool CItemEditController::CanPickWeaponSkill() const {
    return TrainsWeaponSkill() && PictureSkillTable(m_data);
}

int CItemEditController::GetPictureWeaponSkill() const {
    const W7GameTables* tables = PictureSkillTable(m_data);
    // The skill belongs to the picture, not to the item; -1 means the table cannot be used.
    return tables ? tables->GetPictureWeaponSkill(GetPicture()) : -1;
}

bool CItemEditController::SetPictureWeaponSkill(int skill) {
    W7GameTables* tables = PictureSkillTable(m_data);
    if (!tables)
        return false;
    // Takes effect in the store's tables at once, without Apply, and holds for all items that show
    // this picture. m_modified stays unchanged because the item record is not touched.
    tables->SetPictureWeaponSkill(GetPicture(), skill);
    return true;
}

// ---- record commands ----

int CItemEditController::CreateFrom(int source) {
    if (!IsUsable())
        return -1;
    const int created = NewItemFrom(m_data, source);
    if (created < 0)
        return -1;
    // Another editor may have added items since the names were read: each item up to the new one gets
    // its name, so names stay indexed by item.
    m_modified = false;
    // Works only after m_modified is cleared, since pending edits would stop the reload; those
    // edits are given up here, as Load replaces the working copy anyway.
    CatchUpWithStore();
    Load(created);
    return created;
}

bool CItemEditController::RecreateFrom(int source) {
    const std::uint8_t* stored = IsUsable() ? m_data.GetItem(source) : nullptr;
    if (!stored)
        return false;
    // m_index stays, so the source's contents become pending edits of the current item.
    std::copy(stored, stored + m_record.size(), m_record.begin());
    m_modified = true;
    return true;
}

// Changes nothing, so it can be asked before the user confirms; Swap asks it again before acting.
ItemSwapCheck CItemEditController::CheckSwap(int other) const {
    ItemSwapCheck check;
    const int a = m_index;
    // Item 0 stands for "no item" and matches every reference in the scans; swapping with it, or an item
    // with itself, is refused.
    if (!IsUsable() || a == 0 || other <= 0 || other == a || other >= int(m_names.size()))
        return check;
    CGameDataScenarioRecords records(m_data);
    const ItemSwapReferences refs = CollectItemSwapReferences(records, a, other);
    if (!refs.unfitScripts.empty()) {
        check.verdict = ItemSwapCheck::Verdict::DoesNotFit;
        // The larger of the two numbers is the one reported: for items 40 and 300 that is 300.
        check.unfitItem = std::max(a, other);
        return check;
    }
    check.verdict = ItemSwapCheck::Verdict::Possible;
    // Loot references and theft events of NPCs do not prevent the swap; they only set this flag
    // for the caller to report.
    check.leavesLoot = !refs.loot.empty() || refs.npcTheftEvents > 0;
    if (!IsW6()) {
        W7StartingItemTables starting;
        const bool haveTables = GetStartingItemTables(m_data, starting);
        // The starting item tables are passed as null when they could not be read, and the check
        // then runs on the scenario records alone. W6 skips this step.
        check.usedByGamePrograms =
            ItemsUsedByGamePrograms(records, haveTables ? &starting : nullptr, a, other);
    }
    return check;
}

bool CItemEditController::Swap(int other) {
    const int a = m_index;
    // Repeated here so that a caller who did not ask first, or asked before the data changed,
    // cannot start a refused swap.
    if (CheckSwap(other).verdict != ItemSwapCheck::Verdict::Possible)
        return false;
    if (!SwapItemRecords(m_data, a, other))
        return false;
    CGameDataScenarioRecords records(m_data);
    // The records have already changed places, so the references must follow or they would point
    // to the wrong items. Exchanging the same pair a second time restores the first state.
    if (!SwapItemReferences(records, a, other)) {
        SwapItemRecords(m_data, a, other); // the records go back: no half-done swap
        return false;
    }
    // The names change places with their records, and both entries are announced because both now
    // read differently.
    std::swap(m_names[std::size_t(a)], m_names[std::size_t(other)]);
    NameChanged(a);
    NameChanged(other);
    // The item shown so far now has the number other, so loading that number keeps the same item
    // in the editor.
    Load(other);
    return true;
}
