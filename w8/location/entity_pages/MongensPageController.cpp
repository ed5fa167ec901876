/*
 * Lists and edits the monster generators in a location's state file, together with the parameters
 * that govern them as a group. Rows are built from the state file and carry the generator's index,
 * through which selection, moves and edits find their entry again. Selecting a row leads through
 * its encounter table to the list of monsters it can bring, which is rebuilt after each edit or
 * replay that may change the table. Additions run inside a command that becomes an undo step,
 * while group parameters are written directly and only mark the editor modified. Changes to the
 * level record stay pending until SavePageData writes them.
 */
#include "w8/location/entity_pages/MongensPageController.h"

#include "app/EntityKinds.h"
#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "app/W8EncounterTable.h"
#include "app/W8GameStore.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/entity_pages/ListPageTraits.h"
#include "w8/location/entity_pages/MazeObjectPlacer.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

namespace L = W8StsMongenLayout;
namespace Head = W8StsMongenSettingsLayout;
// The default-chance bit lies between the numbered ones, so flag4 is 0x10 and not 0x08. Together
// the six make the mask 0x3F that ApplyFlags replaces.
constexpr std::int32_t kFlag0 = 0x01, kFlag1 = 0x02, kFlag2 = 0x04, kFlagDefaultChance = 0x08, kFlag4 = 0x10,
                       kFlag5 = 0x20;

// The location's record of the level database.
constexpr RecordField kLevelFields[] = {
    {"minLimit", 64, 4, 1, RecordFieldKind::I32},  {"maxLimit", 60, 4, 1, RecordFieldKind::I32},
    {"minSecond", 72, 4, 1, RecordFieldKind::I32}, {"maxSecond", 68, 4, 1, RecordFieldKind::I32},
    {"n5", 76, 4, 1, RecordFieldKind::I32},        {"lifeSpan", 80, 4, 1, RecordFieldKind::I32},
    {"f1", 84, 4, 1, RecordFieldKind::F32}};

// A page field resolved to its place in the chunk head: the layout's field and the element within
// it, since some head fields hold two numbers.
struct HeadField {
    const RecordField* field;
    int element;
};
// P2 and P3 are elements 0 and 1 of one layout field, and Sh2 and Sh3 share another in the same
// way. Sh3 also serves as the default, so the returned pointer is never null.
HeadField HeadFieldOf(MongenHeadField field) {
    switch (field) {
    case MongenHeadField::P2:
        return {&Head::kParam2, 0};
    case MongenHeadField::P3:
        return {&Head::kParam2, 1};
    case MongenHeadField::Bt:
        return {&Head::kBt, 0};
    case MongenHeadField::RespawnChance:
        return {&Head::kRespawnChance, 0};
    case MongenHeadField::Sh2:
        return {&Head::kSh2, 0};
    case MongenHeadField::Sh3:
    default:
        return {&Head::kSh2, 1};
    }
}

// Tells the shared list templates how to fetch a generator, so that modifying, copying and pasting
// read entries by the same rule.
struct GeneratorTraits : W8StsListTraits {
    using Record = MongensPageController::Record;
    // Gives CopyEntry the number of generators, the offset of each and the entry size. Callers
    // must not use the record when this returns false.
    static bool Read(const File& sts, std::int32_t index, Record& record) {
        return CopyEntry(
            sts, index, sts.MongenCount(), [&](std::int32_t i) { return sts.MongenOffset(i); }, L::kSize,
            record);
    }
};

// A copy of the generator chunk's head, empty when the file has no such chunk or ends before the
// head does. Callers test for empty before making a view, and a change reaches the file only
// through SetMongenChunkHead.
MongensPageController::Record ChunkHead(const CW8LevelSTS& sts) {
    const std::size_t at = sts.ChunkOffset(5);
    if (at == 0 || at + Head::kSize > sts.Image().size())
        return {};
    return {sts.Image().begin() + std::ptrdiff_t(at), sts.Image().begin() + std::ptrdiff_t(at + Head::kSize)};
}

} // namespace

// ---- the entry dialog's rules ----

MonGenForm::Flags MonGenForm::ReadFlags(const Record& record) {
    const std::int64_t bits = RecordView(record.data(), record.size()).GetInt(L::kFlags);
    // The values are matched to the members of Flags by position: defaultChance is declared last
    // there, so its bit comes last here despite its lower value. Reordering the struct would swap
    // boxes without a compile error.
    return {(bits & kFlag0) != 0, (bits & kFlag1) != 0, (bits & kFlag2) != 0,
            (bits & kFlag4) != 0, (bits & kFlag5) != 0, (bits & kFlagDefaultChance) != 0};
}

// Replaces the six boxed bits and keeps the rest. With 0x141 stored and flag1 alone ticked, 0x141
// & ~0x3F leaves 0x140, and the result is 0x142.
void MonGenForm::ApplyFlags(Record& record, const Flags& f) {
    // The bits without a box are the game's own: they stay as they were.
    constexpr std::int32_t kBoxed = kFlag0 | kFlag1 | kFlag2 | kFlagDefaultChance | kFlag4 | kFlag5;
    RecordView view(record.data(), record.size());
    const std::int32_t bits = (f.flag0 ? kFlag0 : 0) | (f.flag1 ? kFlag1 : 0) | (f.flag2 ? kFlag2 : 0) |
                              (f.defaultChance ? kFlagDefaultChance : 0) | (f.flag4 ? kFlag4 : 0) |
                              (f.flag5 ? kFlag5 : 0);
    view.SetInt(L::kFlags, (std::int32_t(view.GetInt(L::kFlags)) & ~kBoxed) | bits);
}

// The name is compared as it would be stored, in the ANSI code page, so one that cannot be
// converted is refused. It must be shorter than its field, not equal to it, which leaves room for
// a closing zero. A match at the record's own index is allowed; a new generator passes -1, so a
// match anywhere refuses it.
bool MonGenForm::CheckName(const CW8LevelSTS& sts, const std::wstring& name, std::int32_t index) {
    std::string narrow;
    if (name.empty() || !vl::WideToNarrowCp(name, vl::GetAnsiCodePage(), narrow) || narrow.empty() ||
        narrow.size() >= L::kName.size)
        return false;
    const int found = sts.FindMongenByName(narrow);
    return found < 0 || found == index;
}

std::wstring MonGenForm::NameMessage() {
    const std::wstring kind = GetEntityKindName(EntityKind(MongensPageController::kKind), false);
    return vl::FormatW(LoadResString(kIdsNameNotUnique), kind.c_str(), kind.c_str());
}

// Starts from zeros, so fields not set here stay 0. The name, encounter table and position are
// among them, and AddMazeEntities fills those in for each generator.
MonGenForm::Record MonGenForm::DefaultRecord() {
    Record record(L::kSize, 0);
    RecordView view(record.data(), record.size());
    record[0] = 3;
    view.SetInt(L::kEnabled, 1);
    view.SetInt(L::kFlags, kFlagDefaultChance);
    view.SetInt(L::kChance, 25);
    view.SetInt(L::kFrequency, 120);
    view.SetInt(L::kSh2, -1);
    view.SetFloat(L::kF1, 0.073341f, 0);
    view.SetFloat(L::kF1, 1.0f, 1);
    return record;
}

// ---- rows ----

W8PageRow MongensPageController::MakeRow(const CW8LevelSTS& sts, int index) {
    const std::size_t at = sts.MongenOffset(index);
    // Positions are stored multiplied by kStoredScale; the row shows them in unscaled units.
    const vl::Vec3 p = sts.GetVec3(at, L::kPosition) * (1.0f / kStoredScale);
    W8PageRow row;
    // The name must stay the first cell, because GetEntityName takes it from there. The position
    // is shown in the order x, z, y.
    row.cells = {vl::AnsiToWide(sts.GetName(at, L::kName)),
                 ::GetEntityName(int(sts.GetField(at, L::kEncounterTable)), kEntityEncounterTable),
                 std::to_wstring(sts.GetField(at, L::kFrequency)),
                 std::to_wstring(sts.GetField(at, L::kChance)),
                 vl::FormatW(L"{%.4f, %.4f, %.4f}", double(p.x), double(p.z), double(p.y))};
    row.image = kRowImage;
    // The generator's index, which FindRowByData looks for; a row number should not be used in its
    // place.
    row.data = index;
    return row;
}

// Selects every listed generator that uses the table, so with generators 1 and 4 on it both rows
// are selected. When there is none, the present selection is left alone.
void MongensPageController::SelectStartEntity(std::int32_t table) {
    const CW8LevelSTS& sts = m_editor.GetSTS();
    std::vector<int> rows;
    for (int i = 0; i < sts.MongenCount(); ++i)
        if (sts.GetField(sts.MongenOffset(i), L::kEncounterTable) == table)
            if (const int row = FindRowByData(i); row >= 0)
                rows.push_back(row);
    if (!rows.empty())
        OnListSelectionChanged(rows);
}

void MongensPageController::Fill() {
    const CW8LevelSTS& sts = m_editor.GetSTS();
    std::vector<W8PageRow> rows;
    for (int i = 0; i < sts.MongenCount(); ++i)
        rows.push_back(MakeRow(sts, i));
    // The rows go in before the monsters are filled, since FillMonsters finds the table through
    // the rows and their selection.
    ShowRows(std::move(rows), true);
    FillMonsters();
}

void MongensPageController::RefreshRow(std::int32_t index) {
    if (index >= 0 && index < m_editor.GetSTS().MongenCount())
        SetRow(FindRowByData(index), MakeRow(m_editor.GetSTS(), index));
}

// The selection has to be stored first, because FillMonsters reads it back.
void MongensPageController::OnListSelectionChanged(std::vector<int> rows) {
    SetSelectedRows(std::move(rows));
    FillMonsters();
    RequestSelectionSync();
}

// A negative index, or one without a row, clears the selection. Going through
// OnListSelectionChanged keeps the monster list in step.
void MongensPageController::SelectEntity(std::int32_t index, int kind, int, int) {
    (void)kind;
    const int row = index < 0 ? -1 : FindRowByData(index);
    OnListSelectionChanged(row < 0 ? std::vector<int>{} : std::vector<int>{row});
}

// Only the first selected row counts. A row whose index is past the end of the file gives 0, as
// does an empty selection, so 0 alone does not tell whether a generator is selected.
std::int32_t MongensPageController::SelectedTable() const {
    const CW8LevelSTS& sts = m_editor.GetSTS();
    if (SelectedRows().empty())
        return 0;
    const std::int32_t index = Rows()[std::size_t(SelectedRows().front())].data;
    return index < sts.MongenCount() ? std::int32_t(sts.GetField(sts.MongenOffset(index), L::kEncounterTable))
                                     : 0;
}

void MongensPageController::FillMonsters() {
    m_monsterRows.clear();
    CW8GameStore* store = m_editor.GetGameStore();
    // The selection is tested here because SelectedTable returns 0 without one, and 0 would pass
    // the range check below and list the monsters of table 0.
    if (!SelectedRows().empty() && store) {
        const int table = SelectedTable();
        // The set lists a monster once however many entries name it, in ascending order: entries
        // 12, 5, 12 give rows 5 and 12.
        std::set<int> monsters;
        // A generator can name a table the game data does not have; its monster list is then
        // empty.
        if (table >= 0 && table < store->GetCount(W8Database::EncounterTables)) {
            const W8EncounterTable encounters(store->GetW8EncounterTable(table),
                                              store->GetRecordLength(W8Database::EncounterTables, table),
                                              false);
            for (int i = 0; i < encounters.GetEntryCount(); ++i)
                monsters.insert(encounters.GetMonster(i));
        }
        for (int monster : monsters) {
            W8PageRow row;
            row.cells = {::GetEntityName(monster, kEntityMonster)};
            row.image = kPossibleMonsterImage;
            row.data = monster;
            m_monsterRows.push_back(std::move(row));
        }
    }
    // Sent even when the list is empty, so that the monsters of the previous selection do not stay
    // on view.
    NotifyRowsChanged();
}

void MongensPageController::RefreshPossibleMonsters() {
    FillMonsters();
}

// ---- general parameters ----

std::uint8_t* MongensPageController::LevelRecord() const {
    // Null without a store, for a location outside the level database, or for a record under
    // kLevelRecordSize bytes. The length check is what lets callers view that many bytes without
    // reading past the end.
    CW8GameStore* store = m_editor.GetGameStore();
    const int location = m_editor.GetLocation();
    if (!store || location < 0 || location >= store->GetCount(W8Database::Levels) ||
        store->GetRecordLength(W8Database::Levels, location) < kLevelRecordSize)
        return nullptr;
    return store->GetW8LevelInfo(location);
}

// Returns 0 when there is no chunk head, which looks the same as a stored 0.
std::int64_t MongensPageController::GetHeadValue(MongenHeadField field) const {
    const Record head = ChunkHead(m_editor.GetSTS());
    const HeadField f = HeadFieldOf(field);
    return head.empty() ? 0 : RecordView(head.data(), head.size()).GetInt(*f.field, f.element);
}

void MongensPageController::SetHeadValue(MongenHeadField field, std::int64_t value) {
    Record head = ChunkHead(m_editor.GetSTS());
    if (head.empty())
        return;
    const HeadField f = HeadFieldOf(field);
    RecordView(head.data(), head.size()).SetInt(*f.field, value, f.element);
    // A typed value changes the file outside any step, as every key does; the history records the
    // changes as one step when the next one opens, and the mark tells the window now.
    if (m_editor.GetSTS().SetMongenChunkHead(head))
        m_editor.SetModified(true);
}

double MongensPageController::GetLevelValue(MongenLevelField field) const {
    const std::uint8_t* record = LevelRecord();
    // The enum value is the index into kLevelFields, so both must keep the same order: MaxLimit is
    // 1 and picks the field at offset 60.
    const RecordField& f = kLevelFields[int(field)];
    if (!record)
        return 0;
    const RecordView view(record, kLevelRecordSize);
    return f.kind == RecordFieldKind::F32 ? double(view.GetFloat(f)) : double(view.GetInt(f));
}

void MongensPageController::SetLevelValue(MongenLevelField field, double value) {
    std::uint8_t* stored = LevelRecord();
    if (!stored)
        return;
    // The store's own record is edited, so a refill of the page never loses what was typed.
    Record record(stored, stored + kLevelRecordSize);
    RecordView view(record.data(), record.size());
    const RecordField& f = kLevelFields[int(field)];
    // Integer fields drop the fraction of the typed value, so 7.9 is stored as 7.
    if (f.kind == RecordFieldKind::F32)
        view.SetFloat(f, float(value));
    else
        view.SetInt(f, std::int64_t(value));
    if (!m_editor.GetGameStore()->SetRecord(W8Database::Levels, m_editor.GetLocation(), record.data(),
                                            record.size()))
        return;
    m_levelChanged = true;
    // The chunk head holds its own copies of these two values. Both are rewritten from the edited
    // record whichever one changed, so the two places agree afterwards; a file without a chunk
    // head gets only the level record's change.
    if (field == MongenLevelField::MaxLimit || field == MongenLevelField::LifeSpan) {
        Record head = ChunkHead(m_editor.GetSTS());
        if (!head.empty()) {
            RecordView h(head.data(), head.size());
            h.SetInt(Head::kMaxSpawnedGroups, view.GetInt(kLevelFields[int(MongenLevelField::MaxLimit)]));
            h.SetInt(Head::kLifeSpan, view.GetInt(kLevelFields[int(MongenLevelField::LifeSpan)]));
            m_editor.GetSTS().SetMongenChunkHead(head);
        }
    }
    // The location's record is the page's own data, saved beside the level files: no history holds it.
    m_editor.SetModified(true);
}

bool MongensPageController::SavePageData() {
    // Nothing is pending, so the save succeeds without touching the store.
    if (!m_levelChanged)
        return true;
    CW8GameStore* store = m_editor.GetGameStore();
    if (!store || !store->WriteW8LevelInfo()) {
        // The change stays pending: the next save writes it again.
        m_editor.ShowMessage(LoadResString(kIdsLevelInfoNotWritten), vl::kMbIconError);
        return false;
    }
    m_levelChanged = false;
    return true;
}

// ---- moves ----

std::wstring MongensPageController::GetEntityName(std::int32_t index, int kind) const {
    (void)kind;
    const CW8LevelSTS& sts = m_editor.GetSTS();
    return index >= 0 && index < sts.MongenCount() ? FirstCell(MakeRow(sts, index)) : std::wstring();
}

int MongensPageController::GetTransformCaps(std::int32_t index) const {
    (void)index;
    // Moving is the only transform offered, matching BeginTransform, which opens nothing for other
    // modes.
    return kCapMoveVertical | kCapMoveHorizontal | kCapFloor;
}

// Returned in stored units, unlike the position in the row, which MakeRow scales down. An index
// out of range gives the origin.
vl::Vec3 MongensPageController::GetEntityPosition(std::int32_t index) const {
    const CW8LevelSTS& sts = m_editor.GetSTS();
    if (index < 0 || index >= sts.MongenCount())
        return {};
    return sts.GetVec3(sts.MongenOffset(index), L::kPosition);
}

void MongensPageController::BeginTransform(int mode) {
    // An edit still pending is closed first, so that it does not become part of the move.
    m_editor.CommitPendingEdit();
    if (mode == kTransformMove)
        BeginEntityTransform(UndoOpForTransformMode(mode), true);
}

void MongensPageController::MoveSelection(vl::Vec3 delta) {
    TransformEntity([&](std::int32_t generator) { return m_editor.GetSTS().MoveMongen(generator, delta); },
                    true);
}

// ---- commands ----

bool MongensPageController::ModifyGenerator(int row) {
    // Without an edit callback the lambda returns false, which counts as a cancelled dialog.
    if (!ModifyRow<GeneratorTraits>(
            row, [&](Record& record, std::int32_t index) { return m_edit && m_edit(record, index); },
            [](CW8LevelSTS& sts, std::int32_t index, const Record& record) {
                return sts.SetMongen(index, record);
            }))
        return false;
    // The dialog may have chosen another encounter table, so the possible monsters are listed
    // again.
    FillMonsters();
    return true;
}

std::int32_t MongensPageController::CopyGenerator(int location, std::int32_t index, bool withDialog) {
    if (index < 0)
        return -1;
    m_editor.CommitPendingEdit();
    CW8LevelSTS read;
    const CW8LevelSTS* source = GeneratorTraits::Source(m_editor, location, read);
    Record record;
    if (!source || !GeneratorTraits::Read(*source, index, record)) {
        // An index past the end of a readable source fails without a message; a missing source or
        // an entry that cannot be read is reported.
        if (!source || index < source->MongenCount())
            m_editor.ShowMessage(LoadResString(kIdsMongensPageControllerSourceUnreadable),
                                 vl::kMbIconWarning);
        return -1;
    }
    // The dialog gets -1 because the copy has no index yet, so its name is checked against all
    // generators, the one it was copied from included.
    if (withDialog && (!m_edit || !m_edit(record, -1)))
        return -1;
    return AddGenerator(record);
}

std::int32_t MongensPageController::AddGenerator(Record record) {
    CW8LevelSTS& sts = m_editor.GetSTS();
    // The name is settled before the command opens, so a refused name leaves no step behind.
    if (!sts.MakeUniqueMongenName(record)) {
        m_editor.ShowMessage(
            vl::FormatW(LoadResString(kIdsNameCannotRise),
                        vl::AnsiToWide(RecordView(record.data(), record.size()).GetNarrow(L::kName)).c_str()),
            vl::kMbIconWarning);
        return -1;
    }
    // Appending at the end leaves the indices of the existing generators, and the rows that refer
    // to them, as they are.
    const std::int32_t at = sts.MongenCount();
    Command command(*this, kOpAddition, at, kKind);
    if (!command.IsOpen() || !sts.InsertMongen(at, record))
        return -1;
    return command.Done(Change::Inserted) ? at : -1;
}

std::int32_t MongensPageController::AddGeneratorFromPicker() {
    m_editor.CommitPendingEdit();
    int location = m_editor.GetLocation();
    // The picker starts at the first selected generator, or at -1 without a selection, and
    // overwrites both values with its choice. CopyGenerator rejects an index that is still
    // negative.
    std::int32_t index = SelectedRows().empty() ? -1 : Rows()[std::size_t(SelectedRows().front())].data;
    if (!m_pick || !m_pick(location, index))
        return -1;
    return CopyGenerator(location, index, true);
}

void MongensPageController::PasteFromClipboard() {
    // The old selection is dropped only when there is something to paste.
    if (!CopiedIndices().empty())
        OnListSelectionChanged({});
    // Each copy goes through AddGenerator and so gets a unique name, even when pasted beside its
    // source.
    PasteCopies<GeneratorTraits>([this](Record& record) { AddGenerator(std::move(record)); },
                                 LoadResString(kIdsMongensPageControllerSourceUnreadable));
}

int MongensPageController::DeleteSelectedGenerators(bool ask) {
    return DeleteSelectedEntities(ask, [&](std::int32_t index) {
        return DeleteEntityStep(index, [&] { return m_editor.GetSTS().DeleteMongen(index); });
    });
}

void MongensPageController::DeleteSelection() {
    DeleteSelectedGenerators(true);
}

// ---- maze population ----

std::int32_t MongensPageController::AddMazeEntities(CW8LocationMazeGen& maze) {
    m_editor.CommitPendingEdit();
    const W8LocMazeGenInfo& info = maze.m_locInfo;
    // Checked before the command opens, so a maze without generators makes no step.
    if (info.nMonsterGenerators <= 0)
        return -1;
    CW8GameStore* store = m_editor.GetGameStore();
    const int tables = store ? store->GetCount(W8Database::EncounterTables) : 0;
    CW8LevelSTS& sts = m_editor.GetSTS();
    // One command spans the whole loop, so all the generators of a maze are undone together.
    Command command(*this, kOpMassiveChange, -1, kKind);
    if (!command.IsOpen())
        return -1;
    command.KeepStatusLine();
    Record record = MonGenForm::DefaultRecord();
    // Shared by all draws, so tables rejected for one generator still count for the next. The set
    // can only reach the full count when no table suits.
    std::set<int> unsuitable;
    for (int k = 0; k < info.nMonsterGenerators && tables > 0 && int(unsuitable.size()) < tables; ++k) {
        // A table suits when at least one of its entries has a level within the limits, both
        // included. For limits 3 to 5, a table with levels 1 and 4 suits, and one with levels 2
        // and 8 does not.
        const int chosen = DrawSuitableRecord(maze, tables, unsuitable, [&](int d) {
            const W8EncounterTable table(store->GetW8EncounterTable(d),
                                         store->GetRecordLength(W8Database::EncounterTables, d), false);
            for (int i = 0; i < table.GetEntryCount(); ++i)
                if (table.GetLevel(i) >= info.nMonsterLevelMin && table.GetLevel(i) <= info.nMonsterLevelMax)
                    return true;
            return false;
        });
        if (chosen < 0)
            break;
        vl::Vec3 point;
        // Without a position only this generator is skipped, and its number goes unused: if k = 2
        // fails, the names carry 0, 1 and 3.
        if (maze.GetFeaturePosition(MAZE_FEATURE_MONSTER, 0, 2, 0.0f, point) == 0)
            continue;
        // The same record serves every generator; name, table and position are overwritten each
        // time, and the rest keeps its defaults.
        RecordView view(record.data(), record.size());
        view.SetNarrow(L::kName, maze.MakeObjectName("MazeMonGen", k));
        view.SetInt(L::kEncounterTable, chosen);
        // The maze gives unscaled units, while the file stores scaled ones.
        const vl::Vec3 stored = point * kStoredScale;
        for (int axis = 0; axis < 3; ++axis)
            view.SetFloat(L::kPosition, (&stored.x)[axis], axis);
        if (!sts.InsertMongen(sts.MongenCount(), record))
            break;
    }
    EndMassiveChange(command);
    return -1;
}

// ---- undo ----

void MongensPageController::AfterReplay(bool undo, const W8LocationUndoStep& step) {
    // The replay comes first, since it can change the generators and rows from which the monster
    // list is made.
    ReplayListStep(undo, step);
    FillMonsters();
}

void MongensPageController::UndoStep(const W8LocationUndoStep& step) {
    AfterReplay(true, step);
}

void MongensPageController::RedoStep(const W8LocationUndoStep& step) {
    AfterReplay(false, step);
}
