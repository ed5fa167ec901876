/*
 * Turns the raw bytes of a saved character record into display texts, combat figures, inventory
 * comparisons and a portrait. Records are only read: CharacterLayout supplies the field offsets
 * for the game, and item, mode and experience data come in through callbacks. Inventory access
 * ends in Slot, which does not test its index, so the range tests in its callers must stay ahead
 * of it. The attack modes of a hand depend on a mark that GetSaveHandsSummary puts into the flags,
 * so the summary has to be built first, from the same record.
 */
#include "w7/saves/SaveFieldFormat.h"

#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "media/Palette.h"
#include "media/RgbImage.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/TextFormatters.h"
#include "w7/maps/W7MapParts.h"
#include "w7/media/EgaFormats.h"
#include "w7/media/VgaFormats.h"
#include "w7/saves/SaveFormats.h"

#include <algorithm>
#include <cstring>

using saves::CharacterLayout;
using saves::SaveCharacterLayout;

namespace {

// The layout of the fields that lie at one place in both games.
const SaveCharacterLayout& Shared() {
    return CharacterLayout(false);
}

// The cast to a signed 16-bit value makes a stored 0xFFFF come back as -1, not 65535; the tests
// for items above or below 0 rely on that.
int S16(const std::uint8_t* record, std::size_t offset) {
    return std::int16_t(vl::LoadU16(record + offset));
}

// slot must already lie in 0 to inventorySlots - 1. The stride comes from the layout and not from
// InventoryEntryLayout::kSize, since W7 entries are read past their eighth byte in
// FindInventoryMatch.
const std::uint8_t* Slot(const std::uint8_t* record, const SaveCharacterLayout& L, int slot) {
    return record + L.inventory + std::size_t(slot) * L.inventorySlotSize;
}

// The last slot (exclusive) of the backpack of a record, kept inside the inventory.
int BackpackEnd(const std::uint8_t* record, const SaveCharacterLayout& L) {
    // A negative offset means that the layout has no such counter, so the whole inventory has to
    // be looked through.
    if (L.backpackUsed < 0)
        return L.inventorySlots;
    // The backpack starts at slot 10, after the ten carried slots: a counter of 5 gives the end
    // 15. The minimum keeps a large counter byte from leading past the inventory.
    return std::min(10 + int(record[L.backpackUsed]), L.inventorySlots);
}

} // namespace

bool IsSaveStackType(int type) {
    return type == 2 || type == 4 || type == 12 || type == 15 || type == 16;
}

// The percentage is cut to a whole number before the tests: a load of 909 with capacity 1000 gives
// 90 and category 2, while 910 gives 91 and category 4. The capacity test must come first, as it
// also prevents a division by zero. The steps run downwards, so each needs only its lower bound.
int GetSaveLoadCategory(const std::uint8_t* character, bool) {
    const int load = S16(character, Shared().load);
    const int capacity = S16(character, Shared().load + 2);
    if (capacity <= 0)
        return load > 0 ? 4 : 0;
    const int percent = load * 100 / capacity;
    if (percent >= 91)
        return 4;
    if (percent >= 76)
        return 2;
    if (percent >= 67)
        return 1;
    return 0;
}

// Both values are stored in tenths, with the capacity in the word after the load: 1234 is shown as
// 123.4.
std::wstring FormatSaveLoad(const std::uint8_t* character, bool capacity) {
    return vl::FormatW(L"%.1f", S16(character, Shared().load + (capacity ? 2 : 0)) / 10.0);
}

std::wstring FormatSaveLevel(const std::uint8_t* character) {
    return vl::FormatW(L"%i", S16(character, Shared().level));
}
std::wstring FormatSaveLive(const std::uint8_t* character) {
    return vl::FormatW(L"%i", S16(character, Shared().live));
}

// The maximum is the 16-bit word directly after the current value, hence the step of 2 bytes;
// stamina is laid out the same way.
int GetSaveHitPoints(const std::uint8_t* character, bool maximum) {
    return S16(character, std::size_t(Shared().hitPoints) + (maximum ? 2 : 0));
}

int GetSaveStamina(const std::uint8_t* character, bool maximum) {
    return S16(character, std::size_t(Shared().stamina) + (maximum ? 2 : 0));
}

// Rates are signed bytes, so 0xFE reads as -2. The stamina rate follows that of the hit points.
int GetSaveRecovery(const std::uint8_t* character, bool stamina) {
    return std::int8_t(character[Shared().recovery + (stamina ? 1 : 0)]);
}

// Each byte is sign-extended before the subtraction: bytes 2 and 5 give -3.
int GetSaveRegeneration(const std::uint8_t* character) {
    const int at = Shared().regeneration;
    return std::int8_t(character[at]) - std::int8_t(character[at + 1]);
}

std::wstring FormatSaveMaxPreviousLevel(const std::uint8_t* character, bool w6) {
    const int level = character[CharacterLayout(w6).previousLevel];
    return level ? vl::FormatW(L"%i", level) : std::wstring();
}

std::wstring FormatSaveAttackCount(const std::uint8_t* character, bool w6) {
    return vl::FormatW(L"%i", int(character[CharacterLayout(w6).attacks]));
}

// A single swing needs no die and is shown as "1"; a byte of 3 becomes "1d3", one to three swings.
std::wstring FormatSaveSwingDie(const std::uint8_t* character, bool w6) {
    const int swings = character[CharacterLayout(w6).swings];
    return vl::FormatW(swings == 1 ? L"%i" : L"1d%i", swings);
}

// The result goes negative when the character already has more experience than the next level
// needs. The callback is called without a test, so it must be set.
std::int64_t GetSaveExperienceToNextLevel(const std::uint8_t* character, bool w6,
                                          const std::function<std::int32_t(int, int)>& experience) {
    const int playerClass = character[CharacterLayout(w6).playerClass];
    const int level = S16(character, Shared().level);
    std::int64_t next = 0;
    if (level < 17) {
        next = experience(playerClass, level + 1);
    } else {
        // The table ends at level 17, so further levels repeat its last step. If levels 16 and 17
        // stood at 800 and 1000, level 18 would need 1000 + (17 - 16) * 200 = 1200 and level 19
        // would need 1400. The sum is kept in 64 bits because it can outgrow the table's 32-bit
        // values.
        const std::int64_t top = experience(playerClass, 17);
        next = top + std::int64_t(level - 16) * (top - experience(playerClass, 16));
    }
    return next - std::int64_t(vl::LoadU32(character + Shared().experience));
}

std::wstring FormatSaveConditionTip(const std::uint8_t* character, bool w6, int effect,
                                    const std::wstring& name) {
    const SaveCharacterLayout& L = CharacterLayout(w6);
    // This test has to precede the read below, because effect is used directly as an offset from
    // the conditions field.
    if (effect < 0 || effect >= 10 || (w6 && effect == 6))
        return {};
    const int duration = character[L.conditions + effect];
    if (duration == 0)
        return {};
    // Effect 5 is the one whose text also takes a strength, and effect 6 shows its name alone
    // although its byte is non-zero.
    if (effect == 5)
        return vl::FormatW(LoadResString(kIdsDurationStr).c_str(), name, duration,
                           int(character[L.conditionStrength]));
    if (effect == 6)
        return name;
    return vl::FormatW(LoadResString(kIdsConditionDuration).c_str(), name, duration);
}

std::wstring FormatSaveStateTip(const std::uint8_t* character, bool w6) {
    const int state = character[CharacterLayout(w6).state];
    return state >= 1 && state <= 5 ? LoadResStringPart(kIdsIncapacitations, state) : std::wstring();
}

int GetUnarmedSkill(bool) {
    return 9;
}

int GetBareHandIconIndex(const std::uint8_t* character, bool w6) {
    if (w6)
        return 0;
    switch (character[CharacterLayout(false).race]) {
    case 5:
        return 8;
    case 6:
        return 4;
    case 7:
        return 14;
    case 8:
        return 6;
    case 9:
        return 12;
    case 10:
        return 2;
    default:
        return 0;
    }
}

std::wstring FormatItemCount(int count, bool always, bool stackable) {
    return count != 0 && (always || stackable) ? vl::FormatW(L"%i", count) : std::wstring();
}

// The stages depend on their order: read both hands, split the attacks, silence a secondary hand
// that cannot strike, adjust the swings, apply the attacks patch, and last move a long-range
// weapon's attacks to its missiles. Later stages test zeros left by earlier ones and copy figures
// that must be final by then. s is reset first, so nothing remains from an earlier call.
void GetSaveHandsSummary(const std::uint8_t* character, bool w6, const SaveHandsContext& context,
                         SaveHandsSummary& s) {
    const SaveCharacterLayout& L = CharacterLayout(w6);
    s = SaveHandsSummary{};
    // Fills one hand's item, charges and flags and returns the item group, which drives all the
    // later rules. Group 0 stands for an empty hand, but also results when no itemGroup callback
    // is set.
    auto hand = [&](int equipmentIndex, std::int32_t& item, std::int32_t& charges, std::int32_t& flags) {
        const int slot = std::int8_t(character[L.equipment + equipmentIndex]);
        charges = -1;
        flags = 0;
        // A worn slot outside the inventory is taken as an empty hand.
        if (slot < 0 || slot >= L.inventorySlots) {
            // A negative slot byte is passed on as the item, so 0xFE gives -2; a slot past the end
            // gives -1.
            item = slot < 0 ? slot : -1;
            return 0;
        }
        const std::uint8_t* entry = Slot(character, L, slot);
        item = S16(entry, 0);
        if (IsSaveStackType(entry[4]))
            charges = entry[6];
        flags = entry[7];
        return item > 0 && context.itemGroup ? context.itemGroup(item) : 0;
    };
    const int g1 = hand(0, s.primaryItem, s.primaryCharges, s.primaryFlags);
    const int g2 = hand(1, s.secondaryItem, s.secondaryCharges, s.secondaryFlags);

    const int attacks = character[L.attacks];
    const int swings = character[L.swings];
    // Splits the attacks of a round between the hands, the odd one going to the primary: 1 gives 1
    // and 0, 2 gives 1 and 1, 3 gives 2 and 1, 4 gives 2 and 2.
    s.primaryAttacks = attacks < 3 ? 1 : 2;
    s.secondaryAttacks = attacks / 2;
    s.primarySwings = swings;
    s.secondarySwings = s.secondaryAttacks ? swings : 0;
    // The secondary hand loses its attacks beside an armed primary hand when it is empty or holds
    // missiles, and in any case when it holds a shield. With both hands empty it keeps them, so
    // bare hands strike with both.
    if ((g1 != 0 && (g2 == 0 || g2 == 4)) || g2 == 5)
        s.secondaryAttacks = s.secondarySwings = 0;

    const int playerClass = character[L.playerClass];
    const bool extra = context.swingsPatch && playerClass == 11;
    // Groups 2 and 3 get exactly one swing, whatever the record says. The patch's extra swing for
    // class 11 goes only to a hand that still has swings, so a silenced hand stays at 0.
    auto adjustSwings = [&](int group, std::int32_t& value) {
        if (group == 2 || group == 3)
            value = 1;
        else if (extra && value != 0)
            ++value;
    };
    adjustSwings(g1, s.primarySwings);
    adjustSwings(g2, s.secondarySwings);

    // With this patch a primary hand that strikes alone takes the whole attack byte instead of its
    // half. Class 0 and weapons of groups 2 and 3 keep the full number; for the others 3 drops to
    // 2 and 4 to 3.
    if (context.attacksPatch && s.secondaryAttacks == 0) {
        s.primaryAttacks = attacks;
        if (playerClass != 0 && g1 != 2 && g1 != 3) {
            if (s.primaryAttacks == 3)
                s.primaryAttacks = 2;
            else if (s.primaryAttacks == 4)
                s.primaryAttacks = 3;
        }
    }
    if (g1 == 3) {
        // Bit 0x100 lies above the flag byte read from the entry, so it cannot clash with a stored
        // flag. GetSaveHandAttackModes tests it.
        s.primaryFlags |= 0x100;
        const int recordFlags = context.itemFlags ? context.itemFlags(s.primaryItem) : 0;
        // Unless the item record has bit 5, the attacks are credited to the missiles in the
        // secondary hand, and are lost without them. With the attacks patch, 4 attacks and
        // missiles ready, the primary hand ends at 0 and the secondary at 4 attacks of one swing.
        if (!(recordFlags & 0x20)) {
            s.secondaryAttacks = s.primaryAttacks;
            s.secondarySwings = s.primarySwings;
            s.primaryAttacks = s.primarySwings = 0;
            if (g2 != 4)
                s.secondaryAttacks = s.secondarySwings = 0;
        }
    }
    if (g2 == 3)
        s.secondaryFlags |= 0x100;
}

// Returns a bit set for FormatAttackModes. 256 is the bit of mode 8 alone and replaces the hand's
// stored modes where the long-range mark 0x100 of the summary applies.
int GetSaveHandAttackModes(const std::uint8_t* character, bool w6, int hand, const SaveHandsSummary& s) {
    const SaveCharacterLayout& L = CharacterLayout(w6);
    const int own = character[hand == 0 ? L.primaryModes : L.secondaryModes];
    if (hand == 0) {
        if ((s.primaryFlags & 0x100) && !(s.primaryFlags & 0x20))
            return 256;
        return (s.secondaryFlags & 0x100) ? 256 : own;
    }
    return (s.primaryFlags & 0x100) ? 256 : own;
}

// An exact match ends the search and is put into matched, so two equal items in a need two in b.
// Without one, the flags of the last similar slot are returned, and that slot stays free for later
// calls. The search covers b's carried slots as well as its backpack, so an item moved between
// them still counts as unchanged.
int FindInventoryMatch(const std::uint8_t* a, const std::uint8_t* b, int slot, bool w6,
                       std::set<int>& matched) {
    const SaveCharacterLayout& L = CharacterLayout(w6);
    if (slot < 0 || slot >= L.inventorySlots)
        return 31;
    const std::uint8_t* mine = Slot(a, L, slot);
    int result = 31;
    const int end = BackpackEnd(b, L);
    for (int k = 0; k < end; ++k) {
        if (matched.count(k))
            continue;
        const std::uint8_t* other = Slot(b, L, k);
        // These parts must agree for two entries to be the same item at all. The two low bits of
        // byte 7 are masked out because they are reported as differences below, and the four bytes
        // from offset 8 are compared for W7 only.
        if (vl::LoadU16(mine) != vl::LoadU16(other) || mine[4] != other[4] || mine[5] != other[5] ||
            (mine[7] & 0xFC) != (other[7] & 0xFC) || (!w6 && std::memcmp(mine + 8, other + 8, 4) != 0))
            continue;
        // Differences add up: another weight and another count together give 4 + 2 = 6.
        int flags = 0;
        if (vl::LoadU16(mine + 2) != vl::LoadU16(other + 2))
            flags |= 4;
        if (mine[6] != other[6])
            flags |= 2;
        if ((mine[7] ^ other[7]) & 2)
            flags |= 8;
        if ((mine[7] ^ other[7]) & 1)
            flags |= 0x10;
        if (flags == 0) {
            matched.insert(k);
            return 0;
        }
        result = flags;
    }
    return result;
}

// Only a's items are looked up, so one that b alone holds goes unnoticed; a call with the records
// swapped would find it. matched lives for one call and must be shared by all its slots, or one
// item in b could answer for several in a.
bool InventoryListChanged(const std::uint8_t* a, const std::uint8_t* b, bool backpack, bool w6) {
    const SaveCharacterLayout& L = CharacterLayout(w6);
    int first = 0, end = 10;
    if (backpack) {
        first = 10;
        end = BackpackEnd(a, L);
    } else if (L.carriedUsed >= 0) {
        end = std::min(int(a[L.carriedUsed]), 10);
    }
    std::set<int> matched;
    for (int slot = first; slot < end; ++slot) {
        if (S16(Slot(a, L, slot), 0) > 0 && FindInventoryMatch(a, b, slot, w6, matched) != 0)
            return true;
    }
    return false;
}

// ----- Lists, names and items -----

SaveListRows FormatSaveResistanceRows(const std::uint8_t* character, bool w6) {
    const SaveCharacterLayout& L = CharacterLayout(w6);
    SaveListRows rows;
    for (int r = 0; r < 14; ++r) {
        std::vector<std::wstring> row;
        // The base value goes in first, so a layout with that field yields two columns and one
        // without it a single column.
        if (L.baseResistances != saves::kNoField)
            row.push_back(vl::FormatW(L"%i%%", int(character[L.baseResistances + r])));
        row.push_back(vl::FormatW(L"%i%%", int(character[L.resistances + r])));
        rows.push_back(std::move(row));
    }
    return rows;
}

SaveListRows FormatSaveSkillRows(const std::uint8_t* character, bool w6, int first, int count) {
    const SaveCharacterLayout& L = CharacterLayout(w6);
    SaveListRows rows;
    for (int r = 0; r < count; ++r) {
        const int skill = first + r;
        // A skill outside the game's range still gets a row with one empty cell, which keeps the
        // row count and the position of later rows.
        if (skill < 0 || skill >= L.skills)
            rows.push_back({std::wstring()});
        else
            rows.push_back({vl::FormatW(L"%i", int(character[L.skillBytes + skill]))});
    }
    return rows;
}

SaveListRows FormatSaveAttributeRows(const std::uint8_t* character, bool w6) {
    const SaveCharacterLayout& L = CharacterLayout(w6);
    SaveListRows rows;
    for (int r = 0; r < 8; ++r)
        rows.push_back({vl::FormatW(L"%i", int(character[L.attributes + r]))});
    return rows;
}

std::wstring GetSaveRaceName(const std::uint8_t* character, bool w6, const CTextHelper& text) {
    return text.GetRaceName(character[CharacterLayout(w6).race]);
}
std::wstring GetSaveSexName(const std::uint8_t* character, bool w6, const CTextHelper& text) {
    return text.GetSexName(character[CharacterLayout(w6).sex]);
}
std::wstring GetSaveClassName(const std::uint8_t* character, bool w6, const CTextHelper& text) {
    return text.GetClassName(character[CharacterLayout(w6).playerClass]);
}

std::wstring GetSaveRankTitle(const std::uint8_t* character, bool w6,
                              const std::vector<std::wstring>& titles) {
    const SaveCharacterLayout& L = CharacterLayout(w6);
    const std::size_t entry = std::size_t(character[L.playerClass]) * 10 + character[L.rank];
    return entry < titles.size() ? titles[entry] : std::wstring();
}

// Bits above 8 are ignored. 0x101 yields the names of modes 0 and 8.
std::wstring FormatAttackModes(int bits, const std::function<std::wstring(int)>& modeName) {
    std::wstring text;
    for (int mode = 0; mode <= 8; ++mode) {
        if (!(bits & (1 << mode)))
            continue;
        if (!text.empty())
            text += L' ';
        text += modeName ? modeName(mode) : std::wstring();
    }
    return text;
}

std::wstring FormatSaveExperience(const std::uint8_t* character) {
    // The viewer shows whole numbers of the 32-bit field; values past the signed range wrap as the game's do.
    return FormatIntWithSpaces(std::int32_t(vl::LoadU32(character + Shared().experience)));
}

std::wstring FormatSaveExperienceToNextLevel(const std::uint8_t* character, bool w6,
                                             const std::function<std::int32_t(int, int)>& experience) {
    const std::int64_t needed = GetSaveExperienceToNextLevel(character, w6, experience);
    // The difference can leave the 32-bit range, as the record's experience is subtracted as an
    // unsigned number: 0 - 4294967295 is held at -2147483648 here instead of wrapping to 1.
    const std::int64_t clamped = std::clamp<std::int64_t>(needed, INT32_MIN, INT32_MAX);
    return FormatIntWithSpaces(std::int32_t(clamped));
}

const std::uint8_t* GetInventoryEntry(const std::uint8_t* character, int slot, bool w6) {
    const SaveCharacterLayout& L = CharacterLayout(w6);
    return character && slot >= 0 && slot < L.inventorySlots ? Slot(character, L, slot) : nullptr;
}

RecordView GetInventoryEntryView(const std::uint8_t* character, int slot, bool w6) {
    const SaveCharacterLayout& L = CharacterLayout(w6);
    const std::uint8_t* entry = GetInventoryEntry(character, slot, w6);
    return entry ? RecordView(entry, L.inventorySlotSize) : RecordView();
}

// 0 stands both for an empty slot and for one out of range, unlike GetEquippedItem, which gives -1
// when nothing is worn.
int GetInventorySlotItem(const std::uint8_t* character, int slot, bool w6) {
    const std::uint8_t* entry = GetInventoryEntry(character, slot, w6);
    return entry ? S16(entry, 0) : 0;
}

bool IsInventorySlotIdentified(const std::uint8_t* character, int slot, bool w6) {
    const SaveCharacterLayout& L = CharacterLayout(w6);
    // W6 answers before the slot is tested, so true does not prove that the slot exists.
    if (w6)
        return true;
    if (slot < 0 || slot >= L.inventorySlots)
        return false;
    return Slot(character, L, slot)[7] & 0x80;
}

namespace {

// Shared by inventory slots and map items. Only negative numbers give an empty name at once; item
// 0 still goes to the lookup. The record's type decides whether a count is added, and slotType
// stands in when there is no record.
std::wstring ItemName(int item, int count, int slotType, bool identified, bool withCount,
                      const SaveItemLookup& items) {
    if (item < 0)
        return {};
    const SaveItemInfo info = items ? items(item) : SaveItemInfo{};
    std::wstring name = info.hasRecord && !identified ? info.unidentifiedName : info.name;
    const int type = info.hasRecord ? info.type : slotType;
    if (withCount && IsSaveStackType(type))
        name = vl::FormatW(L"%s (%i)", name, count);
    return name;
}

} // namespace

std::wstring FormatInventorySlotName(const std::uint8_t* character, int slot, bool withCount, bool w6,
                                     const SaveItemLookup& items) {
    const SaveCharacterLayout& L = CharacterLayout(w6);
    if (slot < 0 || slot >= L.inventorySlots)
        return {};
    const std::uint8_t* entry = Slot(character, L, slot);
    return ItemName(S16(entry, 0), entry[6], entry[4], IsInventorySlotIdentified(character, slot, w6),
                    withCount, items);
}

std::wstring FormatInventorySlotTip(const std::uint8_t* character, int slot, bool withCount, bool w6,
                                    const SaveItemLookup& items) {
    const SaveCharacterLayout& L = CharacterLayout(w6);
    if (slot < 0 || slot >= L.inventorySlots || S16(Slot(character, L, slot), 0) <= 0)
        return {};
    std::wstring tip = FormatInventorySlotName(character, slot, withCount, w6, items);
    // An unidentified item stops at its name, so its bonuses are not given away.
    if (!IsInventorySlotIdentified(character, slot, w6) || !items)
        return tip;
    const SaveItemInfo info = items(S16(Slot(character, L, slot), 0));
    if (!info.hasRecord)
        return tip;
    // The sign is turned for display: a stored bonus of 2 reads "-2 AC".
    if (info.armourBonus)
        tip += vl::FormatW(L"\n%+i AC", -info.armourBonus);
    if (info.toHitBonus)
        tip += vl::FormatW(L"\n%+i to hit", info.toHitBonus);
    if (!w6 && info.initiativeBonus)
        tip += vl::FormatW(L"\n%+i initiative", info.initiativeBonus);
    if (!info.resistances.empty())
        tip += L"\n" + info.resistances;
    if (info.regeneration)
        tip += vl::FormatW(L"\n%+i Regen", info.regeneration);
    return tip;
}

bool IsMapItemIdentified(const std::uint8_t* entry, bool w6) {
    return w6 || (RecordView(entry, W7MapItemLayout::kSize).GetInt(W7MapItemLayout::kFlags) &
                  W7MapItemLayout::kIdentified);
}

std::wstring FormatMapItemName(const std::uint8_t* entry, bool withCount, bool w6,
                               const SaveItemLookup& items) {
    using namespace W7MapItemLayout;
    const RecordView view(entry, kSize);
    // A map entry supplies no type of its own. The -1 is no stack type, so the count appears only
    // when an item record says that the item stacks.
    return ItemName(int(view.GetInt(kItem)), int(view.GetInt(kCount)), -1, IsMapItemIdentified(entry, w6),
                    withCount, items);
}

// An unknown icon gives -1, which EquippedSlot refuses, so the result can go straight to
// GetEquippedItem. bothHandsItem is expected as GetBothHandsItem returns it, with a negative
// number for none.
int GetSlotForIcon(int icon, int bothHandsItem) {
    if (icon == 8)
        return 1;
    if (icon == 1)
        return bothHandsItem >= 0 ? 0 : 1;
    return icon >= 0 && icon < 8 ? icon : -1;
}

namespace {

// The inventory slot an equipment slot points at, or null where either index is out of range.
const std::uint8_t* EquippedSlot(const std::uint8_t* character, bool w6, int equipmentSlot) {
    const SaveCharacterLayout& L = CharacterLayout(w6);
    if (equipmentSlot < 0 || equipmentSlot >= 8)
        return nullptr;
    // Equipment bytes are signed slot numbers: 3 means inventory slot 3, and 0xFF becomes -1,
    // which the next test takes as nothing worn.
    const int slot = std::int8_t(character[L.equipment + equipmentSlot]);
    if (slot < 0 || slot >= L.inventorySlots)
        return nullptr;
    return Slot(character, L, slot);
}

} // namespace

int GetEquippedItem(const std::uint8_t* character, bool w6, int equipmentSlot) {
    const std::uint8_t* slot = EquippedSlot(character, w6, equipmentSlot);
    return slot ? S16(slot, 0) : -1;
}

int GetEquippedItemType(const std::uint8_t* character, bool w6, int equipmentSlot) {
    const std::uint8_t* slot = EquippedSlot(character, w6, equipmentSlot);
    return slot ? slot[4] : -1;
}

int GetBothHandsItem(const std::uint8_t* character, bool w6) {
    const SaveCharacterLayout& L = CharacterLayout(w6);
    const int slot = std::int8_t(character[L.equipment]);
    if (slot < 0 || slot >= L.inventorySlots)
        return -1;
    const std::uint8_t* entry = Slot(character, L, slot);
    return (entry[7] & 0x08) ? S16(entry, 0) : -1;
}

// out is cleared before anything can fail, so a false result leaves no old picture behind. The
// length test must precede the first read of the record.
bool CreateSavePortraitBitmap(std::span<const std::uint8_t> character, bool w6, int scale,
                              const SavePortraitFiles& files, const Palette& palette, RgbImage& out) {
    out = RgbImage();
    if (character.size() < (w6 ? saves::kW6CharacterSize : saves::kW7CharacterSize))
        return false;
    int number = character[CharacterLayout(w6).portrait];
    scale = std::clamp(scale, 1, 8);
    IndexedImage pixels;
    if (!w6) {
        VgaPortraitSize size;
        // The portrait is loaded only after the count succeeded, since both calls share size.
        if (!GetPortraitCount(files.w7Header, files.w7Portraits.size(), size) ||
            !LoadPortraitFile(files.w7Portraits, size, number, pixels))
            return false;
        out = GetPortraitBitmap(pixels, scale, Colour{}, palette);
        return !out.Empty();
    }
    // The portrait number runs on through the three files, so each file's count is taken off in
    // turn. With 14 portraits per file, number 30 becomes 16, then 2, in the third file. An empty
    // file counts as 0 and is passed over. The loop stops at the last file, leaving a number too
    // high for it to LoadEgaPortrait.
    int file = 0;
    while (file < 2) {
        const int count = int(files.w6Files[file].size() / kEgaPortraitBytes);
        if (number < count)
            break;
        number -= count;
        ++file;
    }
    if (!LoadEgaPortrait(files.w6Files[file], number, pixels))
        return false;
    out = RgbImage(pixels.Width() * scale, pixels.Height() * scale);
    // Each pixel becomes a square of scale by scale: at scale 4, pixel (3, 2) fills 4 by 4 from
    // (12, 8).
    for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x)
            out.FillRect(x * scale, y * scale, scale, scale, palette.At(pixels.At(x, y)));
    return true;
}
