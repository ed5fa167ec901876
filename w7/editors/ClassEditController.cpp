/*
 * Edits one player class on a private copy of the game data. Numbers, skills and dice go straight
 * into the copy's tables, while starting items, level-up magic and experience wait in members of
 * the controller. Apply puts items and magic into the copy, lets the copy replace the real data if
 * it differs, and then writes the changed experience rows. Until then the real data is untouched,
 * and the getters show the edited state. For an unusable class nothing is loaded and Apply returns
 * false.
 */
#include "w7/editors/ClassEditController.h"

#include "app/GameData.h"

#include <algorithm>

namespace {

// Experience row 0 belongs to level 2, so a row's level is row + kFirstLevel.
constexpr int kFirstLevel = 2;
constexpr int kLowestExperience = 10;
constexpr int kHighestExperience = 50000000;
constexpr int kMaxMagicLevel = 20;
constexpr int kLevelUpMagicPatch = 36;
// The spellcasting skill of each magic school.
constexpr int kW6SchoolSkills[] = {28, 26, 25, 27};
// Both skill tables are indexed by the school, 0 to 3, which SetMagicSchool checks before it reads
// them.
constexpr int kW7SchoolSkills[] = {32, 30, 29, 31};

struct NumberRule {
    ClassNumber number;
    ClassLimit limit;
};
// Both ends of a limit are allowed values. A kind without an entry here gets the limit 0 to 0, and
// Set would then store 0 whatever is entered, so a new ClassNumber needs its rule.
const NumberRule kRules[] = {
    {ClassNumber::Attribute, {0, 18}},        {ClassNumber::BaseResistance, {0, 80}},
    {ClassNumber::LevelResistance, {0, 6}},   {ClassNumber::StartSkillPoints, {2, 16}},
    {ClassNumber::LevelSkillPoints, {2, 16}}, {ClassNumber::SpellPicks, {0, 5}},
    {ClassNumber::ManaRegeneration, {1, 10}}, {ClassNumber::StartMissChance, {0, 10}},
};

// Skill point rows are the groups 0, 1 and 3; the tables keep them as bytes 2, 1 and 0.
int SkillPointByte(int row) {
    return 2 - row;
}

} // namespace

CClassEditController::CClassEditController(CGameData& data, int playerClass)
    : m_data(data), m_class(playerClass), m_w6(data.IsW6()), m_copy(data) {
    if (!IsUsable())
        return;
    // Items and magic are taken out of the copy as whole blocks; edits to them stay in these
    // members until Apply puts them back.
    m_items = m_copy.Tables().GetClassStartingItems(m_class);
    m_magic = m_copy.Tables().GetClassLevelUpMagic(m_class);
    // Experience is read through the game data rather than the copy's tables, and Apply writes it
    // back the same way.
    for (int row = 0; row < kExperienceRows; ++row)
        m_experience[std::size_t(row)] = data.GetClassExperience(m_class, row + kFirstLevel);
}

// ---- numbers ----

ClassLimit CClassEditController::GetLimit(ClassNumber number) const {
    for (const NumberRule& rule : kRules)
        if (rule.number == number)
            return rule.limit;
    return {0, 0};
}

// What row selects depends on the kind: an attribute, a resistance, a skill point row or a byte.
// StartMissChance ignores it. The row is not checked here, so the caller must keep it in range.
int CClassEditController::Get(ClassNumber number, int row) const {
    const W7GameTables& t = m_copy.Tables();
    switch (number) {
    case ClassNumber::Attribute:
        return t.GetClassLetterValue(m_class, row);
    case ClassNumber::BaseResistance:
        return t.GetClassBaseResistance(m_class, row);
    case ClassNumber::LevelResistance:
        return t.GetClassLevelResistance(m_class, row);
    case ClassNumber::StartSkillPoints:
        return t.GetClassStartSkillPoints(m_class)[std::size_t(SkillPointByte(row))];
    case ClassNumber::LevelSkillPoints:
        return t.GetClassLevelUpSkillPoints(m_class)[std::size_t(SkillPointByte(row))];
    case ClassNumber::SpellPicks:
        // Each row is one byte of a 32-bit value, the lowest first: 0x00000203 holds 3 in row 0
        // and 2 in row 1. The shift is done before the mask.
        return int(t.GetClassStartSpells(m_class) >> (8 * row) & 0xFF);
    case ClassNumber::ManaRegeneration:
        return t.GetClassManaRegeneration(m_class)[std::size_t(row)];
    case ClassNumber::StartMissChance:
        return t.GetClassStartMissChance(m_class);
    }
    return 0;
}

// Returns the value really stored, which can differ from the one entered, so that the caller can
// show it. An attribute of 25, for instance, is kept as 18.
int CClassEditController::Set(ClassNumber number, int row, int value) {
    const ClassLimit limit = GetLimit(number);
    int kept = std::clamp(value, limit.low, limit.high);
    W7GameTables& t = m_copy.Tables();
    switch (number) {
    case ClassNumber::Attribute:
        t.SetClassLetterValue(m_class, row, kept);
        break;
    case ClassNumber::BaseResistance:
        // The tables keep the base resistance in steps of 4.
        kept -= kept % 4;
        // A 79 has become 76 by now. Both limits, 0 and 80, are multiples of 4, so rounding down
        // cannot leave the range.
        t.SetClassBaseResistance(m_class, row, kept);
        break;
    case ClassNumber::LevelResistance:
        t.SetClassLevelResistance(m_class, row, kept);
        break;
    case ClassNumber::StartSkillPoints: {
        // The tables take the points as a whole set, so it is read, changed in one byte and
        // written back; the other rows keep their values.
        auto points = t.GetClassStartSkillPoints(m_class);
        points[std::size_t(SkillPointByte(row))] = std::uint8_t(kept);
        t.SetClassStartSkillPoints(m_class, points);
        break;
    }
    case ClassNumber::LevelSkillPoints: {
        auto points = t.GetClassLevelUpSkillPoints(m_class);
        points[std::size_t(SkillPointByte(row))] = std::uint8_t(kept);
        t.SetClassLevelUpSkillPoints(m_class, points);
        break;
    }
    case ClassNumber::SpellPicks: {
        std::uint32_t picks = t.GetClassStartSpells(m_class);
        // Clears the row's byte and puts the new one in: 0x00000203 with 5 in row 1 becomes
        // 0x00000503. Since kept is at most 5, it cannot spill into the next byte.
        picks = (picks & ~(0xFFu << (8 * row))) | std::uint32_t(kept) << (8 * row);
        t.SetClassStartSpells(m_class, picks);
        break;
    }
    case ClassNumber::ManaRegeneration: {
        auto regeneration = t.GetClassManaRegeneration(m_class);
        regeneration[std::size_t(row)] = std::uint8_t(kept);
        t.SetClassManaRegeneration(m_class, regeneration);
        break;
    }
    case ClassNumber::StartMissChance:
        t.SetClassStartMissChance(m_class, kept);
        break;
    }
    return kept;
}

// ---- skills ----

bool CClassEditController::CanLearn(int skill) const {
    return m_copy.Tables().GetClassTableDigit(m_class, skill);
}

void CClassEditController::SetCanLearn(int skill, bool can) {
    m_copy.Tables().SetClassTableDigit(m_class, skill, can);
}

// ---- dice ----

DiceValue CClassEditController::GetDice(ClassDice dice) const {
    const W7GameTables& t = m_copy.Tables();
    switch (dice) {
    case ClassDice::StartHitPoints:
        return t.GetClassStartHitPoints(m_class);
    case ClassDice::LevelHitPoints:
        return t.GetClassLevelHitPoints(m_class);
    case ClassDice::LevelMissChance:
        return t.GetClassLevelMissChance(m_class);
    }
    return {};
}

// In W6 the number of dice is fixed for the starting hit points and the miss chance per level;
// sides and bonus can still be changed. SetDice uses this test too, so a count passed in for these
// is dropped.
bool CClassEditController::IsDiceCountEditable(ClassDice dice) const {
    return !(m_w6 && (dice == ClassDice::StartHitPoints || dice == ClassDice::LevelMissChance));
}

// The dice stored may differ from those passed in and nothing is returned, so read them back with
// GetDice to show them.
void CClassEditController::SetDice(ClassDice dice, DiceValue value) {
    // Needed for the old count, which is kept where the count cannot be edited.
    const DiceValue before = GetDice(dice);
    value.count =
        IsDiceCountEditable(dice) ? std::uint8_t(std::min<int>(value.count, kDiceLimit)) : before.count;
    value.sides = std::uint8_t(std::min<int>(value.sides, kDiceLimit));
    value.bonus = std::int16_t(std::clamp<int>(value.bonus, -kDiceLimit, kDiceLimit));
    W7GameTables& t = m_copy.Tables();
    switch (dice) {
    case ClassDice::StartHitPoints:
        t.SetClassStartHitPoints(m_class, value);
        break;
    case ClassDice::LevelHitPoints:
        // Hit points per level keep at least one die; the other two kinds accept a count of 0.
        if (value.count == 0)
            value.count = 1;
        t.SetClassLevelHitPoints(m_class, value);
        break;
    case ClassDice::LevelMissChance:
        t.SetClassLevelMissChance(m_class, value);
        break;
    }
}

// ---- experience ----

ClassLimit CClassEditController::GetExperienceLimit(int row) const {
    // Experience must rise from row to row, so a row lies strictly between its neighbours: with
    // 1000 before and 4000 after, it may be 1001 to 3999. The first and last rows have no
    // neighbour on one side and use the fixed ends. The row must be a valid index.
    const int low = row == 0 ? kLowestExperience : m_experience[std::size_t(row - 1)] + 1;
    const int high = row == kExperienceRows - 1 ? kHighestExperience : m_experience[std::size_t(row + 1)] - 1;
    // Rows that do not rise (a damaged or hand-made table) would leave no value to choose.
    return {low, std::max(low, high)};
}

// The limits come from the edited rows, not the stored ones, so the order of changes matters: to
// raise several rows beyond their neighbours, start with the highest.
int CClassEditController::SetExperience(int row, int value) {
    const ClassLimit limit = GetExperienceLimit(row);
    m_experience[std::size_t(row)] = std::clamp(value, limit.low, limit.high);
    return m_experience[std::size_t(row)];
}

// ---- items ----

int CClassEditController::GetItemLimit(int slot) const {
    // The slot is tested before the width table is read, because that table is only consulted for
    // the first kStartItemSlots slots. A one-byte slot holds item numbers up to 127; elsewhere the
    // last item of the game is the limit.
    const bool oneByte = m_copy.Tables().Game().IsGold() && slot >= 0 && slot < kStartItemSlots &&
                         W7GameTables::GetClassStartItemWidths(m_class)[slot] == 1;
    return oneByte ? 127 : m_data.GetItemCount() - 1;
}

// An item out of range is ignored, not clamped, as the nearest number would be a different item.
void CClassEditController::SetItem(int slot, int item) {
    if (slot >= 0 && slot < kItemSlots && item >= 0 && item <= GetItemLimit(slot))
        m_items[std::size_t(slot)] = item;
}

// ---- level-up magic ----

bool CClassEditController::HasLevelUpMagic() const {
    return m_copy.Tables().hasClassLevelUpMagic != 0;
}

bool CClassEditController::CanEditLevelUpMagic() const {
    // The magic setters do not ask this themselves, so the caller has to before offering the
    // fields.
    return HasLevelUpMagic() && m_data.IsPatchApplied(kLevelUpMagicPatch);
}

// The magic getters read m_magic through the layout's field descriptions, so they show edits that
// Apply has not yet passed on.
int CClassEditController::GetMagicLevel() const {
    return int(MagicView().GetInt(W7LevelUpMagicLayout::kLevel));
}

int CClassEditController::GetMagicSchool(int which) const {
    return int(MagicView().GetInt(W7LevelUpMagicLayout::kSchools, which));
}

int CClassEditController::GetMagicSkill(int which) const {
    return int(MagicView().GetInt(W7LevelUpMagicLayout::kSkills, which));
}

int CClassEditController::GetMagicAttribute(int which) const {
    return int(MagicView().GetInt(W7LevelUpMagicLayout::kAttributes, which));
}

int CClassEditController::GetMagicInterval() const {
    return int(MagicView().GetInt(W7LevelUpMagicLayout::kInterval));
}

void CClassEditController::SetMagicLevel(int level) {
    MagicView().SetInt(W7LevelUpMagicLayout::kLevel, std::clamp(level, 0, kMaxMagicLevel));
}

void CClassEditController::SetMagicSchool(int which, int school) {
    if ((which != 0 && which != 1) || school < 0 || school > 3)
        return;
    RecordView magic = MagicView();
    magic.SetInt(W7LevelUpMagicLayout::kSchools, school, which);
    // The skill always follows the school: school 2 sets skill 25 in W6 and 29 otherwise. There is
    // no separate setter for the skill, so the two must be written together.
    magic.SetInt(W7LevelUpMagicLayout::kSkills, m_w6 ? kW6SchoolSkills[school] : kW7SchoolSkills[school],
                 which);
}

void CClassEditController::SetMagicAttribute(int which, int attribute) {
    if ((which == 0 || which == 1) && attribute >= 0 && attribute < 255)
        MagicView().SetInt(W7LevelUpMagicLayout::kAttributes, attribute, which);
}

void CClassEditController::SetMagicInterval(int everyNth) {
    // An interval of 0 becomes 1, and 9 becomes 7.
    MagicView().SetInt(W7LevelUpMagicLayout::kInterval, std::clamp(everyNth, 1, 7));
}

// The view works on the bytes of m_magic itself, so a SetInt through a temporary view changes the
// member. It must not be kept beyond the controller's life.
RecordView CClassEditController::MagicView() {
    return RecordView(m_magic.data(), m_magic.size());
}

RecordView CClassEditController::MagicView() const {
    return RecordView(static_cast<const std::uint8_t*>(m_magic.data()), m_magic.size());
}

bool CClassEditController::Apply() {
    if (!IsUsable())
        return false;
    W7GameTables& t = m_copy.Tables();
    // Items and magic have to be in the copy before ReplaceIfChanged, or their edits would be
    // missed.
    t.SetClassStartingItems(m_class, m_items);
    t.SetClassLevelUpMagic(m_class, m_magic);
    bool changed = m_copy.ReplaceIfChanged();
    // Coming after the replacement, these writes cannot be undone by older values from the copy.
    // Only rows that differ are written, so an unchanged class does not report a change.
    for (int row = 0; row < kExperienceRows; ++row)
        if (m_data.GetClassExperience(m_class, row + kFirstLevel) != m_experience[std::size_t(row)]) {
            m_data.SetClassExperience(m_class, row + kFirstLevel, m_experience[std::size_t(row)]);
            changed = true;
        }
    return changed;
}
