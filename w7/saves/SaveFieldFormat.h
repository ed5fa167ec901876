#pragma once
// Texts and small summaries of the fields of a saved character record. Every function takes the game
// (W6 or W7) whose record layout applies; the record is at least that game's character size.

#include "app/RecordLayout.h"

#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

// The combat summary of the two hands of one character.
struct SaveHandsSummary {
    std::int32_t primaryItem = 0;
    std::int32_t primaryAttacks = 0;
    std::int32_t primarySwings = 0;
    std::int32_t primaryCharges = -1;
    std::int32_t primaryFlags = 0;
    std::int32_t secondaryItem = 0;
    std::int32_t secondaryAttacks = 0;
    std::int32_t secondarySwings = 0;
    std::int32_t secondaryCharges = -1;
    std::int32_t secondaryFlags = 0;
};

// What the summary needs of the item records and of the game program's patches.
struct SaveHandsContext {
    // Item group of an item number (0 no item, 1 blades, 2, 3 long-range, 4 missiles, 5 shields, 6 other).
    std::function<int(int item)> itemGroup;
    // The item record's flag byte (bit 5: a long-range weapon that keeps its own hand).
    std::function<int(int item)> itemFlags;
    bool swingsPatch = false;  // "Swings per Attack"
    bool attacksPatch = false; // "Attacks per Round"
};

bool IsSaveStackType(int type);

// Encumbrance category 0, 1, 2 or 4 by load per capacity; no capacity counts any load as the worst.
int GetSaveLoadCategory(const std::uint8_t* character, bool w6);
std::wstring FormatSaveLoad(const std::uint8_t* character, bool capacity);
std::wstring FormatSaveLevel(const std::uint8_t* character);
std::wstring FormatSaveLive(const std::uint8_t* character);
// Hit points and stamina, current or maximum; the recovery rate of hit points or of stamina; the
// regeneration shown (the first of its two bytes less the second).
int GetSaveHitPoints(const std::uint8_t* character, bool maximum);
int GetSaveStamina(const std::uint8_t* character, bool maximum);
int GetSaveRecovery(const std::uint8_t* character, bool stamina);
int GetSaveRegeneration(const std::uint8_t* character);
std::wstring FormatSaveMaxPreviousLevel(const std::uint8_t* character, bool w6);
std::wstring FormatSaveAttackCount(const std::uint8_t* character, bool w6);
std::wstring FormatSaveSwingDie(const std::uint8_t* character, bool w6);
// Experience still needed for the next level; experience(class, level) is 0 outside levels 2 to 17.
std::int64_t GetSaveExperienceToNextLevel(const std::uint8_t* character, bool w6,
                                          const std::function<std::int32_t(int, int)>& experience);
// The first of the two bare-hand glyphs of the W7 hand icon font by race (the second is the secondary
// hand's); W6 has no glyphs and gives 0.
int GetBareHandIconIndex(const std::uint8_t* character, bool w6);
// The skill of fighting without a weapon: the last weapon skill, which the game trains for any attack
// without a weapon of its own skill.
int GetUnarmedSkill(bool w6);
// The item picture that stands for an empty W6 hand (W7 draws its hands from the hand icon font).
inline constexpr int kW6BareHandPicture = 0;
// The tip of negative effect `effect` (0..9) under its name; empty while the effect is off, and always for
// effect 6 in W6, which has none.
std::wstring FormatSaveConditionTip(const std::uint8_t* character, bool w6, int effect,
                                    const std::wstring& name);
// The character's state (1 unconscious .. 5 lost) as a word; empty for none or an unknown state.
std::wstring FormatSaveStateTip(const std::uint8_t* character, bool w6);
// "%i" of a count that is non-zero and either always shown or of a stackable item; else empty.
std::wstring FormatItemCount(int count, bool always, bool stackable);

void GetSaveHandsSummary(const std::uint8_t* character, bool w6, const SaveHandsContext& context,
                         SaveHandsSummary& summary);
int GetSaveHandAttackModes(const std::uint8_t* character, bool w6, int hand, const SaveHandsSummary& summary);

// Change flags of the best counterpart of slot `slot` of character a among b's unmatched slots: 0 for
// an unchanged one (then marked matched), else 2 count, 4 weight, 8 cursed, 0x10 equipped, 31 none.
int FindInventoryMatch(const std::uint8_t* a, const std::uint8_t* b, int slot, bool w6,
                       std::set<int>& matched);
// Whether a used slot of a's carried list (or backpack) has no unchanged counterpart in b.
bool InventoryListChanged(const std::uint8_t* a, const std::uint8_t* b, bool backpack, bool w6);

// ----- Lists, names and items of the character page -----

class CTextHelper;

// The value columns (after the name column) of the rows of one list of the character page.
using SaveListRows = std::vector<std::vector<std::wstring>>;
// 14 rows: W6 "%i%%" of the resistance; W7 the base value and the final value.
SaveListRows FormatSaveResistanceRows(const std::uint8_t* character, bool w6);
// count rows of "%i" of skill first + row; rows past the game's skills stay empty.
SaveListRows FormatSaveSkillRows(const std::uint8_t* character, bool w6, int first, int count);
SaveListRows FormatSaveAttributeRows(const std::uint8_t* character, bool w6);

std::wstring GetSaveRaceName(const std::uint8_t* character, bool w6, const CTextHelper& text);
std::wstring GetSaveSexName(const std::uint8_t* character, bool w6, const CTextHelper& text);
std::wstring GetSaveClassName(const std::uint8_t* character, bool w6, const CTextHelper& text);
// Entry class * 10 + rank of the rank-title list; empty outside it.
std::wstring GetSaveRankTitle(const std::uint8_t* character, bool w6,
                              const std::vector<std::wstring>& titles);
// Names of the attack modes 0..8 whose bit is set, one blank between them.
std::wstring FormatAttackModes(int bits, const std::function<std::wstring(int mode)>& modeName);
// Experience and experience still needed, digits grouped by blanks.
std::wstring FormatSaveExperience(const std::uint8_t* character);
std::wstring FormatSaveExperienceToNextLevel(const std::uint8_t* character, bool w6,
                                             const std::function<std::int32_t(int, int)>& experience);

// What the item texts need of an item record of the data store.
struct SaveItemInfo {
    bool hasRecord = false;
    std::wstring name;             // the record's display name, or the entity text without a record
    std::wstring unidentifiedName; // the unidentified name of the item's picture (W7)
    int type = 0;
    int armourBonus = 0; // signed, as stored
    int toHitBonus = 0;
    int initiativeBonus = 0; // W7
    int regeneration = 0;
    std::wstring resistances; // the item's resistances text, empty for none
};
using SaveItemLookup = std::function<SaveItemInfo(int item)>;

// One inventory entry of a character record.
namespace InventoryEntryLayout {
inline constexpr std::size_t kSize = 8;
inline constexpr RecordField kItem{"item", 0, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kWeight{"weight", 2, 2, 1, RecordFieldKind::I16}; // tenths of a pound
inline constexpr RecordField kType{"type", 4, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFlags{"flags", 5, 1, 1, RecordFieldKind::U8}; // 1 equipped, 2 cursed
inline constexpr RecordField kCount{"count", 6, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kMarks{"marks", 7, 1, 1, RecordFieldKind::U8}; // 0x80 identified (W7)
inline constexpr RecordField kFields[] = {kItem, kWeight, kType, kFlags, kCount, kMarks};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace InventoryEntryLayout

bool IsInventorySlotIdentified(const std::uint8_t* character, int slot, bool w6);
// The inventory entry of a slot as a view (an invalid one outside the game's slots).
RecordView GetInventoryEntryView(const std::uint8_t* character, int slot, bool w6);
// The inventory entry of a slot (null outside the game's slots) and the item number it holds (0 for none).
const std::uint8_t* GetInventoryEntry(const std::uint8_t* character, int slot, bool w6);
int GetInventorySlotItem(const std::uint8_t* character, int slot, bool w6);
// Empty for a slot outside the inventory or without an item.
std::wstring FormatInventorySlotName(const std::uint8_t* character, int slot, bool withCount, bool w6,
                                     const SaveItemLookup& items);
std::wstring FormatInventorySlotTip(const std::uint8_t* character, int slot, bool withCount, bool w6,
                                    const SaveItemLookup& items);
// A W7 map item entry (8 bytes: map, flags, cell, quadrant, item s16, count, picture).
bool IsMapItemIdentified(const std::uint8_t* entry, bool w6);
std::wstring FormatMapItemName(const std::uint8_t* entry, bool withCount, bool w6,
                               const SaveItemLookup& items);

// The equipment icon of the character page that a test or picture concerns: icons 0 and 2..7 show
// equipment slots 0 and 2..7, icon 8 slot 1 (for shields only), icon 1 slot 1, or slot 0 when the
// primary item is held in both hands.
int GetSlotForIcon(int icon, int bothHandsItem);
// The primary hand's item when its entry is wielded with both hands (flag bit 3), else -1.
int GetBothHandsItem(const std::uint8_t* character, bool w6);
// The item number in the inventory slot worn in an equipment slot, -1 when none.
int GetEquippedItem(const std::uint8_t* character, bool w6, int equipmentSlot);
// The type byte of that inventory entry, -1 when none.
int GetEquippedItemType(const std::uint8_t* character, bool w6, int equipmentSlot);

// The portrait of a character: W7 through the portrait file of the game, W6 from "wport1.ega" ..
// "wport3.ega" in that order, each holding file length / 288 portraits. Empty when the portrait is missing.
struct SavePortraitFiles {
    std::vector<std::uint8_t> w6Files[3];
    std::vector<std::uint8_t> w7Header;    // "vcport0.vga"
    std::vector<std::uint8_t> w7Portraits; // "portdata.vga"
};
class Palette;
class RgbImage;
// character is the whole character record; one too short for the game's layout is refused.
bool CreateSavePortraitBitmap(std::span<const std::uint8_t> character, bool w6, int scale,
                              const SavePortraitFiles& files, const Palette& palette, RgbImage& out);
