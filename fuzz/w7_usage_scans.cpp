// Fuzzes the usage scans over arbitrary W6/W7 scenario records: what uses an item or a monster, the
// records nothing uses, an item swap, and the loot records as the loot lists decode them. Every read must
// stay inside its record, and a swap must write only records of the tables it names.
//
// Input: byte 0 chooses the game (bit 0) and whether the maps get a sound empty event table (bit 1); bytes
// 1-6 the counts of items (times 8, so W6 can pass 255), incidents, script blocks, maps, monsters and loot;
// bytes 7-8 the two items to swap; the rest fills every record in turn.

#include "tests/w7/maps/MemoryRecords.h"
#include "w7/editors/ItemSwap.h"
#include "w7/editors/LootRecord.h"
#include "w7/editors/UnusedEntities.h"
#include "w7/maps/UsageScans.h"
#include "w7/maps/W7Map.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9)
        return 0;
    const bool w6 = data[0] & 1;
    const int g = w6 ? 0 : 1;
    const W7MapDims& dims = GetMapDims(w6 ? W7Layout::W6 : W7Layout::W7);
    MemoryRecords records(w6 ? GameKind::W6 : GameKind::W7Dos);
    records.Resize(W7Table::Items, 1 + (data[1] % 40) * 8, W7Item::kSize[g]);
    records.Resize(W7Table::Incidents, data[2] % 12, W7Incident::kSize[g]);
    records.Resize(W7Table::Scripts, data[3] % 12, W7Script::kSize[g]);
    records.Resize(W7Table::MapsA, data[4] % 3, dims.partASize);
    records.Resize(W7Table::MapsB, data[4] % 3, dims.partBSize);
    records.Resize(W7Table::Monsters, data[5] % 12, W7Monster::kSize[g]);
    records.Resize(W7Table::Loot, data[6] % 12, W7Loot::kSize[g]);
    const int items = records.Count(W7Table::Items);
    const int a = data[7] % items, b = data[8] % items;

    // The rest of the input fills the records, table after table, repeating when it runs out.
    const std::uint8_t* fill = data + 9;
    const std::size_t fillSize = size - 9;
    std::size_t at = 0;
    for (auto& [table, rows] : records.Tables())
        for (auto& row : rows)
            for (std::uint8_t& byte : row)
                byte = fillSize ? fill[at++ % fillSize] : 0;
    if (data[0] & 2)
        for (auto& partB : records.Tables()[W7Table::MapsB]) {
            std::fill(partB.begin(), partB.end(), 0);
            for (int q = 0; q < dims.quadrants; ++q)
                W7EventSlots{partB.data(), w6 ? W7Layout::W6 : W7Layout::W7}.SetFirstSlot(q, 255);
        }

    const W7Layout layout = w6 ? W7Layout::W6 : W7Layout::W7;
    for (const auto& row : records.Tables()[W7Table::Loot])
        if (DecodeLootRecord(W7RecordRef(row.data(), row.size(), layout)).entries.size() !=
            std::size_t(W7Loot::kEntries[int(layout)].count))
            __builtin_trap();

    W7StartingItemTables tables;
    std::vector<int> classes, races, internal, found;
    FindItemUsages(records, &tables, a, classes, races, internal);
    FindMonsterUsages(records, b % std::max(1, records.Count(W7Table::Monsters)), found);
    std::vector<int> unused = FindUnusedItems(records, &tables);
    std::vector<int> unusedMonsters = FindUnusedMonsters(records);
    for (int item : unused)
        if (item <= 0 || item >= items)
            __builtin_trap();
    ItemSwapReferences refs = CollectItemSwapReferences(records, a, b);
    const auto before = records.Tables();
    if (SwapItemReferences(records, a, b)) {
        if (!refs.unfitScripts.empty())
            __builtin_trap();
    } else if (records.Tables() != before) {
        __builtin_trap(); // a refused swap writes nothing
    }
    return int(found.size() + unusedMonsters.size()) & 0;
}
