/*
 * Holds the bytes of one level file and carries them from the game store through a parse to a save
 * on disk. Load runs ReadImage and then the kind's Parse; SetBuffer parses bytes handed in. A
 * change sets m_modified, without which the save methods skip the file. A file saved alone goes
 * through SaveToTemp, either straight to its target or to a temporary that Commit or DiscardTemp
 * settles; SaveTogether writes several files as one set. Path and level must stay the same between
 * SaveToTemp and Commit, since both derive the temporary's name from m_path.
 */
#include "w8/levels/W8LevelBase.h"

#include "app/FilePaths.h"
#include "app/W8GameStore.h"
#include "platform/AtomicFile.h"
#include "platform/GamePath.h"
#include "w8/levels/LevelCatalogue.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// The level is stored before the read, so after a failed read the object is empty but GetLevelId
// still gives the level asked for.
bool CW8LevelBase::ReadImage(CW8GameStore& store, int levelId, int mode) {
    Clear();
    m_error.clear();
    m_levelId = levelId;
    std::wstring stem = BuildLevelFilePath(levelId, m_useSkyName);
    if (stem.empty())
        return false;
    m_path = stem + GetExtension();
    std::vector<std::uint8_t> bytes;
    bool read = store.ReadGameFile(m_path, bytes, CW8GameStore::kLevelsArchive, mode);
    int readLevel = levelId;
    if (!read && m_useSkyName) {
        // A level without a sky file of its own shows the test level's sky; the object then belongs to
        // the test level, so a save writes that shared sky and never another level's name.
        m_path = BuildLevelFilePath(kW8TestLevel, false) + GetExtension();
        read = store.ReadGameFile(m_path, bytes, CW8GameStore::kLevelsArchive, mode);
        readLevel = kW8TestLevel;
    }
    if (!read)
        return false;
    m_levelId = readLevel;
    m_image = std::move(bytes);
    m_hasImage = true;
    return true;
}

bool CW8LevelBase::Load(CW8GameStore& store, int levelId, int mode) {
    if (!ReadImage(store, levelId, mode))
        return false;
    if (!Parse()) {
        std::wstring why = m_error;
        // Clear is virtual and drops what the kind had parsed so far; m_path outlives it and goes
        // into the message.
        Clear();
        m_error = m_path + L": " + why;
        return false;
    }
    return true;
}

bool CW8LevelBase::Attach(std::vector<std::uint8_t> data, int levelId) {
    Clear();
    m_levelId = levelId;
    m_image = std::move(data);
    m_hasImage = true;
    RebuildPath();
    return true;
}

bool CW8LevelBase::SetBuffer(std::vector<std::uint8_t> data) {
    Attach(std::move(data), m_levelId);
    m_error.clear();
    if (!Parse()) {
        std::wstring why = m_error;
        Clear();
        m_error = why;
        return false;
    }
    // Marked last: Attach clears the flag, and a Parse that calls KeepImageAsRead stores bytes
    // that SetModified has to drop again, as these contents were not read from the level's file.
    SetModified();
    return true;
}

// Image() gives a single zero byte afterwards, so a kind that calls this needs its own
// BuildFileBytes. m_hasImage is untouched, so the object does not count as empty.
void CW8LevelBase::KeepImageAsRead() {
    m_asRead = std::make_shared<const std::vector<std::uint8_t>>(std::move(m_image));
    m_image.assign(1, 0);
}

void CW8LevelBase::RebuildPath() {
    std::wstring stem = BuildLevelFilePath(m_levelId, m_useSkyName);
    m_path = stem.empty() ? std::wstring() : stem + GetExtension();
}

// Level, path, last error, reports and change count stay. The count has to keep rising across
// reloads for an undo history to compare it.
void CW8LevelBase::Clear() {
    m_image.clear();
    m_asRead.reset();
    m_hasImage = false;
    m_modified = false;
    m_savedToTemp = false;
}

// The virtual Clear resets the image along with the kind's contents, so the image is moved out
// first and put back. The bytes as read and the temporary flag are not restored.
void CW8LevelBase::ClearKeepingImage() {
    std::vector<std::uint8_t> image = std::move(m_image);
    const bool hadImage = m_hasImage;
    const int level = m_levelId;
    const std::wstring path = m_path;
    const bool modified = m_modified;
    Clear();
    m_image = std::move(image);
    m_hasImage = hadImage;
    m_levelId = level;
    m_path = path;
    m_modified = modified;
}

bool CW8LevelBase::TargetPaths(CW8GameStore& store, std::wstring& target, std::wstring& temp,
                               std::wstring& error) const {
    fs::path resolved;
    if (m_path.empty()) {
        error = L"The level has no file path.";
        return false;
    }
    if (!store.ResolveLooseWritePath(m_path, CW8GameStore::kLevelsArchive, resolved, &error))
        return false;
    target = vl::PathText(resolved);
    temp = target + L".temp";
    return true;
}

void CW8LevelBase::AddReport(bool ok, const std::wstring& path, const std::wstring& error) {
    m_reports.push_back({ok, path, error});
}

// An unmodified file counts as success and adds no report, so callers need not ask first which
// files changed.
bool CW8LevelBase::SaveToTemp(CW8GameStore& store, bool commitNow) {
    if (!m_modified)
        return true;
    std::wstring target, temp, why;
    if (!CanWrite(why) || !TargetPaths(store, target, temp, why)) {
        m_error = why;
        AddReport(false, m_path, why);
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
            m_error = why;
        AddReport(ok, target, ok ? std::wstring() : why);
        // A failed write keeps the file modified, so the next save tries again.
        m_modified = !ok;
        if (ok)
            OnWritten();
        return ok;
    }
    if (!vl::WriteFileAtomic(vl::WidePath(temp), bytes.data(), bytes.size(), &why)) {
        m_error = why;
        AddReport(false, temp, why);
        return false;
    }
    // m_modified stays set until Commit has replaced the target; the report of success is made
    // there too.
    m_savedToTemp = true;
    return true;
}

bool CW8LevelBase::Commit(CW8GameStore& store) {
    if (!m_savedToTemp)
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
        m_error = why;
    // target is still empty when TargetPaths failed, and the report then names m_path.
    AddReport(ok, ok ? target : (target.empty() ? m_path : target), ok ? std::wstring() : why);
    m_modified = !ok;
    // Dropped after a failure too: another Commit does nothing until SaveToTemp has written the
    // temporary again.
    m_savedToTemp = false;
    if (ok)
        OnWritten();
    return ok;
}

// A failed removal is ignored. The object stays modified, so its changes can still be saved.
void CW8LevelBase::DiscardTemp(CW8GameStore& store) {
    if (!m_savedToTemp)
        return;
    std::wstring target, temp, why;
    if (TargetPaths(store, target, temp, why)) {
        std::error_code ec;
        fs::remove(vl::WidePath(temp), ec);
    }
    m_savedToTemp = false;
}

bool CW8LevelBase::SaveTogether(CW8GameStore& store, std::span<CW8LevelBase* const> files,
                                SetFailure& failure) {
    vl::AtomicFileSet set;
    std::vector<std::pair<CW8LevelBase*, std::wstring>> added; // each file written, and its target
    // All bytes are gathered before set.Commit runs. A file refused here ends the call, with the
    // earlier ones still modified and without a report.
    for (CW8LevelBase* file : files) {
        if (!file->m_modified)
            continue;
        std::wstring target, temp, why;
        if (!file->CanWrite(why) || !file->TargetPaths(store, target, temp, why)) {
            file->m_error = failure.error = why;
            failure.file = file->m_path;
            file->AddReport(false, file->m_path, why);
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
    // The set has one outcome, so a single failing target puts the same error on each file added.
    // OnWritten is not called on this route.
    for (auto& [file, target] : added) {
        file->AddReport(ok, target, ok ? std::wstring() : failure.error);
        if (ok)
            file->m_modified = false;
        else
            file->m_error = failure.error;
    }
    return ok;
}

bool RecoverLevelSaves(CW8GameStore& store, const std::wstring& levelFilePath, std::wstring& message) {
    message.clear();
    fs::path resolved;
    std::wstring why;
    // A path that is empty or does not resolve leaves nothing to recover, which counts as success;
    // the reason is dropped.
    if (levelFilePath.empty() ||
        !store.ResolveLoosePath(levelFilePath, CW8GameStore::kLevelsArchive, resolved, &why))
        return true;
    const fs::path folder = resolved.parent_path();
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return true; // no loose level files: nothing was saved there
    const bool ok = vl::RecoverBrokenSaves(folder, message);
    // A message means that something was done in the folder, so listings kept from before may be
    // out of date.
    if (!message.empty())
        vl::ForgetFolderListings();
    return ok;
}

bool CW8LevelBase::MoveTo(int levelId) {
    std::wstring stem = BuildLevelFilePath(levelId, m_useSkyName);
    if (stem.empty())
        return false;
    m_levelId = levelId;
    m_path = stem + GetExtension();
    // SaveToTemp skips unmodified files, so a move has to count as a change to be written under
    // the new name.
    SetModified();
    return true;
}

// When the write fails after the move, the object stays at the new level and modified; the old
// path is not put back.
bool CW8LevelBase::SaveAs(CW8GameStore& store, int levelId, bool commitNow) {
    return MoveTo(levelId) && SaveToTemp(store, commitNow);
}
