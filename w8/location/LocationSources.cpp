/*
 * Gives a page the STS, PVL or WPT of any location. The editor's own location is answered with its
 * live files, unsaved edits included; for another, the caller's object is filled from the game
 * store and returned. The result points into the editor, the level states or the caller's object,
 * so it must not be kept longer than they are.
 */
#include "w8/location/LocationSources.h"

#include "app/W8GameStore.h"
#include "w8/levels/LevelLootRenames.h"
#include "w8/levels/LevelStates.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LevelWPT.h"
#include "w8/location/W8LocationPageController.h"

namespace {

// Another location's file as the game holds it.
template <typename File> const File* ReadOtherLocation(ILocationEditor& editor, int location, File& read) {
    CW8GameStore* store = editor.GetGameStore();
    return store && read.Load(*store, location, kW8ReadLooseFirst) ? &read : nullptr;
}

} // namespace

const CW8LevelSTS* OtherLocationSts(ILocationEditor& editor, int location, CW8LevelSTS& read) {
    if (location == editor.GetLocation())
        return &editor.GetSTS();
    // An empty held copy counts as none, and the file is read instead.
    if (CW8LevelStates* states = GetW8LevelStates())
        if (const CW8LevelSTS* held = states->GetLevelSts(location); held && !held->IsEmpty())
            return held;
    return ReadOtherLocation(editor, location, read);
}

const CW8LevelPVL* OtherLocationPvl(ILocationEditor& editor, int location, CW8LevelPVL& read) {
    return location == editor.GetLocation() ? &editor.GetPVL() : ReadOtherLocation(editor, location, read);
}

const CW8LevelWPT* OtherLocationWpt(ILocationEditor& editor, int location, CW8LevelWPT& read) {
    return location == editor.GetLocation() ? &editor.GetWPT() : ReadOtherLocation(editor, location, read);
}
