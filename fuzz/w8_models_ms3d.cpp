// Feeds arbitrary bytes to the MilkShape reader and its skinning.

#include "w8/models/MilkShapeModel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes that parse are converted to a W8Model, which must then be consistent.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CMilkShapeModel ms;
    if (!ms.Parse(std::vector<std::uint8_t>(data, data + size)))
        return 0;
    // Multiplied in 64 bits; the added one makes a model with 0 frames still count its vertices.
    if (std::uint64_t(ms.Vertices().size()) *
            std::uint64_t(std::clamp(ms.TotalFrames(), 0, CMilkShapeModel::kMaxFrames) + 1) >
        1000000)
        return 0;
    W8Model model;
    ms.ToGeometry(model);
    if (!model.IsConsistent())
        __builtin_trap();
    return 0;
}
