/*
 * Copies level files from one location to another in two phases: each file is loaded, trimmed and
 * moved to the target's path in memory, then the whole set is written in one go. Stage does the
 * first phase for one StagedFile and CommitAll the second for those marked staged, so the level
 * objects must stay alive from one to the other. Textures are copied last, after a successful
 * commit, with the names read from the staged objects. The log string and the report list are
 * passed through the phases and end up in the message for the user.
 */
#include "w8/levels/W8LocationClone.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelLVL.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelRLK.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LevelWPT.h"
#include "w8/models/TextureFileCopy.h"

#include <set>

namespace {

constexpr unsigned kIdLocation = 10200;

// One file of a clone on its way: staged (moved to the target's path, to be written) or left out.
struct StagedFile {
    CW8LevelBase* object = nullptr;
    std::wstring sourcePath;
    bool staged = false;
};

// An object keeps its reports across calls, so the caller notes their number before a step and
// passes it as from. With 2 reports before and 3 after, just the third is copied. A null list
// means the caller wants no reports.
void TakeReports(CW8LevelBase& object, std::size_t from, std::vector<W8FileReport>* reports) {
    if (!reports)
        return;
    for (std::size_t i = from; i < object.Reports().size(); ++i) {
        const W8LevelFileReport& r = object.Reports()[i];
        reports->push_back({r.ok, r.path, kIdLocation, r.error});
    }
}

// Loads the source file and moves it to the target's path. On failure of a required file the log becomes
// the failure line.
bool Stage(CW8GameStore& store, StagedFile& file, int target, int source, std::wstring& log, bool required,
           std::vector<W8FileReport>* reports) {
    CW8LevelBase& object = *file.object;
    const std::size_t reported = object.Reports().size();
    bool loaded = object.Load(store, source, kW8ReadLooseFirst);
    bool saved = false;
    if (loaded) {
        // Taken before MoveTo, because the copied line in CommitAll needs the source path while
        // GetPath is used there for the target.
        file.sourcePath = object.GetPath();
        if (auto* pvl = dynamic_cast<CW8LevelPVL*>(&object)) {
            pvl->RemoveUnusedObjectMaterials();
            pvl->DeleteUnusedMaterials();
            pvl->RenameLevelCodeInTriggers(target);
        } else if (auto* sky = dynamic_cast<CW8LevelLVL*>(&object)) {
            sky->RemoveAllUnusedMaterials();
        }
        // The move follows the trimming and renaming, and its result alone decides whether the
        // file takes part in the commit.
        saved = object.MoveTo(target);
        file.staged = saved;
    }
    TakeReports(object, reported, reports);
    // An optional file that fails to load or to move counts as success here; it stays unstaged, so
    // it is neither written nor logged.
    if (saved || !required)
        return true;
    // A file that loaded can have failed only at the move, so the line names the target; otherwise
    // it names the source.
    log = loaded ? vl::FormatW(LoadResString(kIdsSaveFailed), BuildLevelFilePath(target, false))
                 : vl::FormatW(LoadResString(kIdsLoadFailed), BuildLevelFilePath(source, false));
    return false;
}

// Writes every staged file as one set: the target level gets all of them, or keeps its files as they were
// and the run ends with its failure line.
bool CommitAll(CW8GameStore& store, std::vector<StagedFile>& files, int target, std::wstring& log,
               std::vector<W8FileReport>* reports) {
    std::vector<CW8LevelBase*> staged;
    // Runs parallel to staged: the report count of each object before the save, so that the load
    // reports Stage already took are not taken twice.
    std::vector<std::size_t> reported;
    for (StagedFile& file : files)
        if (file.staged) {
            staged.push_back(file.object);
            reported.push_back(file.object->Reports().size());
        }
    CW8LevelBase::SetFailure failure;
    const bool ok = CW8LevelBase::SaveTogether(store, staged, failure);
    // Reports are taken before the result is looked at, so a failed save delivers its lines as
    // well.
    for (std::size_t i = 0; i < staged.size(); ++i)
        TakeReports(*staged[i], reported[i], reports);
    if (!ok) {
        log = vl::FormatW(LoadResString(kIdsSaveFailed), BuildLevelFilePath(target, false));
        return false;
    }
    for (StagedFile& file : files)
        if (file.staged)
            log += vl::FormatW(LoadResString(kIdsFileCopied), file.sourcePath, file.object->GetPath());
    // A successful save can still carry a notice, which is added after the copied lines.
    if (!failure.notice.empty())
        log += failure.notice + L"\n";
    return true;
}

int CopyLevelTextures(CW8GameStore& store, int target, int source, const std::set<std::string>& names,
                      const vl::MessageAsk& ask) {
    const std::wstring to = BuildLevelBitmapsPath(target);
    const std::wstring from = BuildLevelBitmapsPath(source);
    if (to.empty() || from.empty() || names.empty())
        return 0;
    return CopyTextureFiles(store, {kEntityLocation, to}, {kEntityLocation, from}, names, false, ask, false,
                            nullptr);
}

} // namespace

bool CopyLevelFile(CW8GameStore& store, CW8LevelBase& object, int target, int source, std::wstring& log,
                   bool required, std::vector<W8FileReport>* reports) {
    std::vector<StagedFile> files(1);
    files[0].object = &object;
    // A failed Stage short-circuits the commit. When the file is optional, the final result is
    // true even if the commit fails.
    const bool ok = Stage(store, files[0], target, source, log, required, reports) &&
                    CommitAll(store, files, target, log, reports);
    return ok || !required;
}

W8CloneResult CloneLocation(CW8GameStore& store, int target, int source, const vl::MessageAsk& ask) {
    W8CloneResult result;
    CW8LevelOCT oct;
    CW8LevelRLK rlk;
    CW8LevelSTS sts;
    CW8LevelWPT wpt;
    CW8LevelPVL pvl;
    std::vector<StagedFile> files(5);
    files[0].object = &oct;
    files[1].object = &rlk;
    files[2].object = &sts;
    files[3].object = &wpt;
    files[4].object = &pvl;
    for (StagedFile& file : files)
        file.object->SetAsk(ask);
    // In the order of files: index 1, the RLK, is the optional one. The loop ends at the first
    // required file that fails, before anything is committed.
    const bool required[] = {true, false, true, true, true};
    result.ok = true;
    for (std::size_t i = 0; i < files.size() && result.ok; ++i)
        result.ok = Stage(store, files[i], target, source, result.log, required[i], &result.reports);
    if (result.ok) {
        std::set<std::string> names;
        // Collected after Stage has trimmed the PVL, so the names come from the materials that
        // were kept.
        pvl.CollectAllMaterialTextures(names);
        pvl.CollectObjectTextures(names);
        pvl.CollectParticleTextures(names);
        result.ok = CommitAll(store, files, target, result.log, &result.reports);
        if (result.ok)
            result.texturesCopied = CopyLevelTextures(store, target, source, names, ask);
    }
    result.message = result.ok
                         ? vl::FormatW(LoadResString(kIdsLocationCloned), result.log, result.texturesCopied)
                         : vl::FormatW(LoadResString(kIdsLocationCloneFailed), result.log);
    return result;
}

W8CloneResult CloneLocationSky(CW8GameStore& store, int target, int source, const vl::MessageAsk& ask) {
    W8CloneResult result;
    CW8LevelLVL sky;
    sky.SetAsk(ask);
    std::vector<StagedFile> files(1);
    files[0].object = &sky;
    result.ok = Stage(store, files[0], target, source, result.log, true, &result.reports) &&
                CommitAll(store, files, target, result.log, &result.reports);
    if (result.ok) {
        std::set<std::string> names;
        sky.CollectFirmamentTextures(names);
        sky.CollectSkyTextures(names);
        result.texturesCopied = CopyLevelTextures(store, target, source, names, ask);
    }
    result.message = result.ok ? vl::FormatW(LoadResString(kIdsSkyCloned), result.log, result.texturesCopied)
                               : vl::FormatW(LoadResString(kIdsSkyCloneFailed), result.log);
    return result;
}
