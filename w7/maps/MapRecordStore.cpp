/*
 * Writes both map parts to one record; even zero changes clears the modified flag.
 */
#include "w7/maps/MapRecordStore.h"

#include "browsers/RecordSetters.h"
#include "w7/maps/W7Map.h"

int StoreMapRecord(CGameData& data, int index, W7Map& map) {
    const int changed = SetMapRecord(data, index, map.PartA(), map.PartB());
    if (changed >= 0)
        map.SetModified(false);
    return changed;
}
