/*
 * Reads numbers, blocks and nested ranges from a byte range while one offset moves forward. The
 * reads, Skip, Take and Sub go through Need, which tests the stored error and the remaining length
 * before the offset moves; Seek and CheckCount make their own tests. Failures end in Fail, which
 * keeps the first message. The offset stays at or below the size, so Remaining cannot wrap.
 */
#include "platform/ByteCursor.h"

#include "platform/ByteOrder.h"

#include <cstdio>
#include <cstring>

namespace vl {

namespace {

std::wstring Hex(std::size_t value) {
    wchar_t text[32];
    std::swprintf(text, 32, L"0x%zX", value);
    return text;
}

} // namespace

// Null data gets size 0, so a read of one byte or more fails in Need before the pointer is used.
ByteCursor::ByteCursor(const std::uint8_t* data, std::size_t size, std::wstring name)
    : m_data(data), m_size(data ? size : 0), m_name(std::move(name)) {}

bool ByteCursor::Fail(const std::wstring& what) {
    if (m_error.empty())
        m_error = (m_name.empty() ? std::wstring() : m_name + L": ") + what;
    return false;
}

bool ByteCursor::Need(std::size_t count, const wchar_t* what) {
    if (!m_error.empty())
        return false;
    // Comparing with what is left, rather than adding count to m_offset, cannot overflow on a huge
    // count.
    if (count <= Remaining())
        return true;
    std::wstring text = std::wstring(what) + L" of " + std::to_wstring(count) + L" bytes at " +
                        Hex(m_base + m_offset) + L" ends past the end of the data at " + Hex(m_base + m_size);
    return Fail(text);
}

bool ByteCursor::Seek(std::size_t offset) {
    if (!m_error.empty())
        return false;
    // An offset equal to m_size is accepted and leaves zero bytes remaining.
    if (offset > m_size)
        return Fail(L"offset " + Hex(m_base + offset) + L" lies past the end of the data at " +
                    Hex(m_base + m_size));
    m_offset = offset;
    return true;
}

bool ByteCursor::Skip(std::size_t count) {
    if (!Need(count, L"a skip"))
        return false;
    m_offset += count;
    return true;
}

const std::uint8_t* ByteCursor::Take(std::size_t count) {
    if (!Need(count, L"a block"))
        return nullptr;
    const std::uint8_t* p = m_data + m_offset;
    m_offset += count;
    return p;
}

bool ByteCursor::ReadBytes(void* out, std::size_t count) {
    const std::uint8_t* p = Take(count);
    if (!p)
        return false;
    if (count)
        std::memcpy(out, p, count);
    return true;
}

// On failure value and the offset stay as they were. The cast to T lets signed reads share the
// unsigned loads: byte 0xFF gives -1 through ReadI8.
template <typename T, typename Load> bool ByteCursor::ReadWith(T& value, Load load, const wchar_t* what) {
    if (!Need(sizeof(T), what))
        return false;
    value = T(load(m_data + m_offset));
    m_offset += sizeof(T);
    return true;
}

namespace {
std::uint8_t LoadU8(const std::uint8_t* p) {
    return *p;
}
} // namespace

bool ByteCursor::ReadU8(std::uint8_t& value) {
    return ReadWith(value, LoadU8, L"a byte");
}
bool ByteCursor::ReadU16(std::uint16_t& value) {
    return ReadWith(value, LoadU16, L"a 16-bit value");
}
bool ByteCursor::ReadU32(std::uint32_t& value) {
    return ReadWith(value, LoadU32, L"a 32-bit value");
}
bool ByteCursor::ReadU16BE(std::uint16_t& value) {
    return ReadWith(value, LoadU16BE, L"a 16-bit value");
}
bool ByteCursor::ReadU32BE(std::uint32_t& value) {
    return ReadWith(value, LoadU32BE, L"a 32-bit value");
}
bool ByteCursor::ReadI8(std::int8_t& value) {
    return ReadWith(value, LoadU8, L"a byte");
}
bool ByteCursor::ReadI16(std::int16_t& value) {
    return ReadWith(value, LoadU16, L"a 16-bit value");
}
bool ByteCursor::ReadI32(std::int32_t& value) {
    return ReadWith(value, LoadU32, L"a 32-bit value");
}
bool ByteCursor::ReadF32(float& value) {
    return ReadWith(value, LoadF32, L"a float");
}

// Replaces out whole, including any error it held; a later failure in out does not reach this
// cursor. out must be a different cursor, because its offset and base are reset before this one
// advances.
bool ByteCursor::Sub(std::size_t count, ByteCursor& out, const std::wstring& what) {
    if (!Need(count, what.empty() ? L"a block" : what.c_str()))
        return false;
    out = ByteCursor(m_data + m_offset, count, m_name);
    // Bases add up through nesting: a Sub at offset 0x10 of a cursor with base 0x100 gets base
    // 0x110.
    out.m_base = m_base + m_offset;
    m_offset += count;
    return true;
}

bool ByteCursor::CheckCount(std::uint64_t count, std::size_t minEntrySize, const std::wstring& what) {
    if (!m_error.empty())
        return false;
    std::uint64_t need = count * std::uint64_t(minEntrySize ? minEntrySize : 1);
    // The product can wrap: 0x4000000000000000 entries of 4 bytes would give 0 and pass, so such
    // counts ask for the largest value instead.
    if (minEntrySize && count > UINT64_MAX / minEntrySize)
        need = UINT64_MAX;
    if (need <= Remaining())
        return true;
    return Fail(std::to_wstring(count) + L" " + what + L" at " + Hex(m_base + m_offset) + L" need at least " +
                std::to_wstring(need) + L" bytes, but only " + std::to_wstring(Remaining()) + L" remain");
}

} // namespace vl
