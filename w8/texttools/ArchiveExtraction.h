#pragma once
// The rules of the archive viewer ("Rummage W8 File Collection"), without its window: the index of one
// chosen archive file, the texts of its rows, and the extraction of chosen entries as ordinary files
// below the extract root, one folder per archive ("<game>\UNPACKED_DATA\data.slf\...").
//
// Entry names come from the archive and are not trusted: every target path is made by
// ExtractTargetPath, which refuses "..", absolute names, drive letters and device names, so nothing is
// ever written outside the archive's folder. Entry data is copied in pieces straight from the archive
// file, never held whole, into a temporary file that replaces the target only when complete.

#include "app/SlfIndex.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The file for an entry: root / the archive's file name / the entry's path in lower case. False, with the
// reason, for a name that would lead outside that folder.
bool ExtractTargetPath(const std::filesystem::path& root, const std::wstring& archiveFileName,
                       const std::wstring& entryName, std::filesystem::path& target,
                       std::wstring* error = nullptr);

// Copies size bytes at offset of the open archive to target, in pieces, through a temporary file beside
// it (an existing target is replaced). False with the reason when anything failed; no partial target.
bool CopyArchiveRange(std::FILE* archive, std::int64_t offset, std::int64_t size,
                      const std::filesystem::path& target, std::wstring* error = nullptr);

struct ArchiveEntryRow {
    std::wstring name;   // after the last "\"
    std::wstring path;   // the whole relative path
    std::wstring type;   // its last three characters
    std::wstring offset; // "0x%.8X"
    std::wstring size;   // "%i"
};

class ArchiveViewerModel {
public:
    struct Entry {
        std::wstring name;
        std::int32_t offset = 0;
        std::int32_t size = 0;
    };
    struct ExtractResult {
        int selected = 0;
        int written = 0;
        // Entries refused or not written, each with the reason.
        std::vector<std::wstring> failures;
    };
    using Progress = std::function<void(int written)>;

    // Reads the directory of an archive file (any path). False, with a message, when it cannot be read
    // or lists no entry; the list is empty then.
    bool Load(const std::wstring& archivePath, std::wstring& error);
    const std::wstring& ArchivePath() const { return m_archivePath; }
    // The archive's file name, the folder its entries go to ("data.slf").
    std::wstring ArchiveFileName() const;
    const std::vector<Entry>& Entries() const { return m_entries; }
    ArchiveEntryRow Row(std::size_t index) const;

    // Extracts the entries (positions in Entries()) below root; progress after each entry written.
    ExtractResult Extract(const std::vector<int>& entries, const std::filesystem::path& root,
                          const Progress& progress = {}) const;

private:
    std::wstring m_archivePath;
    std::vector<Entry> m_entries;
};
