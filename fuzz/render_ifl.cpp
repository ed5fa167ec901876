// Feeds arbitrary bytes to the animated-texture list reader and the frame animation of the texture
// references made from it.

#include "render/W83DRenderParts.h"
#include "w8/models/TextureFileCopy.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Parses the bytes after the first eight as a list, once whole and once for the first entry only,
// then advances a texture reference with one frame per entry and traps if its current frame leaves
// the range.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8)
        return 0;
    float rate = 0;
    std::uint32_t elapsed = 0;
    // Raw bits, so the rate may be negative, infinite or not a number.
    std::memcpy(&rate, data, 4);
    std::memcpy(&elapsed, data + 4, 4);
    const std::vector<std::uint8_t> bytes(data + 8, data + size);
    const auto all = ParseIflList(bytes, false);
    const auto first = ParseIflList(bytes, true);
    // Holds even when no bytes follow the first eight.
    if (first.size() != 1)
        __builtin_trap();
    for (const auto& entry : all)
        if (entry.empty())
            __builtin_trap();
    W83DTextureRef ref;
    std::vector<std::uint32_t> handles(all.size(), 0);
    // The cap only lowers the count, so handles is never shorter than it.
    ref.AllocFrames(int(std::min<std::size_t>(all.size(), 32767)), handles.data(), nullptr, nullptr);
    ref.SetFrameRate(rate);
    ref.AdvanceFrame(elapsed);
    ref.AdvanceFrame(elapsed);
    if (ref.FrameCount() > 0 && (ref.CurrentFrame() < 0 || ref.CurrentFrame() >= ref.FrameCount()))
        __builtin_trap();
    ref.GetHandle();
    ref.IsBlank();
    return 0;
}
