/*
 * Keeps the lists of sky objects and celestial bodies in step with the editor's LVL data and
 * carries out edits on them and on the firmament. Sky object rows sit in the base class and body
 * rows in m_bodyRows; a row's data is the entry's index in the LVL, and m_activeKind decides which
 * list selection and transforms act on. Edits of the LVL entries pass CanEdit first, then change
 * the LVL, then refresh the row and the 3D view. Dialogs work on copies, and a Command is opened
 * only after they are accepted.
 */
#include "w8/location/entity_pages/SkyPageController.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "browsers/EntityPickerRows.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelLVL.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationClone.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/location/entity_pages/LocationObjectLoad.h"
#include "w8/models/TextureFileCopy.h"

#include <algorithm>
#include <set>

namespace {

constexpr int kAllFrames = -1;
constexpr int kLevelTextures = 10;

// Gives the const queries access to the LVL by casting away the const of the editor reference, so
// callers here should only read through the result.
CW8LevelLVL& Lvl(const ILocationEditor& editor) {
    return const_cast<ILocationEditor&>(editor).GetLVL();
}

// False for the firmament and for 0, the value m_activeKind starts with; neither has a list to
// index.
bool IsSkyList(int kind) {
    return kind == SkyPageController::kSkyObject || kind == SkyPageController::kCelestialBody;
}

} // namespace

// row.data is the index in the LVL list of that kind, which RowOf and DataOf translate to and from
// row numbers. The name must stay the first cell, because GetEntityName takes it from there.
W8PageRow SkyPageController::MakeRow(const W8LocationObject& entry, int kind, std::int32_t index) {
    W8PageRow row;
    row.data = index;
    row.image = kind == kSkyObject ? kSkyObjectImage : kCelestialBodyImage;
    row.cells = {vl::AnsiToWide(entry.GetName()), entry.FormatPosition()};
    return row;
}

std::vector<W8SkyEntry> SkyPageController::SkyChoices() {
    std::vector<W8SkyEntry> skies{{kW8TestLevel, BuildLevelFilePath(kW8TestLevel, true) + L".lvl"}};
    for (int level = 0; level < kW8LevelCount; ++level)
        if (GetLevelSkyIndex(level) >= 0)
            skies.push_back({level, BuildLevelFilePath(level, true) + L".lvl"});
    return skies;
}

// ---- state ----

std::wstring SkyPageController::SkyName() const {
    // A null name becomes an empty string, which HasSky reads as a location without a sky.
    const wchar_t* name = GetSkyName(GetLevelSkyIndex(m_editor.GetLocation()));
    return name ? name : L"";
}

// HasSky is tested first, so a location without a sky name is not reported as showing the default,
// whatever the LVL says.
bool SkyPageController::ShowsGlobalDefault() {
    return HasSky() && m_editor.GetLVL().IsFallbackSky();
}

// The size test also refuses an LVL without a firmament block, even when the location has a sky
// name.
bool SkyPageController::CanEdit() {
    CW8LevelLVL& lvl = m_editor.GetLVL();
    return HasSky() && lvl.FirmamentSize() > 0 && !lvl.IsFallbackSky();
}

std::wstring SkyPageController::LocalSkyText() const {
    return HasSky() ? SkyName() : LoadResString(kIdsNotAvailable);
}

std::wstring SkyPageController::CurrentSkyText() {
    if (!HasSky())
        return LoadResString(kIdsNoSky);
    CW8LevelLVL& lvl = m_editor.GetLVL();
    // The path follows the level id of the loaded LVL, not the editor's location.
    return vl::FormatW(LoadResString(lvl.IsFallbackSky() ? kIdsGlobalSky : kIdsLocalSky),
                       BuildLevelFilePath(lvl.GetLevelId(), true).c_str());
}

bool SkyPageController::CheckEditable() {
    if (CanEdit())
        return true;
    if (ShowsGlobalDefault())
        m_editor.ShowMessage(LoadResString(kIdsCreateLocalFirst), vl::kMbIconInformation);
    return false;
}

// ---- rows ----

void SkyPageController::UpdateContents() {
    // A hidden page returns before DoneReload, so the reload request survives until the page is
    // visible.
    if (!IsVisible() || !NeedsReload())
        return;
    DoneReload();
    Fill();
}

void SkyPageController::Fill() {
    CW8LevelLVL& lvl = m_editor.GetLVL();
    auto rowsOf = [&lvl](int kind) {
        std::vector<W8PageRow> rows;
        // Without a firmament block the loop ends before GetObjectCount is asked, and both lists
        // stay empty.
        for (int i = 0; lvl.FirmamentSize() > 0 && i < lvl.GetObjectCount(kind); ++i) {
            W8LocationObject entry;
            // An entry that cannot be read still gets a blank row with its index, so later rows
            // keep their places.
            rows.push_back(lvl.GetObject(kind, i, entry) ? MakeRow(entry, kind, i) : W8PageRow{{}, -1, i});
        }
        return rows;
    };
    m_bodyRows = rowsOf(kCelestialBody);
    m_selectedBodies = m_bodyRows.empty() ? std::vector<int>{} : std::vector<int>{0};
    std::vector<W8PageRow> objects = rowsOf(kSkyObject);
    // Taken before the move below, after which objects can no longer be asked.
    const bool any = !objects.empty();
    SetRows(std::move(objects));
    if (any)
        SetSelectedRows({0});
}

// Finds the row by its data, not its position; -1 when no row carries the index.
int SkyPageController::RowOf(int kind, std::int32_t index) const {
    if (kind == kSkyObject)
        return FindRowByData(index);
    for (std::size_t row = 0; row < m_bodyRows.size(); ++row)
        if (m_bodyRows[row].data == index)
            return int(row);
    return -1;
}

// The inverse of RowOf. A row outside the list gives -1, so with three rows, row 3 and row -1 both
// do. Kinds other than kSkyObject fall through to the body rows, which is why callers also test
// IsSkyList.
std::int32_t SkyPageController::DataOf(int kind, int row) const {
    const std::vector<W8PageRow>& rows = kind == kSkyObject ? Rows() : m_bodyRows;
    return row >= 0 && std::size_t(row) < rows.size() ? rows[std::size_t(row)].data : -1;
}

std::int32_t SkyPageController::ActiveIndex() const {
    const std::vector<int>& selected = m_activeKind == kSkyObject ? SelectedRows() : m_selectedBodies;
    // Only the first of several selected rows counts. The IsSkyList test keeps an active firmament
    // from picking up the body selection.
    return IsSkyList(m_activeKind) && !selected.empty() ? DataOf(m_activeKind, selected.front()) : -1;
}

// Reads the entry back from the LVL, so call it after the change has been made there. With moved
// set, the 3D view just gets the new position; otherwise it updates the whole entity.
void SkyPageController::RefreshRow(int kind, std::int32_t index, bool moved) {
    CW8LevelLVL& lvl = m_editor.GetLVL();
    W8LocationObject entry;
    const int row = RowOf(kind, index);
    if (row >= 0 && lvl.GetObject(kind, index, entry)) {
        if (kind == kSkyObject)
            SetRow(row, MakeRow(entry, kind, index));
        else {
            // Body rows are held outside the base class, so their change has to be announced here.
            m_bodyRows[std::size_t(row)] = MakeRow(entry, kind, index);
            NotifyRowsChanged();
        }
    }
    if (moved)
        m_editor.MoveEntityIn3D(index, kind, entry.GetPosition());
    else
        m_editor.UpdateEntityIn3D(index, kind);
    m_editor.Redraw3D();
}

// Forgets an open drag and refills the lists directly; unlike UpdateContents this depends on
// neither visibility nor a pending reload. The single redraw comes after the firmament and both
// layers are up to date.
void SkyPageController::ReplaySkyStep() {
    m_transformed = -1;
    Fill();
    NotifyRowsChanged();
    m_editor.UpdateEntityIn3D(0, kFirmament);
    for (int kind : {kSkyObject, kCelestialBody})
        m_editor.RebuildLayer(kind);
    m_editor.Redraw3D();
    RequestSelectionSync();
}

// ---- selection ----

void SkyPageController::OnListSelectionChanged(std::vector<int> rows) {
    // Set before the base class handles the rows, since SyncSelection reads the active kind.
    m_activeKind = kSkyObject;
    W8LocationPageController::OnListSelectionChanged(std::move(rows));
}

void SkyPageController::OnBodySelectionChanged(std::vector<int> rows) {
    m_activeKind = kCelestialBody;
    // Drops rows that do not exist: with three bodies, {-1, 1, 3} becomes {1}. If nothing is left,
    // the sync reports an empty selection.
    std::erase_if(rows, [this](int row) { return row < 0 || std::size_t(row) >= m_bodyRows.size(); });
    m_selectedBodies = std::move(rows);
    RequestSelectionSync();
}

void SkyPageController::ActivateKind(int kind) {
    const std::vector<W8PageRow>& rows = kind == kSkyObject ? Rows() : m_bodyRows;
    // An empty list does not take over, so the kind active before stays active.
    if (!IsSkyList(kind) || rows.empty())
        return;
    m_activeKind = kind;
    RequestSelectionSync();
}

void SkyPageController::SyncSelection() {
    ClearSyncPending();
    // The firmament has no row and uses the fixed index 0; for the lists, -1 turns into an empty
    // selection below.
    const std::int32_t index = m_activeKind == kFirmament ? 0 : ActiveIndex();
    m_editor.SetSelectionFromPage(index >= 0 ? std::vector<std::int32_t>{index} : std::vector<std::int32_t>{},
                                  m_activeKind, -1, -1);
}

// The kind becomes active even when no row matches; the list selection is then empty. For the
// firmament only the kind changes, and the two face arguments are not used.
void SkyPageController::SelectEntity(std::int32_t index, int kind, int, int) {
    m_activeKind = kind;
    if (kind == kSkyObject)
        SelectRowsByData(index >= 0 ? std::vector<std::int32_t>{index} : std::vector<std::int32_t>{});
    else if (kind == kCelestialBody) {
        const int row = RowOf(kind, index);
        OnBodySelectionChanged(row >= 0 ? std::vector<int>{row} : std::vector<int>{});
    }
}

// Both list selections stay as they are, so ActivateKind can return to them later.
void SkyPageController::SelectFirmament() {
    m_activeKind = kFirmament;
    m_editor.SetSelectionFromPage({0}, kFirmament, -1, -1);
}

std::wstring SkyPageController::GetEntityName(std::int32_t index, int kind) const {
    // The firmament is not an entry that GetObject is asked for, so the name of its kind stands in
    // for its own.
    if (kind == kFirmament)
        return GetEntityKindName(EntityKind(kFirmament), false);
    CW8LevelLVL& lvl = Lvl(m_editor);
    W8LocationObject entry;
    return IsSkyList(kind) && lvl.FirmamentSize() > 0 && lvl.GetObject(kind, index, entry)
               ? FirstCell(MakeRow(entry, kind, index))
               : std::wstring();
}

// ---- transforms ----

int SkyPageController::GetTransformCaps(std::int32_t index) const {
    // The stand-in default sky is not changed here (Create Local Sky first).
    if (index < 0 || !const_cast<SkyPageController*>(this)->CanEdit())
        return 0;
    // The answer depends on the active kind alone; the index only has to be non-negative.
    switch (m_activeKind) {
    case kFirmament:
        return kCapsFirmament;
    case kSkyObject:
        return kCapsSkyObject;
    case kCelestialBody:
        return kCapsCelestialBody;
    default:
        return 0;
    }
}

vl::Vec3 SkyPageController::GetSelectionPosition() const {
    W8LocationObject entry;
    const std::int32_t index = ActiveIndex();
    // ActiveIndex is -1 for the firmament too, so it reports the origin, as an empty selection
    // does.
    if (index < 0 || !Lvl(m_editor).GetObject(m_activeKind, index, entry))
        return {};
    return entry.GetPosition();
}

vl::Vec3 SkyPageController::GetEntityScale(std::int32_t index) const {
    CW8LevelLVL& lvl = Lvl(m_editor);
    // The firmament reports its extent rather than a factor. This must come before the IsSkyList
    // test, which would turn it away with the neutral scale.
    if (m_activeKind == kFirmament)
        return lvl.Firmament().GetExtent();
    W8LocationObject entry;
    if (!IsSkyList(m_activeKind) || !lvl.GetObject(m_activeKind, index, entry))
        return {1, 1, 1};
    return entry.GetFrameScale(kAllFrames);
}

void SkyPageController::MoveSelection(vl::Vec3 delta) {
    const std::int32_t index = ActiveIndex();
    if (index < 0 || !CanEdit() || !m_editor.GetLVL().MoveObject(m_activeKind, index, delta, kAllFrames))
        return;
    // Only sky objects take the short path of a pure move; a body is updated whole.
    RefreshRow(m_activeKind, index, m_activeKind == kSkyObject);
}

void SkyPageController::RotateSelection(vl::Vec3 axis, float angle) {
    const std::int32_t index = ActiveIndex();
    // Only sky objects turn; the shifts of their frames stay as they are.
    if (m_activeKind != kSkyObject || index < 0 || !CanEdit() ||
        !m_editor.GetLVL().RotateObject(kSkyObject, index, axis, angle, kAllFrames))
        return;
    // A turn is more than a new position, so the view has to update the whole object.
    RefreshRow(kSkyObject, index, false);
}

void SkyPageController::ScaleSelection(vl::Vec3 scale) {
    if (!CanEdit())
        return;
    // Handled ahead of ActiveIndex, which gives -1 for the firmament. It has no row, so the view
    // is updated directly instead of through RefreshRow.
    if (m_activeKind == kFirmament) {
        m_editor.GetLVL().ScaleFirmament(scale);
        m_editor.UpdateEntityIn3D(0, kFirmament);
        m_editor.Redraw3D();
        return;
    }
    const std::int32_t index = ActiveIndex();
    if (index >= 0 && m_editor.GetLVL().ScaleObject(m_activeKind, index, scale, kAllFrames))
        RefreshRow(m_activeKind, index, false);
}

// A drag is one step on the active entry.
void SkyPageController::BeginTransform(int mode) {
    // Commits a pending edit before the step opens, so it does not become part of the drag.
    m_editor.CommitPendingEdit();
    const std::int32_t index = m_activeKind == kFirmament ? 0 : ActiveIndex();
    // A non-negative m_transformed means a drag is already open, and a second begin is ignored.
    // The index is stored only once BeginUndoStep succeeds, so EndTransform does nothing for a
    // drag that was refused.
    if (m_transformed >= 0 || index < 0 || !CanEdit() ||
        !BeginUndoStep(UndoOpForTransformMode(mode), index, m_activeKind))
        return;
    m_transformed = index;
}

void SkyPageController::EndTransform(int mode) {
    if (m_transformed < 0)
        return;
    const std::int32_t index = m_transformed;
    // Cleared whether or not EndUndoStep reports a step, so the next drag can begin.
    m_transformed = -1;
    if (EndUndoStep())
        ShowStepText(UndoOpForTransformMode(mode), index);
}

void SkyPageController::DeleteSelection() {
    if (!IsSkyList(m_activeKind))
        return; // the firmament is never deleted
    const std::vector<int>& selected = m_activeKind == kSkyObject ? SelectedRows() : m_selectedBodies;
    if (!selected.empty())
        DeleteEntry(m_activeKind, selected.front(), true);
}

// ---- commands ----

bool SkyPageController::ModifyEntry(int kind, int row) {
    const std::int32_t index = DataOf(kind, row);
    if (index < 0 || !IsSkyList(kind) || !CheckEditable())
        return false;
    CW8LevelLVL& lvl = m_editor.GetLVL();
    W8LocationObject entry;
    if (!lvl.GetObject(kind, index, entry))
        return false;
    entry.RemoveUnusedMaterials();
    // The dialog changes only the local copy; a cancel leaves the LVL untouched and opens no
    // Command.
    if (!m_ask.editEntry || !m_ask.editEntry(entry, kind))
        return false;
    Command command(*this, kOpModification, index, kind);
    // The order matters: the LVL is replaced only under an open Command, and Done is called only
    // after the replacement worked.
    if (!command.IsOpen() || !lvl.ReplaceObject(kind, index, entry) || !command.Done(Change::None))
        return false;
    RefreshRow(kind, index, false);
    return true;
}

// Dynamic objects come from a PVL, sky entries from an LVL. For the level already open the
// editor's own data is read; another level is loaded from the store into a temporary, which fails
// without a store.
bool SkyPageController::LoadEntry(int level, std::int32_t index, int kind, W8LocationObject& entry) {
    CW8LevelLVL& lvl = m_editor.GetLVL();
    CW8GameStore* store = m_editor.GetGameStore();
    if (kind == kW8KindDynamicObject) {
        if (level == m_editor.GetLocation())
            return LoadLocationObject(kind, index, m_editor.GetPVL(), nullptr, nullptr, true, entry);
        CW8LevelPVL pvl;
        return store && pvl.Load(*store, level, kW8ReadLooseFirst) &&
               LoadLocationObject(kind, index, pvl, nullptr, nullptr, true, entry);
    }
    if (level == lvl.GetLevelId())
        return lvl.GetObject(kind, index, entry);
    CW8LevelLVL other;
    return store && other.Load(*store, level, kW8ReadLooseFirst) && other.GetObject(kind, index, entry);
}

// Returns the index of the new entry, or -1 when a question is cancelled or a step fails. The
// entry may come from another level or be a dynamic object, but it is edited and inserted as kind,
// not as chosenKind.
std::int32_t SkyPageController::AddEntry(int kind, int row) {
    if (!IsSkyList(kind) || !CheckEditable() || !m_ask.pickEntry)
        return -1;
    CW8LevelLVL& lvl = m_editor.GetLVL();
    const std::vector<W8PageRow>& rows = kind == kSkyObject ? Rows() : m_bodyRows;
    // Without a row the picker opens at the first entry; an empty list gives -1.
    const std::int32_t preselected = DataOf(kind, row < 0 && !rows.empty() ? 0 : row);
    int level = lvl.GetLevelId(), chosenKind = kind;
    std::int32_t index = preselected;
    if (!m_ask.pickEntry(kind, preselected, level, index, chosenKind) || index < 0)
        return -1;
    W8LocationObject entry;
    if (!LoadEntry(level, index, chosenKind, entry))
        return -1;
    CW8GameStore* store = m_editor.GetGameStore();
    // Done before the texture names are collected, so materials the entry does not use bring no
    // files along.
    entry.RemoveUnusedMaterials();
    if (chosenKind == kW8KindDynamicObject || level != lvl.GetLevelId()) {
        // A sky entry carries no trigger; its textures come along into this location's bitmaps.
        entry.SetTrigger(W8LocationTrigger());
        std::set<std::string> names;
        entry.CollectTextureNames(names);
        if (store && !names.empty())
            m_editor.GetPVL().CopyTextureFiles(*store, {kLevelTextures, BuildLevelBitmapsPath(level)}, names,
                                               false, true, nullptr);
    }
    if (!m_ask.editEntry || !m_ask.editEntry(entry, kind))
        return -1;
    // The index is unknown until InsertObject returns, so the Command opens with -1 and gets the
    // real one before Done.
    Command command(*this, kOpAddition, -1, kind);
    if (!command.IsOpen())
        return -1;
    const std::int32_t added = lvl.InsertObject(kind, entry);
    command.SetIndex(added);
    if (added < 0 || !command.Done(Change::None))
        return -1;
    W8PageRow newRow = MakeRow(entry, kind, added);
    if (kind == kSkyObject) {
        std::vector<W8PageRow> all = Rows();
        all.push_back(std::move(newRow));
        SetRows(std::move(all));
        // Selects the appended row through the handler, which also makes its kind the active one.
        OnListSelectionChanged({int(Rows().size()) - 1});
    } else {
        m_bodyRows.push_back(std::move(newRow));
        OnBodySelectionChanged({int(m_bodyRows.size()) - 1});
        NotifyRowsChanged();
    }
    m_editor.OnEntityInserted(added, kind);
    m_editor.Redraw3D();
    return added;
}

bool SkyPageController::DeleteEntry(int kind, int row, bool ask) {
    const std::int32_t index = DataOf(kind, row);
    if (index < 0 || !IsSkyList(kind) || !CheckEditable())
        return false;
    // Both No and Cancel stop the deletion.
    if (ask && m_editor.ShowMessage(vl::FormatW(LoadResString(kIdsConfirmDelete),
                                                GetEntityKindName(EntityKind(kind), false).c_str()),
                                    vl::kMbYesNoCancel) != vl::kIdYes)
        return false;
    Command command(*this, kOpDeletion, index, kind);
    if (!command.IsOpen() || !m_editor.GetLVL().DeleteObject(kind, index) || !command.Done(Change::None))
        return false;
    // Removes the row and closes the gap in the indices, as the LVL entries behind it move down by
    // one. Deleting index 1 from rows with data 0, 1, 2, 3 leaves 0, 2, 3, which becomes 0, 1, 2.
    auto shift = [index](std::vector<W8PageRow>& rows, int removed) {
        rows.erase(rows.begin() + removed);
        for (W8PageRow& r : rows)
            if (r.data > index)
                --r.data;
    };
    if (kind == kSkyObject) {
        std::vector<W8PageRow> all = Rows();
        shift(all, row);
        SetRows(std::move(all));
    } else {
        shift(m_bodyRows, row);
        // The stored row numbers no longer fit the shortened list.
        m_selectedBodies.clear();
        NotifyRowsChanged();
    }
    m_editor.OnEntityRemoved(index, kind, true);
    return true;
}

bool SkyPageController::ModifyFirmament() {
    if (!CheckEditable() || !m_ask.editFirmament)
        return false;
    CW8LevelLVL& lvl = m_editor.GetLVL();
    // The firmament block is the first FirmamentSize bytes of the LVL image. This copy shows
    // afterwards whether the dialog changed anything; an unchanged block returns false without
    // opening a Command.
    const std::vector<std::uint8_t> before(lvl.Image().begin(),
                                           lvl.Image().begin() + std::ptrdiff_t(lvl.FirmamentSize()));
    std::vector<std::uint8_t> block = before;
    if (!m_ask.editFirmament(block, BuildLevelBitmapsPath(lvl.GetLevelId())) || block == before)
        return false;
    Command command(*this, kOpModification, 0, kFirmament);
    if (!command.IsOpen() || !lvl.ReplaceFirmament(block) || !command.Done(Change::None))
        return false;
    m_editor.UpdateEntityIn3D(0, kFirmament);
    m_editor.Redraw3D();
    return true;
}

bool SkyPageController::CreateLocalSky() {
    CW8GameStore* store = m_editor.GetGameStore();
    if (!store || !ShowsGlobalDefault())
        return false;
    if (m_ask.localSkyNote)
        m_ask.localSkyNote();
    int source = kW8TestLevel;
    if (!m_ask.pickSky || !m_ask.pickSky(source))
        return false;
    const W8CloneResult result = CloneLocationSky(*store, m_editor.GetLocation(), source, m_editor.Asker());
    // Reports the outcome before result.ok is tested, so a failed copy is passed on too.
    if (m_ask.cloneDone)
        m_ask.cloneDone(result);
    if (!result.ok)
        return false;
    // The editor reads its new own sky file at once; the 3D view shows it again.
    m_editor.GetLVL().Load(*store, m_editor.GetLocation(), kW8ReadLooseFirst);
    for (int kind : {kFirmament, kSkyObject, kCelestialBody})
        m_editor.RebuildLayer(kind);
    m_activeKind = 0;
    // UpdateContents does nothing without this request; on a hidden page the request stays
    // pending.
    SetReload();
    UpdateContents();
    return true;
}
