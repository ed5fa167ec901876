/*
 * Keeps two linked lists, the location's camera routes and the points of the first selected route,
 * and turns the user's commands into undo steps on the level's PVL. Route() builds a route object
 * from the stored record; edits are made on that object and reach the level only through SetCamera
 * or InsertCamera. The point list depends on the route selection, so FillPoints has to run after
 * the route rows or their selection change. Point selections travel with the undo steps as bytes,
 * which lets a replay select the same points again. In the 3D view points are ranges of faces,
 * converted in SelectEntity and SyncSelection.
 */
#include "w8/location/entity_pages/W8LocationCamerasPage.h"

#include "app/StringTable.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/FacingText.h"
#include "w8/levels/LevelHelpers.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/entity_pages/ListPageTraits.h"

#include <algorithm>
#include <cstring>

namespace {

// Prints the vertical coordinate last: x 1, y 2, z 3 becomes {1.0000, 3.0000, 2.0000}.
std::wstring Position(vl::Vec3 p) {
    return vl::FormatW(L"{%.4f, %.4f, %.4f}", double(p.x), double(p.z), double(p.y));
}

struct CameraTraits : W8PvlListTraits {
    using Record = W8PvlCameraRoute;
    // The route is assigned only when the record exists, so on false the caller's object is
    // unchanged.
    static bool Read(const File& pvl, std::int32_t index, Record& route) {
        std::size_t size = 0;
        const std::uint8_t* record = pvl.GetCamera(index, &size);
        if (record)
            route = W8PvlCameraRoute(record, size);
        return record != nullptr;
    }
};

} // namespace

// The cells are the name, speed, first point, number of points and last point. A route without
// points shows 0 and leaves both positions blank, as front() and back() need a key.
W8PageRow W8LocationCamerasPage::MakeRow(const W8PvlCameraRoute& route, std::int32_t index) {
    const std::vector<W8Placement>& keys = route.Keys();
    W8PageRow row;
    row.cells = {vl::AnsiToWide(route.GetName()), vl::FormatW(L"%.4f", double(route.GetSpeed())),
                 keys.empty() ? L"" : Position(keys.front().vPos), std::to_wstring(keys.size()),
                 keys.empty() ? L"" : Position(keys.back().vPos)};
    row.image = kRouteImage;
    row.data = index;
    return row;
}

W8PageRow W8LocationCamerasPage::MakePointRow(const W8Placement& point, int number) {
    W8PageRow row;
    row.cells = {std::to_wstring(number), Position(point.vPos),
                 DirectionToYawPitch(point.vRAxis, point.fRAngle, {0, -1, 0})};
    row.image = kPointImage;
    row.data = number;
    return row;
}

// ---- lists ----

std::optional<W8PvlCameraRoute> W8LocationCamerasPage::Route(std::int32_t index) const {
    // The size comes back with the record, and both are needed to build the route. An index
    // without a record, such as the -1 of an empty selection, gives no route.
    std::size_t size = 0;
    const std::uint8_t* record = m_editor.GetPVL().GetCamera(index, &size);
    if (!record)
        return std::nullopt;
    return W8PvlCameraRoute(record, size);
}

std::int32_t W8LocationCamerasPage::SelectedRoute() const {
    // The row's data, not its number, is the camera index: Fill skips cameras without a record, so
    // the two can differ.
    return SelectedRows().empty() ? -1 : Rows()[std::size_t(SelectedRows().front())].data;
}

void W8LocationCamerasPage::Fill() {
    std::vector<W8PageRow> rows;
    const std::int32_t count = m_editor.GetPVL().Cameras().count;
    for (std::int32_t i = 0; i < count; ++i)
        if (const auto route = Route(i))
            rows.push_back(MakeRow(*route, i));
    // ShowRows tells whether this was the first fill; only a later one tries to keep the selected
    // points.
    const bool first = ShowRows(std::move(rows));
    FillPoints(!first);
}

// Rebuilds the point rows for the selected route. With keepSelection, selected rows that still
// exist stay selected: from {1, 5} a route now of four points keeps {1}. If nothing is left, point
// 0 is selected, so a route with points comes out of here with a selection. Without a route both
// lists end up empty.
void W8LocationCamerasPage::FillPoints(bool keepSelection) {
    // Copied before the clear below, which would otherwise lose the rows to restore.
    const std::vector<int> before = m_selectedPoints;
    m_pointRows.clear();
    m_selectedPoints.clear();
    if (const auto route = Route(SelectedRoute())) {
        for (std::size_t p = 0; p < route->Keys().size(); ++p)
            m_pointRows.push_back(MakePointRow(route->Keys()[p], int(p)));
        if (keepSelection)
            for (int row : before)
                if (row >= 0 && std::size_t(row) < m_pointRows.size())
                    m_selectedPoints.push_back(row);
        if (m_selectedPoints.empty() && !m_pointRows.empty())
            m_selectedPoints.push_back(0);
    }
    NotifyRowsChanged();
}

void W8LocationCamerasPage::RefreshRow(std::int32_t index) {
    if (const auto route = Route(index)) {
        SetRow(FindRowByData(index), MakeRow(*route, index));
        // Existing point rows are replaced in place, which keeps the point selection valid. The
        // loop stops at the shorter of keys and rows; a change in the number of points needs
        // FillPoints instead.
        if (index == SelectedRoute())
            for (std::size_t p = 0; p < route->Keys().size() && p < m_pointRows.size(); ++p)
                m_pointRows[p] = MakePointRow(route->Keys()[p], int(p));
        NotifyRowsChanged();
    }
}

void W8LocationCamerasPage::RefreshRoute(std::int32_t index) {
    RefreshRow(index);
    m_editor.UpdateEntityIn3D(index, kKind);
}

void W8LocationCamerasPage::OnPointSelectionChanged(std::vector<int> rows) {
    // Sorted so that front() is the lowest point, the one SyncSelection and GetEntityTransform
    // use. Rows outside the list are dropped, since later code uses these numbers as key indices.
    std::sort(rows.begin(), rows.end());
    std::erase_if(rows, [this](int row) { return row < 0 || std::size_t(row) >= m_pointRows.size(); });
    m_selectedPoints = std::move(rows);
    RequestSelectionSync();
}

void W8LocationCamerasPage::SetWholeRoute(bool whole) {
    m_wholeRoute = whole;
    // The caps changed: the editor's transform controls follow.
    if (SelectedRoute() >= 0)
        SyncSelection();
}

void W8LocationCamerasPage::SelectEntity(std::int32_t index, int kind, int firstFace, int endFace) {
    (void)kind;
    const int row = FindRowByData(index);
    SetSelectedRows(row >= 0 ? std::vector<int>{row} : std::vector<int>{});
    // FillPoints selects point 0 by default; the clear after it removes that, so only picked
    // points end up selected.
    FillPoints(false);
    m_selectedPoints.clear();
    // The faces the 3D view picked name the points: 22 faces a point.
    if (firstFace >= 0 && !m_pointRows.empty()) {
        std::vector<int> points;
        // A range shorter than one point names the point that holds its first face: 50 to 51 gives
        // 50 / 22 = 2. This also covers an end of -1. A longer range is walked in steps of 22: 0
        // to 66 gives points 0, 1 and 2.
        if (endFace - firstFace < kFacesPerPoint)
            points.push_back(firstFace / kFacesPerPoint);
        else
            for (int face = firstFace; face < endFace; face += kFacesPerPoint)
                points.push_back(face / kFacesPerPoint);
        for (int p : points)
            if (std::size_t(p) < m_pointRows.size())
                m_selectedPoints.push_back(p);
    }
    NotifyRowsChanged();
    RequestSelectionSync();
}

void W8LocationCamerasPage::SyncSelection() {
    // Cleared first, as this call does the sync that was pending.
    ClearSyncPending();
    // The first selected point goes with the route as its faces.
    int first = -1, end = -1;
    if (!m_selectedPoints.empty()) {
        // Point 3 becomes faces 66 up to, but not including, 88. With no point selected both ends
        // stay -1.
        first = m_selectedPoints.front() * kFacesPerPoint;
        end = first + kFacesPerPoint;
    }
    m_editor.SetSelectionFromPage(SelectedData(), kKind, first, end);
}

// ---- transforms ----

std::wstring W8LocationCamerasPage::GetEntityName(std::int32_t index, int kind) const {
    (void)kind;
    const std::optional<W8PvlCameraRoute> route = Route(index);
    return route ? FirstCell(MakeRow(*route, index)) : std::wstring();
}

int W8LocationCamerasPage::GetTransformCaps(std::int32_t index) const {
    (void)index;
    const int caps =
        kCapMoveVertical | kCapMoveHorizontal | kCapFloor | kCapRotateX | kCapRotateY | kCapRotateZ;
    // Resetting the rotation is offered only when transforms apply to selected points.
    return m_wholeRoute ? caps : caps | kCapResetRotation;
}

vl::Vec3 W8LocationCamerasPage::GetSelectionPosition() const {
    const auto route = Route(SelectedRoute());
    // This is the route's first point, whichever points are selected; a missing or empty route
    // gives the zero vector.
    return route && !route->Keys().empty() ? route->Keys().front().vPos : vl::Vec3{};
}

// Gives the placement of one point as the route's transform: the first selected point if index is
// the selected route, else the route's first point. A missing or empty route gives a default
// transform.
W8Transform W8LocationCamerasPage::GetEntityTransform(std::int32_t index) const {
    W8Transform transform;
    const auto route = Route(index);
    if (!route || route->Keys().empty())
        return transform;
    int point = 0;
    if (index == SelectedRoute() && !m_selectedPoints.empty())
        point = m_selectedPoints.front();
    // The bound keeps a selected point number that is past the route's end on its last key.
    const W8Placement& p = route->Keys()[std::min<std::size_t>(std::size_t(point), route->Keys().size() - 1)];
    transform.vShift = p.vPos;
    transform.fRAngle = p.fRAngle;
    transform.vRAxis = p.vRAxis;
    transform.vScale = {1, 1, 1};
    return transform;
}

// Packs the selected point rows as consecutive 32-bit integers for an undo step, so {2, 5} takes 8
// bytes. SelectPointsFrom reads the same layout back.
std::vector<std::uint8_t> W8LocationCamerasPage::SelectedPointBytes() const {
    std::vector<std::uint8_t> bytes(m_selectedPoints.size() * sizeof(std::int32_t));
    for (std::size_t i = 0; i < m_selectedPoints.size(); ++i) {
        const std::int32_t row = m_selectedPoints[i];
        std::memcpy(bytes.data() + i * sizeof row, &row, sizeof row);
    }
    return bytes;
}

void W8LocationCamerasPage::SelectPointsFrom(const std::vector<std::uint8_t>& bytes) {
    // No bytes means no stored selection, so the one FillPoints just made stays.
    if (bytes.empty())
        return;
    std::vector<int> rows;
    // Stops before an incomplete last integer. Rows the route no longer has are dropped, so the
    // point rows must be rebuilt before this runs.
    for (std::size_t at = 0; at + sizeof(std::int32_t) <= bytes.size(); at += sizeof(std::int32_t)) {
        std::int32_t row = 0;
        std::memcpy(&row, bytes.data() + at, sizeof row);
        if (row >= 0 && std::size_t(row) < m_pointRows.size())
            rows.push_back(row);
    }
    m_selectedPoints = rows;
    NotifyRowsChanged();
}

void W8LocationCamerasPage::BeginTransform(int mode) {
    m_editor.CommitPendingEdit();
    // A transform already under way is not started again, as that would replace its list of
    // points.
    if (TransformedEntity() >= 0 || SelectedRoute() < 0)
        return;
    std::vector<std::int32_t> points;
    // For the whole route the list stays empty, and that is what the move and turn calls then
    // receive.
    if (!m_wholeRoute)
        points.assign(m_selectedPoints.begin(), m_selectedPoints.end());
    // The points are fixed here for the whole drag, so a selection change midway does not alter
    // which keys move. They are stored only if the transform really began. The selection bytes go
    // into the step so that a replay can restore them.
    if (BeginEntityTransform(UndoOpForTransformModeWithData(mode), false, SelectedPointBytes()))
        m_transformPoints = std::move(points);
}

// Runs repeatedly during a drag, each call shifting the keys in m_transformPoints by a further
// delta. BeginTransform must have set that list.
void W8LocationCamerasPage::MoveSelection(vl::Vec3 delta) {
    TransformEntity(
        [&](std::int32_t route) { return m_editor.GetPVL().MoveCameraKeys(route, delta, m_transformPoints); },
        false);
}

void W8LocationCamerasPage::RotateSelection(vl::Vec3 axis, float angle) {
    TransformEntity(
        [&](std::int32_t route) {
            return m_editor.GetPVL().RotateCameraKeys(route, axis, angle, m_transformPoints);
        },
        false);
}

// ---- routes ----

std::int32_t W8LocationCamerasPage::AddRoute(W8PvlCameraRoute route) {
    // A pending edit is finished first, so that it does not mix with the step made here.
    m_editor.CommitPendingEdit();
    CW8LevelPVL& pvl = m_editor.GetPVL();
    std::string name = route.GetName();
    // The name may be altered to make it unique, so it is written back into the route before the
    // insertion.
    if (!pvl.MakeUniqueCameraName(name)) {
        // No free numbered name fits the field: the route is not added under a name another one has.
        CheckEntityName(name, pvl.FindCameraByName(name), -1, kKind);
        return -1;
    }
    route.SetName(vl::AnsiToWide(name));
    const std::int32_t at = pvl.Cameras().count;
    Command command(*this, kOpAddition, at, kKind);
    // The route is inserted only once the command is open, so a refused command leaves the level
    // unchanged.
    const std::int32_t index = command.IsOpen() ? pvl.InsertCamera(at, route) : -1;
    if (index < 0)
        return -1;
    // The command was opened with the expected index; it now gets the one InsertCamera returned.
    command.SetIndex(index);
    if (!command.Done(Change::Inserted))
        return -1;
    // Rebuilds the points after Done has dealt with the route rows, starting from point 0 of the
    // selected route.
    FillPoints(false);
    return index;
}

// The route is renamed only after a name passes the check, so a cancel leaves it as it was. The
// index is -1 for a new route, else the route being renamed, which the check needs to tell it from
// the others.
bool W8LocationCamerasPage::AskName(W8PvlCameraRoute& route, std::int32_t index) {
    if (!m_ask.name)
        return false;
    std::wstring name = vl::AnsiToWide(route.GetName());
    for (;;) {
        if (!m_ask.name(name))
            return false;
        std::string narrow;
        // Stored names are narrow, so the lookup has to use the ANSI form of the typed text. An
        // empty name skips the lookup and is passed on as having no match.
        vl::WideToNarrowCp(name, vl::GetAnsiCodePage(), narrow);
        if (CheckEntityName(narrow, name.empty() ? -1 : m_editor.GetPVL().FindCameraByName(narrow), index,
                            kKind))
            break;
    }
    route.SetName(name);
    return true;
}

std::int32_t W8LocationCamerasPage::NewRoute(bool create) {
    m_editor.CommitPendingEdit();
    if (create) {
        W8PvlCameraRoute route;
        route.SetDefaults(int(Rows().size()));
        if (!AskName(route, -1) || !m_ask.points)
            return -1;
        // The dialog starts with a route from the current camera position to a point 2 units
        // further along Z.
        vl::Vec3 start = m_editor.GetCameraPosition(true, kKind);
        vl::Vec3 finish = start + vl::Vec3{0, 0, 2};
        int amount = 2;
        if (!m_ask.points(start, finish, amount))
            return -1;
        // A route between two positions needs both ends, so an amount below 2 is raised to 2.
        route.InitFromTwoPoints(std::max(amount, 2), start, finish);
        return AddRoute(route);
    }
    int level = m_editor.GetLocation();
    std::int32_t index = SelectedRoute();
    // The picker starts at the open location and the selected route and may change both. An index
    // still negative afterwards means there is no route to copy.
    if (!m_ask.pick || !m_ask.pick(level, index) || index < 0)
        return -1;
    // Holds another location's level if Source has to load one, so it must outlive pvl.
    CW8LevelPVL read;
    const CW8LevelPVL* pvl = CameraTraits::Source(m_editor, level, read);
    W8PvlCameraRoute route;
    return pvl && CameraTraits::Read(*pvl, index, route) ? AddRoute(route) : -1;
}

// Changes a route object first and stores it with SetCamera inside the command, so a cancelled
// question leaves neither a change nor an undo step.
bool W8LocationCamerasPage::EditRoute(int what) {
    m_editor.CommitPendingEdit();
    const std::int32_t index = SelectedRoute();
    auto route = Route(index);
    if (!route)
        return false;
    if (what == 0) {
        if (!AskName(*route, index))
            return false;
    } else {
        float speed = route->GetSpeed();
        if (!m_ask.speed || !m_ask.speed(speed))
            return false;
        // The limits are applied here too, whatever the question returned: 250 becomes 100 and 0
        // becomes 1.
        route->SetSpeed(std::clamp(speed, 1.0f, 100.0f));
    }
    if (!RunCommand(kOpModification, index, Change::None,
                    [&] { return m_editor.GetPVL().SetCamera(index, *route); }))
        return false;
    RefreshRoute(index);
    if (what == 0)
        RequestSelectionSync();
    return true;
}

bool W8LocationCamerasPage::DeleteRoute(int row, bool ask) {
    return DeleteRow(row, ask, [this](std::int32_t index) { return m_editor.GetPVL().DeleteCamera(index); });
}

void W8LocationCamerasPage::DeleteSelection() {
    // Yes deletes the first selected route, No deletes the selected points, and Cancel does
    // nothing. Either deletion then asks for its own confirmation.
    switch (
        m_editor.ShowMessage(LoadResString(kIdsRouteOrPoints), vl::kMbYesNoCancel | vl::kMbIconQuestion)) {
    case vl::kIdYes:
        DeleteRoute(SelectedRows().empty() ? -1 : SelectedRows().front(), true);
        break;
    case vl::kIdNo:
        DeletePoints();
        break;
    default:
        break;
    }
}

// ---- points ----

bool W8LocationCamerasPage::InsertPoints(int pointRow) {
    m_editor.CommitPendingEdit();
    const std::int32_t index = SelectedRoute();
    auto route = Route(index);
    if (!route || pointRow < 0 || std::size_t(pointRow) >= route->Keys().size() || !m_ask.pointCount)
        return false;
    int count = 1;
    if (!m_ask.pointCount(count))
        return false;
    // Keeps the count between 1 and 1000, whatever the question returned.
    count = std::clamp(count, 1, kMaxInsertedPoints);
    route->InsertKeys(pointRow, count);
    Command command(*this, kOpPointsAddition, index, kKind, true, {}, nullptr, SelectedPointBytes());
    if (!command.IsOpen() || !m_editor.GetPVL().SetCamera(index, *route))
        return false;
    SetRow(FindRowByData(index), MakeRow(*route, index));
    FillPoints(false);
    m_selectedPoints.clear();
    // Three points inserted after row 2 become rows 3, 4 and 5.
    for (int p = pointRow + 1; p <= pointRow + count; ++p)
        m_selectedPoints.push_back(p);
    NotifyRowsChanged();
    if (!command.Done(Change::None, {}, nullptr, SelectedPointBytes()))
        return false;
    m_editor.UpdateEntityIn3D(index, kKind);
    RequestSelectionSync();
    return true;
}

bool W8LocationCamerasPage::DeletePoints() {
    m_editor.CommitPendingEdit();
    const std::int32_t index = SelectedRoute();
    auto route = Route(index);
    if (!route || m_selectedPoints.empty())
        return false;
    if (m_editor.ShowMessage(LoadResString(kIdsDeletePoints), vl::kMbYesNoCancel | vl::kMbIconQuestion) !=
        vl::kIdYes)
        return false;
    // A sorted copy is used because deleting a key shifts the ones after it: removing 2 before 4
    // would make 4 name a different point.
    std::vector<int> rows = m_selectedPoints;
    std::sort(rows.rbegin(), rows.rend());
    // Highest first; the route keeps its last point.
    for (int row : rows)
        route->DeleteKey(row);
    // Opened while m_selectedPoints still holds the deleted rows, so that undo can select them
    // again.
    Command command(*this, kOpPointsDeletion, index, kKind, true, {}, nullptr, SelectedPointBytes());
    if (!command.IsOpen() || !m_editor.GetPVL().SetCamera(index, *route))
        return false;
    SetRow(FindRowByData(index), MakeRow(*route, index));
    FillPoints(false);
    // Selects the row where the lowest deleted point was, or the last one left. Deleting 2 and 4
    // selects 2; deleting 7, 8 and 9 of ten points leaves seven rows and selects 6.
    m_selectedPoints = {std::min(rows.back(), int(m_pointRows.size()) - 1)};
    NotifyRowsChanged();
    if (!command.Done(Change::None, {}, nullptr, SelectedPointBytes()))
        return false;
    m_editor.UpdateEntityIn3D(index, kKind);
    SyncSelection();
    return true;
}

// ---- paste, undo and redo ----

void W8LocationCamerasPage::PasteFromClipboard() {
    // AddRoute gives a pasted route a free name and its own undo step.
    PasteCopies<CameraTraits>([this](const W8PvlCameraRoute& route) { AddRoute(route); });
}

// The route list is replayed first, then the point rows are rebuilt, and only then can the stored
// selection be checked against them. Steps of other kinds keep the default selection of point 0.
void W8LocationCamerasPage::AfterReplay(bool undo, const W8LocationUndoStep& step) {
    ReplayListStep(undo, step);
    FillPoints(false);
    // The point rows the step kept: those before it for an undo and for a replayed transform, else after.
    const bool transform = step.operation == kOpShiftWithData || step.operation == kOpRotationWithData;
    // A transform leaves the number of points alone, so its earlier selection fits both
    // directions. After an insertion or deletion, undo takes the selection from before the step
    // and redo the one from after it.
    if (transform || step.operation == kOpPointsAddition || step.operation == kOpPointsDeletion)
        SelectPointsFrom(undo || transform ? step.stateBefore : step.stateAfter);
}

std::vector<W8GoToEntry> W8LocationCamerasPage::AffectingEntities() const {
    const std::optional<W8PvlCameraRoute> route = Route(SelectedRoute());
    // The search goes by the route's name, not its index.
    return route ? GoToEntitiesAffecting(m_editor.GetPVL(), route->GetName()) : std::vector<W8GoToEntry>{};
}
