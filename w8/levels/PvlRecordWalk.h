#pragma once
// Helpers of the PVL level file for the records it keeps without a view of their own: the camera routes
// (measured against the bytes that remain, so a damaged key count can never make the reader step past
// the end of the file) and the comparison of record names. The fixed-size text fields themselves are
// read and written with FixedTextField.h.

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

// Case-insensitive comparison of two narrow names over their whole length.
bool SameName(const std::string& a, const std::string& b);

} // namespace pvl
