/*
 * Connects the store's loot renames with the cached level state files. The install step hands the
 * store a callback that owns the states; when the store runs it, each readable level file is
 * renamed in memory and saved only if something changed.
 */
#include "w8/levels/LevelLootRenames.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/LevelStates.h"
#include "w8/levels/W8LevelSTS.h"

#include <memory>

namespace {

constexpr unsigned kIdLocation = 10200;

} // namespace

bool ApplyLootRenamesToLevels(CW8LevelStates& states, CW8GameStore& store,
                              const std::vector<W8LootRename>& renames, std::vector<W8FileReport>& reports) {
    bool ok = true;
    for (int level = 0; level < states.Count(); ++level) {
        CW8LevelSTS* sts = states.GetLevelSts(level);
        if (!sts || sts->IsEmpty())
            continue; // no such file, or one too damaged to touch
        bool changed = false;
        // The call stands left of || so that it runs even after an earlier rename has changed the
        // file. Later renames work on the names earlier ones left.
        for (const W8LootRename& rename : renames)
            changed = sts->RenameLootTable(rename.from, rename.to) || changed;
        if (!changed)
            continue;
        // The level object keeps its reports between saves, so only those added from here on are
        // passed to the caller.
        const std::size_t reported = sts->Reports().size();
        bool written = sts->SaveToTemp(store, true);
        for (std::size_t i = reported; i < sts->Reports().size(); ++i) {
            const W8LevelFileReport& report = sts->Reports()[i];
            reports.push_back({report.ok, report.path, kIdLocation, report.error});
        }
        // A failed level makes the result false, but the remaining levels are still handled.
        ok = written && ok;
    }
    return ok;
}

std::shared_ptr<CW8LevelStates> InstallLevelLootRenames(CW8GameStore& store) {
    auto states = std::make_shared<CW8LevelStates>(store);
    // Capturing the shared pointer keeps the states alive as long as the callback exists.
    store.SetLootRenameApplier([states](CW8GameStore& target, const std::vector<W8LootRename>& renames,
                                        std::vector<W8FileReport>& reports) {
        return ApplyLootRenamesToLevels(*states, target, renames, reports);
    });
    return states;
}

CW8LevelStates* GetW8LevelStates() {
    // The locked pointer ends with this statement, so the result stays valid only while another
    // owner holds the states.
    const GameDataServices* services = GetAppServices();
    return services ? services->w8LevelStates.lock().get() : nullptr;
}
