#pragma once
// The Triggers page without its window: the sound and common triggers of the location's trigger table,
// added (a clone of a trigger of any location, or a new default one), modified, deleted, copied and pasted
// as undo steps, moved, turned and scaled from the 3D view, and fitted as planes to the Face Buffer. A
// planar common trigger owns two physical faces in the OCT; every change keeps them on its plane.

#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/location/entity_pages/W8ListPage.h"

#include <functional>

class W8LocationTriggersPage : public W8ListPage<kW8KindTrigger> {
public:
    // The trigger dialog on a copy (index -1 for a new trigger); true on OK.
    using EditTrigger = std::function<bool(W8LocationTrigger& trigger, std::int32_t index)>;
    // The clone picker for a trigger kind (40 sound, 21 common): true with a location and index (index -1
    // for "None": a new trigger from the defaults); false on Cancel.
    using TriggerPicker =
        std::function<bool(int kind, std::int32_t preselected, int& location, std::int32_t& index)>;

    explicit W8LocationTriggersPage(ILocationEditor& editor, std::int32_t initialEntity = -1)
        : W8ListPage(editor, initialEntity) {}
    void SetEditTrigger(EditTrigger edit) { m_editTrigger = std::move(edit); }
    void SetPickTrigger(TriggerPicker pick) { m_pickTrigger = std::move(pick); }

    // ---- the page contract ----
    bool IsMultiSelect() const override { return true; }
    // The maze's exit teleport, as one Addition step.
    std::int32_t AddMazeEntities(CW8LocationMazeGen& maze) override;
    void MoveSelection(vl::Vec3 delta) override;
    void RotateSelection(vl::Vec3 axis, float angle) override;
    void ScaleSelection(vl::Vec3 scale) override;
    void DeleteSelection() override { DeleteSelectedTriggers(true); }
    void BeginTransform(int mode) override;
    void EndTransform(int mode) override;
    void PasteFromClipboard() override;
    std::wstring GetEntityName(std::int32_t index, int kind) const override;
    int GetTransformCaps(std::int32_t index) const override;
    vl::Vec3 GetSelectionPosition() const override { return GetEntityPosition(FirstSelectedData()); }
    vl::Vec3 GetEntityPosition(std::int32_t index) const override;
    vl::Vec3 GetEntityScale(std::int32_t index) const override;

    // ---- the page's commands ----
    // A copy of the trigger at index of a location (this one, or another read from its file).
    bool LoadTrigger(int location, std::int32_t index, W8LocationTrigger& trigger);
    // Appends the trigger as one Addition step (a planar one with its two faces); the index, or -1 when
    // the file refused it.
    std::int32_t AddTrigger(const W8LocationTrigger& trigger);
    // The picker, then the dialog; kind 3 sound or 4 common; with fromFaceBuffer the common trigger
    // becomes a plane fitted to the Face Buffer after the dialog.
    std::int32_t AddNewTrigger(int row, int kind, bool fromFaceBuffer);
    bool ModifyTrigger(int row);
    // Replaces trigger index as one Modification step; its faces follow a change of shape.
    bool StoreModifiedTrigger(std::int32_t index, const W8LocationTrigger& trigger);
    // The row's planar common trigger fitted to the Face Buffer.
    bool SetPlanarFromFaceBuffer(int row);
    bool CanSetPlanarFromFaceBuffer(int row) const;
    int DeleteSelectedTriggers(bool ask);
    // Fits a common trigger's plane to the Face Buffer: the message of the Face Buffer's state (empty, of
    // another location, or giving no plane) and false when it cannot.
    bool MatchFaceBuffer(W8LocationTrigger& trigger);

    std::vector<W8GoToEntry> EntitiesAffecting(int row) const;
    std::vector<W8GoToEntry> EntitiesAffected(int row) const;
    W8PageRow MakeRow(std::int32_t index) const;

private:
    bool ReadTrigger(std::int32_t index, W8LocationTrigger& trigger) const;
    static bool IsPlanar(const W8LocationTrigger& trigger);
    void Fill() override;
    void RefreshRow(std::int32_t index) override;
    bool DeleteTrigger(std::int32_t index);
    bool CheckFaceBuffer() const;
    std::int32_t RowData(int row) const;

    EditTrigger m_editTrigger;
    TriggerPicker m_pickTrigger;
};
