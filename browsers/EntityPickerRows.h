#pragma once
// What the entity picker lists for one entity kind: the rows (name, index, picture and the kind's further
// cells), the column heads and which picture list the rows index. The picker window only shows them.
//
// Records come from the store; W8 resource files from the archives and their mirror folders. What lives
// above this library (the state and sky of W8 levels) is lent through the sources installed below; without
// them, locations show no usage or sky and the sky kind lists nothing.

#include "app/EntityKinds.h"
#include "app/GameConstants.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGameData;
class CRecordNameFiles;
class CTextHelper;

inline constexpr EntityKind kEntitySky = 28;
inline constexpr EntityKind kEntityPicture = 54;
inline constexpr EntityKind kEntityLocationMusic = 55;
inline constexpr EntityKind kEntityLoadingScreen = 56;

bool IsEntityPickerResourceKind(EntityKind kind); // 34..37, 43..46, 48..53, 55, 56
bool IsEntityPickerScriptKind(EntityKind kind);   // 34..37
bool IsEntityPickerSoundKind(EntityKind kind);    // 48..53

struct EntityPickerRow {
    std::int32_t data = 0; // the record (or level) the row stands for
    int image = -1;
    // Column 0 the name, column 1 the index text (records), then the kind's own cells.
    std::vector<std::wstring> cells;
};

struct EntityPickerColumn {
    std::wstring title;
    int sortType = 0; // ui/ListSorting.h
};

// Which picture list the rows' images index.
enum class EntityPickerImages {
    EntityIcons,     // the shared W8 entity icon list
    ItemIcons,       // the store's W6/W7 item picture list 0
    MonsterPictures, // the W6/W7 monster pictures
    PictureIcons,    // the store's picture icon list
};

// A candidate the opener may refuse: record (null for resources), its index (-1 for resources), the
// resource name (empty for records) and the kind. True keeps it.
using EntityPickerFilter =
    std::function<bool(const std::uint8_t* record, int index, const std::wstring& name, EntityKind kind)>;

struct EntityPickerQuery {
    EntityKind kind = kEntityItem;
    int selectedIndex = 0;
    std::wstring selectedName;
    bool showEmptyNames = false;
    int highestIndex = -1; // -1: every record
    EntityPickerFilter filter;
};

struct EntityPickerSources {
    CGameData& data;
    const CTextHelper& text;
    // The user's names of W6/W7 loot records; null lists them without names.
    const CRecordNameFiles* names = nullptr;
};

// ----- What the W8 level code lends through the store's services -----
struct W8LocationDetails {
    bool unused = false;      // the level has no level state
    bool hasSky = false;      // false: both sky cells read "<N/A>"
    std::wstring possibleSky; // the level folder and sky name
    std::wstring currentSky;  // the sky the level file names
};

// One entry of the sky list: the global default level first, then every level with a sky.
struct W8SkyEntry {
    int level = 0;     // the level number (777 the global default)
    std::wstring path; // the sky file path
};
inline constexpr int kW8GlobalDefaultLevel = 777;

// The place of a game picture's icon in the store's picture icon list: picture n at n - 1, but W6 picture
// 33 at 64.
int GetPictureImageIndex(GameKind game, int picture);

// ----- Rows -----
std::vector<EntityPickerColumn> GetEntityPickerColumns(GameKind game, EntityKind kind);
EntityPickerImages GetEntityPickerImages(GameKind game, EntityKind kind);

// The records of the kind in index order, with the empty-name and filter rules applied.
std::vector<EntityPickerRow> BuildEntityPickerRecordRows(const EntityPickerSources& sources,
                                                         const EntityPickerQuery& query);
// The W8 resource names of the kind, sorted and unique, as the picker shows them.
std::vector<std::wstring> ListW8ResourceNames(CGameData& data, EntityKind kind);
std::vector<EntityPickerRow> BuildEntityPickerResourceRows(CGameData& data, const EntityPickerQuery& query);
std::vector<EntityPickerRow> BuildEntityPickerSkyRows(CGameData& data, const EntityPickerQuery& query);

// The row to select: the first whose data (records, skies) or name (resources) is the preselected one,
// else row 0; -1 for no rows.
int FindEntityPickerRow(const std::vector<EntityPickerRow>& rows, const EntityPickerQuery& query);
