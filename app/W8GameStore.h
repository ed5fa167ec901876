#pragma once
// The Durereda 8 side of the game-data store: the archive indexes, the nine databases, the description
// lists and the interface strings, held whole in memory with their dirty flags.
//
// Every game file is read by its relative name ("databases\items.dbs"): a loose file in the mirror
// folder of the archive that listed the name first comes before the archive entry. Every write goes whole
// and atomically to that loose path, creating its folders; the archives are never written. Paths built
// from archive entries and record names are confined below the game folder.
//
// A database or text file that is damaged is reported at load, stays out of the store and is never
// written back, so the original file survives whatever the editor does.

#include "app/SlfIndex.h"
#include "app/W8ArchiveFileCache.h"
#include "app/W8DatabaseFile.h"
#include "app/W8TextFiles.h"
#include "app/W8TextList.h"
#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

struct W8StoreSettings {
    std::wstring gamePath; // the game folder, without a trailing separator
    W8TextSettings text;
};

// The settings of a profile: the game folder, the game language and its code page, and the scramble key
// stored under the profile key.
W8StoreSettings LoadW8StoreSettings(const std::wstring& gamePath, const std::wstring& profileKey,
                                    int gameLanguage, int codePage);

// The dirty flags of the W8 files, numbered as the store's flag table numbers them.
enum class W8DirtyFlag : int {
    Items = 10,
    Monsters = 11,
    Loot = 12,
    Npcs = 13,
    ItemDescriptions = 14,
    SpellDescriptions = 15,
    EncounterTables = 16,
    Strings = 17,
    Spells = 18,
    Missiles = 19,
    Facts = 20,
};

// One line of the data-file report of a write.
struct W8FileReport {
    bool ok = false;
    std::wstring path;
    unsigned subjectId = 0;
    std::wstring error;
};

enum W8ReadMode : int { kW8ReadArchive = 0, kW8ReadLoose = 1, kW8ReadLooseFirst = 2 };

// A loot table renamed in the editor: the level files that name it follow when the game is saved.
struct W8LootRename {
    std::string from;
    std::string to;
};

class CW8GameStore;
// Rewrites the loot references of the level files for the renames, in order; adds a report line per file
// written. False when a level file could not be written.
using W8LootRenameApplier =
    std::function<bool(CW8GameStore&, const std::vector<W8LootRename>&, std::vector<W8FileReport>&)>;
enum W8ListSource : int { kW8ListIndex = 0, kW8ListFolder = 1, kW8ListBoth = 2 };

class CW8GameStore {
public:
    static constexpr const wchar_t* kDataArchive = L"\\data\\data.slf";
    static constexpr const wchar_t* kMonstersArchive = L"\\data\\monsters\\monsters.slf";
    static constexpr const wchar_t* kLevelsArchive = L"\\levels\\levels.slf";
    static constexpr const wchar_t* kSoundArchive = L"\\data\\sound\\sound.slf";
    static constexpr int kMaxPatch = 10;
    static constexpr int kMonsterLimit = 1000;
    static constexpr int kFactLimit = 1000;

    explicit CW8GameStore(W8StoreSettings settings);
    ~CW8GameStore();
    CW8GameStore(const CW8GameStore&) = delete;
    CW8GameStore& operator=(const CW8GameStore&) = delete;

    const W8StoreSettings& Settings() const { return m_settings; }
    // Who is told of damaged files and asked before an overwrite or a record past a limit (none: nobody,
    // and nothing is overwritten or added past a limit). Given before OpenW8Files, it hears of the damage
    // found while loading.
    void SetAsk(vl::MessageAsk ask);

    // Indexes the archives (data.slf with the newest patch archive, then monsters, levels and sound) and
    // loads the nine databases and the two description lists. False when "\data\data.slf" cannot be
    // indexed.
    bool OpenW8Files();
    // One archive into an index; the path is relative to the game folder unless absolute is set.
    bool LoadSlfIndex(const std::wstring& archive, SlfIndex& index, bool override, bool absolute);
    const SlfEntry* FindSlfEntry(const std::wstring& name) const;
    const SlfIndex& DataIndex() const { return m_dataIndex; }

    static std::wstring GetArchiveFolder(const std::wstring& archive);
    // Game path (when asked) + the folder of the archive + "\" + name; the name alone without an archive.
    std::wstring MakeLoosePath(const std::wstring& name, const std::wstring& archive,
                               bool withGamePath) const;
    // The real loose path below the game folder; false, with the reason, when the name leads out of it.
    bool ResolveLoosePath(const std::wstring& name, const std::wstring& archive, std::filesystem::path& path,
                          std::wstring* error = nullptr) const;
    // The same for a file about to be written: false also when its folder is reached through a link that
    // leads out of the game folder (a link planted at "data\databases" must not carry a save elsewhere).
    bool ResolveLooseWritePath(const std::wstring& name, const std::wstring& archive,
                               std::filesystem::path& path, std::wstring* error = nullptr) const;

    // Reads a game file whole (kW8ReadArchive, kW8ReadLoose or kW8ReadLooseFirst). A name no index holds is
    // looked for only as a loose file of the default archive, when one is given.
    bool ReadGameFile(const std::wstring& name, std::vector<std::uint8_t>& out,
                      const std::wstring& defaultArchive, int mode, SlfEntry* used = nullptr);
    // Writes a whole game file atomically to its loose path and adds a report line. A name no index holds
    // needs a default archive; otherwise the call fails without a report.
    bool WriteGameFile(const std::wstring& name, const std::wstring& defaultArchive, const void* data,
                       std::size_t size, unsigned subjectId);
    // Writes a text file (the ANSI code page, one byte a character, no terminator) to the loose path of the
    // name; with askBeforeOverwrite an existing file is replaced only when the user agrees. No report line.
    bool WriteGameTextFile(const std::wstring& name, const std::wstring& defaultArchive,
                           const std::wstring& text, bool askBeforeOverwrite);
    // Adds the names of an archive's files to out: from its index, from its mirror folder, or both.
    void ListArchiveFiles(const std::wstring& archive, const std::wstring& prefix,
                          std::set<std::wstring>& out, bool allExtensions, int source,
                          const std::vector<std::wstring>& extensions, bool keepPrefix,
                          bool keepExtension) const;

    // Databases.
    const W8DatabaseFile& Database(W8Database id) const { return m_databases[std::size_t(id)]; }
    int GetCount(W8Database id) const { return Database(id).Count(); }
    std::uint8_t* GetRecord(W8Database id, int index) { return m_databases[std::size_t(id)].Record(index); }
    std::size_t GetRecordLength(W8Database id, int index) const { return Database(id).RecordLength(index); }
    std::uint8_t* GetItem(int index) { return GetRecord(W8Database::Items, index); }
    std::uint8_t* GetMonster(int index) { return GetRecord(W8Database::Monsters, index); }
    std::uint8_t* GetW8LootTable(int index) { return GetRecord(W8Database::ItemTables, index); }
    std::uint8_t* GetW8Spell(int index) { return GetRecord(W8Database::Spells, index); }
    std::uint8_t* GetW8Missile(int index) { return GetRecord(W8Database::Missiles, index); }
    std::uint8_t* GetW8Fact(int index) { return GetRecord(W8Database::Facts, index); }
    std::uint8_t* GetW8LevelInfo(int index) { return GetRecord(W8Database::Levels, index); }
    std::uint8_t* GetW8Npc(int index) { return GetRecord(W8Database::Npcs, index); }
    std::uint8_t* GetW8EncounterTable(int index) { return GetRecord(W8Database::EncounterTables, index); }

    // Stores a record of the table's size over record index and sets the table's flag.
    bool SetRecord(W8Database id, int index, const std::uint8_t* record, std::size_t size);
    // Appends a zero-filled record of the table's size (items, monsters, loot tables, spells, missiles,
    // facts); -1 when refused: not loaded, damaged, not listed in the archive index, or over the limits
    // (monsters ask at 1000, facts stop at 1000).
    int AppendRecord(W8Database id);
    int AppendW8Item() { return AppendRecord(W8Database::Items); }
    int AppendW8Monster() { return AppendRecord(W8Database::Monsters); }
    int AppendW8Spell() { return AppendRecord(W8Database::Spells); }
    int AppendW8LootTable() { return AppendRecord(W8Database::ItemTables); }
    int AppendW8Missile() { return AppendRecord(W8Database::Missiles); }
    int AppendW8Fact() { return AppendRecord(W8Database::Facts); }
    // An encounter table of size bytes (265 + 69 x its entry count), zero-filled but for that count.
    int AppendW8EncounterTable(std::size_t size);
    // Variable records: the record's own length may differ from the stored one; later records move.
    bool SetW8EncounterTable(int index, const std::uint8_t* record, std::size_t size);
    bool SetW8Npc(int index, const std::uint8_t* record, std::size_t size);
    // Appends a copy of NPC index under a new script name (also its display name); the new record, or null.
    std::uint8_t* AppendW8NpcCopy(int index, const std::string& newName);
    // The first loot table whose name equals name without regard to case; -1 when none.
    int FindLootTableByName(const char* name) const;
    // Writes "databases\levels.dbs" now (the location editor's monster generators change it).
    bool WriteW8LevelInfo();

    // Loot tables renamed since the last save. The level files follow at the next SaveAll, after the loot
    // tables were written, through the applier the level code installs; without one they stay pending.
    void AddPendingLootRename(const std::string& from, const std::string& to);
    const std::vector<W8LootRename>& PendingLootRenames() const { return m_pendingLootRenames; }
    void SetLootRenameApplier(W8LootRenameApplier applier) { m_lootRenameApplier = std::move(applier); }

    // Text lists: the item and spell descriptions are read when the game is opened, the interface strings
    // on first use. A list that could not be read whole stays damaged and is not saved. Texts added to a
    // list directly are saved with it.
    W8TextList& GetW8ItemDescriptions();
    W8TextList& GetW8SpellDescriptions();
    W8TextList& GetW8Strings();
    bool SetW8ItemDescription(int index, const std::wstring& text);
    bool SetW8SpellDescription(int index, const std::wstring& text);
    bool SetW8String(int index, const std::wstring& text);
    // Message files (".msg" of levels and quotes); a loose file is read even when no archive lists it.
    bool ReadW8MessageFile(const std::wstring& name, std::vector<std::wstring>& list);
    bool WriteW8MessageFile(const std::wstring& name, const std::vector<std::wstring>& list,
                            unsigned subjectId);

    bool IsDirty(W8DirtyFlag flag) const { return m_dirty[std::size_t(flag)]; }
    // Refused (false) for the file of a damaged table or list.
    bool SetDirty(W8DirtyFlag flag);
    bool HasUnsavedChanges() const;
    // The files SaveAll would write now, in its order: relative name and report subject of each.
    std::vector<W8FileReport> PendingWrites() const;
    // Writes every file whose flag is set, in the store's order; a flag is cleared only when its file was
    // written. False when any write failed.
    bool SaveAll();

    const std::vector<W8FileReport>& Reports() const { return m_reports; }
    void ClearReports() { m_reports.clear(); }
    // Messages about damaged archives, databases and text files met so far.
    const std::vector<std::wstring>& LoadErrors() const { return m_loadErrors; }

private:
    struct TextList {
        const wchar_t* name;
        W8DirtyFlag flag;
        W8TextList items;
        bool loaded = false;
        bool damaged = false;
    };

    // The folders the game's saves write to: the databases, the interface strings and each location's
    // folder (whose files are saved as a set).
    std::vector<std::filesystem::path> SaveFolders() const;
    W8DatabaseFile& MutableDatabase(W8Database id) { return m_databases[std::size_t(id)]; }
    void LoadDatabases();
    W8TextList& LoadTextList(TextList& list);
    bool SetTextItem(TextList& list, int index, const std::wstring& text);
    bool SaveTextList(TextList& list, unsigned subjectId);
    bool SaveDatabase(W8Database id);
    bool IsDatabaseDirtyFlag(W8DirtyFlag flag, W8Database& id) const;
    void AddLoadError(const std::wstring& message);
    std::wstring ArchivePath(const std::wstring& archive, bool absolute) const;
    const SlfIndex* IndexOfArchive(const std::wstring& archive) const;

    W8StoreSettings m_settings;
    W8ArchiveFileCache m_archiveFiles;
    SlfIndex m_dataIndex;
    SlfIndex m_monstersIndex;
    SlfIndex m_levelsIndex;
    SlfIndex m_soundIndex;
    std::vector<W8DatabaseFile> m_databases;
    TextList m_itemDescriptions{L"databases\\itemdesc.dbs", W8DirtyFlag::ItemDescriptions,
                                W8TextList(W8TextList::Kind::Descriptions, m_settings.text)};
    TextList m_spellDescriptions{L"databases\\spelldesc.dbs", W8DirtyFlag::SpellDescriptions,
                                 W8TextList(W8TextList::Kind::Descriptions, m_settings.text)};
    TextList m_strings{L"strings\\stringdata.dat", W8DirtyFlag::Strings,
                       W8TextList(W8TextList::Kind::InterfaceStrings, m_settings.text)};
    std::array<bool, 21> m_dirty{};
    std::vector<W8FileReport> m_reports;
    std::vector<std::wstring> m_loadErrors;
    vl::MessageAsk m_ask;
    std::vector<W8LootRename> m_pendingLootRenames;
    W8LootRenameApplier m_lootRenameApplier;
    // While SaveAll runs, the files it writes are queued here and committed together; each queued file's
    // report is completed then.
    vl::AtomicFileBatch* m_saveBatch = nullptr;
    std::vector<std::size_t> m_queuedReports;
    std::vector<std::vector<std::uint8_t>> m_saveBuffers;
};
