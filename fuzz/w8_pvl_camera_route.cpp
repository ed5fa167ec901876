// Feeds arbitrary bytes as a stored camera route and runs the key edits chosen by the first byte. The
// head's key count and rest size must follow the keys, and the record written must read back the same.

#include "w8/levels/W8PvlCameraRoute.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::uint8_t seed = data[0];
    W8PvlCameraRoute route(data + 1, size - 1);
    route.GetName();
    route.MakeNextName();
    if (seed & 1)
        route.InsertKeys(seed % 5 - 1, seed % 7);
    if (seed & 2)
        route.DeleteKey(seed % 3);
    if (seed & 4)
        route.InitFromTwoPoints(2 + seed % 9, {0, 1, 2}, {3, 4, 5});
    const std::vector<std::uint8_t> record = route.GetRecord();
    if (record.size() != std::size_t(route.GetSize()) ||
        route.GetHeadKeyCount() != std::int32_t(route.Keys().size()))
        __builtin_trap();
    W8PvlCameraRoute again;
    if (!again.CopyFrom(record.data(), record.size()) || again.GetRecord() != record)
        __builtin_trap();
    return 0;
}
