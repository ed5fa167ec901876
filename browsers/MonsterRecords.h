#pragma once
// Fields and display texts of a monster record in the three games' layouts, for the monster editors,
// the monster list and the saved-game viewers. Attack slots are addressed by position 1 to 3; a slot
// not in use shows empty texts. Game words come from the record vocabulary (RecordVocabulary.h).

#include "app/DiceValue.h"
#include "app/GameConstants.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class RecordView;

// Game-program patches that change how monster values read; the connected store's services tell whether
// they are applied.
inline constexpr int kPatchDamageReduction = 20;
inline constexpr int kPatchImmunities = 29;

struct MonsterAttack {
    bool used = false;
    int range = 0;
    int missChance = 0;
    int actionMask = 0;
    int action = 0; // 1: the action mask tells the actions
    int weapon = 0;
    DiceValue damage;
};

// A slot outside 1..3 or of a null monster reads as not in use.
MonsterAttack GetMonsterAttack(GameKind game, const std::uint8_t* monster, int position);
bool MonsterHasAttack(GameKind game, const std::uint8_t* monster, int position);
// The Range combo entry of a slot, -1 when it is not in use.
int GetMonsterAttackRangeEntry(GameKind game, const std::uint8_t* monster, int position);
std::wstring GetMonsterAttackDamageText(GameKind game, const std::uint8_t* monster, int position);
std::wstring GetMonsterAttackMissChanceText(GameKind game, const std::uint8_t* monster, int position);
std::wstring GetMonsterAttackMultiplierText(GameKind game, const std::uint8_t* monster, int position);
// maskBit -1 names every set bit of a masked action, joined with '/'.
std::wstring GetMonsterAttackActionText(GameKind game, const std::uint8_t* monster, int position,
                                        int maskBit);
std::wstring GetMonsterAttackWeaponText(GameKind game, const std::uint8_t* monster, int position);
std::wstring GetMonsterAttackText(GameKind game, const std::uint8_t* monster, int position, bool lower,
                                  int maskBit);

int GetMonsterType(GameKind game, const std::uint8_t* monster);
int GetMonsterSex(GameKind game, const std::uint8_t* monster);
int GetMonsterFaction(GameKind game, const std::uint8_t* monster);
std::wstring GetMonsterSwingsText(GameKind game, const std::uint8_t* monster);
bool HasMonsterSpecialAttack(GameKind game, const std::uint8_t* monster);
std::wstring GetMonsterSpecialAttackChanceText(GameKind game, const std::uint8_t* monster);
std::wstring GetMonsterSpecialAttackText(GameKind game, const std::uint8_t* monster);
std::wstring GetMonsterResistanceText(GameKind game, const std::uint8_t* monster, int resistance);
// W6/W7: the place of the monster's picture in the monster image list.
int GetMonsterPictureIndex(GameKind game, const std::uint8_t* monster);
// The other way: the picture number (MON%.2i.PIC) that image of the monster picture list shows. The
// lists start at picture 9 (W6) and 17 (W7); W7 leaves out pictures 50 to 63, which show no monster.
int GetMonsterPictureOfImage(GameKind game, int image);

struct MonsterSpellChance {
    int spell;
    int chance; // percent
};
// The distinct spells of the ten slots in slot order, each with the sum of its slots' chances.
std::vector<MonsterSpellChance> GetMonsterSpellChances(GameKind game, const std::uint8_t* monster);
// The same, by descending chance; equal chances keep their slot order. Empty when the monster does not
// cast.
std::vector<MonsterSpellChance> GetMonsterSpellListRows(GameKind game, const std::uint8_t* monster);
std::wstring GetMonsterSpellsText(GameKind game, const std::uint8_t* monster);

struct MonsterBodyPartRow {
    std::wstring name;
    int chance;
    int modifier;
};
std::vector<MonsterBodyPartRow> GetMonsterBodyPartRows(GameKind game, const std::uint8_t* monster);
std::wstring GetMonsterBodyPartsText(GameKind game, const std::uint8_t* monster);

// An attack-mode value: "%+i", or "%i%%" for a value of 0 and above read as a damage reduction.
std::wstring FormatMonsterModifierValue(int value, bool damageReduction);
// W6/W7: the non-zero attack-mode modifiers as (mode name, value text) rows, and as one text.
std::vector<std::pair<std::wstring, std::wstring>>
GetMonsterAttackModeModifierRows(GameKind game, const std::uint8_t* monster);
std::wstring GetMonsterAttackModeModifiersText(GameKind game, const std::uint8_t* monster);
std::wstring GetMonsterAbilitiesText(GameKind game, const std::uint8_t* monster);
std::wstring GetMonsterAbilityName(GameKind game, int bitValue);

// The first letter kept, the rest in lower case.
std::wstring LowerAllButFirst(std::wstring text);

// The model script (".mls") a W8 monster record names, lower case as the game's files are looked up; empty
// for none.
std::wstring GetW8MonsterModelScript(const RecordView& monster);
