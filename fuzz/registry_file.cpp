// Feeds arbitrary bytes to the settings file reader. Besides not crashing, whatever loads must write out
// as text that loads again cleanly and writes out the same, so a saved settings file never degrades.

#include "platform/Registry.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vl::Registry first;
    first.LoadText(data, size);
    const std::string text = first.SaveText();

    vl::Registry second;
    second.LoadText(text.data(), text.size());
    if (!second.Warnings().empty() || second.SaveText() != text)
        __builtin_trap();
    return 0;
}
