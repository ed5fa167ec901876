/*
 * Keeps the name, exact length and report subject of each game information table in a constant
 * array that callers reach by enum value. Compile-time checks tie several of the lengths to the
 * counts they are made of, so a wrong size there stops the build.
 */
#include "app/W8GameInfoTables.h"

#include "app/EditorDataFiles.h"

namespace {

// The rows must stand in the order of W8GameInfo, since GetW8GameInfoTable uses the enum value as
// the index. The size checks cannot notice two swapped rows of equal length, such as the two of 15
// bytes.
constexpr W8GameInfoTable kTables[kW8GameInfoTableCount] = {
    {L"\\Data\\classesattrs.vldat", 420, L"Class Attributes"},
    {L"\\Data\\classesskills.vldat", 2040, L"Class Skills"},
    {L"\\Data\\classesbonusskills.vldat", 60, L"Class Bonus Skill"},
    {L"\\Data\\classesprofskills.vldat", 240, L"Class Professional Skills"},
    {L"\\Data\\classesabilities.vldat", 180, L"Class Abilities"},
    {L"\\Data\\classeshps.vldat", 60, L"Class HPs"},
    {L"\\Data\\classesmaglvloffs.vldat", 60, L"Class Magic Level Offset"},
    {L"\\Data\\classesexpgroup.vldat", 15, L"Class XP Group"},
    {L"\\Data\\classesmagschools.vldat", 15, L"Class Magic Schools"},
    {L"\\Data\\classesitems.vldat", 360, L"Class Starting Items"},
    {L"\\Data\\racesattrs.vldat", 308, L"Race Attributes"},
    {L"\\Data\\racesabilities.vldat", 320, L"Race Abilities"},
    {L"\\Data\\racesresists.vldat", 768, L"Race Resistances"},
    {L"\\Data\\racesfaerieitems.vldat", 24, L"Race Starting Items"},
    {L"\\Data\\skillsattrs.vldat", 656, L"Skills Data"},
};

// The sizes follow from the counts: 15 classes, 7 attributes, 34 skills with class rows, 11 races with
// attribute rows, 16 races, 6 resistance slots of 8 bytes, 41 skill records of 16 bytes.
static_assert(kTables[0].size == 15 * 7 * 4 && kTables[1].size == 34 * 15 * 4 &&
              kTables[3].size == 15 * 4 * 4 && kTables[4].size == 15 * 3 * 4 &&
              kTables[9].size == 15 * 6 * 4 && kTables[10].size == 11 * 7 * 4 &&
              kTables[11].size == 16 * 5 * 4 && kTables[12].size == 16 * 6 * 8 &&
              kTables[14].size == 41 * 16);
// Ties the row to the record type as well, so neither size can change alone.
static_assert(kTables[14].size == SkillAttrsRecord::kFileSize);

} // namespace

const W8GameInfoTable& GetW8GameInfoTable(W8GameInfo table) {
    return kTables[int(table)];
}
