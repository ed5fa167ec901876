/*
 * Keeps the rows of a list page of the location editor and their selection in step with the 3D
 * view, and wraps changes in undo steps. Each row carries an entity index as its data, and
 * selections are carried over a refill by looking that index up again. Selection changes are sent
 * to the editor through one pending sync at a time. A recorded change commits the pending edit,
 * begins a step, changes the files, ends the step and only then updates the display. A drag is one
 * step held open between BeginEntityTransform and EndEntityTransform, with m_transformEntity at 0
 * or more meanwhile.
 */
#include "w8/location/W8LocationPageController.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/LevelHelpers.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/W8LocationUndoStore.h"

#include <algorithm>

// Gives one entry per name, in the same order. A name that no entity bears still gets its entry,
// with a negative index, kind 0 and the icon left at its default.
std::vector<W8GoToEntry> GoToEntries(const CW8LevelPVL& pvl, const std::vector<std::string>& names) {
    std::vector<W8GoToEntry> entries;
    for (const std::string& name : names) {
        W8GoToEntry entry;
        entry.index = pvl.FindEntityByName(name, entry.kind);
        if (entry.index < 0)
            entry.kind = 0;
        // A dynamic object is listed under the text of GetObjectName; other kinds, and names not
        // found, show the name that was looked up.
        const bool object = entry.index >= 0 && entry.kind == kW8KindDynamicObject;
        entry.text = vl::AnsiToWide(object ? pvl.GetObjectName(entry.index) : name);
        if (entry.index >= 0)
            entry.icon = GetEntityKindIconIndex(EntityKind(entry.kind));
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<W8GoToEntry> GoToEntitiesAffecting(const CW8LevelPVL& pvl, const std::string& name) {
    PvlNameSet names;
    pvl.CollectAffectingTriggers(name, names);
    return GoToEntries(pvl, std::vector<std::string>(names.begin(), names.end()));
}

// A radius drag has no operation here and gives kOpNone; UndoOpForTransformModeWithData is the one
// that covers it.
int UndoOpForTransformMode(int mode) {
    switch (mode) {
    case kTransformMove:
        return kOpShift;
    case kTransformRotate:
        return kOpRotation;
    case kTransformScale:
        return kOpScaling;
    default:
        return kOpNone;
    }
}

int UndoOpForTransformModeWithData(int mode) {
    switch (mode) {
    case kTransformMove:
        return kOpShiftWithData;
    case kTransformRotate:
        return kOpRotationWithData;
    case kTransformScale:
        return kOpScalingWithData;
    case kTransformRadius:
        return kOpRadiusChange;
    default:
        return kOpNone;
    }
}

// Reverses both mappings above: the plain operation and its WithData twin lead to the same mode,
// and an operation that is no transform gives 0.
int TransformModeForUndoOp(int operation) {
    switch (operation) {
    case kOpShift:
    case kOpShiftWithData:
        return kTransformMove;
    case kOpRotation:
    case kOpRotationWithData:
        return kTransformRotate;
    case kOpScaling:
    case kOpScalingWithData:
        return kTransformScale;
    case kOpRadiusChange:
        return kTransformRadius;
    default:
        return 0;
    }
}

void W8LocationPageController::SelectEntities(const std::vector<std::int32_t>& indices, int kind,
                                              int firstFace, int endFace) {
    (void)kind, (void)firstFace, (void)endFace;
    SelectRowsByData(indices);
}

// A negative index clears the selection.
void W8LocationPageController::SelectEntity(std::int32_t index, int kind, int firstFace, int endFace) {
    (void)kind, (void)firstFace, (void)endFace;
    SelectRowsByData(index >= 0 ? std::vector<std::int32_t>{index} : std::vector<std::int32_t>{});
}

std::wstring W8LocationPageController::GetEntityName(std::int32_t index, int kind) const {
    // A page without entities of its own names none.
    (void)index, (void)kind;
    return {};
}

std::wstring W8LocationPageController::GetEntityKindText() const {
    return GetEntityKindName(GetDisplayEntityKind(), false);
}

// Fills in shift and scale only; the other parts of the transform stay as W8Transform initialises
// them.
W8Transform W8LocationPageController::GetEntityTransform(std::int32_t index) const {
    W8Transform transform;
    transform.vShift = GetEntityPosition(index);
    transform.vScale = GetEntityScale(index);
    return transform;
}

void W8LocationPageController::CopyToClipboard(bool all) {
    if (!HasEntityList())
        return;
    // The pending edit goes in first, so the copy is taken from the files with it applied.
    m_editor.CommitPendingEdit();
    GetW8EntityClipboard().Copy(m_editor.GetLocation(), GetEntityKind(), all ? AllData() : SelectedData());
}

// Indexes m_rows without a check, relying on m_selected holding valid row numbers: SetSelectedRows
// filters them, and the methods that replace, erase or insert rows clear them.
std::vector<std::int32_t> W8LocationPageController::SelectedData() const {
    std::vector<std::int32_t> data;
    for (int row : m_selected)
        data.push_back(m_rows[std::size_t(row)].data);
    return data;
}

std::vector<std::int32_t> W8LocationPageController::AllData() const {
    std::vector<std::int32_t> data;
    for (const W8PageRow& row : m_rows)
        data.push_back(row.data);
    return data;
}

int W8LocationPageController::FindRowByData(std::int32_t data) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].data == data)
            return int(i);
    return -1;
}

void W8LocationPageController::OnListSelectionChanged(std::vector<int> rows) {
    SetSelectedRows(std::move(rows));
    RequestSelectionSync();
}

// Values without a row are skipped, so asking for entities 3 and 9 when only 3 is listed selects 3
// alone.
void W8LocationPageController::SelectRowsByData(const std::vector<std::int32_t>& values) {
    std::vector<int> rows;
    for (std::int32_t value : values)
        if (const int row = FindRowByData(value); row >= 0)
            rows.push_back(row);
    OnListSelectionChanged(std::move(rows));
}

// Further requests are dropped while one is pending; nothing is lost, since SyncSelection reads
// the selection when it runs, not when it was asked for. Selections that come from the 3D window
// request nothing, which keeps them from being sent back to it.
void W8LocationPageController::RequestSelectionSync() {
    if (m_selectingFrom3D || m_syncPending)
        return;
    m_syncPending = true;
    if (m_postSync)
        m_postSync();
}

void W8LocationPageController::SyncSelection() {
    // Cleared before the editor is told, so a selection change made during that call can request a
    // sync of its own.
    ClearSyncPending();
    m_editor.SetSelectionFromPage(SelectedData(), GetEntityKind(), -1, -1);
}

void W8LocationPageController::SelectEntitiesFrom3D(const std::vector<std::int32_t>& indices, int kind,
                                                    int firstFace, int endFace, bool fromWindow) {
    // The old value is restored at the end instead of false, so a nested call does not lift the
    // block of the outer one. With fromWindow false the sync is requested as usual.
    const bool before = m_selectingFrom3D;
    m_selectingFrom3D = fromWindow;
    if (IsMultiSelect())
        SelectEntities(indices, kind, firstFace, endFace);
    else
        SelectEntity(indices.empty() ? -1 : indices.front(), kind, firstFace, endFace);
    m_selectingFrom3D = before;
}

void W8LocationPageController::SelectRowAfterUndo(bool undo, const W8LocationUndoStep& step) {
    SetSelectedRows({});
    if ((undo && step.operation == kOpDeletion) || (!undo && step.operation == kOpAddition))
        return;
    if (const int row = FindRowByData(step.entityIndex); row >= 0)
        SetSelectedRows({row});
}

// Row numbers mean nothing in the new list, so the selection is dropped. A caller that wants to
// keep it must take SelectedData before this call, as ShowRows does.
void W8LocationPageController::SetRows(std::vector<W8PageRow> rows) {
    m_rows = std::move(rows);
    m_selected.clear();
    if (m_rowsChanged)
        m_rowsChanged();
}

// Replaces a row in place; no other row shifts, so the selection stays valid and is kept.
void W8LocationPageController::SetRow(int row, W8PageRow value) {
    if (row < 0 || std::size_t(row) >= m_rows.size())
        return;
    m_rows[std::size_t(row)] = std::move(value);
    if (m_rowsChanged)
        m_rowsChanged();
}

// Clears the selection even for a row out of range, and does not call m_rowsChanged; a
// SetSelectedRows afterwards does that.
void W8LocationPageController::EraseRow(int row) {
    m_selected.clear();
    if (row >= 0 && std::size_t(row) < m_rows.size())
        m_rows.erase(m_rows.begin() + row);
}

void W8LocationPageController::InsertRow(int row, W8PageRow value) {
    m_selected.clear();
    // A position outside the list is pulled to its nearest end: with 3 rows, 7 appends at 3 and -1
    // inserts at 0.
    m_rows.insert(m_rows.begin() + std::clamp<std::ptrdiff_t>(row, 0, std::ptrdiff_t(m_rows.size())),
                  std::move(value));
}

bool W8LocationPageController::CheckEntityName(const std::string& name, int foundIndex, int ownIndex,
                                               int kind) {
    std::wstring error;
    if (ValidateEntityName(name, foundIndex, ownIndex, EntityKind(kind), error))
        return true;
    m_editor.ShowMessage(error, vl::kMbIconInformation);
    return false;
}

// Only Yes confirms; No and Cancel both keep the entities.
bool W8LocationPageController::ConfirmDelete(bool plural) const {
    const std::wstring kind = GetEntityKindName(EntityKind(GetDisplayEntityKind()), plural);
    return m_editor.ShowMessage(vl::FormatW(LoadResString(kIdsConfirmDelete), kind.c_str()),
                                vl::kMbYesNoCancel) == vl::kIdYes;
}

void W8LocationPageController::ShowStepText(int operation, std::int32_t index) {
    ShowStepText(operation, index, GetEntityKind());
}

void W8LocationPageController::ShowStepText(int operation, std::int32_t index, int kind) {
    // This step only carries the values the text is made from; it is not put in the history.
    W8LocationUndoStep step;
    step.operation = operation;
    step.entityIndex = index;
    step.entityKind = kind;
    m_editor.SetStatusText(W8LocationUndoStore::GetStepText(step), 8);
}

// With record false the change runs bare, without a step or status text. Otherwise true means that
// the step began, the change succeeded and the step was closed; a change that fails has its step
// cancelled.
bool W8LocationPageController::RunUndoStep(int operation, std::int32_t index, int kind,
                                           const std::function<bool()>& change, bool record) {
    if (!record)
        return change();
    W8LocationUndoStore& undo = m_editor.GetUndoStore();
    if (!BeginUndoStep(operation, index, kind))
        return false;
    if (!change()) {
        undo.CancelStep();
        return false;
    }
    if (!EndUndoStep())
        return false;
    ShowStepText(operation, index);
    return true;
}

// When the store cannot close the step, the user sees its error and the page replays the step the
// store cancelled. After false the change no longer stands, so callers must not go on to show it.
bool W8LocationPageController::EndUndoStep(const W8Transform& after, const int* extra,
                                           std::vector<std::uint8_t> state) {
    W8LocationUndoStore& undo = m_editor.GetUndoStore();
    if (undo.EndStep(after, extra, std::move(state)))
        return true;
    m_editor.ShowMessage(vl::FormatW(LoadResString(kIdsStepTakenBack), undo.Error().c_str()),
                         vl::kMbOk | vl::kMbIconError);
    UndoStep(undo.CancelledStep());
    return false;
}

bool W8LocationPageController::BeginUndoStep(int operation, std::int32_t index, int kind,
                                             const W8Transform& before, const int* extra,
                                             std::vector<std::uint8_t> state) {
    W8LocationUndoStore& undo = m_editor.GetUndoStore();
    // BeginStep takes the state by move, and the failure path below still needs it to restore the
    // page.
    const std::vector<std::uint8_t> kept = state;
    if (undo.BeginStep(operation, index, kind, before, extra, std::move(state)))
        return true;
    m_editor.ShowMessage(vl::FormatW(LoadResString(kIdsStepNotMade), undo.Error().c_str()),
                         vl::kMbOk | vl::kMbIconError);
    // The history put back what had changed outside any step: the page shows the files as they are now,
    // with what it had selected.
    W8LocationUndoStep restored;
    // Replayed as a modification of the first selected entity, with equal states before and after,
    // so it undoes nothing itself. An empty selection gives index -1.
    restored.operation = kOpModification;
    restored.entityIndex = FirstSelectedData();
    restored.entityKind = GetEntityKind();
    restored.stateBefore = restored.stateAfter = kept;
    UndoStep(restored);
    return false;
}

// ---- the list-page commands ----

W8LocationPageController::Command::Command(W8LocationPageController& page, int operation, std::int32_t index,
                                           int kind, bool record, const W8Transform& before, const int* extra,
                                           std::vector<std::uint8_t> state)
    : m_page(page), m_operation(operation), m_index(index), m_kind(kind), m_record(record) {
    // Committed before the step begins, so the edit does not become part of this command.
    page.m_editor.CommitPendingEdit();
    // An unrecorded command is open at once. For a recorded one BeginUndoStep has already told the
    // user of a failure, so callers just stop when the command is not open.
    m_open = !record || page.BeginUndoStep(operation, index, kind, before, extra, std::move(state));
}

// Leaving scope without Done cancels the step, so a caller can back out with a plain return. After
// Done, or when the step never began, there is nothing left to cancel.
W8LocationPageController::Command::~Command() {
    if (m_open && m_record)
        m_page.m_editor.GetUndoStore().CancelStep();
}

bool W8LocationPageController::Command::Done(Change change, const W8Transform& after, const int* extra,
                                             std::vector<std::uint8_t> state) {
    if (!m_open)
        return false;
    // Closed before the step ends: if EndUndoStep fails the store has already cancelled the step,
    // and the destructor must not cancel it again. It also makes a second Done return false.
    m_open = false;
    if (m_record) {
        if (!m_page.EndUndoStep(after, extra, std::move(state)))
            return false;
        if (m_named)
            m_page.ShowStepText(m_operation, m_index, m_kind);
    }
    m_page.ShowChange(change, m_index);
    return true;
}

bool W8LocationPageController::RunCommand(int operation, std::int32_t index, Change shown,
                                          const std::function<bool()>& change, bool record) {
    Command command(*this, operation, index, GetEntityKind(), record);
    // If the change fails, Done is not reached and the destructor of the command cancels the step.
    return command.IsOpen() && change() && command.Done(shown);
}

void W8LocationPageController::ShowChange(Change change, std::int32_t index) {
    const int kind = GetEntityKind();
    switch (change) {
    case Change::None:
        break;
    case Change::Modified:
        RefreshRow(index);
        m_editor.UpdateEntityIn3D(index, kind);
        RequestSelectionSync();
        break;
    case Change::Inserted:
        // The row of the new entity exists only after Fill, so the lookup has to follow it. If the
        // list does not show the entity, the lookup gives -1 and SetSelectedRows drops it.
        m_editor.OnEntityInserted(index, kind);
        Fill();
        OnListSelectionChanged({FindRowByData(index)});
        m_editor.Redraw3D();
        break;
    case Change::Removed:
        m_editor.OnEntityRemoved(index, kind, true);
        Fill();
        RequestSelectionSync();
        break;
    }
}

// Returns how many entities were erased. No undo step is opened here, so a recorded deletion must
// open one inside erase, as DeleteEntityStep does. The question comes before agree, and beforeFill
// runs once, only when something was deleted.
int W8LocationPageController::DeleteSelectedEntities(bool ask, const std::function<bool(std::int32_t)>& erase,
                                                     const std::function<bool()>& agree,
                                                     const std::function<void()>& beforeFill) {
    m_editor.CommitPendingEdit();
    std::vector<std::int32_t> indices = SelectedData();
    if (indices.empty() || (ask && !ConfirmDelete(indices.size() >= 2)) || (agree && !agree()))
        return 0;
    // Highest index first, so an erase that moves later entities down leaves the remaining indices
    // right: 2, 5 and 7 go as 7, 5, 2, whereas erasing 2 first would turn 5 into 4.
    std::sort(indices.rbegin(), indices.rend());
    int deleted = 0;
    // A failed erase is not counted, and the loop carries on with the others.
    for (std::int32_t index : indices)
        deleted += erase(index) ? 1 : 0;
    if (deleted) {
        if (beforeFill)
            beforeFill();
        Fill();
        m_editor.Redraw3D();
        RequestSelectionSync();
    }
    return deleted;
}

bool W8LocationPageController::DeleteRow(int row, bool ask, const std::function<bool(std::int32_t)>& erase,
                                         bool stepAlways) {
    m_editor.CommitPendingEdit();
    if (row < 0 || std::size_t(row) >= m_rows.size() || (ask && !ConfirmDelete(false)))
        return false;
    // Taken now because showing the removal refills the rows, after which this row number may
    // stand for another entity.
    const std::int32_t index = m_rows[std::size_t(row)].data;
    // A deletion made without asking is not recorded unless stepAlways is set.
    return RunCommand(
        kOpDeletion, index, Change::Removed, [&] { return erase(index); }, ask || stepAlways);
}

// For a change that touches many entities: no single row can show it, so the command ends with
// Change::None and the whole layer and list are rebuilt.
bool W8LocationPageController::EndMassiveChange(Command& command) {
    if (!command.Done(Change::None))
        return false;
    m_editor.RebuildLayer(GetEntityKind());
    SetReload();
    Fill();
    return true;
}

// Pass moved only when nothing but the position changed, since the 3D item is then just shifted
// and not updated otherwise.
void W8LocationPageController::ShowEntityEdit(std::int32_t index, bool moved) {
    RefreshRow(index);
    if (moved)
        m_editor.MoveEntityIn3D(index, GetEntityKind(), GetEntityPosition(index));
    else
        m_editor.UpdateEntityIn3D(index, GetEntityKind());
}

// Ends with Change::None, so the list is not refilled here and its rows are out of date until the
// caller calls Fill. DeleteSelectedEntities does that once for the whole batch.
bool W8LocationPageController::DeleteEntityStep(std::int32_t index, const std::function<bool()>& erase) {
    if (!RunCommand(kOpDeletion, index, Change::None, erase))
        return false;
    m_editor.OnEntityRemoved(index, GetEntityKind(), false);
    return true;
}

// Works only during an open drag, whose step covers the changes. Entities for which move returns
// false are not refreshed, and the view is redrawn once at the end.
void W8LocationPageController::MoveSelectedEntities(const std::function<bool(std::int32_t)>& move,
                                                    bool placeOnly) {
    if (TransformedEntity() < 0)
        return;
    for (std::int32_t index : SelectedData())
        if (move(index))
            ShowEntityEdit(index, placeOnly);
    m_editor.Redraw3D();
}

// An update that returns false is a failure only if the octree also refused leaves meanwhile. With
// the count at 4 before and after, the result is true; at 5 after, it is false. The caller shows
// the message.
bool W8LocationPageController::MovePlanarFaces(const W8LocationTrigger& trigger, std::int32_t owner) {
    CW8LevelOCT& oct = m_editor.GetOCT();
    const std::int64_t refused = oct.CellsRefusedLeaves();
    return oct.UpdatePlanarTriggerFaces(trigger, owner) || oct.CellsRefusedLeaves() == refused;
}

// Stricter than MovePlanarFaces: one newly refused leaf is enough to fail, and the message is
// shown here, so callers must not show it again.
bool W8LocationPageController::AddPlanarFaces(const W8LocationTrigger& trigger, std::int32_t owner) {
    CW8LevelOCT& oct = m_editor.GetOCT();
    const std::int64_t refused = oct.CellsRefusedLeaves();
    oct.AddPlanarTriggerFaces(trigger, owner);
    if (oct.CellsRefusedLeaves() == refused)
        return true;
    ShowOctreeFull();
    return false;
}

void W8LocationPageController::ShowOctreeFull() {
    m_editor.ShowMessage(vl::FormatW(LoadResString(kIdsOctreeFull), W8OctTree::kMaxNodeIndex),
                         vl::kMbOk | vl::kMbIconWarning);
}

// Moves the faces of the selected planar entities before the drag's step is closed, so they belong
// to the same undo step. Entities for which planar returns false are passed over.
void W8LocationPageController::EndPlanarTransform(const PlanarOf& planar) {
    if (TransformedEntity() < 0)
        return;
    for (std::int32_t index : SelectedData()) {
        W8LocationTrigger trigger;
        std::int32_t owner = -1;
        if (planar(index, trigger, owner) && !MovePlanarFaces(trigger, owner)) {
            // The drag's step is cancelled, which puts the files back; the page shows them as they are.
            const std::int32_t entity = TransformedEntity();
            // The entity is taken first, as the drag is forgotten here; m_transformOperation and
            // m_transformKept are still read below, so they have to survive this call.
            ForgetTransform();
            m_editor.GetUndoStore().CancelStep();
            W8LocationUndoStep step;
            step.operation = m_transformOperation;
            step.entityIndex = entity;
            step.entityKind = GetEntityKind();
            // Read after CancelStep, so it is the restored transform; the same value before and
            // after makes the replay move nothing.
            step.before = step.after = m_transformKept ? GetEntityTransform(entity) : W8Transform{};
            UndoStep(step);
            ShowOctreeFull();
            return;
        }
    }
    EndEntityTransform();
}

// Keeps the frame between -1 and the last one and tells whether it changed. With 5 frames,
// stepping 1 from 4 stays at 4 and gives false; with none, only -1 is possible. A negative
// frameCount is not allowed, as the clamp needs ordered bounds.
bool W8LocationPageController::StepFrameSelector(int& frame, int delta, int frameCount) {
    const int stepped = std::clamp(frame + delta, -1, frameCount - 1);
    if (stepped == frame)
        return false;
    frame = stepped;
    return true;
}

void W8LocationPageController::NotifyPlanarFaces(int notice) {
    m_editor.NotifyPageOfType(GetEntityKind(), kW8KindPhysicalWalls, nullptr, 0, notice);
}

bool W8LocationPageController::DeletePlanarEntity(std::int32_t index, bool planar,
                                                  const std::function<std::int32_t()>& owner,
                                                  const std::function<bool()>& erase) {
    const bool deleted = DeleteEntityStep(index, [&] {
        // The faces go while the entity still exists, so owner is asked before erase can change
        // the indices. Both are in one step, so a failed erase cancels the removal as well.
        if (planar)
            m_editor.GetOCT().RemoveEntityFaces(owner(), nullptr);
        return erase();
    });
    if (deleted && planar)
        NotifyPlanarFaces(kPlanarFacesRemoved);
    return deleted;
}

// A non-null planar means that the entity will be planar. Faces are moved if it was and stays
// planar, removed if it stops being so, and added if it becomes so. Each early return after the
// command opens lets its destructor cancel the step, face changes included.
bool W8LocationPageController::StorePlanarEntity(std::int32_t index, bool wasPlanar,
                                                 const W8LocationTrigger* planar,
                                                 const std::function<std::int32_t()>& owner,
                                                 const std::function<bool()>& store) {
    CW8LevelOCT& oct = m_editor.GetOCT();
    Command command(*this, kOpModification, index, GetEntityKind());
    if (!command.IsOpen())
        return false;
    if (wasPlanar && planar) {
        if (!MovePlanarFaces(*planar, owner())) {
            ShowOctreeFull();
            return false;
        }
    } else if (wasPlanar)
        oct.RemoveEntityFaces(owner(), nullptr);
    if (!store())
        return false;
    // New faces are added only after store has succeeded, with owner asked again at that point.
    if (planar && !wasPlanar && !AddPlanarFaces(*planar, owner()))
        return false;
    if (!command.Done(Change::None))
        return false;
    // The walls page is notified only when the entity became planar or stopped being so, not when
    // its faces merely moved.
    if (wasPlanar != (planar != nullptr))
        NotifyPlanarFaces(kPlanarFacesChanged);
    ShowEntityEdit(index, false);
    m_editor.Redraw3D();
    return true;
}

// Keeps the selection by entity, not by row number, and falls back to the first row when none of
// the selected entities is left. It returns true only for that fallback; an empty list gives
// false. Without reportAlways a kept selection requests no sync.
bool W8LocationPageController::ShowRows(std::vector<W8PageRow> rows, bool reportAlways) {
    const std::vector<std::int32_t> selected = SelectedData();
    SetRows(std::move(rows));
    std::vector<int> keep;
    for (std::int32_t data : selected)
        if (const int row = FindRowByData(data); row >= 0)
            keep.push_back(row);
    const bool first = keep.empty() && !m_rows.empty();
    if (first)
        keep.push_back(0);
    SetSelectedRows(keep);
    if (first || reportAlways)
        RequestSelectionSync();
    return first;
}

// An initial entity takes precedence over the current selection and is used once. If it has no
// row, fallbackRow is selected, and a fallback outside the list leaves nothing selected. The sync
// is requested in every case.
void W8LocationPageController::ShowRowsAtStart(std::vector<W8PageRow> rows, int fallbackRow) {
    const std::vector<std::int32_t> selected =
        m_initialEntity >= 0 ? std::vector<std::int32_t>{m_initialEntity} : SelectedData();
    m_initialEntity = -1;
    SetRows(std::move(rows));
    std::vector<int> keep;
    for (std::int32_t data : selected)
        if (const int row = FindRowByData(data); row >= 0)
            keep.push_back(row);
    if (keep.empty() && !m_rows.empty())
        keep.push_back(fallbackRow);
    SetSelectedRows(keep);
    RequestSelectionSync();
}

// A hidden page keeps its reload request until it is called again while visible.
void W8LocationPageController::ReloadList() {
    if (!IsVisible() || !NeedsReload())
        return;
    DoneReload();
    Fill();
    // A Fill that goes through ShowRowsAtStart has already used the initial entity and reset it to
    // -1; this serves a Fill that leaves it set.
    if (m_initialEntity >= 0)
        SelectStartEntity(m_initialEntity);
    m_initialEntity = -1;
}

// The drag is forgotten first, since its entity may be gone after the step. The list must be
// filled before the row is selected, as the lookup needs the new rows.
void W8LocationPageController::ReplayListStep(bool undo, const W8LocationUndoStep& step) {
    ForgetTransform();
    Fill();
    SelectRowAfterUndo(undo, step);
    m_editor.RebuildLayer(GetEntityKind());
    RequestSelectionSync();
}

// The selection is sorted, so this is the entity of the topmost selected row, or -1 without a
// selection.
std::int32_t W8LocationPageController::FirstSelectedData() const {
    return m_selected.empty() ? -1 : m_rows[std::size_t(m_selected.front())].data;
}

// Only one drag can be open, and it needs a selection. The step is recorded under the first
// selected entity even when several are moved. With keepTransform false, default transforms are
// stored, so state has to carry what undo needs.
bool W8LocationPageController::BeginEntityTransform(int operation, bool keepTransform,
                                                    std::vector<std::uint8_t> state) {
    m_editor.CommitPendingEdit();
    if (m_transformEntity >= 0 || m_selected.empty())
        return false;
    const std::int32_t entity = FirstSelectedData();
    if (!BeginUndoStep(operation, entity, GetEntityKind(),
                       keepTransform ? GetEntityTransform(entity) : W8Transform{}, nullptr, std::move(state)))
        return false;
    // Set only after the step has begun, so a refused step leaves no drag open.
    m_transformEntity = entity;
    m_transformOperation = operation;
    m_transformKept = keepTransform;
    return true;
}

void W8LocationPageController::EndEntityTransform(std::vector<std::uint8_t> state) {
    if (m_transformEntity < 0)
        return;
    const std::int32_t entity = m_transformEntity;
    // Reset before the step ends, because a failure there replays the step on the page, which must
    // find no drag open.
    m_transformEntity = -1;
    if (!EndUndoStep(m_transformKept ? GetEntityTransform(entity) : W8Transform{}, nullptr, std::move(state)))
        return;
    ShowStepText(m_transformOperation, entity);
}

// Empty unless the clipboard holds entities of this page's kind, so indices of another kind are
// not taken for its own.
std::vector<std::int32_t> W8LocationPageController::CopiedIndices() const {
    const W8EntityClipboard& clipboard = GetW8EntityClipboard();
    return clipboard.GetCopiedCount(GetEntityKind()) == 0 ? std::vector<std::int32_t>{}
                                                          : clipboard.GetCopiedIndices();
}

int W8LocationPageController::CopiedLocation() const {
    return GetW8EntityClipboard().GetCopiedLocation();
}

// Establishes what the other methods rely on: row numbers sorted, unique and within the list. With
// 4 rows, {4, 1, -1, 1} becomes {1}. Callers may therefore pass the -1 of a failed lookup.
// m_rowsChanged is called even if the selection is the same.
void W8LocationPageController::SetSelectedRows(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [this](int row) { return row < 0 || std::size_t(row) >= m_rows.size(); });
    m_selected = std::move(rows);
    if (m_rowsChanged)
        m_rowsChanged();
}
