#include "w8/location/entity_pages/W8LocationAutomapLayersPage.h"

#include "platform/FormatW.h"
#include "w8/levels/W8AutomapFilters.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/W8LocationUndoStore.h"

#include <algorithm>

namespace {} // namespace

W8PageRow W8LocationAutomapLayersPage::MakeRow(std::int32_t index) const {
    W8PageRow row;
    row.cells = {vl::FormatW(L"%.4f", double(mEditor.GetAutomapFilters().GetLayerHeight(index)))};
    row.image = kRowImage;
    row.data = index;
    return row;
}

void W8LocationAutomapLayersPage::UpdateContents() {
    if (!IsVisible() || !NeedsReload())
        return;
    DoneReload();
    Fill();
    if (mInitialEntity >= 0) {
        SelectEntity(mInitialEntity, kKind, -1, -1);
        mInitialEntity = -1;
    }
}

void W8LocationAutomapLayersPage::Fill() {
    const std::vector<std::int32_t> selected = SelectedData();
    std::vector<W8PageRow> rows;
    for (int i = 0; i < mEditor.GetAutomapFilters().GetLayerCount(); ++i)
        rows.push_back(MakeRow(i));
    SetRows(std::move(rows));
    std::vector<int> keep;
    for (std::int32_t data : selected)
        if (const int row = FindRowByData(data); row >= 0)
            keep.push_back(row);
    const bool first = keep.empty() && !Rows().empty();
    if (first)
        keep.push_back(0);
    SetSelectedRows(keep);
    FillExclusions();
    if (first)
        RequestSelectionSync();
}

void W8LocationAutomapLayersPage::FillExclusions() {
    mExclusions.clear();
    const W8AutomapFilters& filters = mEditor.GetAutomapFilters();
    for (int i = 0; i < filters.GetExclusionCount(); ++i)
        mExclusions.push_back({{filters.GetExclusion(i)}, kExclusionImage, i});
    NotifyRowsChanged();
}

// ---- moves ----

int W8LocationAutomapLayersPage::GetTransformCaps(std::int32_t index) const {
    (void)index;
    return kCapMoveVertical;
}

vl::Vec3 W8LocationAutomapLayersPage::GetSelectionPosition() const {
    if (SelectedRows().empty())
        return {};
    const W8Box box = mEditor.GetOCT().GetWorldBox();
    const float height =
        mEditor.GetAutomapFilters().GetLayerHeight(Rows()[std::size_t(SelectedRows().front())].data);
    return {(box.min.x + box.max.x) / 2, height, (box.min.z + box.max.z) / 2};
}

void W8LocationAutomapLayersPage::BeginTransform(int mode) {
    mEditor.CommitPendingEdit();
    if (mTransformLayer >= 0 || SelectedRows().empty())
        return;
    mTransformLayer = Rows()[std::size_t(SelectedRows().front())].data;
    mTransformMode = mode;
    mEditor.GetUndoStore().BeginStep(UndoOpForTransformModeWithData(mode), mTransformLayer, kKind);
}

void W8LocationAutomapLayersPage::MoveSelection(vl::Vec3 delta) {
    if (mTransformLayer < 0 || !mEditor.GetAutomapFilters().ShiftLayerHeight(mTransformLayer, delta.y))
        return;
    SetRow(FindRowByData(mTransformLayer), MakeRow(mTransformLayer));
    mEditor.UpdateEntityIn3D(mTransformLayer, kKind);
}

void W8LocationAutomapLayersPage::EndTransform(int mode) {
    (void)mode;
    if (mTransformLayer < 0)
        return;
    const std::int32_t layer = mTransformLayer;
    mTransformLayer = -1;
    if (!EndUndoStep())
        return;
    ShowStepText(UndoOpForTransformModeWithData(mTransformMode), layer);
    mEditor.SetModified(true);
}

// ---- layers ----

std::int32_t W8LocationAutomapLayersPage::AddNewLayer() {
    const W8Box box = mEditor.GetOCT().GetWorldBox();
    float height = (box.min.y + box.max.y) / 2;
    if (!mAskHeight || !mAskHeight(height, box.min.y, std::max(box.min.y, box.max.y)))
        return -1;
    return AddLayer(height);
}

std::int32_t W8LocationAutomapLayersPage::AddLayer(float height) {
    mEditor.CommitPendingEdit();
    W8AutomapFilters& filters = mEditor.GetAutomapFilters();
    const std::int32_t index = filters.GetLayerCount();
    W8LocationUndoStore& undo = mEditor.GetUndoStore();
    undo.BeginStep(kOpAddition, index, kKind);
    if (!filters.AddLayer(height)) {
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

bool W8LocationAutomapLayersPage::ModifyLayer(int row) {
    mEditor.CommitPendingEdit();
    if (row < 0 || std::size_t(row) >= Rows().size() || !mAskHeight)
        return false;
    const std::int32_t index = Rows()[std::size_t(row)].data;
    W8AutomapFilters& filters = mEditor.GetAutomapFilters();
    const W8Box box = mEditor.GetOCT().GetWorldBox();
    float height = filters.GetLayerHeight(index);
    if (!mAskHeight(height, box.min.y, std::max(box.min.y, box.max.y)))
        return false;
    W8LocationUndoStore& undo = mEditor.GetUndoStore();
    undo.BeginStep(kOpModification, index, kKind);
    filters.SetLayerHeight(index, height);
    if (!EndUndoStep())
        return false;
    ShowStepText(kOpModification, index);
    SetRow(row, MakeRow(index));
    mEditor.UpdateEntityIn3D(index, kKind);
    RequestSelectionSync();
    mEditor.SetModified(true);
    return true;
}

bool W8LocationAutomapLayersPage::DeleteLayer(int row, bool ask) {
    mEditor.CommitPendingEdit();
    if (row < 0 || std::size_t(row) >= Rows().size())
        return false;
    if (ask && !ConfirmDelete(false))
        return false;
    const std::int32_t index = Rows()[std::size_t(row)].data;
    if (!RunUndoStep(
            kOpDeletion, index, kKind, [&] { return mEditor.GetAutomapFilters().RemoveLayer(index); }, ask))
        return false;
    Fill();
    mEditor.OnEntityRemoved(index, kKind, true);
    RequestSelectionSync();
    mEditor.SetModified(true);
    return true;
}

void W8LocationAutomapLayersPage::DeleteSelection() {
    DeleteLayer(SelectedRows().empty() ? -1 : SelectedRows().front(), true);
}

void W8LocationAutomapLayersPage::PasteFromClipboard() {
    const W8EntityClipboard& clipboard = GetW8EntityClipboard();
    if (clipboard.GetCopiedCount(kKind) == 0)
        return;
    SetSelectedRows({});
    std::vector<float> heights;
    if (clipboard.GetCopiedLocation() == mEditor.GetLocation()) {
        const W8AutomapFilters& own = mEditor.GetAutomapFilters();
        for (std::int32_t index : clipboard.GetCopiedIndices())
            if (index >= 0 && index < own.GetLayerCount())
                heights.push_back(own.GetLayerHeight(index));
    } else if (CW8GameStore* store = mEditor.GetGameStore()) {
        // Another location's layers as the game files hold them.
        W8AutomapFilters other;
        if (!other.Load(*store, clipboard.GetCopiedLocation()))
            return;
        for (std::int32_t index : clipboard.GetCopiedIndices())
            if (index >= 0 && index < other.GetLayerCount())
                heights.push_back(other.GetLayerHeight(index));
    }
    for (float height : heights)
        AddLayer(height);
}

// ---- texture exclusions ----

bool W8LocationAutomapLayersPage::AddExclusion(const std::wstring& text) {
    if (text.empty() || text.size() > kMaxExclusionLength || !mEditor.GetAutomapFilters().AddExclusion(text))
        return false;
    FillExclusions();
    mEditor.SetModified(true);
    return true;
}

bool W8LocationAutomapLayersPage::RemoveExclusion(int row) {
    if (row < 0 || !mEditor.GetAutomapFilters().RemoveExclusion(row))
        return false;
    FillExclusions();
    mEditor.SetModified(true);
    return true;
}

// ---- undo and redo ----

void W8LocationAutomapLayersPage::UndoStep(const W8LocationUndoStep& step) {
    mTransformLayer = -1;
    Fill();
    SelectRowAfterUndo(true, step);
    mEditor.RebuildLayer(kKind);
    RequestSelectionSync();
}

void W8LocationAutomapLayersPage::RedoStep(const W8LocationUndoStep& step) {
    mTransformLayer = -1;
    Fill();
    SelectRowAfterUndo(false, step);
    mEditor.RebuildLayer(kKind);
    RequestSelectionSync();
}
