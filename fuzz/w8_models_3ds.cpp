// Feeds arbitrary bytes to the 3DS reader and samples a few frames of what it read.

#include "w8/models/Reader3ds.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader3ds reader;
    reader.Parse(std::vector<std::uint8_t>(data, data + size), L"");
    Scene3ds& scene = reader.BuildMeshes();
    if (scene.totalVertices > 100000)
        return 0;
    W8Model model;
    scene.SampleFrames(model, 3);
    if (!model.IsConsistent())
        __builtin_trap();
    return 0;
}
