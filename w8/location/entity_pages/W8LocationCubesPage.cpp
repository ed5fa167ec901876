/*
 * Shows the cubes of the level's STS data as list rows and edits them as fixed-size byte records.
 * Each row carries its cube's index, which leads back to the entry in the STS. Adding and
 * modifying work on a copy of a record, hand it to the m_editCube callback and write it to the STS
 * only when the callback accepts it, so both do nothing until SetEditCube has supplied one.
 * AddCube is the common end of new and pasted cubes, while moves and resizes change the STS entry
 * directly by index.
 */
#include "w8/location/entity_pages/W8LocationCubesPage.h"

#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/LevelHelpers.h"
#include "w8/levels/StsTexts.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/entity_pages/ListPageTraits.h"

#include <algorithm>
#include <cstring>

namespace {

// Positions and corners are stored at 500 times the edited value.

void PutVec3(std::vector<std::uint8_t>& record, const RecordField& field, vl::Vec3 v) {
    // Writes three consecutive floats at the field's offset without scaling them, so callers pass
    // stored units. The record must already reach past the field, since nothing here checks its
    // size. The bytes are copied because a record is a plain byte buffer with no promise of float
    // alignment.
    const float values[3] = {v.x, v.y, v.z};
    std::memcpy(record.data() + field.offset, values, sizeof values);
}

struct CubeTraits : W8StsListTraits {
    using Record = W8LocationCubesPage::Record;
    // Supplies ModifyRow and PasteCopies with a cube's bytes; the count and offset lookup passed
    // here are all that makes the shared CopyEntry specific to cubes.
    static bool Read(const File& sts, std::int32_t index, Record& record) {
        return CopyEntry(
            sts, index, sts.CubeCount(), [&](std::int32_t i) { return sts.CubeOffset(i); },
            W8StsCubeLayout::kSize, record);
    }
};

} // namespace

W8LocationCubesPage::Record W8LocationCubesPage::NewCubeRecord(vl::Vec3 position) {
    namespace L = W8StsCubeLayout;
    // Starting from zeros leaves every field not set below at 0 and ends the name with a null, as
    // the copy leaves out the literal's own terminator.
    Record record(L::kSize, 0);
    const char name[] = "<new cube>";
    std::memcpy(record.data() + L::kName.offset, name, sizeof name - 1);
    const std::int32_t type = kQuoteType;
    std::memcpy(record.data() + L::kType.offset, &type, sizeof type);
    // Corners are relative to the position, not absolute. With a scale of 500 they become (-1000,
    // 0, -1000) and (1000, 500, 1000), which RecordExtent reads back as 4 by 1 by 4.
    PutVec3(record, L::kMin, {-2 * kStoredScale, 0, -2 * kStoredScale});
    PutVec3(record, L::kMax, {2 * kStoredScale, kStoredScale, 2 * kStoredScale});
    PutVec3(record, L::kPosition, position);
    return record;
}

vl::Vec3 W8LocationCubesPage::RecordExtent(const Record& record) {
    namespace L = W8StsCubeLayout;
    // A record of another size has no reliable corner offsets, so it yields an empty extent and is
    // not read.
    if (record.size() != L::kSize)
        return {};
    const RecordView view(record.data(), record.size());
    vl::Vec3 size;
    float* out[3] = {&size.x, &size.y, &size.z};
    // Subtracts the corners axis by axis and returns to edited units: a max x of 1000 and a min x
    // of -1000 give 2000 / 500 = 4.
    for (int i = 0; i < 3; ++i)
        *out[i] = (view.GetFloat(L::kMax, i) - view.GetFloat(L::kMin, i)) / kStoredScale;
    return size;
}

void W8LocationCubesPage::SetRecordExtent(Record& record, vl::Vec3 size) {
    namespace L = W8StsCubeLayout;
    if (record.size() != L::kSize)
        return;
    // Halves width and depth around the position but puts the whole height above it. A size of (6,
    // 2, 4) gives corners (-1500, 0, -1000) and (1500, 1000, 1000). Corners that were off centre
    // before are replaced, so only the size survives a round trip through RecordExtent.
    PutVec3(record, L::kMin, {-size.x / 2 * kStoredScale, 0, -size.z / 2 * kStoredScale});
    PutVec3(record, L::kMax, {size.x / 2 * kStoredScale, size.y * kStoredScale, size.z / 2 * kStoredScale});
}

bool W8LocationCubesPage::CheckName(const CW8LevelSTS& sts, const std::wstring& name, std::int32_t index,
                                    std::wstring& error) {
    std::string narrow;
    vl::WideToNarrowCp(name, vl::GetAnsiCodePage(), narrow);
    // The lookup needs the narrow form because the STS is searched by narrow names. An empty name
    // skips the search and reports -1, no match, leaving ValidateEntityName to judge the emptiness
    // itself. The index goes along so that a cube that keeps its own name can be told from a clash
    // with another.
    return ValidateEntityName(narrow, name.empty() ? -1 : sts.FindCubeByName(narrow), index,
                              EntityKind(kKind), error);
}

std::wstring W8LocationCubesPage::MessageText(int type, std::int32_t number) {
    // The same stored number has two readings: for type 8 it fills the quote text, for other types
    // it is shown bare, so 12 becomes either the quote string with 12 in it or just "12".
    if (type == kQuoteType)
        return vl::FormatW(LoadResString(kIdsPcQuote), std::to_wstring(number).c_str());
    return std::to_wstring(number);
}

W8PageRow W8LocationCubesPage::MakeRow(const CW8LevelSTS& sts, int index) {
    namespace L = W8StsCubeLayout;
    const std::size_t at = sts.CubeOffset(index);
    const int type = int(sts.GetField(at, L::kType));
    W8PageRow row;
    // The name must stay the first cell, because GetEntityName takes its result from there.
    row.cells = {vl::AnsiToWide(sts.GetName(at, L::kName)), GetCubeTypeName(type),
                 GetCubePositionText(sts, index),
                 MessageText(type, std::int32_t(sts.GetField(at, L::kQuoteIndex)))};
    row.image = kRowImage;
    row.data = index;
    return row;
}

// ---- the list ----

void W8LocationCubesPage::Fill() {
    const CW8LevelSTS& sts = m_editor.GetSTS();
    std::vector<W8PageRow> rows;
    for (int i = 0; i < sts.CubeCount(); ++i)
        rows.push_back(MakeRow(sts, i));
    ShowRows(std::move(rows));
}

// The range check matters when a cube has gone since the refresh was asked for, as MakeRow would
// otherwise compute an offset for a missing entry. The row is looked up by its data, since its
// place in the list need not equal the cube index.
void W8LocationCubesPage::RefreshRow(std::int32_t index) {
    if (index >= 0 && index < m_editor.GetSTS().CubeCount())
        SetRow(FindRowByData(index), MakeRow(m_editor.GetSTS(), index));
}

// ---- transforms ----

std::wstring W8LocationCubesPage::GetEntityName(std::int32_t index, int kind) const {
    (void)kind;
    const CW8LevelSTS& sts = m_editor.GetSTS();
    return index >= 0 && index < sts.CubeCount() ? FirstCell(MakeRow(sts, index)) : std::wstring();
}

int W8LocationCubesPage::GetTransformCaps(std::int32_t index) const {
    (void)index;
    // Every cube has the same abilities whatever its index; kCapDimensions goes with
    // ScaleSelection, which sets a size.
    return kCapMoveVertical | kCapMoveHorizontal | kCapDimensions | kCapFloor;
}

vl::Vec3 W8LocationCubesPage::GetEntityPosition(std::int32_t index) const {
    const CW8LevelSTS& sts = m_editor.GetSTS();
    if (index < 0 || index >= sts.CubeCount())
        return {};
    // Returns the stored position unscaled, in the units NewCubeRecord expects.
    return sts.GetVec3(sts.CubeOffset(index), W8StsCubeLayout::kPosition);
}

vl::Vec3 W8LocationCubesPage::GetEntityScale(std::int32_t index) const {
    if (index < 0 || index >= m_editor.GetSTS().CubeCount())
        return {1, 1, 1};
    // An index out of range gets a neutral 1, 1, 1 above, while a valid one gets the box's extent,
    // so scale here means size and not a factor.
    return m_editor.GetSTS().GetCubeExtent(index);
}

void W8LocationCubesPage::BeginTransform(int mode) {
    BeginEntityTransform(UndoOpForTransformMode(mode), true);
}

void W8LocationCubesPage::MoveSelection(vl::Vec3 delta) {
    TransformEntity([&](std::int32_t cube) { return m_editor.GetSTS().MoveCube(cube, delta); }, true);
}

void W8LocationCubesPage::ScaleSelection(vl::Vec3 scale) {
    // The vector's components are passed as the new width, height and depth, matching what
    // GetEntityScale reports.
    TransformEntity(
        [&](std::int32_t cube) { return m_editor.GetSTS().SetCubeSize(cube, scale.x, scale.y, scale.z); },
        false);
}

// ---- commands ----

std::int32_t W8LocationCubesPage::AddCube(Record record) {
    // Any pending edit is finished first, so that it is not mixed into this step and the cube
    // count read below is current.
    m_editor.CommitPendingEdit();
    CW8LevelSTS& sts = m_editor.GetSTS();
    if (record.size() != W8StsCubeLayout::kSize)
        return -1;
    // May rewrite the name inside the record, which is a by-value copy, so the caller's own record
    // keeps its name.
    if (!sts.MakeUniqueCubeName(record)) {
        // No free numbered name fits the field: the cube is not added under a name another one has.
        const char* text = reinterpret_cast<const char*>(record.data());
        // The name may fill its field without a terminator, so the scan stops at the field's size
        // less one.
        const std::string name(text, strnlen(text, W8StsCubeLayout::kName.size - 1));
        CheckEntityName(name, sts.FindCubeByName(name), -1, kKind);
        return -1;
    }
    // The count before insertion is the index of the appended cube. The command has to open before
    // InsertCube changes the STS, and Done runs only after the insert succeeded.
    const std::int32_t index = sts.CubeCount();
    Command command(*this, kOpAddition, index, kKind);
    if (!command.IsOpen() || !sts.InsertCube(index, record))
        return -1;
    return command.Done(Change::Inserted) ? index : -1;
}

std::int32_t W8LocationCubesPage::AddNewCube() {
    m_editor.CommitPendingEdit();
    Record record = NewCubeRecord(m_editor.GetCameraPosition(true, kKind));
    // Cancelling here, or having no dialog set, leaves before AddCube, so no undo step is opened.
    // The -1 tells the callback that the record has no entry yet.
    if (!m_editCube || !m_editCube(record, -1))
        return -1;
    return AddCube(record);
}

bool W8LocationCubesPage::ModifyCube(int row) {
    // The first callback edits a copy and can refuse; the second stores the accepted bytes under
    // the same index.
    return ModifyRow<CubeTraits>(
        row, [&](Record& record, std::int32_t index) { return m_editCube && m_editCube(record, index); },
        [](CW8LevelSTS& sts, std::int32_t index, const Record& record) {
            return sts.SetCube(index, record);
        });
}

bool W8LocationCubesPage::DeleteCube(int row, bool ask) {
    return DeleteRow(row, ask, [this](std::int32_t index) { return m_editor.GetSTS().DeleteCube(index); });
}

void W8LocationCubesPage::DeleteSelection() {
    // Acts on the first selected row alone, and passes -1 when nothing is selected.
    DeleteCube(SelectedRows().empty() ? -1 : SelectedRows().front(), true);
}

void W8LocationCubesPage::PasteFromClipboard() {
    // Each pasted record goes through AddCube, and so gets the size check and a free name like a
    // new cube.
    PasteCopies<CubeTraits>([this](Record& record) { AddCube(std::move(record)); });
}
