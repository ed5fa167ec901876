/*
 * Sets the flag count, a negative one as 0, and gives all flags one value.
 */
#include "w8/geometry/BitArray.h"

#include <algorithm>

void BitArray::Resize(std::int32_t count, bool value) {
    count = std::max(count, 0);
    // 8 flags take 2 bytes, 0 flags take 1.
    if (std::size_t(count) / 8 + 1 > m_bytes.size())
        m_bytes.assign(std::size_t(count) / 8 + 1, 0);
    std::fill(m_bytes.begin(), m_bytes.end(), value ? 0xFF : 0x00);
    m_bitCount = count;
}
