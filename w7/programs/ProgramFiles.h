#pragma once
// Whole-file access to the game programs (DOS overlays and executables, the Gold executable) and the
// masked byte search that finds places in them. The programs are never parsed as executables: code and
// tables are found by known byte sequences and read or rewritten at fixed distances from them.

#include <cstdint>
#include <string>
#include <vector>

// Reads the game file `name` ("\vpcvw.ovr": relative to the folder, leading backslash) whole. False, and
// no message of any kind, when it cannot be read.
bool LoadGameFile(const std::wstring& gameFolder, const std::wstring& name, std::vector<std::uint8_t>& bytes);

// The real path of a game file; empty when the name leads out of the folder.
std::wstring ResolveGameFile(const std::wstring& gameFolder, const std::wstring& name);

// One game program to write back whole.
struct GameFileWrite {
    std::wstring name;
    std::vector<std::uint8_t> bytes;
};

// Writes the files all or nothing: every target must exist and be writable, each program gets a one-time
// backup beside it ("<name>.vlbackup", made only when none exists yet) before it is first changed, and the
// new contents are renamed into place together. On failure no program has changed; failedName names the
// file that stopped the write and error says why.
bool SaveGameFiles(const std::wstring& gameFolder, const std::vector<GameFileWrite>& files,
                   std::wstring* failedName = nullptr, std::wstring* error = nullptr);

// First position from begin at which the pattern matches; a mask byte 0 marks a wildcard, any other value
// a byte that must match; a null mask compares every byte. With after, the position just past the match.
// Null when there is no match or the range is shorter than the pattern.
const std::uint8_t* FindBytes(const std::uint8_t* begin, const std::uint8_t* end, const std::uint8_t* pattern,
                              const std::uint8_t* mask, int length, bool after);
std::uint8_t* FindBytes(std::uint8_t* begin, std::uint8_t* end, const std::uint8_t* pattern,
                        const std::uint8_t* mask, int length, bool after);

// Decodes the 16-bit switch reached by the near jump at `jump`: the jump leads to the dispatch code D
// (a compare with the entry count N at D+1 and a conditional jump whose distance R is at D+4); the N
// table words end at D and the table's own code-segment offset sits just before the default position
// D+5+R. Fills the case positions (buffer offsets) and the default position. False when the byte is no
// near jump, or when the dispatch, the table or any case lies outside the buffer.
bool ResolveSwitchJumpTable(const std::uint8_t* begin, const std::uint8_t* end, const std::uint8_t* jump,
                            std::vector<const std::uint8_t*>& cases, const std::uint8_t** defaultPosition);

// The W6 class-table template with its inline count set to 1, and the distance (51) from a match of it to
// the class table that follows.
const std::uint8_t* GetW6ClassTableAnchor(int* distance);
constexpr int kW6ClassTableTemplateSize = 52;

// The sizes of the three per-index lists of a picture record.
struct PictureRecordCounts {
    int first;
    int second;
    int third;
};
PictureRecordCounts GetPictureRecordCounts(int gameKind);
