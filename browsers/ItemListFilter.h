#pragma once
// The filter of the item list: a weapon skill, a gender choice and six check lists (effects,
// resistances, races, classes, item types, properties), each with a mode telling how the checked rows
// must meet the item's own bits. Windowless, so the window only reads its controls into the settings.

#include "app/GameConstants.h"

#include <array>
#include <cstdint>

// How a check list's checked rows (the mask) must meet an item's bits.
enum ItemFilterMode : int {
    kFilterIgnore = 0,
    kFilterAnyOf = 1,  // at least one checked bit is set
    kFilterAllOf = 2,  // every checked bit is set (and something is checked)
    kFilterNoneOf = 3, // no checked bit is set
};

// The check lists, in the order the filter tests them after the weapon skill.
enum ItemFilterList : int {
    kFilterEffects,
    kFilterResistances,
    kFilterRaces,
    kFilterClasses,
    kFilterTypes,
    kFilterProperties,
    kItemFilterListCount,
};

// The rows of the property list: bit k of an item's property bits.
enum ItemFilterProperty : int {
    kPropertyCursed,
    kPropertyRegenerates,
    kPropertySpell,
    kPropertySpecialPower,
    kPropertyOneHanded,
    kPropertyTwoHanded,
    kPropertyPrimaryOnly,
    kPropertyPrimaryOrSecondary,
    kItemFilterPropertyCount,
};

// Gender choices: 1 only the first sex, 2 only the second, 3 usable by the first, 4 by the second.
inline constexpr int kGenderFilterCount = 5;
inline constexpr int kFilterAnySkill = 255;

struct ItemListFilter {
    int skill = kFilterAnySkill;
    int gender = 0;
    std::array<int, kItemFilterListCount> modes{};
    std::array<std::uint32_t, kItemFilterListCount> masks{};
};

bool MatchFilterMask(std::uint32_t mask, std::uint32_t value, int mode);

// An item's bits for each check list (bit i stands for row i of the list).
std::uint32_t GetItemEffectBits(GameKind game, const std::uint8_t* item);
std::uint32_t GetItemResistanceBits(GameKind game, const std::uint8_t* item);
std::uint32_t GetItemPropertyBits(GameKind game, const std::uint8_t* item);
std::uint32_t GetItemFilterBits(GameKind game, const std::uint8_t* item, ItemFilterList list);

// True when the item passes every test the filter asks for. The spell property reads the record
// vocabulary, so it must be installed.
bool ItemPassesListFilter(GameKind game, const std::uint8_t* item, const ItemListFilter& filter);
