#pragma once
// The game information tables of Durereda 8: fifteen fixed-size ".vldat" files of the editor's own that
// hold the rules of classes, races and skills. Each is an array of little-endian fields with no header;
// a file is used only when its length is exactly the table's size.
//
// They are editor data files like any other: read with ReadEditorDataFile(table.name, table.size, ...)
// and written with WriteEditorDataFile(table.name, ..., table.subject) (app/EditorDataFiles.h).

#include <cstddef>

struct W8GameInfoTable {
    const wchar_t* name;    // "\Data\classesattrs.vldat"
    std::size_t size;       // exact length in bytes
    const wchar_t* subject; // report subject of a write
};

enum class W8GameInfo : int {
    ClassAttributes,
    ClassSkills,
    ClassBonusSkill,
    ClassProfessionalSkills,
    ClassAbilities,
    ClassHitPoints,
    ClassMagicLevelOffset,
    ClassExperienceGroup,
    ClassMagicSchools,
    ClassStartingItems,
    RaceAttributes,
    RaceAbilities,
    RaceResistances,
    RaceStartingItems,
    Skills,
};
inline constexpr int kW8GameInfoTableCount = 15;

const W8GameInfoTable& GetW8GameInfoTable(W8GameInfo table);
