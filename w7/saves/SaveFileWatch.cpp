/*
 * Compares a file's stamp with the last one accepted and reports a newer one once it repeats on
 * the following tick.
 */
#include "w7/saves/SaveFileWatch.h"

#include "platform/GamePath.h"

#include <sys/stat.h>

namespace saves {

std::optional<FileStamp> StampFile(const std::wstring& path) {
    struct stat status {};
    if (::stat(vl::WidePath(path).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    FileStamp stamp;
    stamp.writeTimeNs = std::int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.size = status.st_size;
    return stamp;
}

void SaveFileWatch::Start(const std::wstring& path) {
    m_path = path;
    m_watching = true;
    m_pending.reset();
    // An unreadable file starts from time 0, so its later appearance counts as a change.
    m_read = m_stamper(path).value_or(FileStamp{});
}

void SaveFileWatch::Stop() {
    m_watching = false;
    m_pending.reset();
}

bool SaveFileWatch::Tick() {
    if (!m_watching)
        return false;
    const std::optional<FileStamp> now = m_stamper(m_path);
    // A failed look drops the pending stamp, so the wait starts over.
    if (!now || now->writeTimeNs <= m_read.writeTimeNs) {
        m_pending.reset();
        return false;
    }
    if (m_pending && *m_pending == *now) {
        m_read = *now;
        m_pending.reset();
        return true;
    }
    // Stamps A, B, B give true at the third tick.
    m_pending = now;
    return false;
}

} // namespace saves
