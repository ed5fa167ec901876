#pragma once
// Saving without ever leaving a half-written game file. Each file is written to a temporary file beside
// it, flushed to disk and renamed over the original. Files that belong together (a scenario with its
// headers, a text database with its index) are committed as one set: all temporaries are written first,
// then every old file is kept aside (a hard link, or a copy where the file system refuses links), and only
// then are the temporaries renamed; should a rename fail, the files already replaced are put back, so the
// set is either all new or all old. Should even that fail, the error names every file left new and where
// its old contents were kept.
//
// Before the first file of a set of several is replaced, a record of the set (which files, and which
// file each step makes of them) is written and flushed beside the first file ("." + name + ".vlset"); it
// goes once the last file is in (a set that keeps previous versions marks it settled instead, and its
// next save writes over it). A save that is killed in between, or whose files could not all be put
// back, leaves it behind, and the next load of those files finishes that save or undoes it
// (RecoverBrokenSaves), so the files of a set never stay half old and half new without a word.
//
// Temporaries and backups are created exclusively and never through a symbolic link. Each folder of a
// commit is opened once: every step looks up its names in that folder alone, and the folder's own
// descriptor makes the renames in it durable.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vl {

class CommitFolders;

// The steps of a commit a test can make fail, to check that a save breaking off anywhere keeps the old
// files whole or says exactly which are not.
enum class AtomicFileStep {
    WriteTemp,    // writing a temporary beside its target
    LinkBackup,   // keeping the old file aside by a hard link
    CopyBackup,   // keeping the old file aside by a copy (after a refused link)
    Rename,       // renaming a temporary over its target
    Restore,      // putting a kept file back after a failed rename
    Swap,         // exchanging a temporary with its target in one step (EINVAL: the file system cannot)
    Intent,       // writing the record of a set of several files before the first is replaced
    Settle,       // removing that record once the last file is in (its result is not looked at)
    FlushFolder,  // flushing a folder, which makes its renames durable (target: the folder)
    RemoveBackup, // removing the copy of an old file kept aside, once the set no longer needs it
};
// Returns the system error to pretend (0: let the step run). target is the file of the set concerned.
using AtomicFileFault = std::function<int(AtomicFileStep step, const std::filesystem::path& target)>;
// Installs a fault hook for every later commit (empty: none). For tests only.
void SetAtomicFileFaultForTesting(AtomicFileFault fault);

class AtomicFileSet {
public:
    void Add(const std::filesystem::path& target, std::vector<std::uint8_t> bytes);
    void Add(const std::filesystem::path& target, const void* data, std::size_t size);
    // Without a copy: the bytes must stay as they are until Commit returns.
    void AddBorrowed(const std::filesystem::path& target, const void* data, std::size_t size);
    // A file made of pieces written one after the other, neither copied nor joined first (they must stay
    // as they are until Commit returns).
    void AddPiecesBorrowed(const std::filesystem::path& target,
                           std::vector<std::span<const std::uint8_t>> pieces);
    bool Empty() const { return m_files.empty(); }
    // Until a set has renamed all its files, it keeps the old ones: by default under a backup name (a
    // hard link, or a copy), which a load that finds the files disagreeing after a crash can point to
    // (FindKeptBackups), and which goes once the set is done. A set that keeps previous versions leaves
    // each file's previous version beside it instead ("." + name + ".vlprev", see PreviousVersionOf): the
    // new contents are written into that file (made the first time, written over after), flushed,
    // and exchanged with the file in one step, so no file is made or freed on each save. A failed set
    // still puts every file back; after a crash in the middle every file is whole, and the older of a
    // file and its previous version (by modification time) is its earlier contents. A previous version
    // is reused only when it is a plain file of ours with no other name, and never by two saves at once
    // (it is locked while written); otherwise, or where the file system cannot exchange files, the file
    // is saved through a temporary as usual.
    void KeepPreviousVersions() { m_keep = true; }

    // Writes every file of the set. On failure no target has changed, no temporary is left behind, and
    // error names the file and the system's reason; in the one case where the old files could not be put
    // back, error says so and names each file left new and the backup that holds its old contents. A
    // folder that cannot be flushed after the files are in also fails the commit (error says the files
    // were written), so that the caller keeps its changes to be saved again.
    bool Commit(std::wstring* error = nullptr);
    // After a failed Commit: the file that failed, and whether some files on disk are new (error says
    // which: files that could not be put back, or a set written whose folder could not be flushed).
    const std::filesystem::path& FailedTarget() const { return m_failed; }
    bool LeftMixed() const { return m_leftMixed; }
    // After a Commit that succeeded: empty, or what the set could not tidy away (a copy of an old file it
    // kept aside and could not remove, named with the system's reason), for the caller to tell the user.
    // The files themselves are saved; a next load of the folder removes such a copy.
    const std::wstring& Notice() const { return m_notice; }

private:
    struct File {
        std::filesystem::path target;
        std::vector<std::uint8_t> bytes;
        std::string temp;   // the temporary's path
        std::string backup; // where the old file is kept, when it is
        bool existed = false;
        const std::uint8_t* data = nullptr; // what is written: bytes, or borrowed ones
        std::size_t size = 0;
        std::vector<std::span<const std::uint8_t>> pieces; // or these, when there are any
        int folder = -1;                                   // the target's folder, open for the commit
        bool regular = false;                // the target was a regular file when its temporary was written
        bool kept = false;                   // the temporary is the target's previous version, reused
        bool made = false;                   // the temporary's name is new in the folder
        std::uint64_t before = 0, after = 0; // the inode numbers of the target and of the temporary, once
                                             // written (for the record of a set of several)
        int fd = -1; // the temporary until it is flushed; a reused previous version, open and locked until
                     // the commit ends
    };
    // Writes every temporary (or previous version) and starts its writing to disk; FlushTemporaries then
    // waits for all of them. On failure each removes every temporary.
    bool StartTemporaries(CommitFolders& folders, const std::string& pid, std::wstring* error);
    bool FlushTemporaries(std::wstring* error);
    void DropTemporaries(std::size_t failed, int code, std::wstring* error);
    bool KeepBackups(const std::string& pid, std::wstring* error);
    std::string RelativeName(const File& file) const; // to the first file's folder
    // The set's record is written with the temporaries, and flushed (with the folder) after them.
    bool WriteRecord(const std::string& pid, std::wstring* error);
    bool FlushRecord(CommitFolders& folders, std::wstring* error);
    bool RecordFailed(int code, bool remove, std::wstring* error);
    void RemoveRecord(bool done);
    int SwapOrRename(File& file, bool last, const std::string& pid);
    std::wstring RollBack(std::size_t renamed);
    void RemoveLeftovers(std::size_t from, bool done = false);
    void CloseKeptFiles();

    std::vector<File> m_files;
    bool m_keep = false;
    std::string m_record;         // the path of the set's record while it is on disk
    int m_recordFolder = -1;      // its folder, open for the commit
    int m_recordFd = -1;          // the record until it is flushed; of a set that keeps previous versions,
                                  // open until it is settled
    bool m_recordMade = false;    // its name is new in the folder
    std::size_t m_recordSize = 0; // its length once written
    std::filesystem::path m_failed;
    bool m_leftMixed = false;
    std::wstring m_notice;
};

// Files that are each committed on their own, written together: every temporary is written and its
// writing to disk started before the first is waited for, then each is renamed over its target and each
// folder flushed once. A file that fails keeps its old contents and does not stop the others; each
// file's result is kept for its caller.
//
// With SetsByFolder, the files that share a folder are committed as one AtomicFileSet instead (all of them
// replaced or none, and a save broken off in between is finished or undone by the next load of the
// folder); the sets of different folders stay independent of each other.
class AtomicFileBatch {
public:
    void SetsByFolder() { m_bySets = true; }
    // The bytes are copied; returns the file's number in the batch.
    std::size_t Add(const std::filesystem::path& target, const void* data, std::size_t size);
    // Without a copy: the bytes must stay as they are until Commit returns.
    std::size_t AddBorrowed(const std::filesystem::path& target, const void* data, std::size_t size);
    std::size_t Size() const { return m_files.size(); }
    // Commits every file added (once); true when all of them were written.
    bool Commit();
    bool Written(std::size_t file) const { return file < m_files.size() && m_files[file].written; }
    // Why the file was not written, naming it and the system's reason; empty when it was.
    const std::wstring& Error(std::size_t file) const;
    // After Commit: what the sets could not tidy away (see AtomicFileSet::Notice).
    const std::wstring& Notice() const { return m_notice; }

private:
    bool CommitSets();
    struct File {
        std::filesystem::path target;
        std::vector<std::uint8_t> bytes;
        const std::uint8_t* data = nullptr; // what is written: bytes, or borrowed ones
        std::size_t size = 0;
        bool written = false;
        std::wstring error;
    };
    std::vector<File> m_files;
    bool m_bySets = false;
    std::wstring m_notice;
};

// While one lives on a thread, commits on that thread leave flushing their folders (which makes their
// renames durable) to the batch: one flush per folder at Flush or at the batch's end, instead of one per
// commit. Every file is still written, flushed and renamed over its target as usual, so after a crash
// each is whole, old or new; the batch only makes a save of many files flush the folder they share once
// before it reports. Batches nest; the outermost flushes. A caller that reports a save flushes the batch
// itself before it does (Flush), to learn whether the folders reached the disk.
class FolderSyncBatch {
public:
    FolderSyncBatch();
    ~FolderSyncBatch();
    FolderSyncBatch(const FolderSyncBatch&) = delete;
    FolderSyncBatch& operator=(const FolderSyncBatch&) = delete;
    // Flushes the folders of every commit so far (for a step that must follow files that are on disk).
    // False when a folder could not be flushed: the files renamed in it may still be lost to a crash, so
    // their save has not succeeded. failed gets each such folder, error the first one's reason.
    static bool Flush(std::vector<std::filesystem::path>* failed = nullptr, std::wstring* error = nullptr);
};

// Settles every save of a set that was broken off in folder (its record was left there): when each file
// not yet replaced still has its new contents beside it, the save is finished; otherwise the files it had
// replaced are put back. Temporaries and backups that saves of programs no longer running left in folder
// (killed before they changed a file) are removed.
// Returns false when a broken-off save could not be settled (its files may not match each other); message
// says what was done and to which files, and is empty when there was nothing to tell.
bool RecoverBrokenSaves(const std::filesystem::path& folder, std::wstring& message);

// The backups a set left beside target when it could not put target back (see Commit), oldest first.
std::vector<std::filesystem::path> FindKeptBackups(const std::filesystem::path& target);
// The previous version a set that keeps them left beside target (see KeepPreviousVersions), when there is
// one and it is older than target: the contents target had before its last save. Empty otherwise.
std::filesystem::path PreviousVersionOf(const std::filesystem::path& target);

// How a file compares with what the last whole save of its set wrote. A set that keeps previous versions
// leaves its record settled beside its first file with each file's size and a hash of its bytes; a load
// that finds some files of a set as saved and others not holds files of two saves.
enum class SavedFileState {
    Unknown, // no record of the set's last save names the file (none, or one written before sizes were)
    Same,    // as saved
    Changed, // the size saved, other bytes
    Resized, // another size
};
struct LoadedFile {
    std::filesystem::path path;
    std::span<const std::uint8_t> bytes; // as just read from it
};
// One state per file; first is the set's first file, whose record is read.
std::vector<SavedFileState> CompareWithLastSave(const std::filesystem::path& first,
                                                std::span<const LoadedFile> files);
// The record of a set of several files, beside its first file.
std::filesystem::path SetRecordOf(const std::filesystem::path& first);

bool WriteFileAtomic(const std::filesystem::path& target, const void* data, std::size_t size,
                     std::wstring* error = nullptr);

// Reads a whole file; false with a message when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                   std::wstring* error = nullptr);
bool ReadWholeFile(const std::filesystem::path& path, std::string& text, std::wstring* error = nullptr);
// The same for a regular file only: false, without waiting, for a folder, a pipe or a device.
bool ReadRegularFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                     std::wstring* error = nullptr);

// Reads a text file piece by piece through one small buffer, handing each line to onLine without its
// "\n" or "\r\n" (a last line without one too): for large files parsed a line at a time, which then
// never sit in memory whole. False with a message when the file cannot be opened or read (the lines
// before a failed read have been handed over).
using LineSink = void (*)(void* context, std::string_view line);
bool ForEachLineOfFile(const std::filesystem::path& path, LineSink onLine, void* context,
                       std::wstring* error = nullptr);
template <typename F>
bool ForEachLineOfFile(const std::filesystem::path& path, F&& onLine, std::wstring* error = nullptr) {
    using Fn = std::remove_reference_t<F>;
    return ForEachLineOfFile(
        path, [](void* context, std::string_view line) { (*static_cast<Fn*>(context))(line); },
        const_cast<void*>(static_cast<const void*>(&onLine)), error);
}

} // namespace vl
