#pragma once
// Stepping numeric fields from spin buttons, and the rule that keeps a user's own number text.

#include <cstdint>
#include <string>

// value + delta * step, then raised to the minimum and lowered to the maximum.
void SpinStepInt(int delta, int minimum, int maximum, std::int32_t& value, int step);
void SpinStepChar(int delta, int minimum, int maximum, std::int8_t& value, int step);
void SpinStepByte(int delta, int minimum, int maximum, std::uint8_t& value, int step);
void SpinStepFloat(int delta, float minimum, float maximum, float& value, float step);

// A control's text read as a signed decimal integer (up to 30 characters, a leading '+' skipped); 0 when
// it is no number.
std::int32_t ParseDialogInt(const std::wstring& text);
// A control's text read as a number (up to 127 characters); 0 when it is no number.
float ParseDialogFloat(const std::wstring& text);
// The text a float field gets, or nothing when its current text already reads as the value (for 0: reads
// as 0 and is not empty), so the caret and the user's own spelling survive a refresh.
bool FloatTextNeedsRewrite(const std::wstring& current, float value);
std::wstring FormatDialogFloat(float value);
// A count of tenths typed as a number with at most one decimal ("1.5" or "1,5" is 15, "2" is 20); false
// for any other text, so nothing is ever rounded.
bool ParseTenths(const std::wstring& text, std::int32_t& tenths);
// "%.1f" of the tenths: 15 is "1.5".
std::wstring FormatTenths(std::int32_t tenths);
// "%+i" or "%i"; empty for 0.
std::wstring FormatIntOrBlank(int value, bool withSign);
// "%i%%" when above 0 or forced; otherwise empty.
std::wstring FormatPercent(int value, bool force);
