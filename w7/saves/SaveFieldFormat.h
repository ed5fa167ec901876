#pragma once
// Texts and small summaries of the fields of a saved character record. Every function takes the game
// (W6 or W7) whose record layout applies; the record is at least that game's character size.

#include <cstdint>
#include <functional>
#include <set>
#include <string>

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
std::wstring FormatSaveMaxPreviousLevel(const std::uint8_t* character, bool w6);
std::wstring FormatSaveAttackCount(const std::uint8_t* character, bool w6);
std::wstring FormatSaveSwingDie(const std::uint8_t* character, bool w6);
// Experience still needed for the next level; experience(class, level) is 0 outside levels 2 to 17.
std::int64_t GetSaveExperienceToNextLevel(const std::uint8_t* character, bool w6,
                                          const std::function<std::int32_t(int, int)>& experience);
int GetBareHandIconIndex(const std::uint8_t* character, bool w6);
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
