#include "platform/AtomicFile.h"

#include "platform/CodePage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl {

namespace fs = std::filesystem;

namespace {

std::wstring SystemText(int code) { return Utf8ToWide(std::strerror(code)); }

std::wstring FailureText(const wchar_t* what, const fs::path& path, int code)
{
    // The path's own wide conversion throws on names that are not UTF-8; ours replaces such bytes.
    return std::wstring(L"Failed to ") + what + L" the file '" + Utf8ToWide(path.string()) + L"': " + SystemText(code);
}

fs::path SiblingName(const fs::path& target, const char* tag)
{
    std::string name = "." + target.filename().string() + tag + std::to_string(::getpid());
    return target.parent_path() / name;
}

bool WriteTemp(const fs::path& temp, const fs::path& target, const std::vector<std::uint8_t>& bytes,
               std::wstring* error)
{
    mode_t mode = 0644;
    struct stat info;
    if (::stat(target.c_str(), &info) == 0)
        mode = info.st_mode & 07777;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        if (error)
            *error = FailureText(L"write to", target, errno);
        return false;
    }
    std::size_t done = 0;
    int code = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            code = n < 0 ? errno : EIO;
            break;
        }
        done += std::size_t(n);
    }
    if (!code && ::fsync(fd) != 0)
        code = errno;
    if (::close(fd) != 0 && !code)
        code = errno;
    if (code) {
        ::unlink(temp.c_str());
        if (error)
            *error = FailureText(L"write to", target, code);
        return false;
    }
    return true;
}

void SyncFolder(const fs::path& folder)
{
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void AtomicFileSet::Add(const fs::path& target, std::vector<std::uint8_t> bytes)
{
    mFiles.push_back(File{target, std::move(bytes), {}, {}, false});
}

void AtomicFileSet::Add(const fs::path& target, const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    Add(target, std::vector<std::uint8_t>(p, p + size));
}

bool AtomicFileSet::Commit(std::wstring* error)
{
    // First every temporary: nothing has changed until all of them are on disk.
    for (std::size_t i = 0; i < mFiles.size(); ++i) {
        File& file = mFiles[i];
        file.temp = SiblingName(file.target, ".vltmp");
        if (!WriteTemp(file.temp, file.target, file.bytes, error)) {
            for (std::size_t j = 0; j < i; ++j)
                ::unlink(mFiles[j].temp.c_str());
            return false;
        }
    }
    // Then the renames. A hard link keeps each old file until the whole set is in place.
    std::size_t renamed = 0;
    int code = 0;
    for (; renamed < mFiles.size(); ++renamed) {
        File& file = mFiles[renamed];
        std::error_code ec;
        file.existed = fs::exists(file.target, ec);
        if (file.existed) {
            file.backup = SiblingName(file.target, ".vlbak");
            ::unlink(file.backup.c_str());
            if (::link(file.target.c_str(), file.backup.c_str()) != 0)
                file.backup.clear();
        }
        if (::rename(file.temp.c_str(), file.target.c_str()) != 0) {
            code = errno;
            break;
        }
    }
    if (code) {
        const File& failed = mFiles[renamed];
        if (error)
            *error = FailureText(L"write to", failed.target, code);
        for (std::size_t j = 0; j < renamed; ++j) {
            const File& file = mFiles[j];
            if (!file.backup.empty())
                ::rename(file.backup.c_str(), file.target.c_str());
            else if (!file.existed)
                ::unlink(file.target.c_str());
        }
        for (std::size_t j = renamed; j < mFiles.size(); ++j) {
            ::unlink(mFiles[j].temp.c_str());
            if (!mFiles[j].backup.empty())
                ::unlink(mFiles[j].backup.c_str());
        }
        return false;
    }
    for (const File& file : mFiles) {
        if (!file.backup.empty())
            ::unlink(file.backup.c_str());
        SyncFolder(file.target.parent_path());
    }
    mFiles.clear();
    return true;
}

bool WriteFileAtomic(const fs::path& target, const void* data, std::size_t size, std::wstring* error)
{
    AtomicFileSet set;
    set.Add(target, data, size);
    return set.Commit(error);
}

namespace {

// Reads the whole file into a byte container sized from the file's length, in one read where the system
// allows it; a file that grows while it is read, or has no length (a pipe), is read to its end all the same.
template <typename Container>
bool ReadWholeFileInto(const fs::path& path, Container& out, std::wstring* error)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = FailureText(L"open", path, errno);
        return false;
    }
    struct stat info;
    std::size_t expected = 0;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        expected = std::size_t(info.st_size);
    Container data;
    data.resize(expected + 1); // one byte more shows the end without another call
    std::size_t size = 0;
    int code = 0;
    for (;;) {
        if (size == data.size())
            data.resize(data.size() < 65536 ? 65536 : data.size() * 2);
        ssize_t n = ::read(fd, &data[size], data.size() - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            code = errno;
            break;
        }
        if (n == 0)
            break;
        size += std::size_t(n);
    }
    ::close(fd);
    if (code) {
        if (error)
            *error = FailureText(L"read from", path, code);
        return false;
    }
    data.resize(size);
    out = std::move(data);
    return true;
}

} // namespace

bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& bytes, std::wstring* error)
{
    return ReadWholeFileInto(path, bytes, error);
}

bool ReadWholeFile(const fs::path& path, std::string& text, std::wstring* error)
{
    return ReadWholeFileInto(path, text, error);
}

} // namespace vl
