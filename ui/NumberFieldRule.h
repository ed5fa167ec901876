#pragma once
// The one rule every typed number field follows: a text is taken only when it reads whole as a number
// inside the field's range; anything else is refused with a message naming the range, and the value kept
// before stays as it was. Fields that may be left empty say so and give the value an empty field means.

#include <cstdint>
#include <optional>
#include <string>

struct IntFieldRule {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    // An empty field is taken as blankValue.
    bool blankAllowed = false;
    std::int32_t blankValue = 0;
};

struct FloatFieldRule {
    float minimum = 0;
    float maximum = 0;
};

// Spaces around the number and a leading '+' or '-' are fine; digits only otherwise. Nothing when the
// text is no whole number or lies outside the range.
std::optional<std::int32_t> ReadIntField(const std::wstring& text, const IntFieldRule& rule);
// A decimal number with '.' or ',' as the decimal sign and an optional exponent, inside the range.
std::optional<float> ReadFloatField(const std::wstring& text, const FloatFieldRule& rule);

// The message shown for a refused text: it quotes the text and names the range.
std::wstring IntFieldRefusal(const std::wstring& text, const IntFieldRule& rule);
std::wstring FloatFieldRefusal(const std::wstring& text, const FloatFieldRule& rule);
