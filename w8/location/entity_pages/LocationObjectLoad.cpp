/*
 * Gathers one object from the level files into a local copy and hands it out only at the end, so a
 * failed load leaves the caller's object alone. On the way back, the sunlit flag becomes the
 * hidden one.
 */
#include "w8/location/entity_pages/LocationObjectLoad.h"

#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LocationObject.h"

bool LoadLocationObject(int kind, std::int32_t i, const CW8LevelPVL& pvl, const CW8LevelOCT* oct,
                        const CW8LevelSTS* sts, bool dropUnused, W8LocationObject& out) {
    if (!pvl.IsValidObjectIndex(kind, i))
        return false;
    std::size_t size = 0;
    W8LocationObject object;
    if (!CopyObjectRecord(kind == kW8KindHalo ? pvl.Halos() : pvl.Objects(), i, object, size))
        return false;
    if (oct)
        object.SetSunlit(oct->IsObjectHidden(pvl.ToCombinedObjectIndex(kind, i)));
    const std::string trigger = object.GetTriggerName();
    if (sts && !trigger.empty()) {
        const std::vector<std::uint8_t>& image = sts->Image();
        const std::size_t at = sts->FindObjectRecord(trigger);
        // Offset 0 means no record, and the whole block must end within the image before it is
        // read; failing that, the load goes on without a lock block.
        if (at != 0 && at + W8ObjectLayout::kLockBlockSize <= image.size())
            object.SetLockBlock(image.data() + at);
        std::string loot;
        if (sts->FindObjectEntry(trigger, loot))
            object.SetTriggerLootName(loot);
    }
    if (dropUnused)
        object.RemoveUnusedMaterials();
    out = object;
    return true;
}

const std::uint8_t* LockBlockBytes(const W8LocationObject& object) {
    return object.LockBlock() ? object.LockBlock()->data() : nullptr;
}

void PrepareObjectForStore(W8LocationObject& object) {
    // An object loaded without an OCT got no sunlit flag here, so its hidden state must stay as it
    // is.
    if (object.IsSunlitKnown())
        object.SetHidden(object.IsSunlit());
}
