#pragma once
// The Save File Viewer's watch of the open save: the file's write time (to the nanosecond) and size are
// looked at every tick, and the viewer reloads once the time has moved past the one last read and both
// then stayed the same for a whole tick, so a save the game is still writing is never read half done.
// A write that keeps the time does not reload.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace saves {

struct FileStamp {
    std::int64_t writeTimeNs = 0;
    std::int64_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file; nothing when it cannot be looked at.
std::optional<FileStamp> StampFile(const std::wstring& path);

class SaveFileWatch {
public:
    using Stamper = std::function<std::optional<FileStamp>(const std::wstring& path)>;
    static constexpr int kTickMs = 500;

    explicit SaveFileWatch(Stamper stamper = StampFile) : m_stamper(std::move(stamper)) {}

    // Watches a file from its present stamp (a file that cannot be looked at now counts from time 0).
    void Start(const std::wstring& path);
    void Stop();
    bool IsWatching() const { return m_watching; }
    // One tick: true when the file should be read again now.
    bool Tick();

private:
    Stamper m_stamper;
    std::wstring m_path;
    bool m_watching = false;
    FileStamp m_read;                   // the stamp of the state shown
    std::optional<FileStamp> m_pending; // a newer stamp seen last tick
};

} // namespace saves
