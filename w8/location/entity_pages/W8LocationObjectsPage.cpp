/*
 * Drives the list page for a location's dynamic objects or its halos, with m_kind choosing between
 * the two and closing the trigger, frame and file commands to halos. Objects are read from the
 * open PVL, OCT and STS into a W8LocationObject copy, edited there and handed back to the PVL
 * together with the other two files. Edits of the table commit the pending edit first, then run
 * inside an undo step that counts once its Done succeeds. m_tracked, m_frame and m_frameCount hold
 * the state of the frame selector; they follow the selection and are reset when rows are reloaded,
 * deleted or replayed, because they refer to table indices.
 */
#include "w8/location/entity_pages/W8LocationObjectsPage.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "app/W8Resources.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/W8LocationUndoStore.h"
#include "w8/location/entity_pages/CommonTriggerForm.h"
#include "w8/location/entity_pages/LocationObjectLoad.h"
#include "w8/location/entity_pages/MazeObjectPlacer.h"
#include "w8/models/TextureFileCopy.h"
#include "w8/models/W8ItmModel.h"
#include "w8/models/W8MeshBlock.h"
#include "w8/models/W8Model.h"
#include "w8/models/W8MonModel.h"
#include "w8/models/W8PaoBlock.h"

#include <algorithm>

namespace {

// The change code CreateMeshFromObject sends to the terrain page along with the object's index.
// Sender and receiver must agree on the number.
constexpr int kNoticeMeshFromObject = 2;

// Falls back to the bare number when there is no text helper, so level 7 reads "7".
std::wstring LevelName(int level) {
    const CTextHelper* helper = GetTextHelper();
    return helper ? helper->GetLevelName(level) : vl::FormatW(L"%i", level);
}

// A cleared flag gives an empty cell, so the set ones stand out in the list.
std::wstring Yes(bool set) {
    return set ? LoadResString(kIdsYes) : std::wstring();
}

// The level files a location's objects are read from: the open location's own, or another location's read
// from its files into the members below.
struct ObjectFiles {
    int location = -1;
    // These three stay null until OpenObjectFiles succeeds. They may point at the members below,
    // so a copy of this struct would still point into the one it was copied from.
    const CW8LevelPVL* pvl = nullptr;
    const CW8LevelOCT* oct = nullptr;
    const CW8LevelSTS* sts = nullptr;
    CW8LevelPVL readPvl;
    CW8LevelOCT readOct;
    CW8LevelSTS readSts;
};

// Points files at the level files of location; false when another location's cannot be read.
bool OpenObjectFiles(ILocationEditor& editor, int location, ObjectFiles& files) {
    // Set before anything can fail; ObjectTraits::Missing names this location in its message.
    files.location = location;
    // The open location is read from the editor's own tables, so objects changed since the last
    // save are seen as they are now.
    if (location == editor.GetLocation()) {
        files.pvl = &editor.GetPVL(), files.oct = &editor.GetOCT(), files.sts = &editor.GetSTS();
        return true;
    }
    CW8GameStore* store = editor.GetGameStore();
    // Loading stops at the first file that fails, and the pointers are set after all three
    // succeeded, so a caller cannot end up with a mix of files.
    if (!store || !files.readPvl.Load(*store, location, kW8ReadLooseFirst) ||
        !files.readOct.Load(*store, location, kW8ReadLooseFirst) ||
        !files.readSts.Load(*store, location, kW8ReadLooseFirst))
        return false;
    files.pvl = &files.readPvl, files.oct = &files.readOct, files.sts = &files.readSts;
    return true;
}

// "The %s with ID %i does not exist in the source Location '%s'" for an object of kind.
std::wstring MissingSourceText(int kind, std::int32_t index, int location) {
    return vl::FormatW(LoadResString(kIdsMissingSource), GetEntityKindName(EntityKind(kind), false).c_str(),
                       index, LevelName(location).c_str());
}

// The objects (or halos) a paste copies, as their location holds them, with the lock blocks and loot
// names of their triggers.
struct ObjectTraits {
    using File = ObjectFiles;
    using Record = W8LocationObject;
    // Both fields are filled in by PasteFromClipboard before use; Missing calls through editor
    // without testing it.
    ILocationEditor* editor = nullptr;
    int kind = kW8KindDynamicObject;
    // Hands back read itself, since its pointers may lead to its own members; it must live as long
    // as the paste uses the result.
    static const File* Source(ILocationEditor& editor, int location, File& read) {
        return OpenObjectFiles(editor, location, read) ? &read : nullptr;
    }
    // Passes true where ReadObject passes false, as LoadObjectFromLocation does: a copy for
    // another place is loaded differently from one edited in place.
    bool Read(const File& files, std::int32_t index, Record& object) const {
        return LoadLocationObject(kind, index, *files.pvl, files.oct, files.sts, true, object);
    }
    // A copy its location no longer holds is named; the paste goes on with the others.
    void Missing(const File& files, std::int32_t index) const {
        editor->ShowMessage(MissingSourceText(kind, index, files.location), vl::kMbOk);
    }
};

} // namespace

// Rewrites a one-model PAO block in place into the form a location object keeps. Layouts 2 and 3
// get a rebuilt first mesh; other layouts merely lose their light sources and boxes. After false
// the bytes may be half changed, so the caller has to drop them.
bool RebuildModelForObject(std::vector<std::uint8_t>& pao, int kind) {
    W8PaoBlock block(kind);
    if (!block.Parse(pao, 0, kind) || block.GetModelCount() != 1 || block.Meshes().empty())
        return false;
    const int layout = block.LayoutNumber();
    if (layout == 2 || layout == 3) {
        // The first block's vertex frames as a location object keeps them, at 1000 to the unit. The
        // model's track (the PAO's own, or in layout 2 the block's) stays a track: it is not baked in.
        const W8MeshBlock& first = block.Meshes().front();
        W8Model geometry;
        geometry.nVertexCount = first.VertexCount();
        // A block that stores 0 frames still counts as one, so there is room for one set of
        // vertices.
        geometry.nFrameCount = std::max(first.StoredFrameCount(), 1);
        geometry.sourceKind = kind;
        // ExpandVertices writes straight into this buffer, so it must have its full size first: 3
        // frames of 8 vertices take 24 positions.
        geometry.positions.assign(std::size_t(geometry.nFrameCount) * std::size_t(geometry.nVertexCount), {});
        // A transform list given with no transforms keeps the block from applying its own track.
        const W8Transform none;
        first.ExpandVertices(geometry.positions.data(), 0, geometry.nFrameCount, geometry.nVertexCount, &none,
                             0, 0, {}, 1.0f, 0);
        for (std::int32_t i = 0; i < first.FaceCount(); ++i)
            geometry.faces.push_back(first.GetFace(i));
        for (std::int32_t j = 0; j < first.MaterialCount(); ++j)
            geometry.materials.push_back(first.GetMaterial(j));
        // The frames to keep, here the full run: 3 frames give 0, 1, 2.
        std::vector<std::int32_t> frames;
        for (std::int32_t f = 0; f < geometry.nFrameCount; ++f)
            frames.push_back(f);
        // Built with the lead byte of a layout-3 block.
        std::vector<std::uint8_t> mesh = W8MeshBlock::BuildFromGeometry(geometry, frames);
        if (mesh.empty())
            return false;
        if (layout == 2) {
            // A layout-2 block keeps its lead bytes (two and one) in front and its frame track behind.
            const auto at = [&pao](std::size_t offset) { return pao.begin() + std::ptrdiff_t(offset); };
            const std::size_t start = first.Start();
            // For a block without a track the tail starts at its end, so the last insert below
            // adds nothing.
            const std::size_t tail = first.HasTrack() ? first.TrackHeadOffset() : first.End();
            // The single lead byte of the built mesh is swapped for the three of the old block. A
            // built mesh of 100 bytes becomes 99, then 102, and then grows by the length of the
            // track, if there is one.
            mesh.erase(mesh.begin());
            mesh.insert(mesh.begin(), at(start), at(start + 3));
            // Copies from the old block's bytes in pao, so it has to run before ReplaceFirstMesh
            // puts the new mesh in their place.
            mesh.insert(mesh.end(), at(tail), at(first.End()));
        }
        if (!block.ReplaceFirstMesh(mesh))
            return false;
    }
    // A location object carries no light sources of its own, and the model's boxes do not describe it.
    block.ClearLightSources();
    block.ClearBoundingBoxes();
    // The buffer is fitted to the block's size after the removals, so no left-over bytes trail
    // behind it into the object.
    pao.resize(block.Size());
    return block.IsParsed();
}

namespace {

// A new object from a game model of a kind and the texture names it brings: an item model's geometry, or
// the PAO block of a monster, spell or missile model holding one model, without its light sources.
bool BuildObjectFromModel(CW8GameStore& store, const std::wstring& name, int kind, W8LocationObject& object,
                          std::set<std::string>& textures) {
    // Item models are rebuilt from faces and materials, the other kinds keep their PAO bytes. On
    // false, object and textures may be partly filled and must not be used.
    const std::wstring path = BuildW8ResourcePath(name, kind);
    std::vector<std::uint8_t> bytes;
    // An empty name or a path that would lead out of its folder fails before the store is asked
    // for anything.
    if (name.empty() || !vl::IsConfinedRelativePath(path) ||
        !store.ReadGameFile(path, bytes, GetW8ResourceArchive(kind), kW8ReadLooseFirst))
        return false;
    if (kind == kW8KindItemModel) {
        W8ItmModel itm;
        if (!itm.Parse(std::move(bytes)))
            return false;
        std::vector<W8MeshFace> faces;
        for (std::int32_t i = 0; i < itm.FaceCount(); ++i)
            faces.push_back(itm.GetFace(i));
        std::vector<W8Material> materials;
        for (std::int32_t j = 0; j < itm.MaterialCount(); ++j)
            materials.push_back(itm.GetMaterial(j));
        itm.CollectTextureNames(textures);
        return object.BuildFromGeometry(itm.GetVertexUnits(), faces, materials, false);
    }
    W8MonModel mon;
    // A model file with several models is refused here, the same demand RebuildModelForObject
    // makes of the block.
    if (!mon.Load(std::move(bytes), name, kind, 2) || mon.Pao().GetModelCount() != 1)
        return false;
    // Cuts the PAO part out of the file: a block from byte 200 to 1200 gives 1000 bytes. It is a
    // copy because RebuildModelForObject changes it, while mon is still needed for the texture
    // names.
    std::vector<std::uint8_t> pao(mon.Bytes().begin() + std::ptrdiff_t(mon.Pao().Start()),
                                  mon.Bytes().begin() + std::ptrdiff_t(mon.Pao().End()));
    if (!RebuildModelForObject(pao, kind))
        return false;
    mon.Pao().CollectTextureNames(textures);
    return object.BuildFromPao(pao, false);
}

} // namespace

// The loot name is kept for dynamic objects alone; Fill uses it once to pick the row selected at
// the start.
W8LocationObjectsPage::W8LocationObjectsPage(ILocationEditor& editor, int kind, std::int32_t initialEntity,
                                             std::string lootName)
    : W8LocationPageController(editor, initialEntity), m_kind(kind),
      m_lootName(kind == kW8KindDynamicObject ? std::move(lootName) : std::string()) {}

// Objects and halos lie in separate blocks, so an index has a meaning only together with m_kind.
// The casts are needed because the editor's getters are not const.
const W8PvlRecordBlock& W8LocationObjectsPage::Block() const {
    const CW8LevelPVL& pvl = const_cast<ILocationEditor&>(m_editor).GetPVL();
    return m_kind == kW8KindHalo ? pvl.Halos() : pvl.Objects();
}

// Fills a copy; changes to it reach the table through ReplaceObject, not by themselves.
bool W8LocationObjectsPage::ReadObject(std::int32_t index, W8LocationObject& object) const {
    ILocationEditor& editor = const_cast<ILocationEditor&>(m_editor);
    return LoadLocationObject(m_kind, index, editor.GetPVL(), &editor.GetOCT(), &editor.GetSTS(), false,
                              object);
}

// Planar objects own faces in the octree besides their record, so adding, replacing, transforming
// and deleting branch on this. The trigger is tested for before its shape is read.
bool W8LocationObjectsPage::IsPlanar(const W8LocationObject& object) const {
    return m_kind == kW8KindDynamicObject && object.HasTrigger() &&
           object.Trigger().GetShapeType() == kTriggerPlane;
}

// ---- rows ----

W8PageRow W8LocationObjectsPage::MakeRow(std::int32_t index) const {
    ILocationEditor& editor = const_cast<ILocationEditor&>(m_editor);
    W8PageRow row;
    row.data = index;
    row.image = GetEntityKindIconIndex(EntityKind(m_kind));
    W8LocationObject object;
    // A record that cannot be read still gets a row with its index and icon but no cells, so the
    // list keeps one row for each index.
    if (!ReadObject(index, object))
        return row;
    const CW8LevelPVL& pvl = editor.GetPVL();
    const CW8LevelOCT& oct = editor.GetOCT();
    const std::wstring name = vl::AnsiToWide(object.GetName());
    // IsObjectHidden expects the combined index, not the one within this kind's block, hence the
    // conversion.
    const std::wstring sunlit = Yes(oct.IsObjectHidden(pvl.ToCombinedObjectIndex(m_kind, index)));
    std::vector<std::int32_t> meshes;
    oct.CollectEntityMeshes(m_kind, index, meshes, pvl);
    // Marked when the octree search above found no mesh for the entity.
    const std::wstring unseen = Yes(meshes.empty());
    // Halo rows have four cells in their own order and leave before a trigger is touched.
    if (m_kind == kW8KindHalo) {
        row.cells = {name, sunlit, unseen, object.FormatPosition()};
        return row;
    }
    const W8LocationTrigger& trigger = object.Trigger();
    TriggerDescriptionContext context;
    const CW8LevelSTS& sts = editor.GetSTS();
    // Holds sts by reference, which is fine while context stays within this call; it must not be
    // stored.
    context.stateLootEntry = [&sts](const std::string& objectName, std::string& loot) {
        return sts.FindObjectEntry(objectName, loot);
    };
    // The leading :: is needed: the member GetEntityName hides the free function of that name.
    context.entityName = [](int entity, int kind) { return ::GetEntityName(entity, EntityKind(kind)); };
    context.levelName = LevelName;
    const bool has = object.HasTrigger();
    // Eleven cells in the order of the list's columns. Without a trigger the description, shape
    // and both variable cells stay empty, and the trigger is not read for them.
    row.cells = {name,
                 object.GetTriggerTypeText(),
                 vl::AnsiToWide(object.GetTriggerName()),
                 has ? object.GetTriggerDescription(context) : std::wstring(),
                 has ? trigger.GetShapeText() : std::wstring(),
                 sunlit,
                 unseen,
                 Yes(oct.HasPathCondition(object.GetName())),
                 object.FormatPosition(),
                 has ? vl::AnsiToWide(trigger.GetText(W8TriggerLayout::kAffectedVariables)) : std::wstring(),
                 has ? vl::AnsiToWide(trigger.GetText(W8TriggerLayout::kExpectedVariables)) : std::wstring()};
    return row;
}

std::wstring W8LocationObjectsPage::GetEntityName(std::int32_t index, int kind) const {
    (void)kind;
    // The name alone: the row's other cells search the octree.
    W8LocationObject object;
    return ReadObject(index, object) ? vl::AnsiToWide(object.GetName()) : std::wstring();
}

void W8LocationObjectsPage::UpdateContents() {
    // A hidden page returns before DoneReload, so the request stands and is met when the page is
    // updated while visible.
    if (!IsVisible() || !NeedsReload())
        return;
    DoneReload();
    // Cleared directly, not through ResetFrames, so no frame callback goes out for indices that
    // may belong to the former table.
    m_tracked.clear();
    m_frame = -1;
    m_frameCount = 0;
    Fill();
}

void W8LocationObjectsPage::Fill() {
    const std::int32_t count = m_editor.GetPVL().GetObjectCount(m_kind);
    std::string target;
    // Turns the loot name into the name of the trigger to look for, then forgets it, so later
    // fills do not jump back to that object.
    if (!m_lootName.empty()) {
        m_editor.GetSTS().FindObjectEntryBySecondName(m_lootName, target);
        m_lootName.clear();
    }
    std::vector<W8PageRow> rows;
    // A negative count would turn into a huge size here, hence the lower bound of 0.
    rows.reserve(std::size_t(std::max(count, 0)));
    int found = -1;
    for (std::int32_t i = 0; i < count; ++i) {
        rows.push_back(MakeRow(i));
        // The first match wins, and after it no more objects are read a second time: with matches
        // at 4 and 9, row 4 is selected.
        if (!target.empty() && found < 0) {
            W8LocationObject object;
            if (ReadObject(i, object) && object.HasTrigger() && object.GetTriggerName() == target)
                found = int(i);
        }
    }
    // With nothing found the value is -1, which the bound turns into the first row.
    ShowRowsAtStart(std::move(rows), std::max(found, 0));
}

void W8LocationObjectsPage::RefreshRow(std::int32_t index) {
    // The index is one of the table, not a row number, so the row is searched for; an index that
    // is not listed is ignored.
    if (const int row = FindRowByData(index); row >= 0)
        SetRow(row, MakeRow(index));
}

// ---- selection and frames ----

void W8LocationObjectsPage::SelectEntities(const std::vector<std::int32_t>& indices, int kind, int firstFace,
                                           int endFace) {
    (void)kind, (void)firstFace, (void)endFace;
    SelectRowsByData(indices);
    UpdateFrameControls();
}

void W8LocationObjectsPage::SyncSelection() {
    // The frame controls are brought up to date before the base class passes the selection on.
    UpdateFrameControls();
    W8LocationPageController::SyncSelection();
}

// Tells the tracked objects to go back to showing all frames, which -1 stands for, if a single one
// was chosen. m_frame itself stays as it is, so the caller has to set it.
void W8LocationObjectsPage::ResetFrames() {
    if (m_frame != -1 && m_frameChanged)
        for (std::int32_t index : m_tracked)
            m_frameChanged(index, -1);
    m_tracked.clear();
}

void W8LocationObjectsPage::UpdateFrameControls() {
    if (m_kind != kW8KindDynamicObject)
        return;
    // Has to come before m_tracked is replaced: the notice is meant for the objects that were
    // selected until now.
    ResetFrames();
    m_tracked = SelectedData();
    m_frameCount = 0;
    m_frame = -1;
    if (m_tracked.empty()) {
        if (m_framesChanged)
            m_framesChanged();
        return;
    }
    // Starts above any count to be expected and sinks to the smallest one, so that a chosen frame
    // exists in the whole selection: objects with 12, 8 and 20 frames give 8. One unreadable
    // object gives 0 and ends the search.
    int smallest = 1000000;
    for (std::int32_t index : m_tracked) {
        W8LocationObject object;
        smallest = std::min(smallest, ReadObject(index, object) ? int(object.GetModelFrameCount()) : 0);
        if (smallest == 0)
            break;
    }
    m_frameCount = smallest;
    if (m_framesChanged)
        m_framesChanged();
}

std::wstring W8LocationObjectsPage::FrameText() const {
    // Frames count from 0 inside and from 1 on screen, so frame 0 reads "1"; -1 reads as the text
    // for all frames with the count in brackets.
    return m_frame < 0 ? vl::FormatW(L"%s (%i)", LoadResString(kIdsAll).c_str(), m_frameCount)
                       : std::to_wstring(m_frame + 1);
}

bool W8LocationObjectsPage::StepFrame(int delta) {
    // StepFrameSelector changes m_frame in place; on false there is nothing to show, so neither
    // callbacks nor a redraw follow.
    if (!AreFrameControlsEnabled() || !StepFrameSelector(m_frame, delta, m_frameCount))
        return false;
    if (m_frameChanged)
        for (std::int32_t index : m_tracked)
            m_frameChanged(index, m_frame);
    if (m_framesChanged)
        m_framesChanged();
    m_editor.Redraw3D();
    return true;
}

std::vector<W8GoToEntry> W8LocationObjectsPage::EntitiesAffecting(int row) const {
    W8LocationObject object;
    if (m_kind != kW8KindDynamicObject || row < 0 || std::size_t(row) >= Rows().size() ||
        !ReadObject(Rows()[std::size_t(row)].data, object) || !object.HasTrigger())
        return {};
    // Finds entities by this trigger's name, which is why an object without a trigger was turned
    // away above.
    return GoToEntitiesAffecting(const_cast<ILocationEditor&>(m_editor).GetPVL(), object.GetTriggerName());
}

std::vector<W8GoToEntry> W8LocationObjectsPage::EntitiesAffected(int row) const {
    W8LocationObject object;
    // The affected list counts only while the trigger's flag for affecting others is set; with the
    // flag at 0 names left in the list are ignored.
    if (m_kind != kW8KindDynamicObject || row < 0 || std::size_t(row) >= Rows().size() ||
        !ReadObject(Rows()[std::size_t(row)].data, object) || !object.HasTrigger() ||
        object.Trigger().GetU8(W8TriggerLayout::kAffectsOthers) == 0)
        return {};
    const std::string list = object.Trigger().GetText(W8TriggerLayout::kAffectedEntities);
    // The set drops repeated names and sorts them: B, A, B becomes A, B.
    const std::set<std::string> names = ParseNameList(list.c_str(), list.size());
    return GoToEntries(const_cast<ILocationEditor&>(m_editor).GetPVL(),
                       std::vector<std::string>(names.begin(), names.end()));
}

// ---- transforms ----

int W8LocationObjectsPage::GetTransformCaps(std::int32_t index) const {
    (void)index;
    return m_kind == kW8KindHalo ? kCapsHalo : kCapsDynamicObject;
}

// Copies the bare record out of the block instead of a full ReadObject, and gives the origin when
// that fails. The size is a required output nobody here needs.
vl::Vec3 W8LocationObjectsPage::GetEntityPosition(std::int32_t index) const {
    W8LocationObject object;
    std::size_t size = 0;
    return CopyObjectRecord(Block(), index, object, size) ? object.GetPosition() : vl::Vec3{};
}

vl::Vec3 W8LocationObjectsPage::GetEntityScale(std::int32_t index) const {
    W8LocationObject object;
    std::size_t size = 0;
    // On failure the answer is 1 on each axis, the scale that changes nothing, rather than zeros.
    if (index < 0 || !CopyObjectRecord(Block(), index, object, size))
        return {1, 1, 1};
    return object.GetFrameScale(m_frame);
}

W8Transform W8LocationObjectsPage::GetEntityTransform(std::int32_t index) const {
    W8LocationObject object;
    std::size_t size = 0;
    return CopyObjectRecord(Block(), index, object, size) ? object.GetFrameTransform(m_frame) : W8Transform{};
}

void W8LocationObjectsPage::BeginTransform(int mode) {
    BeginEntityTransform(UndoOpForTransformModeWithData(mode));
}

void W8LocationObjectsPage::MoveSelection(vl::Vec3 delta) {
    // The edit applies to the frame chosen in the selector, or to the whole object at -1; the last
    // argument tells the base class which of the two it is.
    MoveSelectedEntities(
        [&](std::int32_t index) {
            return m_editor.GetPVL().MoveObject(m_kind, index, delta, m_frame, &m_editor.GetOCT());
        },
        m_frame == -1);
}

void W8LocationObjectsPage::RotateSelection(vl::Vec3 axis, float angle) {
    // Halos are not turned. Without a transformed entity the call ends here, before the first
    // selected index is read below.
    if (m_kind == kW8KindHalo || TransformedEntity() < 0)
        return;
    const std::vector<std::int32_t> selected = SelectedData();
    CW8LevelPVL& pvl = m_editor.GetPVL();
    CW8LevelOCT& oct = m_editor.GetOCT();
    // Several objects turn as a group about the first one's position.
    const vl::Vec3 centre = GetEntityPosition(selected.front());
    // Shifts the centre to the origin, turns, and shifts back. With the centre at (10,0,0), an
    // object at (12,0,0) and a half turn about y: 2 becomes -2, and the result is (8,0,0).
    const vl::Matrix turn = vl::MatrixTranslation(-centre.x, -centre.y, -centre.z) *
                            vl::MatrixRotationAxis(axis, angle) *
                            vl::MatrixTranslation(centre.x, centre.y, centre.z);
    for (std::size_t k = 0; k < selected.size(); ++k) {
        const std::int32_t index = selected[k];
        // Turns the object about itself; one that refuses is skipped whole, so it is not moved
        // along with the group either.
        if (!pvl.RotateObject(m_kind, index, axis, angle, m_frame, &oct))
            continue;
        // The first object is the centre and stays put. The others move by the difference between
        // turned and present position, in the example above from 12 to 8, that is by -4.
        if (k > 0) {
            const vl::Vec3 at = GetEntityPosition(index);
            pvl.MoveObject(m_kind, index, vl::Vec3TransformCoord(at, turn) - at, m_frame, &oct);
        }
        ShowEntityEdit(index, false);
    }
    m_editor.Redraw3D();
}

void W8LocationObjectsPage::ScaleSelection(vl::Vec3 scale) {
    // Scaling applies to the one transformed entity, not to the whole selection.
    const std::int32_t index = TransformedEntity();
    if (index < 0 || !m_editor.GetPVL().ScaleObject(m_kind, index, scale, m_frame, &m_editor.GetOCT()))
        return;
    ShowEntityEdit(index, false);
    m_editor.Redraw3D();
}

void W8LocationObjectsPage::EndTransform(int mode) {
    (void)mode;
    // Gives the base class the trigger as it stands after the transform and the ordinal its planes
    // belong to. False marks an object without planes.
    EndPlanarTransform([this](std::int32_t index, W8LocationTrigger& trigger, std::int32_t& owner) {
        W8LocationObject object;
        if (!ReadObject(index, object) || !IsPlanar(object))
            return false;
        trigger = object.Trigger();
        owner = m_editor.GetPVL().GetObjectPlanarTriggerOrdinal(index);
        return true;
    });
}

// ---- adding ----

bool W8LocationObjectsPage::LoadObjectFromLocation(int location, std::int32_t index,
                                                   W8LocationObject& object) {
    ObjectFiles files;
    // A negative index is refused before any file is opened. The files are gone once this returns;
    // object is what remains.
    return index >= 0 && OpenObjectFiles(m_editor, location, files) &&
           LoadLocationObject(m_kind, index, *files.pvl, files.oct, files.sts, true, object);
}

void W8LocationObjectsPage::CopyTexturesFrom(const W8LocationObject& object, int location, bool report) {
    CW8GameStore* store = m_editor.GetGameStore();
    // The open location already has its own textures, and a negative location means there is no
    // source to copy from.
    if (location < 0 || location == m_editor.GetLocation() || !store)
        return;
    std::set<std::string> names;
    object.CollectTextureNames(names);
    if (!names.empty())
        m_editor.GetPVL().CopyTextureFiles(*store, {10, BuildLevelBitmapsPath(location)}, names, false,
                                           report, nullptr);
}

std::int32_t W8LocationObjectsPage::AddObject(W8LocationObject object, bool dialog, int textureLocation) {
    // Textures are announced when the user chose the object in a dialog, not for each pasted one.
    return InsertNewObject(std::move(object), dialog,
                           [this, textureLocation, dialog](const W8LocationObject& o) {
                               CopyTexturesFrom(o, textureLocation, dialog);
                           });
}

// The order matters: the dialog may still cancel, textures follow its OK, and then the undo step
// opens around the table change. Textures are copied before the step, so they are not part of it.
// The list and selection are touched after Done has succeeded.
std::int32_t
W8LocationObjectsPage::InsertNewObject(W8LocationObject object, bool dialog,
                                       const std::function<void(const W8LocationObject&)>& copyTextures) {
    m_editor.CommitPendingEdit();
    // With a dialog asked for but none set, nothing is added.
    if (dialog && (!m_editObject || !m_editObject(object, -1)))
        return -1;
    copyTextures(object);
    CW8LevelPVL& pvl = m_editor.GetPVL();
    CW8LevelOCT& oct = m_editor.GetOCT();
    PrepareObjectForStore(object);
    // The new object is expected at the end, so with 40 objects the step is opened for index 40;
    // SetIndex below records the place it really got.
    Command command(*this, kOpAddition, pvl.GetObjectCount(m_kind), m_kind);
    if (!command.IsOpen())
        return -1;
    // A copy of the lock block in the form InsertObject takes; an empty vector means the object
    // has none and is passed on as null.
    std::vector<std::uint8_t> lock;
    if (const std::uint8_t* bytes = LockBlockBytes(object))
        lock.assign(bytes, bytes + W8ObjectLayout::kLockBlockSize);
    const std::int32_t index = pvl.InsertObject(-1, m_kind, object, &oct, &m_editor.GetSTS(),
                                                m_editor.GetGameStore(), lock.empty() ? nullptr : &lock);
    if (index < 0)
        return -1;
    const bool planar = IsPlanar(object);
    // The ordinal can be asked for once the object is in the table. Returning without Done gives
    // the addition up, so no planar object is kept without its faces.
    if (planar && !AddPlanarFaces(object.Trigger(), pvl.GetObjectPlanarTriggerOrdinal(index)))
        return -1;
    command.SetIndex(index);
    if (!command.Done(Change::None))
        return -1;
    m_editor.OnEntityInserted(index, m_kind);
    Fill();
    if (planar)
        NotifyPlanarFaces(kPlanarFacesAdded);
    // Fill has just rebuilt the rows, so the new one is looked up by its index.
    SetSelectedRows({FindRowByData(index)});
    RequestSelectionSync();
    UpdateFrameControls();
    m_editor.Redraw3D();
    return index;
}

std::int32_t W8LocationObjectsPage::AddObjectFromModel(int kind) {
    m_editor.CommitPendingEdit();
    CW8GameStore* store = m_editor.GetGameStore();
    // Item models and the model kinds IsMonModelKind knows are the ones BuildObjectFromModel can
    // read.
    if (!CanAddFromModel() || !store || (kind != kW8KindItemModel && !IsMonModelKind(kind)))
        return -1;
    // No value means the user cancelled, which ends the command without a message.
    const std::optional<std::wstring> name = m_pickModel(kind);
    if (!name)
        return -1;
    W8LocationObject object;
    std::set<std::string> textures;
    if (!BuildObjectFromModel(*store, *name, kind, object, textures)) {
        m_editor.ShowMessage(LoadResString(kIdsModelRefused), vl::kMbOk | vl::kMbIconWarning);
        return -1;
    }
    // The textures come along once the dialog's OK settled that the object is wanted.
    return InsertNewObject(std::move(object), true, [this, store, kind, &textures](const W8LocationObject&) {
        // textures is held by reference; that works because InsertNewObject runs this function
        // before it returns.
        if (!textures.empty())
            m_editor.GetPVL().CopyTextureFiles(*store, {kind, L""}, textures, false, true, nullptr);
    });
}

bool W8LocationObjectsPage::CreateMeshFromObject(int row) {
    m_editor.CommitPendingEdit();
    if (m_kind != kW8KindDynamicObject || row < 0 || std::size_t(row) >= Rows().size())
        return false;
    const std::int32_t index = Rows()[std::size_t(row)].data;
    // The terrain page is brought up first, because the notice that follows is addressed to a page
    // of that type.
    m_editor.GoToEntity(kW8KindTerrainMesh, -1);
    const std::set<std::int32_t> objects{index};
    m_editor.NotifyPageOfType(m_kind, kW8KindTerrainMesh, &objects, 0, kNoticeMeshFromObject);
    return true;
}

bool W8LocationObjectsPage::PickObject(int row, int& location, std::int32_t& index) {
    if (!m_pickObject)
        return false;
    // Without a selected row the first one is offered; with an empty list the preselected index
    // stays -1.
    if (row < 0 && !Rows().empty())
        row = 0;
    const std::int32_t preselected =
        row >= 0 && std::size_t(row) < Rows().size() ? Rows()[std::size_t(row)].data : -1;
    return m_pickObject(preselected, location, index);
}

std::int32_t W8LocationObjectsPage::AddNewObject(int row) {
    m_editor.CommitPendingEdit();
    int location = -1;
    std::int32_t index = -1;
    W8LocationObject object;
    if (!PickObject(row, location, index) || !LoadObjectFromLocation(location, index, object))
        return -1;
    return AddObject(object, true, location);
}

void W8LocationObjectsPage::PasteFromClipboard() {
    m_editor.CommitPendingEdit();
    const std::vector<std::int32_t> indices = CopiedIndices();
    // Asked once before the first copy is stored, not for each object.
    if (indices.empty() || !m_editor.GetOCT().ConfirmObjectMarksLoss())
        return;
    const int source = CopiedLocation();
    ObjectTraits traits;
    traits.editor = &m_editor;
    traits.kind = m_kind;
    bool nameFailed = false;
    PasteCopies<ObjectTraits>(
        [&](W8LocationObject& object) {
            // A name that cannot be raised to a free one is not pasted: two triggers of one name would
            // confuse the game.
            if (!m_editor.GetPVL().MakeUniqueObjectNames(object)) {
                // Failures are collected and reported in one message after the paste; the other
                // copies still go in.
                nameFailed = true;
                return;
            }
            // Each copy goes through InsertNewObject and so gets an undo step of its own, unlike
            // the objects of a maze.
            AddObject(object, false, source);
        },
        MissingSourceText(m_kind, indices.front(), source), traits);
    if (nameFailed)
        m_editor.ShowMessage(LoadResString(kIdsNonUniqueName), vl::kMbOk | vl::kMbIconWarning);
}

// Puts a generated maze's doors and chests into the table as one undo step. The result is -1 after
// success too, so a caller cannot tell the outcome from it.
std::int32_t W8LocationObjectsPage::AddMazeEntities(CW8LocationMazeGen& maze) {
    m_editor.CommitPendingEdit();
    if (m_kind != kW8KindDynamicObject)
        return -1;
    const W8LocMazeGenInfo& info = maze.m_locInfo;
    CW8GameStore* store = m_editor.GetGameStore();
    W8LocationObject door, body, lid;
    // The cheap tests come first; the door's location is opened only when doors are wanted and
    // both numbers are set.
    const bool doors = info.bDoors && info.nDoorLocation != -1 && info.nDoorObject != -1 &&
                       LoadObjectFromLocation(info.nDoorLocation, info.nDoorObject, door);
    // Copied once for the door they share, before the placer makes its copies.
    if (doors)
        CopyTexturesFrom(door, info.nDoorLocation, false);
    // A chest needs both parts, so if either file fails to load no chests are placed.
    const bool chests =
        info.bLoots && info.nLoots != 0 &&
        body.LoadFromFile(maze.m_strChestBody, store, m_editor.GetLocation(), m_editor.Asker()) &&
        lid.LoadFromFile(maze.m_strChestLid, store, m_editor.GetLocation(), m_editor.Asker());
    const int lootTables = store ? store->GetCount(W8Database::ItemTables) : 0;
    // The naming function uses store without a test, so the placer must not ask for a table when
    // the count is 0.
    MazeObjectPlacer placer(maze, lootTables,
                            [store](int table) { return CommonTriggerForm::LootTableName(*store, table); });
    // A null part is one that was not wanted or could not be loaded.
    std::vector<W8LocationObject> objects =
        placer.Place(doors ? &door : nullptr, chests ? &body : nullptr, chests ? &lid : nullptr);
    CW8LevelPVL& pvl = m_editor.GetPVL();
    CW8LevelOCT& oct = m_editor.GetOCT();
    if (objects.empty() || !oct.ConfirmObjectMarksLoss())
        return -1;
    // One step covers the whole batch, so it carries -1 instead of an object's index.
    Command command(*this, kOpMassiveChange, -1, m_kind);
    if (!command.IsOpen())
        return -1;
    bool nameFailed = false;
    for (W8LocationObject& object : objects) {
        // Two triggers of one name would confuse the game: an object whose names cannot be raised to free
        // ones stays out.
        if (!pvl.MakeUniqueObjectNames(object)) {
            nameFailed = true;
            continue;
        }
        PrepareObjectForStore(object);
        // An object the PVL does not take comes back below 0 and is passed over; the rest go on.
        const std::int32_t index = pvl.InsertObject(-1, m_kind, object, &oct, &m_editor.GetSTS(), store);
        // Objects whose planes the full octree cannot take: the whole paste is refused.
        if (index >= 0 && IsPlanar(object) &&
            !AddPlanarFaces(object.Trigger(), pvl.GetObjectPlanarTriggerOrdinal(index)))
            return -1;
    }
    if (!command.Done(Change::None))
        return -1;
    if (nameFailed)
        m_editor.ShowMessage(LoadResString(kIdsNonUniqueName), vl::kMbOk | vl::kMbIconWarning);
    // The rows and the 3D layer are rebuilt once for the whole batch, not after each object.
    Fill();
    m_editor.RebuildLayer(m_kind);
    return -1;
}

// Changes on other pages leave this list as it is; the casts keep the compiler quiet about unused
// parameters.
void W8LocationObjectsPage::OnRelatedEntitiesChanged(int sourceKind, const std::set<std::int32_t>* changed,
                                                     int extra, int changeCode) {
    (void)changed, (void)extra, (void)sourceKind, (void)changeCode;
}

void W8LocationObjectsPage::OnObjectFromTerrain(const W8LocationObject& object, int textureLocation) {
    // A halo page ignores the offer. The dialog is shown, so the user can still cancel, and the
    // textures come from the given location.
    if (m_kind == kW8KindDynamicObject)
        AddObject(object, true, textureLocation);
}

// ---- modify, recreate, delete ----

bool W8LocationObjectsPage::ReplaceObject(std::int32_t index, W8LocationObject object) {
    CW8LevelPVL& pvl = m_editor.GetPVL();
    CW8LevelSTS& sts = m_editor.GetSTS();
    W8LocationObject old;
    if (!ReadObject(index, old))
        return false;
    // Old and new shape are judged apart, as either may be planar. Going from a plane to another
    // shape passes true and a null trigger: planes before, none after.
    const bool oldPlanar = IsPlanar(old), newPlanar = IsPlanar(object);
    // Must precede the reading of the lock block and the trigger below, so that both are taken
    // from the object in its stored form.
    PrepareObjectForStore(object);
    std::vector<std::uint8_t> lock;
    if (const std::uint8_t* bytes = LockBlockBytes(object))
        lock.assign(bytes, bytes + W8ObjectLayout::kLockBlockSize);
    const bool stored = StorePlanarEntity(
        index, oldPlanar, newPlanar ? &object.Trigger() : nullptr,
        [&] { return pvl.GetObjectPlanarTriggerOrdinal(index); },
        [&] {
            if (!pvl.SetObject(m_kind, index, object, &m_editor.GetOCT(), &sts, m_editor.GetGameStore(),
                               lock.empty() ? nullptr : &lock))
                return false;
            // Without a lock block the record would follow the trigger to its new name: it goes instead.
            if (lock.empty() && object.HasTrigger())
                sts.DeleteObjectRecord(object.GetTriggerName());
            return true;
        });
    if (stored)
        UpdateFrameControls();
    return stored;
}

bool W8LocationObjectsPage::ModifyObject(int row) {
    m_editor.CommitPendingEdit();
    if (row < 0 || std::size_t(row) >= Rows().size() || !m_editObject)
        return false;
    const std::int32_t index = Rows()[std::size_t(row)].data;
    W8LocationObject object;
    if (!ReadObject(index, object))
        return false;
    // Works on the copy: if the dialog is cancelled, the stored object keeps its materials.
    object.RemoveUnusedMaterials();
    return m_editObject(object, index) && ReplaceObject(index, object);
}

bool W8LocationObjectsPage::RecreateObject(int row) {
    m_editor.CommitPendingEdit();
    if (row < 0 || std::size_t(row) >= Rows().size())
        return false;
    const std::int32_t target = Rows()[std::size_t(row)].data;
    // Taken before the dialogs open, so the replacement lands where the old object stood.
    const vl::Vec3 at = GetSelectionPosition();
    int location = -1;
    std::int32_t index = -1;
    W8LocationObject object;
    // Pick, load, move, then edit: the dialog shows the object already at its final place, and a
    // failure at any stage leaves the target untouched.
    if (!PickObject(row, location, index) || !LoadObjectFromLocation(location, index, object) ||
        !object.MoveTo(at.x, at.y, at.z) || !m_editObject || !m_editObject(object, target))
        return false;
    CopyTexturesFrom(object, location, true);
    return ReplaceObject(target, object);
}

bool W8LocationObjectsPage::DeleteObject(std::int32_t index) {
    CW8LevelPVL& pvl = m_editor.GetPVL();
    W8LocationObject object;
    // The ordinal is handed over as a function, so it can be asked for while the object is still
    // in the table.
    return ReadObject(index, object) &&
           DeletePlanarEntity(
               index, IsPlanar(object), [&] { return pvl.GetObjectPlanarTriggerOrdinal(index); },
               [&] { return pvl.DeleteObject(m_kind, index, &m_editor.GetOCT(), &m_editor.GetSTS()); });
}

int W8LocationObjectsPage::DeleteSelectedObjects(bool ask) {
    // Asked once for all of them: marks the OCT cannot read go with the first deletion.
    return DeleteSelectedEntities(
        ask, [this](std::int32_t index) { return DeleteObject(index); },
        [this] { return m_editor.GetOCT().ConfirmObjectMarksLoss(); },
        [this] {
            // After a deletion the tracked indices may name other objects, so the frame state is
            // dropped without notices to them.
            m_tracked.clear();
            m_frame = -1;
            m_frameCount = 0;
        });
}

// ---- object files ----

bool W8LocationObjectsPage::ExportObject(int row, const std::wstring& path, std::wstring& error) {
    m_editor.CommitPendingEdit();
    // These refusals return without filling error, so the caller may find it unchanged after
    // false.
    if (row < 0 || std::size_t(row) >= Rows().size() || m_kind != kW8KindDynamicObject)
        return false;
    W8LocationObject object;
    if (!ReadObject(Rows()[std::size_t(row)].data, object))
        return false;
    // Keeps unused materials out of the file; the object in the table is not changed.
    object.RemoveUnusedMaterials();
    return object.SaveToFile(path, m_editor.GetGameStore(), m_editor.GetLocation(), m_editor.Asker(), &error);
}

std::int32_t W8LocationObjectsPage::ImportObject(const std::wstring& path) {
    m_editor.CommitPendingEdit();
    if (m_kind != kW8KindDynamicObject)
        return -1;
    W8LocationObject object;
    std::wstring why;
    // Loads without a store or location, so the object is merely read here; its textures are
    // copied further down, after the checks and the dialog.
    if (!object.LoadFromFile(path, nullptr, -1, {}, &why)) {
        m_editor.ShowMessage(vl::FormatW(LoadResString(kIdsObjectFileRefused), path.c_str(), why.c_str()),
                             vl::kMbOk | vl::kMbIconWarning);
        return -1;
    }
    // A file can hold a halo as well, which has no place in this page's table.
    if (object.GetKind() != kW8KindDynamicObject) {
        m_editor.ShowMessage(vl::FormatW(LoadResString(kIdsObjectFileHalo), path.c_str()),
                             vl::kMbOk | vl::kMbIconWarning);
        return -1;
    }
    std::set<std::string> names;
    object.CollectTextureNames(names);
    // The names come from the file and later serve as paths, so one that leads out of the folder,
    // such as "..\a.tga", refuses the whole import before anything is copied. Empty names are let
    // through.
    for (const std::string& name : names)
        if (!name.empty() && !vl::IsConfinedRelativePath(vl::AnsiToWide(name))) {
            m_editor.ShowMessage(
                vl::FormatW(LoadResString(kIdsObjectFileTexture), path.c_str(), vl::AnsiToWide(name).c_str()),
                vl::kMbOk | vl::kMbIconWarning);
            return -1;
        }
    if (!m_editObject || !m_editObject(object, -1))
        return -1;
    if (CW8GameStore* store = m_editor.GetGameStore())
        object.CopyTexturesFromFileFolder(path, *store, m_editor.GetLocation(), m_editor.Asker());
    // The dialog has already been answered above, so AddObject is told not to show it again.
    return AddObject(object, false);
}

// ---- path conditions ----

bool W8LocationObjectsPage::HasPathCondition(int row) const {
    W8LocationObject object;
    // Conditions are found by the object's name, not its index. The row is checked before it is
    // used to reach the table.
    return m_kind == kW8KindDynamicObject && row >= 0 && std::size_t(row) < Rows().size() &&
           ReadObject(Rows()[std::size_t(row)].data, object) &&
           const_cast<ILocationEditor&>(m_editor).GetOCT().HasPathCondition(object.GetName());
}

bool W8LocationObjectsPage::SetPathCondition(int row, bool create) {
    m_editor.CommitPendingEdit();
    // A condition already in the wanted state ends the call, so no empty undo step is made.
    if (m_kind != kW8KindDynamicObject || row < 0 || std::size_t(row) >= Rows().size() ||
        HasPathCondition(row) == create)
        return false;
    const std::int32_t index = Rows()[std::size_t(row)].data;
    W8LocationObject object;
    if (!ReadObject(index, object))
        return false;
    const std::string name = object.GetName();
    CW8LevelOCT& oct = m_editor.GetOCT();
    const int operation = create ? kOpPathConditionCreation : kOpPathConditionDeletion;
    Command command(*this, operation, index, m_kind);
    if (!command.IsOpen())
        return false;
    // Creating takes two calls that must both return 0 or more, the condition and then a first
    // frame; deleting is a single call. If one fails, the step is left without Done.
    const bool done =
        create ? oct.CopyPathCondition(std::string(), name) >= 0 && oct.AddPathConditionFrame(name, -1) >= 0
               : oct.DeletePathCondition(name, -1, -1);
    if (!done || !command.Done(Change::None))
        return false;
    m_editor.ShowMessage(LoadResString(kIdsGeneratePathfinding), vl::kMbOk | vl::kMbIconInformation);
    // The path condition is one of the row's cells, so the object's row has to be shown anew.
    ShowEntityEdit(index, false);
    return true;
}

// ---- undo and redo ----

void W8LocationObjectsPage::AfterReplay(bool undo, const W8LocationUndoStep& step) {
    // Cleared before the replay, since the old indices may no longer fit the table. With m_frame
    // at -1 the ResetFrames inside UpdateFrameControls sends no notices, and the selector starts
    // afresh from the selection after the replay.
    m_tracked.clear();
    m_frame = -1;
    m_frameCount = 0;
    ReplayListStep(undo, step);
    UpdateFrameControls();
}
