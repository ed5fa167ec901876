/*
 * Decides whether one item record stays in the filtered list by turning its properties into bit
 * sets and comparing them with the checked rows. ItemPassesListFilter runs the tests in turn and
 * stops at the first failure; for each check list in use, GetItemFilterBits collects the item's
 * bits and MatchFilterMask judges them under that list's mode. No state is kept between calls. The
 * game argument alone decides how the bytes are read, so it must match the record.
 */
#include "browsers/ItemListFilter.h"

#include "app/W7Records.h"
#include "app/W8Records.h"
#include "browsers/ItemAccessors.h"
#include "browsers/ItemTexts.h"

namespace {

// Every game but W6 gets the W7 layout here, so callers must branch off W8 first.
W7RecordRef W7View(GameKind game, const std::uint8_t* item) {
    W7Layout layout = game == GameKind::W6 ? W7Layout::W6 : W7Layout::W7;
    return W7RecordRef(item, std::size_t(W7Item::kSize[int(layout)]), layout);
}

RecordView W8View(const std::uint8_t* item) {
    return RecordView(item, W8ItemLayout::kSize);
}

// Numbers outside 0..31 give no bit, because shifting a 32-bit value by 32 or more is undefined.
std::uint32_t Bit(int i) {
    return i >= 0 && i < 32 ? std::uint32_t(1) << i : 0;
}

// Choices 1 and 2 compare the whole value, 3 and 4 test one bit. An item with bits 3 (both sexes)
// therefore fails 1 and 2 but passes 3 and 4.
bool PassesGender(int gender, int bits) {
    switch (gender) {
    case 1:
        return bits == 1;
    case 2:
        return bits == 2;
    case 3:
        return (bits & 1) != 0;
    case 4:
        return (bits & 2) != 0;
    default:
        return true;
    }
}

} // namespace

// With mask 0110 and value 0010, any-of passes while all-of and none-of fail. An empty mask fails
// any-of and all-of for every item, and passes none-of.
bool MatchFilterMask(std::uint32_t mask, std::uint32_t value, int mode) {
    switch (mode) {
    case kFilterAnyOf:
        return (value & mask) != 0;
    case kFilterAllOf:
        return mask != 0 && (value & mask) == mask;
    case kFilterNoneOf:
        return (value & mask) == 0;
    default:
        return true;
    }
}

std::uint32_t GetItemEffectBits(GameKind game, const std::uint8_t* item) {
    std::uint32_t bits = 0;
    const int count = GameConstantsFor(game).attackEffectCount;
    for (int i = 0; i < count; ++i) {
        const int chance = game == GameKind::W8 ? int(W8View(item).GetInt(W8ItemLayout::kEffectChances, i))
                                                : W7View(game, item).Get(W7Item::kAttackEffects, i);
        if (chance != 0)
            bits |= Bit(i);
    }
    return bits;
}

std::uint32_t GetItemResistanceBits(GameKind game, const std::uint8_t* item) {
    std::uint32_t bits = 0;
    if (game == GameKind::W6 || game == GameKind::W8) {
        const int count = GameConstantsFor(game).resistanceCount;
        for (int i = 0; i < count; ++i) {
            const int value = game == GameKind::W8 ? int(W8View(item).GetInt(W8ItemLayout::kResistances, i))
                                                   : W7View(game, item).Get(W7Item::kResistances, i);
            if (value != 0)
                bits |= Bit(i);
        }
        return bits;
    }
    // W7 packs the resistance into the high four bits and its amount into the low four; a slot whose
    // amount is 0 gives no resistance at all.
    for (int slot = 0; slot < 2; ++slot) {
        // Masking to a byte first keeps the shift result in 0..15 even if the slot reads as
        // negative. A byte of 0x93 is amount 3 of resistance 9 and sets bit 9; 0x90 has amount 0
        // and sets nothing.
        const int packed = W7View(game, item).Get(W7Item::kResistanceSlots, slot) & 0xFF;
        if ((packed & 0x0F) != 0)
            bits |= Bit(packed >> 4);
    }
    return bits;
}

std::uint32_t GetItemPropertyBits(GameKind game, const std::uint8_t* item) {
    const bool w8 = game == GameKind::W8;
    std::uint32_t bits = 0;
    const int cursed =
        w8 ? int(W8View(item).GetInt(W8ItemLayout::kCursed)) : W7View(game, item).Get(W7Item::kCursed);
    if (cursed != 0)
        bits |= Bit(kPropertyCursed);
    bool regenerates = false;
    if (w8) {
        for (int k = 0; k < 3; ++k)
            regenerates = regenerates || W8View(item).GetInt(W8ItemLayout::kRegeneration, k) != 0;
    } else {
        regenerates = GetItemRegeneration(game, item) != 0;
    }
    if (regenerates)
        bits |= Bit(kPropertyRegenerates);
    // Judged by the text, not by a spell number, so the property agrees with the list's spell
    // column, which shows the result of the same call.
    if (!GetItemSpellText(game, item, true).empty())
        bits |= Bit(kPropertySpell);
    if (!w8 && W7View(game, item).Get(W7Item::kSpecialPower) != 0)
        bits |= Bit(kPropertySpecialPower);
    const int flags = GetItemFlags(game, item);
    // Each of these two lines sets exactly one bit of its pair, whatever the item type. Flags 0x0C
    // give two-handed and primary-or-secondary. Checking both rows of a pair under all-of thus
    // matches no item.
    bits |= Bit((flags & 0x04) ? kPropertyTwoHanded : kPropertyOneHanded);
    bits |= Bit((flags & 0x08) ? kPropertyPrimaryOrSecondary : kPropertyPrimaryOnly);
    return bits;
}

std::uint32_t GetItemFilterBits(GameKind game, const std::uint8_t* item, ItemFilterList list) {
    switch (list) {
    case kFilterEffects:
        return GetItemEffectBits(game, item);
    case kFilterResistances:
        return GetItemResistanceBits(game, item);
    case kFilterRaces:
        return std::uint32_t(GetItemRaceMask(game, item));
    case kFilterClasses:
        return std::uint32_t(GetItemProfessionMask(game, item));
    case kFilterTypes:
        // The type is folded into 0..31, so an item always has exactly one type bit.
        return Bit(GetItemType(game, item) & 31);
    case kFilterProperties:
        return GetItemPropertyBits(game, item);
    default:
        return 0;
    }
}

bool ItemPassesListFilter(GameKind game, const std::uint8_t* item, const ItemListFilter& filter) {
    if (!item)
        return false;
    // A filter skill of -1 selects the items that train no skill.
    if (filter.skill != kFilterAnySkill && GetItemWeaponSkill(game, item) != filter.skill)
        return false;
    auto passes = [&](ItemFilterList list) {
        const int mode = filter.modes[std::size_t(list)];
        // An ignored list returns before its bits are collected, which spares building the spell
        // text when the properties are not filtered.
        return mode <= kFilterIgnore ||
               MatchFilterMask(filter.masks[std::size_t(list)], GetItemFilterBits(game, item, list), mode);
    };
    if (!passes(kFilterEffects) || !passes(kFilterResistances) || !passes(kFilterRaces) ||
        !passes(kFilterClasses))
        return false;
    if (!PassesGender(filter.gender, GetItemGenderBits(game, item)))
        return false;
    return passes(kFilterTypes) && passes(kFilterProperties);
}
