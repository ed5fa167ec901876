// Feeds arbitrary bytes to the ".itm" reader, its conversion and its edits.

#include "w8/models/W8ItmModel.h"
#include "w8/models/W8Model.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Refused bytes end the run early; an accepted item is converted before the edits change it, and
// no result is compared afterwards.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    W8ItmModel itm;
    if (!itm.Parse(std::vector<std::uint8_t>(data, data + size)))
        return 0;
    W8Model model;
    itm.ToGeometry(model);
    std::array<vl::Vec3, 3> corners;
    // Stops after 64 faces, so a large face count cannot stretch the run.
    for (std::int32_t i = 0; i < itm.FaceCount() && i < 64; ++i)
        itm.GetFacePoints(i, corners);
    itm.ScaleToSize({1, 1, 1});
    itm.PlaceOnGround();
    itm.DeleteFaces({0});
    itm.AddMaterial(W8Material{});
    return 0;
}
