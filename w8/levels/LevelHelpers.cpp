/*
 * The two name lookups share one bounds check before they read a part of a string resource. The
 * texture list turns a level into a folder prefix for the store, and the state query asks the
 * level states the application currently names. The name check does no searching: it judges an
 * index its caller has already looked up.
 */
#include "w8/levels/LevelHelpers.h"

#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/LevelLootRenames.h"
#include "w8/levels/LevelStates.h"

namespace {

// Index 18 of the 18 surfaces gives an empty text without reaching the string table.
std::wstring Entry(unsigned id, int index, int count) {
    return index < 0 || index >= count ? std::wstring() : LoadResStringPart(id, index);
}

} // namespace

std::wstring GetSurfaceTypeName(int index) {
    return Entry(kIdsSubstances, index, kW8SurfaceTypeCount);
}

std::wstring GetAcousticsName(int index) {
    return Entry(kIdsEnvironments, index, kW8AcousticsCount);
}

void ListLevelTextureFiles(const CW8GameStore& store, std::set<std::wstring>& names, int level,
                           bool keepPrefix, bool keepExtension) {
    const std::wstring prefix = BuildLevelBitmapsPath(level);
    if (prefix.empty())
        return;
    store.ListArchiveFiles(CW8GameStore::kLevelsArchive, prefix, names, false, kW8ListBoth,
                           {L".tga", L".jpg", L".jpeg", L".dds", L".bmp", L".gif", L".png", L".psd", L".ifl"},
                           keepPrefix, keepExtension);
}

bool HasLevelSts(int level) {
    CW8LevelStates* states = GetW8LevelStates();
    // Without level states the answer is false, the same as for a level without a file.
    return states && states->HasLevelSts(level);
}

bool ValidateEntityName(const std::string& name, int foundIndex, int ownIndex, EntityKind kind,
                        std::wstring& error) {
    // An entry that finds itself passes: with ownIndex 3, a foundIndex of 3 or -1 is accepted and
    // 5 is refused. A text starting with a zero byte counts as empty.
    if (!name.empty() && name[0] != '\0' && (foundIndex < 0 || foundIndex == ownIndex))
        return true;
    const std::wstring kindName = GetEntityKindName(kind, false);
    error = vl::FormatW(LoadResString(kIdsLevelHelpersNameNotUnique), kindName.c_str(), kindName.c_str());
    return false;
}
