// Feeds arbitrary bytes to the string-table parser and the list lookups a translation file reaches.

#include "app/StringTable.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CStringTable table;
    table.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (unsigned id : {0u, 1u, 5u, 12u, 130u, 1463u}) {
        const std::wstring* text = table.Find(id);
        if (!text)
            continue;
        std::vector<std::wstring> items;
        SplitStringList(*text, items);
        for (int n = -1; n < 4; ++n)
            StringListPart(*text, n);
        StringListValueByKey(*text, L"005:");
        StringListValueByKey(*text, L"");
    }
    return 0;
}
