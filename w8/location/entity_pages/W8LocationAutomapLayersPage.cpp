/*
 * Shows and edits the location's automap layer heights and its texture exclusions, both held in
 * the W8AutomapFilters that the editor hands out. A layer row carries the layer's index as its
 * data, and handlers go from row to index before they touch the filters, so the two must stay in
 * step. Layer changes run through the list page's commands, transforms and row helpers, which make
 * them undo steps. Exclusions bypass that: they change the filters directly, rebuild their own
 * rows and mark the location modified.
 */
#include "w8/location/entity_pages/W8LocationAutomapLayersPage.h"

#include "app/W8GameStore.h"
#include "platform/FormatW.h"
#include "w8/levels/W8AutomapFilters.h"
#include "w8/levels/W8LevelOCT.h"

#include <algorithm>

namespace {

// The layer heights of the automap section; another location's as the game files hold them.
struct LayerTraits {
    using File = W8AutomapFilters;
    using Record = float;
    static File& Of(ILocationEditor& editor) { return editor.GetAutomapFilters(); }
    // The open location gives its live filters, unsaved edits included. Another location is loaded
    // into the caller's read, so the returned pointer is good only while that object lives. Null
    // means there is no game store or the load failed.
    static const File* Source(ILocationEditor& editor, int location, File& read) {
        if (location == editor.GetLocation())
            return &editor.GetAutomapFilters();
        CW8GameStore* store = editor.GetGameStore();
        return store && read.Load(*store, location) ? &read : nullptr;
    }
    // An index outside 0 to count - 1 returns false and leaves height as it was.
    static bool Read(const File& filters, std::int32_t index, float& height) {
        if (index < 0 || index >= filters.GetLayerCount())
            return false;
        height = filters.GetLayerHeight(index);
        return true;
    }
};

} // namespace

// The index is not checked here, so callers must pass an existing layer.
W8PageRow W8LocationAutomapLayersPage::MakeRow(std::int32_t index) const {
    W8PageRow row;
    row.cells = {vl::FormatW(L"%.4f", double(m_editor.GetAutomapFilters().GetLayerHeight(index)))};
    row.image = kRowImage;
    row.data = index;
    return row;
}

void W8LocationAutomapLayersPage::Fill() {
    std::vector<W8PageRow> rows;
    for (int i = 0; i < m_editor.GetAutomapFilters().GetLayerCount(); ++i)
        rows.push_back(MakeRow(i));
    ShowRows(std::move(rows));
    FillExclusions();
}

void W8LocationAutomapLayersPage::RefreshRow(std::int32_t index) {
    if (index >= 0 && index < m_editor.GetAutomapFilters().GetLayerCount())
        SetRow(FindRowByData(index), MakeRow(index));
}

void W8LocationAutomapLayersPage::FillExclusions() {
    m_exclusions.clear();
    const W8AutomapFilters& filters = m_editor.GetAutomapFilters();
    for (int i = 0; i < filters.GetExclusionCount(); ++i)
        m_exclusions.push_back({{filters.GetExclusion(i)}, kExclusionImage, i});
    NotifyRowsChanged();
}

// ---- moves ----

std::wstring W8LocationAutomapLayersPage::GetEntityName(std::int32_t index, int kind) const {
    (void)kind;
    return index >= 0 && index < m_editor.GetAutomapFilters().GetLayerCount() ? FirstCell(MakeRow(index))
                                                                              : std::wstring();
}

int W8LocationAutomapLayersPage::GetTransformCaps(std::int32_t index) const {
    (void)index;
    return kCapMoveVertical;
}

// A layer is only a height, so X and Z come from the centre of the world box: a box from -10 to 30
// in X gives 10. Without a selection the result is the zero vector.
vl::Vec3 W8LocationAutomapLayersPage::GetSelectionPosition() const {
    if (SelectedRows().empty())
        return {};
    const W8Box box = m_editor.GetOCT().GetWorldBox();
    const float height =
        m_editor.GetAutomapFilters().GetLayerHeight(Rows()[std::size_t(SelectedRows().front())].data);
    return {(box.min.x + box.max.x) / 2, height, (box.min.z + box.max.z) / 2};
}

void W8LocationAutomapLayersPage::BeginTransform(int mode) {
    BeginEntityTransform(UndoOpForTransformModeWithData(mode));
}

// Only the Y part of the drag counts, in line with the vertical move being the only transform
// offered.
void W8LocationAutomapLayersPage::MoveSelection(vl::Vec3 delta) {
    TransformEntity(
        [&](std::int32_t layer) { return m_editor.GetAutomapFilters().ShiftLayerHeight(layer, delta.y); },
        false);
}

// ---- layers ----

std::int32_t W8LocationAutomapLayersPage::AddNewLayer() {
    // The dialog starts from the middle of the world box: 0 to 40 suggests 20. The std::max keeps
    // the upper bound from falling below the lower one when the box is inverted.
    const W8Box box = m_editor.GetOCT().GetWorldBox();
    float height = (box.min.y + box.max.y) / 2;
    if (!m_askHeight || !m_askHeight(height, box.min.y, std::max(box.min.y, box.max.y)))
        return -1;
    return AddLayer(height);
}

std::int32_t W8LocationAutomapLayersPage::AddLayer(float height) {
    m_editor.CommitPendingEdit();
    W8AutomapFilters& filters = m_editor.GetAutomapFilters();
    // The count before the addition is the index the appended layer gets.
    const std::int32_t index = filters.GetLayerCount();
    // The command is opened before the filters change, and if it does not open the layer is not
    // added.
    Command command(*this, kOpAddition, index, kKind);
    if (!command.IsOpen() || !filters.AddLayer(height))
        return -1;
    return command.Done(Change::Inserted) ? index : -1;
}

bool W8LocationAutomapLayersPage::ModifyLayer(int row) {
    const W8Box box = m_editor.GetOCT().GetWorldBox();
    return ModifyRow<LayerTraits>(
        row,
        [&](float& height, std::int32_t) {
            // Without a question set, this counts as a cancel and the layer keeps its height.
            return m_askHeight && m_askHeight(height, box.min.y, std::max(box.min.y, box.max.y));
        },
        [](W8AutomapFilters& filters, std::int32_t index, float height) {
            filters.SetLayerHeight(index, height);
            return true;
        });
}

bool W8LocationAutomapLayersPage::DeleteLayer(int row, bool ask) {
    return DeleteRow(row, ask,
                     [this](std::int32_t index) { return m_editor.GetAutomapFilters().RemoveLayer(index); });
}

void W8LocationAutomapLayersPage::DeleteSelection() {
    // Only the first selected layer is deleted; -1 stands for no selection.
    DeleteLayer(SelectedRows().empty() ? -1 : SelectedRows().front(), true);
}

void W8LocationAutomapLayersPage::PasteFromClipboard() {
    // A pasted height goes through AddLayer, so it is appended as its own step.
    PasteCopies<LayerTraits>([this](float height) { AddLayer(height); });
}

// ---- texture exclusions ----
// The exclusions change without a step of their own (the history takes them into the next one); the
// mark tells the window now.

bool W8LocationAutomapLayersPage::AddExclusion(const std::wstring& text) {
    // The text may have up to 500 characters, that length included. Both length checks come before
    // the filters are asked, so a refused text changes nothing.
    if (text.empty() || text.size() > kMaxExclusionLength || !m_editor.GetAutomapFilters().AddExclusion(text))
        return false;
    FillExclusions();
    m_editor.SetModified(true);
    return true;
}

bool W8LocationAutomapLayersPage::RemoveExclusion(int row) {
    // Exclusion rows are built in index order, so the row number is also the exclusion's index.
    if (row < 0 || !m_editor.GetAutomapFilters().RemoveExclusion(row))
        return false;
    FillExclusions();
    m_editor.SetModified(true);
    return true;
}
