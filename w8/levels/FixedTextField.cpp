/*
 * Moves text between strings and fixed-size byte fields that end in zero. Narrow text is copied
 * and cut by bytes; wide text first passes through ConvertTextLimited, which cuts between
 * characters, and then takes the same narrow write.
 */
#include "w8/levels/FixedTextField.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cstring>

std::string ReadFixedText(const std::uint8_t* field, std::size_t size) {
    if (!field)
        return {};
    const std::uint8_t* end = std::find(field, field + size, std::uint8_t(0));
    return std::string(reinterpret_cast<const char*>(field), std::size_t(end - field));
}

bool WriteFixedText(std::uint8_t* field, std::size_t size, const std::string& text) {
    if (!field || size == 0)
        return false;
    // One byte is kept for the terminator: a field of 8 takes at most 7 bytes of text.
    const std::size_t n = std::min(text.size(), size - 1);
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), n);
    return n == text.size();
}

bool WriteFixedTextWhole(std::uint8_t* field, std::size_t size, const std::string& text) {
    if (text.size() >= size)
        return false;
    return WriteFixedText(field, size, text);
}

bool ConvertTextLimited(const std::wstring& text, int codePage, std::size_t maxBytes, std::string& out) {
    out.clear();
    bool whole = true;
    std::string piece;
    for (wchar_t c : text) {
        if (!vl::WideToNarrowCp(std::wstring_view(&c, 1), codePage, piece))
            whole = false;
        // Stops before a character that does not fit whole: with maxBytes 3, two 2-byte characters
        // leave 2 bytes in out.
        if (out.size() + piece.size() > maxBytes)
            return false;
        out += piece;
    }
    return whole;
}

bool WriteFixedTextWide(std::uint8_t* field, std::size_t size, const std::wstring& text, int codePage) {
    if (!field || size == 0)
        return false;
    std::string bytes;
    const bool whole = ConvertTextLimited(text, codePage, size - 1, bytes);
    WriteFixedText(field, size, bytes);
    return whole;
}
