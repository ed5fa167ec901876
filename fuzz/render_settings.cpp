// Feeds arbitrary 72-byte records to the 3D settings: every value loaded lies in its list and the
// reserved bytes come back as stored.

#include "render/W83DSettings.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size != W83DSettings::kSize)
        return 0;
    W83DSettings s;
    s.FromBytes(data);
    if (s.vertexProcessing != 32 && s.vertexProcessing != 64 && s.vertexProcessing != 128)
        __builtin_trap();
    if (std::find(kW83DDepthFormats.begin(), kW83DDepthFormats.end(), s.depthFormat) ==
        kW83DDepthFormats.end())
        __builtin_trap();
    if (s.renderSystem != 0 && s.renderSystem != 1)
        __builtin_trap();
    if (s.alpha == 0.0f)
        __builtin_trap();
    const auto back = s.ToBytes();
    if (!std::equal(back.begin() + 28, back.end(), data + 28))
        __builtin_trap();
    return 0;
}
