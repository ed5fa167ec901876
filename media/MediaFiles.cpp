/*
 * Loads whole files into memory and replaces them on disk. An edit passes from the read through
 * the caller's function to the write, which first makes any backup still needed; the first step to
 * fail ends it with false. Both message helpers accept a null error pointer.
 */
#include "media/MediaFiles.h"

#include "platform/AtomicFile.h"
#include "platform/GamePath.h"

#include <system_error>

namespace fs = std::filesystem;

bool MediaFail(std::wstring* error, const std::wstring& message) {
    if (error)
        *error = message;
    return false;
}

bool NameMediaFile(const fs::path& path, std::wstring* error) {
    if (error && !error->empty())
        *error = vl::PathText(path) + L": " + *error;
    return false;
}

fs::path MediaBackupPath(const fs::path& path) {
    fs::path backup = path;
    // Appended to the full name, so a.pcx gives a.pcx.bak and keeps its own extension.
    backup += ".bak";
    return backup;
}

bool ReadMediaFile(const fs::path& path, MediaBytes& bytes, std::wstring* error) {
    return vl::ReadWholeFile(path, bytes, error);
}

bool WriteMediaFileInPlace(const fs::path& path, const MediaBytes& bytes, std::wstring* error) {
    std::error_code ec;
    const fs::path backup = MediaBackupPath(path);
    // A failed backup ends the write before the file itself is touched; a path that does not exist
    // yet has nothing to keep.
    if (fs::exists(path, ec) && !fs::exists(backup, ec)) {
        MediaBytes previous;
        if (!vl::ReadWholeFile(path, previous, error))
            return false;
        if (!vl::WriteFileAtomic(backup, previous.data(), previous.size(), error))
            return false;
    }
    return vl::WriteFileAtomic(path, bytes.data(), bytes.size(), error);
}

bool EditMediaFileInPlace(const fs::path& path, const MediaEdit& edit, std::wstring* error) {
    MediaBytes original;
    if (!ReadMediaFile(path, original, error))
        return false;
    MediaBytes changed = original;
    if (!edit(changed, error))
        return false;
    if (changed == original)
        return true;
    return WriteMediaFileInPlace(path, changed, error);
}
