#pragma once
// A fixed-size array of flags. Resize keeps a buffer that is large enough and refills it.

#include <cstdint>
#include <vector>

class BitArray {
public:
    void Resize(std::int32_t count, bool value);
    bool Get(std::int32_t i) const {
        if (i < 0 || i >= m_bitCount)
            return false;
        return (m_bytes[std::size_t(i) / 8] >> (i % 8)) & 1;
    }
    void Set(std::int32_t i, bool value) {
        if (i < 0 || i >= m_bitCount)
            return;
        const auto mask = std::uint8_t(1u << (i % 8));
        if (value)
            m_bytes[std::size_t(i) / 8] |= mask;
        else
            m_bytes[std::size_t(i) / 8] &= std::uint8_t(~mask);
    }
    std::int32_t Count() const { return m_bitCount; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::int32_t m_bitCount = 0;
};
