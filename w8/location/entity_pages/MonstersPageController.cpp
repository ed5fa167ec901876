/*
 * Shows a level's monster groups as one list and the monsters of the first selected group as a
 * second, and edits both in the editor's CW8LevelSTS. Rows carry group or monster indices as data,
 * while selections are kept as row numbers. Selecting a group refills the monster list, selects
 * all its rows and requests a sync with the editor's selection. Dialog edits follow one order:
 * commit the pending edit, ask the user, open a Command, change the level, call Done, then refresh
 * rows and 3D view. Groups and monsters refer to each other by stored ids, not by indices, so
 * copies get renumbered.
 */
#include "w8/location/entity_pages/MonstersPageController.h"

#include "app/DiceValue.h"
#include "app/EntityKinds.h"
#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/levels/StsTexts.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/LocationSources.h"
#include "w8/location/W8LocationUndoStore.h"
#include "w8/location/entity_pages/ListPageTraits.h"
#include "w8/location/entity_pages/MazeObjectPlacer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>

namespace {

namespace G = W8StsGroupLayout;
namespace M = W8StsMonsterLayout;
constexpr float kPi = 3.1415927f;
// Tolerance for each axis component when RotateSelection checks that the axis is vertical.
constexpr float kAxisEpsilon = 1e-4f;
// The level of a W8 monster record and its NPC bit.
constexpr RecordField kMonsterLevel{"level", 593, 1, 1, RecordFieldKind::U8};
// Upper bound for the rolled number of monsters in a generated group.
constexpr int kMaxMazeGroupSize = 8;

// Converts stored units to edited ones and prints the height last: x, z, then y.
std::wstring Position(const vl::Vec3& stored) {
    const vl::Vec3 p = stored * (1.0f / kStoredScale);
    return vl::FormatW(L"{%.4f, %.4f, %.4f}", double(p.x), double(p.z), double(p.y));
}

MonstersPageController::Record Bytes(const std::vector<std::uint8_t>& image, std::size_t at,
                                     std::size_t size) {
    // Offset 0 is how a failed lookup arrives here, so it yields an empty record, as does a range
    // that runs past the image. Callers test for empty.
    if (at == 0 || at + size > image.size())
        return {};
    return MonstersPageController::Record(image.begin() + std::ptrdiff_t(at),
                                          image.begin() + std::ptrdiff_t(at + size));
}

MonstersPageController::Record GroupRecord(const CW8LevelSTS& sts, std::int32_t group) {
    if (group < 0 || group >= sts.GroupCount())
        return {};
    return Bytes(sts.Image(), sts.GroupOffset(group), G::kSize);
}

MonstersPageController::Record MonsterRecord(const CW8LevelSTS& sts, std::int32_t monster) {
    std::size_t length = 0;
    // A negative index becomes offset 0 and so ends as an empty record.
    const std::size_t at = monster < 0 ? 0 : sts.MonsterOffset(monster, &length);
    return Bytes(sts.Image(), at, length);
}

// Every monster record in file order: f(index, offset, length); false when the walk met a damaged record.
template <typename F> bool WalkMonsters(const CW8LevelSTS& sts, F f) {
    // The image is held by reference and the count is read once, so f must not change the level.
    const std::vector<std::uint8_t>& image = sts.Image();
    const int count = sts.MonsterCount();
    std::size_t at = count > 0 ? sts.MonsterOffset(0) : 0;
    for (int m = 0; m < count; ++m) {
        // Only the first offset is looked up; the next record starts where the measured length
        // ends. One unreadable length therefore hides all later records and stops the walk, though
        // f has already seen the earlier ones. A level without monsters counts as a complete walk.
        const std::size_t length =
            at != 0 && at < image.size() ? W8StsMonsterLength(image.data() + at, image.size() - at) : 0;
        if (length == 0)
            return false;
        f(m, at, length);
        at += length;
    }
    return true;
}

// The groups a paste copies, each with its monsters as the source holds them.
struct GroupTraits : W8StsListTraits {
    using Record = MonstersPageController::GroupCopy;
    // Has to be set before the paste starts, because Missing shows its message through it.
    ILocationEditor* editor = nullptr;
    bool told = false;
    static bool Read(const File& sts, std::int32_t group, Record& copy) {
        return MonstersPageController::ReadGroup(sts, group, copy);
    }
    // A group the source lists but does not hold whole is a damaged file: said once for the paste. Indices
    // past the source's groups are skipped without a word.
    void Missing(const File& sts, std::int32_t group) {
        // The exchange comes last so that an index outside the source's groups does not use up the
        // single message.
        if (group >= 0 && group < sts.GroupCount() && !std::exchange(told, true))
            editor->ShowMessage(LoadResString(kIdsGroupUnreadable), vl::kMbOk | vl::kMbIconWarning);
    }
};

} // namespace

// ---- rows ----

W8PageRow MonstersPageController::MakeGroupRow(const CW8LevelSTS& sts, int index) {
    const std::size_t at = sts.GroupOffset(index);
    std::wstring subordinates;
    for (int s = 0; s < G::kSubordinates.count; ++s) {
        // Relations without a text are left out, so the separator appears just between real
        // entries.
        const std::wstring text = sts.GetMonsterGroupText(int(sts.GetField(at, G::kSubordinates, s)));
        if (!text.empty())
            subordinates += (subordinates.empty() ? L"" : L", ") + text;
    }
    W8PageRow row;
    row.cells = {::GetEntityName(int(sts.GetField(at, G::kType)), kEntityMonster),
                 std::to_wstring(sts.GetField(at, G::kMonsterCount)),
                 sts.GetMonsterGroupText(int(sts.GetField(at, G::kChief))), subordinates,
                 Position(sts.GetVec3(at, G::kPosition))};
    row.image = kRowImage;
    // The group's index is the row's data, through which FindRowByData and GroupOfRow get from one
    // to the other.
    row.data = index;
    return row;
}

W8PageRow MonstersPageController::MakeMonsterRow(const CW8LevelSTS& sts, int index, std::int32_t leader) {
    const std::size_t at = sts.MonsterOffset(index);
    std::wstring script;
    // The script block directly follows the base part, and these bytes belong to something else
    // unless the flag is 1.
    if (sts.GetField(at, M::kHasScript) == 1)
        script = vl::AnsiToWide(sts.GetName(at + M::kSize, W8StsMonsterScriptLayout::kScript));
    W8PageRow row;
    row.cells = {::GetEntityName(int(sts.GetField(at, M::kType)), kEntityMonster),
                 sts.GetField(at, M::kId) == leader ? LoadResString(kIdsYes) : L"",
                 GetAttitudeName(int(sts.GetField(at, M::kInitialAttitude))), script,
                 Position(sts.GetVec3(at, M::kPosition))};
    row.image = kRowImage;
    row.data = index;
    return row;
}

std::wstring MonstersPageController::CountText() const {
    const CW8LevelSTS& sts = m_editor.GetSTS();
    // Adds up the counts stored in the groups instead of counting monster records: groups of 3 and
    // 5 monsters show as "2/8".
    std::int64_t monsters = 0;
    for (int g = 0; g < sts.GroupCount(); ++g)
        monsters += sts.GetField(sts.GroupOffset(g), G::kMonsterCount);
    return vl::FormatW(L"%i/%lld", sts.GroupCount(), static_cast<long long>(monsters));
}

void MonstersPageController::SelectStartEntity(std::int32_t group) {
    if (const int row = FindRowByData(group); row >= 0)
        OnListSelectionChanged({row});
}

void MonstersPageController::Fill() {
    // The selection is remembered as group indices, because row numbers mean nothing once the rows
    // are replaced.
    const std::vector<std::int32_t> selected = SelectedData();
    const CW8LevelSTS& sts = m_editor.GetSTS();
    std::vector<W8PageRow> rows;
    rows.reserve(std::size_t(std::max(sts.GroupCount(), 0)));
    for (int g = 0; g < sts.GroupCount(); ++g)
        rows.push_back(MakeGroupRow(sts, g));
    SetRows(std::move(rows));
    std::vector<int> keep;
    for (std::int32_t data : selected)
        if (const int row = FindRowByData(data); row >= 0)
            keep.push_back(row);
    // Groups that are gone drop out of the selection; if none is left, the first row takes over.
    if (keep.empty() && !Rows().empty())
        keep.push_back(0);
    // Called even with an empty list, since this is what refills or clears the monster list.
    OnListSelectionChanged(keep);
}

void MonstersPageController::RefreshGroupRows() {
    const CW8LevelSTS& sts = m_editor.GetSTS();
    // Rewrites rows in place, so row numbers and selection stay valid. It adds and removes no
    // rows; Fill does that.
    for (std::size_t r = 0; r < Rows().size(); ++r)
        if (const std::int32_t g = Rows()[r].data; g >= 0 && g < sts.GroupCount())
            SetRow(int(r), MakeGroupRow(sts, g));
}

std::int32_t MonstersPageController::GroupOfRow(int row) const {
    return row >= 0 && std::size_t(row) < Rows().size() ? Rows()[std::size_t(row)].data : -1;
}

std::int32_t MonstersPageController::SelectedGroup() const {
    // With several groups selected, the first one alone feeds the monster list and the edits.
    return SelectedRows().empty() ? -1 : GroupOfRow(SelectedRows().front());
}

std::int32_t MonstersPageController::MonsterGroupIndex(std::int32_t monster) const {
    const CW8LevelSTS& sts = m_editor.GetSTS();
    const std::size_t at = monster < 0 ? 0 : sts.MonsterOffset(monster);
    // Group ids start at 1: id 4 is index 3, and an id of 0 becomes -1, meaning no group.
    return at == 0 ? -1 : std::int32_t(sts.GetField(at, M::kGroup)) - 1;
}

void MonstersPageController::OnListSelectionChanged(std::vector<int> rows) {
    SetSelectedRows(std::move(rows));
    FillMonsters();
}

void MonstersPageController::FillMonsters() {
    // Both lists are cleared together, because the selection holds row numbers into the rows.
    m_monsterRows.clear();
    m_monsterSelected.clear();
    const CW8LevelSTS& sts = m_editor.GetSTS();
    const std::int32_t group = SelectedGroup();
    if (group >= 0 && group < sts.GroupCount()) {
        const std::size_t at = sts.GroupOffset(group);
        const std::int64_t id = sts.GetField(at, G::kId);
        const std::int32_t leader = std::int32_t(sts.GetField(at, G::kLeader));
        WalkMonsters(sts, [&](int m, std::size_t mo, std::size_t) {
            if (sts.GetField(mo, M::kGroup) == id) {
                // Takes the row number before the row is added, so every monster of a newly shown
                // group starts out selected.
                m_monsterSelected.push_back(int(m_monsterRows.size()));
                m_monsterRows.push_back(MakeMonsterRow(sts, m, leader));
            }
        });
    }
    // Also reached without a valid group, so that the cleared list gets shown and synced too.
    NotifyRowsChanged();
    RequestSelectionSync();
}

void MonstersPageController::RefreshMonsterRows() {
    const CW8LevelSTS& sts = m_editor.GetSTS();
    const std::int32_t group = SelectedGroup();
    if (group < 0 || group >= sts.GroupCount())
        return;
    const std::int32_t leader = std::int32_t(sts.GetField(sts.GroupOffset(group), G::kLeader));
    // Rows keep their places, so the selected row numbers still fit. A row whose monster index is
    // out of range is left as it is.
    for (W8PageRow& row : m_monsterRows)
        if (row.data >= 0 && row.data < sts.MonsterCount())
            row = MakeMonsterRow(sts, row.data, leader);
    NotifyRowsChanged();
}

std::vector<std::int32_t> MonstersPageController::SelectedMonsters() const {
    std::vector<std::int32_t> data;
    // Needs no bounds check: FillMonsters and OnMonsterSelectionChanged store only row numbers
    // that exist.
    for (int row : m_monsterSelected)
        data.push_back(m_monsterRows[std::size_t(row)].data);
    return data;
}

void MonstersPageController::OnMonsterSelectionChanged(std::vector<int> rows) {
    // std::unique removes neighbours only, so the rows are sorted first. Rows 3, 1, 3 become 1, 3.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [this](int row) { return row < 0 || std::size_t(row) >= m_monsterRows.size(); });
    m_monsterSelected = std::move(rows);
    NotifyRowsChanged();
    RequestSelectionSync();
}

void MonstersPageController::SyncSelection() {
    ClearSyncPending();
    // The editor gets monster indices, since the row numbers are private to this page.
    m_editor.SetSelectionFromPage(SelectedMonsters(), kKind, -1, -1);
}

std::wstring MonstersPageController::GetEntityName(std::int32_t index, int kind) const {
    (void)kind;
    // The first column of the monster's row: the name of its kind.
    const CW8LevelSTS& sts = m_editor.GetSTS();
    const std::size_t at = index < 0 ? 0 : sts.MonsterOffset(index);
    return at == 0 ? std::wstring() : ::GetEntityName(int(sts.GetField(at, M::kType)), kEntityMonster);
}

void MonstersPageController::SelectEntities(const std::vector<std::int32_t>& indices, int kind, int, int) {
    (void)kind;
    if (indices.empty())
        return;
    if (indices.size() == 1 && indices.front() < 0) {
        // Nothing picked: nothing selected.
        OnListSelectionChanged({});
        return;
    }
    // A pick normally moves the page to the first monster's group. If several are picked and one
    // lies outside the current group, the page stays where it is and keeps just its own monsters.
    // With group 2 current, a pick from groups 2 and 5 leaves the monsters of group 2 selected.
    const std::int32_t current = SelectedGroup();
    std::int32_t target = MonsterGroupIndex(indices.front());
    bool shrink = false;
    if (current >= 0 && indices.size() >= 2) {
        for (std::int32_t monster : indices)
            if (MonsterGroupIndex(monster) != current)
                shrink = true;
        if (shrink)
            target = current;
    }
    if (target < 0)
        return;
    if (target != current) {
        const int row = FindRowByData(target);
        if (row < 0)
            return;
        // Has to come before the row search below, because it refills m_monsterRows with the
        // target group's monsters.
        OnListSelectionChanged({row});
    }
    std::vector<int> rows;
    // A monster without a row in the shown group matches nothing and so drops out of the
    // selection.
    for (std::int32_t monster : indices)
        for (std::size_t r = 0; r < m_monsterRows.size(); ++r)
            if (m_monsterRows[r].data == monster)
                rows.push_back(int(r));
    OnMonsterSelectionChanged(rows);
    // The kept selection is smaller than the editor's, so it is sent back at once instead of
    // waiting for the requested sync.
    if (shrink)
        SyncSelection();
}

// ---- transforms ----

int MonstersPageController::GetTransformCaps(std::int32_t index) const {
    (void)index;
    const int caps = kCapMoveVertical | kCapMoveHorizontal | kCapFloor;
    // Turning is offered for at most one monster, as RotateSelection acts on the first selected
    // one alone.
    return m_monsterSelected.size() < 2 ? caps | kCapRotateY : caps;
}

vl::Vec3 MonstersPageController::GetEntityPosition(std::int32_t index) const {
    const CW8LevelSTS& sts = m_editor.GetSTS();
    const std::size_t at = index < 0 ? 0 : sts.MonsterOffset(index);
    // The position stays in stored units; an unknown monster gives the zero vector.
    return at == 0 ? vl::Vec3{} : sts.GetVec3(at, M::kPosition);
}

vl::Vec3 MonstersPageController::GetSelectionPosition() const {
    return m_monsterSelected.empty()
               ? vl::Vec3{}
               : GetEntityPosition(m_monsterRows[std::size_t(m_monsterSelected.front())].data);
}

W8Transform MonstersPageController::GetEntityTransform(std::int32_t index) const {
    W8Transform transform;
    transform.vShift = GetEntityPosition(index);
    transform.vRAxis = {0, 1, 0};
    const CW8LevelSTS& sts = m_editor.GetSTS();
    const std::size_t at = index < 0 ? 0 : sts.MonsterOffset(index);
    // The transform's angle is the stored facing plus half a turn, in radians: a facing of 0 gives
    // about 3.14.
    transform.fRAngle = at == 0 ? 0.0f : sts.GetFloat(at, M::kFacing) + kPi;
    return transform;
}

void MonstersPageController::BeginTransform(int mode) {
    m_editor.CommitPendingEdit();
    // A transform already running is kept, and a second start is ignored. Modes other than moving
    // and turning open no step.
    if (m_transformGroup >= 0 || (mode != kTransformMove && mode != kTransformRotate))
        return;
    const std::int32_t group = SelectedGroup();
    if (group < 0 || (mode == kTransformRotate && m_monsterSelected.empty()))
        return;
    W8Transform before;
    // For a rotation the first entry names the monster, which AfterReplay uses to select it again;
    // a move leaves it at -1.
    int extra[2] = {-1, 0};
    if (mode == kTransformRotate) {
        extra[0] = SelectedMonsters().front();
        before = GetEntityTransform(extra[0]);
    }
    if (!BeginUndoStep(mode == kTransformMove ? kOpShiftWithData : kOpRotation, group, kW8KindLocationMonster,
                       before, extra))
        return;
    // Set only once the undo step is open. A value of 0 or more marks a running transform for
    // EndTransform and for a repeated start.
    m_transformGroup = group;
    m_transformMode = mode;
}

void MonstersPageController::MoveSelection(vl::Vec3 delta) {
    CW8LevelSTS& sts = m_editor.GetSTS();
    const std::int32_t group = SelectedGroup();
    if (group < 0 || group >= sts.GroupCount())
        return;
    const std::vector<std::int32_t> monsters = SelectedMonsters();
    // When as many monsters are selected as the group's own count says, the group moves as a
    // whole; otherwise its record stays and the monsters move one by one. Selecting 3 of 5
    // therefore leaves the group rows unchanged.
    if (std::int64_t(monsters.size()) == sts.GetField(sts.GroupOffset(group), G::kMonsterCount)) {
        if (!sts.MoveMonsterGroup(group, delta))
            return;
        RefreshGroupRows();
    } else {
        for (std::int32_t monster : monsters)
            sts.MoveMonster(monster, delta);
    }
    RefreshMonsterRows();
    // The new positions are read back from the level instead of adding delta again, so the 3D view
    // shows what was stored.
    for (std::int32_t monster : monsters)
        m_editor.MoveEntityIn3D(monster, kKind, GetEntityPosition(monster));
}

void MonstersPageController::RotateSelection(vl::Vec3 axis, float angle) {
    const auto same = [](float a, float b) { return std::fabs(a - b) <= kAxisEpsilon; };
    // Only a vertical axis is accepted. A downward axis is the same turn with the sign reversed:
    // axis (0, -1, 0) with 0.5 turns the monster by -0.5.
    if (same(axis.x, 0) && same(axis.z, 0) && same(axis.y, -1))
        angle = -angle;
    else if (!(same(axis.x, 0) && same(axis.z, 0) && same(axis.y, 1)))
        return;
    if (m_monsterSelected.empty())
        return;
    const std::int32_t monster = SelectedMonsters().front();
    if (!m_editor.GetSTS().TurnMonster(monster, angle))
        return;
    RefreshMonsterRows();
    m_editor.UpdateEntityIn3D(monster, kKind);
}

void MonstersPageController::EndTransform(int mode) {
    (void)mode;
    if (m_transformGroup < 0)
        return;
    // Goes by the mode remembered at the start, not by the argument, so the step ends as the kind
    // it was opened as.
    const int operation = m_transformMode == kTransformMove ? kOpShiftWithData : kOpRotation;
    const std::int32_t group = m_transformGroup;
    // Cleared before the step is closed, so a failing EndUndoStep leaves no transform marked as
    // running.
    m_transformGroup = -1;
    W8Transform after;
    // A move passes a default transform; a rotation records the angle reached, as the counterpart
    // of the one taken at the start.
    if (operation == kOpRotation && !m_monsterSelected.empty())
        after = GetEntityTransform(SelectedMonsters().front());
    if (!EndUndoStep(after))
        return;
    ShowStepText(operation, group, kW8KindLocationMonster);
}

// ---- commands ----

bool MonstersPageController::ModifyGroup(int row) {
    m_editor.CommitPendingEdit();
    const std::int32_t group = GroupOfRow(row);
    CW8LevelSTS& sts = m_editor.GetSTS();
    Record record = GroupRecord(sts, group);
    // The dialog works on a copy and runs before the Command exists, so cancelling leaves neither
    // a change nor an undo step.
    if (record.empty() || !m_editGroup || !m_editGroup(record, group))
        return false;
    Command command(*this, kOpModification, group, kW8KindMonsterGroup);
    std::vector<int> changed;
    // The order matters: the level changes only while the step is open, and Done is reached only
    // after the change has succeeded.
    if (!command.IsOpen() || !sts.SetMonsterGroup(group, record, changed) || !command.Done(Change::None))
        return false;
    RefreshGroupRows();
    // The monster list needs refilling only if it shows this group.
    if (group == SelectedGroup())
        FillMonsters();
    m_editor.RebuildLayer(kKind);
    return true;
}

bool MonstersPageController::DeleteGroup(int row, bool ask) {
    m_editor.CommitPendingEdit();
    const std::int32_t group = GroupOfRow(row);
    CW8LevelSTS& sts = m_editor.GetSTS();
    if (group < 0 || group >= sts.GroupCount())
        return false;
    if (ask && m_editor.ShowMessage(vl::FormatW(LoadResString(kIdsConfirmDelete),
                                                GetEntityKindName(kW8KindMonsterGroup, false).c_str()),
                                    vl::kMbYesNoCancel) != vl::kIdYes)
        return false;
    // The monsters that go, for the 3D view: their indices before the deletion, highest first.
    std::vector<std::int32_t> removed;
    // Has to be read before the deletion, while the group and its monsters can still be found by
    // the id.
    const std::int64_t id = sts.GetField(sts.GroupOffset(group), G::kId);
    WalkMonsters(sts, [&](int m, std::size_t mo, std::size_t) {
        if (sts.GetField(mo, M::kGroup) == id)
            removed.insert(removed.begin(), m);
    });
    Command command(*this, kOpDeletion, group, kW8KindMonsterGroup);
    std::vector<std::uint8_t> monsters;
    if (!command.IsOpen() || !sts.DeleteMonsterGroup(group, monsters) || !command.Done(Change::None))
        return false;
    // Reached only after the deletion is complete, so a failed one leaves the 3D view untouched.
    for (std::int32_t monster : removed)
        m_editor.OnEntityRemoved(monster, kKind, false);
    // Later groups have moved down by one index, so all rows are rebuilt instead of refreshed in
    // place.
    Fill();
    m_editor.Redraw3D();
    return true;
}

bool MonstersPageController::ModifyMonster(int row) {
    m_editor.CommitPendingEdit();
    if (row < 0 || std::size_t(row) >= m_monsterRows.size() || !m_editMonster)
        return false;
    const std::int32_t monster = m_monsterRows[std::size_t(row)].data;
    const std::int32_t group = SelectedGroup();
    CW8LevelSTS& sts = m_editor.GetSTS();
    Record record = MonsterRecord(sts, monster);
    if (record.empty() || !m_editMonster(record, group))
        return false;
    // Keeps the monster's index with the step, so that undo and redo can select the monster again.
    const int extra[2] = {monster, 0};
    Command command(*this, kOpMemberModification, group, kW8KindLocationMonster, true, {}, extra);
    if (!command.IsOpen() || !sts.SetMonster(monster, record) || !command.Done(Change::None))
        return false;
    RefreshMonsterRows();
    m_editor.UpdateEntityIn3D(monster, kKind);
    m_editor.Redraw3D();
    RequestSelectionSync();
    return true;
}

std::int32_t MonstersPageController::AddMonster(int templateRow) {
    m_editor.CommitPendingEdit();
    const std::int32_t group = SelectedGroup();
    // A new monster starts as a copy of one already in the group, so a group with no monsters
    // shown gives nothing to start from.
    if (group < 0 || m_monsterRows.empty() || !m_editMonster)
        return -1;
    // Any row outside the list means that the first monster serves as the template.
    if (templateRow < 0 || std::size_t(templateRow) >= m_monsterRows.size())
        templateRow = 0;
    CW8LevelSTS& sts = m_editor.GetSTS();
    Record record = MonsterRecord(sts, m_monsterRows[std::size_t(templateRow)].data);
    if (record.empty() || !m_editMonster(record, group))
        return -1;
    // The count before the insertion is the index that a record added at the end gets: with 40
    // monsters the new one is 40.
    const int extra[2] = {sts.MonsterCount(), 0};
    Command command(*this, kOpMemberAddition, group, kW8KindLocationMonster, true, {}, extra);
    const int monster = command.IsOpen() ? sts.InsertMonster(-1, group, record, false) : -1;
    if (monster < 0 || !command.Done(Change::None))
        return -1;
    RefreshGroupRows();
    m_editor.OnEntityInserted(monster, kKind);
    // Refilling selects the whole group, so the new monster is picked out afterwards; the other
    // order would lose that selection.
    FillMonsters();
    for (std::size_t r = 0; r < m_monsterRows.size(); ++r)
        if (m_monsterRows[r].data == monster)
            OnMonsterSelectionChanged({int(r)});
    m_editor.Redraw3D();
    return monster;
}

int MonstersPageController::DeleteSelectedMonsters(bool ask) {
    m_editor.CommitPendingEdit();
    std::vector<std::int32_t> monsters = SelectedMonsters();
    const std::int32_t group = SelectedGroup();
    if (monsters.empty() || group < 0 || (ask && !ConfirmDelete(monsters.size() >= 2)))
        return 0;
    // Highest index first, because a deletion moves all later monsters down by one. Deleting 3
    // before 7 would then remove the monster that used to be 8.
    std::sort(monsters.rbegin(), monsters.rend());
    CW8LevelSTS& sts = m_editor.GetSTS();
    int deleted = 0;
    for (std::int32_t monster : monsters) {
        const std::size_t mo = sts.MonsterOffset(monster);
        // Whether this is the leader has to be read while the monster still exists; the undo step
        // stores it next to the index.
        const bool leader = mo != 0 && group < sts.GroupCount() &&
                            sts.GetField(mo, M::kId) == sts.GetField(sts.GroupOffset(group), G::kLeader);
        const int extra[2] = {monster, leader ? 1 : 0};
        // Constructed inside the loop, so each monster gets its own undo step.
        Command command(*this, kOpMemberDeletion, group, kW8KindLocationMonster, true, {}, extra);
        if (!command.IsOpen())
            break;
        // A monster that cannot be deleted is passed over and the rest still go, whereas a step
        // that fails to open or finish ends the loop.
        if (!sts.DeleteMonster(monster))
            continue;
        if (!command.Done(Change::None))
            break;
        m_editor.OnEntityRemoved(monster, kKind, false);
        ++deleted;
    }
    // The lists are rebuilt once, after the loop; until then the row numbers refer to the old
    // monsters, which is why the indices were collected beforehand.
    if (deleted) {
        RefreshGroupRows();
        FillMonsters();
        m_editor.Redraw3D();
    }
    return deleted;
}

void MonstersPageController::DeleteSelection() {
    if (m_monsterSelected.empty())
        return;
    // Deleting the group's one remaining monster is treated as deleting the group, so no empty
    // group is left behind.
    if (m_monsterRows.size() == 1) {
        DeleteGroup(SelectedRows().empty() ? -1 : SelectedRows().front(), true);
        return;
    }
    // Yes takes the whole group, No just the selected monsters, and any other answer nothing. Both
    // deletions then ask for their own confirmation.
    const int answer = m_editor.ShowMessage(LoadResString(kIdsWholeGroup), vl::kMbYesNoCancel);
    if (answer == vl::kIdYes)
        DeleteGroup(SelectedRows().empty() ? -1 : SelectedRows().front(), true);
    else if (answer == vl::kIdNo)
        DeleteSelectedMonsters(true);
}

// ---- whole groups ----

bool MonstersPageController::ReadGroup(const CW8LevelSTS& source, std::int32_t group, GroupCopy& copy) {
    copy.group = GroupRecord(source, group);
    // Cleared first because the same copy may be filled more than once; the walk below appends.
    copy.monsters.clear();
    if (copy.group.empty())
        return false;
    // Members are found by the group id in their records, so they need not lie next to each other
    // in the source.
    const std::int64_t id = RecordView(copy.group.data(), copy.group.size()).GetInt(G::kId);
    // The records are packed back to back, to be split again by W8StsMonsterLength. A damaged
    // record makes the result false, although monsters met before it are already in the copy.
    return WalkMonsters(source, [&](int, std::size_t mo, std::size_t length) {
        if (source.GetField(mo, M::kGroup) == id)
            copy.monsters.insert(copy.monsters.end(), source.Image().begin() + std::ptrdiff_t(mo),
                                 source.Image().begin() + std::ptrdiff_t(mo + length));
    });
}

void MonstersPageController::RenumberGroupCopy(GroupCopy& copy, const CW8LevelSTS& target) {
    RecordView view(copy.group.data(), copy.group.size());
    // Read before any change, because the old leader id is needed to recognise the leader among
    // the monsters.
    const std::int64_t leader = view.GetInt(G::kLeader);
    // These ids name groups of the source level and would point at unrelated groups in the target.
    view.SetInt(G::kChief, 0);
    for (int s = 0; s < G::kSubordinates.count; ++s)
        view.SetInt(G::kSubordinates, 0, s);
    // New ids continue the target's counts. With 10 groups and 40 monsters there, a copy with
    // monsters 7, 8, 9 and leader 8 becomes group 11 with monsters 41, 42, 43 and leader 42.
    view.SetInt(G::kId, target.GroupCount() + 1);
    std::int32_t newLeader = 0, next = target.MonsterCount() + 1;
    Record& monsters = copy.monsters;
    for (std::size_t at = 0, length = 0; at < monsters.size(); at += length) {
        length = W8StsMonsterLength(monsters.data() + at, monsters.size() - at);
        if (length == 0)
            break;
        RecordView monster(monsters.data() + at, length);
        // Compares the old id before it is overwritten on the line below. The first match wins, so
        // a new id that happens to equal the old leader id cannot be mistaken for it.
        if (newLeader == 0 && monster.GetInt(M::kId) == leader)
            newLeader = next;
        monster.SetInt(M::kId, next++);
    }
    // Stays 0 when no monster carried the leader's id.
    view.SetInt(G::kLeader, newLeader);
}

bool MonstersPageController::BuildGroupCopy(const CW8LevelSTS& source, std::int32_t group,
                                            const CW8LevelSTS& target, Record& groupCopy, Record& monsters) {
    GroupCopy copy;
    const bool whole = ReadGroup(source, group, copy);
    if (whole)
        RenumberGroupCopy(copy, target);
    // The group bytes are handed over even on failure, but the monsters only if they were read
    // completely; callers go by the result.
    groupCopy = std::move(copy.group);
    monsters = whole ? std::move(copy.monsters) : Record{};
    return whole;
}

std::int32_t MonstersPageController::InsertGroupWithMonsters(const Record& group, const Record& monsters) {
    CW8LevelSTS& sts = m_editor.GetSTS();
    // The group goes in first, since each monster is inserted under its index. This method opens
    // no undo step, so the caller has to hold an open Command.
    const int index = sts.InsertMonsterGroup(-1, group);
    if (index < 0)
        return -1;
    // The leader id names a monster by the id it gets here; the insertions keep it.
    const std::int64_t leader = RecordView(group.data(), group.size()).GetInt(G::kLeader);
    std::size_t at = 0;
    while (at < monsters.size()) {
        // The buffer has no count or separators, so each record's own length finds the next. An
        // unreadable length ends the loop and keeps what was inserted so far.
        const std::size_t length = W8StsMonsterLength(monsters.data() + at, monsters.size() - at);
        if (length == 0)
            break;
        const Record record(monsters.begin() + std::ptrdiff_t(at),
                            monsters.begin() + std::ptrdiff_t(at + length));
        const bool isLeader = RecordView(record.data(), record.size()).GetInt(M::kId) == leader;
        const int monster = sts.InsertMonster(-1, index, record, isLeader);
        // A monster that was refused is not reported to the 3D view; the loop goes on with the
        // next one.
        if (monster >= 0)
            m_editor.OnEntityInserted(monster, kKind);
        at += length;
    }
    return index;
}

std::int32_t MonstersPageController::CopyGroupFromLocation(int location, std::int32_t group) {
    m_editor.CommitPendingEdit();
    // Passed along as storage for a level that has to be read, so it must live as long as source
    // is used.
    CW8LevelSTS read;
    const CW8LevelSTS* source = OtherLocationSts(m_editor, location, read);
    Record copy, monsters;
    if (!source || !BuildGroupCopy(*source, group, m_editor.GetSTS(), copy, monsters)) {
        // The message appears when there is no source, or when the source lists the group but it
        // cannot be read. An index outside its groups returns without a word.
        if (source == nullptr || (group >= 0 && group < source->GroupCount()))
            m_editor.ShowMessage(LoadResString(kIdsGroupUnreadable), vl::kMbOk | vl::kMbIconWarning);
        return -1;
    }
    // Taken before the insertion: the group is added at the end, so the old count is its index.
    const std::int32_t index = m_editor.GetSTS().GroupCount();
    if (!AddGroupStep(copy, monsters))
        return -1;
    Fill();
    // Fill has just restored the earlier selection, so the new group is selected after it.
    OnListSelectionChanged({FindRowByData(index)});
    m_editor.Redraw3D();
    return index;
}

bool MonstersPageController::AddGroupStep(const Record& group, const Record& monsters) {
    // One step covers the group and all its monsters. Its entity index is the current group count,
    // which is the new group's index and lets AfterReplay find the row again.
    Command command(*this, kOpAddition, m_editor.GetSTS().GroupCount(), kW8KindMonsterGroup);
    return command.IsOpen() && InsertGroupWithMonsters(group, monsters) >= 0 && command.Done(Change::None);
}

std::int32_t MonstersPageController::AddGroupFromPicker() {
    m_editor.CommitPendingEdit();
    // The current location and group are the picker's starting values. The picker can change both,
    // so the group is checked after the call.
    int location = m_editor.GetLocation();
    std::int32_t group = SelectedGroup();
    if (!m_pickGroup || !m_pickGroup(location, group) || group < 0)
        return -1;
    return CopyGroupFromLocation(location, group);
}

void MonstersPageController::PasteFromClipboard() {
    // The monster list follows the group list's selection, which the paste clears.
    if (!CopiedIndices().empty())
        OnListSelectionChanged({});
    GroupTraits traits;
    traits.editor = &m_editor;
    // The ids a copy takes follow the groups and monsters already there, the copies pasted before it too.
    const bool pasted = PasteCopies<GroupTraits>(
        [this](GroupCopy& copy) {
            // Done for each copy right before its insertion, so the counts are up to date: two
            // groups pasted into a level of 10 get ids 11 and 12. Numbering them all beforehand
            // would give both 11.
            RenumberGroupCopy(copy, m_editor.GetSTS());
            AddGroupStep(copy.group, copy.monsters);
        },
        LoadResString(kIdsGroupUnreadable), traits);
    if (!pasted)
        return;
    Fill();
    m_editor.Redraw3D();
}

// ---- maze population ----

MonstersPageController::Record MonstersPageController::DefaultMazeGroup() {
    // Starts from zeros, so fields not set below are 0. The id, kind, leader and positions are
    // filled in by AddMazeEntities for each group.
    Record record(G::kSize, 0);
    RecordView view(record.data(), record.size());
    vl::StoreU32(record.data(), 299);
    view.SetInt(G::kParam4, 273899472, 0);
    const std::uint8_t bytes[] = {1, 0, 1, 3, 1, 1, 0};
    std::memcpy(record.data() + G::kBuf1.offset, bytes, sizeof bytes);
    view.SetInt(G::kParam7, -1);
    view.SetInt(G::kParam8, -1);
    view.SetInt(G::kParam14, 0x300, 0);
    return record;
}

std::int32_t MonstersPageController::AddMazeEntities(CW8LocationMazeGen& maze) {
    m_editor.CommitPendingEdit();
    const W8LocMazeGenInfo& info = maze.m_locInfo;
    if (info.nMonsterGroups <= 0)
        return -1;
    CW8LevelSTS& sts = m_editor.GetSTS();
    // A single Command spans the whole loop, so one undo takes back all generated groups. No
    // single group stands for it, hence the -1.
    Command command(*this, kOpMassiveChange, -1, kKind);
    if (!command.IsOpen())
        return -1;
    command.KeepStatusLine();
    CW8GameStore* store = m_editor.GetGameStore();
    // Without a store the count is 0 and the loop never runs, so the store pointer is not used
    // inside it.
    const int count = store ? store->GetCount(W8Database::Monsters) : 0;
    Record group = DefaultMazeGroup();
    const Record monster = InitStsMonsterRecord(true);
    // Shared by all rounds, so a kind ruled out for one group stays ruled out for the next; the
    // loop ends once no kinds are left.
    std::set<int> unsuitable;
    // The monsters stand on a circle around the group's point with a third of the passage width as
    // radius: a width of 3 gives 1.
    const float radius = info.fPassageWidth / 3;
    for (int g = 0; g < info.nMonsterGroups && count > 0 && int(unsuitable.size()) < count; ++g) {
        const int chosen = DrawSuitableRecord(maze, count, unsuitable, [&](int d) {
            const std::uint8_t* record = store->GetMonster(d);
            const std::size_t size = store->GetRecordLength(W8Database::Monsters, d);
            const RecordView view(record, size);
            const std::int64_t level = view.GetInt(kMonsterLevel);
            // The lowest bit marks an NPC, which is turned down only if the maze settings exclude
            // NPCs.
            const bool npc = (view.GetInt(W8MonsterLayout::kNpcFlags) & 1) != 0;
            return record && size >= W8MonsterLayout::kSize && level >= info.nMonsterLevelMin &&
                   level <= info.nMonsterLevelMax && !(npc && info.bExcludeNpcMonsters);
        });
        if (chosen < 0)
            break;
        vl::Vec3 point;
        // Without a position this round yields no group, but later rounds still get their try.
        if (maze.GetFeaturePosition(MAZE_FEATURE_MONSTER, 0, 2, 0.0f, point) == 0)
            continue;
        const RecordView chosenView(store->GetMonster(chosen), W8MonsterLayout::kSize);
        const DiceValue dice = chosenView.GetDice(W8MonsterLayout::kAppearanceCount);
        // Rolls the kind's appearance dice. Two dice with 4 sides and a bonus of 1 give 3 to 9,
        // which the clamp below limits to 8. Without sides the bonus alone counts, and the test
        // also avoids a remainder by zero.
        int rolled = dice.bonus;
        if (dice.sides > 0)
            for (int i = 0; i < dice.count; ++i)
                rolled += maze.m_rand.Next() % dice.sides + 1;
        // At least 1, so that the group has a leader and the angle step below does not divide by
        // zero.
        const int size = std::clamp(rolled, 1, kMaxMazeGroupSize);
        // Both ids follow the current counts and are read again each round, after the previous
        // group has gone in.
        const std::int32_t groupId = sts.GroupCount() + 1;
        const std::int32_t firstMonster = sts.MonsterCount() + 1;
        Record monsters;
        float angle = 0;
        // A full turn shared out evenly: four monsters stand a quarter turn apart.
        const float step = 6.2831855f / float(size);
        for (int k = 0; k < size; ++k, angle += step) {
            Record one = monster;
            RecordView view(one.data(), one.size());
            view.SetInt(M::kId, firstMonster + k);
            view.SetInt(M::kGroup, groupId);
            view.SetInt(M::kType, chosen);
            // The circle lies in the horizontal plane: x and z vary while the height stays the
            // point's. It is worked out in edited units and scaled once at the end.
            const vl::Vec3 p{(point.x + std::cos(angle) * radius) * kStoredScale, point.y * kStoredScale,
                             (point.z + std::sin(angle) * radius) * kStoredScale};
            for (int axis = 0; axis < 3; ++axis)
                view.SetFloat(M::kPosition, (&p.x)[axis], axis);
            monsters.insert(monsters.end(), one.begin(), one.end());
        }
        // The same group record serves all rounds, so whatever differs between groups has to be
        // overwritten here.
        RecordView view(group.data(), group.size());
        view.SetInt(G::kId, groupId);
        view.SetInt(G::kType, chosen);
        // The first monster of the circle leads. InsertGroupWithMonsters finds it by this id, so
        // it must equal the id given to k = 0.
        view.SetInt(G::kLeader, firstMonster);
        const vl::Vec3 stored = point * kStoredScale;
        for (int axis = 0; axis < 3; ++axis) {
            view.SetFloat(G::kPosition, (&stored.x)[axis], axis);
            // Both stored positions start equal, as MonGroupForm::Apply also leaves them.
            view.SetFloat(G::kPosition2, (&stored.x)[axis], axis);
        }
        InsertGroupWithMonsters(group, monsters);
    }
    EndMassiveChange(command);
    return -1;
}

// ---- undo ----

void MonstersPageController::AfterReplay(bool undo, const W8LocationUndoStep& step) {
    (void)undo;
    // Drops a running transform, since its group index may name another group after the replay.
    m_transformGroup = -1;
    // Rebuilds the rows first, because the searches below need rows that match the replayed level.
    Fill();
    // A massive change belongs to no single group, so the selection restored by Fill stays.
    if (const int row = FindRowByData(step.entityIndex); row >= 0 && step.operation != kOpMassiveChange)
        OnListSelectionChanged({row});
    // For these two operations the step's first extra value is the monster's index. It is looked
    // up after the group was selected, because its row exists only in that group's list.
    if (step.operation == kOpMemberModification || step.operation == kOpRotation) {
        for (std::size_t r = 0; r < m_monsterRows.size(); ++r)
            if (m_monsterRows[r].data == step.extra[0])
                OnMonsterSelectionChanged({int(r)});
    }
    m_editor.RebuildLayer(kKind);
    RequestSelectionSync();
}

void MonstersPageController::UndoStep(const W8LocationUndoStep& step) {
    // Changes no level data itself; undo and redo share the same refresh of rows, selection and 3D
    // layer.
    AfterReplay(true, step);
}

void MonstersPageController::RedoStep(const W8LocationUndoStep& step) {
    AfterReplay(false, step);
}
