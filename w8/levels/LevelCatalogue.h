#pragma once
// The fixed table of the Durereda 8 locations: for each level its folder in the levels archive, the stem
// of its six files, its number among the game's location names, its three-letter code and its sky. Every
// level file finds its path here. Level 777 is the test level that owns the default sky.

#include <cstdint>
#include <string>
#include <vector>

constexpr int kW8LevelCount = 56;
constexpr int kW8TestLevel = 777;
constexpr int kW8NoLevel = -100000;

// Null outside the table; "test" and "DefaultSky" for the test level.
const wchar_t* GetLevelFolderName(int level);
const wchar_t* GetLevelFileStem(int level);
// -100000 outside 0..55 (the test level included).
int GetLevelGameNumber(int level);
// 0 for the test level, -1 outside the table or for a level without a sky.
int GetLevelSkyIndex(int level);
// Null outside 0..10.
const wchar_t* GetSkyName(int skyIndex);
// Null outside 0..55.
const char* GetLevelCode(int level);
// The first level whose code equals the first three characters of name, any letter case; -100000 when
// none (also for a name shorter than three characters).
int FindLevelByCode(const char* name);
// "folder\stem" without extension; the stem is the sky's name when useSkyName is set. Empty when either
// part is missing.
std::wstring BuildLevelFilePath(int level, bool useSkyName);
// Levels that share a folder share its messages file: true for the first level of each folder, the one
// the file is opened through; false for the others and outside the table.
bool IsFirstLevelOfFolder(int level);
// "folder\bitmaps\"; empty outside the table.
std::wstring BuildLevelBitmapsPath(int level);

// The editor's table of loading-screen names: 56 entries of an int32 (never read) and a zero-terminated
// ANSI text. Reading stops at the end of the data, also inside an unterminated last text.
bool ReadLoadingScreenName(const std::vector<std::uint8_t>& file, int level, std::string& name);
// Rebuilds the file with one level's name replaced and the positions 0..55 as the numbers. False when the
// old file runs out before the 56th entry; out then holds the entries written up to that point.
bool ReplaceLoadingScreenName(const std::vector<std::uint8_t>& file, int level, const std::string& name,
                              std::vector<std::uint8_t>& out);

// The table's file: "<game folder>\Data\levelsstis.vldat", or when that is missing the copy in the Data
// folder beside the program. Empty when neither can be read.
std::string ReadLevelLoadingScreen(const std::wstring& gameFolder, const std::wstring& programFolder,
                                   int level);
// Replaces one level's name and writes the whole table, atomically, to the game folder's copy (whichever
// copy was read). False when nothing could be read, the old table was short, or the write failed.
bool WriteLevelLoadingScreen(const std::wstring& gameFolder, const std::wstring& programFolder, int level,
                             const std::string& name, std::wstring* error = nullptr);
