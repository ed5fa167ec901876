#pragma once
// The index of one Durereda 8 archive (".slf").
//
// An archive is read, never written. Its layout (little-endian):
//   0    512 bytes  header, not used
//   512  int32      number of entries N
//   end - N * 280   the directory: N entries of 280 bytes at the very end of the file
// An entry is a 256-byte zero-terminated name in the ANSI code page, the int32 offset and the int32 size
// of its data, and 16 bytes that are not used.
//
// Names are kept lower-cased with backslashes, so lookups ignore letter case. The count is checked
// against the file before anything is read (at most (length - 516) / 280 entries fit), and an entry whose
// data would lie outside the file or whose name is empty is skipped with a warning; the others are
// indexed. A patch archive is merged with the override flag: its entries replace the data of names
// already listed but keep the archive that listed them first, since that decides the loose path.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SlfEntry {
    std::int32_t offset = -1;
    std::int32_t size = -1;
    // The archive holding the current data and the one that listed the name first, as the game-relative
    // archive paths the index was loaded with ("\data\data.slf").
    std::shared_ptr<const std::wstring> archive;
    std::shared_ptr<const std::wstring> firstArchive;

    const std::wstring& Archive() const;
    const std::wstring& FirstArchive() const;
};

class SlfIndex {
public:
    static constexpr std::size_t kHeaderSize = 512;
    static constexpr std::size_t kEntrySize = 280;
    static constexpr std::size_t kNameSize = 256;

    using Map = std::map<std::wstring, SlfEntry>;

    // The key of a name: lower-cased, with '/' turned into '\'.
    static std::wstring NormalizeName(const std::wstring& name);
    // The highest entry count a file of this length can hold.
    static std::int64_t MaxEntryCount(std::int64_t fileLength);

    // Reads the directory of an archive file in one block. Fails, with a message naming the file, when the
    // file cannot be read or its count does not fit; bad entries only add warnings.
    bool LoadFile(const std::wstring& path, const std::wstring& archiveName, bool override,
                  std::wstring& error);
    // The same over a whole archive held in memory (tests, fuzzing).
    bool LoadBytes(const std::uint8_t* data, std::size_t size, const std::wstring& archiveName, bool override,
                   std::wstring& error);
    // Adds the entries of a directory block of count entries that ends the file of fileLength bytes.
    void AddDirectory(const std::uint8_t* directory, std::size_t count, std::int64_t fileLength,
                      const std::wstring& archiveName, bool override);

    const SlfEntry* Find(const std::wstring& name) const;
    const Map& Entries() const { return m_entries; }
    std::size_t Size() const { return m_entries.size(); }
    void Clear();
    // Messages about skipped entries of the loads so far (the first 100).
    const std::vector<std::wstring>& Warnings() const { return m_warnings; }

private:
    std::shared_ptr<const std::wstring> Intern(const std::wstring& archiveName);
    void Warn(std::wstring message);

    Map m_entries;
    std::vector<std::shared_ptr<const std::wstring>> m_archives;
    std::vector<std::wstring> m_warnings;
};
