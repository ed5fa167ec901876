/*
 * Steps, reads and formats the numbers shown in dialog fields. The integer steppers share
 * SpinStepInt, which adds in 64 bits and clamps before narrowing. ParseDialogInt and
 * ParseDialogFloat accept a number followed by other text, while ParseTenths refuses text it
 * cannot use whole. FloatTextNeedsRewrite relies on ParseDialogFloat to compare a field's text
 * with its value.
 */
#include "ui/SpinStep.h"

#include "platform/FormatW.h"

#include <cwchar>

namespace {
template <typename T> T Clamp(T value, T minimum, T maximum) {
    if (value < minimum)
        value = minimum;
    // The maximum is applied last and wins when the limits are reversed: 5 with minimum 10 and
    // maximum 3 gives 3.
    if (value > maximum)
        value = maximum;
    return value;
}
} // namespace

void SpinStepInt(int delta, int minimum, int maximum, std::int32_t& value, int step) {
    long long v = (long long)value + (long long)delta * step;
    value = std::int32_t(Clamp<long long>(v, minimum, maximum));
}

void SpinStepChar(int delta, int minimum, int maximum, std::int8_t& value, int step) {
    std::int32_t v = value;
    SpinStepInt(delta, minimum, maximum, v, step);
    value = std::int8_t(v);
}

void SpinStepByte(int delta, int minimum, int maximum, std::uint8_t& value, int step) {
    std::int32_t v = value;
    SpinStepInt(delta, minimum, maximum, v, step);
    // The limits must lie within 0 to 255, or this cast would change the clamped value. With value
    // 250, delta 1, step 10 and maximum 255, the sum 260 has already become 255 here.
    value = std::uint8_t(v);
}

void SpinStepFloat(int delta, float minimum, float maximum, float& value, float step) {
    value = Clamp(float(delta) * step + value, minimum, maximum);
}

std::int32_t ParseDialogInt(const std::wstring& text) {
    std::wstring head = text.substr(0, 30);
    std::size_t start = 0;
    while (start < head.size() && (head[start] == L' ' || head[start] == L'\t'))
        ++start;
    if (start < head.size() && head[start] == L'+')
        ++start;
    long long v = std::wcstoll(head.c_str() + start, nullptr, 10);
    // Numbers beyond 32 bits stop at the nearest limit: 3000000000 becomes 2147483647.
    return std::int32_t(Clamp<long long>(v, INT32_MIN, INT32_MAX));
}

float ParseDialogFloat(const std::wstring& text) {
    std::wstring head = text.substr(0, 127);
    // Commas become points, so both spellings reach wcstod in the same form.
    for (wchar_t& c : head)
        if (c == L',')
            c = L'.';
    wchar_t* end = nullptr;
    double v = std::wcstod(head.c_str(), &end);
    return end == head.c_str() ? 0.0f : float(v);
}

bool FloatTextNeedsRewrite(const std::wstring& current, float value) {
    // Empty text and text such as "abc" both read as 0; for a zero value only the empty one is
    // replaced.
    if (value == 0.0f)
        return current.empty() || ParseDialogFloat(current) != 0.0f;
    return ParseDialogFloat(current) != value;
}

bool ParseTenths(const std::wstring& text, std::int32_t& tenths) {
    std::size_t at = text.find_first_not_of(L" \t");
    const std::size_t end = text.find_last_not_of(L" \t");
    // Blank text leaves here, so end is a real index in the loops and tests below.
    if (at == std::wstring::npos)
        return false;
    long long whole = 0;
    int digits = 0;
    for (; at <= end && text[at] >= L'0' && text[at] <= L'9'; ++at, ++digits) {
        whole = whole * 10 + (text[at] - L'0');
        if (whole > INT32_MAX / 10)
            return false;
    }
    int tenth = 0;
    if (at <= end && (text[at] == L'.' || text[at] == L',')) {
        ++at;
        if (at <= end && text[at] >= L'0' && text[at] <= L'9') {
            tenth = text[at] - L'0';
            ++at;
            ++digits;
        }
    }
    // Leftover characters, such as a minus sign or the second decimal of "1.25", refuse the text,
    // as does a separator alone. "1." passes as 10 and ".5" as 5. The output is left untouched on
    // refusal.
    if (at <= end || digits == 0)
        return false;
    tenths = std::int32_t(whole * 10 + tenth);
    return true;
}

std::wstring FormatTenths(std::int32_t tenths) {
    return vl::FormatW(L"%.1f", double(tenths) / 10.0);
}

std::wstring FormatDialogFloat(float value) {
    return vl::FormatW(L"%.6f", double(value));
}

std::wstring FormatIntOrBlank(int value, bool withSign) {
    if (value == 0)
        return {};
    return vl::FormatW(withSign ? L"%+i" : L"%i", value);
}

std::wstring FormatPercent(int value, bool force) {
    if (value <= 0 && !force)
        return {};
    return vl::FormatW(L"%i%%", value);
}
