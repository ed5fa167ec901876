// Feeds arbitrary bytes as a map's event table and as a sequence of event operations. A table that loads
// as sound must stay sound after every operation; a damaged one must never be read or written outside
// the map.

#include "w7/maps/W7Map.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    W7Layout layout = data[0] & 1 ? W7Layout::W6 : W7Layout::W7;
    const W7MapDims& dims = GetMapDims(layout);
    std::vector<std::uint8_t> a(std::size_t(dims.partASize), 0), b(std::size_t(dims.partBSize), 0);
    std::size_t at = 1;
    bool fromInput = data[0] & 2;
    if (fromInput) {
        for (std::size_t i = 0; i < b.size() && at < size; ++i)
            b[i] = data[at++];
    } else {
        for (int q = 0; q < dims.quadrants; ++q)
            b[std::size_t(dims.slots * 12 + q)] = 255;
    }
    W7Map map(layout);
    bool sound = map.Load(a.data(), b.data(), 0, false);
    while (at + 4 <= size) {
        const std::uint8_t* op = data + at;
        at += 4;
        W7MapCellPos cell{op[1] % 20, op[2] % 9, (op[2] >> 4) % 9};
        int slot = op[3] % (dims.slots + 2) - 1;
        switch (op[0] % 6) {
        case 0:
            map.AddEvent(cell, 22 + op[3] % 27, slot);
            break;
        case 1:
            map.DeleteEvent(slot);
            break;
        case 2:
            map.SwapEvents(slot, op[1] % dims.slots);
            break;
        case 3:
            map.MoveOrCopyEvents(slot, cell, op[0] & 8, op[0] & 16);
            break;
        case 4: {
            int end = 0;
            map.FindCellEvents(cell, end);
            map.FindLink(cell);
            break;
        }
        default:
            map.SetEventParam(slot, std::uint16_t(op[1] | op[2] << 8));
            break;
        }
        if (sound && !CheckEventTable(map.PartB(), layout))
            __builtin_trap();
    }
    return 0;
}
