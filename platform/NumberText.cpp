/*
 * Turns text into doubles and ints, and doubles back into text. Both parsers strip blanks with
 * Trim, let SignAndAscii take off one sign and narrow the rest to chars, and then judge the digits
 * themselves. They write value as their last step, so a refused text leaves the caller's number
 * alone.
 */
#include "platform/NumberText.h"

#include "platform/FormatW.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vl {

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}

std::wstring_view Trim(std::wstring_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Splits off one leading sign; false when the text is empty or not plain ASCII.
bool SignAndAscii(std::wstring_view text, bool& negative, std::string& ascii) {
    negative = false;
    if (!text.empty() && (text.front() == L'+' || text.front() == L'-')) {
        negative = text.front() == L'-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    ascii.clear();
    for (wchar_t c : text) {
        if (c <= 0 || c >= 0x80)
            return false;
        ascii.push_back(char(c));
    }
    return true;
}

} // namespace

bool ParseDouble(std::wstring_view text, double& value) {
    bool negative = false;
    std::string ascii;
    if (!SignAndAscii(Trim(text), negative, ascii))
        return false;
    // from_chars takes "-" itself, and inf/nan and hex floats only where asked; refuse a second sign.
    if (ascii.front() == '+' || ascii.front() == '-')
        return false;
    double parsed = 0.0;
    const char* end = ascii.data() + ascii.size();
    const auto [stop, error] = std::from_chars(ascii.data(), end, parsed, std::chars_format::general);
    // from_chars reads the 1 of "1,5" and stops at the comma, so the test of stop refuses it;
    // "inf" and "nan" parse without an error and are caught by isfinite.
    if (error != std::errc() || stop != end || !std::isfinite(parsed))
        return false;
    value = negative ? -parsed : parsed;
    return true;
}

bool ParseInt(std::wstring_view text, int& value) {
    bool negative = false;
    std::string ascii;
    if (!SignAndAscii(Trim(text), negative, ascii))
        return false;
    std::int64_t magnitude = 0;
    for (char c : ascii) {
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
        // One past the largest int is let through for the sake of -2147483648. Checking after each
        // digit also keeps magnitude from overflowing, however long the text is. Without a minus
        // sign, 2147483648 is refused below.
        if (magnitude > std::int64_t(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    const std::int64_t result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max())
        return false;
    value = int(result);
    return true;
}

std::wstring FormatDouble(double value, int precision) {
    return FormatW(L"%.*f", precision < 0 ? 6 : precision, value);
}

} // namespace vl
