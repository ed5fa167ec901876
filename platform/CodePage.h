#pragma once
// Conversions between the program's wide text and the narrow and 16-bit text of files and games.
//
// Code pages are named by their Windows numbers (1250-1258, 437, 850, 852, 866, 932, 936, 949, 950,
// 20127 ASCII, 65001 UTF-8, ...) and converted through iconv. Nothing here fails hard on bad input:
// bytes that do not decode become U+FFFD, and characters a code page cannot hold become '?', as the
// Windows conversions do by default.
//
// wchar_t is 32 bits here, so a wide string holds whole code points; text that is UTF-16 in files
// (char16_t) is joined and split at the surrogate pairs by Utf16ToWide / WideToUtf16.

#include <string>
#include <string_view>

namespace vl {

inline constexpr int kCodePageAnsiDefault = 1252;
inline constexpr int kCodePageAscii = 20127;
inline constexpr int kCodePageUtf8 = 65001;

// True when the code page number is one this build can convert.
bool IsCodePageSupported(int codePage);

// Bytes in the code page to wide text. Invalid or incomplete sequences become U+FFFD; an unsupported
// code page converts as ASCII.
std::wstring NarrowToWide(std::string_view text, int codePage);
// True for the single-byte code pages whose bytes below 0x80 are ASCII: all-ASCII text is the same
// in them as in Unicode, and needs no conversion.
bool IsAsciiCompatibleCodePage(int codePage);
// Wide text to bytes in the code page. Returns false when some character could not be represented (it
// is written as '?') or the code page is not supported (the text is then written as ASCII).
bool WideToNarrowCp(std::wstring_view text, int codePage, std::string& out);

// The process-wide "ANSI code page": the code page of the chosen game language, 1252 until set.
// An unsupported number is refused and the current code page kept.
bool SetAnsiCodePage(int codePage);
int GetAnsiCodePage();
std::wstring AnsiToWide(std::string_view text);
std::string WideToAnsi(std::wstring_view text);

// UTF-8 and UTF-16. Malformed input (bad bytes, lone surrogates, values past U+10FFFF) becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
std::wstring Utf16ToWide(std::u16string_view text);
std::u16string WideToUtf16(std::wstring_view text);

} // namespace vl
