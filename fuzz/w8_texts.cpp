// Feeds arbitrary bytes to the three text-file readers (the first byte picks the format). Whatever a
// reader accepts must write out as a file that reads back to the same strings and writes out the same.

#include "app/W8TextFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    W8TextSettings settings;
    settings.scrambleKey = 0x3A5C;
    const int format = data[0] % 3;
    using Parse = bool (*)(const std::uint8_t*, std::size_t, std::vector<std::wstring>&,
                           const W8TextSettings&, std::wstring&);
    using Build = std::vector<std::uint8_t> (*)(const std::vector<std::wstring>&, const W8TextSettings&);
    const Parse parse[] = {ParseW8DescriptionFile, ParseW8StringDataFile, ParseW8MessageFile};
    const Build build[] = {BuildW8DescriptionFile, BuildW8StringDataFile, BuildW8MessageFile};

    std::vector<std::wstring> list;
    std::wstring error;
    if (!parse[format](data + 1, size - 1, list, settings, error))
        return 0;
    std::vector<std::uint8_t> first = build[format](list, settings);
    std::vector<std::wstring> again;
    if (!parse[format](first.data(), first.size(), again, settings, error))
        __builtin_trap();
    if (build[format](again, settings) != first || again.size() != list.size())
        __builtin_trap();
    return 0;
}
