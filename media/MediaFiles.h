#pragma once
// Reading and in-place writing of the games' picture, font, portrait, screen, wall-set and sound files.
// These files are edited in place by design (the image-file editor saves a frame at once), so every write
// replaces the whole file atomically, and the first time the editor changes a file its previous content
// is kept beside it as "<name>.bak" (an existing backup is never overwritten: it holds the original).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using MediaBytes = std::vector<std::uint8_t>;
// Changes a whole file image in memory; false with a message leaves the file untouched.
using MediaEdit = std::function<bool(MediaBytes& bytes, std::wstring* error)>;

bool ReadMediaFile(const std::filesystem::path& path, MediaBytes& bytes, std::wstring* error = nullptr);
bool WriteMediaFileInPlace(const std::filesystem::path& path, const MediaBytes& bytes,
                           std::wstring* error = nullptr);
// Reads the file, applies the edit to a copy and writes the result only when the edit succeeded and
// changed something.
bool EditMediaFileInPlace(const std::filesystem::path& path, const MediaEdit& edit,
                          std::wstring* error = nullptr);
std::filesystem::path MediaBackupPath(const std::filesystem::path& path);

// Sets a message when one is wanted; returns false so a check can end with "return Fail(...)".
bool MediaFail(std::wstring* error, const std::wstring& message);
// The readers' messages leave out the file; a function that reads a file by its path puts the name in front
// once. Returns false.
bool NameMediaFile(const std::filesystem::path& path, std::wstring* error);
