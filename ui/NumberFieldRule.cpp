/*
 * Reads typed integers and decimals against a field's rule, and words the message for a refused
 * text. Both readers trim the text, require all of it to be a number and check the range last,
 * returning an empty optional on refusal. They change nothing themselves, so the caller keeps its
 * old value and asks the matching refusal function for the message.
 */
#include "ui/NumberFieldRule.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"

#include <cmath>
#include <cwchar>

namespace {

// Only spaces and tabs at the ends go; a space inside the number stays and gets the text refused.
std::wstring Trimmed(const std::wstring& text) {
    const std::size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

// The shortest text that reads back as the bound: 0.5 is "0.5", 1000 is "1000".
std::wstring FormatBound(float value) {
    return vl::FormatW(L"%g", double(value));
}
} // namespace

std::optional<std::int32_t> ReadIntField(const std::wstring& text, const IntFieldRule& rule) {
    const std::wstring number = Trimmed(text);
    if (number.empty()) {
        // The blank value is returned as it is, without being held against the range.
        if (rule.blankAllowed)
            return rule.blankValue;
        return std::nullopt;
    }
    std::size_t at = 0;
    const bool negative = number[0] == L'-';
    if (number[0] == L'-' || number[0] == L'+')
        ++at;
    // A sign alone has no digits and is refused here; otherwise it would read as 0.
    if (at == number.size())
        return std::nullopt;
    long long value = 0;
    for (; at < number.size(); ++at) {
        if (number[at] < L'0' || number[at] > L'9')
            return std::nullopt;
        value = value * 10 + (number[at] - L'0');
        // Testing after every digit keeps the next multiplication far from overflow, however long
        // the text. The limit is wider than the result type, so 3000000000 gets past here and is
        // refused by the range check.
        if (value > 0xFFFFFFFFLL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < rule.minimum || value > rule.maximum)
        return std::nullopt;
    // The bounds are 32-bit themselves, so a value that passed them fits the cast.
    return std::int32_t(value);
}

std::optional<float> ReadFloatField(const std::wstring& text, const FloatFieldRule& rule) {
    std::wstring number = Trimmed(text);
    // A comma is a decimal sign, not a thousands separator: "1,000" reads as 1.
    for (wchar_t& c : number)
        if (c == L',')
            c = L'.';
    if (number.empty())
        return std::nullopt;
    wchar_t* end = nullptr;
    // The end pointer shows whether the whole text was used: "1.5 m" stops early and is refused,
    // "1e3" is taken as 1000, and "1e999" overflows to infinity and fails the finite check.
    const double value = std::wcstod(number.c_str(), &end);
    // wcstod also reads "inf", "nan" and hexadecimal; a field takes plain decimals only.
    if (end != number.c_str() + number.size() || number.find_first_of(L"xXnN") != std::wstring::npos ||
        !std::isfinite(value))
        return std::nullopt;
    // Compared as stored: "0.1" is the 0.1f a bound of 0.1 holds.
    const float stored = float(value);
    if (stored < rule.minimum || stored > rule.maximum)
        return std::nullopt;
    return stored;
}

std::wstring IntFieldRefusal(const std::wstring& text, const IntFieldRule& rule) {
    return vl::FormatW(LoadResString(rule.blankAllowed ? kIdsIntRefusedOrBlank : kIdsIntRefused).c_str(),
                       text.c_str(), rule.minimum, rule.maximum);
}

// The bounds go in as finished texts, so the message needs three string places, unlike the integer
// one with its two numbers.
std::wstring FloatFieldRefusal(const std::wstring& text, const FloatFieldRule& rule) {
    return vl::FormatW(LoadResString(kIdsFloatRefused).c_str(), text.c_str(),
                       FormatBound(rule.minimum).c_str(), FormatBound(rule.maximum).c_str());
}
