/*
 * Stateless helpers that turn numbers into display text, work on index lists and raw 16-bit and
 * 32-bit values, and fill fixed-size name buffers. The formatters return an empty text for zero
 * unless told otherwise, so blank cells need no special case in the caller. The two functions that
 * write into caller buffers take the capacity with the terminator counted in and end what they
 * write with a zero.
 */
#include "app/ValueHelpers.h"

#include "platform/CodePage.h"
#include "platform/FormatW.h"

#include <algorithm>
#include <cstring>

// Negation comes before the sign is printed, so 5 with kValueNegate and kValueSigned gives "-5",
// and -5 gives "+5".
std::wstring FormatSignedValue(int value, unsigned options) {
    if (options & kValueNegate)
        value = -value;
    if (value == 0)
        return (options & kValueShowZero) ? std::wstring(L"0") : std::wstring();
    return vl::FormatW((options & kValueSigned) ? L"%+i" : L"%i", value);
}

std::wstring FormatByteValue(int value, unsigned options) {
    // Only the low byte counts: -1 prints as 255, and 256 is treated as zero. Of the options, only
    // kValueShowZero matters here.
    int byte = value & 0xFF;
    if (byte == 0)
        return (options & kValueShowZero) ? std::wstring(L"0") : std::wstring();
    return vl::FormatW(L"%i", byte);
}

std::wstring FormatIntList(const std::vector<std::int32_t>& values) {
    std::wstring text;
    for (std::int32_t value : values) {
        if (!text.empty())
            text += L", ";
        text += vl::FormatW(L"%i", value);
    }
    return text;
}

void AddClamped(int& value, int minimum, int maximum, int delta) {
    value += delta;
    if (value < minimum)
        value = minimum;
    if (value > maximum)
        value = maximum;
}

// The range is half open: 2 and 5 give 2, 3, 4. An end at or below first leaves the list empty.
void FillIndexRange(std::vector<int>& values, int first, int end) {
    values.clear();
    for (int i = first; i < end; ++i)
        values.push_back(i);
}

bool ContainsAnyOf(const std::vector<int>& a, const std::vector<int>& b) {
    return std::any_of(a.begin(), a.end(),
                       [&](int x) { return std::find(b.begin(), b.end(), x) != b.end(); });
}

// Reads a signed little-endian number byte by byte, so the offset need not be aligned; both
// buffers must hold offset + 2 bytes. The difference is taken as int and cannot overflow: -32768
// against 32767 gives -65535.
int CompareInt16At(const std::uint8_t* a, const std::uint8_t* b, std::size_t offset) {
    auto at = [offset](const std::uint8_t* p) { return int(std::int16_t(p[offset] | (p[offset + 1] << 8))); };
    return at(a) - at(b);
}

std::uint16_t SwapBytes16(std::uint16_t value) {
    // The shift is done in int, so the cast is needed to drop the bits above 16: 0x1234 becomes
    // 0x3412.
    return std::uint16_t((value >> 8) | (value << 8));
}

std::uint32_t SwapBytes32(std::uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

bool IsCommaDashOrPeriod(wchar_t c) {
    return c == L',' || c == L'-' || c == L'.';
}

bool MakeNextNumberedName(char* name, std::size_t capacity) {
    if (!name)
        return false;
    std::size_t length = std::strlen(name);
    std::size_t digits = 0;
    while (digits < length && name[length - 1 - digits] >= '0' && name[length - 1 - digits] <= '9')
        ++digits;
    std::size_t stem = length - digits;
    // Long digit runs are counted from their tail; a name is no place for more than 18 digits of number.
    std::size_t counted = std::min<std::size_t>(digits, 18);
    // At most 18 digits are read, so neither the number nor number + 1 can overflow 64 bits.
    unsigned long long number = 0;
    for (std::size_t i = length - counted; i < length; ++i)
        number = number * 10 + unsigned(name[i] - '0');
    std::string next = std::to_string(number + 1);
    // Zeros restore the old width: "0009" counts to "10" and is padded to "0010". "99" simply
    // grows to "100".
    if (next.size() < digits)
        next.insert(0, digits - next.size(), '0');
    // Tested before anything is written, which is what keeps the name unchanged on failure.
    if (stem + next.size() + 1 > capacity)
        return false;
    std::memcpy(name + stem, next.c_str(), next.size() + 1);
    return true;
}

bool WideToNarrow(char* buffer, std::size_t capacity, const wchar_t* text) {
    if (!buffer || capacity == 0)
        return false;
    if (!text) {
        buffer[0] = 0;
        return false;
    }
    std::string narrow;
    // Stays false when the code page lacks a character, even if the text then fits the buffer.
    bool whole = vl::WideToNarrowCp(text, vl::GetAnsiCodePage(), narrow);
    if (narrow.size() + 1 <= capacity) {
        std::memcpy(buffer, narrow.c_str(), narrow.size() + 1);
        return whole;
    }
    // Cut at a character boundary so no half of a multi-byte character is left at the end.
    std::string cut;
    // Each character is converted alone so its byte length is known before it is added; the + 1
    // reserves room for the terminator.
    for (const wchar_t* p = text; *p; ++p) {
        std::string one;
        vl::WideToNarrowCp(std::wstring(1, *p), vl::GetAnsiCodePage(), one);
        if (cut.size() + one.size() + 1 > capacity)
            break;
        cut += one;
    }
    std::memcpy(buffer, cut.c_str(), cut.size() + 1);
    return false;
}
