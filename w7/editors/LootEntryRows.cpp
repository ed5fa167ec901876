/*
 * Turns a decoded loot into the rows its lists show. The entries are walked in stored order; the
 * kind decides name, picture and data, and the chance or delay text is added last for the kinds
 * that give something. Entries of another kind leave no row, and a loot without rows can get a
 * single placeholder.
 */
#include "w7/editors/LootEntryRows.h"

#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "browsers/ItemAccessors.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w7/editors/LootRecord.h"

namespace {

// Rows that stand for no record (the list openers skip them).
constexpr int kNoRecordRow = 5000;

// An item the store does not hold gives -1, the same value a row without a picture has.
int ItemImage(CGameData& data, int item) {
    const std::uint8_t* record = data.GetItem(item);
    return record ? GetItemIconIndex(data.GetGameKind(), record) : -1;
}

// Decoded entries still hold the raw delay code, so it is turned into days here: code 3 shows as
// 16.
std::wstring ChanceText(const LootEntry& entry) {
    return entry.kind == kLootAdvancedItem
               ? vl::FormatW(LoadResString(kIdsDelay), LootDelayDays(entry.chance))
               : vl::FormatW(L"%i%%", entry.chance);
}

} // namespace

std::vector<LootEntryRow> BuildLootEntryRows(CGameData& data, const DecodedLoot& loot, bool showEmpty,
                                             const std::wstring& experienceWord) {
    const GameConstantSet& constants = GameConstantsFor(data.GetGameKind());
    std::vector<LootEntryRow> rows;
    for (const LootEntry& entry : loot.entries) {
        LootEntryRow row;
        switch (entry.kind) {
        case kLootItem:
        case kLootAdvancedItem:
            row.name = GetEntityName(entry.valueA, kEntityItem);
            row.image = ItemImage(data, entry.valueA);
            row.data = entry.valueA;
            // A single item needs no alternatives and leaves the range lists empty. First item 40
            // with count 3 lists 40, 41 and 42, names and pictures in step.
            if (entry.valueB > 1)
                for (int item = entry.valueA; item < entry.valueA + entry.valueB; ++item) {
                    row.rangeNames.push_back(GetEntityName(item, kEntityItem));
                    row.rangeImages.push_back(ItemImage(data, item));
                }
            break;
        case kLootGold:
            // Gold keeps its minimum in valueB and its maximum in valueA, hence the reversed
            // order.
            row.name = vl::FormatW(L"%i-%i %s", entry.valueB, entry.valueA, LoadResString(kIdsGoldPieces));
            row.image = constants.lootEntryIconA;
            row.data = kNoRecordRow;
            break;
        case kLootExperience:
            row.name = vl::FormatW(L"%i %s", entry.valueA, experienceWord);
            row.image = constants.lootEntryIconB;
            row.data = kNoRecordRow;
            break;
        default:
            // Continues the loop rather than leaving the switch, so an empty entry or one of an
            // unknown kind adds no row.
            continue;
        }
        row.value = ChanceText(entry);
        rows.push_back(std::move(row));
    }
    if (rows.empty() && showEmpty) {
        LootEntryRow empty;
        empty.name = LoadResString(kIdsEmpty);
        empty.value = vl::FormatW(L"%i%%", 100);
        // Must be set explicitly, because the default 0 would stand for item 0.
        empty.data = kNoRecordRow;
        rows.push_back(std::move(empty));
    }
    return rows;
}
