/*
 * Creates new records as copies of existing ones and swaps two items. One template serves the
 * W6/W7 tables, taking the append and store calls as lambdas; the other serves the W8 store,
 * taking a database id and an edit step. Both copy the source bytes, append a record and then
 * write the copy at the new index. Each path refuses while the other kind of game is loaded, so a
 * caller picks the function that fits the game.
 */
#include "browsers/RecordCreation.h"

#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "platform/FormatW.h"

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A copy of a W6/W7 record, taken before an append moves the tables.
bool CopyW7Record(CGameData& data, W7Table table, std::uint8_t* record, Bytes& copy) {
    // A missing source arrives here as a null record, because the callers pass on the getter's
    // pointer untested.
    if (!record || data.IsW8())
        return false;
    copy.assign(record, record + data.GetRecordSize(table));
    return true;
}

// append must return the new index or a negative number, and set stores the bytes at that index.
// source must not be read once append has run, so set gets the copy instead.
template <class Append, class Set>
int NewW7From(CGameData& data, W7Table table, std::uint8_t* source, Append append, Set set) {
    Bytes copy;
    if (!CopyW7Record(data, table, source, copy))
        return -1;
    int index = append();
    if (index < 0)
        return -1;
    set(index, copy);
    return index;
}

// Appends a W8 record and stores a copy of the source, edited by fix; -1 when refused.
template <class Fix> int NewW8From(CGameData& data, W8Database id, int source, Fix fix) {
    CW8GameStore* store = data.IsW8() ? data.GetW8Store().get() : nullptr;
    if (!store)
        return -1;
    std::uint8_t* record = store->GetRecord(id, source);
    if (!record)
        return -1;
    // record is not used after this copy, so the append may move the store's memory without harm.
    Bytes copy(record, record + store->GetRecordLength(id, source));
    int index = store->AppendRecord(id);
    if (index < 0)
        return -1;
    // The new record's length can differ from the source's. A 100-byte source for a 120-byte
    // record gets 20 zero bytes at its end, and a longer source is cut.
    copy.resize(store->GetRecordLength(id, index), 0);
    // The edit works on the local copy, so the store receives the finished record in one write. It
    // gets the new index for records that hold their own number.
    fix(RecordView(copy.data(), copy.size()), index);
    store->SetRecord(id, index, copy.data(), copy.size());
    return index;
}

} // namespace

bool SwapItemRecords(CGameData& data, int a, int b) {
    std::uint8_t* first = data.GetItem(a);
    std::uint8_t* second = data.GetItem(b);
    if (!first || !second)
        return false;
    // W8 keeps a length for each record, while a W6/W7 table has one size for all its records.
    std::size_t size = data.IsW8() ? data.GetW8Store()->GetRecordLength(W8Database::Items, a)
                                   : std::size_t(data.GetRecordSize(W7Table::Items));
    // Items of unequal length cannot trade bytes, so the swap is refused before anything is
    // written.
    if (data.IsW8() && data.GetW8Store()->GetRecordLength(W8Database::Items, b) != size)
        return false;
    // Both copies are needed before the first write, which replaces the bytes that first points
    // to.
    Bytes copyA(first, first + size);
    Bytes copyB(second, second + size);
    return data.SetItemRecord(a, copyB.data(), size) && data.SetItemRecord(b, copyA.data(), size);
}

// GetItem also returns W8 items, as SwapItemRecords relies on, so it is CopyW7Record that turns W8
// away here, not a null pointer.
int NewItemFrom(CGameData& data, int source) {
    return NewW7From(
        data, W7Table::Items, data.GetItem(source), [&] { return data.AppendItemRecord(); },
        [&](int i, const Bytes& c) { data.SetItemRecord(i, c.data(), c.size()); });
}
int NewMonsterFrom(CGameData& data, int source) {
    return NewW7From(
        data, W7Table::Monsters, data.GetMonster(source), [&] { return data.AppendMonsterRecord(); },
        [&](int i, const Bytes& c) { data.SetMonsterRecord(i, c.data(), c.size()); });
}
int NewLootFrom(CGameData& data, int source) {
    return NewW7From(
        data, W7Table::Loot, data.GetLootRecord(source), [&] { return data.AppendLootRecord(); },
        [&](int i, const Bytes& c) { data.SetLootRecord(i, c.data(), c.size()); });
}
int NewIncidentFrom(CGameData& data, int source) {
    return NewW7From(
        data, W7Table::Incidents, data.GetIncident(source), [&] { return data.AppendIncidentRecord(); },
        [&](int i, const Bytes& c) { data.SetIncidentRecord(i, c.data(), c.size()); });
}
int NewPictureFrom(CGameData& data, int source) {
    return NewW7From(
        data, W7Table::Pictures, data.GetPictureRecord(source), [&] { return data.AppendPictureRecord(); },
        [&](int i, const Bytes& c) { data.SetPictureRecord(i, c.data(), c.size()); });
}
int NewScriptRecord(CGameData& data) {
    if (data.IsW8())
        return -1;
    int index = data.AppendScriptRecord();
    // No setter follows the append here, so the dirty flag is raised by hand, and only when a
    // record was added.
    if (index >= 0)
        data.SetDirty(kDirtyScripts);
    return index;
}

int NewW8ItemFrom(CGameData& data, int source) {
    return NewW8From(data, W8Database::Items, source, [](RecordView item, int) {
        item.SetInt(W8ItemLayout::kSourceItemId, -1);
        // The last argument picks the element of the field: 0 and 1 are its two item links, and -1
        // clears each.
        item.SetInt(W8ItemLayout::kCraftItems, -1, 0);
        item.SetInt(W8ItemLayout::kCraftItems, -1, 1);
    });
}
int NewW8MonsterFrom(CGameData& data, int source) {
    return NewW8From(data, W8Database::Monsters, source, [](RecordView monster, int index) {
        // Without this the copy would still carry the index of the monster it came from.
        monster.SetInt(W8MonsterLayout::kOwnIndex, index);
    });
}
int NewW8SpellTableFrom(CGameData& data, int source) {
    return NewW8From(data, W8Database::Spells, source, [](RecordView, int) {});
}
int NewW8ItemTableFrom(CGameData& data, int source) {
    return NewW8From(data, W8Database::ItemTables, source, [](RecordView table, int index) {
        // Index 7 gives "Loot0007". A copied name would leave two tables under one name, which
        // SetW8ItemTableRecord refuses for renames.
        table.SetNarrow(W8LootTableLayout::kName, vl::FormatA("Loot%.4i", index));
    });
}
int NewW8FactFrom(CGameData& data, int source) {
    return NewW8From(data, W8Database::Facts, source,
                     [](RecordView fact, int index) { fact.SetInt(W8FactLayout::kIndex, index); });
}
int NewW8MissileTableFrom(CGameData& data, int source) {
    return NewW8From(data, W8Database::Missiles, source, [](RecordView, int) {});
}
