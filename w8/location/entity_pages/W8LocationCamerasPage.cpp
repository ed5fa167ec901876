#include "w8/location/entity_pages/W8LocationCamerasPage.h"

#include "app/StringTable.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "w8/geometry/FacingText.h"
#include "w8/levels/LevelHelpers.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/LocationSources.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/W8LocationUndoStore.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned kIdsDeletePoints = 1014;
constexpr unsigned kIdsRouteOrPoints = 1234;

std::wstring Position(vl::Vec3 p) {
    return vl::FormatW(L"{%.4f, %.4f, %.4f}", double(p.x), double(p.z), double(p.y));
}

} // namespace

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
    std::size_t size = 0;
    const std::uint8_t* record = mEditor.GetPVL().GetCamera(index, &size);
    if (!record)
        return std::nullopt;
    return W8PvlCameraRoute(record, size);
}

std::int32_t W8LocationCamerasPage::SelectedRoute() const {
    return SelectedRows().empty() ? -1 : Rows()[std::size_t(SelectedRows().front())].data;
}

void W8LocationCamerasPage::UpdateContents() {
    if (!IsVisible() || !NeedsReload())
        return;
    DoneReload();
    Fill();
    if (mInitialEntity >= 0) {
        SelectEntity(mInitialEntity, kKind, -1, -1);
        mInitialEntity = -1;
    }
}

void W8LocationCamerasPage::Fill() {
    const std::vector<std::int32_t> selected = SelectedData();
    std::vector<W8PageRow> rows;
    const std::int32_t count = mEditor.GetPVL().Cameras().count;
    for (std::int32_t i = 0; i < count; ++i)
        if (const auto route = Route(i))
            rows.push_back(MakeRow(*route, i));
    SetRows(std::move(rows));
    std::vector<int> keep;
    for (std::int32_t data : selected)
        if (const int row = FindRowByData(data); row >= 0)
            keep.push_back(row);
    const bool first = keep.empty() && !Rows().empty();
    if (first)
        keep.push_back(0);
    SetSelectedRows(keep);
    FillPoints(!first);
    if (first)
        RequestSelectionSync();
}

void W8LocationCamerasPage::FillPoints(bool keepSelection) {
    const std::vector<int> before = mSelectedPoints;
    mPointRows.clear();
    mSelectedPoints.clear();
    if (const auto route = Route(SelectedRoute())) {
        for (std::size_t p = 0; p < route->Keys().size(); ++p)
            mPointRows.push_back(MakePointRow(route->Keys()[p], int(p)));
        if (keepSelection)
            for (int row : before)
                if (row >= 0 && std::size_t(row) < mPointRows.size())
                    mSelectedPoints.push_back(row);
        if (mSelectedPoints.empty() && !mPointRows.empty())
            mSelectedPoints.push_back(0);
    }
    NotifyRowsChanged();
}

void W8LocationCamerasPage::RefreshRoute(std::int32_t index) {
    if (const auto route = Route(index)) {
        SetRow(FindRowByData(index), MakeRow(*route, index));
        if (index == SelectedRoute())
            for (std::size_t p = 0; p < route->Keys().size() && p < mPointRows.size(); ++p)
                mPointRows[p] = MakePointRow(route->Keys()[p], int(p));
        NotifyRowsChanged();
    }
    mEditor.UpdateEntityIn3D(index, kKind);
}

void W8LocationCamerasPage::OnPointSelectionChanged(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    std::erase_if(rows, [this](int row) { return row < 0 || std::size_t(row) >= mPointRows.size(); });
    mSelectedPoints = std::move(rows);
    RequestSelectionSync();
}

void W8LocationCamerasPage::SetWholeRoute(bool whole) {
    mWholeRoute = whole;
    // The caps changed: the editor's transform controls follow.
    if (SelectedRoute() >= 0)
        SyncSelection();
}

void W8LocationCamerasPage::SelectEntity(std::int32_t index, int kind, int firstFace, int endFace) {
    (void)kind;
    const int row = FindRowByData(index);
    SetSelectedRows(row >= 0 ? std::vector<int>{row} : std::vector<int>{});
    FillPoints(false);
    mSelectedPoints.clear();
    // The faces the 3D view picked name the points: 22 faces a point.
    if (firstFace >= 0 && !mPointRows.empty()) {
        std::vector<int> points;
        if (endFace - firstFace < kFacesPerPoint)
            points.push_back(firstFace / kFacesPerPoint);
        else
            for (int face = firstFace; face < endFace; face += kFacesPerPoint)
                points.push_back(face / kFacesPerPoint);
        for (int p : points)
            if (std::size_t(p) < mPointRows.size())
                mSelectedPoints.push_back(p);
    }
    NotifyRowsChanged();
    RequestSelectionSync();
}

void W8LocationCamerasPage::SyncSelection() {
    ClearSyncPending();
    // The first selected point goes with the route as its faces.
    int first = -1, end = -1;
    if (!mSelectedPoints.empty()) {
        first = mSelectedPoints.front() * kFacesPerPoint;
        end = first + kFacesPerPoint;
    }
    mEditor.SetSelectionFromPage(SelectedData(), kKind, first, end);
}

// ---- transforms ----

int W8LocationCamerasPage::GetTransformCaps(std::int32_t index) const {
    (void)index;
    const int caps =
        kCapMoveVertical | kCapMoveHorizontal | kCapFloor | kCapRotateX | kCapRotateY | kCapRotateZ;
    return mWholeRoute ? caps : caps | kCapResetRotation;
}

vl::Vec3 W8LocationCamerasPage::GetSelectionPosition() const {
    const auto route = Route(SelectedRoute());
    return route && !route->Keys().empty() ? route->Keys().front().vPos : vl::Vec3{};
}

W8Transform W8LocationCamerasPage::GetEntityTransform(std::int32_t index) const {
    W8Transform transform;
    const auto route = Route(index);
    if (!route || route->Keys().empty())
        return transform;
    int point = 0;
    if (index == SelectedRoute() && !mSelectedPoints.empty())
        point = mSelectedPoints.front();
    const W8Placement& p = route->Keys()[std::min<std::size_t>(std::size_t(point), route->Keys().size() - 1)];
    transform.vShift = p.vPos;
    transform.fRAngle = p.fRAngle;
    transform.vRAxis = p.vRAxis;
    transform.vScale = {1, 1, 1};
    return transform;
}

std::vector<std::uint8_t> W8LocationCamerasPage::SelectedPointBytes() const {
    std::vector<std::uint8_t> bytes(mSelectedPoints.size() * sizeof(std::int32_t));
    for (std::size_t i = 0; i < mSelectedPoints.size(); ++i) {
        const std::int32_t row = mSelectedPoints[i];
        std::memcpy(bytes.data() + i * sizeof row, &row, sizeof row);
    }
    return bytes;
}

void W8LocationCamerasPage::SelectPointsFrom(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty())
        return;
    std::vector<int> rows;
    for (std::size_t at = 0; at + sizeof(std::int32_t) <= bytes.size(); at += sizeof(std::int32_t)) {
        std::int32_t row = 0;
        std::memcpy(&row, bytes.data() + at, sizeof row);
        if (row >= 0 && std::size_t(row) < mPointRows.size())
            rows.push_back(row);
    }
    mSelectedPoints = rows;
    NotifyRowsChanged();
}

void W8LocationCamerasPage::BeginTransform(int mode) {
    mEditor.CommitPendingEdit();
    if (mTransformRoute >= 0)
        return;
    const std::int32_t route = SelectedRoute();
    if (route < 0)
        return;
    mTransformRoute = route;
    mTransformMode = mode;
    mTransformPoints.clear();
    if (!mWholeRoute)
        mTransformPoints.assign(mSelectedPoints.begin(), mSelectedPoints.end());
    mEditor.GetUndoStore().BeginStep(UndoOpForTransformModeWithData(mode), route, kKind, {}, nullptr,
                                     SelectedPointBytes());
}

void W8LocationCamerasPage::MoveSelection(vl::Vec3 delta) {
    if (mTransformRoute >= 0 && mEditor.GetPVL().MoveCameraKeys(mTransformRoute, delta, mTransformPoints))
        RefreshRoute(mTransformRoute);
}

void W8LocationCamerasPage::RotateSelection(vl::Vec3 axis, float angle) {
    if (mTransformRoute >= 0 &&
        mEditor.GetPVL().RotateCameraKeys(mTransformRoute, axis, angle, mTransformPoints))
        RefreshRoute(mTransformRoute);
}

void W8LocationCamerasPage::EndTransform(int mode) {
    (void)mode;
    if (mTransformRoute < 0)
        return;
    const std::int32_t route = mTransformRoute;
    mTransformRoute = -1;
    if (!EndUndoStep({}, nullptr, SelectedPointBytes()))
        return;
    ShowStepText(UndoOpForTransformModeWithData(mTransformMode), route);
    mEditor.SetModified(true);
}

// ---- routes ----

std::int32_t W8LocationCamerasPage::AddRoute(W8PvlCameraRoute route) {
    mEditor.CommitPendingEdit();
    CW8LevelPVL& pvl = mEditor.GetPVL();
    std::string name = route.GetName();
    if (!pvl.MakeUniqueCameraName(name)) {
        // No free numbered name fits the field: the route is not added under a name another one has.
        CheckEntityName(name, pvl.FindCameraByName(name), -1, kKind);
        return -1;
    }
    route.SetName(vl::AnsiToWide(name));
    W8LocationUndoStore& undo = mEditor.GetUndoStore();
    const std::int32_t at = pvl.Cameras().count;
    undo.BeginStep(kOpAddition, at, kKind);
    const std::int32_t index = pvl.InsertCamera(at, route);
    if (index < 0) {
        undo.CancelStep();
        return -1;
    }
    if (!EndUndoStep())
        return -1;
    ShowStepText(kOpAddition, index);
    mEditor.OnEntityInserted(index, kKind);
    Fill();
    SetSelectedRows({FindRowByData(index)});
    FillPoints(false);
    RequestSelectionSync();
    mEditor.SetModified(true);
    return index;
}

bool W8LocationCamerasPage::AskName(W8PvlCameraRoute& route, std::int32_t index) {
    if (!mAsk.name)
        return false;
    std::wstring name = vl::AnsiToWide(route.GetName());
    for (;;) {
        if (!mAsk.name(name))
            return false;
        std::string narrow;
        vl::WideToNarrowCp(name, vl::GetAnsiCodePage(), narrow);
        if (CheckEntityName(narrow, name.empty() ? -1 : mEditor.GetPVL().FindCameraByName(narrow), index,
                            kKind))
            break;
    }
    route.SetName(name);
    return true;
}

std::int32_t W8LocationCamerasPage::NewRoute(bool create) {
    mEditor.CommitPendingEdit();
    if (create) {
        W8PvlCameraRoute route;
        route.SetDefaults(int(Rows().size()));
        if (!AskName(route, -1) || !mAsk.points)
            return -1;
        vl::Vec3 start = mEditor.GetCameraPosition(true, kKind);
        vl::Vec3 finish = start + vl::Vec3{0, 0, 2};
        int amount = 2;
        if (!mAsk.points(start, finish, amount))
            return -1;
        route.InitFromTwoPoints(std::max(amount, 2), start, finish);
        return AddRoute(route);
    }
    int level = mEditor.GetLocation();
    std::int32_t index = SelectedRoute();
    if (!mAsk.pick || !mAsk.pick(level, index) || index < 0)
        return -1;
    CW8LevelPVL read;
    const CW8LevelPVL* pvl = OtherLocationPvl(mEditor, level, read);
    std::size_t size = 0;
    const std::uint8_t* record = pvl ? pvl->GetCamera(index, &size) : nullptr;
    return record ? AddRoute(W8PvlCameraRoute(record, size)) : -1;
}

bool W8LocationCamerasPage::EditRoute(int what) {
    mEditor.CommitPendingEdit();
    const std::int32_t index = SelectedRoute();
    auto route = Route(index);
    if (!route)
        return false;
    if (what == 0) {
        if (!AskName(*route, index))
            return false;
    } else {
        float speed = route->GetSpeed();
        if (!mAsk.speed || !mAsk.speed(speed))
            return false;
        route->SetSpeed(std::clamp(speed, 1.0f, 100.0f));
    }
    if (!RunUndoStep(kOpModification, index, kKind,
                     [&] { return mEditor.GetPVL().SetCamera(index, *route); }))
        return false;
    mEditor.SetModified(true);
    RefreshRoute(index);
    if (what == 0)
        RequestSelectionSync();
    return true;
}

bool W8LocationCamerasPage::DeleteRoute(int row, bool ask) {
    mEditor.CommitPendingEdit();
    if (row < 0 || std::size_t(row) >= Rows().size())
        return false;
    const std::int32_t index = Rows()[std::size_t(row)].data;
    if (ask && !ConfirmDelete(false))
        return false;
    if (!RunUndoStep(
            kOpDeletion, index, kKind, [&] { return mEditor.GetPVL().DeleteCamera(index); }, ask))
        return false;
    Fill();
    mEditor.OnEntityRemoved(index, kKind, true);
    RequestSelectionSync();
    mEditor.SetModified(true);
    return true;
}

void W8LocationCamerasPage::DeleteSelection() {
    switch (mEditor.ShowMessage(LoadResString(kIdsRouteOrPoints), vl::kMbYesNoCancel | vl::kMbIconQuestion)) {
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
    mEditor.CommitPendingEdit();
    const std::int32_t index = SelectedRoute();
    auto route = Route(index);
    if (!route || pointRow < 0 || std::size_t(pointRow) >= route->Keys().size() || !mAsk.pointCount)
        return false;
    int count = 1;
    if (!mAsk.pointCount(count))
        return false;
    count = std::clamp(count, 1, kMaxInsertedPoints);
    route->InsertKeys(pointRow, count);
    W8LocationUndoStore& undo = mEditor.GetUndoStore();
    undo.BeginStep(kOpPointsAddition, index, kKind, {}, nullptr, SelectedPointBytes());
    if (!mEditor.GetPVL().SetCamera(index, *route)) {
        undo.CancelStep();
        return false;
    }
    ShowStepText(kOpPointsAddition, index);
    SetRow(FindRowByData(index), MakeRow(*route, index));
    FillPoints(false);
    mSelectedPoints.clear();
    for (int p = pointRow + 1; p <= pointRow + count; ++p)
        mSelectedPoints.push_back(p);
    NotifyRowsChanged();
    if (!EndUndoStep({}, nullptr, SelectedPointBytes()))
        return false;
    mEditor.UpdateEntityIn3D(index, kKind);
    RequestSelectionSync();
    mEditor.SetModified(true);
    return true;
}

bool W8LocationCamerasPage::DeletePoints() {
    mEditor.CommitPendingEdit();
    const std::int32_t index = SelectedRoute();
    auto route = Route(index);
    if (!route || mSelectedPoints.empty())
        return false;
    if (mEditor.ShowMessage(LoadResString(kIdsDeletePoints), vl::kMbYesNoCancel | vl::kMbIconQuestion) !=
        vl::kIdYes)
        return false;
    std::vector<int> rows = mSelectedPoints;
    std::sort(rows.rbegin(), rows.rend());
    // Highest first; the route keeps its last point.
    for (int row : rows)
        route->DeleteKey(row);
    W8LocationUndoStore& undo = mEditor.GetUndoStore();
    undo.BeginStep(kOpPointsDeletion, index, kKind, {}, nullptr, SelectedPointBytes());
    if (!mEditor.GetPVL().SetCamera(index, *route)) {
        undo.CancelStep();
        return false;
    }
    ShowStepText(kOpPointsDeletion, index);
    SetRow(FindRowByData(index), MakeRow(*route, index));
    FillPoints(false);
    mSelectedPoints = {std::min(rows.back(), int(mPointRows.size()) - 1)};
    NotifyRowsChanged();
    if (!EndUndoStep({}, nullptr, SelectedPointBytes()))
        return false;
    mEditor.UpdateEntityIn3D(index, kKind);
    SyncSelection();
    mEditor.SetModified(true);
    return true;
}

// ---- paste, undo and redo ----

void W8LocationCamerasPage::PasteFromClipboard() {
    const W8EntityClipboard& clipboard = GetW8EntityClipboard();
    if (clipboard.GetCopiedCount(kKind) == 0)
        return;
    SetSelectedRows({});
    CW8LevelPVL read;
    const CW8LevelPVL* source = OtherLocationPvl(mEditor, clipboard.GetCopiedLocation(), read);
    if (!source)
        return;
    std::vector<W8PvlCameraRoute> routes;
    for (std::int32_t index : clipboard.GetCopiedIndices()) {
        std::size_t size = 0;
        if (const std::uint8_t* record = source->GetCamera(index, &size))
            routes.emplace_back(record, size);
    }
    for (const W8PvlCameraRoute& route : routes)
        AddRoute(route);
}

void W8LocationCamerasPage::AfterReplay(bool undo, const W8LocationUndoStep& step) {
    mTransformRoute = -1;
    Fill();
    SelectRowAfterUndo(undo, step);
    FillPoints(false);
    // The point rows the step kept: those before it for an undo and for a replayed transform, else after.
    const bool transform = step.operation == kOpShiftWithData || step.operation == kOpRotationWithData;
    if (transform || step.operation == kOpPointsAddition || step.operation == kOpPointsDeletion)
        SelectPointsFrom(undo || transform ? step.stateBefore : step.stateAfter);
    mEditor.RebuildLayer(kKind);
    RequestSelectionSync();
}

void W8LocationCamerasPage::UndoStep(const W8LocationUndoStep& step) {
    AfterReplay(true, step);
}

void W8LocationCamerasPage::RedoStep(const W8LocationUndoStep& step) {
    AfterReplay(false, step);
}

std::vector<W8GoToEntry> W8LocationCamerasPage::AffectingEntities() const {
    const std::optional<W8PvlCameraRoute> route = Route(SelectedRoute());
    return route ? GoToEntitiesAffecting(mEditor.GetPVL(), route->GetName()) : std::vector<W8GoToEntry>{};
}
