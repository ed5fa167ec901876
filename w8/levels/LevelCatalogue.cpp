/*
 * Describes the levels from one constant table indexed by level id, and reads and rewrites the
 * file that holds their loading-screen names. Lookups by id go through Row, which turns an id out
 * of range into null, so that each getter can return its own value for no level; the path builders
 * combine those getters. For the loading screens, one parser steps through the entries, two
 * functions walk it over bytes in memory, and the last two choose the file and do the disk access.
 * Entries in that file follow the same order as the rows here.
 */
#include "w8/levels/LevelCatalogue.h"

#include "platform/AtomicFile.h"
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"

#include <filesystem>

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

// The level id is not stored: it is the row's position. A sky of -1 means the level has none;
// other values index kSkyNames.
struct LevelRow {
    const wchar_t* folder;
    const wchar_t* stem;
    int gameNumber;
    const char* code;
    int sky;
};

// Inserting or reordering rows renumbers the levels and shifts their loading-screen entries. The
// position is not the game number: marten1 is level 5 with game number 6, marten2 level 6 with 5.
// Game numbers may repeat, as 15 does for CMP and CNR, so they cannot serve as a key. A row left
// out at the end would hold null pointers, which the searches below dereference.
const LevelRow kLevels[kW8LevelCount] = {
    {L"arnika", L"arnika2", 0, "ARN", 1},
    {L"ascension", L"ascension", 1, "ASC", 0},
    {L"bayjin", L"bayjin1", 2, "BA1", -1},
    {L"bayjin", L"bayjin2", 3, "BA2", -1},
    {L"circle", L"circle", 4, "CIR", 10},
    {L"marten", L"marten1", 6, "MR1", -1},
    {L"marten", L"marten2", 5, "MR2", 0},
    {L"mountainpass", L"mountainpass", 7, "MNT", 2},
    {L"monastery", L"monastery1", 8, "MO1", 0},
    {L"monastery", L"monastery2", 9, "MO2", 0},
    {L"mtgigas", L"mtgigaswatercaves", 10, "MGW", -1},
    {L"mtgigas", L"mtgigasbelowcaves", 657, "MGB", -1},
    {L"mtgigas", L"mtgigas1", 11, "MG1", -1},
    {L"mtgigas", L"mtgigas2", 12, "MG2", -1},
    {L"mtgigas", L"mtgigasouter", 13, "MGO", 0},
    {L"mtgigas", L"mtgigastop", 14, "MGT", 0},
    {L"camp", L"camp", 15, "CMP", 7},
    {L"rapax", L"rapaxcellar", 16, "RAC", 1},
    {L"rapax", L"rapaxmainfloor", 17, "RAM", 1},
    {L"rapax", L"rapaxupperfloor", 18, "RAU", 1},
    {L"rapax", L"rapaxexterior", 19, "RAE", 1},
    {L"rift", L"rift1", 20, "RIF", 3},
    {L"seacaves", L"seacave1", 21, "SC1", 0},
    {L"seacaves", L"seacave2", 658, "SC2", 0},
    {L"swamp", L"swamp", 22, "SWM", -1},
    {L"trynnie", L"trynnie1", 23, "TY1", -1},
    {L"trynnie", L"trynnie2", 24, "TY2", -1},
    {L"connectivetissue", L"arnika_trynton", 25, "CT1", 0},
    {L"connectivetissue", L"trynton_swamp", 659, "CT2", 0},
    {L"connectivetissue2", L"southeastwilderness", 26, "CT3", 0},
    {L"connectivetissue", L"rift_peak", 660, "CT4", 0},
    {L"connectivetissue2", L"northeastwilderness", 27, "CT5", 0},
    {L"connectivetissue", L"northwilderness", 28, "CT6", 0},
    {L"connectivetissue", L"arnika_starterdungeon", 29, "CT7", 0},
    {L"connectivetissue", L"peak_rapaxcastle", 661, "CT8", 0},
    {L"footsteps", L"footsteps", 30, "FS1", 0},
    {L"savanttower", L"savanttower", 31, "SAV", -1},
    {L"trynnie", L"ratkin", 32, "RTK", -1},
    {L"camp", L"campnorapax", 15, "CNR", 7},
    {L"dungeon", L"dungeon", 33, "DUN", -1},
    {L"spare14", L"spare14", 662, "SPE", 0},
    {L"spare15", L"spare15", 663, "SPF", 0},
    {L"spare16", L"spare16", 664, "SPG", 0},
    {L"spare17", L"spare17", 665, "SPH", 0},
    {L"spare18", L"spare18", 666, "SPI", 0},
    {L"spare19", L"spare19", 667, "SPJ", 0},
    {L"spare20", L"spare20", 668, "SPK", 0},
    {L"spare21", L"spare21", 669, "SPL", 0},
    {L"spare22", L"spare22", 670, "SPM", 0},
    {L"spare23", L"spare23", 671, "SPN", 0},
    {L"spare24", L"spare24", 672, "SPO", 0},
    {L"spare25", L"spare25", 673, "SPP", 0},
    {L"spare26", L"spare26", 674, "SPQ", 0},
    {L"spare27", L"spare27", 675, "SPR", 0},
    {L"spare28", L"spare28", 676, "SPS", 0},
    {L"spare29", L"spare29", 677, "SPT", 0},
};

// The order matters, because the sky column above stores positions in this list.
const wchar_t* const kSkyNames[] = {L"DefaultSky",  L"RapaxSky",    L"MountainPassSky", L"RiftSky1",
                                    L"TrynnieSky1", L"TrynnieSky2", L"RatkinSky1",      L"CampSky",
                                    L"BluffSky1",   L"BluffSky2",   L"CircleSky"};

const LevelRow* Row(int level) {
    return level >= 0 && level < kW8LevelCount ? &kLevels[level] : nullptr;
}

// Folds ASCII letters only, so the result does not depend on the locale.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

} // namespace

const wchar_t* GetLevelFolderName(int level) {
    if (level == kW8TestLevel)
        return L"test";
    const LevelRow* row = Row(level);
    return row ? row->folder : nullptr;
}

// The test level has no row; its stem is the first sky name, which agrees with the sky index 0
// that GetLevelSkyIndex gives for it.
const wchar_t* GetLevelFileStem(int level) {
    if (level == kW8TestLevel)
        return kSkyNames[0];
    const LevelRow* row = Row(level);
    return row ? row->stem : nullptr;
}

int GetLevelGameNumber(int level) {
    const LevelRow* row = Row(level);
    return row ? row->gameNumber : kW8NoLevel;
}

int GetLevelSkyIndex(int level) {
    if (level == kW8TestLevel)
        return 0;
    const LevelRow* row = Row(level);
    return row ? row->sky : -1;
}

const wchar_t* GetSkyName(int skyIndex) {
    return skyIndex >= 0 && skyIndex < int(std::size(kSkyNames)) ? kSkyNames[skyIndex] : nullptr;
}

const char* GetLevelCode(int level) {
    const LevelRow* row = Row(level);
    return row ? row->code : nullptr;
}

// Only the first three characters count, in either case, so a longer name starting with a code is
// found too: "arnika2" gives level 0 through ARN.
int FindLevelByCode(const char* name) {
    if (!name || std::strlen(name) < 3)
        return kW8NoLevel;
    for (int level = 0; level < kW8LevelCount; ++level) {
        const char* code = kLevels[level].code;
        if (Upper(name[0]) == code[0] && Upper(name[1]) == code[1] && Upper(name[2]) == code[2])
            return level;
    }
    return kW8NoLevel;
}

// Level 4 gives circle\circle, or circle\CircleSky with useSkyName. Level 2 has sky -1, so asking
// for its sky file gives an empty path.
std::wstring BuildLevelFilePath(int level, bool useSkyName) {
    const wchar_t* folder = GetLevelFolderName(level);
    const wchar_t* stem = useSkyName ? GetSkyName(GetLevelSkyIndex(level)) : GetLevelFileStem(level);
    if (!folder || !stem)
        return {};
    return std::wstring(folder) + L"\\" + stem;
}

// Searches only the rows before this one. Level 2 is the first of bayjin and level 3 is not; level
// 38 is not the first of camp, since level 16 uses that folder.
bool IsFirstLevelOfFolder(int level) {
    const LevelRow* row = Row(level);
    return row && std::none_of(kLevels, row, [row](const LevelRow& earlier) {
               return std::wcscmp(earlier.folder, row->folder) == 0;
           });
}

std::wstring BuildLevelBitmapsPath(int level) {
    const LevelRow* row = Row(level);
    return row ? std::wstring(row->folder) + L"\\bitmaps\\" : std::wstring();
}

namespace {

// The next entry of the loading-screen table: an int32 number and a zero-terminated name (the last one
// may end with the file). False when the number and at least one byte of name do not remain.
bool NextLoadingScreenEntry(vl::ByteCursor& in, std::string& name) {
    constexpr std::size_t kNumberSize = 4;
    // Five bytes are the least an entry can have: the number and the terminator of an empty name.
    if (in.Remaining() <= kNumberSize)
        return false;
    in.Skip(kNumberSize);
    const char* text = reinterpret_cast<const char*>(in.Data() + in.Offset());
    // The search is bounded by the bytes left, as the last name may lack its terminator.
    const std::size_t length = strnlen(text, in.Remaining());
    name.assign(text, length);
    // For a name that ends with the file, length + 1 is one more than remains, so the skip is
    // capped.
    in.Skip(std::min(length + 1, in.Remaining()));
    return true;
}

} // namespace

// Finds the entry by counting, without looking at its stored number. Reading stops at the wanted
// level, so a table cut short still answers for the entries it has.
bool ReadLoadingScreenName(const std::vector<std::uint8_t>& file, int level, std::string& name) {
    name.clear();
    if (level < 0 || level >= kW8LevelCount)
        return false;
    vl::ByteCursor in(file.data(), file.size());
    std::string entryName;
    for (int entry = 0; entry < kW8LevelCount; ++entry) {
        if (!NextLoadingScreenEntry(in, entryName))
            return false;
        if (entry == level) {
            name = entryName;
            return true;
        }
    }
    return false;
}

// Rebuilds the whole table, taking the new name for one level and the old names for the rest.
// Numbers are written afresh from the position, and anything after the last level's entry is
// dropped. A level out of range matches no entry, so the names are copied unchanged and the result
// is still true.
bool ReplaceLoadingScreenName(const std::vector<std::uint8_t>& file, int level, const std::string& name,
                              std::vector<std::uint8_t>& out) {
    out.clear();
    vl::ByteCursor in(file.data(), file.size());
    vl::ByteWriter writer;
    std::string entryName;
    for (int entry = 0; entry < kW8LevelCount; ++entry) {
        writer.U32(std::uint32_t(entry));
        if (!NextLoadingScreenEntry(in, entryName)) {
            // On a short table, out holds the entries read so far plus the number of the one that
            // failed, so a false result means it is not a complete table.
            out = writer.Take();
            return false;
        }
        const std::string& text = entry == level ? name : entryName;
        writer.Bytes(text.data(), text.size());
        writer.U8(0);
    }
    out = writer.Take();
    return true;
}

namespace {

std::filesystem::path LoadingScreenPath(const std::wstring& folder) {
    return std::filesystem::path(folder) / L"Data" / L"levelsstis.vldat";
}

// The game folder's own file wins; the program folder's copy is used only when the game has none.
// A game file that exists but cannot be read fails here without falling back.
bool ReadLoadingScreenFile(const std::wstring& gameFolder, const std::wstring& programFolder,
                           std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    const std::filesystem::path game = LoadingScreenPath(gameFolder);
    const std::filesystem::path path =
        std::filesystem::is_regular_file(game, ec) ? game : LoadingScreenPath(programFolder);
    return vl::ReadWholeFile(path, bytes);
}

} // namespace

// An empty result can mean an unreadable file, a level out of range, a table too short or an entry
// that is itself empty.
std::string ReadLevelLoadingScreen(const std::wstring& gameFolder, const std::wstring& programFolder,
                                   int level) {
    std::vector<std::uint8_t> bytes;
    std::string name;
    if (ReadLoadingScreenFile(gameFolder, programFolder, bytes))
        ReadLoadingScreenName(bytes, level, name);
    return name;
}

// The table may be read from the program folder but is written to the game folder, so the first
// change gives the game its own copy, which later reads prefer. The two early returns leave error
// untouched.
bool WriteLevelLoadingScreen(const std::wstring& gameFolder, const std::wstring& programFolder, int level,
                             const std::string& name, std::wstring* error) {
    std::vector<std::uint8_t> bytes, out;
    if (!ReadLoadingScreenFile(gameFolder, programFolder, bytes))
        return false;
    // A short old table is not written at all: the game folder keeps the file it had.
    if (!ReplaceLoadingScreenName(bytes, level, name, out))
        return false;
    const std::filesystem::path target = LoadingScreenPath(gameFolder);
    std::error_code ec;
    // The game folder may have no Data folder yet when the table came from the program folder.
    std::filesystem::create_directories(target.parent_path(), ec);
    return vl::WriteFileAtomic(target, out.data(), out.size(), error);
}
