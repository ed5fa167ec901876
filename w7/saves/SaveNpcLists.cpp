/*
 * Works out what a save says about the game's NPCs: alive or dead, where they wander and what they
 * offer. ReadGameNpcs takes the fixed facts from the game records, GetSaveNpcView points into the
 * blocks of one save, and the rules combine the two. The comparisons apply the same rules to two
 * saves. A view owns nothing, so it must not outlive the save data it points to. Blocks a save
 * lacks stay null, and the rules treat them as holding no information.
 */
#include "w7/saves/SaveNpcLists.h"

#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W7Records.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w7/editors/LootRecord.h"
#include "w7/saves/SaveFormats.h"
#include "w7/saves/W6SaveFile.h"
#include "w7/saves/W7SaveFile.h"

#include <algorithm>
#include <cstring>

// An unloaded save or a guild file gives the default view, under which IsSaveNpcAlive counts an
// NPC as alive. The cast to CW7SaveFile rests on IsW6() being false.
SaveNpcView GetSaveNpcView(const CW6W7SaveFileBase& save) {
    SaveNpcView view;
    if (!save.IsLoaded() || save.GetKind() == SaveFileKind::GuildFile)
        return view;
    view.deadFlags = save.GetHeaderFlags(&view.deadFlagsSize);
    view.gameTime = save.GetGameTime();
    if (!save.IsW6()) {
        const auto& w7 = static_cast<const CW7SaveFile&>(save);
        view.wandering = w7.GetWorld() + saves::kW7WorldNpcOffset;
        view.specialItems = w7.GetWorld() + saves::kW7WorldNpcItemOffset;
        view.stock = w7.GetWorld() + saves::kW7WorldStockOffset;
    }
    return view;
}

// An entry is added even for an incident whose record is invalid, so that the position in the
// vector stays equal to the incident number. Without a valid monster record the defaults remain:
// no NPC flag, slot 255, not listed.
std::vector<SaveNpcInfo> ReadGameNpcs(CGameData& data) {
    std::vector<SaveNpcInfo> npcs;
    if (!data.IsW6W7())
        return npcs;
    const W7Layout layout = data.GetW7Layout();
    // A negative record size is raised to 0 before the cast, which would otherwise make it
    // enormous.
    const std::size_t incidentSize = std::size_t(std::max(data.GetRecordSize(W7Table::Incidents), 0));
    const std::size_t monsterSize = std::size_t(std::max(data.GetRecordSize(W7Table::Monsters), 0));
    for (int n = 0; n < data.GetIncidentCount(); ++n) {
        SaveNpcInfo npc;
        npc.incident = n;
        const W7RecordRef incident(data.GetIncident(n), incidentSize, layout);
        if (incident.IsValid()) {
            npc.monster = incident.Get(W7Incident::kMonster);
            npc.loot = incident.Get(W7Incident::kLoot);
            const W7RecordRef monster(data.GetMonster(npc.monster), monsterSize, layout);
            if (monster.IsValid()) {
                npc.npcNumber = monster.Get(W7Monster::kNpcIncident);
                npc.npcFlags = monster.Get(W7Monster::kFlags);
                // The slot byte reads signed: 255 (none) comes back as -1.
                if (monster.Has(W7Monster::kWanderNpc))
                    npc.wanderingSlot = monster.Get(W7Monster::kWanderNpc) & 0xFF;
                npc.listed = data.GetIncident(n)[0] != 0 && (npc.npcFlags & 1);
            }
        }
        npcs.push_back(npc);
    }
    return npcs;
}

// The entries are filled by position: the loot chance becomes value, which CollectNpcOffers uses
// as a threshold or a day, and valueA and valueB become first and second.
std::vector<SaveLootEntry> ReadNpcLoot(CGameData& data, int loot) {
    std::vector<SaveLootEntry> entries;
    for (const LootEntry& e : GetLootOfIndex(data, loot).entries)
        entries.push_back({e.kind, e.chance, e.valueA, e.valueB});
    return entries;
}

// Slots 0 to 21 are accepted, so the default 255 yields null. The last record starts at 21 * 38 =
// 798 and ends at 836, exactly where the special items begin in the world block.
const std::uint8_t* GetWanderingRecord(const SaveNpcInfo& npc, const SaveNpcView& save) {
    if (!save.wandering || npc.wanderingSlot < 0 || npc.wanderingSlot >= saves::kWanderingRecords)
        return nullptr;
    return save.wandering + std::size_t(npc.wanderingSlot) * saves::kWanderingRecordSize;
}

bool IsSaveNpcAlive(const SaveNpcInfo& npc, const SaveNpcView& save) {
    // Byte 24 of the wandering record is the alive mark; when there is a record, the dead flags
    // are not consulted.
    if (const std::uint8_t* record = GetWanderingRecord(npc, save))
        return record[24] != 0;
    if (!(npc.npcFlags & 1) || !save.deadFlags || npc.npcNumber < 0)
        return true;
    // NPC number 13 is bit 5 of byte 1. With 12 flag bytes, number 96 would need byte 12 and is
    // caught by the size check.
    const std::size_t byte = std::size_t(npc.npcNumber) / 8;
    if (byte >= save.deadFlagsSize)
        return true;
    return !((save.deadFlags[byte] >> (npc.npcNumber % 8)) & 1);
}

// place and quadrant are written only when the result is true. A quadrant byte of 0x23 gives 3.
bool GetWanderingPlace(const SaveNpcInfo& npc, const SaveNpcView& save, int& place, int& quadrant) {
    const std::uint8_t* record = GetWanderingRecord(npc, save);
    if (!record)
        return false;
    const RecordView view(record, saves::kWanderingRecordSize);
    place = int(view.GetInt(saves::WanderingRecordLayout::kPlace));
    quadrant = int(view.GetInt(saves::WanderingRecordLayout::kQuadrant)) & 15;
    return true;
}

std::wstring FormatNpcState(bool alive) {
    return LoadResString(alive ? 748 : 115);
}

std::wstring FormatNpcPlace(const std::wstring& placeName, int map, int quadrant) {
    return vl::FormatW(LoadResString(kIdsMapQuadrant).c_str(), placeName, map, quadrant);
}

// The list is empty for a null record. A byte of 10 becomes "0A" in hex, otherwise " 10" padded to
// three places.
std::vector<std::wstring> FormatWanderingBytes(const std::uint8_t* record, bool hex) {
    std::vector<std::wstring> texts;
    if (!record)
        return texts;
    for (std::size_t i = 0; i < saves::kWanderingRecordSize; ++i)
        texts.push_back(vl::FormatW(hex ? L"%.2X" : L"%3i", int(record[i])));
    return texts;
}

SaveNpcOffers CollectNpcOffers(const SaveNpcInfo& npc, const std::vector<SaveLootEntry>& loot,
                               const SaveNpcView& save, const std::wstring& goldWord) {
    SaveNpcOffers offers;
    // The game time is in minutes and a day has 1440, so 3000 minutes is day 2.
    const int day = int(save.gameTime / 1440);
    if (save.specialItems) {
        for (int k = 0; k < saves::kSpecialNpcItems; ++k) {
            const std::uint8_t* entry = save.specialItems + std::size_t(k) * saves::kSpecialNpcItemSize;
            // A special item belongs to the incident named in its first byte and is offered while
            // bit 0 of the second byte is clear. Its item number is 400 plus its position in the
            // table.
            if (entry[0] == npc.incident && !(entry[1] & 1))
                offers.items.push_back(400 + k);
        }
    }
    // One running counter serves the whole loot list, so the stock byte an entry reads depends on
    // the entries before it. Changing the order of the loot entries changes the offers.
    int counter = 0;
    // A counter past the table reads as "sold out": nothing is offered from it.
    auto next = [&](int& value) {
        const bool known = save.stock && counter < saves::kNpcStockCounters;
        value = known ? save.stock[counter] : 0;
        ++counter;
        return known;
    };
    for (const SaveLootEntry& e : loot) {
        int threshold = 0;
        if (e.kind == 1 || e.kind == 2)
            threshold = e.value;
        else if (e.kind == 3)
            threshold = std::clamp(day - e.value, 0, 50);
        else
            continue;
        // An entry skipped here, like one of another kind, takes no stock counter.
        if (threshold == 0)
            continue;
        if (e.kind == 2 || e.kind == 3) {
            // One counter is read per item number from first on. With threshold 5, first 120,
            // second 3 and counters 0, 5, 4, items 120 and 122 are offered. The limit of 30
            // includes the special items added earlier.
            for (int j = 0; j < e.second && int(offers.items.size()) < saves::kMaxNpcOfferItems; ++j) {
                int value = 0;
                if (next(value) && value < threshold)
                    offers.items.push_back(e.first + j);
            }
        } else {
            int value = 0;
            if (next(value) && value < threshold)
                offers.money.push_back(vl::FormatW(L"%i-%i %s", e.second, e.first, goldWord));
        }
    }
    return offers;
}

SaveNpcOfferChanges CompareNpcOffers(const SaveNpcOffers& previous, const SaveNpcOffers& current) {
    SaveNpcOfferChanges changes;
    if (previous == current)
        return changes;
    // An offer that has vanished has no row in the current list, so it can only set changed. From
    // items {120, 121} to {121, 130}, position 1 is marked. The same entries in another order are
    // unequal but leave changed false.
    const bool previousExtra = !FindUnmatchedEntries(previous.items, current.items).empty() ||
                               !FindUnmatchedEntries(previous.money, current.money).empty();
    changes.items = FindUnmatchedEntries(current.items, previous.items);
    changes.money = FindUnmatchedEntries(current.money, previous.money);
    changes.changed = previousExtra || !changes.items.empty() || !changes.money.empty();
    return changes;
}

SaveNpcDifferences CompareSaveNpcs(const std::vector<SaveNpcInfo>& npcs, const SaveNpcView& previous,
                                   const SaveNpcView& current) {
    SaveNpcDifferences d;
    for (const SaveNpcInfo& npc : npcs) {
        // Both marks are only ever set, so the walk can stop once it has found both.
        if (d.records && d.alive)
            break;
        const std::uint8_t* a = GetWanderingRecord(npc, previous);
        const std::uint8_t* b = GetWanderingRecord(npc, current);
        // Records are compared only when both saves have one; the alive states are compared in
        // either case.
        if (a && b && std::memcmp(a, b, saves::kWanderingRecordSize) != 0)
            d.records = true;
        if (IsSaveNpcAlive(npc, previous) != IsSaveNpcAlive(npc, current))
            d.alive = true;
    }
    if (previous.specialItems && current.specialItems)
        d.stock = std::memcmp(previous.specialItems, current.specialItems,
                              saves::kSpecialNpcItems * saves::kSpecialNpcItemSize) != 0;
    // Special items and stock counters share one mark, so the second comparison is skipped once
    // the first has found a difference.
    if (previous.stock && current.stock && !d.stock)
        d.stock = std::memcmp(previous.stock, current.stock, saves::kNpcStockCounters) != 0;
    return d;
}
