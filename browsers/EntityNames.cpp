/*
 * Finds the stored name of a game record by index and kind and turns it into display text.
 * LookUpStoreEntityName refuses negative indexes and hands over to the W8 or the W6/W7 lookup,
 * depending on the game of the data. Each lookup maps the kind to a record and to the layout field
 * that holds its name, then decodes that field. InstallStoreEntityNames puts the same lookup into
 * the data's services as a callback.
 */
#include "browsers/EntityNames.h"

#include "app/GameData.h"
#include "app/W7Records.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "platform/CodePage.h"

namespace {

bool W7Name(CGameData& data, int index, EntityKind kind, const W7NameConverter& convert, std::wstring& name) {
    W7Table table;
    std::uint8_t* record = nullptr;
    const W7Field* field = nullptr;
    switch (kind) {
    case kEntityItem:
        table = W7Table::Items;
        record = data.GetItem(index);
        field = &W7Item::kName;
        break;
    case kEntityMonster:
        table = W7Table::Monsters;
        record = data.GetMonster(index);
        field = &W7Monster::kNames;
        break;
    // These three kinds share the incident table, so index must be an incident number even for an
    // NPC.
    case kEntityIncident:
    case kEntityNpc:
    case kEntityRpc:
        table = W7Table::Incidents;
        record = data.GetIncident(index);
        field = &W7Incident::kName;
        break;
    case kEntityLoot:
        name.clear();
        return true;
    default:
        return false;
    }
    if (!record)
        return false;
    // The record's size is taken from table, so each case above must set table and record as a
    // pair.
    W7RecordRef ref(static_cast<const std::uint8_t*>(record), std::size_t(data.GetRecordSize(table)),
                    data.GetW7Layout());
    std::string stored = ref.GetText(*field);
    name =
        JoinW7RecordNameWords(convert ? convert(stored) : vl::NarrowToWide(stored, data.GetGameCodePage()));
    return true;
}

bool W8Name(CGameData& data, int index, EntityKind kind, std::wstring& name) {
    CW8GameStore* store = data.GetW8Store().get();
    if (!store)
        return false;
    W8Database id;
    const RecordField* field = nullptr;
    switch (kind) {
    case kEntityItem:
        id = W8Database::Items, field = &W8ItemLayout::kName;
        break;
    case kEntityMonster:
        id = W8Database::Monsters, field = &W8MonsterLayout::kNames;
        break;
    case kEntityLoot:
        id = W8Database::ItemTables, field = &W8LootTableLayout::kName;
        break;
    case kEntityNpc:
    case kEntityRpc:
        id = W8Database::Npcs, field = &W8NpcLayout::kName;
        break;
    case kEntitySpell:
        id = W8Database::Spells, field = &W8SpellLayout::kName;
        break;
    case kEntityEncounterTable:
        id = W8Database::EncounterTables, field = &W8EncounterTableLayout::kName;
        break;
    case kEntityMissile:
        id = W8Database::Missiles, field = &W8MissileLayout::kName;
        break;
    case kEntityFact:
        id = W8Database::Facts, field = &W8FactLayout::kName;
        break;
    default:
        return false;
    }
    const std::uint8_t* record = store->GetRecord(id, index);
    if (!record)
        return false;
    RecordView view(record, store->GetRecordLength(id, index));
    // Fields marked as GameText are decoded with the store's text setting; other name fields are
    // read as ANSI.
    if (field->kind == RecordFieldKind::GameText)
        name = view.GetText(*field, store->Settings().text);
    else
        name = vl::AnsiToWide(view.GetNarrow(*field));
    return true;
}

} // namespace

bool LookUpStoreEntityName(CGameData& data, int index, EntityKind kind, const W7NameConverter& convert,
                           std::wstring& name) {
    // Emptied first, so a caller that ignores the result reads a failed lookup as an empty name.
    name.clear();
    if (index < 0)
        return false;
    return data.IsW8() ? W8Name(data, index, kind, name) : W7Name(data, index, kind, convert, name);
}

void InstallStoreEntityNames(CGameData& data, W7NameConverter convert) {
    // data is captured by reference and must outlive the callback. convert is copied, but whatever
    // it refers to must live as long too.
    data.Services().entityNames = [&data, convert](int index, EntityKind kind, std::wstring& name) {
        return LookUpStoreEntityName(data, index, kind, convert, name);
    };
}
