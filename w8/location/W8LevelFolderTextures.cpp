#include "w8/location/W8LevelFolderTextures.h"

#include "app/UnusedTextures.h"
#include "app/W8GameStore.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelLVL.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/models/TextureFileCopy.h"

#include <cwctype>

namespace {

bool SameFolder(const wchar_t* a, const wchar_t* b) {
    if (!a || !b)
        return false;
    for (; *a && *b; ++a, ++b)
        if (std::towlower(wint_t(*a)) != std::towlower(wint_t(*b)))
            return false;
    return *a == *b;
}

void CollectLevel(const CW8LevelPVL& pvl, const CW8LevelLVL& lvl, std::set<std::string>& names) {
    pvl.CollectUsedTextures(names);
    // A stand-in sky or one of another level does not belong to this level's folder.
    if (!lvl.IsEmpty() && !lvl.IsFallbackSky() && lvl.GetLevelId() == pvl.GetLevelId())
        lvl.CollectUsedTextures(names);
}

} // namespace

std::set<std::string> CollectLevelFolderTextures(CW8GameStore& store, int level, const CW8LevelPVL& pvl,
                                                 const CW8LevelLVL& lvl, bool* complete) {
    bool ignored = true;
    if (!complete)
        complete = &ignored;
    *complete = true;
    std::set<std::string> names;
    const wchar_t* folder = GetLevelFolderName(level);
    if (!folder)
        return names;
    // Every level of the table: a level the database does not list may still keep its files here.
    for (int other = 0; other < kW8LevelCount; ++other) {
        if (!SameFolder(GetLevelFolderName(other), folder))
            continue;
        if (other == level) {
            CollectLevel(pvl, lvl, names);
            continue;
        }
        CW8LevelPVL otherPvl;
        CW8LevelLVL otherLvl;
        if (!otherPvl.Load(store, other, kW8ReadLooseFirst)) {
            // A level file that is there but cannot be read might use any texture: nothing is unused then.
            std::vector<std::uint8_t> bytes;
            if (store.ReadGameFile(BuildLevelFilePath(other, false) + L".pvl", bytes,
                                   CW8GameStore::kLevelsArchive, kW8ReadLooseFirst))
                *complete = false;
            continue;
        }
        otherLvl.Load(store, other, kW8ReadLooseFirst);
        CollectLevel(otherPvl, otherLvl, names);
    }
    return names;
}

std::vector<std::wstring> FindUnusedLevelTextures(CW8GameStore& store, int level, const CW8LevelPVL& pvl,
                                                  const CW8LevelLVL& lvl) {
    const std::wstring bitmaps = BuildLevelBitmapsPath(level);
    if (bitmaps.empty())
        return {};
    bool complete = true;
    const std::set<std::string> used = CollectLevelFolderTextures(store, level, pvl, lvl, &complete);
    if (!complete)
        return {};
    return FindUnusedTextureFiles(
        store, CW8GameStore::kLevelsArchive, bitmaps, used,
        [](const std::vector<std::uint8_t>& list) { return ParseIflList(list, false); });
}
