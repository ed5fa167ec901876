/*
 * Keeps a selection of the location's physical faces and changes them: drags, additions, edits,
 * reversal, deletion, copies and the follow-up of terrain changes. The face list, the corner rows,
 * the centroid and the points a drag moves all derive from m_selection, which holds face indices.
 * A change runs in an undo step, either whole inside RunFaceCommand or, for a drag, from
 * BeginTransform to EndTransform. The step packs the selection before and after, and AfterReplay
 * puts it back on undo and redo. Adding, deleting or changing the walkable flag can renumber
 * faces, so such a change must update m_selection before its step closes.
 */
#include "w8/location/entity_pages/PhysicalWallsController.h"

#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/W8LocationUndoStore.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace {

namespace PF = W8OctPhysFaceLayout;

constexpr int kAllCaps =
    kCapMoveVertical | kCapMoveHorizontal | kCapDimensions | kCapRotateX | kCapRotateY | kCapRotateZ; // 0x393

// A face has three corners, so a fuller set could not be turned into one face.
constexpr std::size_t kVertexSetSize = 3;

std::int32_t Flags(const W8OctPhysFace& f) {
    return f.I32(PF::kFlags);
}

// A value outside the list gives an empty text instead of asking the string table for a part it
// may not have.
std::wstring PartOrEmpty(unsigned id, int part, int count) {
    return part >= 0 && part < count ? LoadResStringPart(id, part) : std::wstring();
}

} // namespace

PhysicalWallsController::PhysicalWallsController(ILocationEditor& editor, std::int32_t initialEntity)
    : W8LocationPageController(editor, initialEntity) {}

// Const methods get a mutable octree from here, so the constness of the page does not keep them
// from changing it.
CW8LevelOCT& PhysicalWallsController::Oct() const {
    return const_cast<ILocationEditor&>(m_editor).GetOCT();
}

// The flag marks a face that belongs to a planar trigger. An index out of range also answers
// false, so a false result does not prove that the face exists; UnownedSelection checks the range
// itself.
bool PhysicalWallsController::IsOwned(std::int32_t face) const {
    return face >= 0 && face < Oct().PhysFaceCount() &&
           (Flags(Oct().GetPhysFaces()[std::size_t(face)]) & PF::kTriggerPlane) != 0;
}

// An index out of range gives the zero vector, so a damaged corner shifts a centroid towards the
// origin but reads no foreign memory.
vl::Vec3 PhysicalWallsController::PointOf(std::int32_t point) const {
    const std::vector<vl::Vec3>& points = Oct().PhysPoints();
    return point >= 0 && std::size_t(point) < points.size() ? points[std::size_t(point)] : vl::Vec3{};
}

// Divides the cross product by both edge lengths to get the sine of the angle at a. Corners
// (0,0,0), (1,0,0), (2,0,0) give 0 and are degenerate; with (0,1,0) as the third corner the sine
// is 1 and they are not. The comparisons are written negated so that NaN coordinates count as
// degenerate too.
bool PhysicalWallsController::IsDegenerate(vl::Vec3 a, vl::Vec3 b, vl::Vec3 c) {
    const vl::Vec3 ab = b - a, ac = c - a;
    const double lab = vl::Vec3Length(ab), lac = vl::Vec3Length(ac);
    if (!(lab > 0) || !(lac > 0))
        return true;
    // The sine of the angle at a: tiny for corners on one line, whatever the face's size.
    return !(vl::Vec3Length(vl::Vec3Cross(ab, ac)) / (lab * lac) > 1e-5);
}

// ---- the page contract ----

void PhysicalWallsController::UpdateContents() {
    if (!IsVisible() || !NeedsReload())
        return;
    DoneReload();
    // Face and point indices kept from before the reload may name other faces and points now, so
    // everything built on them goes, including a drag in progress. The empty list matches the
    // empty selection, hence m_listInStep is set.
    m_selection.clear();
    m_working.clear();
    m_vertexSet.clear();
    m_highlightedCorners.clear();
    m_cornerRows.clear();
    InvalidateCentroid();
    SetRows({});
    m_listInStep = true;
    NotifyRowsChanged();
}

// A negative index empties the selection.
void PhysicalWallsController::SelectEntity(std::int32_t index, int kind, int firstFace, int endFace) {
    SelectEntities(index >= 0 ? std::vector<std::int32_t>{index} : std::vector<std::int32_t>{}, kind,
                   firstFace, endFace);
}

void PhysicalWallsController::SelectEntities(const std::vector<std::int32_t>& indices, int, int, int) {
    // Picks in 3D replace the selection; the editor knows them already.
    std::vector<std::int32_t> faces;
    // Order and duplicates are kept, because the first entry is the reference face of
    // SelectByFilter; UnownedSelection removes duplicates where they would do harm.
    for (std::int32_t f : indices)
        if (f >= 0 && f < Oct().PhysFaceCount())
            faces.push_back(f);
    m_selection = std::move(faces);
    InvalidateCentroid();
    RefreshFaceList();
    RefreshCorners();
    NotifyRowsChanged();
}

// Reports the selection to the editor and rebuilds what derives from it. The corner highlights are
// lost on the way, since RefreshCorners starts over.
void PhysicalWallsController::SyncSelection() {
    ClearSyncPending();
    m_editor.SetSelectionFromPage(m_selection, kKind, -1, -1);
    RefreshFaceList();
    RefreshCorners();
    NotifyRowsChanged();
}

void PhysicalWallsController::OnListSelectionChanged(std::vector<int> rows) {
    // Highlighting rows of the face list does not change the selection.
    SetSelectedRows(std::move(rows));
}

std::wstring PhysicalWallsController::GetEntityName(std::int32_t, int) const {
    return {};
}

// Offers no transform while there is nothing to move: no face selected, or vertex mode without a
// highlighted corner. Otherwise the answer is the same for each index.
int PhysicalWallsController::GetTransformCaps(std::int32_t) const {
    if (m_selection.empty() || (m_applyToVertices && m_highlightedCorners.empty()))
        return 0;
    return kAllCaps;
}

// Gives point indices, not face indices. In vertex mode they come from the corner rows, which
// exist only while exactly one face is selected, so a larger selection yields nothing there.
std::vector<std::int32_t> PhysicalWallsController::GetWorkingVertices() const {
    std::vector<std::int32_t> points;
    if (m_selection.empty())
        return points;
    if (!m_applyToVertices) {
        Oct().CollectFacePoints(m_selection, points);
        return points;
    }
    for (int row : m_highlightedCorners)
        if (row >= 0 && std::size_t(row) < m_cornerRows.size())
            points.push_back(m_cornerRows[std::size_t(row)].data);
    return points;
}

// The mean of the working points, computed on demand and kept until InvalidateCentroid. Points
// (0,0,0), (3,0,0) and (0,3,0) give (1,1,0). Without points the last centroid is returned and
// stays marked invalid, so the next call tries again.
vl::Vec3 PhysicalWallsController::GetSelectionPosition() const {
    if (!m_centroidValid) {
        const std::vector<std::int32_t> points = GetWorkingVertices();
        if (!points.empty()) {
            vl::Vec3 sum{};
            for (std::int32_t p : points)
                sum = sum + PointOf(p);
            m_centroid = sum * (1.0f / float(points.size()));
            m_centroidValid = true;
        }
    }
    return m_centroid;
}

vl::Vec3 PhysicalWallsController::GetEntityScale(std::int32_t) const {
    // During a drag the points collected at its start are measured; otherwise those the selection
    // and the mode give now.
    const std::vector<std::int32_t> points = m_working.empty() ? GetWorkingVertices() : m_working;
    if (points.empty())
        return {1, 1, 1};
    // The octree measures in its own units. Both corners of the box are converted in place first,
    // so that the size comes out in edit units.
    W8Box box = Oct().GetPointsBox(points);
    ScalePointToEditUnits(box.min, kKind);
    ScalePointToEditUnits(box.max, kKind);
    return box.GetSize();
}

// ---- undo steps: the OCT's images, with the selection before and after ----

bool PhysicalWallsController::BeginStep(int operation) {
    return BeginUndoStep(operation, -1, kKind, {}, nullptr, PackUndoIndices(m_selection));
}

// Runs change inside an undo step and reports whether the step was completed. When change returns
// false, Done is not reached and the step is taken back with all it did to the octree. Whoever
// passes change must therefore set m_selection inside it: the state after the step is packed as
// soon as change returns.
bool PhysicalWallsController::RunFaceCommand(int operation, const std::function<bool()>& change,
                                             bool record) {
    // A step inside another one (a terrain page's) leaves the status line to that step.
    const bool outermost = m_editor.GetUndoStore().IsReady();
    Command command(*this, operation, -1, kKind, record, {}, nullptr, PackUndoIndices(m_selection));
    if (!outermost)
        command.KeepStatusLine();
    // The order of the operands matters: nothing is changed unless the step is open, and the
    // selection is packed for Done only after change has run.
    return command.IsOpen() && change() &&
           command.Done(Change::None, {}, nullptr, PackUndoIndices(m_selection));
}

bool PhysicalWallsController::EndStep(int operation) {
    if (!EndUndoStep({}, nullptr, PackUndoIndices(m_selection)))
        return false;
    // The store is ready again only when no enclosing step is open; in that case this was the
    // outermost step and its text belongs in the status line.
    if (m_editor.GetUndoStore().IsReady())
        ShowStepText(operation, -1);
    return true;
}

void PhysicalWallsController::UndoStep(const W8LocationUndoStep& step) {
    AfterReplay(step.stateBefore);
}

void PhysicalWallsController::RedoStep(const W8LocationUndoStep& step) {
    AfterReplay(step.stateAfter);
}

// Common end of undo, redo and a drag that was taken back: ends any drag, restores the packed
// selection, and then refreshes the walls, the lists and the editor.
void PhysicalWallsController::AfterReplay(const std::vector<std::uint8_t>& state) {
    m_working.clear();
    m_transformMode = 0;
    std::vector<std::int32_t> faces = UnpackUndoIndices(state);
    // The face count may differ after the replay, so indices beyond it are dropped before anything
    // reads them.
    std::erase_if(faces, [this](std::int32_t f) { return f < 0 || f >= Oct().PhysFaceCount(); });
    m_selection = std::move(faces);
    InvalidateCentroid();
    RebuildWalls();
    SyncSelection();
    m_editor.Redraw3D();
}

// ---- 3D transforms ----

void PhysicalWallsController::BeginTransform(int mode) {
    m_editor.CommitPendingEdit();
    // A drag that is already open keeps its points and its step; a second call must not open
    // another step over it.
    if (!m_working.empty())
        return;
    m_working = GetWorkingVertices();
    if (m_working.empty())
        return;
    vl::Vec3 sum{};
    for (std::int32_t p : m_working)
        sum = sum + PointOf(p);
    // RotateSelection and ScaleSelection use this mean as the fixed point they work around.
    m_centroid = sum * (1.0f / float(m_working.size()));
    m_transformMode = mode;
    // Without an undo step the drag must not change anything. The move, rotate, scale and end
    // calls do nothing while m_working is empty, so clearing it switches them all off.
    if (!BeginStep(UndoOpForTransformModeWithData(mode))) {
        m_working.clear();
        m_transformMode = 0;
    }
}

void PhysicalWallsController::MoveSelection(vl::Vec3 delta) {
    if (m_working.empty())
        return;
    // Moves the points alone; the faces using them are brought up to date in the octree's cells
    // once, by EndTransform, not at each mouse step.
    Oct().MovePhysPoints(m_working, delta);
    RebuildWalls();
    m_editor.Redraw3D();
}

void PhysicalWallsController::RotateSelection(vl::Vec3 axis, float angle) {
    if (m_working.empty())
        return;
    Oct().RotatePhysPoints(m_working, m_centroid, axis, angle);
    RebuildWalls();
    m_editor.Redraw3D();
}

void PhysicalWallsController::ScaleSelection(vl::Vec3 size) {
    if (m_working.empty())
        return;
    Oct().ScalePhysPoints(m_working, m_centroid, size);
    RebuildWalls();
    m_editor.Redraw3D();
}

void PhysicalWallsController::EndTransform(int mode) {
    if (m_working.empty())
        return;
    std::vector<std::int32_t> faces;
    // The faces around the moved points are entered into the cells they now reach. This can fail
    // when the octree has no room left, and only now is it known whether the drag can stand.
    const bool registered = Oct().RefreshFacesOfPoints(m_working, faces);
    m_working.clear();
    m_transformMode = 0;
    if (!registered) {
        // The moved faces would be missing from some of their cells: the drag is taken back whole.
        m_editor.GetUndoStore().CancelStep();
        ShowOctreeFull();
        // The selection has not changed, but the points are back in their old places, so the
        // replay path is reused to redraw the walls and rebuild the lists.
        AfterReplay(PackUndoIndices(m_selection));
        return;
    }
    if (!EndStep(UndoOpForTransformModeWithData(mode)))
        return;
    InvalidateCentroid();
    RefreshFaceList();
    if (mode == kTransformRotate)
        m_editor.SetSelectionFromPage(m_selection, kKind, -1, -1);
    NotifyRowsChanged();
}

// ---- the selection ----

void PhysicalWallsController::SetSelection(std::vector<std::int32_t> faces) {
    m_selection = std::move(faces);
    InvalidateCentroid();
    SyncSelection();
}

void PhysicalWallsController::SelectAll() {
    // Every face, those of planar triggers too: modify and delete pass those over.
    std::vector<std::int32_t> faces(std::size_t(std::max(Oct().PhysFaceCount(), 0)));
    std::iota(faces.begin(), faces.end(), 0);
    SetSelection(std::move(faces));
}

void PhysicalWallsController::SelectNone() {
    SetSelection({});
}

void PhysicalWallsController::SelectSiblings() {
    if (m_selection.empty())
        return;
    std::vector<std::int32_t> faces = m_selection;
    Oct().SelectFaceSiblings(faces);
    // Sorting makes the removal of duplicates work, and it also makes the lowest index the first
    // face, which SelectByFilter then takes as its reference.
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    SetSelection(std::move(faces));
}

// Replaces the selection with the matching faces in ascending order, even when nothing matches.
// Faces owned by a trigger are passed over before the test is asked.
void PhysicalWallsController::SelectWhere(const std::function<bool(const W8OctPhysFace&)>& test) {
    std::vector<std::int32_t> faces;
    const std::vector<W8OctPhysFace>& all = Oct().GetPhysFaces();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!(Flags(all[i]) & PF::kTriggerPlane) && test(all[i]))
            faces.push_back(std::int32_t(i));
    SetSelection(std::move(faces));
}

void PhysicalWallsController::SelectBySubstance(int value) {
    SelectWhere([value](const W8OctPhysFace& f) { return f.U8(PF::kSubstance) == value; });
}

void PhysicalWallsController::SelectByEnvironment(int value) {
    SelectWhere([value](const W8OctPhysFace& f) { return f.U8(PF::kEnvironment) == value; });
}

void PhysicalWallsController::SelectByFilter(FaceFilter filter) {
    const bool hasReference = !m_selection.empty() && m_selection.front() < Oct().PhysFaceCount();
    // A copy, so the comparisons below do not depend on the selection that SelectWhere is about to
    // replace. The default face only fills the place when nothing is selected, as SameAsFirst then
    // returns early and leaves the selection alone.
    const W8OctPhysFace reference =
        hasReference ? Oct().GetPhysFaces()[std::size_t(m_selection.front())] : MakeNewPhysFace();
    switch (filter) {
    case FaceFilter::Walkable:
        return SelectWhere([](const W8OctPhysFace& f) { return (Flags(f) & PF::kWalkable) != 0; });
    case FaceFilter::NonWalkable:
        return SelectWhere([](const W8OctPhysFace& f) { return (Flags(f) & PF::kWalkable) == 0; });
    case FaceFilter::Pathfinding:
        return SelectWhere([](const W8OctPhysFace& f) { return (Flags(f) & PF::kPathfinding) != 0; });
    case FaceFilter::Flag6:
        return SelectWhere([](const W8OctPhysFace& f) { return (Flags(f) & PF::kFlag6) != 0; });
    case FaceFilter::SameAsFirst:
        if (!hasReference)
            return;
        return SelectWhere([&reference](const W8OctPhysFace& f) {
            // These two flags tell how a face lies, not what it is made of. Leaving them out lets
            // a floor and a wall with otherwise equal flags and values match; the slope is not
            // compared for either.
            constexpr std::int32_t kOrientation = PF::kHorizontal | PF::kFacingZ;
            return (Flags(f) & ~kOrientation) == (Flags(reference) & ~kOrientation) &&
                   f.I32(PF::kN1) == reference.I32(PF::kN1) &&
                   f.U8(PF::kEnvironment) == reference.U8(PF::kEnvironment) &&
                   f.U8(PF::kSubstance) == reference.U8(PF::kSubstance) &&
                   f.I16(PF::kSh2) == reference.I16(PF::kSh2) && f.F32(PF::kFf1) == reference.F32(PF::kFf1) &&
                   f.F32(PF::kFf2) == reference.F32(PF::kFf2);
        });
    }
}

// A bad index returns false and leaves the selection as it was.
bool PhysicalWallsController::SelectFaceByIndex(std::int32_t index) {
    if (index < 0 || index >= Oct().PhysFaceCount())
        return false;
    SetSelection({index});
    return true;
}

void PhysicalWallsController::UnselectHighlightedFaces() {
    if (!m_listShown || SelectedRows().empty())
        return;
    std::vector<std::int32_t> highlighted = SelectedData();
    // The highlighted faces are sorted for the binary search below; the faces that remain keep
    // their order in the selection.
    std::sort(highlighted.begin(), highlighted.end());
    std::vector<std::int32_t> faces;
    for (std::int32_t f : m_selection)
        if (!std::binary_search(highlighted.begin(), highlighted.end(), f))
            faces.push_back(f);
    SetSelection(std::move(faces));
}

std::wstring PhysicalWallsController::SelectionText() const {
    if (m_selection.empty())
        return LoadResString(kIdsNoFaces);
    if (m_selection.size() == 1)
        return vl::FormatW(LoadResString(kIdsFaceN), unsigned(m_selection.front()));
    return vl::FormatW(LoadResString(kIdsMultipleFaces), int(m_selection.size()));
}

std::wstring PhysicalWallsController::CountText() const {
    return std::to_wstring(Oct().PhysFaceCount());
}

// ---- lists ----

W8PageRow PhysicalWallsController::MakeFaceRow(std::int32_t face) const {
    W8PageRow row;
    row.data = face;
    row.image = kFaceIcon;
    // A face that does not exist gives a row without cells, carrying just its index and icon.
    // RefreshFaceList relies on this, since IsOwned answers false for such an index.
    if (face < 0 || face >= Oct().PhysFaceCount())
        return row;
    const W8OctPhysFace& f = Oct().GetPhysFaces()[std::size_t(face)];
    row.cells = {std::to_wstring(face),
                 PartOrEmpty(kIdsSubstances, f.U8(PF::kSubstance), 18) + L" / " +
                     PartOrEmpty(kIdsEnvironments, f.U8(PF::kEnvironment), 9),
                 (Flags(f) & PF::kWalkable) ? LoadResString(kIdsYes) : std::wstring(),
                 vl::FormatW(L"%.4f", double(f.F32(PF::kSlope)))};
    return row;
}

void PhysicalWallsController::SetListShown(bool shown) {
    m_listShown = shown;
    if (!shown) {
        SetRows({});
        return;
    }
    if (!m_listInStep)
        RefreshFaceList();
}

// While the list is hidden it is only marked out of step, which spares building rows for a large
// selection; SetListShown catches up later. Faces owned by triggers get no row although they stay
// selected, so the list can be shorter than the selection.
void PhysicalWallsController::RefreshFaceList() {
    if (!m_listShown) {
        m_listInStep = false;
        return;
    }
    std::vector<W8PageRow> rows;
    for (std::int32_t f : m_selection)
        if (!IsOwned(f))
            rows.push_back(MakeFaceRow(f));
    SetRows(std::move(rows));
    m_listInStep = true;
}

// Corner rows exist for a single selected face only. Each one keeps the point index as data and
// the corner number 0 to 2 as image, and AddVertexToSet reads both. Old highlights are row numbers
// of the former face and go first.
void PhysicalWallsController::RefreshCorners() {
    m_cornerRows.clear();
    m_highlightedCorners.clear();
    if (m_selection.size() != 1 || m_selection.front() >= Oct().PhysFaceCount())
        return;
    const W8OctPhysFace& f = Oct().GetPhysFaces()[std::size_t(m_selection.front())];
    for (int k = 0; k < 3; ++k) {
        W8PageRow row;
        row.data = f.I32(PF::kPoints, k);
        row.image = k;
        row.cells = {std::to_wstring(row.data)};
        m_cornerRows.push_back(std::move(row));
    }
}

void PhysicalWallsController::SetHighlightedCorners(std::vector<int> rows) {
    // Rows out of range are removed here, which is why AddVertexToSet may index m_cornerRows
    // without a check of its own.
    std::erase_if(rows, [this](int r) { return r < 0 || std::size_t(r) >= m_cornerRows.size(); });
    m_highlightedCorners = std::move(rows);
    InvalidateCentroid();
    // The selection is the same, but in vertex mode its caps, position and size now follow from
    // other points, so the editor is told again.
    m_editor.SetSelectionFromPage(m_selection, kKind, -1, -1);
}

void PhysicalWallsController::SetApplyToVertices(bool vertices) {
    m_applyToVertices = vertices;
    InvalidateCentroid();
    m_editor.SetSelectionFromPage(m_selection, kKind, -1, -1);
}

void PhysicalWallsController::RebuildWalls() {
    m_editor.UpdateEntityIn3D(-1, kKind);
}

void PhysicalWallsController::RefreshAll() {
    RebuildWalls();
    m_editor.Redraw3D();
    SyncSelection();
}

void PhysicalWallsController::RefreshAfterFaceCountChange(bool clear) {
    // After faces were removed the old indices may name other faces, so they must be gone before
    // RefreshAll builds lists from them.
    if (clear) {
        m_selection.clear();
        InvalidateCentroid();
        SetRows({});
        m_listInStep = true;
    }
    RefreshAll();
}

// Drops all that refers to faces or points by index, for when something else has changed the
// octree. Since m_working is emptied as well, a later EndTransform does nothing.
void PhysicalWallsController::ClearPage() {
    m_selection.clear();
    m_working.clear();
    m_vertexSet.clear();
    m_cornerRows.clear();
    m_highlightedCorners.clear();
    InvalidateCentroid();
    SetRows({});
    m_listInStep = true;
    RebuildWalls();
    m_editor.Redraw3D();
    NotifyRowsChanged();
}

// ---- the vertex set ----

std::wstring PhysicalWallsController::VertexSetText(std::size_t row) const {
    if (row >= m_vertexSet.size())
        return {};
    return vl::FormatW(LoadResString(kIdsVertexSetRow), m_vertexSet[row].point, m_vertexSet[row].face);
}

bool PhysicalWallsController::AddVertexToSet() {
    if (m_vertexSet.size() >= kVertexSetSize) {
        m_editor.ShowMessage(LoadResString(kIdsVertexSetFull), vl::kMbOk);
        return false;
    }
    if (m_highlightedCorners.empty() || m_selection.empty())
        return false;
    // Takes the first highlighted corner. Corner rows exist only for a single selected face, so
    // the front of the selection is the face this corner belongs to.
    const W8PageRow& corner = m_cornerRows[std::size_t(m_highlightedCorners.front())];
    m_vertexSet.push_back({corner.data, m_selection.front(), corner.image});
    NotifyRowsChanged();
    return true;
}

void PhysicalWallsController::RemoveVertexFromSet(std::size_t row) {
    if (row < m_vertexSet.size())
        m_vertexSet.erase(m_vertexSet.begin() + std::ptrdiff_t(row));
    NotifyRowsChanged();
}

void PhysicalWallsController::ClearVertexSet() {
    m_vertexSet.clear();
    NotifyRowsChanged();
}

// Builds a face from up to three points of the set and makes up the missing ones at distance d.
// With d = 100, a single point at (0,0,0) is completed by (-100,0,0) and (0,100,0). With two
// points, the third is the second shifted by d along all three axes. An empty set starts from the
// camera position. Returns the new face's index, or -1 when it was refused or cancelled.
std::int32_t PhysicalWallsController::AddFaceFromVertexSet() {
    const float d = GetEntityUnitScale(kKind);
    CW8LevelOCT& oct = Oct();
    std::int32_t corners[3] = {-1, -1, -1};
    for (std::size_t k = 0; k < m_vertexSet.size() && k < 3; ++k)
        corners[k] = m_vertexSet[k].point;
    const std::size_t n = std::min<std::size_t>(m_vertexSet.size(), 3);
    vl::Vec3 base = n == 0 ? m_editor.GetCameraPosition(true, kKind) : PointOf(corners[0]);
    vl::Vec3 wanted[3] = {base, {base.x - d, base.y, base.z}, {base.x, base.y + d, base.z}};
    if (n == 2) {
        const vl::Vec3 second = PointOf(corners[1]);
        wanted[1] = second;
        wanted[2] = {second.x + d, second.y + d, second.z + d};
    }
    if (n == 3)
        for (int k = 0; k < 3; ++k)
            wanted[k] = PointOf(corners[k]);
    // A point named twice, or three on one line, make no plane: such a face is refused before anything is
    // added.
    if (IsDegenerate(wanted[0], wanted[1], wanted[2])) {
        m_editor.ShowMessage(LoadResString(kIdsNoPlane), vl::kMbOk | vl::kMbIconWarning);
        return -1;
    }
    const std::vector<std::int32_t> added = AddWithPoints(
        [&] {
            // Corners below n keep the point indices from the set, so the new face shares those
            // points with existing faces. With n = 1, the loop adds points for corners 1 and 2.
            for (std::size_t k = n; k < 3; ++k)
                corners[k] = oct.AddPhysPoint(wanted[k], true);
            if (n == 0)
                corners[0] = oct.AddPhysPoint(wanted[0], true);
            W8OctPhysFace face = MakeNewPhysFace();
            for (int k = 0; k < 3; ++k)
                face.SetI32(PF::kPoints, corners[k], k);
            return std::vector<W8OctPhysFace>{face};
        },
        true);
    return added.empty() ? -1 : added.front();
}

// ---- adding, modifying, reversing, deleting ----

std::vector<std::int32_t>
PhysicalWallsController::AddWithPoints(const std::function<std::vector<W8OctPhysFace>()>& makeFaces,
                                       bool dialog) {
    // The new points belong to the addition's step: a cancelled dialog takes them back with it.
    std::vector<std::int32_t> added;
    // makeFaces runs inside this step, and AddFaces opens another one within it. An empty result,
    // be it from a cancelled dialog, no usable record or a full octree, fails the outer command
    // too, so the points made for the faces do not stay behind.
    if (!RunFaceCommand(kOpAddition, [&] { return !(added = AddFaces(makeFaces(), dialog)).empty(); }))
        return {};
    return added;
}

// Adds the records as new faces, selects them and returns their indices, walkable faces first, so
// the result need not follow the order of the records given. An empty result means that nothing
// was added.
std::vector<std::int32_t> PhysicalWallsController::AddFaces(std::vector<W8OctPhysFace> records, bool dialog,
                                                            bool record) {
    m_editor.CommitPendingEdit();
    if (records.empty())
        return {};
    // The dialog edits the records in place and may change their walkable flags, so it has to come
    // before they are sorted by that flag.
    if (dialog && (!m_editFaces || !m_editFaces(records)))
        return {};
    // The walkable faces go in first: each batch is stored where its first face belongs.
    std::stable_partition(records.begin(), records.end(),
                          [](const W8OctPhysFace& f) { return (Flags(f) & PF::kWalkable) != 0; });
    for (W8OctPhysFace& f : records)
        f.SetI32(PF::kIndex, -1);
    std::vector<std::int32_t> indices;
    const bool added = RunFaceCommand(
        kOpAddition,
        [&] {
            // Finds where the walkable faces end. Records walkable, other, walkable have become
            // walkable, walkable, other, so split points at the third and the batches hold two and
            // one; either batch may be empty.
            const auto split = std::find_if(records.begin(), records.end(), [](const W8OctPhysFace& f) {
                return (Flags(f) & PF::kWalkable) == 0;
            });
            // Faces whose cells the full octree cannot give leaves would stand in no leaf there: the
            // whole addition is refused and its step taken back.
            const std::int64_t refusedBefore = Oct().CellsRefusedLeaves();
            std::vector<std::int32_t> part;
            if (split != records.begin()) {
                // The end pointer is counted from the first element, because the end iterator
                // itself must not be dereferenced.
                Oct().AppendPhysFaces(&*records.begin(), &*records.begin() + (split - records.begin()),
                                      &part);
                indices = part;
            }
            if (split != records.end()) {
                Oct().AppendPhysFaces(&*split, &*records.begin() + records.size(), &part);
                indices.insert(indices.end(), part.begin(), part.end());
            }
            if (Oct().CellsRefusedLeaves() != refusedBefore) {
                ShowOctreeFull();
                return false;
            }
            // Set while the step is still open, so that the new faces are the selection a redo
            // restores.
            m_selection = indices;
            InvalidateCentroid();
            return true;
        },
        record);
    if (!added)
        return {};
    RefreshAll();
    return indices;
}

// The faces that modify and delete may touch: in range, not owned by a trigger, ascending and
// without duplicates. A duplicate would be edited or deleted twice.
std::vector<std::int32_t> PhysicalWallsController::UnownedSelection() const {
    std::vector<std::int32_t> faces;
    for (std::int32_t f : m_selection)
        if (f >= 0 && f < Oct().PhysFaceCount() && !IsOwned(f))
            faces.push_back(f);
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    return faces;
}

// Writes records[k] into faces[k] and returns where each face ended up, in the same order. The
// faces must be valid and free of duplicates, as UnownedSelection delivers them, and both vectors
// must have the same length.
std::vector<std::int32_t> PhysicalWallsController::WriteFaces(const std::vector<std::int32_t>& faces,
                                                              const std::vector<W8OctPhysFace>& records) {
    CW8LevelOCT& oct = Oct();
    // Plain fields first, each face keeping its walkable flag, so that no face moves yet.
    std::vector<std::int32_t> at = faces;
    for (std::size_t k = 0; k < faces.size(); ++k) {
        W8OctPhysFace plain = records[k];
        const std::int32_t current = Flags(oct.GetPhysFaces()[std::size_t(at[k])]);
        plain.SetI32(PF::kFlags, (Flags(plain) & ~PF::kWalkable) | (current & PF::kWalkable));
        oct.SetPhysFace(at[k], plain);
    }
    // Then the walkable flags: a face that changes it swaps places with the last walkable face or the
    // first other one. The faces are followed by identity, so a swap that moves another edited face keeps
    // its position known and no face is written into another's place. The links and leaves the swaps move
    // are renumbered once at the end.
    oct.BeginFaceSwaps();
    for (std::size_t k = 0; k < faces.size(); ++k) {
        const std::int32_t moved = oct.SetPhysFace(at[k], records[k]);
        if (moved < 0)
            continue;
        // Say faces 2 and 5 are edited and 5 is the last walkable one. When 2 loses the flag, it
        // swaps with 5 and moved is 5. The other edited face now stands at 2, so at turns from {2,
        // 5} into {5, 2}, and the next round writes the second record to 2, where its face really
        // is.
        for (std::int32_t& other : at)
            if (other == moved)
                other = at[k];
        at[k] = moved;
    }
    oct.EndFaceSwaps();
    return at;
}

bool PhysicalWallsController::ModifySelectedFaces() {
    m_editor.CommitPendingEdit();
    const std::vector<std::int32_t> faces = UnownedSelection();
    if (faces.empty())
        return false;
    std::vector<W8OctPhysFace> records;
    for (std::int32_t f : faces)
        records.push_back(Oct().GetPhysFaces()[std::size_t(f)]);
    // The dialog works on copies, so cancelling it leaves the octree untouched and no undo step is
    // opened.
    if (!m_editFaces || !m_editFaces(records))
        return false;
    const bool modified = RunFaceCommand(kOpModification, [&] {
        std::vector<std::int32_t> moved = WriteFaces(faces, records);
        // Faces of the selection that were not edited (their triggers') keep their place in it.
        std::vector<std::int32_t> selection;
        for (std::int32_t f : m_selection) {
            const auto it = std::find(faces.begin(), faces.end(), f);
            // The position in faces links an old index to its new one. With faces {2, 5} and moved
            // {5, 2}, a selection of 5, 2 becomes 2, 5: the same faces in the same order under new
            // numbers.
            selection.push_back(it == faces.end() ? f : moved[std::size_t(it - faces.begin())]);
        }
        m_selection = std::move(selection);
        return true;
    });
    if (!modified)
        return false;
    InvalidateCentroid();
    RefreshAll();
    return true;
}

bool PhysicalWallsController::ReverseSelectedFaces() {
    m_editor.CommitPendingEdit();
    if (m_selection.empty())
        return false;
    // Takes the whole selection, faces of triggers included, unlike modify and delete. The comma
    // expression yields true whatever the call does, so the step is always completed.
    if (!RunFaceCommand(kOpFacesReversing, [&] { return Oct().ReversePhysFaces(m_selection), true; }))
        return false;
    RefreshAll();
    return true;
}

// Returns how many faces were deleted, which is 0 when only trigger faces are selected, when the
// user does not answer yes, or when the step fails.
int PhysicalWallsController::DeleteSelectedFaces(bool ask) {
    m_editor.CommitPendingEdit();
    std::vector<std::int32_t> faces = UnownedSelection();
    if (faces.empty())
        return 0;
    if (ask) {
        std::wstring text = vl::FormatW(LoadResString(kIdsConfirmDelete), LoadResString(kIdsFaces).c_str());
        if (m_listShown)
            text += LoadResString(kIdsListWarning);
        if (m_editor.ShowMessage(text, vl::kMbYesNoCancel) != vl::kIdYes)
            return 0;
    }
    // Highest index first, so that removing one face does not shift those still waiting to be
    // removed.
    std::sort(faces.rbegin(), faces.rend());
    const bool deleted = RunFaceCommand(kOpDeletion, [&] {
        Oct().DeletePhysFaces(faces, nullptr);
        // Trigger faces that were selected are dropped from the selection too, since their indices
        // may have changed with the deletion.
        m_selection.clear();
        return true;
    });
    if (!deleted)
        return 0;
    RefreshAfterFaceCountChange(true);
    return int(faces.size());
}

// ---- copy and paste ----

void PhysicalWallsController::CopyToClipboard(bool all) {
    m_editor.CommitPendingEdit();
    std::vector<std::int32_t> faces = m_selection;
    if (all) {
        faces.resize(std::size_t(Oct().PhysFaceCount()));
        for (std::size_t i = 0; i < faces.size(); ++i)
            faces[i] = std::int32_t(i);
    }
    // The clipboard receives the location and the indices, not the faces themselves. They are
    // looked up when pasting, so changes made to the source in between show in the copy.
    GetW8EntityClipboard().Copy(m_editor.GetLocation(), kKind, std::move(faces));
}

// On success source points either to the page's own octree or to read, which the caller owns and
// must keep alive as long as it uses source. On failure source is null.
bool PhysicalWallsController::LoadSourceOct(int location, CW8LevelOCT& read, const CW8LevelOCT*& source) {
    source = nullptr;
    if (location == m_editor.GetLocation()) {
        source = &Oct();
        return true;
    }
    CW8GameStore* store = m_editor.GetGameStore();
    if (!store)
        return false;
    if (!read.Load(*store, location, kW8ReadLooseFirst)) {
        m_editor.ShowMessage(vl::FormatW(LoadResString(kIdsSourceDamaged), location, read.Error().c_str()),
                             vl::kMbOk | vl::kMbIconWarning);
        return false;
    }
    // A file the reader had to patch up (it said so already) gives no faces to trust.
    if (read.NeedsRebuild())
        return false;
    source = &read;
    return true;
}

void PhysicalWallsController::PasteFromClipboard() {
    m_editor.CommitPendingEdit();
    const W8EntityClipboard& clipboard = GetW8EntityClipboard();
    if (clipboard.GetCopiedCount(kKind) == 0)
        return;
    m_selection.clear();
    InvalidateCentroid();
    CW8LevelOCT read;
    const CW8LevelOCT* source = nullptr;
    if (!LoadSourceOct(clipboard.GetCopiedLocation(), read, source))
        return;
    // Copies first: pasting into the source itself changes the source's arrays.
    const std::vector<W8OctPhysFace> faces = source->GetPhysFaces();
    const std::vector<vl::Vec3> points = source->PhysPoints();
    // Pasted faces go in without the dialog. The points and faces form one step, and the new faces
    // become the selection.
    AddWithPoints([&] { return CopyFaces(faces, points, clipboard.GetCopiedIndices()); }, false);
}

// Turns the chosen source faces into records for this octree, adding the points they use. Indices
// out of range and faces with a corner outside points are left out. It adds points, so it must run
// inside an undo step, as AddWithPoints arranges.
std::vector<W8OctPhysFace> PhysicalWallsController::CopyFaces(const std::vector<W8OctPhysFace>& faces,
                                                              const std::vector<vl::Vec3>& points,
                                                              const std::vector<std::int32_t>& indices) {
    CW8LevelOCT& oct = Oct();
    // Maps a source point to its new index, with -1 for not copied yet. Faces (0,1,2) and (2,1,3)
    // thus add four points instead of six and still share their edge.
    std::vector<std::int32_t> map(points.size(), -1);
    // Room for the worst case, in which the copied faces use every source point.
    oct.ReservePendingPoints(std::int32_t(points.size()));
    std::vector<W8OctPhysFace> records;
    for (std::int32_t index : indices) {
        if (index < 0 || std::size_t(index) >= faces.size())
            continue;
        W8OctPhysFace f = faces[std::size_t(index)];
        f.SetI32(PF::kIndex, -1);
        // The neighbour links are face indices of the source and would point at unrelated faces
        // here.
        for (int e = 0; e < 3; ++e)
            f.SetI32(PF::kNeighbours, -1, e);
        // A copy is a face of its own: the trigger owning the original does not own it.
        f.SetI32(PF::kFlags, Flags(f) & ~PF::kTriggerPlane);
        f.SetI32(PF::kOwner, 0);
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            const std::int32_t p = f.I32(PF::kPoints, k);
            if (p < 0 || std::size_t(p) >= points.size()) {
                valid = false;
                break;
            }
            if (map[std::size_t(p)] < 0)
                map[std::size_t(p)] = oct.AddPendingPoint(points[std::size_t(p)], false);
            f.SetI32(PF::kPoints, map[std::size_t(p)], k);
        }
        if (valid)
            records.push_back(f);
    }
    // The records already name the new points by index, so the points must be in place before the
    // caller appends the faces.
    oct.CommitPendingPoints();
    return records;
}

// ---- terrain follow-up ----

void PhysicalWallsController::OnRelatedEntitiesChanged(int sourceKind, const std::set<std::int32_t>*, int,
                                                       int) {
    // Changes of these kinds can leave the kept indices out of date, so the page starts empty
    // instead of trying to map them.
    if (sourceKind == kW8KindDynamicObject || sourceKind == kW8KindTrigger || sourceKind == kW8KindHalo)
        ClearPage();
}

// Finds the physical faces lying on the given triangles and deletes them without asking. The
// former selection is lost, because the found faces take its place for DeleteSelectedFaces to work
// on.
int PhysicalWallsController::DeleteFacesOfMeshFaces(const std::vector<std::array<vl::Vec3, 3>>& triangles) {
    std::vector<std::int32_t> faces;
    Oct().FindFacesByTriangles(triangles, faces);
    // Several triangles can lead to the same face, which must be counted and deleted once.
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    m_selection = faces;
    const int deleted = DeleteSelectedFaces(false);
    m_editor.SetStatusText(vl::FormatW(LoadResString(kIdsFacesDeleted), int(faces.size())), 8);
    return deleted;
}

// Pairs before[i] with after[i] and ignores surplus entries of the longer list. Returns false when
// no point lies at an old place or the move was refused.
bool PhysicalWallsController::FollowMovedMeshVertices(const std::vector<vl::Vec3>& before,
                                                      const std::vector<vl::Vec3>& after) {
    CW8LevelOCT& oct = Oct();
    // Every point at a vertex's old place moves, also points that share the place.
    std::vector<std::pair<std::int32_t, vl::Vec3>> moves;
    std::vector<std::int32_t> found;
    // All points are looked up before any is moved. If one vertex goes from x = 0 to 1 and another
    // from 1 to 2, moving at once would let the second search find the first point at 1 and carry
    // it on to 2.
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        oct.FindPhysPoints(before[i], found);
        for (std::int32_t p : found)
            moves.emplace_back(p, after[i]);
    }
    if (moves.empty())
        return false;
    bool full = false;
    const bool moved = RunFaceCommand(kOpShiftWithData, [&] {
        std::vector<std::int32_t> points;
        for (const auto& [p, to] : moves) {
            oct.SetPhysPoint(p, to);
            points.push_back(p);
        }
        std::vector<std::int32_t> faces;
        // Kept outside the lambda so that a full octree, which needs a message, can be told from a
        // step that failed for another reason.
        full = !oct.RefreshFacesOfPoints(points, faces);
        return !full;
    });
    // A refused move's step is cancelled, which put the points back.
    if (full)
        ShowOctreeFull();
    if (!moved)
        return false;
    RebuildWalls();
    m_editor.Redraw3D();
    ClearPage();
    return true;
}

// The code decides which parts of the notice are read: triangles for removed faces, before and
// after for moved vertices, and points, faces and faceTemplate for added ones. Other codes are
// ignored.
void PhysicalWallsController::OnTerrainFacesChanged(const W8TerrainFacesNotice& notice) {
    switch (notice.code) {
    case W8TerrainFacesNotice::kRemoved:
        DeleteFacesOfMeshFaces(notice.triangles);
        break;
    case W8TerrainFacesNotice::kMoved:
        FollowMovedMeshVertices(notice.before, notice.after);
        break;
    case W8TerrainFacesNotice::kAdded:
        AddFacesForMeshFaces(notice);
        break;
    default:
        break;
    }
}

std::vector<std::int32_t> PhysicalWallsController::AddFacesForMeshFaces(const W8TerrainFacesNotice& notice) {
    // The notice decides whether the user sees the dialog; cancelling it also takes back the
    // points made for the new faces.
    return AddWithPoints([this, &notice] { return TerrainFaceRecords(notice); }, notice.showDialog);
}

std::vector<W8OctPhysFace> PhysicalWallsController::TerrainFaceRecords(const W8TerrainFacesNotice& notice) {
    CW8LevelOCT& oct = Oct();
    std::vector<std::int32_t> map(notice.points.size(), -1);
    oct.ReservePendingPoints(std::int32_t(notice.points.size()));
    std::vector<W8OctPhysFace> records;
    for (const auto& corners : notice.faces) {
        bool valid = true;
        // The corners must be checked before the test below, which uses them as indices into the
        // points; it is skipped when one of them is out of range.
        for (std::int32_t p : corners)
            valid = valid && p >= 0 && std::size_t(p) < notice.points.size();
        // A terrain face without area would give a face without a plane.
        if (!valid ||
            IsDegenerate(notice.points[std::size_t(corners[0])], notice.points[std::size_t(corners[1])],
                         notice.points[std::size_t(corners[2])]))
            continue;
        // Apart from its corners, a new face takes everything from the template, so all faces of
        // one notice start with the same flags and values.
        W8OctPhysFace f = notice.faceTemplate;
        for (int k = 0; k < 3; ++k) {
            // A reference, so that storing the new point also fills the map and the next face with
            // this corner reuses it. Points used by no accepted face are never added.
            std::int32_t& mapped = map[std::size_t(corners[std::size_t(k)])];
            if (mapped < 0)
                mapped = oct.AddPendingPoint(notice.points[std::size_t(corners[std::size_t(k)])], true);
            f.SetI32(PF::kPoints, mapped, k);
        }
        records.push_back(f);
    }
    oct.CommitPendingPoints();
    return records;
}
