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
    mPath = path;
    mWatching = true;
    mPending.reset();
    mRead = mStamper(path).value_or(FileStamp{});
}

void SaveFileWatch::Stop() {
    mWatching = false;
    mPending.reset();
}

bool SaveFileWatch::Tick() {
    if (!mWatching)
        return false;
    const std::optional<FileStamp> now = mStamper(mPath);
    if (!now || now->writeTimeNs <= mRead.writeTimeNs) {
        mPending.reset();
        return false;
    }
    if (mPending && *mPending == *now) {
        mRead = *now;
        mPending.reset();
        return true;
    }
    mPending = now;
    return false;
}

} // namespace saves
