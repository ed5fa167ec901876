#include "w7/maps/MapViewData.h"

namespace {

std::uint64_t ReadLittle(const std::uint8_t* p, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

void WriteLittle(std::uint8_t* p, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i, value >>= 8)
        p[i] = std::uint8_t(value);
}

} // namespace

W7MapViewData W7MapViewData::FromBytes(const std::uint8_t* bytes, std::size_t size) {
    W7MapViewData data;
    if (!bytes || size != kSize)
        return data;
    data.filterHidden = std::uint32_t(ReadLittle(bytes, 4));
    data.mapIndex = std::int32_t(std::uint32_t(ReadLittle(bytes + 4, 4)));
    data.kindMask = ReadLittle(bytes + 8, 8);
    data.displayFlags = std::uint32_t(ReadLittle(bytes + 16, 4));
    data.reserved = std::uint32_t(ReadLittle(bytes + 20, 4));
    return data;
}

std::array<std::uint8_t, W7MapViewData::kSize> W7MapViewData::ToBytes() const {
    std::array<std::uint8_t, kSize> bytes{};
    WriteLittle(bytes.data(), filterHidden, 4);
    WriteLittle(bytes.data() + 4, std::uint32_t(mapIndex), 4);
    WriteLittle(bytes.data() + 8, kindMask, 8);
    WriteLittle(bytes.data() + 16, displayFlags, 4);
    WriteLittle(bytes.data() + 20, reserved, 4);
    return bytes;
}

void W7MapViewData::SetKindDrawn(int kind, bool drawn) {
    if (kind < 0 || kind >= 64)
        return;
    const std::uint64_t bit = std::uint64_t(1) << kind;
    kindMask = drawn ? kindMask | bit : kindMask & ~bit;
}

int ChooseStartMap(int stored, int mapCount) {
    return stored >= 0 && stored < mapCount ? stored : 0;
}
