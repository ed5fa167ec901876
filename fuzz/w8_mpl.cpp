// Feeds arbitrary bytes to the music play list reader. Whatever it reads must write out as a list that
// reads back to the same entries and pause values, so saving a location never changes its music.

#include "w8/levels/W8PlayList.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const W8PlayList first = W8PlayList::Parse(std::string(reinterpret_cast<const char*>(data), size));
    if (first.names.size() != first.weights.size())
        __builtin_trap();
    const std::string text = first.Build();
    const W8PlayList second = W8PlayList::Parse(text);
    if (second.Build() != text || second.pauseChance != first.pauseChance)
        __builtin_trap();
    return 0;
}
