#pragma once
// The Automap Layers page without its window: the heights at which the game cuts the location's automap
// into layers (added, changed, moved, deleted and pasted as undo steps) and the texture exclusions (no
// undo: they are written with the layers when the location is saved).

#include "w8/geometry/W8EntityKind.h"
#include "w8/location/entity_pages/W8ListPage.h"

#include <functional>

class W8LocationAutomapLayersPage : public W8ListPage<kW8KindAutomapLayer> {
public:
    static constexpr int kRowImage = 41;
    static constexpr int kExclusionImage = 14;
    static constexpr std::size_t kMaxExclusionLength = 500;
    // Asks a height within the range (the world box's lowest and highest Y); true on OK.
    using AskHeight = std::function<bool(float& height, float lowest, float highest)>;

    explicit W8LocationAutomapLayersPage(ILocationEditor& editor, std::int32_t initialEntity = -1)
        : W8ListPage(editor, initialEntity) {}
    void SetAskHeight(AskHeight ask) { m_askHeight = std::move(ask); }

    // ---- the page contract ----
    void MoveSelection(vl::Vec3 delta) override;
    void DeleteSelection() override;
    void BeginTransform(int mode) override;
    void PasteFromClipboard() override;
    std::wstring GetEntityName(std::int32_t index, int kind) const override;
    int GetTransformCaps(std::int32_t index) const override;
    vl::Vec3 GetSelectionPosition() const override;

    // ---- layers ----
    // A new layer at a height asked within the world box; -1 when cancelled.
    std::int32_t AddNewLayer();
    // Appends a layer as one "Addition" step.
    std::int32_t AddLayer(float height);
    bool ModifyLayer(int row);
    bool DeleteLayer(int row, bool ask);

    // ---- texture exclusions ----
    const std::vector<W8PageRow>& ExclusionRows() const { return m_exclusions; }
    bool AddExclusion(const std::wstring& text);
    bool RemoveExclusion(int row);

private:
    void Fill() override;
    void RefreshRow(std::int32_t index) override;
    W8PageRow MakeRow(std::int32_t index) const;
    void FillExclusions();

    AskHeight m_askHeight;
    std::vector<W8PageRow> m_exclusions;
};
