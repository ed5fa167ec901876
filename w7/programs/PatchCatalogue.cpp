/*
 * Keeps one patcher for the loaded game and passes patch requests on to it. SetPatcherGame has to
 * come first; before it, and after DeletePatcher, the forwarding functions return a neutral answer
 * such as unsupported, -1, null or false. Names, types and status texts come from the catalogue
 * and string resources and need no patcher.
 */
#include "w7/programs/PatchCatalogue.h"

#include "resources/StringIds.h"
#include "w7/programs/PatchTables.h"
#include "w7/programs/W6Patcher.h"
#include "w7/programs/W7PatcherDos.h"
#include "w7/programs/W7PatcherGold.h"

#include "app/StringTable.h"

#include <memory>

namespace {

// Sole owner of the patcher. A pointer from GetPatcher dangles once SetPatcherGame or
// DeletePatcher has run.
std::unique_ptr<CW6W7PatcherBase> g_patcher;

// Patch ids by display position, each of 0 to 36 exactly once; position 4, for example, shows
// patch 6. A new patch needs an entry here, or the array's last element silently becomes a second
// 0.
constexpr int kListOrder[kPatchCount] = {0,  1,  2,  3,  6,  8,  9,  18, 4,  25, 26, 30, 27,
                                         31, 5,  13, 14, 36, 17, 19, 20, 7,  10, 28, 21, 22,
                                         23, 24, 29, 32, 33, 34, 35, 12, 11, 15, 16};

} // namespace

void SetPatcherGame(const W7ProgramGame& game) {
    // Any kind other than W6 and W7 Gold gets the DOS patcher.
    if (game.kind == kGameW6)
        g_patcher = std::make_unique<CW6Patcher>(game);
    else if (game.kind == kGameW7Gold)
        g_patcher = std::make_unique<CW7PatcherGold>(game);
    else
        g_patcher = std::make_unique<CW7PatcherDos>(game);
}

CW6W7PatcherBase* GetPatcher() {
    return g_patcher.get();
}

void DeletePatcher() {
    g_patcher.reset();
}

int ApplyPatch(int patchId, int flags) {
    return g_patcher ? g_patcher->RunPatch(patchId, flags) : kPatchUnsupported;
}

int GetPatchStatus(int patchId) {
    return g_patcher ? g_patcher->GetStatus(patchId) : kPatchUnsupported;
}

bool IsPatchApplied(int patchId) {
    int status = GetPatchStatus(patchId);
    // A stored failure (a file that could not be read or written then) says nothing of the files now.
    if (IsPatchFailure(status) && g_patcher)
        status = g_patcher->RunPatch(patchId, kPatchFlagQuery);
    // Both values mean the patch is in the files: Applied comes from writing it, Already Applied
    // from finding it there.
    return status == kPatchApplied || status == kPatchAlreadyApplied;
}

int GetPatchDataOffset(int patchId) {
    return g_patcher ? g_patcher->GetDataOffset(patchId) : -1;
}

const std::uint8_t* GetPatchTableData(int patchId) {
    return g_patcher ? g_patcher->GetPatchData(patchId) : nullptr;
}

bool IsPatchReversible(int patchId) {
    return g_patcher && g_patcher->IsReversible(patchId);
}

bool IsPatchAutomatic(int patchId) {
    return g_patcher && g_patcher->IsAutomatic(patchId);
}

void ListPatchFiles(int patchId, std::vector<std::wstring>& files) {
    if (g_patcher)
        g_patcher->ListFiles(patchId, files);
}

void ResetPatchStatuses() {
    if (g_patcher)
        g_patcher->ResetStatuses();
}

std::wstring GetPatchName(int patchId) {
    // The id picks one part of a single string resource, so an id out of range is answered here
    // with an empty name.
    return patchId >= 0 && patchId < kPatchCount ? LoadResStringPart(kIdsPatchNames, patchId)
                                                 : std::wstring();
}

int GetPatchType(int patchId) {
    return GetPatchCatalogueEntry(patchId).type;
}

std::wstring GetPatchTypeName(int patchId) {
    return LoadResStringPart(kIdsPatchTypes, GetPatchType(patchId));
}

std::wstring GetPatchStatusText(int status) {
    return LoadResStringPart(kIdsPatchStatuses, status);
}

int PatchIdFromListIndex(int position) {
    // The bounds test protects the array; a position such as -1 for no selection gives kNoPatch.
    return position >= 0 && position < kPatchCount ? kListOrder[position] : kNoPatch;
}
