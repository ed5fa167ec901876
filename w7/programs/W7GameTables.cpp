/*
 * Holds the editable rule tables of one game (Gold, W6 or the remaining W7 variant) in memory and
 * moves them between the program files and their users. Load fills the tables, getters and setters
 * translate between plain numbers and the stored letters, digits and bytes, and Save writes back
 * what changed. Setters ask IsEditable first and do nothing if it refuses; a value that differs
 * from the stored one sets the table's bit in dirtyTables, which drives Save and
 * ListUnsavedChanges. m_game decides row sizes, column order and which load and save routines run,
 * so the same index can land on different bytes from game to game.
 */
#include "w7/programs/W7GameTables.h"

#include "resources/StringIds.h"
#include "w7/programs/ProgramFiles.h"

#include "app/StringTable.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace {

// Maps a class to its row in the resistance table. The 14 classes use only ten rows, 0 to 9:
// classes 1 and 5 share row 5, 2 and 9 row 7, 3 and 6 row 9, 4 and 8 row 1. Changing one class of
// such a pair therefore changes the other.
const std::uint8_t kClassResistanceRowMap[kW7ClassCount] = {0, 5, 7, 9, 1, 5, 9, 6, 1, 7, 2, 3, 8, 4};

// Operand sizes of the starting-item pushes of the Gold program, five per class.
const std::uint8_t kStartItemPushSizes[kW7ClassCount][5] = {
    {4, 4, 4, 4, 1}, {4, 4, 1, 1, 1}, {4, 4, 1, 1, 1}, {1, 4, 1, 1, 1}, {4, 1, 1, 1, 1},
    {4, 4, 1, 1, 1}, {1, 1, 1, 1, 1}, {4, 4, 1, 1, 1}, {4, 4, 1, 1, 1}, {4, 4, 1, 1, 1},
    {4, 4, 4, 4, 1}, {4, 1, 1, 1, 1}, {4, 1, 1, 1, 1}, {4, 4, 4, 4, 1}};

// Every spell base table follows this run of bytes.
const std::uint8_t kSpellBaseSignature[18] = {0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
                                              0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00};

// Highest ordinary weapon skill number, which also serves as the fallback: it fills a new picture
// table, answers for pictures past the table's end and replaces skill numbers that can't be
// stored.
constexpr int kLastWeaponSkill = 9;

} // namespace

// One row per race, one column per resistance. The cells are signed because some races carry a
// penalty of -20.
const std::int8_t kDefaultRaceResistances[kW7RaceCount][kW7ResistanceCount] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0},    {0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0, 0, 15, 0},   {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 0},
    {0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 10, 0},   {0, 0, 0, 0, 25, 0, 0, 25, 0, 0, 25, 25, 25, 0},
    {0, 0, 0, -20, 0, 0, 0, 0, 10, 0, 25, 0, 0, 0}, {0, 0, 0, -20, 0, 0, 0, 0, 10, 0, 25, 0, 0, 0},
    {0, 0, 0, 20, 20, 0, 0, 15, 0, 0, 0, 0, 0, 0},  {0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 25, 0},
};

// Three bytes per class in class order, the layout Row<3> reads: class 1 starts at index 3 and
// gets 12, 4, 3.
const std::uint8_t kDefaultStartSkillPoints[kW7ClassCount * 3] = {
    3,  6, 10, 12, 4, 3, 12, 4, 3, 4, 10, 5, 5, 7, 7, 12, 4, 3, 6, 7, 6,
    12, 4, 3,  5,  5, 9, 13, 3, 3, 5, 5,  9, 5, 5, 9, 6,  6, 7, 4, 7, 8};
const std::uint8_t kDefaultLevelUpSkillPoints[kW7ClassCount * 3] = {3, 6, 8, 9, 3, 3, 9, 3, 3, 4, 9, 4, 5, 5,
                                                                    6, 9, 3, 3, 5, 6, 4, 9, 3, 3, 5, 5, 6, 12,
                                                                    2, 2, 5, 4, 7, 5, 4, 7, 6, 5, 5, 4, 6, 6};

// Gives pictures a valid skill before any load, the same one GetPictureWeaponSkill returns for
// pictures outside the table.
W7GameTables::W7GameTables() {
    pictureSkills.fill(std::uint8_t(kLastWeaponSkill));
}

// The dirty bits take part in the comparison, so two objects with identical table contents still
// differ if only one has unsaved edits. locatedTables and m_game are left out.
bool W7GameTables::operator==(const W7GameTables& other) const {
    return dirtyTables == other.dirtyTables && classSkills == other.classSkills &&
           classAttributes == other.classAttributes && raceAttributes == other.raceAttributes &&
           classResistances == other.classResistances &&
           classStartSkillPoints == other.classStartSkillPoints &&
           classLevelUpSkillPoints == other.classLevelUpSkillPoints &&
           classLevelUpMagic == other.classLevelUpMagic &&
           hasClassLevelUpMagic == other.hasClassLevelUpMagic && raceResistances == other.raceResistances &&
           classStartItems == other.classStartItems && raceStartItems == other.raceStartItems &&
           classStartHPs == other.classStartHPs && classLevelHPs == other.classLevelHPs &&
           classStartMissChances == other.classStartMissChances &&
           classLevelMissChances == other.classLevelMissChances && pictureSkills == other.pictureSkills &&
           classManaRegen == other.classManaRegen && classStartSpells == other.classStartSpells &&
           spellEntries == other.spellEntries && spellEffects == other.spellEffects;
}

// Bytes per class in classSkills. It is the stride for every class row, so it must agree with the
// columns GetClassSkillColumn hands out.
int W7GameTables::ClassSkillEntrySize() const {
    return m_game.IsGold() ? 44 : m_game.IsW6() ? 34 : 38;
}

// Translates a skill number into its column within a class row. The skills form four groups, and
// each game places them differently.
int W7GameTables::GetClassSkillColumn(int s) const {
    // Gold stores the groups in reverse order: skills 0-9 go to columns 32-41, 10-17 to 20-27,
    // 18-23 to 12-17, and 24 upwards to 0 upwards. Skill 18, for example, is column 12.
    if (m_game.IsGold())
        return s < 10 ? s + 32 : s < 18 ? s + 10 : s < 24 ? s - 6 : s - 24;
    // W6 keeps the order but leaves one column free between groups, at 10, 18 and 24. Its second
    // and third groups are also shorter, so skill 17 already belongs to the third group and lands
    // in column 19.
    if (m_game.IsW6())
        return s < 10 ? s : s < 17 ? s + 1 : s < 22 ? s + 2 : s + 3;
    // Same scheme as W6 with groups of 10, 8 and 6 skills, which puts the free columns at 10, 19
    // and 26.
    return s < 10 ? s : s < 18 ? s + 1 : s < 24 ? s + 2 : s + 3;
}

// Flags are stored as the characters '0' and '1', not as binary values. A class or column outside
// the table reads as false.
bool W7GameTables::GetClassTableDigit(int c, int skill) const {
    int column = GetClassSkillColumn(skill);
    if (c < 0 || c >= kW7ClassCount || column < 0 || column >= ClassSkillEntrySize())
        return false;
    return classSkills[std::size_t(c * ClassSkillEntrySize() + column)] == '1';
}

// Out-of-range classes and columns are ignored. A cell holding neither '0' nor '1' reads as false,
// yet setting it to false still rewrites it as '0' and marks the table dirty.
void W7GameTables::SetClassTableDigit(int c, int skill, bool value) {
    if (!IsEditable(kTableClassSkills))
        return;
    int column = GetClassSkillColumn(skill);
    if (c < 0 || c >= kW7ClassCount || column < 0 || column >= ClassSkillEntrySize())
        return;
    std::uint8_t& digit = classSkills[std::size_t(c * ClassSkillEntrySize() + column)];
    std::uint8_t wanted = value ? '1' : '0';
    if (digit != wanted) {
        digit = wanted;
        MarkDirty(kTableClassSkills);
    }
}

// Numbers are stored as letters counted from 'A', so 'A' is 0 and 'K' is 10. The indices aren't
// checked here or in the other letter accessors; callers must pass a valid class or race and
// column.
int W7GameTables::GetClassLetterValue(int c, int column) const {
    return classAttributes[std::size_t(c * ClassLetterColumns() + column)] - 'A';
}

void W7GameTables::SetClassLetterValue(int c, int column, int value) {
    if (!IsEditable(kTableClassAttributes))
        return;
    std::uint8_t& letter = classAttributes[std::size_t(c * ClassLetterColumns() + column)];
    // Comparing after the cast to a byte means the test sees exactly what would be stored.
    if (letter != std::uint8_t('A' + value)) {
        letter = std::uint8_t('A' + value);
        MarkDirty(kTableClassAttributes);
    }
}

int W7GameTables::GetRaceLetterValue(int r, int column) const {
    return raceAttributes[std::size_t(r * ClassLetterColumns() + column)] - 'A';
}

void W7GameTables::SetRaceLetterValue(int r, int column, int value) {
    if (!IsEditable(kTableRaceAttributes))
        return;
    std::uint8_t& letter = raceAttributes[std::size_t(r * ClassLetterColumns() + column)];
    if (letter != std::uint8_t('A' + value)) {
        letter = std::uint8_t('A' + value);
        MarkDirty(kTableRaceAttributes);
    }
}

// Adds up the race's attributes except the last one. The cast keeps each term in 0 to 255, so a
// byte just below 'A' counts as 255 instead of -1.
int W7GameTables::SumRaceLetterValues(int r) const {
    int sum = 0;
    for (int column = 0; column < kW7AttributeCount - 1; ++column)
        sum += std::uint8_t(GetRaceLetterValue(r, column));
    return sum;
}

// Goes through the row map, so the returned pointer may be shared by two classes. c indexes the
// map unchecked and must be a valid class.
std::uint8_t* W7GameTables::ResistanceRow(int c) {
    return classResistances.data() + kClassResistanceRowMap[c] * ResistanceRowSize();
}

const std::uint8_t* W7GameTables::ResistanceRow(int c) const {
    return classResistances.data() + kClassResistanceRowMap[c] * ResistanceRowSize();
}

// Base resistances are letters in steps of 4 percent: 'A' is 0, 'C' is 8. Gold puts these letters
// from byte 16 of the row, after the per-level digits; the other games put them first.
int W7GameTables::GetClassBaseResistance(int c, int i) const {
    return (ResistanceRow(c)[m_game.IsGold() ? 16 + i : i] - 'A') * 4;
}

void W7GameTables::SetClassBaseResistance(int c, int i, int percent) {
    if (!IsEditable(kTableClassResistances))
        return;
    std::uint8_t& letter = ResistanceRow(c)[m_game.IsGold() ? 16 + i : i];
    // Drops the remainder below 4 percent and keeps six bits. 30 becomes 30 >> 2 = 7, stored as
    // 'H', and reads back as 28; 256 would wrap to 'A', which is 0.
    std::uint8_t wanted = std::uint8_t('A' + ((percent >> 2) & 63));
    if (letter != wanted) {
        letter = wanted;
        MarkDirty(kTableClassResistances);
    }
}

// Per-level gains are decimal characters, so '3' means 3. They fill the part of the row the base
// letters leave: from byte 0 in Gold, from byte 15 elsewhere.
int W7GameTables::GetClassLevelResistance(int c, int i) const {
    return ResistanceRow(c)[m_game.IsGold() ? i : 15 + i] - '0';
}

// The value isn't clamped; only 0 to 9 gives a decimal character.
void W7GameTables::SetClassLevelResistance(int c, int i, int value) {
    if (!IsEditable(kTableClassResistances))
        return;
    std::uint8_t& digit = ResistanceRow(c)[m_game.IsGold() ? i : 15 + i];
    if (digit != std::uint8_t('0' + value)) {
        digit = std::uint8_t('0' + value);
        MarkDirty(kTableClassResistances);
    }
}

namespace {

// Copies row number index out of a flat table whose rows are N bytes long. The caller names N, M
// comes from the table, and index must lie inside it.
template <std::size_t N, std::size_t M>
std::array<std::uint8_t, N> Row(const std::array<std::uint8_t, M>& table, int index) {
    std::array<std::uint8_t, N> row;
    std::copy_n(table.begin() + std::ptrdiff_t(index) * std::ptrdiff_t(N), N, row.begin());
    return row;
}

// Counterpart of Row. Returns true only if the stored bytes changed, which lets callers mark the
// table dirty for real edits alone.
template <std::size_t N, std::size_t M>
bool SetRow(std::array<std::uint8_t, M>& table, int index, const std::array<std::uint8_t, N>& row) {
    auto at = table.begin() + std::ptrdiff_t(index) * std::ptrdiff_t(N);
    if (std::equal(row.begin(), row.end(), at))
        return false;
    std::copy(row.begin(), row.end(), at);
    return true;
}

} // namespace

std::array<std::uint8_t, 3> W7GameTables::GetClassStartSkillPoints(int c) const {
    return Row<3>(classStartSkillPoints, c);
}

void W7GameTables::SetClassStartSkillPoints(int c, const std::array<std::uint8_t, 3>& points) {
    if (!IsEditable(kTableStartSkillPoints))
        return;
    if (SetRow(classStartSkillPoints, c, points))
        MarkDirty(kTableStartSkillPoints);
}

std::array<std::uint8_t, 3> W7GameTables::GetClassLevelUpSkillPoints(int c) const {
    return Row<3>(classLevelUpSkillPoints, c);
}

void W7GameTables::SetClassLevelUpSkillPoints(int c, const std::array<std::uint8_t, 3>& points) {
    if (!IsEditable(kTableLevelUpSkillPoints))
        return;
    if (SetRow(classLevelUpSkillPoints, c, points))
        MarkDirty(kTableLevelUpSkillPoints);
}

// This table is turned round compared with the others: each row holds one value for all classes.
// Value r of class c sits at 14 * r + c, so value 2 of class 3 is at index 31, and one class has
// to be gathered with a stride.
std::array<std::uint8_t, W7LevelUpMagicLayout::kSize> W7GameTables::GetClassLevelUpMagic(int c) const {
    std::array<std::uint8_t, W7LevelUpMagicLayout::kSize> values;
    for (std::size_t r = 0; r < values.size(); ++r)
        values[r] = classLevelUpMagic[std::size_t(kW7ClassCount) * r + std::size_t(c)];
    return values;
}

void W7GameTables::SetClassLevelUpMagic(int c,
                                        const std::array<std::uint8_t, W7LevelUpMagicLayout::kSize>& values) {
    if (!IsEditable(kTableLevelUpMagic))
        return;
    // All values are compared before the first write, so an unchanged set leaves the table clean.
    if (values == GetClassLevelUpMagic(c))
        return;
    for (std::size_t r = 0; r < values.size(); ++r)
        classLevelUpMagic[std::size_t(kW7ClassCount) * r + std::size_t(c)] = values[r];
    MarkDirty(kTableLevelUpMagic);
}

std::array<std::int8_t, kW7ResistanceCount> W7GameTables::GetRaceResistances(int r) const {
    std::array<std::int8_t, kW7ResistanceCount> row;
    std::copy_n(raceResistances.begin() + r * kW7ResistanceCount, kW7ResistanceCount, row.begin());
    return row;
}

// The value is narrowed to a signed byte, so it must lie within -128 to 127 to read back
// unchanged.
void W7GameTables::SetRaceResistance(int r, int i, int value) {
    if (!IsEditable(kTableRaceResistances))
        return;
    std::int8_t& cell = raceResistances[std::size_t(r * kW7ResistanceCount + i)];
    if (cell != std::int8_t(value)) {
        cell = std::int8_t(value);
        MarkDirty(kTableRaceResistances);
    }
}

std::array<std::int32_t, kStartingItemsPerBlock> W7GameTables::GetClassStartingItems(int c) const {
    std::array<std::int32_t, kStartingItemsPerBlock> items;
    std::copy_n(classStartItems.begin() + c * kStartingItemsPerBlock, kStartingItemsPerBlock, items.begin());
    return items;
}

void W7GameTables::SetClassStartingItems(int c,
                                         const std::array<std::int32_t, kStartingItemsPerBlock>& items) {
    if (!IsEditable(kTableStartingItems))
        return;
    auto at = classStartItems.begin() + c * kStartingItemsPerBlock;
    if (std::equal(items.begin(), items.end(), at))
        return;
    std::copy(items.begin(), items.end(), at);
    MarkDirty(kTableStartingItems);
}

std::array<std::int32_t, kStartingItemsPerBlock> W7GameTables::GetRaceStartingItems() const {
    return raceStartItems;
}

// Class and race items share one dirty bit, so an edit to either marks both as needing a save.
void W7GameTables::SetRaceStartingItems(const std::array<std::int32_t, kStartingItemsPerBlock>& items) {
    if (!IsEditable(kTableStartingItems))
        return;
    if (items != raceStartItems) {
        raceStartItems = items;
        MarkDirty(kTableStartingItems);
    }
}

void W7GameTables::SetClassStartHitPoints(int c, const DiceValue& dice) {
    if (!IsEditable(kTableStartHPs))
        return;
    if (!(classStartHPs[std::size_t(c)] == dice)) {
        classStartHPs[std::size_t(c)] = dice;
        MarkDirty(kTableStartHPs);
    }
}

void W7GameTables::SetClassLevelHitPoints(int c, const DiceValue& dice) {
    if (!IsEditable(kTableLevelHPs))
        return;
    if (!(classLevelHPs[std::size_t(c)] == dice)) {
        classLevelHPs[std::size_t(c)] = dice;
        MarkDirty(kTableLevelHPs);
    }
}

void W7GameTables::SetClassStartMissChance(int c, int value) {
    if (!IsEditable(kTableStartMissChances))
        return;
    if (classStartMissChances[std::size_t(c)] != std::uint8_t(value)) {
        classStartMissChances[std::size_t(c)] = std::uint8_t(value);
        MarkDirty(kTableStartMissChances);
    }
}

void W7GameTables::SetClassLevelMissChance(int c, const DiceValue& dice) {
    if (!IsEditable(kTableLevelMissChances))
        return;
    if (!(classLevelMissChances[std::size_t(c)] == dice)) {
        classLevelMissChances[std::size_t(c)] = dice;
        MarkDirty(kTableLevelMissChances);
    }
}

// Six bytes per class, stored row after row.
std::array<std::uint8_t, 6> W7GameTables::GetClassManaRegeneration(int c) const {
    return Row<6>(classManaRegen, c);
}

void W7GameTables::SetClassManaRegeneration(int c, const std::array<std::uint8_t, 6>& values) {
    if (!IsEditable(kTableManaRegen))
        return;
    if (SetRow(classManaRegen, c, values))
        MarkDirty(kTableManaRegen);
}

// Each class owns four bytes of a plain byte array, which is why the value passes through the load
// and store helpers instead of being indexed directly.
std::uint32_t W7GameTables::GetClassStartSpells(int c) const {
    return vl::LoadU32(classStartSpells.data() + 4 * c);
}

void W7GameTables::SetClassStartSpells(int c, std::uint32_t value) {
    if (!IsEditable(kTableStartSpells))
        return;
    if (GetClassStartSpells(c) != value) {
        vl::StoreU32(classStartSpells.data() + 4 * c, value);
        MarkDirty(kTableStartSpells);
    }
}

int W7GameTables::GetPictureWeaponSkill(int picture) const {
    // W6 numbers its pictures from 1, the other games from 0. The mask keeps the index in one
    // byte, so W6 picture 1 is entry 0 and picture 0 wraps to 255 instead of going negative.
    int index = (picture - (m_game.IsW6() ? 1 : 0)) & 0xFF;
    return index < kW7PictureSkillCount ? pictureSkills[std::size_t(index)] : kLastWeaponSkill;
}

void W7GameTables::SetPictureWeaponSkill(int picture, int skill) {
    if (!IsEditable(kTablePictureSkills))
        return;
    if (skill == GetPictureWeaponSkill(picture))
        return;
    MarkDirty(kTablePictureSkills);
    // One number above the ordinary range is accepted per game: 255 in W6, 18 elsewhere. Any other
    // skill above 9 is stored as 9, so 12 becomes 9 in every game, while 18 survives outside W6
    // only.
    const int extraWeaponSkill = m_game.IsW6() ? 255 : 18;
    if (skill > kLastWeaponSkill && skill != extraWeaponSkill)
        skill = kLastWeaponSkill;
    int index = (picture - (m_game.IsW6() ? 1 : 0)) & 0xFF;
    if (index < kW7PictureSkillCount)
        pictureSkills[std::size_t(index)] = std::uint8_t(skill);
}

// Returns a pointer into the table itself, or null for a number outside the current game's spells.
// Later edits show through the pointer, which must not outlive this object.
const std::uint8_t* W7GameTables::GetSpellEntry(int n) const {
    return n >= 0 && n < m_game.SpellCount() ? spellEntries.data() + n * kW7SpellEntrySize : nullptr;
}

// entry must point to kW7SpellEntrySize readable bytes. A null entry or an invalid spell number is
// ignored.
void W7GameTables::SetSpellEntry(int n, const std::uint8_t* entry) {
    if (!IsEditable(kTableSpellBaseInfo))
        return;
    if (n < 0 || n >= m_game.SpellCount() || !entry)
        return;
    std::uint8_t* at = spellEntries.data() + n * kW7SpellEntrySize;
    if (std::memcmp(at, entry, kW7SpellEntrySize) != 0) {
        std::memcpy(at, entry, kW7SpellEntrySize);
        MarkDirty(kTableSpellBaseInfo);
    }
}

const W7SpellEffect* W7GameTables::GetSpellEffectRecord(int n) const {
    return n >= 0 && n < m_game.SpellCount() ? &spellEffects[std::size_t(n)] : nullptr;
}

// Stores the record, then copies shared fields to the partner spell, so that one edit can alter
// two records. A record equal to the stored one returns early and leaves the partner as it is.
void W7GameTables::SetSpellEffectRecord(int n, const W7SpellEffect& record) {
    if (!IsEditable(kTableSpellEffects))
        return;
    if (n < 0 || n >= m_game.SpellCount() || spellEffects[std::size_t(n)] == record)
        return;
    MarkDirty(kTableSpellEffects);
    spellEffects[std::size_t(n)] = record;
    // Values the game program keeps once for two spells go to the partner as well.
    auto partner = [&](int a, int b) { return n == a ? b : n == b ? a : -1; };
    // The pairs depend on the game. W6 has just one, and must return here because the same numbers
    // pair up differently below.
    if (m_game.IsW6()) {
        if (int other = partner(12, 13); other >= 0)
            spellEffects[std::size_t(other)].resistance = record.resistance;
        return;
    }
    if (int other = partner(14, 15); other >= 0)
        spellEffects[std::size_t(other)].resistance = record.resistance;
    if (int other = partner(12, 19); other >= 0)
        spellEffects[std::size_t(other)].dice1Sides = record.dice1Sides;
    if (int other = partner(5, 8); other >= 0) {
        W7SpellEffect& target = spellEffects[std::size_t(other)];
        // The two spells may hold different numbers of entries. Only the common leading ones are
        // copied; extra entries of the partner keep their values.
        for (int i = 0; i < std::min(record.EntryCount(), target.EntryCount()); ++i)
            target.entries[std::size_t(i)] = record.entries[std::size_t(i)];
    }
}

// Points at the five operand sizes of class c, each 1 or 4 bytes. c isn't checked.
const std::uint8_t* W7GameTables::GetClassStartItemWidths(int c) {
    return kStartItemPushSizes[c];
}

const std::uint8_t* W7GameTables::GetClassResistanceRowMap() {
    return kClassResistanceRowMap;
}

// Turns a set of table bits into a readable list: bit n selects part n of the resource string.
// Bits 0 and 2 together give two names joined by a comma, and no bits give an empty text.
std::wstring GetGameTablesErrorText(std::uint32_t bits) {
    std::wstring text;
    for (int n = 0; n < 32; ++n)
        if (bits & (std::uint32_t(1) << n))
            AppendListItem(text, LoadResStringPart(kIdsGameTablesErrors, n));
    return text;
}

// The separator depends only on text being non-empty, so the first item gets none.
void AppendListItem(std::wstring& text, const std::wstring& item) {
    if (!text.empty())
        text += L", ";
    text += item;
}

void W7GameTables::Load() {
    LoadSpellBaseInfo();
    if (m_game.IsGold())
        LoadGoldTables();
    else if (m_game.IsW6())
        LoadW6Tables();
    else
        LoadW7DosTables();
}

// Returns nonzero if nothing was dirty or if both steps succeeded.
int W7GameTables::Save() {
    if (dirtyTables == 0)
        return 1;
    // Both results are collected before they are combined, so a failed spell save doesn't stop the
    // other tables from being written.
    int result = SaveSpellBaseInfo();
    int games = m_game.IsGold() ? SaveGoldTables() : m_game.IsW6() ? SaveW6Tables() : SaveW7DosTables();
    return result && games;
}

// Writes nothing: it reports pending changes. The spell base table is handled here because it is
// common to all games; the rest goes to the routine for the current game.
void W7GameTables::ListUnsavedChanges() const {
    if (dirtyTables & TableBit(kTableSpellBaseInfo))
        m_game.Report(true, ProgramFileReport::kPending, m_game.exeName,
                      GetGameTablesErrorText(TableBit(kTableSpellBaseInfo)), std::wstring());
    if (m_game.IsGold())
        ListUnsavedGold(true, ProgramFileReport::kPending);
    else if (m_game.IsW6())
        ListUnsavedW6();
    else
        ListUnsavedW7Dos();
}

namespace {

// Finds the spell table by searching for the signature before it instead of relying on a fixed
// offset. Returns a pointer into file, valid only while that buffer is neither resized nor moved,
// or null if there is no usable match.
std::uint8_t* FindSpellBaseTable(std::vector<std::uint8_t>& file, bool gold, int spellCount) {
    std::uint8_t* begin = file.data();
    std::uint8_t* end = begin + file.size();
    std::uint8_t* after = FindBytes(begin, end, kSpellBaseSignature, nullptr, 18, true);
    if (!after)
        return nullptr;
    // In Gold the table starts six bytes further on than in the other games.
    std::ptrdiff_t at = (after - begin) + (gold ? 6 : 0);
    // Rejects a match too close to the end of the file. Load and save both copy the full table
    // length through the returned pointer, so without this test they could run past the buffer.
    if (at + std::ptrdiff_t(spellCount) * kW7SpellEntrySize > end - begin)
        return nullptr;
    return begin + at;
}

} // namespace

// Returns 1 even on failure; problems show up through MarkUnread and the report instead.
// spellEntries keeps its former contents in that case.
int W7GameTables::LoadSpellBaseInfo() {
    std::vector<std::uint8_t> file;
    const std::wstring subject = GetGameTablesErrorText(TableBit(kTableSpellBaseInfo));
    if (!LoadGameFile(m_game.gameFolder, m_game.exeName, file)) {
        MarkUnread(TableBit(kTableSpellBaseInfo));
        m_game.Report(false, ProgramFileReport::kRead, m_game.exeName, subject, std::wstring());
        return 1;
    }
    std::uint8_t* table = FindSpellBaseTable(file, m_game.IsGold(), m_game.SpellCount());
    if (!table) {
        MarkUnread(TableBit(kTableSpellBaseInfo));
        // The file was read but the signature didn't lead to a table, so this report carries a
        // reason, unlike the one for an unreadable file.
        m_game.Report(false, ProgramFileReport::kRead, m_game.exeName, subject,
                      LoadResString(kIdsCodePatternNotFound));
        return 1;
    }
    std::memcpy(spellEntries.data(), table, std::size_t(m_game.SpellCount()) * kW7SpellEntrySize);
    // Set only after the copy, so the bit means that the table was really found and read.
    locatedTables |= TableBit(kTableSpellBaseInfo);
    return 1;
}

// Reads the program file afresh and patches only the spell table, so the file's other bytes go
// back as they are now on disk. The write starts behind the signature, which stays intact for the
// next search.
int W7GameTables::SaveSpellBaseInfo() {
    if (!(dirtyTables & TableBit(kTableSpellBaseInfo)))
        return 1;
    std::vector<std::uint8_t> file;
    bool ok = LoadGameFile(m_game.gameFolder, m_game.exeName, file);
    std::uint8_t* table = ok ? FindSpellBaseTable(file, m_game.IsGold(), m_game.SpellCount()) : nullptr;
    std::wstring error;
    if (table) {
        std::memcpy(table, spellEntries.data(), std::size_t(m_game.SpellCount()) * kW7SpellEntrySize);
        // The buffer is moved into the write request, so neither file nor table may be used after
        // this call.
        ok = SaveGameFiles(m_game.gameFolder, {GameFileWrite{m_game.exeName, std::move(file)}}, nullptr,
                           &error);
    } else {
        ok = false;
        // An empty buffer means there was nothing to search, so the pattern message is kept for
        // files that did have contents.
        if (!file.empty())
            error = LoadResString(kIdsCodePatternNotFound);
    }
    m_game.Report(ok, ProgramFileReport::kWrite, m_game.exeName,
                  GetGameTablesErrorText(TableBit(kTableSpellBaseInfo)), error);
    // After a failure the bit stays set, so the change still counts as unsaved and a later Save
    // tries again.
    if (ok)
        dirtyTables &= ~TableBit(kTableSpellBaseInfo);
    return ok ? 1 : 0;
}
