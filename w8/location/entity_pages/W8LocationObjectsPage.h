#pragma once
// The Dynamic Objects and Halos pages without their windows (one class, made once per kind): the list of
// the location's object blocks; adding (a copy of an object of any location, or an object file), modifying,
// recreating, deleting, copying and pasting them as undo steps; their moves, turns and scalings from the
// 3D view, on all frames or on one frame of the selected objects; object files; and the path condition of
// a dynamic object. Changes keep the OCT (sunlit bit, the two faces of a planar trigger, path conditions)
// and the STS (lock block and loot name under the trigger's name) in step.

#include "w8/levels/W8LocationObject.h"
#include "w8/location/W8LocationPageController.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct W8PvlRecordBlock;

// Makes a location object's model of the PAO block of a monster, spell or missile model (kind 44, 45, 46)
// holding one model: the first mesh block rebuilt with integer vertices at 1000 to the unit (fewer when
// the model is too large for it), every vertex frame kept, a layout-2 block with its lead bytes and frame
// track; no light sources and no per-frame boxes. False when the block holds several models or cannot be
// read or rebuilt.
bool RebuildModelForObject(std::vector<std::uint8_t>& pao, int kind);

class W8LocationObjectsPage : public W8LocationPageController {
public:
    static constexpr int kCapsDynamicObject = 0x3CF;
    static constexpr int kCapsHalo = 0x4B;
    // The object dialog on a copy (index -1 for a new object); true on OK.
    using EditObject = std::function<bool(W8LocationObject& object, std::int32_t index)>;
    // The picker of an object of any location: its location and index; false on Cancel. preselected is
    // the index to show first (-1: none).
    using ObjectPicker = std::function<bool(std::int32_t preselected, int& location, std::int32_t& index)>;
    // The picker of a game model's name of a kind (43 item, 44 monster, 45 spell, 46 missile); nullopt on
    // Cancel.
    using ModelPicker = std::function<std::optional<std::wstring>(int kind)>;

    // kind 17 (dynamic objects) or 16 (halos); lootName (dynamic objects) selects, on the first fill, the
    // object whose trigger the STS files under that loot name.
    W8LocationObjectsPage(ILocationEditor& editor, int kind, std::int32_t initialEntity = -1,
                          std::string lootName = {});
    void SetEditObject(EditObject edit) { m_editObject = std::move(edit); }
    void SetPickObject(ObjectPicker pick) { m_pickObject = std::move(pick); }
    void SetPickModel(ModelPicker pick) { m_pickModel = std::move(pick); }

    // ---- the page contract ----
    void UpdateContents() override;
    bool IsMultiSelect() const override { return true; }
    void SelectEntities(const std::vector<std::int32_t>& indices, int kind, int firstFace,
                        int endFace) override;
    void MoveSelection(vl::Vec3 delta) override;
    void RotateSelection(vl::Vec3 axis, float angle) override;
    void ScaleSelection(vl::Vec3 scale) override;
    void DeleteSelection() override { DeleteSelectedObjects(true); }
    std::wstring GetEntityName(std::int32_t index, int kind) const override;
    int GetEntityKind() const override { return m_kind; }
    bool HasEntityList() const override { return true; }
    void BeginTransform(int mode) override;
    void EndTransform(int mode) override;
    void PasteFromClipboard() override;
    int GetTransformCaps(std::int32_t index) const override;
    vl::Vec3 GetSelectionPosition() const override { return GetEntityPosition(FirstSelectedData()); }
    vl::Vec3 GetEntityPosition(std::int32_t index) const override;
    vl::Vec3 GetEntityScale(std::int32_t index) const override;
    W8Transform GetEntityTransform(std::int32_t index) const override;
    void OnRelatedEntitiesChanged(int sourceKind, const std::set<std::int32_t>* changed, int extra,
                                  int changeCode) override;
    void OnObjectFromTerrain(const W8LocationObject& object, int textureLocation) override;
    void SyncSelection() override;
    // Dynamic objects: the maze's doors and chests as one step; halos add nothing.
    std::int32_t AddMazeEntities(CW8LocationMazeGen& maze) override;
    void UndoStep(const W8LocationUndoStep& step) override { AfterReplay(true, step); }
    void RedoStep(const W8LocationUndoStep& step) override { AfterReplay(false, step); }

    // ---- the page's commands ----
    // An owned copy of object index of a location (this one or another, read from its files) with its
    // sunlit flag, lock block and loot name; the model's unused materials dropped. False when the index or
    // the location's files cannot be read.
    bool LoadObjectFromLocation(int location, std::int32_t index, W8LocationObject& object);
    // Appends the object (after the dialog, when asked) as one Addition step; textures named by the object
    // are copied from textureLocation's bitmaps folder after the dialog's OK (-1: no copy). The new index,
    // or -1 (cancelled, or refused by the file).
    std::int32_t AddObject(W8LocationObject object, bool dialog, int textureLocation = -1);
    // A copy of an object the user picks in any location.
    std::int32_t AddNewObject(int row);
    bool ModifyObject(int row);
    // Replaces the row's object by a picked one, placed where the old one stood.
    bool RecreateObject(int row);
    // A new dynamic object built from a game model the user picks, through the object dialog; the model's
    // textures are copied into the location only after the dialog's OK. A model the object cannot be
    // built from (several models in one, a damaged file) is refused with a message. The new index, or -1.
    std::int32_t AddObjectFromModel(int kind);
    bool CanAddFromModel() const {
        return m_kind == kW8KindDynamicObject && m_pickModel && m_editor.GetGameStore();
    }
    // Shows the terrain meshes page and has it build a new terrain mesh from the row's dynamic object at
    // the object's place; the object stays as it is.
    bool CreateMeshFromObject(int row);
    // Deletes the selected objects, asking once; each is a step of its own, the highest row first.
    int DeleteSelectedObjects(bool ask);

    // Object files: export writes the row's object and then copies its textures beside the file; false
    // (why says so) when the file could not be written. Import reads a file (no halo, no texture names
    // leading out of its folder), opens the dialog and, on OK, copies its textures and adds it.
    bool ExportObject(int row, const std::wstring& path, std::wstring& error);
    std::int32_t ImportObject(const std::wstring& path);

    // The path condition of the row's dynamic object: created with one empty frame, or deleted; one step
    // each, followed by the reminder to generate the pathfinding database.
    bool SetPathCondition(int row, bool create);
    bool HasPathCondition(int row) const;

    // ---- frames of the selected dynamic objects ----
    int GetFrameCount() const { return m_frameCount; }
    int GetCurrentFrame() const { return m_frame; }
    bool AreFrameControlsEnabled() const { return m_frameCount >= 2; }
    // "All (n)" or the 1-based frame.
    std::wstring FrameText() const;
    // A spin step (+1 up): within -1 (all frames) .. count - 1.
    bool StepFrame(int delta);
    // Called when the frame count or the current frame changed (the view shows them).
    void SetFramesListener(std::function<void()> listener) { m_framesChanged = std::move(listener); }
    // Called for each tracked object whose shown frame changed.
    void SetFrameListener(std::function<void(std::int32_t index, int frame)> listener) {
        m_frameChanged = std::move(listener);
    }

    // The go-to entries of the row's dynamic object: the entities whose triggers name its trigger, and the
    // entities its trigger names when it affects others.
    std::vector<W8GoToEntry> EntitiesAffecting(int row) const;
    std::vector<W8GoToEntry> EntitiesAffected(int row) const;

    // The cells of object index (11 columns for dynamic objects, 4 for halos).
    W8PageRow MakeRow(std::int32_t index) const;

private:
    const W8PvlRecordBlock& Block() const;
    bool ReadObject(std::int32_t index, W8LocationObject& object) const;
    bool IsPlanar(const W8LocationObject& object) const;
    void Fill() override;
    void RefreshRow(std::int32_t index) override;
    void UpdateFrameControls();
    void ResetFrames();
    void AfterReplay(bool undo, const W8LocationUndoStep& step);
    bool ReplaceObject(std::int32_t index, W8LocationObject object);
    bool DeleteObject(std::int32_t index);
    bool PickObject(int row, int& location, std::int32_t& index);
    void CopyTexturesFrom(const W8LocationObject& object, int location, bool report);
    // AddObject with the texture copy that follows the dialog's OK.
    std::int32_t InsertNewObject(W8LocationObject object, bool dialog,
                                 const std::function<void(const W8LocationObject&)>& copyTextures);

    int m_kind;
    std::string m_lootName;
    EditObject m_editObject;
    ObjectPicker m_pickObject;
    ModelPicker m_pickModel;
    int m_frameCount = 1;
    int m_frame = -1;
    std::vector<std::int32_t> m_tracked;
    std::function<void(std::int32_t, int)> m_frameChanged;
    std::function<void()> m_framesChanged;
};
