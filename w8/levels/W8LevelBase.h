#pragma once
// One level file of one Durereda 8 location held in memory. It is read through the game store (loose
// file or levels archive). A file saved alone and at once is written beside its target and exchanged
// into place in one step; one saved in two steps goes to "<loose path>.temp" first (SaveToTemp without
// commitNow), and Commit renames that over the target. Either way a failed save leaves the old file
// whole. The files of a location that change together are saved as one set (SaveTogether): all of them
// are replaced or none, also when the save is broken off (the next open of the location finishes it or
// puts the old files back, see RecoverLevelSaves).

#include "platform/MessageBox.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CW8GameStore;

// One line of the data-file report of a level-file write.
struct W8LevelFileReport {
    bool ok = false;
    std::wstring path;
    std::wstring error;
};

class CW8LevelBase {
public:
    virtual ~CW8LevelBase() = default;

    // Reads the file of a level (mode as CW8GameStore::ReadGameFile) and parses it. A damaged file is
    // refused with a message in Error() and leaves the object empty.
    virtual bool Load(CW8GameStore& store, int levelId, int mode);
    // New contents for the current level; parsed, and the object is marked modified. Refused contents
    // leave the object empty.
    bool SetBuffer(std::vector<std::uint8_t> data);
    // Takes contents for a level without parsing them and without marking the object modified.
    bool Attach(std::vector<std::uint8_t> data, int levelId);
    // Writes the temporary file when modified; with commitNow the file is written to its target at once
    // instead (no temporary of a fixed name).
    bool SaveToTemp(CW8GameStore& store, bool commitNow);
    // Moves the object to another level's path (marked modified, nothing written yet).
    virtual bool MoveTo(int levelId);
    // Moves the object to another level's path and writes it there.
    virtual bool SaveAs(CW8GameStore& store, int levelId, bool commitNow);
    // Why a set of level files was not written.
    struct SetFailure {
        std::wstring file;   // the file that failed
        std::wstring error;  // why, naming it and any file that could not be put back
        bool mixed = false;  // some files are new and could not be put back (the next open settles them)
        std::wstring notice; // after a set written: what it could not tidy away, to tell the user
    };
    // Writes the modified ones of files as one set: every one of them replaces its target, or none does.
    // On success each is saved (no longer modified); on failure each keeps its modified flag. Each file
    // reports its write.
    static bool SaveTogether(CW8GameStore& store, std::span<CW8LevelBase* const> files, SetFailure& failure);
    // Replaces the target by the temporary file.
    virtual bool Commit(CW8GameStore& store);
    // Deletes the temporary file of a save that is not to be committed; the target stays as it was.
    void DiscardTemp(CW8GameStore& store);
    virtual bool IsEmpty() const { return !m_hasImage; }
    virtual int GetKind() const = 0;
    virtual const wchar_t* GetExtension() const = 0;
    virtual void Clear();

    // The bytes SaveToTemp writes; the image unless the kind writes its own form.
    virtual std::vector<std::uint8_t> BuildFileBytes() const { return m_image; }

    const std::vector<std::uint8_t>& Image() const { return m_image; }
    // The bytes the file was read from, while the object holds just what they say (it has not changed
    // since): parsing them again gives the object as read, without building its bytes. Null otherwise.
    const std::shared_ptr<const std::vector<std::uint8_t>>& BytesAsRead() const { return m_asRead; }
    const std::wstring& GetPath() const { return m_path; }
    int GetLevelId() const { return m_levelId; }
    bool IsModified() const { return m_modified; }
    bool IsSavedToTemp() const { return m_savedToTemp; }
    // Every change raises the change count, so an undo history can tell which files an edit touched.
    void SetModified() {
        m_modified = true;
        ++m_changeCount;
        m_asRead.reset();
    }
    std::uint64_t GetChangeCount() const { return m_changeCount; }
    const std::wstring& Error() const { return m_error; }
    const std::vector<W8LevelFileReport>& Reports() const { return m_reports; }
    // Who is told of the file's warnings (a file read with damage, a save in a form the game may not read)
    // and asked its questions: the window that shows the file. Without one nothing is shown and a question
    // gets the answer that changes nothing. It stays with the object when other contents are read.
    using Ask = vl::MessageAsk;
    void SetAsk(Ask ask) { m_ask = std::move(ask); }

protected:
    // The kind's parser over m_image; false with m_error set when the bytes are damaged.
    virtual bool Parse() { return false; }
    // Whether the held contents may be written to their path; false, with the reason, refuses the save.
    virtual bool CanWrite(std::wstring& error) const {
        (void)error;
        return true;
    }
    // Called once the file alone replaced its target (SaveToTemp at once, or Commit).
    virtual void OnWritten() {}
    bool ReadImage(CW8GameStore& store, int levelId, int mode);
    // Clears the kind's contents before a parse, keeping the image read, its path, level and modified flag.
    void ClearKeepingImage();
    // For a kind that parses its image into a form of its own and no longer needs it: the image becomes
    // the bytes as read (see BytesAsRead), and a one-byte image stays in its place.
    void KeepImageAsRead();
    void RebuildPath();
    bool TargetPaths(CW8GameStore& store, std::wstring& target, std::wstring& temp,
                     std::wstring& error) const;
    void AddReport(bool ok, const std::wstring& path, const std::wstring& error);
    int AskUser(const std::wstring& text, unsigned style) const { return vl::Ask(m_ask, text, style); }
    const Ask& Asker() const { return m_ask; }

    bool m_useSkyName = false;
    std::vector<std::uint8_t> m_image;
    bool m_hasImage = false;
    std::wstring m_path;
    int m_levelId = -1;
    bool m_modified = false;
    std::uint64_t m_changeCount = 0;
    bool m_savedToTemp = false;
    std::wstring m_error;
    std::vector<W8LevelFileReport> m_reports;

private:
    std::shared_ptr<const std::vector<std::uint8_t>> m_asRead;
    Ask m_ask;
};

// Settles a save of level files that was broken off in the folder of the level file path (see
// vl::RecoverBrokenSaves); message says what was done, empty when nothing was. False when the files could
// not be brought back to one state.
bool RecoverLevelSaves(CW8GameStore& store, const std::wstring& levelFilePath, std::wstring& message);

enum W8LevelKind : int {
    kW8LevelOct = 1,
    kW8LevelPvl = 2,
    kW8LevelRlk = 3,
    kW8LevelSts = 4,
    kW8LevelWpt = 5,
    kW8LevelLvl = 6,
};
