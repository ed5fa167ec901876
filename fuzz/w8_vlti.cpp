// Feeds arbitrary bytes to the ".vlti" texturing rule reader. What loads must write out and load again
// to the same bytes.

#include "platform/ByteCursor.h"
#include "w8/geometry/W8TexturingInfo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vl::ByteCursor cursor(data, size, L"fuzz.vlti");
    W8TexturingInfo info;
    if (!info.Parse(cursor))
        return 0;
    const std::vector<std::uint8_t> bytes = info.ToBytes();
    vl::ByteCursor again(bytes.data(), bytes.size(), L"again.vlti");
    W8TexturingInfo second;
    if (!second.Parse(again) || second.ToBytes() != bytes)
        __builtin_trap();
    if (!info.conditions.empty())
        info.FindBestCondition({0, 0, 0}, {0, 1, 1}, {1, 2, 0});
    return 0;
}
