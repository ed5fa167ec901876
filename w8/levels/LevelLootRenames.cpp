#include "w8/levels/LevelLootRenames.h"

#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelSTS.h"

namespace {

constexpr unsigned kIdLocation = 10200;

} // namespace

bool ApplyLootRenamesToLevels(CW8GameStore& store, const std::vector<W8LootRename>& renames,
                              std::vector<W8FileReport>& reports) {
    bool ok = true;
    for (int level = 0; level < kW8LevelCount; ++level) {
        CW8LevelSTS sts;
        if (!sts.Load(store, level, kW8ReadLooseFirst))
            continue; // no such file, or one too damaged to touch
        bool changed = false;
        for (const W8LootRename& rename : renames)
            changed = sts.RenameLootTable(rename.from, rename.to) || changed;
        if (!changed)
            continue;
        bool written = sts.SaveToTemp(store, true);
        for (const W8LevelFileReport& report : sts.Reports())
            reports.push_back({report.ok, report.path, kIdLocation, report.error});
        ok = written && ok;
    }
    return ok;
}

void InstallLevelLootRenames(CW8GameStore& store) {
    store.SetLootRenameApplier(ApplyLootRenamesToLevels);
}
