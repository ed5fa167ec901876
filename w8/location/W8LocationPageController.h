#pragma once
// A page of the location editor without its window. The editor drives every page through the operations
// below (their defaults do nothing, so each page overrides only what it can do); the page reaches the
// level files, the undo history, the 3D view and the status line through ILocationEditor. The page's list
// is a row model (cells, image, item data = entity index) that a thin view binds to a list control.

#include "platform/Math3D.h"
#include "platform/MessageBox.h"
#include "w8/geometry/W8Transform.h"
#include "w8/levels/W8OctLayouts.h"
#include "w8/location/W8LocationUndoStore.h"

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class CW8GameStore;
class CW8LocationMazeGen;
class CW8LevelLVL;
class CW8LevelOCT;
class CW8LevelPVL;
class CW8LevelRLK;
class CW8LevelSTS;
class CW8LevelWPT;
class W8AutomapFilters;
class W8LocationObject;
class W8LocationTrigger;

// What the terrain meshes page tells the physical walls page about terrain faces, in stored units: the
// triangles of removed faces (code 0), terrain vertices moved from before to after (code 1), or new faces
// that want physical faces under them (code 2: the points, the faces as point indices into them, the record
// each new physical face starts from, and whether the physical face dialog opens first).
struct W8TerrainFacesNotice {
    enum : int { kRemoved = 0, kMoved = 1, kAdded = 2 };
    int code = kRemoved;
    std::vector<std::array<vl::Vec3, 3>> triangles;
    std::vector<vl::Vec3> before, after;
    std::vector<vl::Vec3> points;
    std::vector<std::array<std::int32_t, 3>> faces;
    W8OctPhysFace faceTemplate = MakeNewPhysFace();
    bool showDialog = false;
};

// What the editor window offers its pages.
class ILocationEditor {
public:
    virtual ~ILocationEditor() = default;

    virtual CW8LevelSTS& GetSTS() = 0;
    virtual CW8LevelPVL& GetPVL() = 0;
    virtual CW8LevelOCT& GetOCT() = 0;
    virtual CW8LevelRLK& GetRLK() = 0;
    virtual CW8LevelWPT& GetWPT() = 0;
    virtual CW8LevelLVL& GetLVL() = 0;
    virtual W8AutomapFilters& GetAutomapFilters() = 0;
    virtual W8LocationUndoStore& GetUndoStore() = 0;
    virtual CW8GameStore* GetGameStore() = 0;
    virtual int GetLocation() const = 0;

    virtual void SetModified(bool modified) = 0;
    virtual void SetStatusText(const std::wstring& text, std::uint32_t colour) = 0;
    // A page's message or question, in a message box of the window (style and answer as in
    // platform/MessageBox.h): the page shows nothing itself.
    virtual int ShowMessage(const std::wstring& text, unsigned style) = 0;
    // The same as the asker of the windowless code the page drives.
    vl::MessageAsk Asker() {
        return [this](const std::wstring& text, unsigned style) { return ShowMessage(text, style); };
    }
    // The page's selection (entity indices of a kind, and a face range of a mesh).
    virtual void SetSelectionFromPage(const std::vector<std::int32_t>& indices, int kind, int firstFace,
                                      int endFace) = 0;
    virtual void UpdateEntityIn3D(std::int32_t entity, int kind) = 0;
    virtual void OnEntityInserted(std::int32_t entity, int kind) = 0;
    virtual void OnEntityRemoved(std::int32_t entity, int kind, bool redraw) = 0;
    virtual void MoveEntityIn3D(std::int32_t entity, int kind, vl::Vec3 position) = 0;
    virtual void Redraw3D() = 0;
    virtual void RebuildLayer(int kind) = 0;
    virtual void NotifyPageOfType(int sourceKind, int targetKind, const std::set<std::int32_t>* changed,
                                  int extra, int changeCode) = 0;
    // Hands a terrain notice to the physical walls page.
    virtual void NotifyTerrainFaces(const W8TerrainFacesNotice& notice) { (void)notice; }
    // Hands a dynamic object built from terrain faces to the dynamic objects page, which adds it through
    // its dialog; its textures lie in textureLocation's bitmaps folder (-1: this location's).
    virtual void NotifyObjectFromTerrain(const W8LocationObject& object, int textureLocation) {
        (void)object, (void)textureLocation;
    }
    virtual void GoToEntity(int kind, std::int32_t entity) = 0;
    // Ends a typed scale edit that is still open, before the page edits something itself.
    virtual void CommitPendingEdit() = 0;
    virtual vl::Vec3 GetCameraPosition(bool convert, int kind) = 0;
    // The faces of one terrain mesh lit in the 3D view (mesh -1: none).
    virtual void SetFaceSelection(std::int32_t mesh, const std::vector<std::int32_t>& faces) {
        (void)mesh, (void)faces;
    }
};

// One row of a page's list.
struct W8PageRow {
    std::vector<std::wstring> cells;
    int image = -1;
    std::int32_t data = -1;
};

// One entry of a go-to-entity submenu: the text shown, the entity's kind and index (kind 0 and -1 when
// the name names nothing in the location any more) and its icon in the shared W8 image list.
struct W8GoToEntry {
    static constexpr int kMissingIcon = 42;
    std::wstring text;
    int kind = 0;
    std::int32_t index = -1;
    int icon = kMissingIcon;
};
// The entries of names, in their order: a dynamic object found by its trigger's name shows its own name.
std::vector<W8GoToEntry> GoToEntries(const CW8LevelPVL& pvl, const std::vector<std::string>& names);
// The dynamic objects and common triggers whose list of affected entities names the entity.
std::vector<W8GoToEntry> GoToEntitiesAffecting(const CW8LevelPVL& pvl, const std::string& name);

// Transform caps of one entity: which controls and gizmos the editor offers for it.
enum : int {
    kCapMoveVertical = 0x001,
    kCapMoveHorizontal = 0x002,
    kCapResetRotation = 0x004,
    kCapScale = 0x008,
    kCapDimensions = 0x010,
    kCapRadius = 0x020,
    kCapFloor = 0x040,
    kCapRotateX = 0x080,
    kCapRotateY = 0x100,
    kCapRotateZ = 0x200,
    kCapsSingleOnly = kCapResetRotation | kCapScale | kCapDimensions | kCapRadius,
};

// Transform modes of BeginTransform and EndTransform.
enum : int { kTransformMove = 1, kTransformRotate = 2, kTransformScale = 3, kTransformRadius = 4 };

int UndoOpForTransformMode(int mode);
int UndoOpForTransformModeWithData(int mode);
int TransformModeForUndoOp(int operation);

class W8LocationPageController {
public:
    explicit W8LocationPageController(ILocationEditor& editor, std::int32_t initialEntity = -1)
        : m_editor(editor), m_initialEntity(initialEntity) {}
    virtual ~W8LocationPageController() = default;
    W8LocationPageController(const W8LocationPageController&) = delete;
    W8LocationPageController& operator=(const W8LocationPageController&) = delete;

    // ---- the operations the editor calls ----
    // Refills the rows when the page is visible and asked to reload.
    virtual void UpdateContents() {}
    virtual bool CanCloseEditor() { return true; }
    // Writes what the page keeps outside the level files when the location is saved; false when some of
    // it could not be written.
    virtual bool SavePageData() { return true; }
    // What the last SavePageData could not write, named for the user; empty when it wrote all.
    virtual std::wstring UnsavedParts() const { return {}; }
    virtual bool IsMultiSelect() const { return false; }
    virtual void SelectEntities(const std::vector<std::int32_t>& indices, int kind, int firstFace,
                                int endFace);
    virtual void SelectEntity(std::int32_t index, int kind, int firstFace, int endFace);
    virtual void MoveSelection(vl::Vec3 delta) { (void)delta; }
    virtual void RotateSelection(vl::Vec3 axis, float angle) { (void)axis, (void)angle; }
    virtual void ScaleSelection(vl::Vec3 scale) { (void)scale; }
    virtual void DeleteSelection() {}
    // The name of entity index of the kind as the page's list names it (its first column), read from the
    // level files: the rows are filled only while the page is shown, and an entity is selected on a page
    // that is hidden or was never shown too. Empty when the index names no entity.
    virtual std::wstring GetEntityName(std::int32_t index, int kind) const;
    virtual int GetEntityKind() const { return 0; }
    virtual int GetDisplayEntityKind() const { return GetEntityKind(); }
    virtual std::wstring GetEntityKindText() const;
    virtual bool HasEntityList() const { return false; }
    virtual void BeginTransform(int mode) { (void)mode; }
    virtual void EndTransform(int mode) { (void)mode; }
    virtual void CopyToClipboard(bool all);
    virtual void PasteFromClipboard() {}
    virtual int GetTransformCaps(std::int32_t index) const { return (void)index, 0; }
    virtual vl::Vec3 GetSelectionPosition() const { return {}; }
    virtual vl::Vec3 GetEntityPosition(std::int32_t index) const {
        return (void)index, GetSelectionPosition();
    }
    virtual vl::Vec3 GetEntityScale(std::int32_t index) const { return (void)index, vl::Vec3{1, 1, 1}; }
    virtual W8Transform GetEntityTransform(std::int32_t index) const;
    virtual void OnRelatedEntitiesChanged(int sourceKind, const std::set<std::int32_t>* changed, int extra,
                                          int changeCode) {
        (void)sourceKind, (void)changed, (void)extra, (void)changeCode;
    }
    // A dynamic object the terrain meshes page built from terrain faces (the dynamic objects page adds it).
    virtual void OnObjectFromTerrain(const W8LocationObject& object, int textureLocation) {
        (void)object, (void)textureLocation;
    }
    // The terrain meshes page's notice about terrain faces (the physical walls page follows them).
    virtual void OnTerrainFacesChanged(const W8TerrainFacesNotice& notice) { (void)notice; }
    // Adds the page's entities to a maze the generator has just built: the index of the terrain mesh the
    // Terrain page made, -1 from every other page.
    virtual std::int32_t AddMazeEntities(CW8LocationMazeGen& maze) { return (void)maze, -1; }
    // True for the page whose AddMazeEntities builds a maze's walls as a terrain mesh: the editor offers
    // Create Maze only while one does.
    virtual bool BuildsMazeGeometry() const { return false; }
    // After the history put the files back: refresh what the page shows.
    virtual void UndoStep(const W8LocationUndoStep& step) { (void)step; }
    virtual void RedoStep(const W8LocationUndoStep& step) { (void)step; }

    // ---- shared parts ----
    // Rows and their selection, as the list shows them.
    const std::vector<W8PageRow>& Rows() const { return m_rows; }
    const std::vector<int>& SelectedRows() const { return m_selected; }
    std::vector<std::int32_t> SelectedData() const;
    std::vector<std::int32_t> AllData() const;
    int FindRowByData(std::int32_t data) const;
    // The list's selection changed (the user, or the page itself).
    virtual void OnListSelectionChanged(std::vector<int> rows);
    // Selecting by item data; values without a row are skipped.
    void SelectRowsByData(const std::vector<std::int32_t>& values);

    // At most one selection report is outstanding: the view posts it and calls SyncSelection when it
    // arrives, after the list finished its own notifications.
    void RequestSelectionSync();
    virtual void SyncSelection();
    void ClearSyncPending() { m_syncPending = false; }
    bool IsSyncPending() const { return m_syncPending; }
    void SetSyncPoster(std::function<void()> post) { m_postSync = std::move(post); }

    // Another editor opened the location at this entity. It is the entity's index on most pages; a page
    // whose openers name something else (an encounter table, a group) selects what that names.
    virtual void SelectStartEntity(std::int32_t entity) {
        SelectEntitiesFrom3D({entity}, GetEntityKind(), -1, -1, false);
    }
    // The 3D view or a go-to command selects entities here.
    void SelectEntitiesFrom3D(const std::vector<std::int32_t>& indices, int kind, int firstFace, int endFace,
                              bool fromWindow);
    // Rows after an undo or redo: none after undoing an addition's removal or redoing an addition; else
    // the step's entity.
    void SelectRowAfterUndo(bool undo, const W8LocationUndoStep& step);

    void SetReload() { m_reload = true; }
    bool NeedsReload() const { return m_reload; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    ILocationEditor& Editor() { return m_editor; }
    // Called by the view whenever the rows changed, so it can fill its list again.
    void SetRowsListener(std::function<void()> listener) { m_rowsChanged = std::move(listener); }
    // Tells the view to show the rows again (a page's other lists changed, or the view is new).
    void NotifyRowsChanged() {
        if (m_rowsChanged)
            m_rowsChanged();
    }

    // The check of an entity's name (ValidateEntityName): a refused name's message is shown.
    bool CheckEntityName(const std::string& name, int foundIndex, int ownIndex, int kind);
    // "Are you really sure you want to delete the selected %s?" with the kind's name; true on Yes.
    bool ConfirmDelete(bool plural) const;
    // The step's text ("... is Performed") in the status line.
    void ShowStepText(int operation, std::int32_t index);
    // The same for a step on entities of another kind than the page's (a group's members).
    void ShowStepText(int operation, std::int32_t index, int kind);
    // Runs `change` as one undo step (operation, entity index, kind): a change that fails leaves no step;
    // one that succeeds closes the step and names it in the status line. With `record` false the change
    // runs outside any step (it is part of a step the caller keeps).
    bool RunUndoStep(int operation, std::int32_t index, int kind, const std::function<bool()>& change,
                     bool record = true);
    // Ends the open undo step. False when its images could not be written: the history has then put the
    // files back, so the reason is shown and the page shows the files as they are (as after undoing the
    // step); the caller stops there.
    [[nodiscard]] bool EndUndoStep(const W8Transform& after = {}, const int* extra = nullptr,
                                   std::vector<std::uint8_t> state = {});
    // Opens an undo step (operation, entity index, kind). False when it cannot be opened (a change made
    // outside any step could not be recorded and was put back): the reason is shown, the page shows the
    // files as they are, and the caller changes nothing.
    [[nodiscard]] bool BeginUndoStep(int operation, std::int32_t index, int kind,
                                     const W8Transform& before = {}, const int* extra = nullptr,
                                     std::vector<std::uint8_t> state = {});

protected:
    // ---- the list-page commands ----
    // What a command changed, so that its scope shows it: the entity's row and its 3D item (Modified), the
    // rows anew with the new entity selected (Inserted), the rows anew without the entity (Removed).
    enum class Change { None, Modified, Inserted, Removed };

    // One command of a list page. Opening the scope commits the typed edit still open and opens the undo
    // step (with record false the change is part of a step the caller keeps, and no step opens); a step
    // that cannot be opened is reported and IsOpen is false, so the command changes nothing. Done ends the
    // step (a step whose undo data cannot be written is reported and taken back), names it in the status
    // line and shows the change; the location is modified as the history now stands. A scope left without
    // Done cancels its step.
    class Command {
    public:
        Command(W8LocationPageController& page, int operation, std::int32_t index, int kind,
                bool record = true, const W8Transform& before = {}, const int* extra = nullptr,
                std::vector<std::uint8_t> state = {});
        ~Command();
        Command(const Command&) = delete;
        Command& operator=(const Command&) = delete;
        bool IsOpen() const { return m_open; }
        // The entity the step names once the change has given it its index (an insertion's place).
        void SetIndex(std::int32_t index) { m_index = index; }
        // Done leaves the status line as it is (a step another one's status follows).
        void KeepStatusLine() { m_named = false; }
        bool Done(Change change, const W8Transform& after = {}, const int* extra = nullptr,
                  std::vector<std::uint8_t> state = {});

    private:
        W8LocationPageController& m_page;
        int m_operation;
        std::int32_t m_index;
        int m_kind;
        bool m_record;
        bool m_open = false;
        bool m_named = true;
    };
    // Runs `change` (true when the file took it) as one command; the result of Done, false when the step
    // did not open or the file refused the change.
    bool RunCommand(int operation, std::int32_t index, Change shown, const std::function<bool()>& change,
                    bool record = true);
    // Shows a change the scope's Done names.
    void ShowChange(Change change, std::int32_t index);
    // Deletes the selected entities, asking once (the plural name for two or more) and then, when given,
    // what else the deletion needs agreed; highest index first, so that the indices still to go keep their
    // places. `erase` deletes one, as a step of its own (true when it did). Then the rows are shown anew;
    // the number deleted.
    // beforeFill runs once something was deleted, before the rows are shown anew.
    int DeleteSelectedEntities(bool ask, const std::function<bool(std::int32_t)>& erase,
                               const std::function<bool()>& agree = {},
                               const std::function<void()>& beforeFill = {});
    // Deletes the entity of a row, asking first with ask; with ask or stepAlways as a step of its own (else
    // the deletion is part of a step the caller keeps).
    bool DeleteRow(int row, bool ask, const std::function<bool(std::int32_t)>& erase,
                   bool stepAlways = false);
    // Ends a maze's "Massive Change" step and shows the page's entities anew.
    bool EndMassiveChange(Command& command);
    // One entity's deletion as a step of its own, its 3D item taken out without a redraw (the caller
    // redraws once for all of them).
    bool DeleteEntityStep(std::int32_t index, const std::function<bool()>& erase);

    // ---- planar triggers ----
    // A planar trigger (a common trigger, or a dynamic object's) owns two physical faces in the OCT, filed
    // under its planar ordinal in the PVL (`owner`, asked when needed: a change can move it). The faces
    // follow the trigger inside the step; the Physical walls page hears of faces gained or lost once the
    // step is done.
    enum PlanarNotice { kPlanarFacesRemoved = 0, kPlanarFacesChanged = 1, kPlanarFacesAdded = 2 };
    void NotifyPlanarFaces(int notice);
    // Deletes entity index through erase (true when the PVL did) as one Deletion step, its faces first
    // when it is planar.
    bool DeletePlanarEntity(std::int32_t index, bool planar, const std::function<std::int32_t()>& owner,
                            const std::function<bool()>& erase);
    // Stores a change of entity index through store (true when the PVL took it) as one Modification step,
    // then shows the entity: the faces move to the plane of `planar` (null: the trigger is not planar now),
    // go when it stopped being planar and come when it became planar.
    // A change whose faces the full octree cannot take is refused whole: the user is told, false.
    bool StorePlanarEntity(std::int32_t index, bool wasPlanar, const W8LocationTrigger* planar,
                           const std::function<std::int32_t()>& owner, const std::function<bool()>& store);

    // A step of a drag of the selected entities: move(index) moves each (true when it did), whose row and
    // 3D item follow (placeOnly: only its place); then one redraw.
    void MoveSelectedEntities(const std::function<bool(std::int32_t)>& move, bool placeOnly);
    // Ends that drag: inside its step the faces of each selected planar trigger go to its plane, so that
    // undo puts them back with it. planar(index, trigger, owner) gives the trigger and its faces' owner,
    // false when the entity holds no planar trigger.
    using PlanarOf = std::function<bool(std::int32_t index, W8LocationTrigger& trigger, std::int32_t& owner)>;
    // A drag whose faces the full octree cannot take is taken back whole, and the user told.
    void EndPlanarTransform(const PlanarOf& planar);
    // Moves the faces of a planar trigger to its plane; false when the octree cannot take the leaves they
    // need there (the faces then stay where they were).
    bool MovePlanarFaces(const W8LocationTrigger& trigger, std::int32_t owner);
    // Gives a planar trigger that has none its two faces; false, with the user told, when the octree
    // cannot take all the leaves they need (the caller refuses its step, which takes them back).
    bool AddPlanarFaces(const W8LocationTrigger& trigger, std::int32_t owner);
    // Tells the user that an edit was refused because the octree cannot take the leaves it needs.
    void ShowOctreeFull();

    // A frame selector's step: frame (-1: all frames) moved by delta within [-1, frameCount); true when it
    // moved.
    static bool StepFrameSelector(int& frame, int delta, int frameCount);

    // The rows of a list page after a reload; Fill builds them and hands them to ShowRows.
    virtual void Fill() {}
    // One entity's row again, after an edit of it.
    virtual void RefreshRow(std::int32_t index) { (void)index; }
    // Shows the rows, keeping the entities that were selected; the first row when none of them is left
    // (reported like a row the user selected; with reportAlways the kept selection is reported too). True
    // when it took the first row.
    bool ShowRows(std::vector<W8PageRow> rows, bool reportAlways = false);
    // Shows the rows with the entity another editor opened the location at selected (once), else the
    // entities that were selected, else fallbackRow; the selection is reported.
    void ShowRowsAtStart(std::vector<W8PageRow> rows, int fallbackRow = 0);
    // UpdateContents of a list page: the rows once the page is visible and asked to reload, then the
    // entity another editor opened the location at.
    void ReloadList();
    // After undo or redo: the rows anew, the step's entity selected, the 3D layer rebuilt.
    void ReplayListStep(bool undo, const W8LocationUndoStep& step);
    // The entity of the first selected row; -1 without a selection.
    std::int32_t FirstSelectedData() const;
    // The first column of a row made for GetEntityName (empty when the row has no cells).
    static std::wstring FirstCell(const W8PageRow& row) {
        return row.cells.empty() ? std::wstring() : row.cells.front();
    }

    // The transform trio of one selected entity (the first selected row): the drag is one step.
    // BeginEntityTransform opens it, named by operation; false when a drag is running, nothing is selected
    // or the step did not open. With keepTransform the step keeps the entity's transform
    // (GetEntityTransform) before and after the drag; state is the page's own before the drag.
    bool BeginEntityTransform(int operation, bool keepTransform = false,
                              std::vector<std::uint8_t> state = {});
    // A step of the drag: `change` edits the entity in the file (true when it did), then its row follows and
    // its 3D item (moved: only its place).
    template <typename ChangeFn> void TransformEntity(ChangeFn change, bool moved) {
        if (m_transformEntity >= 0 && change(m_transformEntity))
            ShowEntityEdit(m_transformEntity, moved);
    }
    // An entity edited in place (inside a step): its row and its 3D item (moved: only its place).
    void ShowEntityEdit(std::int32_t index, bool moved);
    // Ends the drag's step (state: the page's own after the drag).
    void EndEntityTransform(std::vector<std::uint8_t> state = {});
    std::int32_t TransformedEntity() const { return m_transformEntity; }
    void ForgetTransform() { m_transformEntity = -1; }

    // What the list-page commands know of one entity kind, as a small traits struct:
    //   using File = ...; using Record = ...;  the level file and one entity's copy
    //   static File& Of(ILocationEditor&);    the location's own file
    //   static const File* Source(ILocationEditor&, int location, File& read);  a paste's source (null:
    //                                          unreadable)
    //   static bool Read(const File&, std::int32_t index, Record&);  one entity's copy (false: none)
    // Modifies the entity of a row through the entry dialog `edit` (on a copy, true on OK) and `write`
    // (true when the file took the copy), as one "Modification" step; `shown` is how the change is shown.
    template <typename Traits, typename Edit, typename Write>
    bool ModifyRow(int row, Edit edit, Write write, Change shown = Change::Modified) {
        m_editor.CommitPendingEdit();
        if (row < 0 || std::size_t(row) >= m_rows.size())
            return false;
        const std::int32_t index = m_rows[std::size_t(row)].data;
        typename Traits::Record record{};
        if (!Traits::Read(Traits::Of(m_editor), index, record) || !edit(record, index))
            return false;
        return RunCommand(kOpModification, index, shown,
                          [&] { return write(Traits::Of(m_editor), index, record); });
    }
    // Pastes the copied entities of the page's kind: the copies are read first (a paste into the location
    // they come from must not read its own additions), then each goes to `add`, which makes it one step of
    // its own; a copy that cannot be read or added leaves the others to go on. With `unreadable` set, a
    // source that cannot be read says so. A kind that has more to say gives `traits` as an object with
    //   void Missing(const File& source, std::int32_t index);  a copy that cannot be read (else it is
    //                                                           skipped without a word)
    // and may read through members of its own (Source and Read need not be static). False when the
    // clipboard holds none of the kind or the source cannot be read.
    template <typename Traits, typename Add>
    bool PasteCopies(Add add, const std::wstring& unreadable = {}, Traits traits = {}) {
        const std::vector<std::int32_t> indices = CopiedIndices();
        if (indices.empty())
            return false;
        SetSelectedRows({});
        typename Traits::File read;
        const typename Traits::File* source = traits.Source(m_editor, CopiedLocation(), read);
        if (!source) {
            if (!unreadable.empty())
                m_editor.ShowMessage(unreadable, vl::kMbIconWarning);
            return false;
        }
        std::vector<typename Traits::Record> records;
        for (std::int32_t index : indices) {
            if (typename Traits::Record record{}; traits.Read(*source, index, record))
                records.push_back(std::move(record));
            else if constexpr (requires { traits.Missing(*source, index); })
                traits.Missing(*source, index);
        }
        for (typename Traits::Record& record : records)
            add(record);
        return true;
    }
    // The clipboard's entities of the page's kind (none when it holds another kind) and their location.
    std::vector<std::int32_t> CopiedIndices() const;
    int CopiedLocation() const;

    void SetRows(std::vector<W8PageRow> rows);
    // Replaces one row's cells and image (its data stays).
    void SetRow(int row, W8PageRow value);
    // Takes a row out or puts one in at a place, leaving the others as they are (a large list is not
    // made anew for one entity); the selection is cleared, and NotifyRowsChanged tells the view.
    void EraseRow(int row);
    void InsertRow(int row, W8PageRow value);
    // The rows to renumber in place after such a change.
    std::vector<W8PageRow>& RowsToRenumber() { return m_rows; }
    void SetSelectedRows(std::vector<int> rows);
    void DoneReload() { m_reload = false; }

    ILocationEditor& m_editor;
    std::int32_t m_initialEntity = -1;

private:
    std::vector<W8PageRow> m_rows;
    std::vector<int> m_selected;
    bool m_reload = true;
    bool m_visible = false;
    bool m_syncPending = false;
    bool m_selectingFrom3D = false;
    std::int32_t m_transformEntity = -1;
    int m_transformOperation = 0;
    bool m_transformKept = false;
    std::function<void()> m_postSync;
    std::function<void()> m_rowsChanged;
};
