/*
 * Lists a location's triggers and carries out their adding, editing, pasting, deleting and moving
 * in step with the PVL and STS. Rows carry the trigger's PVL index as their data, and methods that
 * take a row turn it into that index before reading. Edits are made on a W8LocationTrigger copy,
 * which reaches the level data only through AddTrigger or StoreModifiedTrigger. Planar triggers
 * need extra care throughout, because their faces are kept under a planar ordinal that is separate
 * from the trigger index. Commands that can open a dialog or store a change commit the editor's
 * pending edit first.
 */
#include "w8/location/entity_pages/W8LocationTriggersPage.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/FacingText.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/entity_pages/FaceBufferPlane.h"
#include "w8/location/entity_pages/ListPageTraits.h"

#include <algorithm>
#include <cstring>

namespace {

// Compared both with a trigger's GetKind() and with the kind passed to AddNewTrigger, so the two
// must share this value.
constexpr int kTriggerKindSound = 3;
constexpr std::int32_t kTeleporterType = 52;

// Adapts triggers to the list helpers shared by the entity pages: Read supplies the
// trigger-specific step, while Source, used by LoadTrigger, is inherited. PasteCopies takes the
// struct as its template argument.
struct TriggerTraits : W8PvlListTraits {
    using Record = W8LocationTrigger;
    static bool Read(const File& pvl, std::int32_t index, Record& trigger) {
        std::size_t size = 0;
        const std::uint8_t* block = pvl.GetTrigger(index, &size);
        // A missing block and a block that does not parse both give false, so callers need a
        // single check.
        return block && trigger.ParseCopy(block, size) != 0;
    }
};

} // namespace

// A row outside the list gives -1 instead of reading past the end; callers pass that on as "no
// trigger".
std::int32_t W8LocationTriggersPage::RowData(int row) const {
    return row >= 0 && std::size_t(row) < Rows().size() ? Rows()[std::size_t(row)].data : -1;
}

bool W8LocationTriggersPage::ReadTrigger(std::int32_t index, W8LocationTrigger& trigger) const {
    return TriggerTraits::Read(const_cast<ILocationEditor&>(m_editor).GetPVL(), index, trigger);
}

bool W8LocationTriggersPage::IsPlanar(const W8LocationTrigger& trigger) {
    return trigger.GetShapeType() == kTriggerPlane;
}

// ---- rows ----

W8PageRow W8LocationTriggersPage::MakeRow(std::int32_t index) const {
    W8PageRow row;
    row.data = index;
    W8LocationTrigger trigger;
    // An unreadable trigger still gets a row holding its index but no cells, so Fill yields one
    // row per PVL entry.
    if (!ReadTrigger(index, trigger))
        return row;
    row.image = trigger.GetImageIndex();
    // The variable texts are read only from triggers that are not sound triggers; a sound trigger
    // shows empty cells there.
    const bool common = trigger.GetKind() != kTriggerKindSound;
    const CW8LevelSTS& sts = const_cast<ILocationEditor&>(m_editor).GetSTS();
    TriggerDescriptionContext context;
    // The lambda holds the STS by reference, so the context must not outlive this call.
    context.stateLootEntry = [&sts](const std::string& name, std::string& loot) {
        return sts.FindObjectEntry(name, loot);
    };
    context.entityName = [](int entity, int kind) { return ::GetEntityName(entity, EntityKind(kind)); };
    std::wstring orientation;
    // Only the sphere shape gets an orientation text, measured against the +Z direction; for other
    // shapes the cell stays empty.
    if (trigger.GetShapeType() == kTriggerSphere) {
        const W8Placement sphere = trigger.GetSphere();
        orientation = DirectionToYawPitch(sphere.vRAxis, sphere.fRAngle, {0, 0, 1});
    }
    // The order of these eight cells is the column order, so a cell without a value is left as an
    // empty string rather than dropped.
    row.cells = {
        vl::AnsiToWide(trigger.GetName()),
        trigger.GetTypeText(),
        trigger.GetDescription(context),
        trigger.GetShapeText(),
        orientation,
        common ? vl::AnsiToWide(trigger.GetText(W8TriggerLayout::kAffectedVariables)) : std::wstring(),
        common ? vl::AnsiToWide(trigger.GetText(W8TriggerLayout::kExpectedVariables)) : std::wstring(),
        trigger.FormatPosition()};
    return row;
}

void W8LocationTriggersPage::Fill() {
    const std::int32_t count = m_editor.GetPVL().Triggers().count;
    std::vector<W8PageRow> rows;
    // The clamp matters because a negative count cast to size_t would ask for a huge reservation;
    // the loop below simply does not run for one.
    rows.reserve(std::size_t(std::max(count, 0)));
    for (std::int32_t i = 0; i < count; ++i)
        rows.push_back(MakeRow(i));
    ShowRowsAtStart(std::move(rows));
}

void W8LocationTriggersPage::RefreshRow(std::int32_t index) {
    // An index that has no row is ignored.
    if (const int row = FindRowByData(index); row >= 0)
        SetRow(row, MakeRow(index));
}

// ---- transforms ----

std::wstring W8LocationTriggersPage::GetEntityName(std::int32_t index, int kind) const {
    (void)kind;
    W8LocationTrigger trigger;
    return ReadTrigger(index, trigger) ? vl::AnsiToWide(trigger.GetName()) : std::wstring();
}

// Several selected rows allow moving only, whatever their shapes. For a single one the shape
// decides: a sphere trigger can be turned and given a radius, a plane turned but not resized, a
// sound sphere resized but not turned, and a sound box turned and scaled. An unreadable trigger or
// unknown shape allows nothing.
int W8LocationTriggersPage::GetTransformCaps(std::int32_t index) const {
    if (SelectedRows().size() > 1)
        return kCapMoveVertical | kCapMoveHorizontal | kCapFloor;
    W8LocationTrigger trigger;
    if (!ReadTrigger(index, trigger))
        return 0;
    constexpr int kRotate = kCapRotateX | kCapRotateY | kCapRotateZ;
    constexpr int kMove = kCapMoveVertical | kCapMoveHorizontal | kCapFloor;
    switch (trigger.GetShapeType()) {
    case kTriggerSphere:
        return kMove | kCapResetRotation | kCapRadius | kRotate;
    case kTriggerPlane:
        return kMove | kRotate;
    case kTriggerSoundSphere:
        return kMove | kCapRadius;
    case kTriggerSoundBox:
        return kMove | kCapResetRotation | kCapScale | kRotate;
    default:
        return 0;
    }
}

vl::Vec3 W8LocationTriggersPage::GetEntityPosition(std::int32_t index) const {
    W8LocationTrigger trigger;
    return ReadTrigger(index, trigger) ? trigger.GetPosition() : vl::Vec3{};
}

vl::Vec3 W8LocationTriggersPage::GetEntityScale(std::int32_t index) const {
    W8LocationTrigger trigger;
    // The fallback is 1, 1, 1 rather than zero, so a missing trigger reads as unscaled.
    return index >= 0 && ReadTrigger(index, trigger) ? trigger.GetScale() : vl::Vec3{1, 1, 1};
}

void W8LocationTriggersPage::BeginTransform(int mode) {
    BeginEntityTransform(UndoOpForTransformModeWithData(mode));
}

void W8LocationTriggersPage::MoveSelection(vl::Vec3 delta) {
    MoveSelectedEntities([&](std::int32_t index) { return m_editor.GetPVL().MoveTrigger(index, delta); },
                         true);
}

void W8LocationTriggersPage::RotateSelection(vl::Vec3 axis, float angle) {
    if (TransformedEntity() < 0 || SelectedRows().empty())
        return;
    // Turns the first selected trigger only; GetTransformCaps offers no rotation when several rows
    // are selected.
    const std::int32_t index = SelectedData().front();
    if (m_editor.GetPVL().RotateTrigger(index, axis, angle))
        ShowEntityEdit(index, false);
}

void W8LocationTriggersPage::ScaleSelection(vl::Vec3 scale) {
    const std::int32_t index = TransformedEntity();
    if (index >= 0 && m_editor.GetPVL().ScaleTrigger(index, scale))
        ShowEntityEdit(index, false);
}

void W8LocationTriggersPage::EndTransform(int mode) {
    (void)mode;
    // The callback tells the shared helper whether the transformed trigger has faces to bring up
    // to date. For a planar one it hands over the moved trigger and its planar ordinal; false
    // means there are no planar faces to treat.
    EndPlanarTransform([this](std::int32_t index, W8LocationTrigger& trigger, std::int32_t& owner) {
        if (!ReadTrigger(index, trigger) || !IsPlanar(trigger))
            return false;
        owner = m_editor.GetPVL().GetTriggerPlanarOrdinal(index);
        return true;
    });
}

// ---- adding and storing ----

bool W8LocationTriggersPage::LoadTrigger(int location, std::int32_t index, W8LocationTrigger& trigger) {
    // Gives Source room to load another location's file. The returned pointer may refer to it, so
    // it has to stay in scope until Read has filled the trigger.
    CW8LevelPVL read;
    const CW8LevelPVL* pvl = TriggerTraits::Source(m_editor, location, read);
    return pvl && TriggerTraits::Read(*pvl, index, trigger);
}

std::int32_t W8LocationTriggersPage::AddTrigger(const W8LocationTrigger& trigger) {
    CW8LevelPVL& pvl = m_editor.GetPVL();
    // The command opens before the insertion with the current count as the expected index: with 12
    // triggers, the new one is expected at 12. SetIndex below replaces this with the index
    // InsertTrigger really returned.
    Command command(*this, kOpAddition, pvl.Triggers().count, kKind);
    const std::int32_t index =
        command.IsOpen() ? pvl.InsertTrigger(-1, trigger, &m_editor.GetSTS(), m_editor.GetGameStore()) : -1;
    if (index < 0)
        return -1;
    const bool planar = IsPlanar(trigger);
    // Has to follow the insertion, since the planar ordinal is looked up by the new trigger's
    // index. A failure leaves before Done, so the step is not completed.
    if (planar && !AddPlanarFaces(trigger, pvl.GetTriggerPlanarOrdinal(index)))
        return -1;
    command.SetIndex(index);
    if (!command.Done(Change::None))
        return -1;
    m_editor.OnEntityInserted(index, kKind);
    // Taken before Fill replaces the rows. The new index is then added to it, so triggers added
    // one after another stay selected together unless the caller clears the selection first.
    std::vector<std::int32_t> selected = SelectedData();
    Fill();
    if (planar)
        NotifyPlanarFaces(kPlanarFacesAdded);
    selected.push_back(index);
    SelectRowsByData(selected);
    return index;
}

// Checks in order that the face buffer holds something, that it was filled in this location, and
// that its faces pass validation against the PVL. The first check that fails shows its own
// message, so callers just stop on false.
bool W8LocationTriggersPage::CheckFaceBuffer() const {
    const W8EntityClipboard& clipboard = GetW8EntityClipboard();
    if (clipboard.IsFaceBufferEmpty()) {
        m_editor.ShowMessage(LoadResString(kIdsFaceBufferEmpty), vl::kMbOk);
        return false;
    }
    if (clipboard.GetFaceBufferLocation() != m_editor.GetLocation()) {
        m_editor.ShowMessage(LoadResString(kIdsFaceBufferElsewhere), vl::kMbOk);
        return false;
    }
    ILocationEditor& editor = const_cast<ILocationEditor&>(m_editor);
    std::wstring error;
    if (clipboard.ValidateFaceBuffer(&editor.GetPVL(), editor.GetGameStore(), error))
        return true;
    editor.ShowMessage(error, vl::kMbOk);
    return false;
}

// Puts the buffer's plane into the caller's copy of a trigger, turning it into a planar one if
// needed. Nothing in the level changes until the caller stores that copy.
bool W8LocationTriggersPage::MatchFaceBuffer(W8LocationTrigger& trigger) {
    std::array<vl::Vec3, 4> corners{};
    if (!FaceBufferTriggerPlane(GetW8EntityClipboard(), m_editor.GetPVL(), m_editor.GetLocation(), corners)) {
        // No plane: nothing changes rather than a plane of zero corners.
        m_editor.ShowMessage(LoadResString(kIdsFaceBufferNoPlane), vl::kMbOk | vl::kMbIconWarning);
        return false;
    }
    // Read before SetShape, so that a trigger with a door part keeps one when its shape changes to
    // a plane.
    const bool door = trigger.DoorPart() != nullptr;
    if (!IsPlanar(trigger) && !trigger.SetShape(false, kTriggerPlane, door))
        return false;
    // Fetched only after the shape change, because the trigger may have had no plane part before
    // it.
    std::uint8_t* plane = trigger.PlanePart();
    if (!plane)
        return false;
    // The corners lie one after another as three 4-byte floats each, so corner 2 starts at byte 24
    // and the four take 48 bytes.
    for (std::size_t k = 0; k < 4; ++k)
        std::memcpy(plane + 12 * k, &corners[k], 12);
    return true;
}

// Runs from picker to dialog to insertion, and a cancel or failure at any stage returns -1 with no
// trigger added. The face buffer is checked first, so the user is not led through the dialogs only
// to be refused for an empty buffer.
std::int32_t W8LocationTriggersPage::AddNewTrigger(int row, int kind, bool fromFaceBuffer) {
    if (fromFaceBuffer && !CheckFaceBuffer())
        return -1;
    m_editor.CommitPendingEdit();
    const bool sound = kind == kTriggerKindSound;
    int location = m_editor.GetLocation();
    std::int32_t index = -1;
    const int pickKind = sound ? kW8KindSoundTrigger : kW8KindTrigger;
    // An index still negative after the picker returns true means a new trigger is wanted;
    // otherwise the picked one is copied from the picked location.
    if (!m_pickTrigger || !m_pickTrigger(pickKind, RowData(row), location, index))
        return -1;
    W8LocationTrigger trigger;
    if (index < 0) {
        if ((sound ? trigger.CreateNewSound() : trigger.CreateNew(false, kTriggerSphere, false)) == 0)
            return -1;
    } else if (!LoadTrigger(location, index, trigger)) {
        return -1;
    }
    if (!m_editTrigger || !m_editTrigger(trigger, -1))
        return -1;
    // Done after the dialog, so the buffer's plane wins over a shape chosen there. Sound triggers
    // skip it and keep their own shape.
    if (fromFaceBuffer && !sound && !MatchFaceBuffer(trigger))
        return -1;
    // AddTrigger keeps the existing selection, so it is cleared here to leave just the new trigger
    // selected.
    SetSelectedRows({});
    return AddTrigger(trigger);
}

bool W8LocationTriggersPage::StoreModifiedTrigger(std::int32_t index, const W8LocationTrigger& trigger) {
    m_editor.CommitPendingEdit();
    CW8LevelPVL& pvl = m_editor.GetPVL();
    // The stored version is read first because the shared helper must know whether the trigger was
    // planar before as well as whether it is now. A change from plane to sphere passes true and a
    // null trigger; the reverse passes false and the new trigger.
    W8LocationTrigger old;
    if (!ReadTrigger(index, old))
        return false;
    return StorePlanarEntity(
        index, IsPlanar(old), IsPlanar(trigger) ? &trigger : nullptr,
        [&] { return pvl.GetTriggerPlanarOrdinal(index); },
        [&] { return pvl.SetTrigger(index, trigger, &m_editor.GetSTS(), m_editor.GetGameStore()); });
}

bool W8LocationTriggersPage::ModifyTrigger(int row) {
    m_editor.CommitPendingEdit();
    const std::int32_t index = RowData(row);
    W8LocationTrigger trigger;
    // The chain stops at the first false, so cancelling the dialog drops the edited copy and
    // stores nothing.
    return index >= 0 && m_editTrigger && ReadTrigger(index, trigger) && m_editTrigger(trigger, index) &&
           StoreModifiedTrigger(index, trigger);
}

bool W8LocationTriggersPage::CanSetPlanarFromFaceBuffer(int row) const {
    W8LocationTrigger trigger;
    return ReadTrigger(RowData(row), trigger) && IsPlanar(trigger);
}

bool W8LocationTriggersPage::SetPlanarFromFaceBuffer(int row) {
    m_editor.CommitPendingEdit();
    W8LocationTrigger trigger;
    const std::int32_t index = RowData(row);
    // The row must already be planar, so MatchFaceBuffer replaces only the corners here. This
    // silent test comes before CheckFaceBuffer, which shows messages.
    return CanSetPlanarFromFaceBuffer(row) && CheckFaceBuffer() && ReadTrigger(index, trigger) &&
           MatchFaceBuffer(trigger) && StoreModifiedTrigger(index, trigger);
}

// ---- deleting and pasting ----

bool W8LocationTriggersPage::DeleteTrigger(std::int32_t index) {
    CW8LevelPVL& pvl = m_editor.GetPVL();
    W8LocationTrigger trigger;
    // The trigger is read before deletion because its shape, which decides whether faces must go
    // too, cannot be read afterwards.
    return ReadTrigger(index, trigger) &&
           DeletePlanarEntity(
               index, IsPlanar(trigger), [&] { return pvl.GetTriggerPlanarOrdinal(index); },
               [&] { return pvl.DeleteTrigger(index, &m_editor.GetSTS()); });
}

int W8LocationTriggersPage::DeleteSelectedTriggers(bool ask) {
    return DeleteSelectedEntities(
        ask, [this](std::int32_t index) { return DeleteTrigger(index); }, {},
        [this] { SetSelectedRows({}); });
}

void W8LocationTriggersPage::PasteFromClipboard() {
    m_editor.CommitPendingEdit();
    // Collected over the whole paste, so several refused names give one message at the end while
    // the other triggers are still added.
    bool nameFailed = false;
    PasteCopies<TriggerTraits>([&](W8LocationTrigger& trigger) {
        std::string name = trigger.GetName();
        // A name that cannot be raised to a free one is not pasted: two triggers of one name would
        // confuse the game.
        if (!m_editor.GetPVL().MakeUniqueTriggerName(name) || !trigger.SetName(name))
            nameFailed = true;
        else
            AddTrigger(trigger);
    });
    if (nameFailed)
        m_editor.ShowMessage(LoadResString(kIdsNonUniqueName), vl::kMbOk | vl::kMbIconWarning);
}

// ---- maze ----

std::int32_t W8LocationTriggersPage::AddMazeEntities(CW8LocationMazeGen& maze) {
    // Builds one sphere trigger of the teleporter type at the maze's entrance, names it after the
    // level and adds it through AddTrigger, so it gets the same undo step and selection as a
    // trigger added by hand.
    m_editor.CommitPendingEdit();
    W8LocationTrigger trigger;
    if (trigger.CreateNew(false, kTriggerSphere, false) == 0)
        return -1;
    trigger.SetI32(W8TriggerLayout::kType, kTeleporterType);
    // Half the passage width makes the sphere span the passage: a width of 4 gives a radius of 2.
    trigger.SetF32(W8TriggerLayout::kSphereRadius, maze.m_locInfo.fPassageWidth / 2);
    // The first opening of the border, north and south by columns, then west and east by rows; the
    // teleport faces into the maze.
    const std::int32_t width = maze.m_info.nWidth, height = maze.m_info.nHeight;
    constexpr float kPi = 3.1415927f;
    struct Exit {
        std::int32_t col, row, open;
        float angle;
    };
    // The order decides which opening wins when there are several. For a maze 3 wide and 2 high,
    // the list starts (0,0) north, (0,1) south, (1,0) north, (1,1) south, and the west and east
    // sides follow only after all columns.
    std::vector<Exit> candidates;
    for (std::int32_t x = 0; x < width; ++x) {
        candidates.push_back({x, 0, MAZE_OPEN_N, kPi});
        candidates.push_back({x, height - 1, MAZE_OPEN_S, 0});
    }
    for (std::int32_t y = 0; y < height; ++y) {
        candidates.push_back({0, y, MAZE_OPEN_W, kPi / 2});
        // The angle is three quarters of a turn, 3π/2.
        candidates.push_back({width - 1, y, MAZE_OPEN_E, 4.712389f});
    }
    W8Placement placement;
    bool found = false;
    // The cell value is a set of bits, so an opening is found by masking with the side's bit
    // rather than by comparing.
    for (const Exit& exit : candidates)
        if (maze.GetCell(exit.col, exit.row) & exit.open) {
            placement.vPos = maze.GetCellPosition(exit.col, exit.row, 0, 1, 0.0f);
            if (exit.angle != 0)
                placement.Rotate({0, 1, 0}, exit.angle, nullptr);
            found = true;
            break;
        }
    // With no border opening, the maze's own trigger feature gives the place; if there is none
    // either, the position is reset to the origin.
    if (!found && maze.GetFeaturePosition(MAZE_FEATURE_TRIGGER, 0, 1, 0.0f, placement.vPos) == 0)
        placement.vPos = {};
    trigger.SetSphere(placement);
    const char* code = GetLevelCode(m_editor.GetLocation());
    // A level without a code gives the plain name "01".
    std::string name = std::string(code ? code : "") + "01";
    bool free = trigger.SetName(name);
    // Raises the number until no trigger in the PVL has the name. The loop also ends when the name
    // cannot be set or raised further, and free is then false.
    while (free && m_editor.GetPVL().FindTriggerName(trigger.GetName(), -1, -1) >= 0)
        free = trigger.IncrementNameNumber();
    // Two triggers of one name would confuse the game.
    if (!free) {
        m_editor.ShowMessage(LoadResString(kIdsNonUniqueName), vl::kMbOk | vl::kMbIconWarning);
        return -1;
    }
    AddTrigger(trigger);
    return -1;
}

// ---- go to ----

std::vector<W8GoToEntry> W8LocationTriggersPage::EntitiesAffecting(int row) const {
    W8LocationTrigger trigger;
    if (!ReadTrigger(RowData(row), trigger))
        return {};
    // Works from the name alone: other entities refer to a trigger by its name, not by its index.
    return GoToEntitiesAffecting(const_cast<ILocationEditor&>(m_editor).GetPVL(), trigger.GetName());
}

std::vector<W8GoToEntry> W8LocationTriggersPage::EntitiesAffected(int row) const {
    W8LocationTrigger trigger;
    // The kind is tested before the affects-others byte, so that byte is not consulted for a sound
    // trigger.
    if (!ReadTrigger(RowData(row), trigger) || trigger.GetKind() == kTriggerKindSound ||
        trigger.GetU8(W8TriggerLayout::kAffectsOthers) == 0)
        return {};
    const std::string list = trigger.GetText(W8TriggerLayout::kAffectedEntities);
    // Going through a set drops repeated names and sorts them, so a name listed twice is looked up
    // once.
    const std::set<std::string> names = ParseNameList(list.c_str(), list.size());
    return GoToEntries(const_cast<ILocationEditor&>(m_editor).GetPVL(),
                       std::vector<std::string>(names.begin(), names.end()));
}
