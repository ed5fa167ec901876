// Archive entry names from random bytes turned into extraction paths: a name that is accepted must give a
// path inside the archive's folder.
#include "w8/texttools/ArchiveExtraction.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::wstring name;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        name.push_back(wchar_t(data[i] | (data[i + 1] << 8)));
    const std::filesystem::path root = "/root/UNPACKED_DATA";
    std::filesystem::path target;
    if (!ExtractTargetPath(root, L"data.slf", name, target))
        return 0;
    const std::filesystem::path folder = root / "data.slf";
    const std::filesystem::path normal = target.lexically_normal();
    const auto relative = normal.lexically_relative(folder);
    if (relative.empty() || *relative.begin() == ".." || normal == folder || !target.is_absolute())
        std::abort();
    for (const auto& part : target.lexically_relative(folder))
        if (part == ".." || part == ".")
            std::abort();
    return 0;
}
