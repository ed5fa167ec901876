// Feeds arbitrary text to the animation descriptor reader.

#include "w8/models/W8AnimationDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The view carries its own length, so the text needs no closing zero; Parse's result is ignored
// and both later calls run regardless.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    W8AnimationDescriptor d;
    d.Parse(std::string_view(reinterpret_cast<const char*>(data), size), [] { return 50; });
    float scale = 3;
    d.ClampScale(scale);
    d.GetIdleAnimation();
    return 0;
}
