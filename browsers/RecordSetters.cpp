/*
 * Applies edits to the loaded game data that need checks or follow-up work besides the plain
 * store. The functions test the game kind and the target first, then write through the setters of
 * the data or its store. Where one value inside a record changes, the edit is made on a full copy
 * that goes back in one call.
 */
#include "browsers/RecordSetters.h"

#include "app/GameData.h"
#include "app/W7Records.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// cast matters too: tolower is undefined for a negative char.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(std::uint8_t(x)) == std::tolower(std::uint8_t(y));
           });
}

} // namespace

bool SetW8ItemTableRecord(CGameData& data, int index, const std::uint8_t* record) {
    CW8GameStore* store = data.IsW8() ? data.GetW8Store().get() : nullptr;
    const std::uint8_t* stored = store ? store->GetW8LootTable(index) : nullptr;
    if (!stored || !record)
        return false;
    // The length comes from the stored table, so record must hold at least that many bytes.
    std::size_t size = store->GetRecordLength(W8Database::ItemTables, index);
    std::string oldName = RecordView(stored, size).GetNarrow(W8LootTableLayout::kName);
    std::string newName = RecordView(record, size).GetNarrow(W8LootTableLayout::kName);
    // Changing "Loot0001" to "LOOT0001" is no rename, so it skips both the clash test and the
    // pending rename.
    bool renamed = !EqualNoCase(oldName, newName);
    if (renamed) {
        int holder = store->FindLootTableByName(newName.c_str());
        if (holder >= 0 && holder != index)
            return false;
    }
    if (!store->SetRecord(W8Database::ItemTables, index, record, size))
        return false;
    // The rename is queued only after the record was stored, so a failed store leaves none behind.
    // A table that had no name gives the levels nothing to follow.
    if (renamed && !oldName.empty())
        store->AddPendingLootRename(oldName, newName);
    return true;
}

// A null part means leave that part alone, so a caller can store just one. The result is a bit
// mask, 3 when both parts changed; a part whose store failed is not counted, and 0 means that
// nothing was changed.
int SetMapRecord(CGameData& data, int map, const std::uint8_t* partA, const std::uint8_t* partB) {
    std::uint8_t* storedA = data.GetMapRecordA(map);
    std::uint8_t* storedB = data.GetMapRecordB(map);
    if (!storedA || !storedB || data.IsW8())
        return -1;
    int changed = kMapPartANone;
    std::size_t sizeA = std::size_t(data.GetRecordSize(W7Table::MapsA));
    std::size_t sizeB = std::size_t(data.GetRecordSize(W7Table::MapsB));
    if (partA && std::memcmp(storedA, partA, sizeA) != 0 && data.SetMapRecordA(map, partA, sizeA))
        changed |= kMapPartAChanged;
    if (partB && std::memcmp(storedB, partB, sizeB) != 0 && data.SetMapRecordB(map, partB, sizeB))
        changed |= kMapPartBChanged;
    return changed;
}

bool SetScriptCommandAt(CGameData& data, int block, int command, std::uint32_t value) {
    std::uint8_t* stored = data.IsW8() ? nullptr : data.GetScriptRecord(block);
    std::size_t size = std::size_t(data.GetRecordSize(W7Table::Scripts));
    // The whole command must fit in the block. With eight commands in 32 bytes, command 7 ends at
    // byte 32 and passes, while command 8 would need 36 and is refused.
    if (!stored || command < 0 || std::size_t(command + 1) * 4 > size)
        return false;
    // SetScriptRecord takes a whole block, so the other commands are carried along unchanged in
    // the copy.
    std::vector<std::uint8_t> copy(stored, stored + size);
    vl::StoreU32(copy.data() + 4 * command, value);
    return data.SetScriptRecord(block, copy.data(), size);
}

bool SetW8StringGrowing(CGameData& data, int index, const std::wstring& text) {
    CW8GameStore* store = data.IsW8() ? data.GetW8Store().get() : nullptr;
    if (!store || index < 0)
        return false;
    W8TextList& strings = store->GetW8Strings();
    bool grown = false;
    // With 10 strings and index 12 this adds "<String 10>", "<String 11>" and "<String 12>"; the
    // last is then replaced by text. The number is the size before the entry is added, which is
    // the entry's own index.
    while (strings.size() <= std::size_t(index)) {
        strings.Add(vl::FormatW(L"<String %i>", int(strings.size())));
        grown = true;
    }
    bool ok = store->SetW8String(index, text);
    // A grown list is a change even when the text equals its placeholder.
    if (ok && grown)
        ok = store->SetDirty(W8DirtyFlag::Strings);
    return ok;
}

int NewW8EncounterTableFrom(CGameData& data, int source) {
    CW8GameStore* store = data.IsW8() ? data.GetW8Store().get() : nullptr;
    const std::uint8_t* record = store ? store->GetW8EncounterTable(source) : nullptr;
    if (!record)
        return -1;
    // The new table is appended with the source's own length, so the copy fits it exactly. The
    // bytes are taken before the append, after which record may point to moved memory.
    std::size_t size = store->GetRecordLength(W8Database::EncounterTables, source);
    std::vector<std::uint8_t> copy(record, record + size);
    int index = store->AppendW8EncounterTable(size);
    if (index < 0)
        return -1;
    return store->SetW8EncounterTable(index, copy.data(), copy.size()) ? index : -1;
}
