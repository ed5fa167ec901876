#pragma once
// A bounded reader over bytes held elsewhere. Every format reader takes its bytes through one of these:
// a read past the end fails instead of touching memory, the first failure is kept with a message that
// names the data, the place and both numbers, and later reads fail too, so a reader may check once at
// the end of a block.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vl {

class ByteCursor {
public:
    ByteCursor() = default;
    ByteCursor(const std::uint8_t* data, std::size_t size, std::wstring name = {});

    const std::uint8_t* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }
    std::size_t Offset() const { return m_offset; }
    std::size_t Remaining() const { return m_size - m_offset; }
    const std::wstring& Name() const { return m_name; }
    // Offset of this cursor's first byte inside the outermost data, for messages.
    std::size_t Base() const { return m_base; }

    bool Ok() const { return m_error.empty(); }
    const std::wstring& Error() const { return m_error; }
    // Records a failure of the reader's own (a bad value rather than missing bytes); the first one stays.
    bool Fail(const std::wstring& what);

    bool Seek(std::size_t offset);
    bool Skip(std::size_t count);

    bool ReadU8(std::uint8_t& value);
    bool ReadU16(std::uint16_t& value);
    bool ReadU32(std::uint32_t& value);
    bool ReadI8(std::int8_t& value);
    bool ReadI16(std::int16_t& value);
    bool ReadI32(std::int32_t& value);
    bool ReadF32(float& value);
    bool ReadU16BE(std::uint16_t& value);
    bool ReadU32BE(std::uint32_t& value);
    bool ReadBytes(void* out, std::size_t count);
    // Points at the next count bytes without copying and moves past them; null on failure.
    const std::uint8_t* Take(std::size_t count);

    // A cursor over the next count bytes; this cursor moves past them. The sub-cursor cannot read its
    // neighbours, and its messages carry offsets in the outer data.
    bool Sub(std::size_t count, ByteCursor& out, const std::wstring& what = {});

    // Checks that count entries of at least minEntrySize bytes each can still follow, before anything
    // is allocated for them.
    bool CheckCount(std::uint64_t count, std::size_t minEntrySize, const std::wstring& what);

private:
    bool Need(std::size_t count, const wchar_t* what);
    template <typename T, typename Load> bool ReadWith(T& value, Load load, const wchar_t* what);

    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_offset = 0;
    std::size_t m_base = 0;
    std::wstring m_name;
    std::wstring m_error;
};

} // namespace vl
