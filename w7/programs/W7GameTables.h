#pragma once
// The editor's copy of the rule tables that W6 and W7 keep compiled into their programs: class skills,
// class and race attributes, resistances, skill points, hit points, miss chances, starting items, mana,
// starting spells, the weapon skill of each item picture, the spells' base entries and decoded effects,
// and the class level-up magic table. The tables keep the games' own encodings (ASCII digits, letters
// 'A' + value, signed bytes); the accessors decode them, and a setter marks its table dirty only when
// the value really changes.
//
// Load reads the tables out of the game programs of the bound game and reports every table it cannot
// find; Save writes each game program that holds dirty tables back whole, all or nothing per file, and
// keeps the dirty bits of every table whose file could not be written.

#include "w7/programs/ProgramGame.h"
#include "w7/programs/W7SpellEffect.h"

#include "app/DiceValue.h"
#include "app/RecordLayout.h"

class ExecutableMap;

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Table numbers: the bit in the dirty and error masks, and the part of string 1464 naming the table.
enum W7GameTableKind : int {
    kTableClassSkills = 0,
    kTableClassAttributes = 1,
    kTableRaceAttributes = 2,
    kTableClassResistances = 3,
    kTableStartSkillPoints = 4,
    kTableLevelUpSkillPoints = 5,
    kTableRaceResistances = 6,
    kTableStartHPs = 7,
    kTableStartMissChances = 8,
    kTableLevelHPs = 9,
    kTableLevelMissChances = 10,
    kTablePictureSkills = 11,
    kTableManaRegen = 12,
    kTableStartSpells = 13,
    kTableSpellBaseInfo = 14,
    kTableSpellEffects = 15,
    kTableStartingItems = 16,
    kTableLevelUpMagic = 17,
};

constexpr std::uint32_t TableBit(int table) {
    return std::uint32_t(1) << table;
}

constexpr int kW7ClassCount = 14;
constexpr int kW7RaceCount = 11;
constexpr int kW7ResistanceCount = 14;
constexpr int kW7AttributeCount = 8;
constexpr int kW7SpellSlots = 102;
constexpr int kW7PictureSkillCount = 128;
constexpr int kW7SpellEntrySize = 6;

// One entry of the spell base table.
namespace W7SpellEntryLayout {
inline constexpr std::size_t kSize = kW7SpellEntrySize;
inline constexpr RecordField kRealm{"realm", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kLevel{"level", 1, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kManaCost{"manaCost", 2, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kCastFlags{"castFlags", 3, 1, 1, RecordFieldKind::U8}; // 1 fizzle, 2 backfire
inline constexpr RecordField kTarget{"target", 4, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kSchools{"schools", 5, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kRealm, kLevel, kManaCost, kCastFlags, kTarget, kSchools};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W7SpellEntryLayout

// One class's level-up magic as GetClassLevelUpMagic gathers it (the program keeps each value in a row of
// its own, one byte per class).
namespace W7LevelUpMagicLayout {
inline constexpr std::size_t kSize = 8;
inline constexpr RecordField kLevel{"level", 0, 1, 1, RecordFieldKind::U8};     // learned from; 0 never
inline constexpr RecordField kSchools{"schools", 1, 1, 2, RecordFieldKind::U8}; // 0 to 3
inline constexpr RecordField kSkills{"skills", 3, 1, 2, RecordFieldKind::U8};   // the schools' skills
inline constexpr RecordField kAttributes{"attributes", 5, 1, 2, RecordFieldKind::U8};
inline constexpr RecordField kInterval{"interval", 7, 1, 1, RecordFieldKind::U8}; // every n-th level
inline constexpr RecordField kFields[] = {kLevel, kSchools, kSkills, kAttributes, kInterval};
static_assert(RecordFieldsFit(kFields, kSize) && kInterval.End() == kSize);
} // namespace W7LevelUpMagicLayout
constexpr int kStartingItemsPerBlock = 7;

class W7GameTables {
public:
    W7GameTables();

    // The game whose programs Load and Save read and write, and whose layouts the accessors follow.
    void SetGame(const W7ProgramGame& game) { m_game = game; }
    const W7ProgramGame& Game() const { return m_game; }

    // Reads every table; problems go into the report, never a message box.
    void Load();
    // 1 when everything was written or nothing was dirty, 0 when some file failed.
    int Save();
    bool IsModified() const { return dirtyTables != 0; }
    // False for a table that could not be read at load, or that the game's programs do not hold: its
    // setters change nothing, so it is never counted as changed nor written back from made-up values.
    bool IsEditable(int table) const { return ((unreadTables | absentTables) & TableBit(table)) == 0; }
    // Records tables that could not be read at load.
    void MarkUnread(std::uint32_t bits) { unreadTables |= bits; }
    // One pending-change report line per game file that holds dirty tables.
    void ListUnsavedChanges() const;

    int LoadSpellBaseInfo();
    int SaveSpellBaseInfo();

    // Equal when the dirty bits, every table and every effect record are equal.
    bool operator==(const W7GameTables& other) const;

    // Accessors (class c 0..13, race r 0..10, resistance i below 14).
    int GetClassSkillColumn(int skill) const;
    bool GetClassTableDigit(int c, int skill) const;
    void SetClassTableDigit(int c, int skill, bool value);
    int ClassLetterColumns() const { return m_game.IsGold() ? 12 : 9; }
    int GetClassLetterValue(int c, int column) const;
    void SetClassLetterValue(int c, int column, int value);
    int GetRaceLetterValue(int r, int column) const;
    void SetRaceLetterValue(int r, int column, int value);
    int SumRaceLetterValues(int r) const;
    int GetClassBaseResistance(int c, int i) const;
    void SetClassBaseResistance(int c, int i, int percent);
    int GetClassLevelResistance(int c, int i) const;
    void SetClassLevelResistance(int c, int i, int value);
    std::array<std::uint8_t, 3> GetClassStartSkillPoints(int c) const;
    void SetClassStartSkillPoints(int c, const std::array<std::uint8_t, 3>& points);
    std::array<std::uint8_t, 3> GetClassLevelUpSkillPoints(int c) const;
    void SetClassLevelUpSkillPoints(int c, const std::array<std::uint8_t, 3>& points);
    // Laid out as W7LevelUpMagicLayout says.
    std::array<std::uint8_t, W7LevelUpMagicLayout::kSize> GetClassLevelUpMagic(int c) const;
    void SetClassLevelUpMagic(int c, const std::array<std::uint8_t, W7LevelUpMagicLayout::kSize>& values);
    std::array<std::int8_t, kW7ResistanceCount> GetRaceResistances(int r) const;
    void SetRaceResistance(int r, int i, int value);
    std::array<std::int32_t, kStartingItemsPerBlock> GetClassStartingItems(int c) const;
    void SetClassStartingItems(int c, const std::array<std::int32_t, kStartingItemsPerBlock>& items);
    std::array<std::int32_t, kStartingItemsPerBlock> GetRaceStartingItems() const;
    void SetRaceStartingItems(const std::array<std::int32_t, kStartingItemsPerBlock>& items);
    DiceValue GetClassStartHitPoints(int c) const { return classStartHPs[std::size_t(c)]; }
    void SetClassStartHitPoints(int c, const DiceValue& dice);
    DiceValue GetClassLevelHitPoints(int c) const { return classLevelHPs[std::size_t(c)]; }
    void SetClassLevelHitPoints(int c, const DiceValue& dice);
    int GetClassStartMissChance(int c) const { return classStartMissChances[std::size_t(c)]; }
    void SetClassStartMissChance(int c, int value);
    DiceValue GetClassLevelMissChance(int c) const { return classLevelMissChances[std::size_t(c)]; }
    void SetClassLevelMissChance(int c, const DiceValue& dice);
    std::array<std::uint8_t, 6> GetClassManaRegeneration(int c) const;
    void SetClassManaRegeneration(int c, const std::array<std::uint8_t, 6>& values);
    std::uint32_t GetClassStartSpells(int c) const;
    void SetClassStartSpells(int c, std::uint32_t value);
    int GetPictureWeaponSkill(int picture) const;
    void SetPictureWeaponSkill(int picture, int skill);
    const std::uint8_t* GetSpellEntry(int n) const;
    void SetSpellEntry(int n, const std::uint8_t* entry);
    const W7SpellEffect* GetSpellEffectRecord(int n) const;
    void SetSpellEffectRecord(int n, const W7SpellEffect& record);

    static const std::uint8_t* GetClassStartItemWidths(int c);
    static const std::uint8_t* GetClassResistanceRowMap();

    // The tables, in the games' encodings.
    std::int32_t skillPointsBuiltIn = 1;
    std::uint32_t locatedTables = 0;
    std::uint32_t dirtyTables = 0;
    std::uint32_t unreadTables = 0;
    // Tables the game does not have (W6: the skill points and the start miss chances).
    std::uint32_t absentTables = 0;
    std::array<std::uint8_t, 616> classSkills{};
    std::array<std::uint8_t, 168> classAttributes{};
    std::array<std::uint8_t, 132> raceAttributes{};
    std::array<std::uint8_t, 320> classResistances{};
    std::array<std::uint8_t, kW7ClassCount * 3> classStartSkillPoints{};
    std::array<std::uint8_t, kW7ClassCount * 3> classLevelUpSkillPoints{};
    std::array<std::uint8_t, kW7ClassCount * W7LevelUpMagicLayout::kSize> classLevelUpMagic{};
    std::int32_t hasClassLevelUpMagic = 0;
    std::array<std::int8_t, kW7RaceCount * kW7ResistanceCount> raceResistances{};
    std::array<std::int32_t, kW7ClassCount * kStartingItemsPerBlock> classStartItems{};
    std::array<std::int32_t, kStartingItemsPerBlock> raceStartItems{};
    std::array<DiceValue, kW7ClassCount> classStartHPs{};
    std::array<DiceValue, kW7ClassCount> classLevelHPs{};
    std::array<std::uint8_t, kW7ClassCount> classStartMissChances{};
    std::array<DiceValue, kW7ClassCount> classLevelMissChances{};
    std::array<std::uint8_t, kW7PictureSkillCount> pictureSkills{};
    std::array<std::uint8_t, kW7ClassCount * 6> classManaRegen{};
    std::array<std::uint8_t, kW7ClassCount * 4> classStartSpells{};
    std::array<std::uint8_t, kW7SpellSlots * kW7SpellEntrySize> spellEntries{};
    std::array<W7SpellEffect, kW7SpellSlots> spellEffects{};

    // The per-game readers and writers (each in its own source file).
    void LoadGoldTables();
    int SaveGoldTables();
    void ListUnsavedGold(bool success, int action) const;
    void LoadW6Tables();
    int SaveW6Tables();
    void ListUnsavedW6() const;
    void LoadW7DosTables();
    int SaveW7DosTables();
    void ListUnsavedW7Dos() const;

    // The hit point, miss chance and mana code of the Gold executable (true when read).
    bool LoadGoldStartHPs(const std::vector<std::uint8_t>& file);
    bool LoadGoldLevelHPs(const std::vector<std::uint8_t>& file);
    bool LoadGoldLevelMissChances(const std::vector<std::uint8_t>& file);
    bool LoadGoldManaAndSpells(const std::vector<std::uint8_t>& file);
    // Their writers: true when the table was placed. The dice tables are written behind the editor's
    // routines; the mana and starting-spell cases are generated anew on every save.
    bool SaveGoldStartHPs(std::vector<std::uint8_t>& file, const ExecutableMap& map) const;
    bool SaveGoldLevelHPs(std::vector<std::uint8_t>& file, const ExecutableMap& map) const;
    bool SaveGoldLevelMissChances(std::vector<std::uint8_t>& file, const ExecutableMap& map) const;
    bool SaveGoldManaAndSpells(std::vector<std::uint8_t>& file, const ExecutableMap& map) const;

    // Codecs shared by the DOS overlays: readers return 0 or their error bits, writers 1 or 0.
    void LoadLevelUpMagic(const std::vector<std::uint8_t>& file);
    int SaveLevelUpMagic(std::vector<std::uint8_t>& file);
    std::uint32_t LoadRaceResistances(std::vector<std::uint8_t>& file);
    int SaveRaceResistances(std::vector<std::uint8_t>& file, int variant);
    std::uint32_t LoadLevelHPs(std::vector<std::uint8_t>& file);
    int SaveLevelHPs(std::vector<std::uint8_t>& file);
    std::uint32_t LoadLevelMissChances(std::vector<std::uint8_t>& file);
    int SaveLevelMissChances(std::vector<std::uint8_t>& file);
    std::uint32_t LoadManaAndSpells(std::vector<std::uint8_t>& file, int variant);
    int SaveManaAndSpells(std::vector<std::uint8_t>& file, int variant);
    int WriteW6LevelHPsFile();

    // Tables only the W7 DOS overlays hold in this form: start hit points with the start miss chances
    // (0 or their error bits), and the start or level-up skill points (built-in defaults when the
    // editor's routine is not there yet).
    std::uint32_t LoadDosStartHPs(std::vector<std::uint8_t>& file);
    int SaveDosStartHPs(std::vector<std::uint8_t>& file);
    void LoadDosSkillPoints(std::vector<std::uint8_t>& file, bool levelUp);
    int SaveDosSkillPoints(std::vector<std::uint8_t>& file, bool levelUp) const;

    // The spell code of the DOS overlays.
    std::uint32_t LoadSpellCode(std::vector<std::uint8_t>& file, bool read);
    int SaveSpellCode(std::vector<std::uint8_t>& file);

private:
    int ClassSkillEntrySize() const;
    int ResistanceRowSize() const { return m_game.IsGold() ? 32 : 30; }
    std::uint8_t* ResistanceRow(int c);
    const std::uint8_t* ResistanceRow(int c) const;
    void MarkDirty(int table) { dirtyTables |= TableBit(table); }

    W7ProgramGame m_game;
};

// Names of the set bits (parts of string 1464), in bit order, joined with ", ".
std::wstring GetGameTablesErrorText(std::uint32_t bits);
// Appends ", " and the item, or only the item to an empty text.
void AppendListItem(std::wstring& text, const std::wstring& item);

// Defaults the games use when no table of the editor's is found.
extern const std::int8_t kDefaultRaceResistances[kW7RaceCount][kW7ResistanceCount];
extern const std::uint8_t kDefaultStartSkillPoints[kW7ClassCount * 3];
extern const std::uint8_t kDefaultLevelUpSkillPoints[kW7ClassCount * 3];
