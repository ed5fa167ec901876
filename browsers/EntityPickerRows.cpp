/*
 * Builds what the entity picker shows: column heads, picture list and rows for one entity kind.
 * Record kinds are walked by index, each index becoming a Candidate through W8Candidate or
 * W7Candidate, which then has to pass the empty-name rule and the opener's filter. Resource kinds
 * list archive file names instead, and skies come from a lent service. The cells of a row must
 * stay in step with the columns that GetEntityPickerColumns returns for the same game and kind.
 * FindEntityPickerRow then works on the finished rows to find the one to select.
 */
#include "browsers/EntityPickerRows.h"

#include "app/GameData.h"
#include "app/RecordNameFiles.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W7Records.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "app/W8Resources.h"
#include "browsers/EntityNames.h"
#include "browsers/ItemAccessors.h"
#include "browsers/ItemTexts.h"
#include "browsers/MonsterRecords.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <set>

namespace {

// The columns, in the order of their titles (kIdsEntityPickerRowsColumns): Name#id#Type#Price#level sensor#
// trader#Usage#Possible Sky#Current Sky#Global Default#
enum ColumnText {
    kColName,
    kColId,
    kColType,
    kColPrice,
    kColLevelSensor,
    kColTrader,
    kColUsage,
    kColPossibleSky,
    kColCurrentSky,
    kColGlobalDefault
};

// Places in the shared W8 entity icon list.
enum W8Icon {
    kIconMonster = 0,
    kIconNpc = 1,
    kIconItem = 2,
    kIconLoot = 3,
    kIconLocation = 4,
    kIconPicture = 6,
    kIconEncounterTable = 7,
    kIconMissile = 8,
    kIconSky = 20,
    kIconScript = 25,
    kIconSound = 26,
    kIconFact = 27,
    kIconModel = 31,
};
// Incidents show the icon of picture 27.
const int kIncidentPicture = 27;

// Gives 0 when no W8 store is present, so a RecordView built with it has no bytes to read.
std::size_t W8Size(CGameData& data, W8Database id, int index) {
    return data.GetW8Store() ? data.GetW8Store()->GetRecordLength(id, index) : 0;
}

std::wstring ColumnTitle(int column) {
    return LoadResStringPart(kIdsEntityPickerRowsColumns, column);
}

W7RecordRef W7Ref(CGameData& data, W7Table table, const std::uint8_t* record) {
    return W7RecordRef(record, std::size_t(data.GetRecordSize(table)), data.GetW7Layout());
}

// One record on its way to becoming a row. BuildEntityPickerRecordRows puts name and index into
// the first two cells and appends extra behind them, so extra must follow the order of the kind's
// own columns. The record pointer also goes to the filter.
struct Candidate {
    const std::uint8_t* record = nullptr;
    int index = 0; // the row's index (W6/W7 NPCs: the incident)
    std::wstring name;
    int image = -1;
    std::vector<std::wstring> extra;
};

// Upper bound for the index loop, not the number of rows, since the candidate functions may still
// refuse an index. A kind the game does not have counts 0 and so yields an empty list.
int CandidateCount(CGameData& data, EntityKind kind) {
    const bool w8 = data.IsW8();
    switch (kind) {
    case kEntityItem:
        return data.GetItemCount();
    case kEntityMonster:
        return data.GetMonsterCount();
    case kEntityIncident:
        return w8 ? 0 : data.GetIncidentCount();
    case kEntityLoot:
        return data.GetLootCount();
    case kEntityNpc:
        // W6/W7 NPCs are found by walking the monsters, so the monster count is the bound here;
        // W7Candidate drops the monsters that stand for no NPC.
        return w8 ? data.GetW8NpcCount() : data.GetMonsterCount();
    case kEntityRpc:
        return w8 ? data.GetW8NpcCount() : 0;
    case kEntityEncounterTable:
        return w8 ? data.GetW8EncounterTableCount() : 0;
    case kEntityMissile:
        return w8 ? data.GetW8MissileCount() : 0;
    case kEntityFact:
        return w8 ? data.GetW8FactCount() : 0;
    case kEntityLocation:
        return w8 ? data.GetW8LevelCount() : 0;
    case kEntityPicture:
        return w8 ? 0 : data.GetPictureCount();
    default:
        return 0;
    }
}

// The result of the lookup is ignored on purpose of the rows: a record without a name gives an
// empty string, which the empty-name rule handles later. The lambda holds text by reference only
// for the duration of this call.
std::wstring StoredName(const EntityPickerSources& sources, int index, EntityKind kind) {
    std::wstring name;
    const CTextHelper& text = sources.text;
    LookUpStoreEntityName(
        sources.data, index, kind,
        [&text](const std::string& stored) { return text.StoredNameToText(stored); }, name);
    return name;
}

// False when the game has no such record.
bool W8Candidate(const EntityPickerSources& sources, EntityKind kind, int i, Candidate& c) {
    CGameData& data = sources.data;
    c.index = i;
    switch (kind) {
    case kEntityItem:
        if (!(c.record = data.GetItem(i)))
            return false;
        c.image = kIconItem;
        // Type and price, in the order of the two item columns.
        c.extra = {GetItemTypeName(GameKind::W8, c.record), GetItemPriceText(GameKind::W8, c.record, true)};
        break;
    case kEntityMonster:
        if (!(c.record = data.GetMonster(i)))
            return false;
        c.image = kIconMonster;
        c.extra = {sources.text.GetMonsterTypeName(GetMonsterType(GameKind::W8, c.record))};
        break;
    case kEntityLoot:
        if (!(c.record = data.GetW8LootTable(i)))
            return false;
        c.image = kIconLoot;
        // The cell reads as on for any nonzero level sensor value and stays empty for 0.
        c.extra = {RecordView(c.record, W8Size(data, W8Database::ItemTables, i))
                           .GetInt(W8LootTableLayout::kLevelSensor)
                       ? LoadResString(kIdsEntityPickerRowsOn)
                       : std::wstring()};
        break;
    case kEntityNpc:
    case kEntityRpc: {
        if (!(c.record = data.GetW8Npc(i)))
            return false;
        c.image = kIconNpc;
        c.extra = {RecordView(c.record, W8Size(data, W8Database::Npcs, i)).GetInt(W8NpcLayout::kTrader)
                       ? LoadResString(kIdsYes)
                       : std::wstring()};
        break;
    }
    case kEntityEncounterTable:
        if (!(c.record = data.GetW8EncounterTable(i)))
            return false;
        c.image = kIconEncounterTable;
        break;
    case kEntityMissile:
        if (!(c.record = data.GetW8Missile(i)))
            return false;
        c.image = kIconMissile;
        break;
    case kEntityFact:
        if (!(c.record = data.GetW8Fact(i)))
            return false;
        c.image = kIconFact;
        break;
    case kEntityLocation: {
        if (!(c.record = data.GetW8LevelInfo(i)))
            return false;
        c.image = kIconLocation;
        c.name = sources.text.GetLevelName(i);
        W8LocationDetails details;
        const auto& locationDetails = data.Services().w8LocationDetails;
        // Both the service and its answer are optional. Whichever is missing, three cells are
        // still filled in, because the location kind has three columns of its own.
        if (locationDetails && locationDetails(i, details)) {
            std::wstring none = LoadResString(kIdsEntityPickerRowsNotAvailable);
            c.extra = {details.unused ? LoadResString(kIdsUnused) : std::wstring(),
                       details.hasSky ? details.possibleSky : none,
                       details.hasSky ? details.currentSky : none};
        } else {
            // Empty cells here mean that nothing is known about the level, unlike the "not
            // available" text above, which marks a known level without a sky.
            c.extra = {std::wstring(), std::wstring(), std::wstring()};
        }
        // Returns early because the name came from GetLevelName; falling through would replace it
        // with a store lookup, which has no case for locations.
        return true;
    }
    default:
        return false;
    }
    // NPCs and RPCs are the same W8 records here, so both ask for the name as an NPC.
    c.name = StoredName(sources, i, kind == kEntityRpc ? kEntityNpc : kind);
    return true;
}

// W6/W7 counterpart of W8Candidate. Here the image depends on the record itself for items,
// monsters and NPCs, and it indexes the picture list that GetEntityPickerImages names for the
// kind.
bool W7Candidate(const EntityPickerSources& sources, EntityKind kind, int i, Candidate& c) {
    CGameData& data = sources.data;
    const GameKind game = data.GetGameKind();
    c.index = i;
    switch (kind) {
    case kEntityItem:
        if (!(c.record = data.GetItem(i)))
            return false;
        c.image = GetItemIconIndex(game, c.record);
        c.name = StoredName(sources, i, kind);
        c.extra = {GetItemTypeName(game, c.record), GetItemPriceText(game, c.record, true)};
        return true;
    case kEntityMonster:
        if (!(c.record = data.GetMonster(i)))
            return false;
        c.image = GetMonsterPictureIndex(game, c.record);
        c.name = StoredName(sources, i, kind);
        c.extra = {sources.text.GetMonsterTypeName(GetMonsterType(game, c.record))};
        return true;
    case kEntityIncident:
        if (!(c.record = data.GetIncident(i)))
            return false;
        c.image = GetPictureImageIndex(game, kIncidentPicture);
        c.name = StoredName(sources, i, kind);
        return true;
    case kEntityLoot:
        if (!(c.record = data.GetLootRecord(i)))
            return false;
        c.image = GameConstantsFor(game).lootIconPicture;
        // Loot records store no name, so the user's own names are the only source. Without them
        // each name is empty, and the rows show up only with showEmptyNames or for the selected
        // index.
        c.name = sources.names ? sources.names->GetLootName(i) : std::wstring();
        return true;
    case kEntityNpc: {
        // A monster that stands for an NPC is listed under the incident it names.
        const std::uint8_t* monster = data.GetMonster(i);
        if (!monster)
            return false;
        W7RecordRef ref = W7Ref(data, W7Table::Monsters, monster);
        // Bit 0 of the monster flags marks an NPC; other monsters give no row.
        if (!(ref.Get(W7Monster::kFlags) & 1))
            return false;
        const int incident = ref.Get(W7Monster::kNpcIncident);
        if (!(c.record = data.GetIncident(incident)))
            return false;
        // From here on the row stands for the incident: index, record and name come from it, and
        // only the picture comes from the monster. If monster 12 names incident 40, the row's data
        // is 40, and the filter receives incident 40 with its record.
        c.index = incident;
        c.image = GetMonsterPictureIndex(game, monster);
        c.name = StoredName(sources, incident, kEntityIncident);
        // The flag is inverted: bit value 2 set in the incident's flags means no trading, so flags
        // of 0 show Yes and flags of 2 or 3 leave the cell empty.
        const bool trades = !(W7Ref(data, W7Table::Incidents, c.record).Get(W7Incident::kFlags) & 2);
        c.extra = {trades ? LoadResString(kIdsYes) : std::wstring()};
        return true;
    }
    case kEntityPicture:
        if (!(c.record = data.GetPictureRecord(i)))
            return false;
        c.image = kIconPicture;
        // At least two digits: index 5 gives MON05.PIC and index 12 gives MON12.PIC.
        c.name = vl::FormatW(L"MON%.2i.PIC", i); // the picture's file in the game folder
        return true;
    default:
        return false;
    }
}

bool HasExtension(const std::wstring& name, const wchar_t* extension) {
    const std::size_t length = std::wcslen(extension);
    // Must come before the loop, as the unsigned subtraction there would wrap for a name shorter
    // than the extension.
    if (name.size() < length)
        return false;
    for (std::size_t i = 0; i < length; ++i)
        if (std::towlower(name[name.size() - length + i]) != std::towlower(extension[i]))
            return false;
    return true;
}

// Takes a resource kind. Music is tested beside the sound kinds because IsEntityPickerSoundKind
// covers only 48 to 53; whatever is left, such as 43 to 46, gets the model icon.
int ResourceIcon(EntityKind kind) {
    if (IsEntityPickerScriptKind(kind))
        return kIconScript;
    if (IsEntityPickerSoundKind(kind) || kind == kEntityLocationMusic)
        return kIconSound;
    if (kind == kEntityLoadingScreen)
        return kIconPicture;
    return kIconModel;
}

} // namespace

// Decides whether a kind is listed and selected by file name instead of by record index. Kind 54,
// the pictures, lies between these ranges and the two named kinds but is left out, because its
// rows are records.
bool IsEntityPickerResourceKind(EntityKind kind) {
    return (kind >= 34 && kind <= 37) || (kind >= 43 && kind <= 46) || (kind >= 48 && kind <= 53) ||
           kind == kEntityLocationMusic || kind == kEntityLoadingScreen;
}
bool IsEntityPickerScriptKind(EntityKind kind) {
    return kind >= 34 && kind <= 37;
}
bool IsEntityPickerSoundKind(EntityKind kind) {
    return kind >= 48 && kind <= 53;
}

int GetPictureImageIndex(GameKind game, int picture) {
    // Picture 27 gives 26 in either game, while picture 33 gives 32 in W7 and 64 in W6. Picture 0
    // gives -1, the value a row without an image has.
    return game == GameKind::W6 && picture == 33 ? 64 : picture - 1;
}

// The order in which columns are added is the order of the cells in the rows, so a new column
// needs a matching cell in the row builder and in both games' candidates where they share the
// kind.
std::vector<EntityPickerColumn> GetEntityPickerColumns(GameKind game, EntityKind kind) {
    const int text = 0, number = 2;
    std::vector<EntityPickerColumn> columns{{ColumnTitle(kColName), text}};
    if (kind == kEntitySky) {
        // Sky rows carry only the path and the global default mark, so this returns before the id
        // column is added.
        columns.push_back({ColumnTitle(kColGlobalDefault), text});
        return columns;
    }
    if (IsEntityPickerResourceKind(kind))
        return columns;
    columns.push_back({ColumnTitle(kColId), number});
    switch (kind) {
    case kEntityItem:
        columns.push_back({ColumnTitle(kColType), text});
        columns.push_back({ColumnTitle(kColPrice), number});
        break;
    case kEntityMonster:
        columns.push_back({ColumnTitle(kColType), text});
        break;
    case kEntityLoot:
        // Only the W8 candidate fills a level sensor cell; W6/W7 loot stops at name and id.
        if (game == GameKind::W8)
            columns.push_back({ColumnTitle(kColLevelSensor), text});
        break;
    case kEntityNpc:
    case kEntityRpc:
        columns.push_back({ColumnTitle(kColTrader), text});
        break;
    case kEntityLocation:
        for (int column : {kColUsage, kColPossibleSky, kColCurrentSky})
            columns.push_back({ColumnTitle(column), text});
        break;
    default:
        break;
    }
    return columns;
}

// Must agree with the image numbers set by the candidate functions. The W6/W7 picture kind falls
// to the default because W7Candidate gives it kIconPicture, a place in the shared icon list.
EntityPickerImages GetEntityPickerImages(GameKind game, EntityKind kind) {
    if (game == GameKind::W8)
        return EntityPickerImages::EntityIcons;
    switch (kind) {
    case kEntityItem:
    case kEntityLoot:
        return EntityPickerImages::ItemIcons;
    case kEntityMonster:
    case kEntityNpc:
        return EntityPickerImages::MonsterPictures;
    case kEntityIncident:
        return EntityPickerImages::PictureIcons;
    default:
        return EntityPickerImages::EntityIcons;
    }
}

std::vector<EntityPickerRow> BuildEntityPickerRecordRows(const EntityPickerSources& sources,
                                                         const EntityPickerQuery& query) {
    std::vector<EntityPickerRow> rows;
    int count = CandidateCount(sources.data, query.kind);
    // highestIndex is inclusive: with 50 records, 9 leaves indexes 0 to 9 and 0 leaves just the
    // first. The minimum keeps a larger limit from running past the last record.
    if (query.highestIndex >= 0)
        count = std::min(count, query.highestIndex + 1);
    const bool w8 = sources.data.IsW8();
    for (int i = 0; i < count; ++i) {
        Candidate c;
        if (!(w8 ? W8Candidate(sources, query.kind, i, c) : W7Candidate(sources, query.kind, i, c)))
            continue;
        // A nameless record is kept when it is the preselected one, so that the current choice can
        // still be found in the list. The filter below may still refuse it.
        if (c.name.empty() && !query.showEmptyNames && c.index != query.selectedIndex)
            continue;
        // The filter gets c.index, not the loop variable, as the two differ for W6/W7 NPCs.
        if (query.filter && !query.filter(c.record, c.index, std::wstring(), query.kind))
            continue;
        EntityPickerRow row;
        row.data = c.index;
        row.image = c.image;
        row.cells = {c.name, std::to_wstring(c.index)};
        row.cells.insert(row.cells.end(), c.extra.begin(), c.extra.end());
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::wstring> ListW8ResourceNames(CGameData& data, EntityKind kind) {
    CW8GameStore* store = data.GetW8Store().get();
    const wchar_t* archive = GetW8ResourceArchive(kind);
    // A missing store, a kind without an archive and a kind that is no resource all give an empty
    // list.
    if (!store || !archive || !IsEntityPickerResourceKind(kind))
        return {};
    // Must not be null for a kind that has an archive, since a std::wstring is built from it
    // below.
    const wchar_t* extension = GetW8ResourceExtension(kind);
    // Sounds of the sound archive are named with their folder and extension, music and loading screens
    // with their extension.
    const bool keepFolder = kind >= 50 && kind <= 53;
    const bool keepExtension = keepFolder || kind == kEntityLocationMusic || kind == kEntityLoadingScreen;
    // The set both sorts the names and drops duplicates.
    std::set<std::wstring> names;
    store->ListArchiveFiles(archive, GetW8ResourceFolder(kind), names, false, kW8ListBoth,
                            {std::wstring(extension)}, keepFolder, keepExtension);
    std::vector<std::wstring> result;
    for (const std::wstring& name : names) {
        // Monster model scripts sit at the archive's root; the folders below hold other scripts.
        if (kind == 34 && name.find(L'\\') != std::wstring::npos)
            continue;
        // Only names that kept their extension can be tested by it; for the other kinds the suffix
        // is no longer expected in the name.
        if (keepExtension && !HasExtension(name, extension))
            continue;
        result.push_back(name);
    }
    return result;
}

std::vector<EntityPickerRow> BuildEntityPickerResourceRows(CGameData& data, const EntityPickerQuery& query) {
    std::vector<EntityPickerRow> rows;
    for (const std::wstring& name : ListW8ResourceNames(data, query.kind)) {
        if (query.filter && !query.filter(nullptr, -1, name, query.kind))
            continue;
        // Resource rows have no record, so data is -1 and the name cell alone identifies them when
        // FindEntityPickerRow looks for the selection.
        rows.push_back({-1, ResourceIcon(query.kind), {name}});
    }
    return rows;
}

std::vector<EntityPickerRow> BuildEntityPickerSkyRows(CGameData& data, const EntityPickerQuery& query) {
    std::vector<EntityPickerRow> rows;
    const auto& skyList = data.Services().w8SkyList;
    if (!skyList)
        return rows;
    std::set<std::wstring> seen;
    for (const W8SkyEntry& sky : skyList()) {
        // A path is listed once, under the first entry that has it. As the global default comes
        // first in the list, a level that uses the same sky adds no second row and the default
        // keeps its mark.
        if (sky.path.empty() || !seen.insert(sky.path).second)
            continue;
        if (query.filter && !query.filter(nullptr, sky.level, sky.path, query.kind))
            continue;
        rows.push_back(
            {sky.level,
             kIconSky,
             {sky.path, sky.level == kW8GlobalDefaultLevel ? LoadResString(kIdsYes) : std::wstring()}});
    }
    return rows;
}

int FindEntityPickerRow(const std::vector<EntityPickerRow>& rows, const EntityPickerQuery& query) {
    if (rows.empty())
        return -1;
    // Names must match exactly, case included. Skies are no resource kind here, so they are found
    // by level number in data.
    const bool byName = IsEntityPickerResourceKind(query.kind);
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (byName ? rows[row].cells.front() == query.selectedName : rows[row].data == query.selectedIndex)
            return int(row);
    // Falls back to the first row when the preselected entry was filtered out or does not exist.
    return 0;
}
