#pragma once
// The Light Sources page without its window: the list of the location's lights, adding (from a template
// light, through the entry dialog), modifying, deleting and pasting them as undo steps, moving, turning
// and resizing them from the 3D view, and the frame selector that picks which animation frame of a moving
// light the 3D view shows and moves. Lights that are not dynamic are baked into the terrain's vertex
// colours: every change relights the terrain and tells the Terrain page which meshes changed.

#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/W8LocationLight.h"
#include "w8/location/entity_pages/W8ListPage.h"

#include <functional>
#include <set>
#include <string>

class W8LocationLightsPage : public W8ListPage<kW8KindLight> {
public:
    // Images of the list rows and the frame list.
    static constexpr int kRowImage = 39;
    static constexpr int kFrameImage = 36;

    // The entry dialog on a copy of a light (index -1 for a new one); true on OK.
    using EditLight = std::function<bool(W8LocationLight& light, std::int32_t index)>;
    // The location entity picker for lights: true with a level and a light index.
    using PickLight = std::function<bool(int& level, std::int32_t& index)>;

    explicit W8LocationLightsPage(ILocationEditor& editor, std::int32_t initialEntity = -1)
        : W8ListPage(editor, initialEntity) {}

    void SetEditLight(EditLight edit) { m_editLight = std::move(edit); }
    void SetPickLight(PickLight pick) { m_pickLight = std::move(pick); }

    // ---- the page contract ----
    bool IsMultiSelect() const override { return false; }
    void SelectEntity(std::int32_t index, int kind, int firstFace, int endFace) override;
    // The frame selector follows a single selected light before the selection goes to the editor.
    void SyncSelection() override;
    void MoveSelection(vl::Vec3 delta) override;
    void RotateSelection(vl::Vec3 axis, float angle) override;
    void ScaleSelection(vl::Vec3 scale) override;
    void DeleteSelection() override;
    void BeginTransform(int mode) override;
    void EndTransform(int mode) override;
    void PasteFromClipboard() override;
    std::wstring GetEntityName(std::int32_t index, int kind) const override;
    int GetTransformCaps(std::int32_t index) const override;
    vl::Vec3 GetSelectionPosition() const override { return GetEntityPosition(FirstSelectedData()); }
    vl::Vec3 GetEntityPosition(std::int32_t index) const override;
    vl::Vec3 GetEntityScale(std::int32_t index) const override;
    // The maze's lights, one "Massive Change" step, appended without relighting the terrain.
    std::int32_t AddMazeEntities(CW8LocationMazeGen& maze) override;
    void UndoStep(const W8LocationUndoStep& step) override;
    void RedoStep(const W8LocationUndoStep& step) override;

    // ---- the page's commands ----
    // Adds a light at the end of the list as one "Addition" step, under a name no other light has. With
    // the dialog the user edits it first. The index added, or -1 (cancelled, a second sun, a name that
    // cannot be numbered further).
    std::int32_t AddLight(W8LocationLight light, bool dialog);
    // "Add New Light Source": a copy of the light picked in this or another location, in the dialog.
    std::int32_t AddNewLight();
    bool ModifyLight(int row);
    // With ask: the question first, and the deletion is one undo step.
    bool DeleteLight(int row, bool ask);
    // The dynamic objects and triggers that name the selected light (the menu's go-to entries).
    std::vector<W8GoToEntry> AffectingEntities() const;

    // ---- the frame selector ----
    // Points the selector at the row's light (-1: none), showing every frame.
    void SelectFrameLight(int row);
    std::int32_t GetFrameLight() const { return m_frameLight; }
    int GetFrameCount() const { return m_frameCount; }
    int GetSelectedFrame() const { return m_frame; }
    bool IsFrameSelectorEnabled() const { return m_frameCount >= 2; }
    // A spin step: the frame goes up or down by one within -1 (all frames) .. count - 1.
    bool StepFrame(int delta);
    // "All (n)" or the 1-based frame number.
    std::wstring FrameText() const;
    // Called with the selector's light when its shown frame changed (the 3D view shows that frame).
    void SetFrameListener(std::function<void(std::int32_t light, int frame)> listener) {
        m_frameChanged = std::move(listener);
    }

    // Called whenever the selector's light, count or frame changed (the view shows them).
    void SetSelectorListener(std::function<void()> listener) { m_selectorChanged = std::move(listener); }

    // "n" of the count edit.
    std::wstring CountText() const;
    // The rows as the list shows them, for one light.
    static W8PageRow MakeRow(const W8LocationLight& light, std::int32_t index);

private:
    void Fill() override;
    void RefreshRow(std::int32_t index) override;
    // Tells the Terrain page which meshes a change relit.
    void TellTerrain(const std::set<std::int32_t>& meshes);
    // Undo and redo put the files back: the rows, the 3D layer and the relit terrain follow them.
    void AfterReplay(bool undo, const W8LocationUndoStep& step);

    EditLight m_editLight;
    PickLight m_pickLight;
    W8LocationLight m_transformBefore;
    std::int32_t m_frameLight = -1;
    int m_frameCount = 0;
    int m_frame = -1;
    std::function<void(std::int32_t, int)> m_frameChanged;
    std::function<void()> m_selectorChanged;
};
