// Feeds arbitrary text to the MTL reader.

#include "w8/models/ObjModelReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// A one-vertex OBJ text is parsed first, so the material text reaches a reader that has already
// been used.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ObjModelReader reader;
    reader.ParseObjText("v 0 0 0\n", L"");
    reader.ParseMtlText(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
