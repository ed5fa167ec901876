#include "w8/location/entity_pages/W8LocationCubesPage.h"

#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/LevelHelpers.h"
#include "w8/levels/StsTexts.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/LocationSources.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/W8LocationUndoStore.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned kIdsPcQuote = 1054;
// Positions and corners are stored at 500 times the edited value.

void PutVec3(std::vector<std::uint8_t>& record, const RecordField& field, vl::Vec3 v) {
    const float values[3] = {v.x, v.y, v.z};
    std::memcpy(record.data() + field.offset, values, sizeof values);
}

} // namespace

W8LocationCubesPage::Record W8LocationCubesPage::NewCubeRecord(vl::Vec3 position) {
    namespace L = W8StsCubeLayout;
    Record record(L::kSize, 0);
    const char name[] = "<new cube>";
    std::memcpy(record.data() + L::kName.offset, name, sizeof name - 1);
    const std::int32_t type = kQuoteType;
    std::memcpy(record.data() + L::kType.offset, &type, sizeof type);
    PutVec3(record, L::kMin, {-2 * kStoredScale, 0, -2 * kStoredScale});
    PutVec3(record, L::kMax, {2 * kStoredScale, kStoredScale, 2 * kStoredScale});
    PutVec3(record, L::kPosition, position);
    return record;
}

vl::Vec3 W8LocationCubesPage::RecordExtent(const Record& record) {
    namespace L = W8StsCubeLayout;
    if (record.size() != L::kSize)
        return {};
    const RecordView view(record.data(), record.size());
    vl::Vec3 size;
    float* out[3] = {&size.x, &size.y, &size.z};
    for (int i = 0; i < 3; ++i)
        *out[i] = (view.GetFloat(L::kMax, i) - view.GetFloat(L::kMin, i)) / kStoredScale;
    return size;
}

void W8LocationCubesPage::SetRecordExtent(Record& record, vl::Vec3 size) {
    namespace L = W8StsCubeLayout;
    if (record.size() != L::kSize)
        return;
    PutVec3(record, L::kMin, {-size.x / 2 * kStoredScale, 0, -size.z / 2 * kStoredScale});
    PutVec3(record, L::kMax, {size.x / 2 * kStoredScale, size.y * kStoredScale, size.z / 2 * kStoredScale});
}

bool W8LocationCubesPage::CheckName(const CW8LevelSTS& sts, const std::wstring& name, std::int32_t index,
                                    std::wstring& error) {
    std::string narrow;
    vl::WideToNarrowCp(name, vl::GetAnsiCodePage(), narrow);
    return ValidateEntityName(narrow, name.empty() ? -1 : sts.FindCubeByName(narrow), index,
                              EntityKind(kKind), error);
}

std::wstring W8LocationCubesPage::MessageText(int type, std::int32_t number) {
    if (type == kQuoteType)
        return vl::FormatW(LoadResString(kIdsPcQuote), std::to_wstring(number).c_str());
    return std::to_wstring(number);
}

W8PageRow W8LocationCubesPage::MakeRow(const CW8LevelSTS& sts, int index) {
    namespace L = W8StsCubeLayout;
    const std::size_t at = sts.CubeOffset(index);
    const int type = int(sts.GetField(at, L::kType));
    W8PageRow row;
    row.cells = {vl::AnsiToWide(sts.GetName(at, L::kName)), GetCubeTypeName(type),
                 GetCubePositionText(sts, index),
                 MessageText(type, std::int32_t(sts.GetField(at, L::kQuoteIndex)))};
    row.image = kRowImage;
    row.data = index;
    return row;
}

W8LocationCubesPage::Record W8LocationCubesPage::CubeRecord(const CW8LevelSTS& sts, int index) const {
    if (index < 0 || index >= sts.CubeCount())
        return {};
    const std::vector<std::uint8_t>& image = sts.Image();
    const std::size_t at = sts.CubeOffset(index);
    if (at + W8StsCubeLayout::kSize > image.size())
        return {};
    return Record(image.begin() + std::ptrdiff_t(at),
                  image.begin() + std::ptrdiff_t(at + W8StsCubeLayout::kSize));
}

// ---- the list ----

void W8LocationCubesPage::UpdateContents() {
    if (!IsVisible() || !NeedsReload())
        return;
    DoneReload();
    Fill();
    if (mInitialEntity >= 0) {
        SelectEntity(mInitialEntity, kKind, -1, -1);
        mInitialEntity = -1;
    }
}

void W8LocationCubesPage::Fill() {
    const std::vector<std::int32_t> selected = SelectedData();
    const CW8LevelSTS& sts = mEditor.GetSTS();
    std::vector<W8PageRow> rows;
    for (int i = 0; i < sts.CubeCount(); ++i)
        rows.push_back(MakeRow(sts, i));
    SetRows(std::move(rows));
    std::vector<int> keep;
    for (std::int32_t data : selected)
        if (const int row = FindRowByData(data); row >= 0)
            keep.push_back(row);
    const bool first = keep.empty() && !Rows().empty();
    if (first)
        keep.push_back(0);
    SetSelectedRows(keep);
    if (first)
        RequestSelectionSync();
}

void W8LocationCubesPage::RefreshRow(std::int32_t index) {
    if (index >= 0 && index < mEditor.GetSTS().CubeCount())
        SetRow(FindRowByData(index), MakeRow(mEditor.GetSTS(), index));
}

// ---- transforms ----

int W8LocationCubesPage::GetTransformCaps(std::int32_t index) const {
    (void)index;
    return kCapMoveVertical | kCapMoveHorizontal | kCapDimensions | kCapFloor;
}

vl::Vec3 W8LocationCubesPage::GetEntityPosition(std::int32_t index) const {
    const CW8LevelSTS& sts = mEditor.GetSTS();
    if (index < 0 || index >= sts.CubeCount())
        return {};
    return sts.GetVec3(sts.CubeOffset(index), W8StsCubeLayout::kPosition);
}

vl::Vec3 W8LocationCubesPage::GetSelectionPosition() const {
    return GetEntityPosition(SelectedRows().empty() ? -1 : Rows()[std::size_t(SelectedRows().front())].data);
}

vl::Vec3 W8LocationCubesPage::GetEntityScale(std::int32_t index) const {
    if (index < 0 || index >= mEditor.GetSTS().CubeCount())
        return {1, 1, 1};
    return mEditor.GetSTS().GetCubeExtent(index);
}

W8Transform W8LocationCubesPage::TransformOf(std::int32_t index) const {
    W8Transform transform;
    transform.vShift = GetEntityPosition(index);
    transform.vScale = GetEntityScale(index);
    return transform;
}

void W8LocationCubesPage::BeginTransform(int mode) {
    mEditor.CommitPendingEdit();
    if (mTransformCube >= 0 || SelectedRows().empty())
        return;
    mTransformCube = Rows()[std::size_t(SelectedRows().front())].data;
    mTransformMode = mode;
    mEditor.GetUndoStore().BeginStep(UndoOpForTransformMode(mode), mTransformCube, kKind,
                                     TransformOf(mTransformCube));
}

void W8LocationCubesPage::MoveSelection(vl::Vec3 delta) {
    if (mTransformCube < 0 || !mEditor.GetSTS().MoveCube(mTransformCube, delta))
        return;
    RefreshRow(mTransformCube);
    mEditor.MoveEntityIn3D(mTransformCube, kKind, GetEntityPosition(mTransformCube));
    mEditor.SetModified(true);
}

void W8LocationCubesPage::ScaleSelection(vl::Vec3 scale) {
    if (mTransformCube < 0 || !mEditor.GetSTS().SetCubeSize(mTransformCube, scale.x, scale.y, scale.z))
        return;
    RefreshRow(mTransformCube);
    mEditor.UpdateEntityIn3D(mTransformCube, kKind);
    mEditor.SetModified(true);
}

void W8LocationCubesPage::EndTransform(int mode) {
    (void)mode;
    if (mTransformCube < 0)
        return;
    const std::int32_t cube = mTransformCube;
    mTransformCube = -1;
    if (!EndUndoStep(TransformOf(cube)))
        return;
    ShowStepText(UndoOpForTransformMode(mTransformMode), cube);
    mEditor.SetModified(true);
}

// ---- commands ----

std::int32_t W8LocationCubesPage::AddCube(Record record) {
    mEditor.CommitPendingEdit();
    CW8LevelSTS& sts = mEditor.GetSTS();
    if (record.size() != W8StsCubeLayout::kSize)
        return -1;
    if (!sts.MakeUniqueCubeName(record)) {
        // No free numbered name fits the field: the cube is not added under a name another one has.
        const char* text = reinterpret_cast<const char*>(record.data());
        const std::string name(text, strnlen(text, W8StsCubeLayout::kName.size - 1));
        CheckEntityName(name, sts.FindCubeByName(name), -1, kKind);
        return -1;
    }
    const std::int32_t index = sts.CubeCount();
    W8LocationUndoStore& undo = mEditor.GetUndoStore();
    undo.BeginStep(kOpAddition, index, kKind);
    if (!sts.InsertCube(index, record)) {
        undo.CancelStep();
        return -1;
    }
    if (!EndUndoStep())
        return -1;
    ShowStepText(kOpAddition, index);
    mEditor.OnEntityInserted(index, kKind);
    Fill();
    SetSelectedRows({FindRowByData(index)});
    RequestSelectionSync();
    mEditor.SetModified(true);
    return index;
}

std::int32_t W8LocationCubesPage::AddNewCube() {
    mEditor.CommitPendingEdit();
    Record record = NewCubeRecord(mEditor.GetCameraPosition(true, kKind));
    if (!mEditCube || !mEditCube(record, -1))
        return -1;
    return AddCube(record);
}

bool W8LocationCubesPage::ModifyCube(int row) {
    mEditor.CommitPendingEdit();
    if (row < 0 || std::size_t(row) >= Rows().size() || !mEditCube)
        return false;
    const std::int32_t index = Rows()[std::size_t(row)].data;
    Record record = CubeRecord(mEditor.GetSTS(), index);
    if (record.empty() || !mEditCube(record, index))
        return false;
    if (!RunUndoStep(kOpModification, index, kKind, [&] { return mEditor.GetSTS().SetCube(index, record); }))
        return false;
    RefreshRow(index);
    mEditor.UpdateEntityIn3D(index, kKind);
    RequestSelectionSync();
    mEditor.SetModified(true);
    return true;
}

bool W8LocationCubesPage::DeleteCube(int row, bool ask) {
    mEditor.CommitPendingEdit();
    if (row < 0 || std::size_t(row) >= Rows().size())
        return false;
    const std::int32_t index = Rows()[std::size_t(row)].data;
    if (ask && !ConfirmDelete(false))
        return false;
    if (!RunUndoStep(
            kOpDeletion, index, kKind, [&] { return mEditor.GetSTS().DeleteCube(index); }, ask))
        return false;
    Fill();
    mEditor.OnEntityRemoved(index, kKind, true);
    RequestSelectionSync();
    mEditor.SetModified(true);
    return true;
}

void W8LocationCubesPage::DeleteSelection() {
    DeleteCube(SelectedRows().empty() ? -1 : SelectedRows().front(), true);
}

void W8LocationCubesPage::PasteFromClipboard() {
    const W8EntityClipboard& clipboard = GetW8EntityClipboard();
    if (clipboard.GetCopiedCount(kKind) == 0)
        return;
    SetSelectedRows({});
    CW8LevelSTS read;
    const CW8LevelSTS* source = OtherLocationSts(mEditor, clipboard.GetCopiedLocation(), read);
    if (!source)
        return;
    std::vector<Record> records;
    for (std::int32_t index : clipboard.GetCopiedIndices())
        if (Record record = CubeRecord(*source, index); !record.empty())
            records.push_back(std::move(record));
    for (Record& record : records)
        AddCube(std::move(record));
}

void W8LocationCubesPage::UndoStep(const W8LocationUndoStep& step) {
    mTransformCube = -1;
    Fill();
    SelectRowAfterUndo(true, step);
    mEditor.RebuildLayer(kKind);
    RequestSelectionSync();
}

void W8LocationCubesPage::RedoStep(const W8LocationUndoStep& step) {
    mTransformCube = -1;
    Fill();
    SelectRowAfterUndo(false, step);
    mEditor.RebuildLayer(kKind);
    RequestSelectionSync();
}
