/*
 * Keeps the list of a location's lights in step with the level's PVL data, the undo steps, the 3D
 * view and the terrain's baked colours. Each list row carries a light's index in its data field,
 * and the commands go from row to index to light, so an index must be read again after lights are
 * inserted or deleted. Edits run inside a Command: it must be open before the PVL changes and Done
 * afterwards, and then the relit meshes are reported and the frame selector is pointed at a row
 * again. A drag from the 3D view is different: BeginTransform keeps a copy of the light, the moves
 * change the stored light directly, and EndTransform relights once.
 */
#include "w8/location/entity_pages/W8LocationLightsPage.h"

#include "app/StringTable.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/levels/LevelHelpers.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/entity_pages/ListPageTraits.h"

#include <algorithm>
#include <cstring>

namespace {

// Change code sent to the Terrain page along with the indices of the meshes whose colours changed.
constexpr int kChangeRelit = 3;

std::wstring Vector(vl::Vec3 v) {
    return vl::FormatW(L"{%.4f, %.4f, %.4f}", double(v.x), double(v.y), double(v.z));
}

// Tells PasteCopies how to fetch a light by index from a PVL; Read reports whether the light was
// there to copy.
struct LightTraits : W8PvlListTraits {
    using Record = W8LocationLight;
    static bool Read(const File& pvl, std::int32_t index, Record& light) {
        return CopyFound(pvl.GetLight(index), light);
    }
};

} // namespace

// The name has to stay the first cell, because GetEntityName returns the first cell of this row.
W8PageRow W8LocationLightsPage::MakeRow(const W8LocationLight& light, std::int32_t index) {
    const std::wstring yes = LoadResString(kIdsYes);
    const vl::Vec3 at = light.GetFramePosition(-1);
    W8PageRow row;
    // The position is shown with y and z exchanged: a light stored at (1, 2, 3) reads {1.0000,
    // 3.0000, 2.0000}. Frame -1 asks for the light's position as a whole, not that of one
    // animation frame.
    row.cells = {vl::AnsiToWide(light.GetName()),
                 Vector(light.GetColour()),
                 light.GetInitiallyActive() ? yes : L"",
                 light.GetDynamic() ? yes : L"",
                 light.GetFlags() & W8LightLayout::kFlagAnimated ? yes : L"",
                 vl::FormatW(L"%g", double(light.GetIntensity())),
                 vl::FormatW(L"%g", double(light.GetRadius())),
                 Vector({at.x, at.z, at.y})};
    row.image = kRowImage;
    row.data = index;
    return row;
}

// ---- the list ----

void W8LocationLightsPage::Fill() {
    const std::vector<W8LocationLight>& lights = m_editor.GetPVL().Lights();
    std::vector<W8PageRow> rows;
    rows.reserve(lights.size());
    for (std::size_t i = 0; i < lights.size(); ++i)
        rows.push_back(MakeRow(lights[i], std::int32_t(i)));
    ShowRows(std::move(rows));
}

void W8LocationLightsPage::RefreshRow(std::int32_t index) {
    // An index without a light leaves the list as it is.
    if (const W8LocationLight* light = m_editor.GetPVL().GetLight(index))
        SetRow(FindRowByData(index), MakeRow(*light, index));
}

std::wstring W8LocationLightsPage::CountText() const {
    return std::to_wstring(Rows().size());
}

// The base class changes the selection first, since the selector is then pointed at whatever row
// ended up selected.
void W8LocationLightsPage::SelectEntity(std::int32_t index, int kind, int firstFace, int endFace) {
    W8LocationPageController::SelectEntity(index, kind, firstFace, endFace);
    SelectFrameLight(SelectedRows().empty() ? -1 : SelectedRows().front());
}

void W8LocationLightsPage::SyncSelection() {
    // With no row or several rows selected there is no one light whose frames could be stepped, so
    // the selector is emptied.
    SelectFrameLight(SelectedRows().size() == 1 ? SelectedRows().front() : -1);
    W8LocationPageController::SyncSelection();
}

// An empty set means that no mesh was relit, and then the Terrain page is not disturbed.
void W8LocationLightsPage::TellTerrain(const std::set<std::int32_t>& meshes) {
    if (!meshes.empty())
        m_editor.NotifyPageOfType(kKind, kW8KindTerrainMesh, &meshes, 0, kChangeRelit);
}

// ---- the frame selector ----

void W8LocationLightsPage::SelectFrameLight(int row) {
    // A light shown at one frame is shown at all of them again first.
    if (m_frameLight >= 0 && m_frame >= 0 && m_frameChanged)
        m_frameChanged(m_frameLight, -1);
    // The state is reset even when the row is the one already shown, so selecting a light again
    // returns it to all frames. An invalid row leaves light -1 and count 0, which disables
    // stepping.
    m_frame = -1;
    m_frameLight = -1;
    m_frameCount = 0;
    if (row >= 0 && std::size_t(row) < Rows().size()) {
        m_frameLight = Rows()[std::size_t(row)].data;
        const W8LocationLight* light = m_editor.GetPVL().GetLight(m_frameLight);
        m_frameCount = light ? light->GetFrameCount() : 0;
    }
    // Called on every pass, also when the selector ends up empty, so that the view can clear what
    // it showed.
    if (m_selectorChanged)
        m_selectorChanged();
}

// Steps m_frame and tells the listeners only if it moved. With 3 frames the range is -1 to 2; a
// light with fewer than two frames is turned away before the step is tried.
bool W8LocationLightsPage::StepFrame(int delta) {
    if (!IsFrameSelectorEnabled() || !StepFrameSelector(m_frame, delta, m_frameCount))
        return false;
    if (m_frameChanged)
        m_frameChanged(m_frameLight, m_frame);
    if (m_selectorChanged)
        m_selectorChanged();
    return true;
}

// Frames count from 0 inside and from 1 on screen: m_frame 0 gives "1", and -1 with 5 frames gives
// "All (5)" in the English wording.
std::wstring W8LocationLightsPage::FrameText() const {
    return m_frame < 0 ? vl::FormatW(L"%s (%i)", LoadResString(kIdsAll).c_str(), m_frameCount)
                       : std::to_wstring(m_frame + 1);
}

// ---- transforms ----

std::wstring W8LocationLightsPage::GetEntityName(std::int32_t index, int kind) const {
    (void)kind;
    const W8LocationLight* light = m_editor.GetPVL().GetLight(index);
    return light ? FirstCell(MakeRow(*light, index)) : std::wstring();
}

int W8LocationLightsPage::GetTransformCaps(std::int32_t index) const {
    const W8LocationLight* light = m_editor.GetPVL().GetLight(index);
    if (!light)
        return 0;
    // Turning acts on the animation frames, so rotation is offered from two frames up; a light
    // with one position has nothing to turn.
    const int caps = kCapMoveVertical | kCapMoveHorizontal | kCapRadius | kCapFloor;
    return light->GetFrameCount() >= 2 ? caps | kCapRotateX | kCapRotateY | kCapRotateZ : caps;
}

vl::Vec3 W8LocationLightsPage::GetEntityPosition(std::int32_t index) const {
    const W8LocationLight* light = m_editor.GetPVL().GetLight(index);
    return light ? light->GetFramePosition(-1) : vl::Vec3{};
}

// The radius stands in for the scale on all three axes, and ScaleSelection takes the x component
// back as the new radius. A radius of 5 is reported as {5, 5, 5}.
vl::Vec3 W8LocationLightsPage::GetEntityScale(std::int32_t index) const {
    const W8LocationLight* light = m_editor.GetPVL().GetLight(index);
    if (!light)
        return {1, 1, 1};
    const float r = light->GetRadius();
    return {r, r, r};
}

void W8LocationLightsPage::BeginTransform(int mode) {
    (void)mode;
    m_editor.CommitPendingEdit();
    // A transform already under way keeps its first copy; taking a new one here would lose the
    // state from which the terrain must be relit at the end.
    if (TransformedEntity() >= 0)
        return;
    const W8LocationLight* light = m_editor.GetPVL().GetLight(FirstSelectedData());
    if (!light)
        return;
    // The copy is taken before the transform opens but stored only if it did open, so
    // m_transformBefore belongs to a running transform.
    const W8LocationLight before = *light;
    if (BeginEntityTransform(kOpTransformation))
        m_transformBefore = before;
}

void W8LocationLightsPage::MoveSelection(vl::Vec3 delta) {
    const std::int32_t index = TransformedEntity();
    if (index < 0)
        return;
    // If the selector shows one frame of this very light, just that frame moves; otherwise -1
    // moves the light as a whole. The 3D view is then given the position of the same frame.
    const int frame = m_frameLight == index ? m_frame : -1;
    CW8LevelPVL& pvl = m_editor.GetPVL();
    if (!pvl.MoveLight(index, delta, frame))
        return;
    // MoveLight changed the stored light, so the row is rewritten during the drag, while the
    // terrain waits for EndTransform.
    RefreshRow(index);
    m_editor.MoveEntityIn3D(index, kKind, pvl.GetLight(index)->GetFramePosition(frame));
}

void W8LocationLightsPage::RotateSelection(vl::Vec3 axis, float angle) {
    TransformEntity(
        [&](std::int32_t light) { return m_editor.GetPVL().RotateLightFrames(light, axis, angle); }, false);
}

void W8LocationLightsPage::ScaleSelection(vl::Vec3 scale) {
    // Only x is used: a light has one radius, whatever the other two axes ask for.
    TransformEntity([&](std::int32_t light) { return m_editor.GetPVL().SetLightRadius(light, scale.x); },
                    false);
}

void W8LocationLightsPage::EndTransform(int mode) {
    (void)mode;
    const std::int32_t index = TransformedEntity();
    if (index < 0)
        return;
    CW8LevelPVL& pvl = m_editor.GetPVL();
    // Both passes below add to this set, so a mesh reached only by the light's old position is
    // reported as well as one reached only by its new position.
    std::set<std::int32_t> meshes;
    // The terrain is relit once, at the end: the old light's share out, the new one's in.
    if (const W8LocationLight* light = pvl.GetLight(index)) {
        // Relighting works from a copy of the light as it stands after the drag, not from the
        // stored entry.
        const W8LocationLight now = *light;
        pvl.ApplyLight(m_transformBefore, false, &meshes, -1);
        pvl.ApplyLight(now, true, &meshes, -1);
    }
    TellTerrain(meshes);
    EndEntityTransform();
    // Cleared last, because the relighting above needs the old light to take out its share.
    m_transformBefore.Clear();
}

// ---- adding, modifying, deleting ----

std::int32_t W8LocationLightsPage::AddLight(W8LocationLight light, bool dialog) {
    m_editor.CommitPendingEdit();
    if (light.IsEmpty())
        return -1;
    if (dialog && (!m_editLight || !m_editLight(light, -1)))
        return -1;
    CW8LevelPVL& pvl = m_editor.GetPVL();
    // A location has one sun: a second one is refused without a word.
    if (light.IsSunLight())
        return -1;
    // The name is made unique after the dialog, so a name typed there is covered too.
    std::string name = light.GetName();
    if (!pvl.MakeUniqueLightName(name)) {
        // No free numbered name fits the field: the light is not added under a name another one has.
        CheckEntityName(name, pvl.FindLightByName(name), -1, kKind);
        return -1;
    }
    light.SetName(vl::AnsiToWide(name), vl::GetAnsiCodePage());
    // Appending at the end leaves the indices of the existing lights as they are.
    const std::int32_t at = std::int32_t(pvl.Lights().size());
    Command command(*this, kOpAddition, at, kKind);
    if (!command.IsOpen())
        return -1;
    std::set<std::int32_t> meshes;
    const std::int32_t index = pvl.InsertLight(at, light, true, &meshes);
    if (index < 0)
        return -1;
    // The step was opened with the expected index; it is given the one InsertLight really returned
    // before Done records the insertion.
    command.SetIndex(index);
    if (!command.Done(Change::Inserted))
        return -1;
    TellTerrain(meshes);
    SelectFrameLight(FindRowByData(index));
    return index;
}

std::int32_t W8LocationLightsPage::AddNewLight() {
    m_editor.CommitPendingEdit();
    // Both values go into the picker as its starting point, the current location and the selected
    // light, and come back as the user's choice. An index still below 0 counts as no choice.
    int level = m_editor.GetLocation();
    std::int32_t index = FirstSelectedData();
    if (!m_pickLight || !m_pickLight(level, index) || index < 0)
        return -1;
    // Holds the PVL of another location if one has to be read. It must live until AddLight has
    // taken its copy, because source may point into it.
    CW8LevelPVL read;
    const CW8LevelPVL* pvl = OtherLocationPvl(m_editor, level, read);
    const W8LocationLight* source = pvl ? pvl->GetLight(index) : nullptr;
    return source ? AddLight(*source, true) : -1;
}

bool W8LocationLightsPage::ModifyLight(int row) {
    m_editor.CommitPendingEdit();
    if (row < 0 || std::size_t(row) >= Rows().size())
        return false;
    const std::int32_t index = Rows()[std::size_t(row)].data;
    CW8LevelPVL& pvl = m_editor.GetPVL();
    const W8LocationLight* current = pvl.GetLight(index);
    if (!current || !m_editLight)
        return false;
    // The dialog edits a copy, so cancelling leaves the stored light unchanged.
    W8LocationLight copy = *current;
    // The dialog runs inside the step: what it changes besides the light goes with it.
    Command command(*this, kOpModification, index, kKind);
    std::set<std::int32_t> meshes;
    // The order matters: the dialog opens only if the step did, the light is written only after
    // OK, and Done comes last. The first failure ends the chain.
    if (!command.IsOpen() || !m_editLight(copy, index) || !pvl.SetLight(index, copy, &meshes) ||
        !command.Done(Change::Modified))
        return false;
    TellTerrain(meshes);
    // The edit may have changed the number of frames, so the selector reads the light again and
    // returns to all frames.
    SelectFrameLight(row);
    return true;
}

bool W8LocationLightsPage::DeleteLight(int row, bool ask) {
    m_editor.CommitPendingEdit();
    if (row < 0 || std::size_t(row) >= Rows().size())
        return false;
    const std::int32_t index = Rows()[std::size_t(row)].data;
    CW8LevelPVL& pvl = m_editor.GetPVL();
    const W8LocationLight* light = pvl.GetLight(index);
    if (!light || (ask && !ConfirmDelete(false)))
        return false;
    if (light->IsSunLight()) {
        m_editor.ShowMessage(LoadResString(kIdsSunNotDeleted), vl::kMbIconInformation);
        return false;
    }
    // The step is given the same ask flag that decided on the question.
    Command command(*this, kOpDeletion, index, kKind, ask);
    std::set<std::int32_t> meshes;
    if (!command.IsOpen() || !pvl.DeleteLight(index, &meshes) || !command.Done(Change::Removed))
        return false;
    TellTerrain(meshes);
    // The light the selector pointed at is gone and the indices may have shifted, so it takes its
    // light from the row selected now.
    SelectFrameLight(SelectedRows().empty() ? -1 : SelectedRows().front());
    return true;
}

void W8LocationLightsPage::DeleteSelection() {
    // With nothing selected, row -1 makes DeleteLight return before it asks anything.
    DeleteLight(SelectedRows().empty() ? -1 : SelectedRows().front(), true);
}

void W8LocationLightsPage::PasteFromClipboard() {
    // Each pasted light goes through AddLight without the dialog, so it gets its own undo step and
    // a name no other light has.
    PasteCopies<LightTraits>([this](const W8LocationLight& light) { AddLight(light, false); });
}

// Returns -1 on success too, since the step covers many lights and not one index.
std::int32_t W8LocationLightsPage::AddMazeEntities(CW8LocationMazeGen& maze) {
    namespace L = W8LightLayout;
    m_editor.CommitPendingEdit();
    const W8LocMazeGenInfo& info = maze.m_locInfo;
    if (info.nLights <= 0)
        return -1;
    CW8LevelPVL& pvl = m_editor.GetPVL();
    Command command(*this, kOpMassiveChange, -1, kKind);
    if (!command.IsOpen())
        return -1;
    vl::Vec3 point;
    // Ends at the wanted number of lights or as soon as the maze has no further position to give,
    // whichever comes first.
    for (int i = 0;
         i < info.nLights && maze.GetFeaturePosition(MAZE_FEATURE_LIGHT, info.nLightPosition,
                                                     info.nLightHeight, info.fLightWallOffset, point) != 0;
         ++i) {
        if (info.nLightHeight == 0) // at the ceiling
            point.y -= info.fLightCeilingOffset;
        // Scaling comes after the ceiling offset, which is therefore taken off in the maze's own
        // units.
        ScalePointToStoredUnits(point, std::uint32_t(kKind));
        std::vector<std::uint8_t> block(L::kPartSize, 0);
        RecordView view(block.data(), block.size());
        view.SetInt(L::kKept, 2);
        view.SetInt(L::kInitiallyActive, 1);
        // Eight floats are copied in one piece, so position, colour, intensity and radius must lie
        // next to each other in the block, in this order, starting at kPosition.
        const float values[] = {point.x,
                                point.y,
                                point.z,
                                info.fLightColor[0],
                                info.fLightColor[1],
                                info.fLightColor[2],
                                info.fLightIntensity,
                                info.fLightRadius};
        std::memcpy(block.data() + L::kPosition.offset, values, sizeof values);
        const std::string name = maze.MakeObjectName("ML", i);
        // At most kNameSize - 1 bytes are copied; the block was zeroed, so the last byte of the
        // name field stays 0 and ends the string.
        std::memcpy(block.data() + L::kName.offset, name.data(), std::min(name.size(), L::kNameSize - 1));
        W8LocationLight light;
        // A light that is refused ends the loop, but those already inserted stay and are closed
        // into the same step below.
        if (light.SetFromBlock(block.data(), block.size()) == 0 ||
            pvl.InsertLight(std::int32_t(pvl.Lights().size()), light, false, nullptr) < 0)
            break;
    }
    EndMassiveChange(command);
    return -1;
}

// ---- undo and redo ----

void W8LocationLightsPage::AfterReplay(bool undo, const W8LocationUndoStep& step) {
    // The rows must follow the restored file first, as the selector at the end reads its light
    // from them.
    ReplayListStep(undo, step);
    // The terrain's colours came back with the file: the Terrain page shows them again.
    if (step.operation == kOpTransformation || step.operation == kOpModification ||
        step.operation == kOpAddition || step.operation == kOpDeletion) {
        // The step does not say which meshes were relit, so -1 stands for all of them. A massive
        // change is left out above because its lights were added without relighting.
        const std::set<std::int32_t> all = {-1};
        m_editor.NotifyPageOfType(kKind, kW8KindTerrainMesh, &all, 0, kChangeRelit);
    }
    SelectFrameLight(SelectedRows().empty() ? -1 : SelectedRows().front());
}

void W8LocationLightsPage::UndoStep(const W8LocationUndoStep& step) {
    AfterReplay(true, step);
}

void W8LocationLightsPage::RedoStep(const W8LocationUndoStep& step) {
    AfterReplay(false, step);
}

std::vector<W8GoToEntry> W8LocationLightsPage::AffectingEntities() const {
    // The search goes by the light's name, not by its index; without a selected light the result
    // is empty.
    const W8LocationLight* light =
        SelectedRows().empty() ? nullptr
                               : m_editor.GetPVL().GetLight(Rows()[std::size_t(SelectedRows().front())].data);
    return light ? GoToEntitiesAffecting(m_editor.GetPVL(), light->GetName()) : std::vector<W8GoToEntry>{};
}
