#pragma once
// The 14-byte header before a list of placement (kind 1, 28-byte) or transform (kind 2, 40-byte) keys:
// a byte and an int32 that are kept as read (written as 0 when a header is made), the key kind, the key
// step 1 / count, and the key count.

#include <cstdint>

namespace vl {
class ByteCursor;
class ByteWriter;
} // namespace vl

struct W8KeyTrackHeader {
    static constexpr std::size_t kSize = 14;
    std::uint8_t btUnused = 0;
    std::uint8_t btKeyKind = 0;
    std::int32_t nUnused = 0;
    float fKeyStep = 1.0f;
    std::int32_t nKeyCount = 0;

    void Init(std::uint8_t kind, std::int32_t count);
    void SetKeyCount(std::int32_t count);
    bool Read(vl::ByteCursor& cursor);
    void Write(vl::ByteWriter& writer) const;
};
