// Feeds arbitrary bytes to the sky file reader. A file that loads is held byte for byte, and the record
// edits chosen by the same bytes leave a file that loads again.

#include "w8/levels/W8LevelLVL.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::uint8_t seed = data[0];
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    CW8LevelLVL lvl;
    lvl.Attach({}, 0);
    if (!lvl.SetBuffer(bytes))
        return 0;
    if (lvl.Image() != bytes)
        __builtin_trap();
    const int kind = (seed & 1) ? kW8KindCelestialBody : kW8KindSkyObject;
    W8LocationObject object;
    if (lvl.GetObject(kind, 0, object)) {
        object.SetSegmentFrames({0, 1});
        lvl.ReplaceObject(kind, 0, object);
        lvl.InsertObject(kind == kW8KindSkyObject ? int(kW8KindCelestialBody) : int(kW8KindSkyObject),
                         object);
    }
    lvl.MoveObject(kind, seed % 3, {1, 2, 3}, -1);
    lvl.RotateObject(kind, 0, {0, 1, 0}, 0.5f, -1);
    lvl.DeleteObject(kind, (seed >> 1) % 3);
    lvl.RemoveAllUnusedMaterials();
    std::set<std::string> names;
    lvl.CollectSkyTextures(names);
    lvl.CollectFirmamentTextures(names);
    CW8LevelLVL again;
    again.Attach({}, 0);
    if (!again.SetBuffer(lvl.Image()))
        __builtin_trap();
    return 0;
}
