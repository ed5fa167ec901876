// The search for a running game over a made-up process: the input holds a memory map text (its length in
// the first two bytes) and then the memory image, which lies at address 0x10000 of the process and reads
// as zeros up to 1 MiB. Whatever the map says, the search reads only what the image holds, and a block it
// finds lies behind a signature it read.

#include "w7/saves/GameAttach.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::size_t textSize = std::min<std::size_t>(std::size_t(data[0] | (data[1] << 8)), size - 2);
    const std::string maps(reinterpret_cast<const char*>(data + 2), textSize);
    const std::uint8_t* image = data + 2 + textSize;
    const std::size_t imageSize = size - 2 - textSize;
    constexpr std::uint64_t kBase = 0x10000, kSpace = 1u << 20;
    const auto read = [&](std::uint64_t address, void* out, std::size_t length) {
        if (address < kBase || address - kBase > kSpace || length > kSpace - (address - kBase))
            return false;
        const std::uint64_t from = address - kBase;
        auto* target = static_cast<std::uint8_t*>(out);
        std::memset(target, 0, length);
        if (from < imageSize)
            std::memcpy(target, image + from, std::min<std::uint64_t>(length, imageSize - from));
        return true;
    };
    const std::vector<saves::MemoryRegion> regions = saves::ParseWritableRegions(maps);
    for (const saves::MemoryRegion& region : regions)
        if (region.end <= region.start || region.end - region.start < saves::kMinRegionSize)
            __builtin_trap();
    for (bool w6 : {false, true}) {
        std::uint64_t address = 0;
        if (saves::FindGameInRegions(w6, regions, read, address) && address < kBase)
            __builtin_trap();
    }
    return 0;
}
