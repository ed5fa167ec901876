#pragma once
// The game-data store: settings of the profile, the recognised game and every game file the editor
// manages, whole in memory, with their dirty flags. Editors take a record through a getter (a pointer into
// the file image, null outside the count), edit a copy and hand it to a setter, which copies it back and
// raises the flag of its kind. Nothing reaches the disk before SaveAll.
//
// The W6/W7 side (scenario, headers, new-game file, palette) lives in GameDataW7.cpp. The W8 side
// (archives and databases) is a store of its own, CW8GameStore, which this object holds once a W8 game is
// loaded.

#include "app/DataFileReport.h"
#include "app/GameConstants.h"
#include "app/GameDataServices.h"
#include "app/W7ScenarioContainer.h"
#include "app/W7TextStore.h"
#include "app/W8TextList.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGameData;
class CW8GameStore;
class W7GameTables;
class IW7GameTexts;

// The dirty flags, one per file or record kind, in the order the settings and reports use.
enum GameDataFlag : int {
    kDirtyHeaders = 0,        // W6/W7 master.hdr and disk.hdr: a scenario table grew
    kDirtyMapsA = 1,          // W7 scenario file, W6 new-game file
    kDirtyMapsB = 2,          // as maps A
    kDirtyMapEventStates = 3, // new-game file
    kDirtyMapBattleMask = 4,  // new-game file
    kDirtyIncidents = 5,
    kDirtyPictures = 6,
    kDirtyScripts = 7,
    kDirtyTexts = 8, // msg.dbs (msg.gld) and msg.hdr
    kDirtyClassesExperience = 9,
    kDirtyItems = 10,
    kDirtyMonsters = 11,
    kDirtyLoot = 12,
    kDirtyNpcs = 13, // W8 from here on
    kDirtyItemDescriptions = 14,
    kDirtySpellDescriptions = 15,
    kDirtyEncounterTables = 16,
    kDirtyStrings = 17,
    kDirtySpells = 18,
    kDirtyMissiles = 19,
    kDirtyFacts = 20,
    kDirtyFlagCount = 21,
};

// Codes of ClearGameData.
enum ClearGameDataCode : int {
    kClearItems = 1,
    kClearMonsters = 2,
    kClearIncidents = 3,
    kClearLoot = 4,
    kClearTexts = 9,
    kClearMaps = 10
};

class CGameData {
public:
    // Game-program patches that follow a save.
    static constexpr int kPatchItemsSpecialPower = 5;
    static constexpr int kPatchEntityRemapping = 13;

    CGameData();
    ~CGameData();
    CGameData(const CGameData&) = delete;
    CGameData& operator=(const CGameData&) = delete;

    GameDataServices& Services() { return m_services; }
    const GameDataServices& Services() const { return m_services; }
    // Makes this store's services the ones ConnectedServices() reads (until another store connects or
    // this one disconnects or goes).
    void ConnectServices();
    // Empties every slot the program filled (the store keeps its own text actions) and leaves
    // ConnectedServices() empty when this store was the connected one.
    void DisconnectServices();
    // Who is told what the store reports (damaged files, refusals, failed writes) and asked its questions;
    // the text store and the W8 store ask the same one. None: nothing is shown and a question gets the
    // answer that changes nothing. The window that runs the store gives it the message box.
    void SetAsk(vl::MessageAsk ask);
    const vl::MessageAsk& GetAsk() const { return m_ask; }
    // The W6/W7 message texts.
    CW7TextStore& GetTextStore() { return m_texts; }
    const CW7TextStore& GetTextStore() const { return m_texts; }
    // Rebuilds the message font (at start-up and after a font file was edited); true at once for W8, false
    // while no font builder is connected.
    bool ReloadTextFonts() {
        return IsW8() || (m_services.reloadTextFonts && m_services.reloadTextFonts(*this));
    }

    // ----- Settings and start-up -----

    // The whole command line, when not empty, names a settings profile; false when it cannot be one.
    bool SetProfileName(const std::wstring& profile);
    const std::wstring& GetRegistryKey() const { return m_registryKey; }
    std::wstring GetProfileKey() const { return m_registryKey; }

    // Loads the settings, asks for a game folder when needed, recognises the game and loads its files.
    // False ends the start-up.
    bool Initialize();
    bool IsInitialized() const { return m_initialized; }
    void LoadSettings();
    void SaveSettings() const;

    // Recognises the game in the game folder and, for W6/W7, reads and checks the scenario and its
    // headers. False when no game was recognised or its files cannot be used (said in a message).
    bool DetectGame();
    // The W6/W7 files besides the scenario: new-game file and palette.
    bool InitW6W7();

    const std::wstring& GetGamePath() const { return m_gamePath; }
    void SetGamePath(const std::wstring& path) { m_gamePath = path; }
    int GetGameLanguage() const { return m_gameLanguage; }
    void SetGameLanguage(int index) { m_gameLanguage = index; }
    int GetInterfaceLanguage() const { return m_interfaceLanguage; }
    void SetInterfaceLanguage(int index) { m_interfaceLanguage = index; }
    bool GetCtrlSSaves() const { return m_ctrlSSaves; }
    void SetCtrlSSaves(bool on) { m_ctrlSSaves = on; }
    bool GetConfirmSave() const { return m_confirmSave; }
    void SetConfirmSave(bool on) { m_confirmSave = on; }
    const std::wstring& GetBitmapFolder() const { return m_bitmapFolder; }
    void SetBitmapFolder(const std::wstring& folder) { m_bitmapFolder = folder; }
    const std::wstring& GetSaveGameFolder() const { return m_saveGameFolder; }
    void SetSaveGameFolder(const std::wstring& folder) { m_saveGameFolder = folder; }
    const std::wstring& GetLastSaveGame() const { return m_lastSaveGame; }
    void SetLastSaveGame(const std::wstring& path) { m_lastSaveGame = path; }
    const std::wstring& GetLastSaveGameExtension() const { return m_lastSaveGameExtension; }
    void SetLastSaveGameExtension(const std::wstring& extension) { m_lastSaveGameExtension = extension; }

    std::wstring GetWindowTitle() const;
    void RequestRestart() { m_restartRequested = true; }
    bool IsRestartRequested() const { return m_restartRequested; }

    // ----- The recognised game -----

    GameKind GetGameKind() const { return m_gameKind; }
    // The constants of the loaded game; all zero until a game was recognised.
    const GameConstantSet& GetGameConstants() const { return m_constants; }
    bool IsGameDetected() const { return m_gameDetected; }
    // True after a DetectGame that found a game's files but could not read them.
    bool IsGameDamaged() const { return m_gameDamaged; }
    bool IsW6() const { return m_gameKind == GameKind::W6; }
    bool IsW7Gold() const { return m_gameKind == GameKind::W7Gold; }
    bool IsW8() const { return m_gameKind == GameKind::W8; }
    bool IsW6W7() const { return m_gameDetected && !IsW8(); }
    std::wstring GetGameName() const { return GetGameNameByKind(m_gameKind); }
    std::wstring GetGameShortName() const { return GetGameShortNameByKind(m_gameKind); }
    int GetGameCodePage() const;
    // Null for "<Other>".
    const char* GetGameLocaleName() const;
    // The game's program, relative to the game folder with a leading backslash.
    std::wstring GetGameExeName();
    int GetSpellCount() const { return m_spellCount; }

    // The W8 side, once a W8 game is loaded; null otherwise.
    const std::shared_ptr<CW8GameStore>& GetW8Store() const { return m_w8Store; }
    void SetW8Store(std::shared_ptr<CW8GameStore> store) { m_w8Store = std::move(store); }

    // The W6/W7 rule tables of the game programs, once the program service has loaded them; null otherwise.
    W7GameTables* GetGameTables() const { return m_gameTables.get(); }
    void SetGameTables(std::shared_ptr<W7GameTables> tables) { m_gameTables = std::move(tables); }
    // False while no patch service is connected.
    bool IsPatchApplied(int patch) const {
        return m_services.isPatchApplied && m_services.isPatchApplied(patch);
    }

    // ----- W6/W7 records (GameDataW7.cpp) -----

    CW7ScenarioContainer& GetScenario() { return m_scenario; }
    W7Layout GetW7Layout() const { return IsW6() ? W7Layout::W6 : W7Layout::W7; }
    // Items, monsters and loot count the W8 databases when a W8 game is loaded.
    int GetItemCount() const;
    int GetMonsterCount() const;
    int GetIncidentCount() const { return m_scenario.GetCount(W7Table::Incidents); }
    int GetScriptCount() const { return m_scenario.GetCount(W7Table::Scripts); }
    int GetLootCount() const;
    int GetPictureCount() const { return m_scenario.GetCount(W7Table::Pictures); }
    int GetMapCount() const { return m_scenario.GetCount(W7Table::MapsA); }
    int GetRecordSize(W7Table table) const { return m_scenario.GetRecordSize(table); }

    std::uint8_t* GetItem(int index);
    std::uint8_t* GetMonster(int index);
    std::uint8_t* GetIncident(int index);
    std::uint8_t* GetPictureRecord(int index);
    std::uint8_t* GetScriptRecord(int block);
    std::uint8_t* GetLootRecord(int index);
    std::uint8_t* GetMapRecordA(int map);
    std::uint8_t* GetMapRecordB(int map);
    // The 12-byte row k at the start of part A (a monster set); null outside the part.
    std::uint8_t* GetMapRecordARow(int map, int row);
    std::uint8_t* GetMapEventIdBits(int map);
    // W7: the 4-byte appear place i (0 to 25); byte 3 is a map index.
    std::uint8_t* GetNewGameTableEntry(int index);
    // 0 for a level outside 2 to 17.
    std::int32_t GetClassExperience(int playerClass, int level) const;
    void SetClassExperience(int playerClass, int level, std::int32_t value);

    // Copy a record back (at most the record size, never more than size bytes) and raise the kind's
    // flag; false for an index outside the table.
    bool SetItemRecord(int index, const std::uint8_t* data, std::size_t size);
    bool SetMonsterRecord(int index, const std::uint8_t* data, std::size_t size);
    bool SetIncidentRecord(int index, const std::uint8_t* data, std::size_t size);
    bool SetScriptRecord(int block, const std::uint8_t* data, std::size_t size);
    bool SetLootRecord(int index, const std::uint8_t* data, std::size_t size);
    bool SetPictureRecord(int index, const std::uint8_t* data, std::size_t size);
    bool SetMapRecordA(int map, const std::uint8_t* data, std::size_t size);
    bool SetMapRecordB(int map, const std::uint8_t* data, std::size_t size);
    bool SetMapEventIdBits(int map, const std::uint8_t* data, std::size_t size);

    // Append one record; the new index, or -1 (W8, or the table is full, said in a message). Every
    // earlier pointer into the scenario is invalid afterwards.
    int AppendItemRecord();
    int AppendMonsterRecord();
    int AppendLootRecord();
    int AppendIncidentRecord();
    int AppendPictureRecord();
    int AppendScriptRecord();

    void ClearGameData(const std::vector<int>& codes);

    // Palette entries as 0x00BBGGRR.
    const std::array<std::uint32_t, 256>& GetPalette() const { return m_pal; }
    int GetPaletteCount() const { return m_paletteCount; }

    // ----- W8 records (GameDataW8.cpp); null, -1 or false while no W8 game is loaded -----

    int GetW8SpellCount() const;
    int GetW8MissileCount() const;
    int GetW8FactCount() const;
    int GetW8LevelCount() const;
    int GetW8NpcCount() const;
    int GetW8EncounterTableCount() const;
    std::uint8_t* GetW8LootTable(int index);
    std::uint8_t* GetW8Spell(int index);
    std::uint8_t* GetW8Missile(int index);
    std::uint8_t* GetW8Fact(int index);
    std::uint8_t* GetW8LevelInfo(int index);
    std::uint8_t* GetW8Npc(int index);
    std::uint8_t* GetW8EncounterTable(int index);
    bool SetW8Spell(int index, const std::uint8_t* data, std::size_t size);
    bool SetW8Missile(int index, const std::uint8_t* data, std::size_t size);
    bool SetW8Fact(int index, const std::uint8_t* data, std::size_t size);
    // Variable records: later records move when the size differs.
    bool SetW8EncounterTable(int index, const std::uint8_t* data, std::size_t size);
    bool SetW8Npc(int index, const std::uint8_t* data, std::size_t size);
    int AppendW8Item();
    int AppendW8Monster();
    int AppendW8Spell();
    int AppendW8LootTable();
    int AppendW8Missile();
    int AppendW8Fact();
    int AppendW8EncounterTable(std::size_t size);
    std::uint8_t* AppendW8NpcCopy(int index, const std::string& newName);
    int FindLootTableByName(const char* name) const;
    // The text lists, read on first use; empty outside W8.
    W8TextList& GetW8ItemDescriptions();
    W8TextList& GetW8SpellDescriptions();
    W8TextList& GetW8Strings();
    bool SetW8ItemDescription(int index, const std::wstring& text);
    bool SetW8SpellDescription(int index, const std::wstring& text);
    bool SetW8String(int index, const std::wstring& text);
    // Whole game files to their loose paths; writes land in the data-file report.
    bool WriteGameFile(const std::wstring& name, const std::wstring& defaultArchive, const void* data,
                       std::size_t size, unsigned subjectId);
    bool WriteGameTextFile(const std::wstring& name, const std::wstring& defaultArchive,
                           const std::wstring& text, bool askBeforeOverwrite);
    bool WriteW8LevelInfo();

    // ----- Dirty flags and saving -----

    // The W8 flags (items onward) are kept by the W8 store while one is loaded.
    bool IsDirty(GameDataFlag flag) const;
    void SetDirty(GameDataFlag flag);
    bool HasUnsavedChanges() const;
    // kIdYes, kIdNo or kIdCancel.
    int AskSaveChanges(bool atExit);
    // True when every file that had to be written was written.
    bool SaveAll();

private:
    void ResetGame();
    bool RunSettingsDialog();
    bool ReadGameFile(const std::wstring& name, std::vector<std::uint8_t>& bytes, bool report);
    std::wstring ScenarioFileName() const;
    std::wstring NewGameFileName() const;

    // GameDataW7.cpp
    bool LoadW6W7Scenario(const std::wstring& scenarioName);
    bool LoadNewGame();
    bool LoadPalette();
    bool SetRecord(W7Table table, int index, const std::uint8_t* data, std::size_t size, GameDataFlag flag);
    int AppendRecord(W7Table table, GameDataFlag flag, int limit);
    bool IsScenarioDirty() const;
    bool IsNewGameDirty() const;
    std::wstring ScenarioChangeNames() const;
    std::wstring NewGameChangeNames() const;
    void ReportScenarioChanges(bool success, int action, const std::wstring& error = {});
    void ReportNewGameChanges(bool success, int action, const std::wstring& error = {});
    void ReportW6W7Pending();
    void CarryBattleMasks();
    bool WriteScenarioAndHeaders();
    bool WriteNewGame();
    bool SaveW6W7();
    bool LoadTexts();

    // GameDataW8.cpp
    bool OpenW8Files();
    int W8Count(int database) const;
    std::uint8_t* W8Record(int database, int index);
    bool SetW8Record(int database, int index, const std::uint8_t* data, std::size_t size);
    bool SaveW8();
    void ReportW8Pending();
    void TakeW8Reports();

    // The text actions the store brings itself.
    void InstallOwnServices();

    int Ask(const std::wstring& text, unsigned style) const { return vl::Ask(m_ask, text, style); }

    GameDataServices m_services;
    vl::MessageAsk m_ask;
    CW7TextStore m_texts;
    std::wstring m_registryKey = L"SOFTWARE\\Vorlane (default)\\";

    std::wstring m_gamePath;
    int m_gameLanguage = 0;
    int m_interfaceLanguage = 0;
    bool m_ctrlSSaves = true;
    bool m_confirmSave = true;
    std::wstring m_bitmapFolder;
    std::wstring m_saveGameFolder;
    std::wstring m_lastSaveGame;
    std::wstring m_lastSaveGameExtension;

    bool m_initialized = false;
    bool m_restartRequested = false;
    bool m_gameDetected = false;
    bool m_gameDamaged = false;
    GameKind m_gameKind = GameKind::W7Dos;
    GameConstantSet m_constants;
    std::wstring m_goldExeName = L"\\wizard.exe";
    int m_spellCount = 0;

    std::array<bool, kDirtyFlagCount> m_dirty{};
    CW7ScenarioContainer m_scenario;
    std::array<std::uint32_t, 256> m_pal{};
    int m_paletteCount = 0;

    // Held by shared ownership so this class can be destroyed without knowing the W8 store's definition.
    std::shared_ptr<CW8GameStore> m_w8Store;
    // Shared for the same reason: the rule tables are defined above this class.
    std::shared_ptr<W7GameTables> m_gameTables;
    // What the W8 text getters hand out while no W8 game is loaded.
    W8TextList m_noW8Texts;
};
