#include "w8/geometry/BitArray.h"

#include <algorithm>

void BitArray::Resize(std::int32_t count, bool value) {
    count = std::max(count, 0);
    if (std::size_t(count) / 8 + 1 > mBytes.size())
        mBytes.assign(std::size_t(count) / 8 + 1, 0);
    std::fill(mBytes.begin(), mBytes.end(), value ? 0xFF : 0x00);
    mBitCount = count;
}

bool BitArray::Get(std::int32_t i) const {
    if (i < 0 || i >= mBitCount)
        return false;
    return (mBytes[std::size_t(i) / 8] >> (i % 8)) & 1;
}

void BitArray::Set(std::int32_t i, bool value) {
    if (i < 0 || i >= mBitCount)
        return;
    const auto mask = std::uint8_t(1u << (i % 8));
    if (value)
        mBytes[std::size_t(i) / 8] |= mask;
    else
        mBytes[std::size_t(i) / 8] &= std::uint8_t(~mask);
}
