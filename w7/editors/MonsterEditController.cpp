/*
 * Edits one W6/W7 monster on a working copy of its bytes. Load fills m_record, the setters write
 * straight into it and mark it modified, and Apply stores it once the target part chances add up.
 * Numbers go through FieldOf, which finds the field, and GetLimit, which gives the range; the
 * simpler fields go through Write without a range. CMonsterDamageReductionEdit is separate: it
 * changes its own copy of the signed values until the caller takes them with CopyTo.
 */
#include "w7/editors/MonsterEditController.h"

#include "app/GameData.h"
#include "browsers/MonsterRecords.h"
#include "browsers/RecordCreation.h"
#include "platform/FormatW.h"
#include "w7/maps/UsageScans.h"
#include "w7/maps/W7ScenarioRecords.h"
#include "w7/media/TextDatabase.h"

#include <algorithm>

namespace {

constexpr int kTargetParts = 5;
constexpr int kNoType = 50;

} // namespace

CMonsterEditController::CMonsterEditController(CGameData& data, std::function<bool(int)> isPatchApplied)
    : m_data(data), m_patch(std::move(isPatchApplied)) {
    if (!data.IsW6W7())
        return;
    m_game = data.GetGameKind();
    m_layout = data.GetW7Layout();
    // The copy is at least as large as the layout's record, so its fields fit even when the
    // store's records are shorter. Load and Apply therefore copy only the smaller of the two
    // sizes.
    const int size = std::max(data.GetRecordSize(W7Table::Monsters), W7Monster::kSize[int(m_layout)]);
    m_record.assign(std::size_t(size), 0);
    ReadNames(GetCount());
}

int CMonsterEditController::GetCount() const {
    return IsUsable() ? m_data.GetMonsterCount() : 0;
}

// ---- the record ----

void CMonsterEditController::Load(int monster) {
    if (!IsUsable())
        return;
    m_index = monster;
    // Clearing first keeps bytes of the previous monster from surviving behind a shorter stored
    // record, or when the store holds none at this index.
    std::fill(m_record.begin(), m_record.end(), std::uint8_t(0));
    if (const std::uint8_t* stored = m_data.GetMonster(monster))
        std::copy(
            stored,
            stored + std::min<std::size_t>(m_record.size(),
                                           std::size_t(std::max(m_data.GetRecordSize(W7Table::Monsters), 0))),
            m_record.begin());
    m_modified = false;
    m_badTargetSum = 0;
}

int CMonsterEditController::TargetPartSum() const {
    int sum = 0;
    for (int part = 0; part < kTargetParts; ++part)
        sum += Ref().Get(W7Monster::kTargetPartChances, part);
    return sum;
}

bool CMonsterEditController::Apply() {
    if (!IsUsable())
        return false;
    const int sum = TargetPartSum();
    // The chances must add up to 100 or all be unset. With 30, 30, 20, 10 and 5 the sum 95 is kept
    // in m_badTargetSum and nothing is stored.
    if (sum != 0 && sum != 100) {
        m_badTargetSum = sum;
        return false;
    }
    // Cleared before storing, so a failure with a zero sum means the store refused the record, not
    // that the chances were wrong.
    m_badTargetSum = 0;
    const std::size_t size = std::size_t(std::max(m_data.GetRecordSize(W7Table::Monsters), 0));
    if (!m_data.SetMonsterRecord(m_index, m_record.data(), std::min(size, m_record.size())))
        return false;
    TakeAppliedName();
    m_modified = false;
    return true;
}

// Copies another monster's stored bytes but keeps m_index, so the next Apply writes them over the
// shown monster. Nothing reaches the store before that.
bool CMonsterEditController::RecreateFrom(int source) {
    const std::uint8_t* stored = IsUsable() ? m_data.GetMonster(source) : nullptr;
    if (!stored)
        return false;
    const std::size_t size = std::size_t(std::max(m_data.GetRecordSize(W7Table::Monsters), 0));
    std::copy(stored, stored + std::min(size, m_record.size()), m_record.begin());
    m_modified = true;
    return true;
}

// On failure the shown monster and its edits stay as they are. On success the new monster is
// loaded and replaces unsaved changes.
int CMonsterEditController::CreateFrom(int source) {
    if (!IsUsable())
        return -1;
    const int created = NewMonsterFrom(m_data, source);
    if (created < 0)
        return -1;
    // Names stay indexed by monster, also for monsters another editor added meanwhile.
    CatchUpNames(GetCount(), false);
    Load(created);
    return created;
}

// ---- indicators ----

bool CMonsterEditController::IsSummonedBySpell() const {
    if (!IsUsable())
        return false;
    std::vector<int> spells;
    FindMonsterUsages(CGameDataScenarioRecords(m_data), m_index, spells);
    // Only the spells collected by the scan decide the answer.
    return !spells.empty();
}

bool CMonsterEditController::IsBuiltInCompanion() const {
    return IsUsable() && IsGameInternalMonster(m_game, m_index);
}

// ---- numbers ----

const W7Field* CMonsterEditController::FieldOf(MonsterNumber number, int element, W7RecordRef& ref) const {
    // Both GetNumber and SetNumber find their field here. The caller passes a ref to the whole
    // record, which may come back pointing at a part of it.
    switch (number) {
    case MonsterNumber::Experience:
        return &W7Monster::kExperience;
    case MonsterNumber::Initiative:
        return &W7Monster::kInitiative;
    case MonsterNumber::FleeChance:
        return &W7Monster::kFleeChance;
    case MonsterNumber::AttacksPerRound:
        return &W7Monster::kAttacksPerRound;
    case MonsterNumber::SwingsPerAttack:
        return &W7Monster::kSwingsPerAttack;
    case MonsterNumber::EvasionAC:
        return &W7Monster::kEvasionAC;
    case MonsterNumber::HpRegen:
        return &W7Monster::kHpRegen;
    case MonsterNumber::Attribute:
        return &W7Monster::kAttributes;
    case MonsterNumber::CompanionChance:
        return &W7Monster::kCompanionChances;
    case MonsterNumber::SpellChance:
        return &W7Monster::kSpellChance;
    case MonsterNumber::SpecialAttackChance:
        return &W7Monster::kSpecialAttackChance;
    case MonsterNumber::MissChance:
        // The miss chance lies inside an attack, so ref moves to that attack's slot. The element
        // is used up by this, which is why the callers then address the field with element 0.
        ref = ref.Sub(W7Monster::kAttacks, element);
        return &W7MonsterAttack::kMissChance;
    case MonsterNumber::TargetPartChance:
        return &W7Monster::kTargetPartChances;
    case MonsterNumber::Resistance:
        return &W7Monster::kResistances;
    case MonsterNumber::Picture:
        return &W7Monster::kPicture;
    case MonsterNumber::Sound:
        return &W7Monster::kSound;
    case MonsterNumber::WanderNpc:
        return &W7Monster::kWanderNpc;
    }
    return nullptr;
}

MonsterLimit CMonsterEditController::GetLimit(MonsterNumber number) const {
    switch (number) {
    case MonsterNumber::Experience:
        return {0, 8000000};
    case MonsterNumber::Initiative:
        return {4, 90};
    case MonsterNumber::AttacksPerRound:
        return {1, 4};
    case MonsterNumber::SwingsPerAttack:
        // The patch raises the most swings from 4 to 20; it is asked on each call, so the range
        // follows its current state.
        return {1, Patch(kPatchManySwings) ? 20 : 4};
    case MonsterNumber::EvasionAC:
        return {-99, 15};
    case MonsterNumber::HpRegen:
        return {-128, 127};
    case MonsterNumber::Attribute:
        return {2, 90};
    case MonsterNumber::MissChance:
        return {-125, 125};
    case MonsterNumber::Resistance:
        return {0, 251};
    case MonsterNumber::Picture:
    case MonsterNumber::Sound:
        return {0, 99};
    case MonsterNumber::WanderNpc:
        // -1 stands for no NPC, and WanderNpcText shows it as empty.
        return {-1, 100};
    case MonsterNumber::FleeChance:
    case MonsterNumber::CompanionChance:
    case MonsterNumber::SpellChance:
    case MonsterNumber::SpecialAttackChance:
    case MonsterNumber::TargetPartChance:
        break;
    }
    // The plain percentages share this range.
    return {0, 100};
}

int CMonsterEditController::GetNumber(MonsterNumber number, int element) const {
    W7RecordRef ref = Ref();
    const W7Field* field = FieldOf(number, element, ref);
    // A field or element the layout does not have reads as 0 instead of reaching outside the
    // record.
    if (!field || !ref.Has(*field, number == MonsterNumber::MissChance ? 0 : element))
        return 0;
    const int value = ref.Get(*field, number == MonsterNumber::MissChance ? 0 : element);
    // W7 Gold stores sounds one higher than they are shown: stored 5 reads as 4. Zero stays zero,
    // so stored 0 and stored 1 both show as 0.
    if (number == MonsterNumber::Sound && m_game == GameKind::W7Gold && value > 0)
        return value - 1;
    return value;
}

// Returns the clamped number as shown, not as stored, so a caller can put it back into its
// control. A field the layout lacks gives 0 and changes nothing.
int CMonsterEditController::SetNumber(MonsterNumber number, int value, int element) {
    W7RecordRef ref = Ref();
    const W7Field* field = FieldOf(number, element, ref);
    const int fieldElement = number == MonsterNumber::MissChance ? 0 : element;
    if (!field || !ref.Has(*field, fieldElement))
        return 0;
    const MonsterLimit limit = GetLimit(number);
    const int kept = std::clamp(value, limit.low, limit.high);
    int stored = kept;
    // Reverses the shift in GetNumber: a shown 4 is stored as 5, while 0 is stored unshifted.
    if (number == MonsterNumber::Sound && m_game == GameKind::W7Gold && kept > 0)
        stored = kept + 1;
    if (ref.Get(*field, fieldElement) != stored) {
        ref.Set(*field, stored, fieldElement);
        MarkModified();
    }
    return kept;
}

bool CMonsterEditController::Spin(MonsterNumber number, bool up, int element) {
    const int before = GetNumber(number, element);
    int step = up ? 1 : -1;
    // A lower evasion is the upward direction here, so spinning up subtracts one.
    if (number == MonsterNumber::EvasionAC)
        step = -step;
    const bool wasModified = m_modified;
    // The mark is cleared for a moment to learn whether SetNumber changed anything, then joined
    // with its earlier state so that older edits still count. At the end of a range nothing
    // changes and the result is false.
    m_modified = false;
    SetNumber(number, before + step, element);
    const bool changed = m_modified;
    m_modified = wasModified || changed;
    return changed;
}

// ---- other fields ----

void CMonsterEditController::Write(const W7Field& field, int value, int element) {
    // Fields missing from the layout are skipped silently and an equal value does not mark the
    // record. There is no clamping, so the caller must pass a value the field can hold.
    W7RecordRef ref = Ref();
    if (ref.Has(field, element) && ref.Get(field, element) != value) {
        ref.Set(field, value, element);
        MarkModified();
    }
}

// Shows the name from the working copy, including edits not applied yet; StoredNameOf reads the
// store instead.
std::wstring CMonsterEditController::DisplayName(int element) const {
    return FormatRecordName(GetName(element), m_data.GetGameLanguage());
}

std::wstring CMonsterEditController::StoredNameOf(int monster, int element) const {
    // An unusable store or a missing monster gives an empty name.
    const std::uint8_t* record = IsUsable() ? m_data.GetMonster(monster) : nullptr;
    if (!record)
        return {};
    return FormatRecordName(
        W7RecordRef(record, m_record.size(), m_layout).GetText(W7Monster::kNames, element),
        m_data.GetGameLanguage());
}

void CMonsterEditController::SetName(int element, const std::string& name) {
    if (GetName(element) != name) {
        Ref().SetText(W7Monster::kNames, name, element);
        MarkModified();
    }
}

// Marks the record modified without comparing, even when the same dice are set again.
void CMonsterEditController::SetDice(const W7Field& field, const DiceValue& dice) {
    Ref().SetDice(field, dice);
    MarkModified();
}

void CMonsterEditController::SetType(int type) {
    Write(W7Monster::kType, type);
}
void CMonsterEditController::SetSex(int sex) {
    Write(W7Monster::kSex, sex);
}
void CMonsterEditController::SetAlliance(int alliance) {
    Write(W7Monster::kAlliance, alliance);
}
void CMonsterEditController::SetSpecialAttack(int attack) {
    Write(W7Monster::kSpecialAttack, attack);
}

void CMonsterEditController::SetAttackRange(int attack, int range) {
    W7RecordRef slot = Ref().Sub(W7Monster::kAttacks, attack);
    // An attack slot that does not exist and a negative range are both ignored.
    if (slot.IsValid() && range >= 0 && slot.Get(W7MonsterAttack::kRange) != range) {
        slot.Set(W7MonsterAttack::kRange, range);
        MarkModified();
    }
}

void CMonsterEditController::SetAttackSlays(int attack, int type) {
    W7RecordRef slot = Ref().Sub(W7Monster::kAttacks, attack);
    // A negative type means that the attack slays nothing special, which the record stores as 50.
    // Layouts without this field are left alone.
    if (type < 0)
        type = kNoType;
    if (slot.IsValid() && slot.Has(W7MonsterAttack::kSlays) && slot.Get(W7MonsterAttack::kSlays) != type) {
        slot.Set(W7MonsterAttack::kSlays, type);
        MarkModified();
    }
}

void CMonsterEditController::SetFlag(int bit, bool on) {
    const int flags = Ref().Get(W7Monster::kFlags);
    // Only the given bit changes: flags 5 with bit 1 switched on become 7, and with bit 2 switched
    // off become 1. Write marks the record only if the result differs.
    Write(W7Monster::kFlags, on ? flags | 1 << bit : flags & ~(1 << bit));
}

void CMonsterEditController::SetNpcIncident(int incident) {
    Write(W7Monster::kNpcIncident, incident);
}

void CMonsterEditController::SetLoot(int loot) {
    // Both loot fields must hold the same index. They are compared before being written, since
    // afterwards no difference could be seen; a record whose two fields disagree counts as changed
    // even if the first already matches.
    const bool changed = Ref().Get(W7Monster::kLoot) != loot || Ref().Get(W7Monster::kLootCopy) != loot;
    Ref().Set(W7Monster::kLoot, loot);
    Ref().Set(W7Monster::kLootCopy, loot);
    if (changed)
        MarkModified();
}

void CMonsterEditController::SetCompanion(int companion, int monster) {
    // The companion selects the element and the monster is the value written there.
    Write(W7Monster::kCompanions, monster, companion);
}

// ---- texts ----

std::wstring CMonsterEditController::ChanceText(int value) {
    // A zero chance shows as an empty text rather than 0%.
    return value == 0 ? std::wstring() : vl::FormatW(L"%i%%", value);
}

std::wstring CMonsterEditController::EvasionText() const {
    const int value = Ref().Get(W7Monster::kEvasionAC);
    // Positive values get a plus sign, so 5 shows as +5 and -3 as -3, while zero stays without a
    // sign.
    return vl::FormatW(value == 0 ? L"%i" : L"%+i", value);
}

int CMonsterEditController::EvasionSign() const {
    const int value = Ref().Get(W7Monster::kEvasionAC);
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

std::wstring CMonsterEditController::WanderNpcText() const {
    // W6 shows no wander NPC, so its field is not even read.
    if (IsW6())
        return {};
    const int value = Ref().Get(W7Monster::kWanderNpc);
    return value == -1 ? std::wstring() : vl::FormatW(L"%i", value);
}

std::wstring CMonsterEditController::GroupedNumber(int value) {
    // The sign is taken off first so that it does not count as a digit when the groups are formed,
    // and is put back at the end.
    std::wstring digits = vl::FormatW(L"%i", value < 0 ? -value : value);
    std::wstring grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in wherever a multiple of three digits is left: 8000000 becomes 8 000 000.
        // The test on i keeps 123456 from starting with a space.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += L' ';
        grouped += digits[i];
    }
    return value < 0 ? L"-" + grouped : grouped;
}

// ---- damage reduction ----

CMonsterDamageReductionEdit::CMonsterDamageReductionEdit(const std::int8_t* values, int count,
                                                         bool damageReduction)
    : m_values(values, values + std::max(count, 0)), m_damageReduction(damageReduction) {}

std::wstring CMonsterDamageReductionEdit::ValueText(int mode) const {
    const int value = Value(mode);
    return value == 0 ? std::wstring() : FormatMonsterModifierValue(value, m_damageReduction);
}

// The first selected row that exists supplies the starting value for the whole selection. With no
// such row, value is left untouched.
bool CMonsterDamageReductionEdit::StartValue(const std::vector<int>& selected, int& value) const {
    for (int row : selected)
        if (row >= 0 && row < Count()) {
            value = Value(row);
            return true;
        }
    return false;
}

void CMonsterDamageReductionEdit::Change(const std::vector<int>& selected, int value) {
    // Clamping comes before the narrowing to one signed byte: 200 is kept as 100, where the bare
    // cast would give -56. The same value goes to every selected row that exists.
    const std::int8_t kept = std::int8_t(std::clamp(value, -100, 100));
    for (int row : selected)
        if (row >= 0 && row < Count())
            m_values[std::size_t(row)] = kept;
}

// The target must have room for as many values as the constructor was given, because no size is
// passed.
void CMonsterDamageReductionEdit::CopyTo(std::int8_t* target) const {
    std::copy(m_values.begin(), m_values.end(), target);
}
