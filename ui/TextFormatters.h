#pragma once
// Small text formatters shared by the dialogs.

#include <cstdint>
#include <set>
#include <string>

// "%+i" of the value; empty for 0 unless forced.
std::wstring FormatSignedByte(std::int8_t value, bool force);
// "%i" with a space before every character whose distance from the end is a positive multiple of three
// (1234567 gives "1 234 567"; the minus sign counts: -1234 gives "-1 234", -123 gives "- 123").
std::wstring FormatIntWithSpaces(std::int32_t value);
// Appends ", " (when the text is not empty) and the string-table text of the id, when the flag is set.
void AppendFlagName(std::wstring& text, bool flag, unsigned stringId);
// Joins at most maxCount names with the separator (preceded by "," and each name in single quotes when
// quoting); when more follow, the separator twice and "<More not shown...>" end the text.
std::wstring JoinStringListLimited(const std::set<std::wstring>& names, const std::wstring& separator,
                                   std::size_t maxCount, bool quote);
