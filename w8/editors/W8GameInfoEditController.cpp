/*
 * Gives range-checked access to the class, race and skill tables, which are kept as raw bytes.
 * Most accessors check row and column, turn them into one flat position and pass it to GetInt or
 * SetInt, which find the bytes through Table. The experience group and magic school tables hold
 * one byte per class and are reached directly. m_present, filled by the constructor, decides
 * whether a table can be used at all; m_changed is set when a value really differs, and Save
 * writes the marked tables and clears the marks of those that were written.
 */
#include "w8/editors/W8GameInfoEditController.h"

#include "app/EditorDataFiles.h"
#include "platform/ByteOrder.h"

#include <cstring>

namespace {

using T = W8GameInfo;

// Indexed by int(W8SkillField), so the order must match that enum. These are byte offsets, divided
// by 4 where an int position is needed.
constexpr int kSkillFieldOffsets[] = {int(SkillAttrsRecord::kSkillGroup), int(SkillAttrsRecord::kImportMode),
                                      int(SkillAttrsRecord::kAttribute1), int(SkillAttrsRecord::kAttribute2)};
// The distance from one skill record to the next, counted in 32-bit values.
constexpr int kSkillRecordInts = int(SkillAttrsRecord::kSize / 4);
constexpr int kSchoolBits = 0x0F;

// Both ends are allowed, which is why callers pass a count minus 1.
bool Within(int value, int low, int high) {
    return value >= low && value <= high;
}

bool ValidClass(int c) {
    return Within(c, 0, kW8InfoClassCount - 1);
}

bool ValidRace(int r) {
    return Within(r, 0, kW8InfoRaceCount - 1);
}

} // namespace

// For the skill table only its presence is noted; its slot in m_tables stays empty, because Table
// fetches the shared copy instead.
CW8GameInfoEditController::CW8GameInfoEditController(vl::MessageAsk ask) : m_ask(std::move(ask)) {
    for (int t = 0; t < kW8GameInfoTableCount; ++t) {
        if (T(t) == T::Skills) {
            m_present[std::size_t(t)] = GetSkillsAttrsData(m_ask) != nullptr;
            continue;
        }
        const W8GameInfoTable& info = GetW8GameInfoTable(T(t));
        m_present[std::size_t(t)] = ReadEditorDataFile(info.name, info.size, m_tables[std::size_t(t)], m_ask);
    }
}

bool CW8GameInfoEditController::Has(W8GameInfo table) const {
    return Table(table) != nullptr;
}

// The single gate to the bytes: an absent table gives null, on which GetInt returns 0 and the
// setters return false. Edits to the skill table through this pointer change the shared copy
// before any Save.
std::vector<std::uint8_t>* CW8GameInfoEditController::Table(W8GameInfo table) {
    if (!m_present[std::size_t(table)])
        return nullptr;
    return table == T::Skills ? GetSkillsAttrsData(m_ask) : &m_tables[std::size_t(table)];
}

// Reuses the lookup above; the pointer becomes const again on return, so const methods cannot
// write through it.
const std::vector<std::uint8_t>* CW8GameInfoEditController::Table(W8GameInfo table) const {
    return const_cast<CW8GameInfoEditController*>(this)->Table(table);
}

// The index counts 32-bit values, not bytes: index 3 covers bytes 12 to 15 and needs a table of at
// least 16 bytes. Negative values are refused before the cast, which would turn them into huge
// positions.
std::int32_t CW8GameInfoEditController::GetInt(W8GameInfo table, int index) const {
    const std::vector<std::uint8_t>* bytes = Table(table);
    if (!bytes || index < 0 || std::size_t(index) * 4 + 4 > bytes->size())
        return 0;
    return std::int32_t(vl::LoadU32(bytes->data() + std::size_t(index) * 4));
}

// True means the table now holds the value, even if it already did; only a real difference marks
// the table as changed.
bool CW8GameInfoEditController::SetInt(W8GameInfo table, int index, std::int32_t value) {
    std::vector<std::uint8_t>* bytes = Table(table);
    if (!bytes || index < 0 || std::size_t(index) * 4 + 4 > bytes->size())
        return false;
    if (GetInt(table, index) != value) {
        vl::StoreU32(bytes->data() + std::size_t(index) * 4, std::uint32_t(value));
        m_changed[std::size_t(table)] = true;
    }
    return true;
}

// ---- classes ----

int CW8GameInfoEditController::GetClassAttribute(int c, int a) const {
    // One row of seven attributes per class: class 2, attribute 3 is at 2 * 7 + 3 = 17. The column
    // must be checked here, since attribute 7 of class 0 would land on attribute 0 of class 1,
    // still inside the table and so not caught by GetInt.
    return ValidClass(c) && Within(a, 0, kW8InfoAttributeCount - 1)
               ? GetInt(T::ClassAttributes, c * kW8InfoAttributeCount + a)
               : 0;
}

bool CW8GameInfoEditController::SetClassAttribute(int c, int a, int value) {
    return ValidClass(c) && Within(a, 0, kW8InfoAttributeCount - 1) && Within(value, 0, 90) &&
           SetInt(T::ClassAttributes, c * kW8InfoAttributeCount + a, value);
}

// This table is laid out the other way round, with a row per skill and a column per class: skill 3
// of class 2 is at 3 * 15 + 2 = 47.
bool CW8GameInfoEditController::ClassHasSkill(int c, int skill) const {
    return ValidClass(c) && Within(skill, 0, kW8InfoClassSkillRows - 1) &&
           GetInt(T::ClassSkills, skill * kW8InfoClassCount + c) != 0;
}

bool CW8GameInfoEditController::SetClassSkill(int c, int skill, bool has) {
    return ValidClass(c) && Within(skill, 0, kW8InfoClassSkillRows - 1) &&
           SetInt(T::ClassSkills, skill * kW8InfoClassCount + c, has ? 1 : 0);
}

int CW8GameInfoEditController::GetBonusSkill(int c) const {
    return ValidClass(c) ? GetInt(T::ClassBonusSkill, c) : -1;
}

bool CW8GameInfoEditController::SetBonusSkill(int c, int skill) {
    return ValidClass(c) && Within(skill, -1, kW8InfoSkillCount - 1) && SetInt(T::ClassBonusSkill, c, skill);
}

int CW8GameInfoEditController::GetProfessionalSkill(int c, int slot) const {
    return ValidClass(c) && Within(slot, 0, kW8InfoProfessionalSlots - 1)
               ? GetInt(T::ClassProfessionalSkills, c * kW8InfoProfessionalSlots + slot)
               : -1;
}

bool CW8GameInfoEditController::SetProfessionalSkill(int c, int slot, int skill) {
    return ValidClass(c) && Within(slot, 0, kW8InfoProfessionalSlots - 1) &&
           Within(skill, -1, kW8InfoSkillCount - 1) &&
           SetInt(T::ClassProfessionalSkills, c * kW8InfoProfessionalSlots + slot, skill);
}

int CW8GameInfoEditController::GetClassAbility(int c, int slot) const {
    return ValidClass(c) && Within(slot, 0, kW8InfoClassAbilitySlots - 1)
               ? GetInt(T::ClassAbilities, c * kW8InfoClassAbilitySlots + slot)
               : -1;
}

bool CW8GameInfoEditController::SetClassAbility(int c, int slot, int ability) {
    return ValidClass(c) && Within(slot, 0, kW8InfoClassAbilitySlots - 1) &&
           Within(ability, -1, kW8InfoAbilityCount - 1) &&
           SetInt(T::ClassAbilities, c * kW8InfoClassAbilitySlots + slot, ability);
}

// The table holds the float's bit pattern in a 32-bit slot, so the bits are copied, not converted:
// 1.0f is stored as 0x3F800000. An invalid class gives zero bits, which read as 0.0f.
float CW8GameInfoEditController::GetHitPoints(int c) const {
    const std::int32_t bits = ValidClass(c) ? GetInt(T::ClassHitPoints, c) : 0;
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

bool CW8GameInfoEditController::SetHitPoints(int c, float value) {
    // Written as a negated range so that NaN is refused too: each comparison with NaN is false,
    // and a test for too small or too large would let it through.
    if (!ValidClass(c) || !(value >= 1.0f && value <= 20.0f))
        return false;
    std::int32_t bits;
    std::memcpy(&bits, &value, 4);
    return SetInt(T::ClassHitPoints, c, bits);
}

int CW8GameInfoEditController::GetMagicLevelOffset(int c) const {
    return ValidClass(c) ? GetInt(T::ClassMagicLevelOffset, c) : 0;
}

bool CW8GameInfoEditController::SetMagicLevelOffset(int c, int value) {
    return ValidClass(c) && Within(value, -255, 0) && SetInt(T::ClassMagicLevelOffset, c, value);
}

// One byte per class, so the class is the position itself and GetInt, which reads four bytes,
// cannot be used.
int CW8GameInfoEditController::GetExperienceGroup(int c) const {
    const std::vector<std::uint8_t>* bytes = Table(T::ClassExperienceGroup);
    return bytes && ValidClass(c) ? (*bytes)[std::size_t(c)] : -1;
}

bool CW8GameInfoEditController::SetExperienceGroup(int c, int group) {
    std::vector<std::uint8_t>* bytes = Table(T::ClassExperienceGroup);
    if (!bytes || !ValidClass(c) || !Within(group, 0, kW8InfoExperienceGroups - 1))
        return false;
    if ((*bytes)[std::size_t(c)] != group) {
        (*bytes)[std::size_t(c)] = std::uint8_t(group);
        // The byte is written without SetInt, so the change has to be marked here or Save would
        // skip the table.
        m_changed[std::size_t(T::ClassExperienceGroup)] = true;
    }
    return true;
}

// Returns the whole byte, including bits above the low four. A caller must mask those off before
// handing the value to SetMagicSchools, which refuses them.
int CW8GameInfoEditController::GetMagicSchools(int c) const {
    const std::vector<std::uint8_t>* bytes = Table(T::ClassMagicSchools);
    return bytes && ValidClass(c) ? (*bytes)[std::size_t(c)] : 0;
}

bool CW8GameInfoEditController::SetMagicSchools(int c, int bits) {
    std::vector<std::uint8_t>* bytes = Table(T::ClassMagicSchools);
    if (!bytes || !ValidClass(c) || (bits & ~kSchoolBits) != 0)
        return false;
    // Bits the editor does not show stay as they are.
    const std::uint8_t value = std::uint8_t(((*bytes)[std::size_t(c)] & ~kSchoolBits) | bits);
    // With 0x35 stored and bits 0x0A, the value is 0x30 | 0x0A = 0x3A.
    if ((*bytes)[std::size_t(c)] != value) {
        (*bytes)[std::size_t(c)] = value;
        m_changed[std::size_t(T::ClassMagicSchools)] = true;
    }
    return true;
}

int CW8GameInfoEditController::GetClassStartingItem(int c, int slot) const {
    return ValidClass(c) && Within(slot, 0, kW8InfoStartingItems - 1)
               ? GetInt(T::ClassStartingItems, c * kW8InfoStartingItems + slot)
               : -1;
}

// Only numbers below -1 are refused; there is no upper limit on the item here.
bool CW8GameInfoEditController::SetClassStartingItem(int c, int slot, int item) {
    return ValidClass(c) && Within(slot, 0, kW8InfoStartingItems - 1) && item >= -1 &&
           SetInt(T::ClassStartingItems, c * kW8InfoStartingItems + slot, item);
}

// ---- races ----

int CW8GameInfoEditController::GetRaceAttribute(int r, int a) const {
    // Only the first 11 of the 16 races have attribute rows, so ValidRace would be too wide a
    // test: race 12 passes it but has no row here.
    return Within(r, 0, kW8InfoRacesWithAttributes - 1) && Within(a, 0, kW8InfoAttributeCount - 1)
               ? GetInt(T::RaceAttributes, r * kW8InfoAttributeCount + a)
               : 0;
}

bool CW8GameInfoEditController::SetRaceAttribute(int r, int a, int value) {
    return Within(r, 0, kW8InfoRacesWithAttributes - 1) && Within(a, 0, kW8InfoAttributeCount - 1) &&
           Within(value, 5, 90) && SetInt(T::RaceAttributes, r * kW8InfoAttributeCount + a, value);
}

int CW8GameInfoEditController::GetRaceAbility(int r, int slot) const {
    return ValidRace(r) && Within(slot, 0, kW8InfoRaceAbilitySlots - 1)
               ? GetInt(T::RaceAbilities, r * kW8InfoRaceAbilitySlots + slot)
               : -1;
}

bool CW8GameInfoEditController::SetRaceAbility(int r, int slot, int ability) {
    return ValidRace(r) && Within(slot, 0, kW8InfoRaceAbilitySlots - 1) &&
           Within(ability, -1, kW8InfoAbilityCount - 1) &&
           SetInt(T::RaceAbilities, r * kW8InfoRaceAbilitySlots + slot, ability);
}

W8ResistanceModifier CW8GameInfoEditController::GetResistance(int r, int slot) const {
    W8ResistanceModifier modifier;
    // The Has test keeps the default kind of -1 for an absent table; GetInt would give 0, which is
    // a real kind.
    if (!ValidRace(r) || !Within(slot, 0, kW8InfoResistanceSlots - 1) || !Has(T::RaceResistances))
        return modifier;
    // Each slot takes two values, kind then value: race 2, slot 3 is at (2 * 6 + 3) * 2 = 30, with
    // its value at 31.
    const int at = (r * kW8InfoResistanceSlots + slot) * 2;
    modifier.kind = GetInt(T::RaceResistances, at);
    modifier.value = GetInt(T::RaceResistances, at + 1);
    return modifier;
}

bool CW8GameInfoEditController::SetResistance(int r, int slot, const W8ResistanceModifier& modifier) {
    const bool constant = Within(modifier.value, -50, 50);
    // Accepts 1001 to 1006. 1000 itself is refused, in line with IsAttribute, which needs a value
    // above the base.
    const bool attribute = Within(modifier.value, kW8InfoAttributeModifierBase + 1,
                                  kW8InfoAttributeModifierBase + kW8InfoAttributeCount - 1);
    if (!ValidRace(r) || !Within(slot, 0, kW8InfoResistanceSlots - 1) || !Within(modifier.kind, -1, 5) ||
        !(constant || attribute) || !Has(T::RaceResistances))
        return false;
    // Everything has been checked by now, so the pair is not left with a new kind and an old
    // value.
    const int at = (r * kW8InfoResistanceSlots + slot) * 2;
    return SetInt(T::RaceResistances, at, modifier.kind) &&
           SetInt(T::RaceResistances, at + 1, modifier.value);
}

// The slot is the whole position, as this table is used as a single row without a race index.
int CW8GameInfoEditController::GetFaerieItem(int slot) const {
    return Within(slot, 0, kW8InfoStartingItems - 1) ? GetInt(T::RaceStartingItems, slot) : -1;
}

bool CW8GameInfoEditController::SetFaerieItem(int slot, int item) {
    return Within(slot, 0, kW8InfoStartingItems - 1) && item >= -1 &&
           SetInt(T::RaceStartingItems, slot, item);
}

// ---- skills ----

int CW8GameInfoEditController::GetSkillField(int skill, W8SkillField field) const {
    // The first term finds the record and the second the field within it, both in 32-bit steps.
    return Within(skill, 0, kW8InfoSkillCount - 1)
               ? GetInt(T::Skills, skill * kSkillRecordInts + kSkillFieldOffsets[int(field)] / 4)
               : 0;
}

bool CW8GameInfoEditController::SetSkillField(int skill, W8SkillField field, int value) {
    // The limit depends on the field: groups run from 0 to 4, import modes from 0 to 3 and
    // attributes from 0 to 6.
    const int high = field == W8SkillField::Group        ? kW8InfoSkillGroups - 1
                     : field == W8SkillField::ImportMode ? kW8InfoImportModes - 1
                                                         : kW8InfoAttributeCount - 1;
    // Only skills with class rows are imported by mode.
    if (field == W8SkillField::ImportMode && skill >= kW8InfoClassSkillRows)
        return false;
    return Within(skill, 0, kW8InfoSkillCount - 1) && Within(value, 0, high) &&
           SetInt(T::Skills, skill * kSkillRecordInts + kSkillFieldOffsets[int(field)] / 4, value);
}

std::vector<int> CW8GameInfoEditController::ClassPageSkills(int group) const {
    std::vector<int> skills;
    // Without this test an absent table would read as group 0 for each skill, and asking for group
    // 0 would list all 34.
    if (!Has(T::Skills))
        return skills;
    for (int skill = 0; skill < kW8InfoClassSkillRows; ++skill)
        if (GetSkillField(skill, W8SkillField::Group) == group)
            skills.push_back(skill);
    return skills;
}

// ---- saving ----

bool CW8GameInfoEditController::HasChanges() const {
    for (bool changed : m_changed)
        if (changed)
            return true;
    return false;
}

bool CW8GameInfoEditController::Save() {
    bool ok = true;
    // The pages save in the order races, classes, skills.
    static constexpr T kOrder[] = {T::RaceAttributes,    T::RaceAbilities,           T::RaceResistances,
                                   T::RaceStartingItems, T::ClassAttributes,         T::ClassSkills,
                                   T::ClassBonusSkill,   T::ClassProfessionalSkills, T::ClassAbilities,
                                   T::ClassHitPoints,    T::ClassMagicLevelOffset,   T::ClassExperienceGroup,
                                   T::ClassMagicSchools, T::ClassStartingItems,      T::Skills};
    // A failed write does not stop the loop, so the remaining tables still get their turn, and a
    // later Save tries again only those still marked. A table missing from kOrder would stay
    // marked and not be written.
    for (T table : kOrder) {
        std::vector<std::uint8_t>* bytes = Table(table);
        if (!m_changed[std::size_t(table)] || !bytes)
            continue;
        const W8GameInfoTable& info = GetW8GameInfoTable(table);
        if (WriteEditorDataFile(info.name, bytes->data(), bytes->size(), info.subject, m_ask))
            m_changed[std::size_t(table)] = false;
        else
            ok = false;
    }
    return ok;
}
