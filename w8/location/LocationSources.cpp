#include "w8/location/LocationSources.h"

#include "app/W8GameStore.h"
#include "w8/levels/LevelLootRenames.h"
#include "w8/levels/LevelStates.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/W8LocationPageController.h"

const CW8LevelSTS* OtherLocationSts(ILocationEditor& editor, int location, CW8LevelSTS& read) {
    if (location == editor.GetLocation())
        return &editor.GetSTS();
    if (CW8LevelStates* states = GetW8LevelStates())
        if (const CW8LevelSTS* held = states->GetLevelSts(location); held && !held->IsEmpty())
            return held;
    CW8GameStore* store = editor.GetGameStore();
    return store && read.Load(*store, location, kW8ReadLooseFirst) ? &read : nullptr;
}

const CW8LevelPVL* OtherLocationPvl(ILocationEditor& editor, int location, CW8LevelPVL& read) {
    if (location == editor.GetLocation())
        return &editor.GetPVL();
    CW8GameStore* store = editor.GetGameStore();
    return store && read.Load(*store, location, kW8ReadLooseFirst) ? &read : nullptr;
}
