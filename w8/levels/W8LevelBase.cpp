#include "w8/levels/W8LevelBase.h"

#include "app/FilePaths.h"
#include "app/W8GameStore.h"
#include "platform/AtomicFile.h"
#include "platform/GamePath.h"
#include "w8/levels/LevelCatalogue.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool CW8LevelBase::ReadImage(CW8GameStore& store, int levelId, int mode) {
    Clear();
    mError.clear();
    mLevelId = levelId;
    std::wstring stem = BuildLevelFilePath(levelId, mUseSkyName);
    if (stem.empty())
        return false;
    mPath = stem + GetExtension();
    std::vector<std::uint8_t> bytes;
    bool read = store.ReadGameFile(mPath, bytes, CW8GameStore::kLevelsArchive, mode);
    int readLevel = levelId;
    if (!read && mUseSkyName) {
        // A level without a sky file of its own shows the test level's sky; the object then belongs to
        // the test level, so a save writes that shared sky and never another level's name.
        mPath = BuildLevelFilePath(kW8TestLevel, false) + GetExtension();
        read = store.ReadGameFile(mPath, bytes, CW8GameStore::kLevelsArchive, mode);
        readLevel = kW8TestLevel;
    }
    if (!read)
        return false;
    mLevelId = readLevel;
    mImage = std::move(bytes);
    mHasImage = true;
    return true;
}

bool CW8LevelBase::Load(CW8GameStore& store, int levelId, int mode) {
    if (!ReadImage(store, levelId, mode))
        return false;
    if (!Parse()) {
        std::wstring why = mError;
        Clear();
        mError = mPath + L": " + why;
        return false;
    }
    return true;
}

bool CW8LevelBase::Attach(std::vector<std::uint8_t> data, int levelId) {
    Clear();
    mLevelId = levelId;
    mImage = std::move(data);
    mHasImage = true;
    RebuildPath();
    return true;
}

bool CW8LevelBase::SetBuffer(std::vector<std::uint8_t> data) {
    Attach(std::move(data), mLevelId);
    mError.clear();
    if (!Parse()) {
        std::wstring why = mError;
        Clear();
        mError = why;
        return false;
    }
    SetModified();
    return true;
}

void CW8LevelBase::KeepImageAsRead() {
    mAsRead = std::make_shared<const std::vector<std::uint8_t>>(std::move(mImage));
    mImage.assign(1, 0);
}

void CW8LevelBase::RebuildPath() {
    std::wstring stem = BuildLevelFilePath(mLevelId, mUseSkyName);
    mPath = stem.empty() ? std::wstring() : stem + GetExtension();
}

void CW8LevelBase::Clear() {
    mImage.clear();
    mAsRead.reset();
    mHasImage = false;
    mModified = false;
    mSavedToTemp = false;
}

void CW8LevelBase::ClearKeepingImage() {
    std::vector<std::uint8_t> image = std::move(mImage);
    const bool hadImage = mHasImage;
    const int level = mLevelId;
    const std::wstring path = mPath;
    const bool modified = mModified;
    Clear();
    mImage = std::move(image);
    mHasImage = hadImage;
    mLevelId = level;
    mPath = path;
    mModified = modified;
}

bool CW8LevelBase::TargetPaths(CW8GameStore& store, std::wstring& target, std::wstring& temp,
                               std::wstring& why) const {
    fs::path resolved;
    if (mPath.empty()) {
        why = L"The level has no file path.";
        return false;
    }
    if (!store.ResolveLooseWritePath(mPath, CW8GameStore::kLevelsArchive, resolved, &why))
        return false;
    target = vl::PathText(resolved);
    temp = target + L".temp";
    return true;
}

void CW8LevelBase::AddReport(bool ok, const std::wstring& path, const std::wstring& error) {
    mReports.push_back({ok, path, error});
}

bool CW8LevelBase::SaveToTemp(CW8GameStore& store, bool commitNow) {
    if (!mModified)
        return true;
    std::wstring target, temp, why;
    if (!CanWrite(why) || !TargetPaths(store, target, temp, why)) {
        mError = why;
        AddReport(false, mPath, why);
        return false;
    }
    CreateDirectoriesForPath(temp);
    const std::vector<std::uint8_t> bytes = BuildFileBytes();
    if (commitNow) {
        // Written and exchanged into place in one step, through a temporary of the commit's own making:
        // no file of a fixed name is left between the two steps for a link to take the place of.
        DiscardTemp(store);
        const bool ok = vl::WriteFileAtomic(vl::WidePath(target), bytes.data(), bytes.size(), &why);
        if (!ok)
            mError = why;
        AddReport(ok, target, ok ? std::wstring() : why);
        mModified = !ok;
        if (ok)
            OnWritten();
        return ok;
    }
    if (!vl::WriteFileAtomic(vl::WidePath(temp), bytes.data(), bytes.size(), &why)) {
        mError = why;
        AddReport(false, temp, why);
        return false;
    }
    mSavedToTemp = true;
    return true;
}

bool CW8LevelBase::Commit(CW8GameStore& store) {
    if (!mSavedToTemp)
        return true;
    std::wstring target, temp, why;
    bool ok = TargetPaths(store, target, temp, why);
    if (ok) {
        // One rename replaces the old file: there is no moment without a target on disk, and a failed
        // rename leaves the old file as it was and the temporary file for the next save.
        std::error_code ec;
        fs::rename(vl::WidePath(temp), vl::WidePath(target), ec);
        if (ec) {
            ok = false;
            why =
                L"Renaming '" + temp + L"' to '" + target + L"' failed: " + fs::path(ec.message()).wstring();
        }
    }
    if (!ok)
        mError = why;
    AddReport(ok, ok ? target : (target.empty() ? mPath : target), ok ? std::wstring() : why);
    mModified = !ok;
    mSavedToTemp = false;
    if (ok)
        OnWritten();
    return ok;
}

void CW8LevelBase::DiscardTemp(CW8GameStore& store) {
    if (!mSavedToTemp)
        return;
    std::wstring target, temp, why;
    if (TargetPaths(store, target, temp, why)) {
        std::error_code ec;
        fs::remove(vl::WidePath(temp), ec);
    }
    mSavedToTemp = false;
}

bool CW8LevelBase::SaveTogether(CW8GameStore& store, std::span<CW8LevelBase* const> files,
                                SetFailure& failure) {
    vl::AtomicFileSet set;
    std::vector<std::pair<CW8LevelBase*, std::wstring>> added; // each file written, and its target
    for (CW8LevelBase* file : files) {
        if (!file->mModified)
            continue;
        std::wstring target, temp, why;
        if (!file->CanWrite(why) || !file->TargetPaths(store, target, temp, why)) {
            file->mError = failure.error = why;
            failure.file = file->mPath;
            file->AddReport(false, file->mPath, why);
            return false;
        }
        CreateDirectoriesForPath(target);
        set.Add(vl::WidePath(target), file->BuildFileBytes());
        added.emplace_back(file, target);
    }
    const bool ok = set.Commit(&failure.error);
    if (!ok) {
        failure.file = vl::PathText(set.FailedTarget());
        failure.mixed = set.LeftMixed();
    } else {
        failure.notice = set.Notice();
    }
    for (auto& [file, target] : added) {
        file->AddReport(ok, target, ok ? std::wstring() : failure.error);
        if (ok)
            file->mModified = false;
        else
            file->mError = failure.error;
    }
    return ok;
}

bool RecoverLevelSaves(CW8GameStore& store, const std::wstring& levelFilePath, std::wstring& message) {
    message.clear();
    fs::path resolved;
    std::wstring why;
    if (levelFilePath.empty() ||
        !store.ResolveLoosePath(levelFilePath, CW8GameStore::kLevelsArchive, resolved, &why))
        return true;
    const fs::path folder = resolved.parent_path();
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return true; // no loose level files: nothing was saved there
    const bool ok = vl::RecoverBrokenSaves(folder, message);
    if (!message.empty())
        vl::ForgetFolderListings();
    return ok;
}

bool CW8LevelBase::MoveTo(int levelId) {
    std::wstring stem = BuildLevelFilePath(levelId, mUseSkyName);
    if (stem.empty())
        return false;
    mLevelId = levelId;
    mPath = stem + GetExtension();
    SetModified();
    return true;
}

bool CW8LevelBase::SaveAs(CW8GameStore& store, int levelId, bool commitNow) {
    return MoveTo(levelId) && SaveToTemp(store, commitNow);
}
