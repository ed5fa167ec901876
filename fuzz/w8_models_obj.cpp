// Feeds arbitrary text to the OBJ reader: every face it keeps must name vertices of the model, and the
// export of what it read must build.

#include "w8/models/ObjModelReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ObjModelReader reader;
    reader.ParseObjText(std::string_view(reinterpret_cast<const char*>(data), size), L"");
    if (!reader.Geometry().IsConsistent())
        __builtin_trap();
    std::string obj, mtl;
    BuildObjTexts(reader.Geometry(), 0, "fuzz", obj, mtl);
    W8Model& m = reader.Geometry();
    m.RemoveDuplicatedVertices(0.001f);
    if (!m.IsConsistent())
        __builtin_trap();
    return 0;
}
