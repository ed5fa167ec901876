#pragma once
// One dynamic object or halo of a location with what the level files keep elsewhere for it: the sunlit
// flag (the object's bit in the OCT's object bit set) and, under the name of its trigger in the STS, its
// lock block and its loot name. And the way back: the object's sunlit flag as the bit the PVL's insert
// and replace write into the OCT.

#include <cstdint>

class CW8LevelOCT;
class CW8LevelPVL;
class CW8LevelSTS;
class W8LocationObject;

// An owned copy of object i of kind (16 halo, 17 dynamic object); dropUnused drops the model materials no
// face uses. The OCT and STS may be null (their parts then stay unknown). False for a bad index or a
// damaged block.
bool LoadLocationObject(int kind, std::int32_t i, const CW8LevelPVL& pvl, const CW8LevelOCT* oct,
                        const CW8LevelSTS* sts, bool dropUnused, W8LocationObject& out);

// The lock block bytes the PVL files in the STS under the trigger's name, or null when it has none.
const std::uint8_t* LockBlockBytes(const W8LocationObject& object);

// Makes the object carry its sunlit flag as the OCT bit the PVL's insert and replace write.
void PrepareObjectForStore(W8LocationObject& object);
