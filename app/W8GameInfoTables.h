#pragma once
// The game information tables of Durereda 8: fifteen fixed-size ".vldat" files of the editor's own that
// hold the rules of classes, races and skills. Each is an array of little-endian fields with no header;
// a file is used only when its length is exactly the table's size.
//
// A table is read from the "Data" folder of the game folder when it exists there, otherwise from the
// "Data" folder beside the program (the editor's own copy), and always written to the game folder's.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// The path the table is read from: the game folder's copy when it exists, else the program folder's.
std::wstring FindGameInfoFile(const std::wstring& gamePath, const std::wstring& programFolder,
                              const std::wstring& name);
// Reads a table of expectedSize bytes. False when it cannot be read or has another size; the message then
// says which file and both sizes.
bool ReadGameInfoFile(const std::wstring& gamePath, const std::wstring& programFolder,
                      const std::wstring& name, std::size_t expectedSize, std::vector<std::uint8_t>& out,
                      std::wstring& error);
// Writes a table whole and atomically to the game folder's "Data" folder, creating it when needed.
bool WriteGameInfoFile(const std::wstring& gamePath, const std::wstring& name,
                       const std::vector<std::uint8_t>& data, std::wstring& error);
