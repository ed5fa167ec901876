#pragma once
// Helpers of the PVL level file for the records it keeps without a view of their own: the camera routes
// (measured against the bytes that remain, so a damaged key count can never make the reader step past
// the end of the file) and the fixed-size name fields of its records.

#include <cstddef>
#include <cstdint>
#include <string>

namespace pvl {

// Camera record: 47 + 28 n bytes.
constexpr std::size_t kCameraHeadSize = 47;
constexpr std::size_t kCameraKeySize = 28;
constexpr std::size_t kCameraKeyCountOffset = 43;
constexpr std::size_t kCameraNameOffset = 9;
constexpr std::size_t kCameraNameSize = 20;

// Size of the camera record at data, or 0 (with why) when its keys do not fit the available bytes.
std::size_t MeasureCamera(const std::uint8_t* data, std::size_t available, std::wstring& why);

// Fixed-size text fields: the text up to the first zero or the field end.
std::string FieldText(const std::uint8_t* field, std::size_t size);
// Case-insensitive comparison of two narrow names over their whole length.
bool SameName(const std::string& a, const std::string& b);
// Writes wide text into a fixed narrow field in the game's code page. The limit is the field's byte
// size, terminator included, so a text in a multi-byte code page is cut at a character boundary rather
// than by its character count. False when it had to be cut or could not be converted.
bool SetFieldText(std::uint8_t* field, std::size_t size, const std::wstring& text);
// Narrow text into a fixed field, zero-padded; false (field unchanged) when it does not fit with its
// terminator.
bool SetFieldBytes(std::uint8_t* field, std::size_t size, const std::string& text);

} // namespace pvl
