#pragma once
// Builds a byte image in memory. Writers produce their whole output here and hand it to the store, which
// writes it to disk atomically; nothing here opens a file. Sizes known only at the end are reserved with
// a placeholder and patched once they are known.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vl {

class ByteWriter {
public:
    std::size_t Size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

    void U8(std::uint8_t value) { m_bytes.push_back(value); }
    void U16(std::uint16_t value);
    void U16Array(const std::uint16_t* values, std::size_t count); // little-endian, one after another
    // count bytes more at the end (zero), to be filled in place through the pointer, valid until the next
    // write.
    std::uint8_t* Append(std::size_t count);
    void U32(std::uint32_t value);
    void U16BE(std::uint16_t value);
    void U32BE(std::uint32_t value);
    void F32(float value);
    void Bytes(const void* data, std::size_t count);
    void Bytes(const std::vector<std::uint8_t>& data) { Bytes(data.data(), data.size()); }
    void Zeros(std::size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }
    // Text in a fixed field: cut to the field and padded with zeros.
    void FixedText(const std::string& text, std::size_t fieldSize);
    void AlignTo(std::size_t alignment);

    // Leaves room for a 32-bit value and returns where it goes, for PatchU32 later.
    std::size_t ReserveU32();
    void PatchU32(std::size_t offset, std::uint32_t value);
    void PatchU16(std::size_t offset, std::uint16_t value);

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace vl
