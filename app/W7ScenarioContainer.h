#pragma once
// The W6/W7 scenario container: the scenario file, its two header files and the new-game file, held
// whole in memory. Handles Durereda 6 and both releases of Durereda 7 (they share one layout).
//
// "master.hdr" (signed 16-bit little-endian words; the whole file is kept and written back as read):
//    2 + 2 (k - 1)   record size of table k, k = 1 to 10 (item 2, map part A 4, map part B 6,
//                    monster 8, incident 10, script block 12, loot 14, picture 16)
//   20 + 2 (k - 1)   record count of table k (both map parts use the map count at 24)
// "disk.hdr": eleven unsigned 32-bit offsets into the scenario file, entry k locating table k; the bytes
// after the first 44 are kept as they are. Tables 2 to 9 are the ones the editor reads; table 10 only
// moves when an earlier table grows.
// The scenario file starts with the class experience table: 16 signed 32-bit values per class, the
// experience needed for levels 2 to 17.
// The new-game file holds the map event-ID bits (map i at i x bytes per map), for W7 a copy of each
// map's battle mask (844 + 256 i, 128 bytes) and the table of 26 appear places (9384, 4 bytes each),
// and for W6 the maps themselves (part A of map i at 414 + i (A + B), part B right after it).
//
// Loading checks every table the editor reads: its record size is at least the layout's, its count is
// not negative, it lies inside the scenario file, and it does not start inside the table before it. A
// header that fails is refused whole, with a message naming the file and both numbers; nothing is then
// read or written. A refused new-game file is neither read nor written either.

#include "app/W7Records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Tables by their entry in "disk.hdr".
enum class W7Table : int {
    Items = 2,
    MapsA = 3,
    MapsB = 4,
    Monsters = 5,
    Incidents = 6,
    Scripts = 7,
    Loot = 8,
    Pictures = 9
};

class CW7ScenarioContainer {
public:
    static constexpr int kDiskEntryCount = 11;
    static constexpr std::size_t kDiskHeaderSize = 44;
    static constexpr std::size_t kMasterHeaderMinSize = 38;
    // Monsters, loot, incidents and pictures are referred to by one byte elsewhere.
    static constexpr int kByteIndexLimit = 256;
    static constexpr int kClassExperienceLevels = 16;
    static constexpr int kBattleMaskOffset = 2608; // in map part A (W7)
    static constexpr int kBattleMaskSize = 128;
    static constexpr int kAppearPlaceCount = 26;
    static constexpr int kAppearPlaceSize = 4;

    // The names used in messages ("scenario.dbs", "newgame.gld", ...).
    void SetFileNames(const std::wstring& scenario, const std::wstring& newGame);

    // Takes the three files and checks the headers against the scenario; false with a message when the
    // headers cannot be trusted (the container then holds nothing).
    bool Load(W7Layout layout, std::vector<std::uint8_t> scenario, std::vector<std::uint8_t> masterHeader,
              std::vector<std::uint8_t> diskHeader, std::wstring& error);
    // Needs the headers; mapEventIdCount is 80 for W6 and 128 for W7.
    bool LoadNewGame(std::vector<std::uint8_t> newGame, int mapEventIdCount, std::wstring& error);
    void Clear();

    bool IsLoaded() const { return m_loaded; }
    bool IsNewGameLoaded() const { return m_newGameLoaded; }
    W7Layout Layout() const { return m_layout; }

    // 0 while nothing is loaded. The map tables give the map count.
    int GetCount(W7Table table) const;
    int GetRecordSize(W7Table table) const;
    std::uint32_t GetTableOffset(int entry) const;

    // A record of the scenario file; null outside the count. The pointer is invalid after an append.
    std::uint8_t* GetRecord(W7Table table, int index);
    const std::uint8_t* GetRecord(W7Table table, int index) const;
    W7RecordRef GetRecordRef(W7Table table, int index);

    // Map parts: W7 in the scenario file, W6 in the new-game file; null outside the map count.
    std::uint8_t* GetMapPart(bool partB, int map);
    std::uint8_t* GetMapEventIdBits(int map);
    int GetMapEventIdBytes() const { return m_mapEventIdBytes; }
    // W7 only: the new-game copy of a map's battle mask, and one appear place.
    std::uint8_t* GetNewGameBattleMask(int map);
    std::uint8_t* GetAppearPlace(int index);

    // The experience a class needs for a level of 2 to 17; 0 for any other class or level.
    std::int32_t GetClassExperience(int playerClass, int level, int classCount) const;
    bool SetClassExperience(int playerClass, int level, int classCount, std::int32_t value);

    // Inserts one zero-filled record after the table's last one, counts it in "master.hdr" and moves every
    // later table in "disk.hdr". Returns the new index, or -1 with the reason: the table is full (one-byte
    // indexes stop at 256, every count at 32767) or cannot grow.
    enum class AppendFailure { None, Full, NotLoaded, NotGrowable, TooLarge };
    int Append(W7Table table, AppendFailure* failure = nullptr);

    const std::vector<std::uint8_t>& ScenarioBytes() const { return m_scenario; }
    const std::vector<std::uint8_t>& MasterHeaderBytes() const { return m_master; }
    const std::vector<std::uint8_t>& DiskHeaderBytes() const { return m_disk; }
    const std::vector<std::uint8_t>& NewGameBytes() const { return m_newGame; }

    static const char* TableName(W7Table table);
    // The smallest record the layout reads, for the size check.
    static int MinimumRecordSize(W7Table table, W7Layout layout);

private:
    bool IsTableInScenario(W7Table table) const;
    int SizeWord(W7Table table) const;
    int CountWord(W7Table table) const;
    bool CheckTables(std::wstring& error) const;

    W7Layout m_layout = W7Layout::W7;
    bool m_loaded = false;
    bool m_newGameLoaded = false;
    int m_mapEventIdBytes = 0;
    std::wstring m_scenarioName = L"scenario.dbs";
    std::wstring m_newGameName = L"newgame.dbs";
    std::vector<std::uint8_t> m_scenario;
    std::vector<std::uint8_t> m_master;
    std::vector<std::uint8_t> m_disk;
    std::vector<std::uint8_t> m_newGame;
};
