#pragma once
// A fixed-size array of flags. Resize keeps a buffer that is large enough and refills it.

#include <cstdint>
#include <vector>

class BitArray {
public:
    void Resize(std::int32_t count, bool value);
    bool Get(std::int32_t i) const;
    void Set(std::int32_t i, bool value);
    std::int32_t Count() const { return mBitCount; }

private:
    std::vector<std::uint8_t> mBytes;
    std::int32_t mBitCount = 0;
};
