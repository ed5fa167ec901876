#pragma once
// The open archive files through which archive entries are read. Each archive is opened once, on its
// first use, and stays open until the cache goes away, so an entry read only seeks and reads. The cache
// is a map from the archive's path, so any number of archives may be open (the archive viewer indexes
// archives of its own besides the game's four and the patch archive).

#include "platform/MessageBox.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CFileEx;

class W8ArchiveFileCache {
public:
    W8ArchiveFileCache();
    ~W8ArchiveFileCache();
    W8ArchiveFileCache(const W8ArchiveFileCache&) = delete;
    W8ArchiveFileCache& operator=(const W8ArchiveFileCache&) = delete;

    // Who hears why an archive cannot be opened or read (none: nobody); files opened before keep the
    // asker they were opened with.
    void SetAsk(vl::MessageAsk ask) { m_ask = std::move(ask); }
    // The open file of an archive given by its full path, opened for reading on first use with errors
    // reported; null when it cannot be opened.
    CFileEx* GetArchiveFile(const std::wstring& path);
    // Reads size bytes at offset of the archive into out; false (with the file wrapper's report) on failure.
    bool ReadEntry(const std::wstring& path, std::int32_t offset, std::int32_t size,
                   std::vector<std::uint8_t>& out);
    std::size_t OpenCount() const { return m_files.size(); }
    void Clear();

private:
    std::map<std::wstring, std::unique_ptr<CFileEx>> m_files;
    vl::MessageAsk m_ask;
};
