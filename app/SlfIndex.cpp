/*
 * Builds one lookup table of file names from the directories of several archives. LoadFile and
 * LoadBytes check the entry count in the header against the archive's length, locate the directory
 * at its end and hand it to AddDirectory, which files each usable entry under its normalized name.
 * Find normalizes its argument the same way, so case and the kind of slash do not matter. A broken
 * archive is an error for the caller, while a broken entry only adds a warning.
 */
#include "app/SlfIndex.h"

#include "app/RecordLayout.h"
#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"

#include <cerrno>
#include <cstring>
#include <cwctype>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bounds the list when a damaged directory has thousands of bad entries; later messages are
// dropped.
constexpr std::size_t kMaxWarnings = 100;

// One entry of the directory at the end of an archive.
namespace SlfEntryLayout {
inline constexpr std::size_t kSize = SlfIndex::kEntrySize;
inline constexpr RecordField kName{"name", 0, SlfIndex::kNameSize, 1, RecordFieldKind::NarrowFull};
inline constexpr RecordField kOffset{"offset", 256, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kLength{"length", 260, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kName, kOffset, kLength};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace SlfEntryLayout

// The accessors return references, so the empty result needs an object that outlives the call.
const std::wstring& EmptyText() {
    static const std::wstring empty;
    return empty;
}

std::wstring NameOfEntry(const std::uint8_t* entry) {
    // The name field need not hold a terminator; it ends at the field in any case.
    const void* end = std::memchr(entry, 0, SlfIndex::kNameSize);
    std::size_t length =
        end ? std::size_t(static_cast<const std::uint8_t*>(end) - entry) : SlfIndex::kNameSize;
    // Pure ASCII names skip the code-page conversion. The loop below must give the same key as
    // NormalizeName, or Find would miss the entry: "Data/Item.STI" becomes "data\item.sti" on
    // either path.
    bool ascii = true;
    for (std::size_t i = 0; i < length && ascii; ++i)
        ascii = entry[i] < 0x80;
    std::wstring name;
    if (ascii) {
        name.resize(length);
        for (std::size_t i = 0; i < length; ++i) {
            wchar_t c = wchar_t(entry[i]);
            name[i] = (c >= L'A' && c <= L'Z') ? wchar_t(c + 32) : (c == L'/' ? L'\\' : c);
        }
        return name;
    }
    return SlfIndex::NormalizeName(
        vl::AnsiToWide(std::string_view(reinterpret_cast<const char*>(entry), length)));
}

bool ReadAt(int fd, std::uint8_t* buffer, std::size_t size, std::int64_t offset) {
    while (size > 0) {
        ssize_t n = ::pread(fd, buffer, size, off_t(offset));
        // A signal may interrupt the call before anything is read, so it is repeated. A result of
        // 0 means the file ended early and counts as failure; a short read just moves on to the
        // rest.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer += n;
        size -= std::size_t(n);
        offset += n;
    }
    return true;
}

} // namespace

const std::wstring& SlfEntry::Archive() const {
    return archive ? *archive : EmptyText();
}
const std::wstring& SlfEntry::FirstArchive() const {
    return firstArchive ? *firstArchive : EmptyText();
}

std::wstring SlfIndex::NormalizeName(const std::wstring& name) {
    std::wstring key = name;
    for (wchar_t& c : key)
        c = (c == L'/') ? L'\\' : wchar_t(std::towlower(wint_t(c)));
    return key;
}

// The most entries that fit after the header and the 4 bytes of the count. A file too short for
// these gives 0, not a negative number.
std::int64_t SlfIndex::MaxEntryCount(std::int64_t fileLength) {
    std::int64_t room = fileLength - std::int64_t(kHeaderSize) - 4;
    return room < 0 ? 0 : room / std::int64_t(kEntrySize);
}

void SlfIndex::Clear() {
    m_entries.clear();
    m_archives.clear();
    m_warnings.clear();
}

void SlfIndex::Warn(std::wstring message) {
    if (m_warnings.size() < kMaxWarnings)
        m_warnings.push_back(std::move(message));
}

// Entries of one archive share a single string instead of each holding a copy. Loading the same
// archive name again finds the string made before.
std::shared_ptr<const std::wstring> SlfIndex::Intern(const std::wstring& archiveName) {
    for (const auto& archive : m_archives)
        if (*archive == archiveName)
            return archive;
    m_archives.push_back(std::make_shared<const std::wstring>(archiveName));
    return m_archives.back();
}

// The result points into the table, so it must not be used after Clear.
const SlfEntry* SlfIndex::Find(const std::wstring& name) const {
    auto it = m_entries.find(NormalizeName(name));
    return it == m_entries.end() ? nullptr : &it->second;
}

void SlfIndex::AddDirectory(const std::uint8_t* directory, std::size_t count, std::int64_t fileLength,
                            const std::wstring& archiveName, bool override) {
    std::shared_ptr<const std::wstring> archive = Intern(archiveName);
    vl::ByteCursor entries(directory, count * kEntrySize);
    for (std::size_t i = 0; i < count; ++i) {
        vl::ByteCursor entryBytes;
        entries.Sub(kEntrySize, entryBytes);
        const RecordView view(entryBytes.Data(), entryBytes.Size());
        const std::uint8_t* entry = view.GetBytes(SlfEntryLayout::kName);
        const auto offset = std::int32_t(view.GetInt(SlfEntryLayout::kOffset));
        const auto size = std::int32_t(view.GetInt(SlfEntryLayout::kLength));
        // The sum is made in 64 bits, since two valid 32-bit numbers can exceed their type:
        // 2,000,000,000 + 500,000,000 does not fit an int32.
        if (offset < 0 || size < 0 || std::int64_t(offset) + size > fileLength) {
            Warn(vl::FormatW(
                L"%s: entry %i of %i has its data at %i, %i bytes long, outside the file of %lld bytes; "
                L"it is skipped.",
                archiveName.c_str(), int(i), int(count), offset, size, (long long)fileLength));
            continue;
        }
        std::wstring name = NameOfEntry(entry);
        if (name.empty()) {
            Warn(vl::FormatW(L"%s: entry %i of %i has no name; it is skipped.", archiveName.c_str(), int(i),
                             int(count)));
            continue;
        }
        // The first entry of a name stays unless override is set, and this also holds for a name
        // that occurs twice in one archive. With override the place, size and archive are
        // replaced, but firstArchive still tells where the name was first seen.
        auto [it, inserted] = m_entries.try_emplace(std::move(name));
        SlfEntry& slot = it->second;
        if (inserted) {
            slot.offset = offset;
            slot.size = size;
            slot.archive = archive;
            slot.firstArchive = archive;
        } else if (override) {
            slot.offset = offset;
            slot.size = size;
            slot.archive = archive;
        }
    }
}

bool SlfIndex::LoadBytes(const std::uint8_t* data, std::size_t size, const std::wstring& archiveName,
                         bool override, std::wstring& error) {
    std::int64_t maxCount = MaxEntryCount(std::int64_t(size));
    if (size < kHeaderSize + 4) {
        error = vl::FormatW(L"The archive '%s' is %i bytes long, too short for its header of %i bytes.",
                            archiveName.c_str(), int(size), int(kHeaderSize + 4));
        return false;
    }
    vl::ByteCursor in(data, size);
    std::int32_t count = 0;
    in.Seek(kHeaderSize);
    in.ReadI32(count);
    // This check has to come before the directory's address is computed: it ensures that count
    // entries, taken back from the end, start no earlier than the end of the count field.
    if (count < 0 || count > maxCount) {
        error =
            vl::FormatW(L"The archive '%s' claims %i entries, but a file of %lld bytes holds at most %lld.",
                        archiveName.c_str(), count, (long long)size, (long long)maxCount);
        return false;
    }
    AddDirectory(data + size - std::size_t(count) * kEntrySize, std::size_t(count), std::int64_t(size),
                 archiveName, override);
    return true;
}

// Reads just the count and the directory, not the files' data, so a large archive costs little
// memory. Its errors name the full path, while entries and warnings carry archiveName.
bool SlfIndex::LoadFile(const std::wstring& path, const std::wstring& archiveName, bool override,
                        std::wstring& error) {
    std::filesystem::path file(path);
    // O_CLOEXEC keeps the descriptor from passing to a program started meanwhile.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = vl::FormatW(L"The archive '%s' cannot be opened: %S.", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    std::int64_t length = ok ? std::int64_t(info.st_size) : 0;
    std::uint8_t countBytes[4] = {};
    // The tests run from left to right, so the count is read only from a file long enough to have
    // one.
    if (!ok || length < std::int64_t(kHeaderSize + 4) || !ReadAt(fd, countBytes, 4, kHeaderSize)) {
        ::close(fd);
        error = vl::FormatW(L"The archive '%s' is %lld bytes long, too short for its header of %i bytes.",
                            path.c_str(), (long long)length, int(kHeaderSize + 4));
        return false;
    }
    std::int32_t count = std::int32_t(vl::LoadU32(countBytes));
    std::int64_t maxCount = MaxEntryCount(length);
    if (count < 0 || count > maxCount) {
        ::close(fd);
        error =
            vl::FormatW(L"The archive '%s' claims %i entries, but a file of %lld bytes holds at most %lld.",
                        path.c_str(), count, (long long)length, (long long)maxCount);
        return false;
    }
    // count has been checked by now, so the buffer cannot be larger than the file.
    std::vector<std::uint8_t> directory(std::size_t(count) * kEntrySize);
    // An archive without entries is valid and needs no read.
    bool read = directory.empty() ||
                ReadAt(fd, directory.data(), directory.size(), length - std::int64_t(directory.size()));
    ::close(fd);
    if (!read) {
        error = vl::FormatW(
            L"The directory of the archive '%s' (%i entries of %i bytes at the end of its %lld bytes) "
            L"cannot be read.",
            path.c_str(), count, int(kEntrySize), (long long)length);
        return false;
    }
    AddDirectory(directory.data(), std::size_t(count), length, archiveName, override);
    return true;
}
