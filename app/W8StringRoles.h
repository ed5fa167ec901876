#pragma once
// The W8 vocabulary lives in "strings\stringdata.dat" as one long list of strings. Each string role names
// where one vocabulary list (races, item types, ...) starts in it. The loaded game's starts are kept in the
// store's services: the string database editor may move a role, and the user's own starts are kept in
// "w8stringroles.usr".
//
// "w8stringroles.usr": for each role in order the text "<role name>\t=$<start>$", one after another with
// no line breaks and no byte-order mark, as UTF-16 little-endian units. A reader takes only the numbers
// between pairs of '$'; roles it does not reach keep their starts.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kW8StringRoleCount = 32;

enum W8StringRole : int {
    kRoleResistances = 0,
    kRoleAttributes = 1,
    kRoleRaces = 2,
    kRoleClasses = 3,
    kRoleGenders = 4,
    kRoleSkillGroups = 5,
    kRoleSkills = 6,
    kRoleCharacterBodyParts = 7,
    kRoleItemTypes = 8,
    kRoleUnidentifiedItemNames = 9,
    kRoleArmorWeightClasses = 10,
    kRoleWeaponRanges = 11,
    kRoleAttackActionMasks = 12,
    kRoleWeaponEffects = 13,
    kRoleMonsterTypes = 14,
    kRoleMonsterFactions = 15,
    kRoleMonsterWeapons = 16,
    kRoleMonsterAttackActions = 17,
    kRoleMonsterSpecialAttacks = 18,
    kRoleLocationNames = 19,
    kRoleCursedString = 20,
    kRoleMagicSpheres = 21,
    kRoleMagicSchools = 22,
    kRoleSpellUsageTime = 23,
    kRoleSpellTarget = 24,
    kRoleMonsterBodyParts = 25,
    kRolePcTempers = 26,
    kRolePoolNames = 27,
    kRoleAbilities = 28,
    kRoleSkillDescriptions = 29,
    kRoleCombatBehaviour = 30,
    kRoleCombatMorale = 31,
};

using W8StringRoleTable = std::array<std::int32_t, kW8StringRoleCount>;

// The built-in starts.
const W8StringRoleTable& DefaultW8StringRoleStarts();
// How many strings a role holds: up to the start of the role after it in the table, or, where that one
// starts lower, up to the nearest start of another role above its own (the end of a list of listSize
// strings when none follows). 0 outside the roles.
std::int64_t W8StringRoleLength(const W8StringRoleTable& starts, int role, std::int64_t listSize);
// The role names, from the string table.
std::wstring GetW8StringRoleName(int role);

// Reads the numbers of a roles file into starts, from the first role on; returns how many were read.
int ParseW8StringRoles(const std::vector<std::uint8_t>& file, W8StringRoleTable& starts);
// The bytes of a roles file for the starts.
std::vector<std::uint8_t> BuildW8StringRolesFile(const W8StringRoleTable& starts);
