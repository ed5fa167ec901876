#pragma once
// Which values of a saved character changed against the same character of the 'Previous' snapshot: the
// control ids the Save File Viewer frames in orange, the pages whose tab is marked, and the colours of the
// rows of its lists. Nothing here touches a window; the viewer paints from the results.

#include "media/Palette.h"
#include "w7/saves/SaveFieldFormat.h"

#include <cstdint>
#include <vector>

inline constexpr Colour kChangeOrange = MakeColour(255, 128, 0);
inline constexpr Colour kRiseGreen = MakeColour(0, 200, 0);
inline constexpr Colour kFallRed = MakeColour(255, 0, 0);
inline constexpr Colour kGoodGreen = MakeColour(0, 120, 0);
inline constexpr Colour kBadRed = MakeColour(200, 0, 0);
inline constexpr Colour kDiffersBlue = MakeColour(0, 96, 192);

// Modes of CompareSaveColour.
inline constexpr int kCompareAnyChange = 1; // orange when the values differ
inline constexpr int kCompareBright = 2;    // bright green / red instead of the dark pair

// Page bits of the tab control.
inline constexpr unsigned kPageCombatInfo = 0x1;
inline constexpr unsigned kPageInventory = 0x2;
inline constexpr unsigned kPageNpcAttitudes = 0x4;

Colour CompareSaveColour(std::int64_t previous, std::int64_t current, Colour defaultColour, int mode);
bool SkillsDiffer(const std::uint8_t* a, const std::uint8_t* b, bool w6, int first, int count);
// attacks 0 makes a hand's 8-byte attack description count as empty, as does an all-zero one.
bool AttackFlagsDiffer(int previousAttacks, int currentAttacks, const std::uint8_t* previousDescription,
                       const std::uint8_t* currentDescription);
bool HandValuesDiffer(int previousAttacks, int currentAttacks, std::int64_t previousValue,
                      std::int64_t currentValue);
// A slay of 50 means none; 0 and 50 swap so that none compares as zero.
int NormalizeSlay(int slay);

// The four skill group ranges (first skill, count) of a game.
struct SkillGroupRange {
    int first;
    int count;
};
const SkillGroupRange* GetSkillGroupRanges(bool w6);

struct SaveChangeContext {
    SaveHandsContext hands;
    bool antiPenetrationPatch = false; // patch 19: the shield, misc and encumbrance bonus is not added
    // Party totals, compared only when both saves hold the same number of characters.
    bool sameCharacterCount = false;
    std::int64_t previousPartyGold = 0;
    std::int64_t currentPartyGold = 0;
};

struct SaveChanges {
    std::vector<int> ids; // control ids, in the viewer's order
    unsigned pages = 0;
};

// Compares two records of the same game. Pass the current record for previous when the character has no
// counterpart: then nothing differs.
SaveChanges ComputeSaveChanges(const std::uint8_t* previous, const std::uint8_t* current, bool w6,
                               const SaveChangeContext& context);

// The change flags of inventory row `slot` of the current character (FindInventoryMatch): the current
// slots 0 .. slot are matched in order against the previous character with one set of matched slots.
int GetInventoryRowChange(const std::uint8_t* current, const std::uint8_t* previous, int slot, bool w6);
