/*
 * Runs patches on the game's programs in memory and commits the changed programs together.
 * RunPatch calls Apply, whose steps search for byte patterns, change the found code and merge a
 * status per file into the run's cache; CommitPatchedFiles takes the lowest status as the result
 * and writes the files. One file at a time is held in the working buffer and moves between it and
 * its cache entry. Queries go the same way but write nothing. Patches of item and monster records
 * change the records directly and pass only a status through the cache.
 */
#include "w7/programs/W6W7PatcherBase.h"

#include "resources/StringIds.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/PatchTables.h"
#include "w7/programs/ProgramFiles.h"

#include "app/StringTable.h"
#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr int kItemMonsterTypeOffset = 67;
// One byte in each of three attack entries of a monster record, which lie 18 bytes apart.
constexpr int kMonsterAttackClassOffsets[3] = {85, 103, 121};
// The games' value for "none" in the double-damage bytes of both W7 releases.
constexpr std::uint8_t kNoDoubleDamage = 50;
// Guards the place-by-place loop against a descriptor whose write does not remove its own match.
constexpr int kMaxPlacesPerRun = 4096;

int GameBit(int kind) {
    return kind == kGameW6 ? kPatchOnW6 : kind == kGameW7Gold ? kPatchOnGold : kPatchOnW7Dos;
}

} // namespace

CW6W7PatcherBase::CW6W7PatcherBase(const W7ProgramGame& game) : m_game(game) {
    ResetStatuses();
    std::fill(std::begin(m_dataOffset), std::end(m_dataOffset), -1);
}

// Results do not come back from here but through the file cache. An id that is not handled adds no
// entry, and CommitPatchedFiles turns the empty cache into kPatchUnsupported.
void CW6W7PatcherBase::Apply(int patchId, int flags) {
    m_run.currentId = patchId;
    if (patchId == 0)
        ApplyWeaponsDoubleDamagePatch(flags);
    else if (patchId == 1)
        ApplyMonstersDoubleDamagePatch(flags);
}

const std::uint8_t* CW6W7PatcherBase::GetPatchData(int) {
    return nullptr;
}

// Splits the catalogue's list at the bars and puts the game's own program name in place of exe:
// exe|a.ovr gives exeName and a.ovr. A null list adds nothing.
void CW6W7PatcherBase::ListFiles(int patchId, std::vector<std::wstring>& files) {
    const wchar_t* list = GetPatchCatalogueEntry(patchId).files[m_game.kind];
    if (!list)
        return;
    std::wstring all = list;
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t bar = all.find(L'|', start);
        std::wstring name = all.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start);
        files.push_back(name == L"exe" ? m_game.exeName : name);
        if (bar == std::wstring::npos)
            break;
        start = bar + 1;
    }
}

bool CW6W7PatcherBase::IsReversible(int patchId) const {
    return GetPatchCatalogueEntry(patchId).reversible;
}

bool CW6W7PatcherBase::IsAutomatic(int patchId) const {
    return GetPatchCatalogueEntry(patchId).automatic;
}

int CW6W7PatcherBase::RunPatch(int patchId, int flags) {
    if (patchId < 0 || patchId >= kPatchCount)
        return kPatchUnsupported;
    // A nested run starts from nothing and gives the outer run back its state when it ends; a run of
    // its own leaves its state (the files read) to the next.
    const bool nested = m_runDepth > 0;
    RunState outer;
    if (nested)
        outer = std::exchange(m_run, RunState{});
    ++m_runDepth;
    m_run.currentId = patchId;
    m_run.pendingTexts.clear();
    Apply(patchId, flags);
    int status = CommitPatchedFiles(flags);
    // Texts follow the code: only a run that wrote its programs renames them.
    if (status == kPatchApplied && !(flags & kPatchFlagQuery) && m_game.setGameText)
        for (const auto& [code, text] : m_run.pendingTexts)
            m_game.setGameText(code, text);
    m_run.pendingTexts.clear();
    --m_runDepth;
    if (nested)
        m_run = std::move(outer);
    // Query results are remembered as well, which is how GetStatus gets its answer. A run with
    // kPatchFlagNested leaves the remembered status alone.
    if (!(flags & kPatchFlagNested))
        m_status[patchId] = status;
    return status;
}

// The first call after a reset runs the patch as a query; later calls return the remembered value
// until another run or ResetStatuses replaces it.
int CW6W7PatcherBase::GetStatus(int patchId) {
    if (patchId < 0 || patchId >= kPatchCount)
        return kPatchUnsupported;
    if (m_status[patchId] == kPatchUnknown)
        RunPatch(patchId, kPatchFlagQuery);
    return m_status[patchId];
}

void CW6W7PatcherBase::ResetStatuses() {
    std::fill(std::begin(m_status), std::end(m_status), int(kPatchUnknown));
}

int CW6W7PatcherBase::GetDataOffset(int patchId) const {
    return patchId >= 0 && patchId < kPatchCount ? m_dataOffset[patchId] : -1;
}

void CW6W7PatcherBase::SetDataOffset(int patchId, int offset) {
    if (patchId >= 0 && patchId < kPatchCount)
        m_dataOffset[patchId] = offset;
}

// Compares names exactly, including case. The pointer holds only until the cache grows or is
// cleared.
CW6W7PatcherBase::FileEntry* CW6W7PatcherBase::FindFileEntry(const std::wstring& name) {
    for (FileEntry& entry : m_run.cache)
        if (entry.fileName == name)
            return &entry;
    return nullptr;
}

// Makes fileName the working buffer. Bytes are moved, not copied, between the buffer and the
// cache, so they carry the changes of earlier steps. For a cached file the stored status is
// returned, so a file that already failed stops the next step as well.
int CW6W7PatcherBase::LoadPatchTarget(const std::wstring& fileName) {
    if (m_run.hasWorking && m_run.workingName == fileName)
        return kPatchCanApply;
    // A buffer checked out of the cache goes back to its entry rather than being lost.
    if (m_run.hasWorking)
        if (FileEntry* held = FindFileEntry(m_run.workingName); held && held->checkedOut) {
            held->data = std::move(m_run.working);
            held->checkedOut = false;
        }
    FileEntry* entry = FindFileEntry(fileName);
    m_run.working.clear();
    m_run.hasWorking = false;
    if (entry) {
        m_run.working = std::move(entry->data);
        entry->data.clear();
        entry->checkedOut = true;
        m_run.workingName = fileName;
        m_run.hasWorking = true;
        return entry->status;
    }
    if (!LoadGameFile(m_game.gameFolder, fileName, m_run.working))
        return kPatchReadError;
    m_run.workingName = fileName;
    m_run.hasWorking = true;
    return kPatchCanApply;
}

// Looks for the code the descriptor searches for, then for the code it would leave behind. The
// first means the change can be made, the second that it is already there. After the second search
// m_run.descriptor stays reversed, so callers set it afresh before the next lookup.
int CW6W7PatcherBase::FindPatchState(std::uint8_t** position, std::uint8_t* start) {
    *position = nullptr;
    int status = LoadPatchTarget(m_run.descriptor.fileName);
    if (IsPatchFailure(status))
        return status;
    std::uint8_t* begin = m_run.working.data();
    std::uint8_t* end = begin + m_run.working.size();
    // A null start, or one outside the buffer, searches the whole file.
    if (!start || start < begin || start > end)
        start = begin;
    std::size_t count = std::size_t(end - start);
    if ((*position = FindMaskedPattern(start, count, m_run.descriptor)))
        return kPatchCanApply;
    m_run.descriptor.Reverse();
    if ((*position = FindMaskedPattern(start, count, m_run.descriptor)))
        return kPatchAlreadyApplied;
    return kPatchPatchError;
}

// Runs the descriptors in order and stops at the first failure; an empty list gives
// kPatchPatchError. All of them must name the same file, since the result is merged once, under
// the file name of the last one run.
int CW6W7PatcherBase::ApplyPatchDescriptors(const PatchDescriptor* list, int count, int flags) {
    int status = kPatchPatchError;
    for (int i = 0; i < count; ++i) {
        m_run.descriptor = list[i];
        // A revert is the same search with the two sides swapped, so here kPatchCanApply means
        // that the patched code was found and kPatchAlreadyApplied that the unpatched code is in
        // place.
        if (flags & kPatchFlagRevert)
            m_run.descriptor.Reverse();
        std::uint8_t* position = nullptr;
        status = FindPatchState(&position, nullptr);
        if (position && status == kPatchCanApply && !(flags & kPatchFlagQuery)) {
            WritePatchBytes(position, m_run.working.data() + m_run.working.size(), m_run.descriptor);
            status = (flags & kPatchFlagRevert) ? kPatchReverted : kPatchApplied;
        }
        if (IsPatchFailure(status))
            break;
    }
    return MergeFileStatus(status, flags);
}

// Records the outcome under the descriptor's file and gives the working buffer back to the cache.
// In a query, applied becomes can-apply and reverted becomes already-applied, so the commit has
// nothing to write.
int CW6W7PatcherBase::MergeFileStatus(int status, int flags) {
    if (flags & kPatchFlagQuery) {
        if (status == kPatchApplied)
            status = kPatchCanApply;
        else if (status == kPatchReverted)
            status = kPatchAlreadyApplied;
    }
    const std::wstring& name = m_run.descriptor.fileName;
    if (FileEntry* entry = FindFileEntry(name)) {
        // The lowest status of all steps on the file stays. This relies on failures having lower
        // values than the other states, as does the sort in CommitPatchedFiles.
        entry->status = std::min(entry->status, status);
        if (m_run.hasWorking && m_run.workingName == name) {
            entry->data = std::move(m_run.working);
            entry->checkedOut = false;
        }
    } else {
        FileEntry fresh;
        fresh.fileName = name;
        fresh.status = status;
        if (m_run.hasWorking && m_run.workingName == name)
            fresh.data = std::move(m_run.working);
        fresh.placeholder = m_run.hasWorking && m_run.workingName == L"\x01placeholder";
        m_run.cache.push_back(std::move(fresh));
    }
    ResetWorkingBuffer();
    return status;
}

int CW6W7PatcherBase::SetPlaceholderResult(int status, int flags) {
    // A patch that changes records rather than a file still leaves one cache entry, which carries its
    // status through the commit and is never written.
    m_run.descriptor.fileName = L"\x01placeholder";
    m_run.workingName = m_run.descriptor.fileName;
    m_run.working.assign(1, 0);
    m_run.hasWorking = true;
    return MergeFileStatus(status, flags);
}

// Drops the buffer without returning it to its entry, so changes must be merged first. The
// descriptor's pointers go too, and a new descriptor must be set before the next search.
void CW6W7PatcherBase::ResetWorkingBuffer() {
    m_run.working.clear();
    m_run.hasWorking = false;
    m_run.descriptor.mask = m_run.descriptor.search = m_run.descriptor.codes = m_run.descriptor.replacement =
        nullptr;
    m_run.descriptor.length = 0;
    m_run.workingName.clear();
}

void CW6W7PatcherBase::ClearFileCache() {
    m_run.cache.clear();
}

void CW6W7PatcherBase::ReportPatchWriteError(const std::wstring& fileName, const std::wstring& error,
                                             int flags) {
    if (flags & kPatchFlagQuery)
        return;
    std::wstring subject = vl::FormatW(LoadResString(kIdsPatch), GetPatchName(m_run.currentId));
    m_game.Report(false, ProgramFileReport::kWrite, fileName, subject, error);
}

// Ends a run: one failed file discards the changes of all, otherwise the changed files are
// written. The cache is empty afterwards on each path.
int CW6W7PatcherBase::CommitPatchedFiles(int flags) {
    if (m_run.hasWorking)
        ResetWorkingBuffer();
    if (m_run.cache.empty())
        return kPatchUnsupported;
    // Ascending order brings the deciding status to the front, and equal ones keep the order in
    // which the files were first merged.
    std::stable_sort(m_run.cache.begin(), m_run.cache.end(),
                     [](const FileEntry& a, const FileEntry& b) { return a.status < b.status; });
    int result = m_run.cache.front().status;
    if (IsPatchFailure(result)) {
        ClearFileCache();
        return result;
    }
    std::vector<GameFileWrite> writes;
    // Files that could be patched or are already patched, but were not changed in this run, are
    // left out. The bytes are moved out here because the cache is cleared next.
    for (FileEntry& entry : m_run.cache)
        if (!entry.placeholder && !entry.data.empty() &&
            (entry.status == kPatchApplied || entry.status == kPatchReverted))
            writes.push_back(GameFileWrite{entry.fileName, std::move(entry.data)});
    ClearFileCache();
    if (writes.empty())
        return result;
    // All or nothing: a program that cannot be written stops the run before any program changes.
    std::wstring failed, error;
    if (!SaveGameFiles(m_game.gameFolder, writes, &failed, &error)) {
        ReportPatchWriteError(failed, error, flags);
        return kPatchWriteError;
    }
    for (const GameFileWrite& write : writes)
        m_game.Report(true, ProgramFileReport::kWrite, write.name,
                      vl::FormatW(LoadResString(kIdsPatch), GetPatchName(m_run.currentId)), std::wstring());
    return result;
}

std::wstring CW6W7PatcherBase::ResolveStepFile(const PatchStepData& step) const {
    return step.file ? std::wstring(step.file) : m_game.exeName;
}

std::vector<const PatchStepData*> CW6W7PatcherBase::KnownBodySteps(int patchId) const {
    std::vector<const PatchStepData*> steps;
    const PatchBodyData* body = FindPatchBody(patchId);
    const int game = GameBit(m_game.kind);
    if (!body || !PatchBodyKnownFor(*body, game))
        return steps;
    for (int i = 0; i < body->stepCount; ++i)
        if (body->steps[i].games & game)
            steps.push_back(&body->steps[i]);
    return steps;
}

// Looks up a step with the caller's own search and template bytes. The file stays in the working
// buffer and found points into it, so the pointer holds only until the buffer is merged or another
// file is loaded.
int CW6W7PatcherBase::FindStepCode(const PatchStepData& step, const std::uint8_t* search,
                                   const std::uint8_t* templ, std::uint8_t** found) {
    m_run.descriptor.Init(step.mask, search, step.codes, templ, step.length, ResolveStepFile(step));
    return FindPatchState(found, nullptr);
}

bool CW6W7PatcherBase::CanRunPatchTable(int patchId) const {
    const PatchBodyData* body = FindPatchBody(patchId);
    return body && PatchBodyKnownFor(*body, GameBit(m_game.kind));
}

// Tries the forms of a patch in turn. A true result says only that the patch has a table for this
// game; whether it worked is in the file cache.
bool CW6W7PatcherBase::RunPatchTable(int patchId, int flags) {
    const PatchBodyData* body = FindPatchBody(patchId);
    const int game = GameBit(m_game.kind);
    if (!body || !PatchBodyKnownFor(*body, game))
        return false;
    std::vector<int> forms;
    for (int i = 0; i < body->stepCount; ++i)
        if ((body->steps[i].games & game) &&
            std::find(forms.begin(), forms.end(), body->steps[i].form) == forms.end())
            forms.push_back(body->steps[i].form);
    for (std::size_t f = 0; f < forms.size(); ++f) {
        // Such a first form is run as a query. If its patched code is found, the run ends as
        // already applied; otherwise its entries are cleared so that their status cannot weigh on
        // the form that does the work.
        const bool recogniseOnly = body->firstFormRecognisesOnly && f == 0 && forms.size() > 1;
        int status = RunPatchForm(*body, forms[f], recogniseOnly ? kPatchFlagQuery : flags);
        if (recogniseOnly) {
            if (status == kPatchAlreadyApplied)
                return true;
            ClearFileCache();
            continue;
        }
        // A form for another release that finds nothing leaves no trace; the next form is tried.
        if (status == kPatchPatchError && f + 1 < forms.size()) {
            ClearFileCache();
            continue;
        }
        return true;
    }
    return true;
}

int CW6W7PatcherBase::RunPatchForm(const PatchBodyData& body, int form, int flags) {
    const int game = GameBit(m_game.kind);
    // Descriptors of one file are handed to the engine together; files follow their order in the table.
    struct Group {
        std::vector<PatchDescriptor> descriptors;
        const PatchTemplateData* templ = nullptr;
    };
    std::vector<Group> groups;
    for (int i = 0; i < body.stepCount; ++i) {
        const PatchStepData& step = body.steps[i];
        if (!(step.games & game) || step.form != form)
            continue;
        PatchDescriptor d;
        d.Init(step.mask, step.search, step.codes, step.replacement, step.length, ResolveStepFile(step));
        std::memcpy(d.deltas, step.deltas, sizeof d.deltas);
        std::memcpy(d.widths, step.widths, sizeof d.widths);
        // A template step stands alone, and a change of file starts a new group. Plain steps on
        // files A, A, B, A make three groups: the first two A steps, B, and the last A.
        if (step.templ || groups.empty() || groups.back().templ ||
            groups.back().descriptors.front().fileName != d.fileName)
            groups.emplace_back();
        groups.back().descriptors.push_back(d);
        groups.back().templ = step.templ;
    }
    int status = kPatchPatchError;
    for (const Group& group : groups) {
        if (group.templ) {
            status = RunTemplateStep(group.descriptors.front(), *group.templ, flags);
        } else {
            const int count = int(group.descriptors.size());
            status = ApplyPatchDescriptors(group.descriptors.data(), count, flags);
            // Each pass changes the first place still matching, and kPatchAlreadyApplied ends the
            // loop when only changed code is left. With three places and one descriptor, the call
            // above does the first, two passes do the others and a third pass ends it.
            if (body.repeat == PatchRepeat::EachPlace && !(flags & kPatchFlagQuery)) {
                for (int n = 0;
                     n < kMaxPlacesPerRun && !IsPatchFailure(status) && status != kPatchAlreadyApplied; ++n)
                    status = ApplyPatchDescriptors(group.descriptors.data(), count, flags);
            }
        }
        if (IsPatchFailure(status))
            break;
    }
    return status;
}

namespace {

// The value a fill takes, read from the found code; false when it would read outside the file.
bool ComputeFill(const PatchFieldFill& fill, int gameKind, int recordSize, const std::uint8_t* begin,
                 const std::uint8_t* end, const std::uint8_t* found, std::int64_t& value) {
    const int add = fill.add[gameKind >= 0 && gameKind < 3 ? gameKind : 0];
    // fill.from counts from the found code and may be negative, so the place is checked against
    // the whole file rather than the match. Sources that read nothing from the file ignore placed.
    vl::ByteCursor code(begin, std::size_t(end - begin));
    const std::ptrdiff_t at = (found - begin) + fill.from;
    const bool placed = at >= 0 && code.Seek(std::size_t(at));
    switch (fill.source) {
    case PatchFillSource::Constant:
        value = add;
        return true;
    case PatchFillSource::CharacterRecordSize:
        value = recordSize + add;
        return true;
    case PatchFillSource::FoundByte: {
        std::uint8_t byte = 0;
        if (!placed || !code.ReadU8(byte))
            return false;
        value = byte + add;
        return true;
    }
    case PatchFillSource::FoundWord: {
        std::int16_t word = 0;
        if (!placed || !code.ReadI16(word))
            return false;
        value = word + add;
        return true;
    }
    case PatchFillSource::FoundDword: {
        std::uint32_t dword = 0;
        if (!placed || !code.ReadU32(dword))
            return false;
        value = std::int64_t(dword) + add;
        return true;
    }
    case PatchFillSource::FoundRel16Target: {
        std::int16_t distance = 0;
        if (!placed || !code.ReadI16(distance))
            return false;
        // Both places are counted from the found code, and a rel16 counts from the byte after
        // itself. With from 10 and distance 32 the target is 44; for a field at 20 the distance
        // becomes 44 - 22 = 22, plus add.
        std::int64_t target = fill.from + 2 + distance;
        value = target - (fill.at + 2) + add;
        return true;
    }
    }
    return false;
}

// Fills fields of out, which is a scratch copy in each caller, so a false result halfway leaves
// the file as it was. Values are cut to the field's width, and widths other than 1, 2 and 4 are
// refused.
bool ApplyFills(const PatchFieldFill* fills, int count, int gameKind, int recordSize,
                const std::uint8_t* begin, const std::uint8_t* end, const std::uint8_t* found,
                std::vector<std::uint8_t>& out) {
    for (int i = 0; i < count; ++i) {
        const PatchFieldFill& fill = fills[i];
        std::int64_t value = 0;
        if (fill.at < 0 || fill.at + fill.width > int(out.size()) ||
            !ComputeFill(fill, gameKind, recordSize, begin, end, found, value))
            return false;
        std::uint8_t* at = out.data() + fill.at;
        if (fill.width == 1)
            at[0] = std::uint8_t(value);
        else if (fill.width == 2)
            vl::StoreU16(at, std::uint16_t(value));
        else if (fill.width == 4)
            vl::StoreU32(at, std::uint32_t(value));
        else
            return false;
    }
    return true;
}

} // namespace

// Handles a step whose new bytes may depend on the code found, such as a moved jump distance.
// Unlike ApplyPatchDescriptors it does not swap the descriptor for a revert, so
// kPatchAlreadyApplied is the state from which a revert starts.
int CW6W7PatcherBase::RunTemplateStep(const PatchDescriptor& descriptor, const PatchTemplateData& templ,
                                      int flags) {
    m_run.descriptor = descriptor;
    // The template also serves as the pattern of the patched code in FindPatchState's second
    // search.
    m_run.descriptor.replacement = templ.bytes ? templ.bytes : descriptor.replacement;
    std::uint8_t* found = nullptr;
    int status = FindPatchState(&found, nullptr);
    if (!found || (flags & kPatchFlagQuery))
        return MergeFileStatus(status, flags);
    std::uint8_t* begin = m_run.working.data();
    std::uint8_t* end = begin + m_run.working.size();
    const bool revert = (flags & kPatchFlagRevert) != 0;
    const int recordSize = m_game.CharacterRecordSize();
    // Leaves the bytes from keepFrom up to but not including keepTo as found: with 4 and 6, bytes
    // 4 and 5 stay.
    auto writeOut = [&](const std::vector<std::uint8_t>& out) {
        for (int i = 0; i < int(out.size()); ++i)
            if (i < templ.keepFrom || i >= templ.keepTo)
                found[i] = out[std::size_t(i)];
    };
    if (status == kPatchCanApply && !revert) {
        // Everything is computed from the found code before any byte of it changes.
        if (templ.bytes) {
            std::vector<std::uint8_t> out(templ.bytes, templ.bytes + templ.length);
            // The template has its own length, so a match of the search pattern does not prove
            // that it fits before the end of the file.
            if (found + templ.length > end ||
                !ApplyFills(templ.fills, templ.fillCount, m_game.kind, recordSize, begin, end, found, out))
                return MergeFileStatus(kPatchPatchError, flags);
            writeOut(out);
        } else {
            std::vector<std::uint8_t> out(found, found + descriptor.length);
            std::vector<std::uint8_t> values(out);
            if (!ApplyFills(templ.fills, templ.fillCount, m_game.kind, recordSize, begin, end, found, values))
                return MergeFileStatus(kPatchPatchError, flags);
            // This may overwrite code that the fills read, so their values are already in the copy
            // and are laid over the replacement afterwards.
            WritePatchBytes(found, end, m_run.descriptor);
            for (int i = 0; i < templ.fillCount; ++i) {
                const PatchFieldFill& fill = templ.fills[i];
                std::memcpy(found + fill.at, values.data() + fill.at, std::size_t(fill.width));
            }
        }
        status = kPatchApplied;
    } else if (status == kPatchAlreadyApplied && revert && templ.revertFills) {
        // Only a revert takes the patch back; applying a patched file leaves it as it is.
        std::vector<std::uint8_t> out(descriptor.search, descriptor.search + descriptor.length);
        // The old bytes come from the search pattern, and the fields that vary are worked out from
        // the patched code still in place.
        if (!ApplyFills(templ.revertFills, templ.revertFillCount, m_game.kind, recordSize, begin, end, found,
                        out))
            return MergeFileStatus(kPatchPatchError, flags);
        writeOut(out);
        status = kPatchReverted;
    } else if (status == kPatchCanApply && revert) {
        // Nothing to take back; ApplyPatchDescriptors gives the same status for a revert of
        // unpatched code.
        status = kPatchAlreadyApplied;
    }
    return MergeFileStatus(status, flags);
}

// Sets the monster type byte of items from 0 to the none value. Changed items no longer count, so
// a second run finds none and reports kPatchAlreadyApplied. Without records, or on W6, no cache
// entry is made and the run ends as unsupported.
int CW6W7PatcherBase::ApplyWeaponsDoubleDamagePatch(int flags) {
    if (m_game.IsW6() || !m_game.records)
        return kPatchUnsupported;
    W7PatchRecords& records = *m_game.records;
    int counted = 0;
    std::uint8_t record[W7PatchRecords::kItemSize];
    for (int i = 0; i < records.GetItemCount(); ++i) {
        if (!records.GetItemRecord(i, record) || record[kItemMonsterTypeOffset] != 0)
            continue;
        ++counted;
        if (!(flags & kPatchFlagQuery)) {
            record[kItemMonsterTypeOffset] = kNoDoubleDamage;
            records.SetItemRecord(i, record);
        }
    }
    int status = counted == 0                ? kPatchAlreadyApplied
                 : (flags & kPatchFlagQuery) ? kPatchCanApply
                                             : kPatchApplied;
    return SetPlaceholderResult(status, flags);
}

// The same scheme for monsters, with three bytes per record; counted is the number of monsters,
// not of bytes.
int CW6W7PatcherBase::ApplyMonstersDoubleDamagePatch(int flags) {
    if (m_game.IsW6() || !m_game.records)
        return kPatchUnsupported;
    W7PatchRecords& records = *m_game.records;
    int counted = 0;
    std::uint8_t record[W7PatchRecords::kMonsterSize];
    for (int i = 0; i < records.GetMonsterCount(); ++i) {
        if (!records.GetMonsterRecord(i, record))
            continue;
        bool found = false;
        for (int offset : kMonsterAttackClassOffsets)
            if (record[offset] == 0) {
                record[offset] = kNoDoubleDamage;
                found = true;
            }
        if (!found)
            continue;
        ++counted;
        // The bytes above were changed in a local copy, so a query stores nothing.
        if (!(flags & kPatchFlagQuery))
            records.SetMonsterRecord(i, record);
    }
    int status = counted == 0                ? kPatchAlreadyApplied
                 : (flags & kPatchFlagQuery) ? kPatchCanApply
                                             : kPatchApplied;
    return SetPlaceholderResult(status, flags);
}
