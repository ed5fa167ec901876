#pragma once
// The Sky page without its window: the location's sky file (the firmament, the sky objects and the
// celestial bodies), shared by every location with the same sky name. Sky edits are not undo steps. A
// location whose own sky file is missing shows the global default sky; that stand-in is never edited
// here: the page asks for "Create Local Sky..." first, which copies another sky as the location's own.

#include "w8/levels/W8LocationObject.h"
#include "w8/location/W8LocationPageController.h"

#include <functional>
#include <string>
#include <vector>

struct W8CloneResult;
struct W8SkyEntry;

class SkyPageController : public W8LocationPageController {
public:
    static constexpr int kFirmament = 24, kSkyObject = 25, kCelestialBody = 26;
    static constexpr int kCapsFirmament = kCapDimensions;
    static constexpr int kCapsSkyObject = kCapMoveVertical | kCapMoveHorizontal | kCapResetRotation |
                                          kCapScale | kCapRotateX | kCapRotateY | kCapRotateZ;
    static constexpr int kCapsCelestialBody = kCapMoveVertical | kCapMoveHorizontal | kCapScale;
    static constexpr int kSkyObjectImage = 37, kCelestialBodyImage = 38;

    struct Questions {
        // The object dialog on a copy of a sky entry of the kind (as at the sky file's level); true on OK.
        std::function<bool(W8LocationObject& entry, int kind)> editEntry;
        // The firmament dialog on a copy of the block, with the level's bitmaps folder; true on OK.
        std::function<bool(std::vector<std::uint8_t>& block, const std::wstring& textureFolder)>
            editFirmament;
        // The entity picker for kind, opened at the preselected entry of the sky file's level: the chosen
        // level, index and kind.
        std::function<bool(int kind, std::int32_t preselected, int& level, std::int32_t& index,
                           int& chosenKind)>
            pickEntry;
        // The sky picker: the level whose sky to copy (777 the global default).
        std::function<bool(int& level)> pickSky;
        // The note shown before the sky picker, and the outcome of the copy.
        std::function<void()> localSkyNote;
        std::function<void(const W8CloneResult& result)> cloneDone;
    };

    explicit SkyPageController(ILocationEditor& editor, std::int32_t initialEntity = -1)
        : W8LocationPageController(editor, initialEntity) {}
    void SetQuestions(Questions questions) { m_ask = std::move(questions); }

    // ---- the page contract ----
    void UpdateContents() override;
    void SelectEntity(std::int32_t index, int kind, int firstFace, int endFace) override;
    void MoveSelection(vl::Vec3 delta) override;
    void RotateSelection(vl::Vec3 axis, float angle) override;
    void ScaleSelection(vl::Vec3 scale) override;
    void DeleteSelection() override;
    void BeginTransform(int mode) override;
    void EndTransform(int mode) override;
    void UndoStep(const W8LocationUndoStep& step) override { (void)step, ReplaySkyStep(); }
    void RedoStep(const W8LocationUndoStep& step) override { (void)step, ReplaySkyStep(); }
    std::wstring GetEntityName(std::int32_t index, int kind) const override;
    int GetEntityKind() const override { return m_activeKind; }
    // Names follow the active kind ("Firmament 'Firmament'"); before one is active, the sky objects'.
    int GetDisplayEntityKind() const override { return m_activeKind ? m_activeKind : kSkyObject; }
    int GetTransformCaps(std::int32_t index) const override;
    vl::Vec3 GetSelectionPosition() const override;
    vl::Vec3 GetEntityScale(std::int32_t index) const override;
    void OnListSelectionChanged(std::vector<int> rows) override;
    void SyncSelection() override;

    // ---- the page's state ----
    // The location's sky name; empty when the location cannot have a sky.
    std::wstring SkyName() const;
    bool HasSky() const { return !SkyName().empty(); }
    // The global default sky stands in for the location's missing own sky.
    bool ShowsGlobalDefault();
    // The sky can be changed: the location has a sky name and its own sky file is loaded.
    bool CanEdit();
    // Edit 2479 and edit 2480.
    std::wstring LocalSkyText() const;
    std::wstring CurrentSkyText();
    // The body list (the sky objects are the page's own rows).
    const std::vector<W8PageRow>& BodyRows() const { return m_bodyRows; }
    const std::vector<int>& SelectedBodies() const { return m_selectedBodies; }
    void OnBodySelectionChanged(std::vector<int> rows);
    // A list took the focus: its kind becomes the active one.
    void ActivateKind(int kind);

    // ---- the page's commands (kind 25 or 26, a row of its list) ----
    bool ModifyEntry(int kind, int row);
    std::int32_t AddEntry(int kind, int row);
    bool DeleteEntry(int kind, int row, bool ask);
    bool ModifyFirmament();
    void SelectFirmament();
    bool CreateLocalSky();

    static W8PageRow MakeRow(const W8LocationObject& entry, int kind, std::int32_t index);
    // What the sky picker offers: the global default sky, then every level that has a sky name, each
    // with its sky file.
    static std::vector<W8SkyEntry> SkyChoices();

private:
    int RowOf(int kind, std::int32_t index) const;
    std::int32_t DataOf(int kind, int row) const;
    // The first selected entry of the active list, or -1.
    std::int32_t ActiveIndex() const;
    void Fill();
    void RefreshRow(int kind, std::int32_t index, bool moved);
    // After undo or redo: the lists and the sky in the 3D view anew.
    void ReplaySkyStep();
    // Tells the user why the stand-in sky is not changed; false then.
    bool CheckEditable();
    bool LoadEntry(int level, std::int32_t index, int kind, W8LocationObject& entry);

    Questions m_ask;
    int m_activeKind = 0;
    // The entry a drag's step is open on (0 for the firmament), -1 without a drag.
    std::int32_t m_transformed = -1;
    std::vector<W8PageRow> m_bodyRows;
    std::vector<int> m_selectedBodies;
};
