/*
 * Lists the items placed in a level and adds, edits, moves and deletes them as fixed-size STS
 * records. A placed item stores the number of an entry in the game's item database, so rows join
 * the STS record with price and type from the game store and still work without one. Single
 * additions go through AddItem, one command each, whereas AddMazeEntities scatters many items
 * inside a single command and inserts them directly. Adding and modifying depend on the m_editItem
 * callback and change nothing without it.
 */
#include "w8/location/entity_pages/W8LocationItemsPage.h"

#include "app/EntityKinds.h"
#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "browsers/ItemTexts.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/entity_pages/ListPageTraits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace {

namespace L = W8StsItemLayout;
// Bits of the L::kNumber field that ApplyFlags takes charge of; its other bits belong to the
// record and have to survive an edit.
constexpr std::int32_t kFlagAlways = 0x01, kFlagRotates = 0x02, kFlag6 = 0x20, kFlag7 = 0x40,
                       kFlagHidden = 0x80;
// Described locally for BlankRecord, the one place here that writes it; an item added from an
// existing record keeps the value that record had.
constexpr RecordField kMadeHere{"madeHere", 45, 4, 1, RecordFieldKind::I32};

struct ItemTraits : W8StsListTraits {
    using Record = W8LocationItemsPage::Record;
    static bool Read(const File& sts, std::int32_t index, Record& record) {
        return CopyEntry(
            sts, index, sts.ItemCount(), [&](std::int32_t i) { return sts.ItemOffset(i); }, L::kSize, record);
    }
};

} // namespace

W8LocationItemsPage::Record W8LocationItemsPage::BlankRecord() {
    Record record(L::kSize, 0);
    RecordView view(record.data(), record.size());
    // A blank item starts with bits 0x01 and 0x02 set, a value of 3, so it rotates and is not
    // hidden. Fields not set here stay 0, including the item type and position.
    view.SetInt(L::kNumber, kFlagAlways | kFlagRotates);
    view.SetInt(kMadeHere, 1);
    view.SetInt(L::kNumber2, -1);
    return record;
}

void W8LocationItemsPage::ApplyFlags(Record& record, const W8ItemEntryFlags& flags) {
    RecordView view(record.data(), record.size());
    // Clears the five managed bits and sets them afresh, so a flag switched off really goes away
    // while foreign bits stay. With 0x143 stored and only hidden requested, the mask leaves 0x100
    // and the result is 0x181.
    std::int32_t bits =
        std::int32_t(view.GetInt(L::kNumber)) & ~(kFlagAlways | kFlagRotates | kFlag6 | kFlag7 | kFlagHidden);
    bits |= kFlagAlways;
    if (flags.hidden)
        bits |= kFlagHidden;
    if (flags.rotates)
        bits |= kFlagRotates;
    if (flags.flag6)
        bits |= kFlag6;
    if (flags.flag7)
        bits |= kFlag7;
    view.SetInt(L::kNumber, bits);
    // Hidden is kept twice, as bit 0x80 and as a field of its own. Both must be written together,
    // because ReadFlags and the list look only at the field.
    view.SetInt(L::kHidden, flags.hidden ? 1 : 0);
}

W8ItemEntryFlags W8LocationItemsPage::ReadFlags(const Record& record) {
    const RecordView view(record.data(), record.size());
    const std::int64_t bits = view.GetInt(L::kNumber);
    // The order follows the members of W8ItemEntryFlags: hidden, rotates, flag6, flag7. Hidden
    // comes from its own field and the rest from the bits.
    return {view.GetInt(L::kHidden) != 0, (bits & kFlagRotates) != 0, (bits & kFlag6) != 0,
            (bits & kFlag7) != 0};
}

W8PageRow W8LocationItemsPage::MakeRow(const CW8LevelSTS& sts, int index, CW8GameStore* store) {
    const std::size_t at = sts.ItemOffset(index);
    const int item = int(sts.GetField(at, L::kType));
    // The stored item number is checked against the database before use. Without a store, or with
    // a number outside it, the record is null and the row falls back to price 0 and an unknown
    // type.
    const std::uint8_t* record =
        store && item >= 0 && item < store->GetCount(W8Database::Items) ? store->GetItem(item) : nullptr;
    // Brings the position back to edited units, then the last cell prints it as x, z, y: a stored
    // (500, 1000, 1500) appears as {1.0000, 3.0000, 2.0000}.
    const vl::Vec3 p = sts.GetVec3(at, L::kPosition) * (1.0f / kStoredScale);
    W8PageRow row;
    row.cells = {
        ::GetEntityName(item, kEntityItem),
        record ? std::to_wstring(RecordView(record, W8ItemLayout::kSize).GetInt(W8ItemLayout::kPrice)) : L"0",
        record ? GetItemTypeName(GameKind::W8, record) : LoadResString(kIdsUnknown),
        sts.GetField(at, L::kHidden) != 0 ? LoadResString(kIdsYes) : L"",
        vl::FormatW(L"{%.4f, %.4f, %.4f}", double(p.x), double(p.z), double(p.y))};
    row.image = kRowImage;
    row.data = index;
    return row;
}

// ---- the list ----

void W8LocationItemsPage::Fill() {
    const CW8LevelSTS& sts = m_editor.GetSTS();
    std::vector<W8PageRow> rows;
    rows.reserve(std::size_t(std::max(sts.ItemCount(), 0)));
    for (int i = 0; i < sts.ItemCount(); ++i)
        rows.push_back(MakeRow(sts, i, m_editor.GetGameStore()));
    ShowRows(std::move(rows));
}

void W8LocationItemsPage::RefreshRow(std::int32_t index) {
    // Skips an index that no longer exists, and finds the row by its data because the display
    // position may differ from the item index.
    if (index >= 0 && index < m_editor.GetSTS().ItemCount())
        SetRow(FindRowByData(index), MakeRow(m_editor.GetSTS(), index, m_editor.GetGameStore()));
}

std::wstring W8LocationItemsPage::GetEntityName(std::int32_t index, int kind) const {
    (void)kind;
    const CW8LevelSTS& sts = m_editor.GetSTS();
    // Builds the complete row and keeps its first cell, so the name matches the one in the list.
    return index >= 0 && index < sts.ItemCount() ? FirstCell(MakeRow(sts, index, m_editor.GetGameStore()))
                                                 : std::wstring();
}

// ---- moves ----

int W8LocationItemsPage::GetTransformCaps(std::int32_t index) const {
    (void)index;
    // Items can be moved but not resized, so the dimensions ability that cubes have is absent.
    return kCapMoveVertical | kCapMoveHorizontal | kCapFloor;
}

vl::Vec3 W8LocationItemsPage::GetEntityPosition(std::int32_t index) const {
    const CW8LevelSTS& sts = m_editor.GetSTS();
    if (index < 0 || index >= sts.ItemCount())
        return {};
    // Gives stored units, unlike the list, which divides by the scale.
    return sts.GetVec3(sts.ItemOffset(index), L::kPosition);
}

void W8LocationItemsPage::BeginTransform(int mode) {
    BeginEntityTransform(UndoOpForTransformMode(mode), true);
}

void W8LocationItemsPage::MoveSelection(vl::Vec3 delta) {
    TransformEntity([&](std::int32_t item) { return m_editor.GetSTS().MoveItem(item, delta); }, true);
}

// ---- commands ----

std::int32_t W8LocationItemsPage::AddItem(const Record& record) {
    // Pending edits are closed before the count is read, since that count becomes the new item's
    // index.
    m_editor.CommitPendingEdit();
    CW8LevelSTS& sts = m_editor.GetSTS();
    if (record.size() != L::kSize)
        return -1;
    const std::int32_t index = sts.ItemCount();
    // Opened ahead of the insertion so the step covers it; the index is returned only if both the
    // insert and Done succeed.
    Command command(*this, kOpAddition, index, kKind);
    if (!command.IsOpen() || !sts.InsertItem(index, record))
        return -1;
    return command.Done(Change::Inserted) ? index : -1;
}

std::int32_t W8LocationItemsPage::AddNewItem(int row) {
    m_editor.CommitPendingEdit();
    // With no row given, the first row serves as the model for the new item.
    if (row < 0)
        row = 0;
    Record record;
    // The row's data leads to the STS index whose record is copied as a starting point. An empty
    // list, a row past the end or a failed read falls back to a blank record.
    if (std::size_t(row) >= Rows().size() ||
        !ItemTraits::Read(m_editor.GetSTS(), Rows()[std::size_t(row)].data, record))
        record = BlankRecord();
    // The callback edits the copy, so the model item is untouched, and refusing it ends here
    // before any step is opened.
    if (!m_editItem || !m_editItem(record, -1))
        return -1;
    return AddItem(record);
}

bool W8LocationItemsPage::ModifyItem(int row) {
    // Edits a copy of the row's record and stores it under the same index once the callback
    // accepts.
    return ModifyRow<ItemTraits>(
        row, [&](Record& record, std::int32_t index) { return m_editItem && m_editItem(record, index); },
        [](CW8LevelSTS& sts, std::int32_t index, const Record& record) {
            return sts.SetItem(index, record);
        });
}

int W8LocationItemsPage::DeleteSelectedItems(bool ask) {
    // The shared helper picks the indices and asks if wanted; the callback wraps each removal in
    // DeleteEntityStep, so the STS is not changed outside a step.
    return DeleteSelectedEntities(ask, [&](std::int32_t index) {
        return DeleteEntityStep(index, [&] { return m_editor.GetSTS().DeleteItem(index); });
    });
}

void W8LocationItemsPage::DeleteSelection() {
    DeleteSelectedItems(true);
}

void W8LocationItemsPage::PasteFromClipboard() {
    PasteCopies<ItemTraits>([this](const Record& record) { AddItem(record); });
}

// Places bundles of random items at positions supplied by the maze generator, each bundle spread
// in a circle around its point. Items are drawn from the database until one meets the type and
// price limits. The result is -1 on every path, so it does not tell how many items were placed.
std::int32_t W8LocationItemsPage::AddMazeEntities(CW8LocationMazeGen& maze) {
    m_editor.CommitPendingEdit();
    const W8LocMazeGenInfo& info = maze.m_locInfo;
    CW8GameStore* store = m_editor.GetGameStore();
    const int itemCount = store ? store->GetCount(W8Database::Items) : 0;
    // Nothing to draw from: no bundles, no items in one, or no items in the game.
    if (info.nItemBundles <= 0 || info.nItemsPerBundle <= 0 || itemCount <= 0)
        return -1;
    CW8LevelSTS& sts = m_editor.GetSTS();
    // One command spans every bundle, which is why items are inserted directly and not through
    // AddItem, as that would open a command per item.
    Command command(*this, kOpMassiveChange, -1, kKind);
    if (!command.IsOpen())
        return -1;
    // Holds distinct item numbers that failed the limits. It lives across bundles because the
    // limits do not change, and once it holds every item in the database no draw can ever succeed.
    std::set<int> rejected;
    bool exhausted = false;
    vl::Vec3 point;
    // Stops early when the generator has no further position, so fewer bundles than requested may
    // appear.
    for (int bundle = 0; bundle < info.nItemBundles && !exhausted &&
                         maze.GetFeaturePosition(MAZE_FEATURE_ITEM, 0, 2, 0.0f, point) != 0;
         ++bundle) {
        // Draws a size from 1 to nItemsPerBundle, capped at 8. With a limit of 20, a remainder of
        // 13 gives 14 and is cut to 8.
        const int size = std::clamp(maze.m_rand.Next() % info.nItemsPerBundle + 1, 1, 8);
        // Divides the full circle evenly: four items stand at 0, 90, 180 and 270 degrees.
        const float step = 2.0f * float(M_PI) / float(size);
        float angle = 0;
        for (int k = 0; k < size && !exhausted; ++k, angle += step) {
            int item = -1;
            // Draws again until an item fits. Repeated failures of the same item do not grow the
            // set, so only a full set of different rejects ends the search.
            while (item < 0) {
                const int r = maze.m_rand.Next() % itemCount;
                const RecordView record(store->GetItem(r), W8ItemLayout::kSize);
                const std::int64_t price = record.GetInt(W8ItemLayout::kPrice);
                // Both price limits are inclusive, so equal limits still admit items of exactly
                // that price.
                if (record.GetInt(W8ItemLayout::kType) < 21 && price >= info.nItemPriceMin &&
                    price <= info.nItemPriceMax) {
                    item = r;
                } else {
                    rejected.insert(r);
                    if (int(rejected.size()) >= itemCount) {
                        exhausted = true;
                        break;
                    }
                }
            }
            // Reached without an item only after the search was exhausted, and that flag also ends
            // the outer loop.
            if (item < 0)
                break;
            Record record = BlankRecord();
            RecordView view(record.data(), record.size());
            // Read before the insertion, so with 10 items present the new one gets id 11, and the
            // next in the bundle gets 12.
            view.SetInt(L::kId, sts.ItemCount() + 1);
            view.SetInt(L::kType, item);
            // The circle's radius is a third of the passage width. For a width of 3 and a point at
            // x 10, the item at angle 0 is stored at (10 + 1) * 500 = 5500; the height is that of
            // the point.
            const float shift = info.fPassageWidth / 3;
            const float position[] = {(point.x + std::cos(angle) * shift) * kStoredScale,
                                      point.y * kStoredScale,
                                      (point.z + std::sin(angle) * shift) * kStoredScale};
            std::memcpy(record.data() + L::kPosition.offset, position, sizeof position);
            if (!sts.InsertItem(sts.ItemCount(), record)) {
                // A refused insertion ends all bundles, but items already placed stay.
                exhausted = true;
                break;
            }
        }
    }
    // The loops leave by break and never by return, so the command is closed here however they
    // ended.
    EndMassiveChange(command);
    return -1;
}
