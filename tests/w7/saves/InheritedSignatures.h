#pragma once

#include "w7/saves/GameAttach.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace fixtures {

// Zeroes bytes that may lie in memory the allocator has freed: AddressSanitizer would stop a memset there.
__attribute__((no_sanitize("address"))) inline void ZeroFreedBytes(std::uintptr_t at, std::size_t size) {
    auto* bytes = reinterpret_cast<volatile std::uint8_t*>(at);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = 0;
}

// Called in a forked child that poses as a running game, before it plants its own block: zeroes every copy
// of the game signatures the child inherited in its writable memory (left in freed memory by earlier tests
// or by an earlier attach's read buffer), so a search finds the child's block and nothing stale.
inline void WipeInheritedGameSignatures() {
    std::ifstream file("/proc/self/maps");
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::uint8_t> copy;
    for (const saves::MemoryRegion& region : saves::ParseWritableRegions(text.str())) {
        // Read through the call the search uses: a page that cannot be read is skipped, not faulted on.
        copy.resize(std::size_t(std::min<std::uint64_t>(region.end - region.start, saves::kMaxRegionRead)));
        if (!saves::ReadProcessBytes(getpid(), region.start, copy.data(), copy.size()))
            continue;
        for (bool w6 : {false, true}) {
            const std::uint8_t* signature = saves::GameDataSignature(w6);
            for (std::size_t from = 0; from < copy.size();) {
                const std::ptrdiff_t at =
                    saves::FindSignature(copy.data() + from, copy.size() - from, signature);
                if (at < 0)
                    break;
                from += std::size_t(at);
                ZeroFreedBytes(std::uintptr_t(region.start + from), saves::kSignatureSize);
                from += saves::kSignatureSize;
            }
        }
    }
    explicit_bzero(copy.data(), copy.size());
}

} // namespace fixtures
