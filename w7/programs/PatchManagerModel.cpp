/*
 * Turns patch statuses into list rows and runs one patch at a time against them. Load builds the
 * rows, the button and text queries answer from the status stored in a row, and Run changes the
 * files and then refills the rows through the same FillRow. Load has to come first, as the list
 * starts empty. Callers pass row indexes, not patch ids, and an index outside the list gives
 * false, an empty text or no action.
 */
#include "w7/programs/PatchManagerModel.h"

#include "resources/StringIds.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/PatchDescriptions.h"

#include "app/Log.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"

#include <chrono>
#include <string>

namespace {

// The two patches later ones replaced: listed only where a game still carries them.
bool IsSupersededPatch(int id) {
    return id == 11 || id == 16;
}

// Both values mean that the patch is in the files, so the pictures, buttons and actions treat them
// alike.
bool IsAppliedStatus(int status) {
    return status == kPatchApplied || status == kPatchAlreadyApplied;
}

// Leading separators are cut, so "\vmexe.ovr" shows as "vmexe.ovr"; a name with nothing else in it
// is skipped and leaves no stray comma.
std::wstring FileListText(int patchId) {
    std::vector<std::wstring> files;
    ListPatchFiles(patchId, files);
    std::wstring text;
    for (const std::wstring& file : files) {
        std::size_t start = file.find_first_not_of(L"\\/");
        if (start == std::wstring::npos)
            continue;
        if (!text.empty())
            text += L", ";
        text += file.substr(start);
    }
    return text;
}

} // namespace

CPatchManagerModel::CPatchManagerModel(int gameKind, std::function<void()> reloadIconLists)
    : m_gameKind(gameKind), m_reloadIconLists(std::move(reloadIconLists)) {}

std::wstring CPatchManagerModel::ColumnTitle(int column) {
    return LoadResStringPart(kIdsColumns, column);
}

void CPatchManagerModel::Load() {
    const auto start = std::chrono::steady_clock::now();
    m_rows.clear();
    ResetPatchStatuses();
    for (int position = 0; position < kPatchCount; ++position) {
        const int id = PatchIdFromListIndex(position);
        const int status = GetPatchStatus(id);
        if (status == kPatchUnsupported)
            continue;
        // A superseded patch that could merely be applied, or whose query failed, is left out; a
        // reverted one stays.
        if (IsSupersededPatch(id) && !IsAppliedStatus(status) && status != kPatchReverted)
            continue;
        Row row;
        row.id = id;
        row.cells[kColumnPatch] = GetPatchName(id);
        row.cells[kColumnType] = GetPatchTypeName(id);
        // FillRow looks up reversibility, automatic state and files by row.id, so the id must be
        // set before this call.
        FillRow(row, status, {});
        m_rows.push_back(std::move(row));
    }
    // Opening asks every patch about the game's files; how long that takes is worth knowing.
    if (g_bLogEnabled) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        WriteLog("Patch Manager: " + std::to_string(m_rows.size()) + " patches listed in " +
                 std::to_string(ms.count()) + " ms");
    }
}

int CPatchManagerModel::FindRow(int patchId) const {
    for (int i = 0; i < RowCount(); ++i)
        if (m_rows[std::size_t(i)].id == patchId)
            return i;
    return -1;
}

// The row keeps the raw status for later decisions, while the status cell shows a failure as it is
// and reduces the rest to applied or can apply. A reverted patch therefore reads as one that can
// be applied.
void CPatchManagerModel::FillRow(Row& row, int status, const std::vector<DataFileReportEntry>& errors) const {
    row.status = status;
    const bool failed = IsPatchFailure(status);
    row.image = failed ? kImageError : IsAppliedStatus(status) ? kImageApplied : kImageNeutral;
    row.cells[kColumnStatus] = GetPatchStatusText(failed                    ? status
                                                  : IsAppliedStatus(status) ? kPatchApplied
                                                                            : kPatchCanApply);
    // Parts 3 and 4 are also the titles of these two columns, so a set cell repeats its column's
    // title as the mark.
    row.cells[kColumnReversible] = IsPatchReversible(row.id) ? LoadResStringPart(kIdsColumns, 3) : L"";
    row.cells[kColumnAutomatic] = IsPatchAutomatic(row.id) ? LoadResStringPart(kIdsColumns, 4) : L"";
    row.cells[kColumnFiles] = FileListText(row.id);
    std::wstring errorText;
    for (const DataFileReportEntry& entry : errors) {
        // Only report lines with status 0 reach the error cell.
        if (entry.status)
            continue;
        if (!errorText.empty())
            errorText += L", ";
        errorText += vl::FormatW(L"%s (%s)", entry.error.c_str(), entry.file.c_str());
    }
    row.cells[kColumnError] = errorText;
}

// A failed row passes too, so the user can try the patch again.
bool CPatchManagerModel::CanApply(int row) const {
    return IsRowIndex(row) && !IsAppliedStatus(GetRow(row).status);
}

bool CPatchManagerModel::CanRevert(int row) const {
    return IsRowIndex(row) && IsAppliedStatus(GetRow(row).status) && IsPatchReversible(GetRow(row).id);
}

std::wstring CPatchManagerModel::Description(int row, bool before) const {
    return IsRowIndex(row) ? BuildPatchDescription(GetRow(row).id, before, m_gameKind) : std::wstring();
}

std::wstring CPatchManagerModel::Note(int row) const {
    return IsRowIndex(row) ? GetPatchNote(GetRow(row).id) : std::wstring();
}

CPatchManagerModel::Action CPatchManagerModel::ActionFor(int row) const {
    if (!IsRowIndex(row))
        return Action::None;
    const int id = GetRow(row).id;
    if (IsAppliedStatus(GetRow(row).status))
        return IsPatchReversible(id) ? Action::Revert : Action::None;
    return Action::Apply;
}

// For an invalid row ActionFor gives None, which stops the test before GetRow would index the
// list.
bool CPatchManagerModel::NeedsQuestion(int row) const {
    return ActionFor(row) == Action::Apply && !IsPatchReversible(GetRow(row).id);
}

std::wstring CPatchManagerModel::Question(int row) const {
    return IsRowIndex(row)
               ? vl::FormatW(LoadResString(kIdsNotReversibleQuestion), GetPatchName(GetRow(row).id))
               : std::wstring();
}

// Neither the enabling rules nor NeedsQuestion are checked here, so the caller must do both first.
// Rows are refilled but not added or removed, which keeps the caller's row indexes valid.
CPatchManagerModel::Outcome CPatchManagerModel::Run(int row, Action action) {
    Outcome outcome;
    if (!IsRowIndex(row) || action == Action::None)
        return outcome;
    const int id = GetRow(row).id;
    // Marks the end of the existing report lines; with 5 present, the run's own start at index 5.
    const std::size_t before = GetDataFileReports().size();
    outcome.ran = true;
    outcome.result = ApplyPatch(id, action == Action::Revert ? kPatchFlagRevert : kPatchFlagApply);
    outcome.failed = IsPatchFailure(outcome.result);
    // The patch rewrote an icon font: the item pictures are drawn from it.
    if (id == 25 && outcome.result == kPatchApplied && m_reloadIconLists)
        m_reloadIconLists();
    // Taken before the other rows are queried, so lines from those queries cannot mix with this
    // run's.
    std::vector<DataFileReportEntry> own = TakeDataFileReportsFrom(before);

    // Patches share files (and some ask for others), so every other row is asked again; the acted row
    // shows what its run gave, not a later look at the files.
    ResetPatchStatuses();
    for (Row& other : m_rows)
        if (other.id != id)
            FillRow(other, GetPatchStatus(other.id), {});
    // Must come before own is moved into the outcome, because the error cell is built from it.
    FillRow(m_rows[std::size_t(row)], outcome.result, own);
    if (outcome.failed)
        outcome.report = std::move(own);
    return outcome;
}
