#pragma once
// How the packed bit sets of an OCT file code their 32-bit words. The game packs them with a coder of its
// own library whose format is not known here; W8OctPackedBits goes through this interface so that the
// coder can be exchanged, and keeps blocks it cannot decode as they were read.

#include <cstddef>
#include <cstdint>
#include <vector>

class W8OctWordCodec {
public:
    virtual ~W8OctWordCodec() = default;
    // Codes the words; false when they cannot be coded (out is then unspecified).
    virtual bool Encode(const std::vector<std::uint32_t>& words, std::vector<std::uint8_t>& out) const = 0;
    // Decodes coded bytes; false when they are not in this codec's format or are damaged (words is then
    // empty). Never allocates more than the bytes can describe.
    virtual bool Decode(const std::uint8_t* data, std::size_t size,
                        std::vector<std::uint32_t>& words) const = 0;
};
