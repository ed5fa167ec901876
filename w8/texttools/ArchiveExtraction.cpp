/*
 * Reads an archive's index into a list of entries and copies chosen ones out as files. Load has to
 * succeed before Extract has entries to work on. For each chosen position Extract first turns the
 * entry's name into a target path and only then copies its bytes, from one archive handle opened
 * for the whole run. The helpers report a failure as false with a reason, and Extract collects
 * these reasons and goes on with the next entry.
 */
#include "w8/texttools/ArchiveExtraction.h"

#include "platform/FormatW.h"
#include "platform/GamePath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kCopyPiece = 1u << 20;

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool Refuse(std::wstring* error, const std::wstring& reason) {
    if (error)
        *error = reason;
    return false;
}

std::wstring SystemError() {
    return vl::FormatW(L"%S", std::strerror(errno));
}

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file)
            std::fclose(file);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

// Builds the path part by part: entry Sounds\A.WAV of Data.slf becomes root/Data.slf/sounds/a.wav,
// where only the entry's own part is put in lower case. The target is assigned at the very end, so
// a refusal leaves it unchanged.
bool ExtractTargetPath(const fs::path& root, const std::wstring& archiveFileName,
                       const std::wstring& entryName, fs::path& target, std::wstring* error) {
    if (!vl::IsSafeName(archiveFileName))
        return Refuse(error, L"The archive name '" + archiveFileName + L"' cannot name a folder.");
    if (entryName.empty() || IsSeparator(entryName.front()))
        return Refuse(error, L"The entry name '" + entryName + L"' is empty or absolute.");
    if (IsSeparator(entryName.back()))
        return Refuse(error, L"The entry name '" + entryName + L"' names no file.");
    // Has to come before the loop, which drops only empty and "." parts and would append ".." like
    // any other name.
    if (!vl::IsConfinedRelativePath(entryName, error))
        return false;
    fs::path path = root / vl::WidePath(archiveFileName);
    std::wstring part;
    auto addPart = [&] {
        // Empty parts (doubled separators) and "." add nothing.
        if (!part.empty() && part != L".")
            path /= vl::WidePath(part);
    };
    for (wchar_t c : entryName) {
        if (IsSeparator(c)) {
            addPart();
            part.clear();
        } else {
            part.push_back(wchar_t(std::towlower(wint_t(c))));
        }
    }
    // A name ending in "." names the folder it is in (for "." alone, the archive's own folder), not a file.
    if (part == L".")
        return Refuse(error, L"The entry name '" + entryName + L"' names no file.");
    addPart();
    // A link planted in the extraction folder must not carry the entry out of it.
    if (!vl::FolderStaysBelowRoot(root, path.parent_path(), error))
        return false;
    target = path;
    return true;
}

bool CopyArchiveRange(std::FILE* archive, std::int64_t offset, std::int64_t size, const fs::path& target,
                      std::wstring* error) {
    if (!archive || offset < 0 || size < 0)
        return Refuse(error, L"The entry lies outside the archive.");
    if (fseeko(archive, off_t(offset), SEEK_SET) != 0)
        return Refuse(error, L"The archive cannot be read at the entry: " + SystemError());
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec)
        return Refuse(error, L"The folder '" + vl::PathText(target.parent_path()) + L"' cannot be made.");
    // Created exclusively: never through a link someone left there.
    fs::path temp = target;
    temp += ".vltmp";
    // The x mode below fails on an existing file, so a leftover from an earlier run is removed
    // first; its absence is no error.
    fs::remove(temp, ec);
    FilePtr out(std::fopen(temp.c_str(), "wbx"));
    if (!out)
        return Refuse(error, L"The file '" + vl::PathText(temp) + L"' cannot be created: " + SystemError());
    // Holds at most one piece: 2,500,000 bytes go as 1,048,576 twice and then 402,848. A size of 0
    // skips the loop and gives an empty file.
    std::vector<std::uint8_t> piece(std::size_t(std::min<std::int64_t>(size, kCopyPiece)));
    bool ok = true;
    for (std::int64_t left = size; left > 0 && ok;) {
        const std::size_t n = std::size_t(std::min<std::int64_t>(left, std::int64_t(piece.size())));
        // A short read, as when the entry runs past the archive's end, ends the copy as a failure.
        ok = std::fread(piece.data(), 1, n, archive) == n && std::fwrite(piece.data(), 1, n, out.get()) == n;
        left -= std::int64_t(n);
    }
    ok = ok && std::fflush(out.get()) == 0;
    // Closed even after a failure and before the rename, since closing can still report a failed
    // write; release() keeps the deleter from closing it again.
    ok = std::fclose(out.release()) == 0 && ok;
    if (ok) {
        // The temporary file lies in the target's own folder, so a rename is enough; until it
        // happens an older target keeps its contents.
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temp, ec);
        return Refuse(error, L"The file '" + vl::PathText(target) + L"' cannot be written.");
    }
    return true;
}

bool ArchiveViewerModel::Load(const std::wstring& archivePath, std::wstring& error) {
    m_archivePath = archivePath;
    // Cleared first, so a failed load does not leave the entries of the previous archive beside
    // the new path.
    m_entries.clear();
    SlfIndex index;
    if (!index.LoadFile(archivePath, archivePath, false, error))
        return false;
    m_entries.reserve(index.Size());
    for (const auto& [name, entry] : index.Entries())
        m_entries.push_back({name, entry.offset, entry.size});
    if (m_entries.empty()) {
        error = L"The file lists no entries.";
        return false;
    }
    return true;
}

std::wstring ArchiveViewerModel::ArchiveFileName() const {
    const std::size_t slash = m_archivePath.find_last_of(L"\\/");
    return slash == std::wstring::npos ? m_archivePath : m_archivePath.substr(slash + 1);
}

ArchiveEntryRow ArchiveViewerModel::Row(std::size_t index) const {
    ArchiveEntryRow row;
    if (index >= m_entries.size())
        return row;
    const Entry& e = m_entries[index];
    const std::size_t slash = e.name.find_last_of(L'\\');
    row.name = slash == std::wstring::npos ? e.name : e.name.substr(slash + 1);
    row.path = e.name;
    // Simply the last three characters, with no search for a dot: README gives DME, and a name of
    // three or fewer is taken whole.
    row.type = e.name.size() > 3 ? e.name.substr(e.name.size() - 3) : e.name;
    row.offset = vl::FormatW(L"0x%.8X", unsigned(e.offset));
    row.size = vl::FormatW(L"%i", e.size);
    return row;
}

ArchiveViewerModel::ExtractResult ArchiveViewerModel::Extract(const std::vector<int>& entries,
                                                              const fs::path& root,
                                                              const Progress& progress) const {
    ExtractResult result;
    result.selected = int(entries.size());
    FilePtr archive(std::fopen(vl::WidePath(m_archivePath).c_str(), "rb"));
    if (!archive) {
        result.failures.push_back(L"The archive '" + m_archivePath + L"' cannot be opened: " + SystemError());
        return result;
    }
    for (int i : entries) {
        // A position outside the list is passed over without a failure text, yet it is still
        // counted in selected.
        if (i < 0 || std::size_t(i) >= m_entries.size())
            continue;
        const Entry& e = m_entries[std::size_t(i)];
        fs::path target;
        std::wstring why;
        if (!ExtractTargetPath(root, ArchiveFileName(), e.name, target, &why) ||
            !CopyArchiveRange(archive.get(), e.offset, e.size, target, &why)) {
            result.failures.push_back(why);
            continue;
        }
        ++result.written;
        if (progress)
            progress(result.written);
    }
    return result;
}
