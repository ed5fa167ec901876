/*
 * Lists the named points of the location's PVL data and turns page commands into recorded edits.
 * Fill builds one row per record with the record index as the row's data, so a command goes from
 * row to index to record bytes, which are read and written through RecordView at layout offsets.
 * New and pasted points both end in AddPoint, which settles the name before an undo step is
 * opened. Modify, delete, paste and the transforms hand small callbacks to the shared list-page
 * helpers, which run them against the PVL data.
 */
#include "w8/location/entity_pages/NamedPointsPageController.h"

#include "app/EntityKinds.h"
#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/FacingText.h"
#include "w8/levels/LevelRecordBytes.h"
#include "w8/levels/PvlRecordWalk.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/entity_pages/ListPageTraits.h"

#include <algorithm>
#include <cstring>

namespace {

namespace L = W8PvlNamedPointLayout;
namespace P = W8PlacementLayout;

// The offsets in P count from the start of the placement block, not of the point record, hence
// this second view. It looks into the caller's bytes and must not outlive them.
RecordView Placement(const std::uint8_t* record) {
    return RecordView(record + L::kPlacement.offset, P::kSize);
}

struct NamedPointTraits : W8PvlListTraits {
    using Record = NamedPointsPageController::Record;
    static bool Read(const File& pvl, std::int32_t index, Record& record) {
        return CopyFound(pvl.GetNamedPosPoint(index), record);
    }
};

} // namespace

// Record{} zeroes all 157 bytes, so the axis and the angle start at zero along with the position.
NamedPointsPageController::Record NamedPointsPageController::BlankRecord() {
    Record record{};
    record[0] = 1;
    return record;
}

W8PageRow NamedPointsPageController::MakeRow(const CW8LevelPVL& pvl, int index) {
    const CW8LevelPVL::NamedPointRecord* record = pvl.GetNamedPosPoint(index);
    W8PageRow row;
    row.image = kRowImage;
    row.data = index;
    // A missing record still gives a row with image and data, but without cells.
    if (!record)
        return row;
    const RecordView placement = Placement(record->data());
    const vl::Vec3 p{placement.GetFloat(P::kPosition, 0), placement.GetFloat(P::kPosition, 1),
                     placement.GetFloat(P::kPosition, 2)};
    const vl::Vec3 axis{placement.GetFloat(P::kAxis, 0), placement.GetFloat(P::kAxis, 1),
                        placement.GetFloat(P::kAxis, 2)};
    // The name has to stay the first cell, because GetEntityName takes it back with FirstCell. The
    // position is printed as x, z, y: a stored (1, 2, 3) shows as {1.0000, 3.0000, 2.0000}.
    row.cells = {vl::AnsiToWide(RecordView(record->data(), record->size()).GetNarrow(L::kName)),
                 DirectionToYawPitch(axis, placement.GetFloat(P::kAngle), {0, 0, 1}),
                 vl::FormatW(L"{%.4f, %.4f, %.4f}", double(p.x), double(p.z), double(p.y))};
    return row;
}

bool NamedPointsPageController::CheckName(const CW8LevelPVL& pvl, const std::wstring& name,
                                          std::int32_t index) {
    std::string narrow;
    // The length is checked after conversion to the ANSI code page, since the record stores bytes.
    // The longest accepted name is one byte shorter than the field.
    if (name.empty() || !vl::WideToNarrowCp(name, vl::GetAnsiCodePage(), narrow) || narrow.empty() ||
        narrow.size() >= L::kName.size)
        return false;
    const std::int32_t found = pvl.FindNamedPosPointByName(narrow);
    // A point may keep its own name: point 4 finds itself and passes. A new point comes with index
    // -1, which no match can equal, so any hit refuses the name.
    return found < 0 || found == index;
}

std::wstring NamedPointsPageController::NameMessage() {
    const std::wstring kind = GetEntityKindName(EntityKind(kKind), false);
    return vl::FormatW(LoadResString(kIdsNameNotUnique), kind.c_str(), kind.c_str());
}

void NamedPointsPageController::UpdateContents() {
    // A hidden page returns before DoneReload, so its reload request stays pending until a call
    // finds the page visible.
    if (!IsVisible() || !NeedsReload())
        return;
    DoneReload();
    Fill();
}

void NamedPointsPageController::Fill() {
    // The selection is kept as record indices and read before SetRows replaces the rows it refers
    // to.
    const std::vector<std::int32_t> selected = SelectedData();
    const CW8LevelPVL& pvl = m_editor.GetPVL();
    std::vector<W8PageRow> rows;
    for (int i = 0; i < int(pvl.NamedPoints().size()); ++i)
        rows.push_back(MakeRow(pvl, i));
    SetRows(std::move(rows));
    std::vector<int> keep;
    if (!m_initialName.empty()) {
        if (const std::int32_t found = pvl.FindNamedPosPointByName(m_initialName); found >= 0)
            keep.push_back(FindRowByData(found));
    }
    if (keep.empty() && m_initialEntity >= 0)
        keep.push_back(FindRowByData(m_initialEntity));
    // The initial entity serves one fill only, while m_initialName stays set and takes precedence
    // again on the next fill.
    m_initialEntity = -1;
    // Without a usable initial point (FindRowByData gives a negative row for one not listed) the
    // former selection is restored as far as its records still have rows, and failing that the
    // first row is selected.
    if (keep.empty() || keep.front() < 0) {
        keep.clear();
        for (std::int32_t data : selected)
            if (const int row = FindRowByData(data); row >= 0)
                keep.push_back(row);
    }
    if (keep.empty() && !Rows().empty())
        keep.push_back(0);
    SetSelectedRows(keep);
    RequestSelectionSync();
}

void NamedPointsPageController::RefreshRow(std::int32_t index) {
    if (index >= 0 && index < std::int32_t(m_editor.GetPVL().NamedPoints().size()))
        SetRow(FindRowByData(index), MakeRow(m_editor.GetPVL(), index));
}

// ---- transforms ----

std::wstring NamedPointsPageController::GetEntityName(std::int32_t index, int kind) const {
    (void)kind;
    return FirstCell(MakeRow(m_editor.GetPVL(), index));
}

int NamedPointsPageController::GetTransformCaps(std::int32_t index) const {
    (void)index;
    return kCapMoveVertical | kCapMoveHorizontal | kCapResetRotation | kCapFloor | kCapRotateX | kCapRotateY |
           kCapRotateZ;
}

vl::Vec3 NamedPointsPageController::GetEntityPosition(std::int32_t index) const {
    return GetEntityTransform(index).vShift;
}

W8Transform NamedPointsPageController::GetEntityTransform(std::int32_t index) const {
    W8Transform transform;
    const CW8LevelPVL::NamedPointRecord* record = m_editor.GetPVL().GetNamedPosPoint(index);
    // An index without a record yields a default-constructed transform, and GetEntityPosition
    // returns the shift of that.
    if (!record)
        return transform;
    const RecordView p = Placement(record->data());
    transform.vShift = {p.GetFloat(P::kPosition, 0), p.GetFloat(P::kPosition, 1),
                        p.GetFloat(P::kPosition, 2)};
    transform.fRAngle = p.GetFloat(P::kAngle);
    transform.vRAxis = {p.GetFloat(P::kAxis, 0), p.GetFloat(P::kAxis, 1), p.GetFloat(P::kAxis, 2)};
    return transform;
}

void NamedPointsPageController::BeginTransform(int mode) {
    // Pending edits are committed first so that they do not end up inside the transform's step.
    // Modes other than move and rotate open no step here.
    m_editor.CommitPendingEdit();
    if (mode == kTransformMove || mode == kTransformRotate)
        BeginEntityTransform(UndoOpForTransformMode(mode), true);
}

void NamedPointsPageController::MoveSelection(vl::Vec3 delta) {
    TransformEntity([&](std::int32_t point) { return m_editor.GetPVL().MoveNamedPosPoint(point, delta); },
                    true);
}

void NamedPointsPageController::RotateSelection(vl::Vec3 axis, float angle) {
    TransformEntity(
        [&](std::int32_t point) { return m_editor.GetPVL().RotateNamedPosPoint(point, axis, angle); }, false);
}

// ---- commands ----

std::int32_t NamedPointsPageController::AddPoint(Record record) {
    m_editor.CommitPendingEdit();
    CW8LevelPVL& pvl = m_editor.GetPVL();
    RecordView view(record.data(), record.size());
    std::string name = view.GetNarrow(L::kName);
    // The name is changed in place and may grow, so its length is checked again afterwards. This
    // happens before the Command exists, so a refused name leaves no undo step.
    if (!pvl.MakeUniqueNamedPosPointName(name) || name.size() >= L::kName.size) {
        m_editor.ShowMessage(vl::FormatW(LoadResString(kIdsNameCannotRise), vl::AnsiToWide(name).c_str()),
                             vl::kMbIconWarning);
        return -1;
    }
    view.SetNarrow(L::kName, name);
    // The step is opened with the index an appended point is expected to get, the current count.
    // The index InsertNamedPosPoint really returns replaces it below.
    Command command(*this, kOpAddition, std::int32_t(pvl.NamedPoints().size()), kKind);
    const std::int32_t index = command.IsOpen() ? pvl.InsertNamedPosPoint(-1, record) : -1;
    if (index < 0)
        return -1;
    command.SetIndex(index);
    return command.Done(Change::Inserted) ? index : -1;
}

std::int32_t NamedPointsPageController::AddNewPoint(int row) {
    m_editor.CommitPendingEdit();
    Record record = BlankRecord();
    // The row's whole record is the template, name included; AddPoint makes that name unique
    // later. A row outside the list, such as -1, leaves the blank record.
    if (row >= 0 && std::size_t(row) < Rows().size())
        NamedPointTraits::Read(m_editor.GetPVL(), Rows()[std::size_t(row)].data, record);
    if (!m_edit || !m_edit(record, -1))
        return -1;
    return AddPoint(record);
}

bool NamedPointsPageController::ModifyPoint(int row) {
    // The dialog works on a copy of the record, and an unset dialog counts as a cancel.
    return ModifyRow<NamedPointTraits>(
        row, [&](Record& record, std::int32_t index) { return m_edit && m_edit(record, index); },
        [](CW8LevelPVL& pvl, std::int32_t index, const Record& record) {
            return pvl.SetNamedPosPoint(index, record);
        });
}

bool NamedPointsPageController::DeletePoint(int row, bool ask) {
    return DeleteRow(
        row, ask, [this](std::int32_t index) { return m_editor.GetPVL().DeleteNamedPosPoint(index); }, true);
}

void NamedPointsPageController::DeleteSelection() {
    // Only the first selected row is deleted; -1 stands for an empty selection.
    DeletePoint(SelectedRows().empty() ? -1 : SelectedRows().front(), true);
}

void NamedPointsPageController::PasteFromClipboard() {
    // Pasted points skip the dialog but go through AddPoint, so a copy whose name is already in
    // use is renamed and recorded like a new point.
    PasteCopies<NamedPointTraits>([this](const Record& record) { AddPoint(record); },
                                  LoadResString(kIdsNamedPointsPageControllerSourceUnreadable));
}
