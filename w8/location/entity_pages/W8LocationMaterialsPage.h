#pragma once
// The Materials page without its window: the material table of the location's PVL, which materials the
// terrain uses, the size and transparency of each material's first texture; add, modify, delete and paste
// as undo steps. Material 0 is reserved: never modified, deleted or pasted.

#include "w8/geometry/W8EntityKind.h"
#include "w8/geometry/W8Material.h"
#include "w8/location/entity_pages/W8ListPage.h"

#include <functional>
#include <map>

class CW8LevelPVL;
class FreeImageBitmap;

class W8LocationMaterialsPage : public W8ListPage<kW8KindMaterial> {
public:
    static constexpr int kRowImage = 14;
    // The commands of the list's menu.
    enum : int { kCmdModify = 32827, kCmdAddNew = 32828, kCmdDelete = 32829, kCmdGoToMesh = 32987 };
    // The material dialog on a copy (index -1 for a new material); true on OK.
    using EditMaterial = std::function<bool(W8Material& material, std::int32_t index)>;

    explicit W8LocationMaterialsPage(ILocationEditor& editor, std::int32_t initialEntity = -1)
        : W8ListPage(editor, initialEntity) {}
    void SetEditMaterial(EditMaterial edit) { m_editMaterial = std::move(edit); }

    // ---- the page contract ----
    void DeleteSelection() override {}
    std::wstring GetEntityName(std::int32_t index, int kind) const override;
    void PasteFromClipboard() override;
    void OnRelatedEntitiesChanged(int sourceKind, const std::set<std::int32_t>* changed, int extra,
                                  int changeCode) override;
    void UndoStep(const W8LocationUndoStep& step) override;
    void RedoStep(const W8LocationUndoStep& step) override;

    // ---- the page's commands ----
    bool ModifyMaterial(int row);
    // A new material from the row's material (row 0 when none) through the dialog; its index or -1.
    std::int32_t AddNewMaterial(int row);
    // Appends a material as one "Addition" step; its index or -1.
    std::int32_t AddMaterial(const W8Material& material);
    bool DeleteMaterial(int row, bool ask);
    // Shows the terrain page at the first mesh using the row's material.
    bool GoToFirstMesh(int row);
    // The commands the list's menu offers for a row (-1: none selected), in menu order; 0 is a separator.
    std::vector<int> MenuCommands(int row) const;

    // The folder of the location's textures inside the levels archive.
    std::wstring TextureFolder() const;
    // The list's cells of one material; the texture cells from the cache, loading what it lacks.
    W8PageRow MakeRow(std::int32_t index);
    // The row's material's first texture, for the preview; false when it cannot be loaded.
    bool LoadRowTexture(int row, FreeImageBitmap& bitmap);

private:
    struct TextureFacts {
        bool loaded = false;
        unsigned width = 0, height = 0;
        bool transparent = false;
    };
    void Fill() override;
    void RefreshRow(std::int32_t index) override;
    void TellTerrain(std::int32_t index, int changeCode);
    const TextureFacts& FactsOf(const W8Material& material);

    EditMaterial m_editMaterial;
    std::map<std::wstring, TextureFacts> m_textures;
};
