/*
 * Appends values to one growing vector. The fixed-size numbers are encoded into a small local
 * array by a store function and then go through Bytes, while U16Array encodes straight into space
 * from Append. Positions are kept as offsets, because growth may move the buffer and leave older
 * pointers dangling.
 */
#include "platform/ByteWriter.h"

#include "platform/ByteOrder.h"

#include <cstring>

namespace vl {

namespace {

template <std::size_t N, typename T, typename Store> void Put(ByteWriter& writer, T value, Store store) {
    std::uint8_t b[N];
    store(b, value);
    writer.Bytes(b, N);
}

} // namespace

void ByteWriter::U16(std::uint16_t value) {
    Put<2>(*this, value, StoreU16);
}
void ByteWriter::U32(std::uint32_t value) {
    Put<4>(*this, value, StoreU32);
}
void ByteWriter::U16BE(std::uint16_t value) {
    Put<2>(*this, value, StoreU16BE);
}
void ByteWriter::U32BE(std::uint32_t value) {
    Put<4>(*this, value, StoreU32BE);
}
void ByteWriter::F32(float value) {
    Put<4>(*this, value, StoreF32);
}

// A count of 0 does nothing, so data may then be null. data must not point into this writer's own
// buffer, which resize may move before the copy.
void ByteWriter::Bytes(const void* data, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (count == 1) {
        m_bytes.push_back(*p); // amortised growth without a range insert
    } else if (count) {
        const std::size_t at = m_bytes.size();
        m_bytes.resize(at + count); // grows the buffer geometrically, unlike a range insert at the end
        std::memcpy(m_bytes.data() + at, p, count);
    }
}

void ByteWriter::U16Array(const std::uint16_t* values, std::size_t count) {
    std::uint8_t* at = Append(2 * count);
    for (std::size_t i = 0; i < count; ++i)
        StoreU16(at + 2 * i, values[i]);
}

std::uint8_t* ByteWriter::Append(std::size_t count) {
    const std::size_t at = m_bytes.size();
    m_bytes.resize(at + count);
    return m_bytes.data() + at;
}

// Text that fills the field gets no terminating zero: "abcdef" in a field of 4 is stored as
// "abcd".
void ByteWriter::FixedText(const std::string& text, std::size_t fieldSize) {
    std::size_t used = text.size() < fieldSize ? text.size() : fieldSize;
    Bytes(text.data(), used);
    Zeros(fieldSize - used);
}

void ByteWriter::AlignTo(std::size_t alignment) {
    // The outer remainder turns a full step into none: with alignment 8, size 13 gets 3 zeros and
    // size 16 gets 0, not 8.
    if (alignment > 1)
        Zeros((alignment - m_bytes.size() % alignment) % alignment);
}

std::size_t ByteWriter::ReserveU32() {
    std::size_t at = m_bytes.size();
    Zeros(4);
    return at;
}

void ByteWriter::PatchU32(std::size_t offset, std::uint32_t value) {
    // A patch past the end is dropped without a report: with 10 bytes written, offset 6 is patched
    // and offset 7 is not.
    if (offset + 4 <= m_bytes.size())
        StoreU32(m_bytes.data() + offset, value);
}

void ByteWriter::PatchU16(std::size_t offset, std::uint16_t value) {
    if (offset + 2 <= m_bytes.size())
        StoreU16(m_bytes.data() + offset, value);
}

} // namespace vl
