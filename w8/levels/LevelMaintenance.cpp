/*
 * Both tools walk every location, load its PVL from the loose files only and skip levels that do
 * not load. One repairs the named points, the other compares the file's size on disk with the size
 * the writer would produce. Each saves a level before going on to the next, so a failure in one
 * does not undo the others.
 */
#include "w8/levels/LevelMaintenance.h"

#include "app/DataMaintenance.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelPVL.h"

#include <filesystem>

std::wstring FixLevelNamedPoints(CW8GameStore& store) {
    int fixed = 0;
    for (int level = 0; level < kW8LevelCount; ++level) {
        CW8LevelPVL pvl;
        if (!pvl.Load(store, level, kW8ReadLoose))
            continue; // no loose file, or one too damaged to touch
        const int count = pvl.MarkAllNamedPosPointsValid();
        // Points count as fixed only once their file is saved; an unchanged file is not written.
        if (count > 0 && pvl.SaveToTemp(store, true))
            fixed += count;
    }
    return FormatFixedCount(fixed, kW8KindNamedPoint);
}

std::wstring ShrinkModifiedPvls(CW8GameStore& store) {
    std::wstring report;
    for (int level = 0; level < kW8LevelCount; ++level) {
        CW8LevelPVL pvl;
        if (!pvl.Load(store, level, kW8ReadLoose))
            continue;
        // The parsed file keeps no copy of its bytes: the size is the file's own.
        std::filesystem::path path;
        std::error_code error;
        if (!store.ResolveLoosePath(pvl.GetPath(), CW8GameStore::kLevelsArchive, path))
            continue;
        // A file whose size cannot be read is skipped and gets no line in the report.
        const auto size = std::filesystem::file_size(path, error);
        if (error)
            continue;
        const long long before = static_cast<long long>(size);
        // The new bytes are built in memory just to learn their size, so a file that would not
        // shrink is left alone.
        const long long rewritten = static_cast<long long>(pvl.BuildFileBytes().size());
        // This stays at the old size unless the save succeeds, so a failed save is reported as not
        // changed. With 5000 bytes before and 4800 rewritten, a good save reports 200 fewer.
        long long after = before;
        if (rewritten < before) {
            pvl.SetModified();
            if (pvl.SaveToTemp(store, true))
                after = rewritten;
        }
        const std::wstring& name = pvl.GetPath();
        report += before - after < 1
                      ? vl::FormatW(LoadResString(kIdsNotChanged), name.c_str())
                      : vl::FormatW(LoadResString(kIdsBecameSmaller), name.c_str(), int(before - after));
        report += vl::FormatW(LoadResString(kIdsSizes), int(before), int(after));
    }
    return report.empty() ? LoadResString(kIdsNoLoosePvls) : report;
}
