#pragma once
// The game kinds, the language list shared by the game language and the interface language, and the
// per-game constants. The constants are set once, when the game is recognised, and read everywhere else;
// a change of game takes effect through a restart.

#include <array>
#include <cstdint>
#include <string>

enum class GameKind : int { W6 = 0, W7Dos = 1, W7Gold = 2, W8 = 3 };

// "Durereda 6" ... and "W6" ... of the string table, by kind.
std::wstring GetGameNameByKind(GameKind kind);
std::wstring GetGameShortNameByKind(GameKind kind);

// One language of the list: index 0 to 22, or -1 for "<Other>".
struct LanguageInfo {
    int index;
    unsigned nameStringId;
    const char* localeName; // null for "<Other>"
    int codePage;
    unsigned languageId; // 0 for "<Other>"
};

inline constexpr int kLanguageCount = 23;
inline constexpr int kLanguageOther = -1;
inline constexpr int kLanguageRussian = 2;

// The entry of an index; anything outside 0..22 gives the "<Other>" entry.
const LanguageInfo& GetLanguageInfo(int index);
// The index of a language identifier; unknown identifiers give -1.
int LanguageIndexFromId(unsigned languageId);
// The identifier of an index; an index outside 0..22 gives the identifier now in use.
unsigned LanguageIdFromIndex(int index, unsigned identifierInUse);

struct SkillGroup {
    int first;
    int count;
};

// Lower and upper bounds (inclusive) of the monster editors' fields.
struct ValueRange {
    int low;
    int high;
};

struct MonsterEditorLimits {
    ValueRange missChance;
    ValueRange attackRating;
    ValueRange evasionAC;
    ValueRange swingsPerAttack;
    ValueRange attacksPerRound;
    ValueRange abilities;
    ValueRange realmValue;
    int spellPowerMax; // of the spell picker; its lower bound is 0
};

inline constexpr int kCommonSkillCount = 53;
inline constexpr std::uint8_t kNoSkill = 255;

// Every constant of one game. A constant a game does not have stays 0.
struct GameConstantSet {
    int professionCount = 0;
    int raceCount = 0;
    int resistanceCount = 0;
    int specialAttackCount = 0;
    int attackEffectCount = 0;
    int attackModeCount = 0;
    int itemTypeCount = 0;
    int monsterTypeCount = 0;
    int attributeCount = 0;
    int factionCount = 0;
    int lootEntryCount = 0;
    int lootFlagCount = 0;
    int quadrantCount = 0;
    int mapEventSlotCount = 0;
    int wallTypeCount = 0;
    int quadrantIdCount = 0;
    int lastDisplayFeatureKind = 0;
    int mapEventIdCount = 0;
    int specialPowerSkillBase = 0;
    int specialPowerMiscBase = 0;
    int specialPowerMiscLast = 0;
    MonsterEditorLimits monsterEditorLimits{};
    std::array<SkillGroup, 4> skillGroups{};
    int skillGroupTotal = 0;
    // Game-independent skill identifiers to the game's skill index, kNoSkill when it has none.
    std::array<std::uint8_t, kCommonSkillCount> commonSkillMap{};

    // Pictures and icon indexes of the loaded game.
    int pictureTransparentIndex = 0;
    int smallIconSize = 0;
    int monsterTypeNone = 0;
    int lootEntryIconA = 0;
    int lootEntryIconB = 0;
    int mapIconPicture = 0;
    int textIconPicture = 0;
    int internalTextIconPicture = 0;
    int spellIconPicture = 0;
    int monsterIconPicture = 0;
    int entityListIconPicture = 0;
    int lootIconPicture = 0;
    int spellRealmIconPicture = 0;
    int saveViewerIconA = 0;
    int saveViewerIconB = 0;
    int saveViewerIconC = 0;
    int randomIconFallback = 0;
    int excludedRandomIconA = 0;
    int excludedRandomIconB = 0;

    // Positions in the common word list of the vocabulary.
    int specialPowerWordIndex = 0;
    int regenWordIndex = 0;
    int cursedWordIndex = 0; // W7's word for "cursed" (W6 takes it from its condition words)
    int oneHandWordIndex = 0;
    int twoHandWordIndex = 0;
    int psWordIndex = 0;
    int skillWordIndex = 0;
    int wordListOffset = 0;
    int wordListIndexBase = 0;

    // W6 82, W7 102; W8 takes the count of its spell database.
    int spellCount = 0;
};

// The constants of a kind, whatever game is loaded.
const GameConstantSet& GameConstantsFor(GameKind kind);
// The constants of the loaded game are the store's (CGameData::GetGameConstants).
