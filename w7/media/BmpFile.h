#pragma once
// Export of pictures as ".bmp" files: an uncompressed 24- or 32-bit bitmap, rows from the bottom, each
// row padded to four bytes, with no colour table (a 54-byte prefix before the pixels).

#include "media/RgbImage.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Bytes of a whole bitmap file; bitsPerPixel is 24 or 32 (anything else is taken as 32).
std::vector<std::uint8_t> EncodeBmp(const RgbImage& image, int bitsPerPixel = 32);
// Writes the file atomically; false with the system's reason in error.
bool SaveBitmapToBmpFile(const std::filesystem::path& path, const RgbImage& image,
                         std::wstring* error = nullptr, int bitsPerPixel = 32);
// The name of one exported frame: base + "_frm" + two-digit frame number + extension.
std::wstring MakeFrameExportName(const std::wstring& base, int frame, const std::wstring& extension);

// Reads a picture file (BMP, PNG, JPEG, GIF, DDS or PSD by its signature, Targa when named ".tga"; the
// game's bitmaps are ".bmp") as true colour; false when it cannot be read or decoded, or is larger than
// 16384 pixels a side.
bool LoadBitmapFile(const std::filesystem::path& path, RgbImage& image);
