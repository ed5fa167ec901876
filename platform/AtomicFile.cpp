#include "platform/AtomicFile.h"

#include "platform/CodePage.h"
#include "platform/GamePath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace vl {

namespace fs = std::filesystem;

namespace {

std::wstring SystemText(int code) {
    return Utf8ToWide(std::strerror(code));
}

std::wstring FailureText(const wchar_t* what, const fs::path& path, int code) {
    // The path's own wide conversion throws on names that are not UTF-8; ours replaces such bytes.
    return std::wstring(L"Failed to ") + what + L" the file '" + Utf8ToWide(path.string()) + L"': " +
           SystemText(code);
}

// Where the last part of a path starts: the name a step looks up in the folder the commit holds open.
std::size_t LeafStart(const std::string& text) {
    const std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

const char* Leaf(const std::string& text) {
    return text.c_str() + LeafStart(text);
}

const char* Leaf(const fs::path& path) {
    return Leaf(path.native());
}

// The number of this process, asked of the system once (and again in a forked child): every commit names
// its temporaries with it, and a save that needs none should not pay a system call for it.
pid_t OurProcessId() {
    static std::atomic<pid_t> known{0};
    static std::once_flag forks;
    std::call_once(forks, [] { ::pthread_atfork(nullptr, nullptr, [] { known.store(0); }); });
    pid_t pid = known.load(std::memory_order_relaxed);
    if (pid == 0) {
        pid = ::getpid();
        known.store(pid, std::memory_order_relaxed);
    }
    return pid;
}

std::string OurProcessIdText() {
    return std::to_string(OurProcessId());
}

// A name of our own beside target: "." + its name + tag + pid, in its folder. Built as text: the steps
// look up only its last part, and a path object would take every part of it apart again.
std::string SiblingName(const fs::path& target, const char* tag, const std::string& pid) {
    const std::string& text = target.native();
    const std::size_t leaf = LeafStart(text);
    std::string name;
    name.reserve(text.size() + std::strlen(tag) + pid.size() + 1);
    name.append(text, 0, leaf).append(1, '.').append(text, leaf).append(tag).append(pid);
    return name;
}

std::string SiblingName(const fs::path& target, const char* tag) {
    return SiblingName(target, tag, OurProcessIdText());
}

AtomicFileFault& FaultHook() {
    static AtomicFileFault hook;
    return hook;
}

int InjectedFault(AtomicFileStep step, const fs::path& target) {
    return FaultHook() ? FaultHook()(step, target) : 0;
}

// One read, tried again when a signal cut it short: the bytes read, 0 at the end, -1 with errno set.
ssize_t ReadSome(int fd, void* into, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, into, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

int WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += std::size_t(n);
    }
    return 0;
}

using Pieces = std::span<const std::span<const std::uint8_t>>;

// The pieces one after the other, many to a call.
int WritePieces(int fd, Pieces pieces) {
    constexpr std::size_t kMostPerCall = 512;
    std::vector<iovec> vectors;
    std::size_t next = 0, skip = 0; // the first piece not yet written whole, and its bytes written
    while (next < pieces.size()) {
        vectors.clear();
        for (std::size_t i = next; i < pieces.size() && vectors.size() < kMostPerCall; ++i) {
            const std::size_t from = i == next ? skip : 0;
            if (pieces[i].size() > from)
                vectors.push_back(
                    {const_cast<std::uint8_t*>(pieces[i].data() + from), pieces[i].size() - from});
        }
        if (vectors.empty())
            break;
        ssize_t n = ::writev(fd, vectors.data(), int(vectors.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        // Past the pieces written whole, into the one written in part.
        auto left = std::size_t(n);
        while (next < pieces.size() && left >= pieces[next].size() - skip) {
            left -= pieces[next].size() - skip;
            skip = 0;
            ++next;
        }
        skip += left;
    }
    return 0;
}

// The inode number of an open file (0 when the system cannot tell).
std::uint64_t InodeOfOpen(int fd) {
    struct stat info;
    return ::fstat(fd, &info) == 0 ? std::uint64_t(info.st_ino) : 0;
}

// Makes a file of our own beside a target (in its open folder): any earlier file of that name (ours from
// a crashed run, or a link someone planted) is removed, and the new one is created exclusively, so a
// write never goes through a link. Returns the descriptor, or -1 with errno set.
int CreateOwnFile(int folder, const char* name, mode_t mode) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(folder, name, kFlags, mode);
    if (fd < 0 && errno == EEXIST) {
        ::unlinkat(folder, name, 0);
        fd = ::openat(folder, name, kFlags, mode);
    }
    return fd;
}

// Finishes a file made by CreateOwnFile: flushed and closed; removed again on failure. Returns the first
// error (code, if already set).
int FinishOwnFile(int fd, int folder, const char* name, int code) {
    if (!code && ::fsync(fd) != 0)
        code = errno;
    if (::close(fd) != 0 && !code)
        code = errno;
    if (code)
        ::unlinkat(folder, name, 0);
    return code;
}

// What a save learns of the file it replaces, in one look where it is not a link: the mode its new
// contents get and whether it is a regular file (both of what a link points to, as ever), and its inode
// number for a set's record (0: no file; of a link, the link's own, which is what a rename replaces).
struct TargetInfo {
    mode_t mode = 0644;
    bool found = false; // a file (or a link to one) is there, whose mode the new contents take
    bool regular = false;
    std::uint64_t inode = 0;
};

TargetInfo LookAt(int folder, const char* name) {
    TargetInfo target;
    struct stat info;
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return target;
    target.inode = std::uint64_t(info.st_ino);
    if (S_ISLNK(info.st_mode) && ::fstatat(folder, name, &info, 0) != 0)
        return target; // a link to nothing
    target.mode = info.st_mode & 07777;
    target.found = true;
    target.regular = S_ISREG(info.st_mode);
    return target;
}

// OpenKeptFile's mode for a file that takes no mode of another: made new, it gets 0644 less the umask, as
// any new file; kept, it keeps its own.
constexpr mode_t kAnyMode = mode_t(-1);

// The user this program runs as, which it never changes: asked of the system once.
uid_t OurUserId() {
    static const uid_t user = ::geteuid();
    return user;
}

// Opens the previous version kept beside a file to write the file's next contents into it: given mode,
// and locked against another program saving the same file at the same time. Its old contents stay until
// they are written over (size gets their length, which the caller cuts the file to its new length from):
// writing over blocks the file already has neither frees nor allocates any, which costs a save more than
// the writing itself. The first time it is made by the same call that opens it later on (size is then 0,
// as it is for an empty one kept: either way the caller takes its name for new). Only a plain file of ours
// with no other name is reused (never through a link, so no other file is changed); anything else of that
// name is replaced by a new file, made exclusively (size is then -1). inode gets the file's number. -1 when
// that fails or another save holds it.
int OpenKeptFile(int folder, const char* name, mode_t mode, off_t& size, std::uint64_t& inode) {
    size = -1;
    const mode_t made = mode == kAnyMode ? 0644 : mode;
    int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, made);
    if (fd >= 0) {
        struct stat info;
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
            info.st_uid == OurUserId()) {
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd);
                return -1;
            }
            if (mode == kAnyMode || (info.st_mode & 07777) == mode || ::fchmod(fd, mode) == 0) {
                size = info.st_size;
                inode = std::uint64_t(info.st_ino);
                return fd;
            }
        }
        ::close(fd);
    }
    size = -1;
    fd = CreateOwnFile(folder, name, made);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    inode = fd >= 0 ? InodeOfOpen(fd) : 0;
    return fd;
}

// StartTemp's answer when a previous version cannot be reused: the file goes through a temporary instead.
constexpr int kNotKept = -1;

// What StartTemp found and made, for the set's record and its flushes.
struct StagedFile {
    bool regular = false; // the target is a regular file
    bool made = false;    // a new name was made in the folder, which only a flush of the folder makes durable
    std::uint64_t before = 0; // the target's inode number (0: none)
    std::uint64_t after = 0;  // that of the file the new contents wait in (only when others)
};

// Writes a temporary (or, with kept, into the target's previous version); with others (more files are
// written before the first is flushed) it starts its writing to disk without waiting for it, so that the
// disk takes them together. fd stays open for FinishOwnFile (-1 when the file could not be made). staged
// (when given) gets what the set's record needs: a temporary's name is always new, a previous version's
// the first time.
int StartTemp(int folder, const char* temp, const fs::path& target, Pieces pieces, int& fd, bool others,
              bool kept = false, StagedFile* staged = nullptr) {
    fd = -1;
    if (int code = InjectedFault(AtomicFileStep::WriteTemp, target))
        return code;
    const TargetInfo replaced = LookAt(folder, Leaf(target));
    off_t old = -1; // the length of what a reused previous version held
    std::uint64_t inode = 0;
    fd = kept ? OpenKeptFile(folder, temp, replaced.found ? replaced.mode : kAnyMode, old, inode)
              : CreateOwnFile(folder, temp, replaced.mode);
    if (fd < 0)
        return kept ? kNotKept : errno;
    if (staged) {
        staged->regular = replaced.regular;
        staged->made = old <= 0;
        staged->before = replaced.inode;
        staged->after = kept || !others ? inode : InodeOfOpen(fd);
    }
    int code =
        pieces.size() == 1 ? WriteAll(fd, pieces[0].data(), pieces[0].size()) : WritePieces(fd, pieces);
    off_t size = 0;
    for (const std::span<const std::uint8_t> piece : pieces)
        size += off_t(piece.size());
    if (!code && old > size && ::ftruncate(fd, size) != 0) // the end of the longer old contents goes
        code = errno;
#ifdef __linux__
    if (!code && others)
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); // a hint: the fsync that follows is what counts
#endif
    return code;
}

// A copy of target as backup, for file systems that refuse hard links.
int CopyBackup(int folder, const fs::path& target, const char* backup) {
    if (int code = InjectedFault(AtomicFileStep::CopyBackup, target))
        return code;
    int in = ::openat(folder, Leaf(target), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    int out = CreateOwnFile(folder, backup, LookAt(folder, Leaf(target)).mode);
    if (out < 0) {
        int code = errno;
        ::close(in);
        return code;
    }
    std::uint8_t chunk[65536];
    int code = 0;
    for (;;) {
        const ssize_t n = ReadSome(in, chunk, sizeof chunk);
        if (n <= 0) {
            code = n < 0 ? errno : 0;
            break;
        }
        if ((code = WriteAll(out, chunk, std::size_t(n))) != 0)
            break;
    }
    ::close(in);
    return FinishOwnFile(out, folder, backup, code);
}

// Keeps target aside as backup; ENOENT when there is no target to keep.
int KeepBackup(int folder, const fs::path& target, const char* backup) {
    // A file already of the backup's name (left by a crashed run) is removed first.
    int code = InjectedFault(AtomicFileStep::LinkBackup, target);
    if (!code && ::linkat(folder, Leaf(target), folder, backup, 0) != 0) {
        code = errno;
        if (code == EEXIST) {
            ::unlinkat(folder, backup, 0);
            code = ::linkat(folder, Leaf(target), folder, backup, 0) != 0 ? errno : 0;
        }
    }
    return code && code != ENOENT ? CopyBackup(folder, target, backup) : code;
}

int RenameStep(AtomicFileStep step, int folder, const fs::path& target, const char* from, const char* to) {
    if (int code = InjectedFault(step, target))
        return code;
    return ::renameat(folder, from, folder, to) == 0 ? 0 : errno;
}

// Flushes a folder, which makes the renames in it durable; the system's error, or 0. A folder we may not
// list cannot be flushed and is left out, as a commit leaves it out.
int SyncFolderNow(const std::string& folder) {
    const std::string path = folder.empty() ? "." : folder;
    if (int code = InjectedFault(AtomicFileStep::FlushFolder, fs::path(path)))
        return code;
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES ? 0 : errno;
    const int code = ::fsync(fd) != 0 ? errno : 0;
    ::close(fd);
    return code;
}

struct SyncBatch {
    int depth = 0;
    std::vector<std::string> folders; // waiting for their flush
};
thread_local SyncBatch tSyncBatch;

// Leaves a folder's flush to the batch, each folder once: the files of a set, and the commits of a batch,
// usually share one.
void QueueFolderSync(const std::string& folder) {
    std::vector<std::string>& waiting = tSyncBatch.folders;
    if (std::find(waiting.begin(), waiting.end(), folder) == waiting.end())
        waiting.push_back(folder);
}

std::wstring Quoted(const std::string& path) {
    return L"'" + Utf8ToWide(path) + L"'";
}

} // namespace

// The folders of one commit, each opened once for its steps and closed at the end.
class CommitFolders {
public:
    CommitFolders() = default;
    CommitFolders(const CommitFolders&) = delete;
    CommitFolders& operator=(const CommitFolders&) = delete;
    ~CommitFolders() {
        for (const Folder& folder : m_folders)
            ::close(folder.fd);
    }

    // The descriptor of target's folder, or -1 with errno set.
    int Of(const fs::path& target) {
        const std::string& text = target.native();
        const std::size_t leaf = LeafStart(text);
        const std::string_view path = leaf == 0   ? "."
                                      : leaf == 1 ? "/"
                                                  : std::string_view(text).substr(0, leaf - 1);
        for (const Folder& folder : m_folders)
            if (folder.path == path)
                return folder.fd;
        std::string name(path);
        bool readable = true;
        int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 && errno == EACCES) {
            // A folder we may write in but not list: its steps still work, only its flush is left out.
            readable = false;
            fd = ::open(name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        if (fd >= 0)
            m_folders.push_back({std::move(name), fd, readable, false});
        return fd;
    }
    // A rename happened in the folder of fd.
    void Changed(int fd) {
        for (Folder& folder : m_folders)
            if (folder.fd == fd)
                folder.changed = true;
    }
    // Flushes every changed folder once, which makes its renames durable; within a FolderSyncBatch the
    // batch flushes them instead, unless now says they must be on disk before the next step. Returns the
    // first error of a flush; failed (when given) gets the descriptor of each folder that failed.
    int SyncChanged(bool now = false, std::vector<int>* failed = nullptr) {
        int code = 0;
        for (Folder& folder : m_folders) {
            if (!folder.changed)
                continue;
            folder.changed = false;
            if (tSyncBatch.depth > 0 && !now) {
                QueueFolderSync(folder.path);
                continue;
            }
            int error = InjectedFault(AtomicFileStep::FlushFolder, fs::path(folder.path));
            if (!error && folder.readable && ::fsync(folder.fd) != 0)
                error = errno;
            if (!error)
                continue;
            code = code ? code : error;
            if (failed)
                failed->push_back(folder.fd);
        }
        return code;
    }

private:
    struct Folder {
        std::string path;
        int fd = -1;
        bool readable = false; // opened for reading, which a flush needs
        bool changed = false;
    };
    std::vector<Folder> m_folders;
};

void SetAtomicFileFaultForTesting(AtomicFileFault fault) {
    FaultHook() = std::move(fault);
}

void AtomicFileSet::Add(const fs::path& target, std::vector<std::uint8_t> bytes) {
    m_files.push_back(File{target, std::move(bytes), {}, {}, false, nullptr, 0, {}});
    m_files.back().data = m_files.back().bytes.data(); // moving the vector later keeps its buffer
    m_files.back().size = m_files.back().bytes.size();
}

void AtomicFileSet::AddBorrowed(const fs::path& target, const void* data, std::size_t size) {
    m_files.push_back(File{target, {}, {}, {}, false, nullptr, 0, {}});
    m_files.back().data = static_cast<const std::uint8_t*>(data);
    m_files.back().size = size;
}

void AtomicFileSet::AddPiecesBorrowed(const fs::path& target,
                                      std::vector<std::span<const std::uint8_t>> pieces) {
    m_files.push_back(File{target, {}, {}, {}, false, nullptr, 0, {}});
    m_files.back().pieces = std::move(pieces);
}

void AtomicFileSet::Add(const fs::path& target, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    Add(target, std::vector<std::uint8_t>(p, p + size));
}

bool AtomicFileSet::StartTemporaries(CommitFolders& folders, const std::string& pid, std::wstring* error) {
    int code = 0;
    std::size_t failed = m_files.size();
    for (std::size_t i = 0; i < m_files.size() && !code; ++i) {
        File& file = m_files[i];
        file.folder = folders.Of(file.target);
        if (file.folder < 0) {
            code = errno;
            failed = i;
            break;
        }
        const std::span<const std::uint8_t> whole(file.data, file.size);
        const Pieces pieces = file.pieces.empty() ? Pieces(&whole, 1) : Pieces(file.pieces);
        StagedFile staged;
        if (m_keep) {
            file.temp = SiblingName(file.target, ".vlprev", std::string());
            code = StartTemp(file.folder, Leaf(file.temp), file.target, pieces, file.fd, m_files.size() > 1,
                             true, &staged);
            file.kept = code != kNotKept;
        }
        if (!file.kept) {
            file.temp = SiblingName(file.target, ".vltmp", pid);
            code = StartTemp(file.folder, Leaf(file.temp), file.target, pieces, file.fd, m_files.size() > 1,
                             false, &staged);
        }
        file.regular = staged.regular;
        file.made = staged.made;
        file.before = staged.before;
        file.after = staged.after;
        if (code)
            failed = i;
    }
    if (!code)
        return true;
    DropTemporaries(failed, code, error);
    return false;
}

bool AtomicFileSet::FlushTemporaries(std::wstring* error) {
    int code = 0;
    std::size_t failed = m_files.size();
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        File& file = m_files[i];
        if (file.fd < 0)
            continue;
        int finished = 0;
        if (file.kept) { // flushed, and held (with its lock) until the commit ends
            if (!code && ::fsync(file.fd) != 0)
                finished = errno;
        } else {
            finished = FinishOwnFile(file.fd, file.folder, Leaf(file.temp), code);
            file.fd = -1;
        }
        if (finished && !code) {
            code = finished;
            failed = i;
        }
    }
    if (!code)
        return true;
    DropTemporaries(failed, code, error);
    return false;
}

void AtomicFileSet::DropTemporaries(std::size_t failed, int code, std::wstring* error) {
    if (error)
        *error = FailureText(L"write to", m_files[failed].target, code);
    m_failed = m_files[failed].target;
    for (File& file : m_files)
        if (!file.temp.empty() && file.folder >= 0)
            ::unlinkat(file.folder, Leaf(file.temp), 0);
    CloseKeptFiles();
}

void AtomicFileSet::CloseKeptFiles() {
    for (File& file : m_files)
        if (file.fd >= 0) {
            ::close(file.fd);
            file.fd = -1;
        }
    if (m_recordFd >= 0) {
        ::close(m_recordFd);
        m_recordFd = -1;
    }
}

bool AtomicFileSet::KeepBackups(const std::string& pid, std::wstring* error) {
    // The last file needs no way back: its rename is the last step, which replaces it whole or not at
    // all, so a set of one file keeps no backup. Only a backup of its name left by a crashed run goes.
    if (m_files.empty() || m_keep)
        return true; // a set keeping previous versions keeps its old files as it exchanges them
    ::unlinkat(m_files.back().folder, Leaf(SiblingName(m_files.back().target, ".vlbak", pid)), 0);
    for (std::size_t i = 0; i + 1 < m_files.size(); ++i) {
        File& file = m_files[i];
        file.backup = SiblingName(file.target, ".vlbak", pid);
        const int code = KeepBackup(file.folder, file.target, Leaf(file.backup));
        file.existed = code != ENOENT; // no file yet: nothing to keep, and a failure removes the new one
        if (!file.existed)
            file.backup.clear();
        else if (code) {
            // Without a way back the set is not started: nothing has changed yet.
            if (error)
                *error = FailureText(L"keep a copy of", file.target, code) +
                         L"\nNo file was changed, because a failure later on could not be undone.";
            file.backup.clear();
            m_failed = file.target;
            RemoveLeftovers(0);
            return false;
        }
    }
    return true;
}

namespace {

// A set's record: "vorlane file set <pid>", then a line per file in the order the files are replaced:
// how its new contents wait beside it ('p' in its previous version, 't' in a temporary), the inode
// numbers of the file before and after the save (0 before: there was no file) and of the backup kept of
// it (0: none, or not yet), and its path relative to the record's folder. The inode numbers tell, after a
// crash, which files were replaced already: a rename or an exchange moves a file under another name without
// changing its number.
constexpr char kRecordHeader[] = "vorlane file set ";
// What the record of a set that keeps previous versions holds once the set is done: it stays beside the
// first file (its name is then on disk already) and the next save writes over it. A record of a set done
// is no set to settle: it names no process. A line per file follows, in the order of the set: its size,
// a hash of its bytes (16 hexadecimal digits, WordsHash) and its path relative to the record's folder.
// Records of earlier versions begin with kSettledRecordByBytes and hash with BytesHash; the oldest have
// no lines at all.
constexpr char kSettledRecord[] = "vorlane file set settled, hashed by words\n";
constexpr char kSettledRecordByBytes[] = "vorlane file set settled\n";

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull, kFnvPrime = 1099511628211ull;

// FNV-1a over 64 bits, a byte at a time: what earlier records hold.
struct BytesHash {
    std::uint64_t value = kFnvOffset;
    void Add(std::span<const std::uint8_t> bytes) {
        for (const std::uint8_t byte : bytes)
            value = (value ^ byte) * kFnvPrime;
    }
};

// The same step over 8-byte words, in four lanes that take 32 bytes at a time side by side, the lanes
// then folded into one value with the length and the last bytes that fill no block: about a tenth of the
// time of a byte at a time (which cost a save of texts a third of the CPU time of writing and flushing
// them), and still any change of a few bytes shows. Bytes added in pieces hash as the same bytes added at
// once.
class WordsHash {
public:
    void Add(std::span<const std::uint8_t> bytes) {
        if (bytes.empty())
            return; // an empty file's bytes may have no address, which no copy may be handed
        m_size += bytes.size();
        if (m_pending > 0) { // a block begun by the last piece
            const std::size_t take = std::min(bytes.size(), kBlock - m_pending);
            std::memcpy(m_block + m_pending, bytes.data(), take);
            m_pending += take;
            bytes = bytes.subspan(take);
            if (m_pending < kBlock)
                return;
            Step(m_block);
            m_pending = 0;
        }
        for (; bytes.size() >= kBlock; bytes = bytes.subspan(kBlock))
            Step(bytes.data());
        std::memcpy(m_block, bytes.data(), bytes.size());
        m_pending = bytes.size();
    }
    std::uint64_t Value() const {
        std::uint64_t value = (kFnvOffset ^ m_size) * kFnvPrime;
        for (const std::uint64_t lane : m_lanes)
            value = (value ^ lane) * kFnvPrime;
        for (std::size_t i = 0; i < m_pending; ++i)
            value = (value ^ m_block[i]) * kFnvPrime;
        return value;
    }

private:
    static constexpr std::size_t kBlock = 32;
    void Step(const std::uint8_t* block) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            std::uint64_t word;
            std::memcpy(&word, block + 8 * lane, 8);
            m_lanes[lane] = (m_lanes[lane] ^ word) * kFnvPrime;
        }
    }
    std::uint64_t m_lanes[4] = {kFnvOffset, kFnvOffset + 1, kFnvOffset + 2, kFnvOffset + 3};
    std::uint8_t m_block[kBlock] = {};
    std::size_t m_pending = 0;
    std::uint64_t m_size = 0;
};

std::uint64_t InodeAt(int folder, const char* name) {
    struct stat info;
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 ? std::uint64_t(info.st_ino) : 0;
}

std::string FolderOf(const std::string& target) {
    const std::size_t leaf = LeafStart(target);
    return leaf == 0 ? std::string(".") : leaf == 1 ? std::string("/") : target.substr(0, leaf - 1);
}

} // namespace

std::string AtomicFileSet::RelativeName(const File& file) const {
    return file.target.lexically_relative(fs::path(FolderOf(m_files.front().target.native()))).native();
}

bool AtomicFileSet::WriteRecord(const std::string& pid, std::wstring* error) {
    const File& first = m_files.front();
    std::string text = kRecordHeader + pid + "\n";
    int code = InjectedFault(AtomicFileStep::Intent, first.target);
    for (const File& file : m_files) {
        const std::string relative = RelativeName(file);
        if (relative.empty() || relative.find('\n') != std::string::npos)
            code = code ? code : EINVAL; // a name the record cannot hold
        const std::uint64_t backup = file.backup.empty() ? 0 : InodeAt(file.folder, Leaf(file.backup));
        text += std::string(file.kept ? "p " : "t ") + std::to_string(file.before) + " " +
                std::to_string(file.after) + " " + std::to_string(backup) + " " + relative + "\n";
    }
    m_record = SiblingName(first.target, ".vlset", std::string());
    m_recordFolder = first.folder;
    if (!code) {
        // A set that keeps previous versions writes over the record its last save settled, as over them.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        off_t old = -1;
        std::uint64_t inode = 0;
        m_recordFd = m_keep ? OpenKeptFile(first.folder, Leaf(m_record), kAnyMode, old, inode)
                            : CreateOwnFile(first.folder, Leaf(m_record), 0644);
        m_recordMade = old <= 0;
        if (m_recordFd < 0)
            code = errno ? errno : EAGAIN;
        else
            code = WriteAll(m_recordFd, bytes, text.size());
        if (!code && old > off_t(text.size()) && ::ftruncate(m_recordFd, off_t(text.size())) != 0)
            code = errno;
        m_recordSize = text.size();
#ifdef __linux__
        if (!code) // a hint, as for the files: it goes to disk with them, and FlushRecord waits for it
            ::sync_file_range(m_recordFd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    }
    return code == 0 || RecordFailed(code, m_recordFd >= 0, error);
}

bool AtomicFileSet::FlushRecord(CommitFolders& folders, std::wstring* error) {
    // The record must be on disk before the first file is replaced, and with it every name the set made
    // (the folder of a set whose record and previous versions were there already is left as it is).
    int code = ::fsync(m_recordFd) != 0 ? errno : 0;
    if (!m_keep) { // a set that keeps previous versions holds its record (with its lock) until it is done
        if (::close(m_recordFd) != 0 && !code)
            code = errno;
        m_recordFd = -1;
    }
    if (!code) {
        for (const File& file : m_files)
            if (file.made)
                folders.Changed(file.folder);
        if (m_recordMade)
            folders.Changed(m_recordFolder);
        code = folders.SyncChanged(true);
    }
    return code == 0 || RecordFailed(code, true, error);
}

// remove: the record was made or opened by this save (not one another save holds, nor none at all).
bool AtomicFileSet::RecordFailed(int code, bool remove, std::wstring* error) {
    if (remove)
        ::unlinkat(m_recordFolder, Leaf(m_record), 0);
    m_failed = m_files.front().target;
    if (error)
        *error = FailureText(L"write to", fs::path(m_record), code) + L"\nNo file was changed.";
    m_record.clear();
    return false;
}

void AtomicFileSet::RemoveRecord(bool done) {
    if (m_record.empty())
        return;
    InjectedFault(AtomicFileStep::Settle, m_files.front().target);
    // After a set done, marked settled in place, without a flush: should a crash take the mark back, the
    // record it leaves names files that are all replaced, which the next load finds whole and removes the
    // record. A set taken back leaves nothing.
    std::string settled;
    if (done && m_recordFd >= 0) {
        settled = kSettledRecord;
        for (const File& file : m_files) {
            const std::span<const std::uint8_t> whole(file.data, file.size);
            const Pieces pieces = file.pieces.empty() ? Pieces(&whole, 1) : Pieces(file.pieces);
            WordsHash hash;
            std::uint64_t size = 0;
            for (const auto& piece : pieces) {
                hash.Add(piece);
                size += piece.size();
            }
            char numbers[48];
            std::snprintf(numbers, sizeof numbers, "%llu %016llx ", static_cast<unsigned long long>(size),
                          static_cast<unsigned long long>(hash.Value()));
            settled += numbers + RelativeName(file) + "\n";
        }
    }
    // Cut to its length only when the record of the set under way was longer: cutting a file to the
    // length it has is no free call (the file system walks its blocks as for any cut).
    if (settled.empty() ||
        ::pwrite(m_recordFd, settled.data(), settled.size(), 0) != ssize_t(settled.size()) ||
        (settled.size() < m_recordSize && ::ftruncate(m_recordFd, off_t(settled.size())) != 0))
        ::unlinkat(m_recordFolder, Leaf(m_record), 0);
    if (m_recordFd >= 0) {
        ::close(m_recordFd);
        m_recordFd = -1;
    }
    m_record.clear();
}

std::wstring AtomicFileSet::RollBack(std::size_t renamed) {
    std::wstring left;
    for (std::size_t j = 0; j < renamed; ++j) {
        File& file = m_files[j];
        if (file.existed) {
            if (RenameStep(AtomicFileStep::Restore, file.folder, file.target, Leaf(file.backup),
                           Leaf(file.target)) == 0) {
                file.backup.clear();
                continue;
            }
            left += L"\n" + Quoted(file.target.native()) + L" is new; its earlier contents are kept in " +
                    Quoted(file.backup) + L".";
            file.backup.clear(); // kept for the user: not removed with the leftovers
        } else if (::unlinkat(file.folder, Leaf(file.target), 0) != 0) {
            left += L"\n" + Quoted(file.target.native()) + L" is new; there was no earlier file.";
        }
    }
    return left;
}

void AtomicFileSet::RemoveLeftovers(std::size_t from, bool done) {
    for (std::size_t j = from; j < m_files.size(); ++j)
        ::unlinkat(m_files[j].folder, Leaf(m_files[j].temp), 0);
    for (File& file : m_files)
        if (!file.backup.empty()) {
            int code = InjectedFault(AtomicFileStep::RemoveBackup, file.target);
            if (!code && ::unlinkat(file.folder, Leaf(file.backup), 0) != 0 && errno != ENOENT)
                code = errno;
            // The set is saved all the same; the copy is of no use any more and goes with a later save of
            // the file or the next load of its folder, but it should not sit there unmentioned.
            if (code && done)
                m_notice += (m_notice.empty() ? L"" : L"\n") + Quoted(file.target.native()) +
                            L" was saved, but the copy of its earlier contents " + Quoted(file.backup) +
                            L" could not be removed: " + SystemText(code) +
                            L". It goes with a later save of the file, or when its folder is next opened.";
            file.backup.clear();
        }
}

int AtomicFileSet::SwapOrRename(File& file, bool last, const std::string& pid) {
    const char* temp = Leaf(file.temp);
    const char* target = Leaf(file.target);
    // The last file needs no way back, and the others were kept before; a previous version is always
    // exchanged, to stay beside its file.
    if (!m_keep || (last && !file.kept))
        return RenameStep(AtomicFileStep::Rename, file.folder, file.target, temp, target);
    // Only a regular file is swapped: anything else in its place is kept aside as in any set.
    int code = file.regular ? InjectedFault(AtomicFileStep::Rename, file.target) : EINVAL;
    if (!code)
        code = InjectedFault(AtomicFileStep::Swap, file.target);
    if (!code && ::renameat2(file.folder, temp, file.folder, target, RENAME_EXCHANGE) != 0)
        code = errno;
    if (!code) {
        file.existed = true;
        file.backup = file.temp; // now the old file
        return 0;
    }
    if (code != ENOENT && code != EINVAL && code != ENOSYS && code != EOPNOTSUPP)
        return code;
    // Gone meanwhile, not a regular file, or a file system that cannot swap: kept aside, then renamed.
    file.backup = SiblingName(file.target, ".vlbak", pid);
    code = KeepBackup(file.folder, file.target, Leaf(file.backup));
    file.existed = code != ENOENT;
    if (!file.existed || code)
        file.backup.clear();
    if (code && code != ENOENT)
        return code;
    return RenameStep(AtomicFileStep::Rename, file.folder, file.target, temp, target);
}

bool AtomicFileSet::Commit(std::wstring* error) {
    ForgetFolderListings(); // the folders are about to change
    m_failed.clear();
    m_leftMixed = false;
    m_notice.clear();
    CommitFolders folders;
    const std::string pid = OurProcessIdText();
    // First every temporary, every backup and the set's record: nothing has changed until all of them
    // are on disk. All are written before the first is flushed, so that the disk takes them together and
    // the folder's new names (on a first save, those of the previous versions and of the record) go to
    // it once, with the first flush, rather than again with each.
    if (!StartTemporaries(folders, pid, error))
        return false;
    const bool several = m_files.size() > 1;
    if (!KeepBackups(pid, error) || (several && !WriteRecord(pid, error)) || !FlushTemporaries(error) ||
        (several && !FlushRecord(folders, error))) {
        if (!m_record.empty()) { // written, but a file of the set could not be flushed
            ::unlinkat(m_recordFolder, Leaf(m_record), 0);
            m_record.clear();
        }
        RemoveLeftovers(0);
        CloseKeptFiles();
        return false;
    }
    std::size_t renamed = 0;
    int code = 0;
    for (; renamed < m_files.size() && !code; ++renamed) {
        File& file = m_files[renamed];
        if (!(code = SwapOrRename(file, renamed + 1 == m_files.size(), pid)))
            folders.Changed(file.folder);
    }
    if (code) {
        --renamed;
        std::wstring message = FailureText(L"write to", m_files[renamed].target, code);
        std::wstring left = RollBack(renamed);
        m_failed = m_files[renamed].target;
        m_leftMixed = !left.empty();
        if (!left.empty())
            message += L"\nThe files saved with it could not all be put back, so these files no longer "
                       L"match each other:" +
                       left + L"\nThe next time they are opened, this save is finished or undone.";
        else
            RemoveRecord(false); // all old again
        if (error)
            *error = message;
        RemoveLeftovers(renamed);
        CloseKeptFiles();
        m_record.clear();
        return false;
    }
    // The record goes only once every file of the set is on disk (each folder of the set flushed once).
    int synced = 0;
    if (!m_record.empty()) {
        if ((synced = folders.SyncChanged(true)) == 0)
            RemoveRecord(true);
        m_record.clear(); // else kept: the next load sees the set whole, or finishes it
    } else {
        synced = folders.SyncChanged();
    }
    for (File& file : m_files)
        if (file.kept && file.backup == file.temp)
            file.backup.clear(); // the previous version stays beside its file
    RemoveLeftovers(m_files.size(), true);
    CloseKeptFiles();
    if (synced) {
        // The new files are in place, but a crash could still take them back: the save is not reported
        // as done, so its changes stay to be saved again.
        m_failed = m_files.front().target;
        m_leftMixed = true; // new files, not known to be durable
        if (error)
            *error = FailureText(L"flush the folder of", m_failed, synced) +
                     L"\nThe files were written, but a crash now could still lose them.";
        m_files.clear();
        return false;
    }
    m_files.clear();
    return true;
}

std::size_t AtomicFileBatch::Add(const fs::path& target, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    File file;
    file.target = target;
    file.bytes.assign(p, p + size);
    file.data = file.bytes.data(); // moving the vector later keeps its buffer
    file.size = size;
    m_files.push_back(std::move(file));
    return m_files.size() - 1;
}

std::size_t AtomicFileBatch::AddBorrowed(const fs::path& target, const void* data, std::size_t size) {
    File file;
    file.target = target;
    file.data = static_cast<const std::uint8_t*>(data);
    file.size = size;
    m_files.push_back(std::move(file));
    return m_files.size() - 1;
}

const std::wstring& AtomicFileBatch::Error(std::size_t file) const {
    static const std::wstring kNone;
    return file < m_files.size() ? m_files[file].error : kNone;
}

bool AtomicFileBatch::CommitSets() {
    m_notice.clear();
    std::vector<bool> taken(m_files.size());
    bool all = true;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        if (taken[i])
            continue;
        const std::string folder = FolderOf(m_files[i].target.native());
        AtomicFileSet set;
        std::vector<std::size_t> members;
        for (std::size_t j = i; j < m_files.size(); ++j)
            if (!taken[j] && FolderOf(m_files[j].target.native()) == folder) {
                set.AddBorrowed(m_files[j].target, m_files[j].data, m_files[j].size);
                members.push_back(j);
                taken[j] = true;
            }
        std::wstring error;
        const bool ok = set.Commit(&error);
        all = all && ok;
        if (!set.Notice().empty())
            m_notice += (m_notice.empty() ? L"" : L"\n") + set.Notice();
        for (const std::size_t j : members) {
            File& file = m_files[j];
            file.written = ok;
            if (!ok)
                file.error = file.target == set.FailedTarget()
                                 ? error
                                 : Quoted(file.target.native()) +
                                       L" was not written: the files saved with it are written together "
                                       L"or not at all.\n" +
                                       error;
            std::vector<std::uint8_t>().swap(file.bytes);
        }
    }
    return all;
}

bool AtomicFileBatch::Commit() {
    if (m_bySets)
        return CommitSets();
    ForgetFolderListings(); // the folders are about to change
    CommitFolders folders;
    const std::string pid = OurProcessIdText();
    std::vector<std::string> temps(m_files.size());
    std::vector<int> open(m_files.size(), -1), codes(m_files.size(), 0), folder(m_files.size(), -1);
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        File& file = m_files[i];
        if ((folder[i] = folders.Of(file.target)) < 0) {
            codes[i] = errno;
            continue;
        }
        // As a set of one: a backup of its name left by a crashed run goes.
        ::unlinkat(folder[i], Leaf(SiblingName(file.target, ".vlbak", pid)), 0);
        temps[i] = SiblingName(file.target, ".vltmp", pid);
        const std::span<const std::uint8_t> whole(file.data, file.size);
        codes[i] =
            StartTemp(folder[i], Leaf(temps[i]), file.target, Pieces(&whole, 1), open[i], m_files.size() > 1);
    }
    for (std::size_t i = 0; i < m_files.size(); ++i)
        if (open[i] >= 0)
            codes[i] = FinishOwnFile(open[i], folder[i], Leaf(temps[i]), codes[i]);
    bool all = true;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        File& file = m_files[i];
        if (!codes[i] && (codes[i] = RenameStep(AtomicFileStep::Rename, folder[i], file.target,
                                                Leaf(temps[i]), Leaf(file.target))))
            ::unlinkat(folder[i], Leaf(temps[i]), 0);
        file.written = codes[i] == 0;
        file.error = file.written ? std::wstring() : FailureText(L"write to", file.target, codes[i]);
        if (file.written)
            folders.Changed(folder[i]);
        std::vector<std::uint8_t>().swap(file.bytes);
    }
    // Each folder once (within a FolderSyncBatch, by the batch). A file whose folder could not be flushed
    // is in place, but a crash could still take it back: it is not reported written.
    std::vector<int> unflushed;
    if (const int code = folders.SyncChanged(false, &unflushed))
        for (std::size_t i = 0; i < m_files.size(); ++i)
            if (m_files[i].written &&
                std::find(unflushed.begin(), unflushed.end(), folder[i]) != unflushed.end()) {
                m_files[i].written = false;
                m_files[i].error = FailureText(L"flush the folder of", m_files[i].target, code) +
                                   L"\nThe file was written, but a crash now could still lose it.";
            }
    for (const File& file : m_files)
        all = all && file.written;
    return all;
}

FolderSyncBatch::FolderSyncBatch() {
    ++tSyncBatch.depth;
}

FolderSyncBatch::~FolderSyncBatch() {
    if (--tSyncBatch.depth == 0)
        Flush();
}

bool FolderSyncBatch::Flush(std::vector<fs::path>* failed, std::wstring* error) {
    std::vector<std::string> folders;
    folders.swap(tSyncBatch.folders);
    bool ok = true;
    for (const std::string& folder : folders) {
        const int code = SyncFolderNow(folder);
        if (!code)
            continue;
        if (ok && error)
            *error = L"Failed to flush the folder '" + Utf8ToWide(folder) + L"': " + SystemText(code) +
                     L"\nThe files were written, but a crash now could still lose them.";
        ok = false;
        if (failed)
            failed->emplace_back(folder);
    }
    return ok;
}

std::vector<fs::path> FindKeptBackups(const fs::path& target) {
    const std::string prefix = Leaf(SiblingName(target, ".vlbak"));
    const std::string stem = prefix.substr(0, prefix.size() - OurProcessIdText().size());
    std::vector<std::pair<fs::file_time_type, fs::path>> found;
    std::error_code ec;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > stem.size() && name.compare(0, stem.size(), stem) == 0 &&
            name.find_first_not_of("0123456789", stem.size()) == std::string::npos &&
            entry.is_regular_file(ec))
            found.emplace_back(entry.last_write_time(ec), entry.path());
    }
    std::sort(found.begin(), found.end());
    std::vector<fs::path> paths;
    for (auto& [time, path] : found)
        paths.push_back(std::move(path));
    return paths;
}

fs::path PreviousVersionOf(const fs::path& target) {
    fs::path kept(SiblingName(target, ".vlprev", std::string()));
    struct stat keptInfo, targetInfo;
    if (::stat(kept.c_str(), &keptInfo) != 0 || !S_ISREG(keptInfo.st_mode) ||
        ::stat(target.c_str(), &targetInfo) != 0)
        return {};
    const auto older = [](const timespec& a, const timespec& b) {
        return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
    };
    return older(keptInfo.st_mtim, targetInfo.st_mtim) ? kept : fs::path();
}

fs::path SetRecordOf(const fs::path& first) {
    return fs::path(SiblingName(first, ".vlset", std::string()));
}

std::vector<SavedFileState> CompareWithLastSave(const fs::path& first, std::span<const LoadedFile> files) {
    std::vector<SavedFileState> states(files.size(), SavedFileState::Unknown);
    std::vector<std::uint8_t> bytes;
    if (!ReadRegularFile(SetRecordOf(first), bytes) || bytes.size() > (1u << 20))
        return states;
    const std::string text(bytes.begin(), bytes.end());
    const bool byWords = text.starts_with(kSettledRecord);
    const std::size_t header = byWords ? sizeof kSettledRecord - 1 : sizeof kSettledRecordByBytes - 1;
    if ((!byWords && !text.starts_with(kSettledRecordByBytes)) || text.back() != '\n')
        return states; // a save under way or broken off, or no record of ours
    struct Saved {
        std::uint64_t size, hash;
        std::string path;
    };
    std::vector<Saved> saved;
    for (std::size_t at = header; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        unsigned long long size = 0, hash = 0;
        int used = 0;
        if (std::sscanf(line.c_str(), "%llu %16llx %n", &size, &hash, &used) != 2 || used <= 0 ||
            std::size_t(used) >= line.size())
            return states; // damaged, or cut short by a crash: nothing to go by
        saved.push_back(Saved{size, hash, line.substr(std::size_t(used))});
    }
    const fs::path base(FolderOf(first.native()));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string relative = files[i].path.lexically_relative(base).native();
        const auto found = std::find_if(saved.begin(), saved.end(),
                                        [&](const Saved& file) { return file.path == relative; });
        if (found == saved.end())
            continue;
        std::uint64_t hash = 0;
        if (byWords) {
            WordsHash words;
            words.Add(files[i].bytes);
            hash = words.Value();
        } else {
            BytesHash old;
            old.Add(files[i].bytes);
            hash = old.value;
        }
        states[i] = found->size != files[i].bytes.size() ? SavedFileState::Resized
                    : found->hash != hash                ? SavedFileState::Changed
                                                         : SavedFileState::Same;
    }
    return states;
}

namespace {

// One file of a broken-off set, as its record gives it.
struct RecordedFile {
    bool kept = false; // its new contents wait in its previous version (else in a temporary)
    std::uint64_t before = 0, after = 0, backup = 0;
    std::string path;
};

struct RecordedSet {
    std::string pid;
    std::vector<RecordedFile> files;
};

bool ParseRecord(const std::string& text, const std::string& folder, RecordedSet& set) {
    std::size_t at = 0;
    const auto line = [&](std::string& out) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            return false;
        out = text.substr(at, end - at);
        at = end + 1;
        return true;
    };
    std::string header;
    if (!line(header) || header.rfind(kRecordHeader, 0) != 0)
        return false;
    set.pid = header.substr(std::strlen(kRecordHeader));
    if (set.pid.empty() || set.pid.find_first_not_of("0123456789") != std::string::npos)
        return false;
    for (std::string entry; line(entry);) {
        RecordedFile file;
        char kind = 0;
        unsigned long long before = 0, after = 0, backup = 0;
        int used = 0;
        if (std::sscanf(entry.c_str(), "%c %llu %llu %llu %n", &kind, &before, &after, &backup, &used) != 4 ||
            used <= 0 || std::size_t(used) >= entry.size() || (kind != 'p' && kind != 't') || after == 0)
            return false;
        file.kept = kind == 'p';
        file.before = before;
        file.after = after;
        file.backup = backup;
        // A record is read from the folder it lies in: it names files below that folder only, never one
        // outside it (an absolute name or "..") that the recovery would then rename.
        const fs::path relative(entry.substr(std::size_t(used)));
        if (relative.is_absolute() || std::any_of(relative.begin(), relative.end(), [](const fs::path& part) {
                return part.empty() || part == "." || part == "..";
            }))
            return false;
        file.path = folder + "/" + relative.native();
        set.files.push_back(std::move(file));
    }
    return !set.files.empty() && at == text.size();
}

// 0: no file there; else its inode number (-1 for something that is not a plain file).
std::uint64_t InodeOf(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return 0;
    return S_ISREG(info.st_mode) ? std::uint64_t(info.st_ino) : std::uint64_t(-1);
}

bool Exchange(const std::string& a, const std::string& b) {
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

bool ProcessRuns(const std::string& pid) {
    const long number = std::strtol(pid.c_str(), nullptr, 10);
    return number > 0 && number != long(OurProcessId()) && (::kill(pid_t(number), 0) == 0 || errno == EPERM);
}

// Settles one broken-off set; list gets its files, one a line, and unflushed the error of a folder of
// theirs that could not be flushed afterwards (0: all were).
enum class Settled { Whole, Finished, PutBack, Failed };
Settled SettleSet(const RecordedSet& set, std::wstring& list, int& unflushed) {
    unflushed = 0;
    for (const RecordedFile& file : set.files)
        list += L"\n" + Quoted(file.path);
    std::vector<bool> replaced(set.files.size());
    bool some = false, all = true;
    for (std::size_t i = 0; i < set.files.size(); ++i) {
        const RecordedFile& file = set.files[i];
        const std::uint64_t now = InodeOf(file.path);
        // A copy kept as backup has a number of its own, and is the old file again once put back.
        if (now == file.after)
            replaced[i] = true;
        else if (now != file.before && (file.backup == 0 || now != file.backup))
            return Settled::Failed; // changed since: neither what the save found nor what it wrote
        some = some || replaced[i];
        all = all && replaced[i];
    }
    const auto staged = [&](const RecordedFile& file) {
        return SiblingName(fs::path(file.path), file.kept ? ".vlprev" : ".vltmp", file.kept ? "" : set.pid);
    };
    const auto backup = [&](const RecordedFile& file) {
        return SiblingName(fs::path(file.path), ".vlbak", set.pid);
    };
    Settled result = Settled::Whole;
    if (some && !all) {
        // Finished when every file not yet replaced has its new contents waiting beside it.
        bool finish = true;
        for (std::size_t i = 0; i < set.files.size(); ++i)
            finish = finish && (replaced[i] || InodeOf(staged(set.files[i])) == set.files[i].after);
        for (std::size_t i = 0; i < set.files.size(); ++i) {
            const RecordedFile& file = set.files[i];
            bool ok = true;
            if (finish && !replaced[i])
                ok = file.kept && file.before ? Exchange(staged(file), file.path)
                                              : ::rename(staged(file).c_str(), file.path.c_str()) == 0;
            else if (!finish && replaced[i] && !file.before)
                ok = ::unlink(file.path.c_str()) == 0;
            else if (!finish && replaced[i])
                // The old file is the previous version it was exchanged with, or the backup kept of it.
                ok = file.kept && InodeOf(staged(file)) == file.before
                         ? Exchange(staged(file), file.path)
                         : InodeOf(backup(file)) != 0 && InodeOf(backup(file)) != std::uint64_t(-1) &&
                               ::rename(backup(file).c_str(), file.path.c_str()) == 0;
            if (!ok)
                return Settled::Failed;
        }
        result = finish ? Settled::Finished : Settled::PutBack;
    }
    std::vector<std::string> flushed;
    for (const RecordedFile& file : set.files) {
        if (!file.kept)
            ::unlink(staged(file).c_str());
        ::unlink(backup(file).c_str());
        std::string folder = FolderOf(file.path);
        if (std::find(flushed.begin(), flushed.end(), folder) != flushed.end())
            continue;
        if (const int code = SyncFolderNow(folder); code && !unflushed)
            unflushed = code;
        flushed.push_back(std::move(folder));
    }
    return result;
}

// ".<name>.vltmp<pid>" or ".<name>.vlbak<pid>" of a program that no longer runs; pid gets its number. A
// set replaces no file before its record is on disk, so such a file that no record names is what a save
// killed before it changed anything left.
bool IsStaleTemporary(const std::string& name, std::string& pid) {
    std::size_t tag = name.rfind(".vltmp");
    if (tag == std::string::npos)
        tag = name.rfind(".vlbak");
    if (name.empty() || name[0] != '.' || tag == std::string::npos || tag + 6 == name.size())
        return false;
    pid = name.substr(tag + 6);
    return pid.find_first_not_of("0123456789") == std::string::npos && pid != OurProcessIdText() &&
           !ProcessRuns(pid);
}

} // namespace

bool RecoverBrokenSaves(const fs::path& folder, std::wstring& message) {
    message.clear();
    const std::string base = folder.empty() ? std::string(".") : folder.native();
    const auto names = [&base] {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fs::path(base), ec))
            found.push_back(entry.path().filename().native());
        return found;
    };
    const std::vector<std::string> listed = names();
    std::vector<std::string> records;
    for (const std::string& name : listed)
        if (name.size() > 7 && name[0] == '.' && name.compare(name.size() - 6, 6, ".vlset") == 0)
            records.push_back(name);
    std::sort(records.begin(), records.end());
    bool ok = true;
    std::vector<std::string> unsettled; // the pids of saves left as they are: their temporaries stay
    bool settledAny = false;            // a broken-off save was finished or undone, renaming files
    for (const std::string& name : records) {
        const std::string path = base + "/" + name;
        std::vector<std::uint8_t> bytes;
        RecordedSet set;
        if (!ReadRegularFile(fs::path(path), bytes) || bytes.size() > (1u << 20) ||
            !ParseRecord(std::string(bytes.begin(), bytes.end()), base, set) || ProcessRuns(set.pid))
            continue; // not ours, or the save of a program still running
        settledAny = true;
        std::wstring list;
        int unflushed = 0;
        const Settled settled = SettleSet(set, list, unflushed);
        if (settled == Settled::Failed) {
            ok = false;
            unsettled.push_back(set.pid);
            message += L"A save of these files, which belong together, was broken off, and they could not "
                       L"be brought back to one state (some were changed since, or the copies the save kept "
                       L"are gone); they may not match each other:" +
                       list + L"\nThe record of that save is " + Quoted(path) + L".\n";
            continue;
        }
        // Files renamed in a folder that could not be flushed may come back as they were after a crash:
        // the record stays, so the next load settles them again (the same way: a set settled is whole).
        if (unflushed && settled != Settled::Whole)
            message += L"The folder of the files below could not be flushed (" + SystemText(unflushed) +
                       L"): should the computer stop now, they may come back as the broken-off save left "
                       L"them, and the next opening settles them again.\n";
        else
            ::unlink(path.c_str());
        if (settled == Settled::Finished)
            message += L"A save of these files, which belong together, was broken off after only some of "
                       L"them were written; it was finished now, so all of them hold what was saved:" +
                       list + L"\n";
        else if (settled == Settled::PutBack)
            message += L"A save of these files, which belong together, was broken off after only some of "
                       L"them were written; those were put back, so all of them hold what they held before "
                       L"that save:" +
                       list + L"\n";
    }
    // Only settling a save changes the folder: else the names listed before still stand (a game's folder
    // is listed at every load, and a settled record of the last save usually sits in it).
    const std::vector<std::string> relisted = settledAny ? names() : std::vector<std::string>();
    for (const std::string& name : settledAny ? relisted : listed)
        if (std::string pid; IsStaleTemporary(name, pid) &&
                             std::find(unsettled.begin(), unsettled.end(), pid) == unsettled.end())
            ::unlink((base + "/" + name).c_str());
    if (!message.empty())
        message.pop_back();
    return ok;
}

bool WriteFileAtomic(const fs::path& target, const void* data, std::size_t size, std::wstring* error) {
    AtomicFileSet set;
    set.AddBorrowed(target, data, size); // committed at once: no copy of the bytes needed
    return set.Commit(error);
}

namespace {

// Reads the whole file into a byte container sized from the file's length, in one read where the system
// allows it; a file that grows while it is read, or has no length (a pipe), is read to its end all the same.
template <typename Container>
bool ReadWholeFileInto(const fs::path& path, Container& out, std::wstring* error, bool regularOnly = false) {
    // Opening a pipe for reading waits for a writer, unless it is opened without waiting.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
    if (fd < 0) {
        if (error)
            *error = FailureText(L"open", path, errno);
        return false;
    }
    struct stat info;
    std::size_t expected = 0;
    const bool statted = ::fstat(fd, &info) == 0;
    if (regularOnly && !(statted && S_ISREG(info.st_mode))) {
        ::close(fd);
        if (error)
            *error = FailureText(L"read from", path, statted ? EINVAL : errno);
        return false;
    }
    if (statted && S_ISREG(info.st_mode) && info.st_size > 0)
        expected = std::size_t(info.st_size);
    Container data;
    data.resize(expected + 1); // one byte more shows the end without another call
    std::size_t size = 0;
    int code = 0;
    for (;;) {
        if (size == data.size())
            data.resize(data.size() < 65536 ? 65536 : data.size() * 2);
        const ssize_t n = ReadSome(fd, &data[size], data.size() - size);
        if (n < 0) {
            code = errno;
            break;
        }
        if (n == 0)
            break;
        size += std::size_t(n);
        // The whole length came with room to spare: that is the end, without another call.
        if (expected > 0 && size == expected && size < data.size())
            break;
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

bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& bytes, std::wstring* error) {
    return ReadWholeFileInto(path, bytes, error);
}

bool ReadWholeFile(const fs::path& path, std::string& text, std::wstring* error) {
    return ReadWholeFileInto(path, text, error);
}

bool ReadRegularFile(const fs::path& path, std::vector<std::uint8_t>& bytes, std::wstring* error) {
    return ReadWholeFileInto(path, bytes, error, true);
}

bool ForEachLineOfFile(const fs::path& path, LineSink onLine, void* context, std::wstring* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = FailureText(L"open", path, errno);
        return false;
    }
    // Small enough to come from the heap again and again and to stay in the cache; a line longer than
    // the buffer grows it.
    std::vector<char> buffer(std::size_t(1) << 16);
    std::size_t kept = 0; // the start of an unfinished line, moved to the front
    int code = 0;
    const auto hand = [&](const char* begin, const char* end) {
        if (end > begin && end[-1] == '\r')
            --end;
        onLine(context, std::string_view(begin, std::size_t(end - begin)));
    };
    for (;;) {
        if (kept == buffer.size())
            buffer.resize(buffer.size() * 2);
        const ssize_t n = ReadSome(fd, buffer.data() + kept, buffer.size() - kept);
        if (n < 0) {
            code = errno;
            break;
        }
        if (n == 0)
            break;
        const char* line = buffer.data();
        const char* end = buffer.data() + kept + std::size_t(n);
        while (const void* found = std::memchr(line, '\n', std::size_t(end - line))) {
            const char* newline = static_cast<const char*>(found);
            hand(line, newline);
            line = newline + 1;
        }
        kept = std::size_t(end - line);
        std::memmove(buffer.data(), line, kept);
    }
    ::close(fd);
    if (code) {
        if (error)
            *error = FailureText(L"read from", path, code);
        return false;
    }
    if (kept > 0)
        hand(buffer.data(), buffer.data() + kept);
    return true;
}

} // namespace vl
