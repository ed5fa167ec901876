/*
 * Opens each archive on first request, keeps it in a map under its path, and reads byte ranges
 * through the open file.
 */
#include "app/W8ArchiveFileCache.h"

#include "app/FileEx.h"

W8ArchiveFileCache::W8ArchiveFileCache() = default;
W8ArchiveFileCache::~W8ArchiveFileCache() = default;

void W8ArchiveFileCache::Clear() {
    m_files.clear();
}

// The cache keeps ownership, so the pointer is dead after Clear. A failed open is not stored, and
// the next call tries again.
CFileEx* W8ArchiveFileCache::GetArchiveFile(const std::wstring& path) {
    auto it = m_files.find(path);
    if (it != m_files.end())
        return it->second.get();
    auto file = std::make_unique<CFileEx>(path, m_ask);
    if (!file->Open(L"rb"))
        return nullptr;
    return m_files.emplace(path, std::move(file)).first->second.get();
}

bool W8ArchiveFileCache::ReadEntry(const std::wstring& path, std::int32_t offset, std::int32_t size,
                                   std::vector<std::uint8_t>& out) {
    if (offset < 0 || size < 0)
        return false;
    CFileEx* file = GetArchiveFile(path);
    if (!file)
        return false;
    // Filled aside, so a failed seek or read leaves out untouched.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    if (!file->Seek(CFileEx::kSeekStart, offset) || (size > 0 && !file->Read(data.data(), 1, data.size())))
        return false;
    out = std::move(data);
    return true;
}
