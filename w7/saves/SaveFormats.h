#pragma once
// Byte layouts of W6/W7 saved games, guild files and the data block of a running game, and the kind
// test that tells them apart. Which game's layouts apply is never read from the data: it is the game the
// editor has loaded, handed in by the caller.

#include "app/W7Records.h"

#include <cstddef>
#include <cstdint>

enum class SaveFileKind : int { None = 0, SavedGame = 1, AmigaSavedGame = 2, GuildFile = 3, RunningGame = 4 };

namespace saves {

inline constexpr std::size_t kW6CharacterSize = 432;
inline constexpr std::size_t kW7CharacterSize = 584;
inline constexpr int kMaxPartySize = 6;

// W6 saved game.
inline constexpr std::size_t kW6HeaderSize = 414;
inline constexpr std::size_t kW6MapPartASize = std::size_t(W7MapRecord::kPartASize[0]);
inline constexpr std::size_t kW6MapPartBSize = std::size_t(W7MapRecord::kPartBSize[0]);
inline constexpr std::size_t kW6MapSize = kW6MapPartASize + kW6MapPartBSize;
inline constexpr std::size_t kW6PartyBlockSize = 66;
inline constexpr std::size_t kW6PartyCountOffset = 64;
inline constexpr std::size_t kW6HeaderFlagsOffset = 160;
inline constexpr std::size_t kW6HeaderFlagsSize = 4;
inline constexpr std::size_t kW6HeaderWordsOffset = 164;
inline constexpr std::size_t kW6HeaderWordCount = 82;
inline constexpr std::size_t kW6EventWordCount = 3 * 144; // event data 1, data 2 and parameter of part B

// W7 saved game.
inline constexpr std::size_t kW7HeaderSize = 844;
inline constexpr std::size_t kW7HeaderFlagsOffset = 512;
inline constexpr std::size_t kW7HeaderFlagsSize = 12;
inline constexpr std::size_t kW7ChangeCountOffset = 716;
inline constexpr std::size_t kW7ItemCountOffset = 718;
inline constexpr std::size_t kW7MapChangeSize = 6;
inline constexpr std::size_t kW7MapItemSize = 8;
inline constexpr std::size_t kW7WorldSize = 9976;
inline constexpr int kW7WorldMaps = 32;
inline constexpr std::size_t kW7CellPlaneSize = 128;
inline constexpr std::size_t kW7WorldPositionOffset = 8192;
inline constexpr std::size_t kW7WorldTimeOffset = 8230;
inline constexpr std::size_t kW7WorldSpellsOffset = 8242;
inline constexpr std::size_t kW7WorldCountOffset = 8266;
inline constexpr std::size_t kW7WorldAttitudeOffset = 8397;
inline constexpr std::size_t kW7WorldNpcOffset = 8974;
inline constexpr std::size_t kW7WorldNpcItemOffset = 9810;
inline constexpr std::size_t kW7WorldStockOffset = 9876;

// Fields shared in meaning.
inline constexpr std::size_t kPositionPairSize = 28;
inline constexpr std::size_t kPositionSize = 14;
inline constexpr std::size_t kW6PartyTimeOffset = 28;
inline constexpr std::size_t kW6PartySpellsOffset = 40;
inline constexpr std::size_t kPartySpellCount = 6;
inline constexpr std::size_t kPartySpellsSize = kPartySpellCount * 4;

// Guild file head: record size, count, record offset.
inline constexpr std::size_t kGuildHeadSize = 8;

// The data block of a running game.
inline constexpr std::size_t kW6ImageSize = 457700;
inline constexpr std::size_t kW7ImageSize = 462622;
inline constexpr std::size_t kW6ImageDistance = 78200;
inline constexpr std::size_t kW7ImageDistance = 87458;
inline constexpr std::size_t kW7CombatTableOffset = 11840;
inline constexpr std::size_t kW7CombatSecondOffset = 11854;
inline constexpr int kW7CombatGroups = 7;
inline constexpr std::uint32_t kW7DataSegmentBase = 22082;

// Change bits of a comparison of two saves.
enum SaveChangeBits : std::uint32_t {
    kChangeGuild = 0x2,
    kChangeHeaderFlags = 0x8,
    kChangeMapChanges = 0x20,
    kChangeMapItems = 0x40,
    kChangeMaps = 0x80,
    kChangePosition = 0x100,
    kChangeTime = 0x200,
    kChangeSpells = 0x400,
    kChangeAttitudes = 0x800,
    kChangeNpcs = 0x1000,
    kChangeNpcItems = 0x2000,
    kChangeStock = 0x4000,
    kChangeCharacters = 0x8000,
    kChangePartyAll = 0x7FE8,
};

// Change bits of a comparison of two characters; 0x80000000 marks any difference.
enum CharacterChangeBits : std::uint32_t {
    kCharResistances = 0x2,
    kCharSkills = 0x4,
    kCharAttributes = 0x8,
    kCharConditions = 0x10,
    kCharState = 0x20,
    kCharPortrait = 0x40,
    kCharEquipment = 0x80,
    kCharInventory = 0x100,
    kCharArmour = 0x200,
    kCharMana = 0x400,
    kCharAttitudes = 0x800,
    kCharRaceSexClass = 0x1000,
    kCharHands = 0x2000,
    kCharChanged = 0x80000000u,
};

// Offsets of the character record fields of one game; a field the game lacks is kNoField.
inline constexpr int kNoField = -1;
struct SaveCharacterLayout {
    std::size_t size;
    int inventorySlots;
    std::size_t inventorySlotSize;
    int skills;
    int attitudes;
    int hands; // the two hand blocks: start
    int handsSize;
    int primaryModes;
    int secondaryModes;
    int equipment;
    int manaRegen;
    int conditions;
    int attributes;
    int skillBytes;
    int resistances;
    int baseResistances;
    int armour;
    int attitudeBytes;
    int unnamed; // the block compared with mana and class
    int unnamedSize;
    int portrait;
    int race;
    int sex;
    int playerClass;
    int rank;
    int state;
    int conditionStrength;
    int swings;
    int attacks;
    int initiative;
    int carriedUsed;
    int backpackUsed;
    int missChance;
    int previousLevel;
    // Fields at the same place in both games.
    int age;          // u32, in days
    int experience;   // u32
    int kills;        // u32
    int gold;         // u32
    int hitPoints;    // s16 current, then s16 maximum
    int stamina;      // s16 current, then s16 maximum
    int load;         // u16 tenths, then the carrying capacity
    int level;        // s16
    int live;         // s16
    int manaPoints;   // current and maximum of the six realms, 24 bytes
    int inventory;    // the inventory entries
    int regeneration; // two signed bytes; the first minus the second is shown
    int recovery;     // hit point, then stamina recovery rate
    // Inside each hand block (the second hand's starts handsSize / 2 after the first): damage dice, the
    // 8-byte attack description, miss chance modifier; W7 adds the initiative modifier and the slain type.
    int handDice;
    int handDescription;
    int handMiss;
    int handInitiative;
    int handSlay;
};

const SaveCharacterLayout& CharacterLayout(bool w6);

// The kind of a file's bytes under the loaded game's layouts; mapCount is the W6 scenario's map count.
SaveFileKind DetectSaveKind(bool w6, int mapCount, const std::uint8_t* data, std::size_t size);

} // namespace saves
