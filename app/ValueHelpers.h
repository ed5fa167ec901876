#pragma once
// Small helpers every editor shares: texts of signed and byte values, clamping, index ranges, numbered
// names for copies, byte-order swaps and narrow name buffers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum ValueTextOption : unsigned {
    kValueNegate = 0x01,   // negate first
    kValueShowZero = 0x02, // print 0 instead of nothing
    kValueSigned = 0x04,   // print "+5" for positive values
};

std::wstring FormatSignedValue(int value, unsigned options);
std::wstring FormatByteValue(int value, unsigned options);
std::wstring FormatIntList(const std::vector<std::int32_t>& values);

// value += delta, then raised to minimum, then lowered to maximum (the maximum wins).
void AddClamped(int& value, int minimum, int maximum, int delta);
void FillIndexRange(std::vector<int>& values, int first, int end);
bool ContainsAnyOf(const std::vector<int>& a, const std::vector<int>& b);
int CompareInt16At(const std::uint8_t* a, const std::uint8_t* b, std::size_t offset);
std::uint16_t SwapBytes16(std::uint16_t value);
std::uint32_t SwapBytes32(std::uint32_t value);
bool IsCommaDashOrPeriod(wchar_t c);

// "Torch0009" becomes "Torch0010", "Ring" becomes "Ring1". capacity is the buffer's size in bytes,
// terminator included; false (and the name unchanged) when the new name would not fit.
bool MakeNextNumberedName(char* name, std::size_t capacity);
// Converts with the game language's code page into a buffer of capacity bytes, terminator included.
// False when the text is null, or did not fit whole (the buffer then holds as much as fits, cut at a
// character boundary) or had characters the code page cannot show.
bool WideToNarrow(char* buffer, std::size_t capacity, const wchar_t* text);
