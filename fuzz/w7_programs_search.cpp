// Feeds arbitrary bytes to the masked byte search and the switch resolver: the first bytes choose a
// pattern and a mask, the rest is the image searched; every near jump in the image is resolved.

#include "w7/programs/PatchDescriptor.h"
#include "w7/programs/ProgramFiles.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const int length = 1 + data[0] % 24;
    if (size < std::size_t(2 * length + 1))
        return 0;
    const std::uint8_t* pattern = data + 1;
    const std::uint8_t* mask = data + 1 + length;
    std::vector<std::uint8_t> image(data + 1 + 2 * length, data + size);
    const std::uint8_t* begin = image.data();
    const std::uint8_t* end = begin + image.size();
    for (bool after : {false, true}) {
        const std::uint8_t* found = FindBytes(begin, end, pattern, mask, length, after);
        if (found && (found < begin || found > end))
            __builtin_trap();
        FindBytes(begin, end, pattern, nullptr, length, after);
    }
    PatchDescriptor d;
    d.Init(mask, pattern, mask, pattern, length, L"\\x.ovr");
    d.widths[2] = 2;
    d.widths[3] = 4;
    d.deltas[2] = 32;
    if (std::uint8_t* at = FindMaskedPattern(image.data(), image.size(), d))
        WritePatchBytes(at, image.data() + image.size(), d);
    std::vector<const std::uint8_t*> cases;
    for (std::size_t i = 0; i < image.size(); ++i)
        if (image[i] == 0xE9) {
            const std::uint8_t* defaultPosition = nullptr;
            if (ResolveSwitchJumpTable(begin, end, begin + i, cases, &defaultPosition))
                for (const std::uint8_t* c : cases)
                    if (c < begin || c >= end)
                        __builtin_trap();
        }
    return 0;
}
