#pragma once
// Numbers as text, always with a decimal point, whatever the process locale: settings files, edits and
// game text files are read and written the same way on every machine.

#include <string>
#include <string_view>

namespace vl {

// The whole text (blanks around it allowed) must be one finite number: an optional sign, digits with
// an optional '.' fraction and an optional exponent. "1,5", "inf", "nan", out of range and trailing
// text are refused; value is left unchanged then.
bool ParseDouble(std::wstring_view text, double& value);
// The whole text (blanks around it allowed) must be an optional sign and decimal digits within int.
bool ParseInt(std::wstring_view text, int& value);
// "%.*f" of the value: precision digits after the point (6 when negative, at most 4096).
std::wstring FormatDouble(double value, int precision);

} // namespace vl
