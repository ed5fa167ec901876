// Import of a path-condition export block from arbitrary bytes: refused or taken whole. A block taken
// exports back to the same bytes, and the tables written with it read back to the same conditions.

#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "w8/levels/W8OctPathConditions.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> block(data, data + size);
    W8OctPathConditions conditions;
    std::wstring why;
    if (!conditions.Import("door", block, L"fuzz", &why)) {
        if (why.empty() || !conditions.Conditions().empty())
            std::abort();
        return 0;
    }
    std::vector<std::uint8_t> exported;
    if (!conditions.Export("door", exported) || exported != block)
        std::abort();
    vl::ByteWriter w;
    conditions.Write(w);
    W8OctPathConditions read;
    vl::ByteCursor in(w.Bytes().data(), w.Bytes().size());
    if (!read.Load(in))
        std::abort();
    conditions.Compact();
    if (read.Conditions() != conditions.Conditions())
        std::abort();
    return 0;
}
