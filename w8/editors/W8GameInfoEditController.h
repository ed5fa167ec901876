#pragma once
// The rules of the Durereda 8 game information editor without a window: the class, race and skill tables
// (app/W8GameInfoTables.h) are read when the editor opens, edited in memory with the limits of each
// value, and the changed ones written when the user saves. A table that is missing or of the wrong size
// is absent: it reads as empty and ignores edits. The skill table is the program's one copy, so its edits
// are seen at once everywhere.
//
// Only skills 0 to 33 have rows in the class-skill table; the skill lists of the class page therefore
// hold only those, whatever group a higher skill is given.

#include "app/W8GameInfoTables.h"
#include "platform/MessageBox.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kW8InfoClassCount = 15;
inline constexpr int kW8InfoAttributeCount = 7;
inline constexpr int kW8InfoRacesWithAttributes = 11;
inline constexpr int kW8InfoRaceCount = 16;
inline constexpr int kW8InfoResistanceSlots = 6;
inline constexpr int kW8InfoAbilityCount = 32;
inline constexpr int kW8InfoSkillCount = 41;
inline constexpr int kW8InfoClassSkillRows = 34;
inline constexpr int kW8InfoProfessionalSlots = 4;
inline constexpr int kW8InfoClassAbilitySlots = 3;
inline constexpr int kW8InfoRaceAbilitySlots = 5;
inline constexpr int kW8InfoStartingItems = 6;
inline constexpr int kW8InfoExperienceGroups = 4;
inline constexpr int kW8InfoSkillGroups = 5;
inline constexpr int kW8InfoImportModes = 4;
// The magic school bits name skills 24 to 27.
inline constexpr int kW8InfoFirstSchoolSkill = 24;
// A race resistance value above 1000 is a fifth of attribute (value - 1000).
inline constexpr int kW8InfoAttributeModifierBase = 1000;

// The fields of a skill record.
enum class W8SkillField { Group, ImportMode, Attribute1, Attribute2 };

struct W8ResistanceModifier {
    int kind = -1; // 0 to 5, -1 for none
    int value = 0; // -50 to 50, or 1001 to 1006 for a fifth of an attribute
    bool IsAttribute() const { return value > kW8InfoAttributeModifierBase; }
};

class CW8GameInfoEditController {
public:
    // Reads every table now (each absent one tells ask why); saves tell it what failed.
    explicit CW8GameInfoEditController(vl::MessageAsk ask);

    bool Has(W8GameInfo table) const;

    // ----- Classes -----
    int GetClassAttribute(int c, int a) const;
    bool SetClassAttribute(int c, int a, int value); // 0 to 90, 0 = no requirement
    bool ClassHasSkill(int c, int skill) const;
    bool SetClassSkill(int c, int skill, bool has); // skills 0 to 33
    int GetBonusSkill(int c) const;
    bool SetBonusSkill(int c, int skill); // -1 to 40
    int GetProfessionalSkill(int c, int slot) const;
    bool SetProfessionalSkill(int c, int slot, int skill);
    int GetClassAbility(int c, int slot) const;
    bool SetClassAbility(int c, int slot, int ability); // -1 to 31
    float GetHitPoints(int c) const;
    bool SetHitPoints(int c, float value); // 1 to 20
    int GetMagicLevelOffset(int c) const;
    bool SetMagicLevelOffset(int c, int value); // -255 to 0
    int GetExperienceGroup(int c) const;
    bool SetExperienceGroup(int c, int group); // 0 to 3
    int GetMagicSchools(int c) const;
    bool SetMagicSchools(int c, int bits); // bits 1, 2, 4, 8
    int GetClassStartingItem(int c, int slot) const;
    bool SetClassStartingItem(int c, int slot, int item);

    // ----- Races -----
    int GetRaceAttribute(int r, int a) const;       // races 0 to 10
    bool SetRaceAttribute(int r, int a, int value); // 5 to 90
    int GetRaceAbility(int r, int slot) const;
    bool SetRaceAbility(int r, int slot, int ability);
    W8ResistanceModifier GetResistance(int r, int slot) const;
    bool SetResistance(int r, int slot, const W8ResistanceModifier& modifier);
    int GetFaerieItem(int slot) const;
    bool SetFaerieItem(int slot, int item);

    // ----- Skills -----
    int GetSkillField(int skill, W8SkillField field) const;
    bool SetSkillField(int skill, W8SkillField field, int value);
    // The skills of a group as the class page lists them: 0 to 33 only.
    std::vector<int> ClassPageSkills(int group) const;

    // ----- Saving -----
    bool IsChanged(W8GameInfo table) const { return m_changed[std::size_t(table)]; }
    bool HasChanges() const;
    // Writes the changed tables in their order; a table that could not be written stays changed. False
    // when any write failed.
    bool Save();

private:
    std::vector<std::uint8_t>* Table(W8GameInfo table);
    const std::vector<std::uint8_t>* Table(W8GameInfo table) const;
    std::int32_t GetInt(W8GameInfo table, int index) const;
    bool SetInt(W8GameInfo table, int index, std::int32_t value);

    std::array<std::vector<std::uint8_t>, kW8GameInfoTableCount> m_tables;
    std::array<bool, kW8GameInfoTableCount> m_present{};
    std::array<bool, kW8GameInfoTableCount> m_changed{};
    vl::MessageAsk m_ask;
};
